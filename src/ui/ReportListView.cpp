/*
 * A tree view used as a flat list of text columns. Its model holds rows in two parts. First come
 * the rows of a shared ListRows source, read on demand, with edits kept apart as overrides keyed
 * by row and column. Then come rows appended one by one and stored in full. A fixed-height
 * delegate trims each cell to what fits, and rowsSnapshot freezes the current rows for a reader
 * without copying the source. Selections, record ids read from column 0 and mouse events become
 * row numbers and signals.
 */
#include "ui/ReportListView.h"
#include "ui/VisibleText.h"

#include "platform/Text.h"
#include "ui/MessageBox.h"

#include <QContextMenuEvent>
#include <QHash>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>

class ReportListModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    QStringList titles;
    QVector<Qt::Alignment> alignments;
    // The rows of a source first, then the rows inserted one by one.
    std::shared_ptr<const ListRows> source;
    // Read from source->count() once in setSource; the source's rows are treated as fixed.
    int sourceCount = 0;
    QHash<qint64, QString> sourceOverrides; // texts set on source rows, by row and column
    QVector<QStringList> rows;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : sourceCount + static_cast<int>(rows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(titles.size());
    }
    // A negative row or column, a row past the end or a missing cell gives an empty string. An
    // override takes precedence over the source's text.
    QString text(int row, int column) const
    {
        if (row < 0 || column < 0)
            return QString();
        if (row < sourceCount) {
            // Skips hashing in the usual case of an unedited source.
            if (!sourceOverrides.isEmpty()) {
                const auto found = sourceOverrides.constFind(overrideKey(row, column));
                if (found != sourceOverrides.constEnd())
                    return found.value();
            }
            // A painted row asks for each of its columns in turn, and a report reads row by row:
            // the texts of the last row asked for are kept.
            if (row != m_cachedRow) {
                // Painting a row of four columns calls rowTexts once instead of four times.
                m_cachedTexts = source->rowTexts(row);
                m_cachedRow = row;
            }
            return m_cachedTexts.value(column);
        }
        const qsizetype own = row - sourceCount;
        return own < rows.size() ? rows.at(own).value(column) : QString();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        // The tooltip gets the full text; only the delegate's displayed copy is trimmed.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return text(index.row(), index.column());
        // A column without an alignment gets only AlignVCenter.
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(alignments.value(index.column()) | Qt::AlignVCenter);
        return QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section >= titles.size())
            return QVariant();
        if (role == Qt::DisplayRole)
            return titles.at(section);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(alignments.value(section) | Qt::AlignVCenter);
        return QVariant();
    }

    void addColumn(const QString& title, Qt::Alignment alignment)
    {
        const int column = static_cast<int>(titles.size());
        beginInsertColumns(QModelIndex(), column, column);
        titles.append(title);
        alignments.append(alignment);
        endInsertColumns();
    }
    // Replacing the source also drops every override and appended row. A null source gives an
    // empty list.
    void setSource(std::shared_ptr<const ListRows> rowsOfSource)
    {
        beginResetModel();
        dropRows();
        source = std::move(rowsOfSource);
        sourceCount = source ? source->count() : 0;
        endResetModel();
    }
    void clearRows()
    {
        beginResetModel();
        dropRows();
        endResetModel();
    }
    // The new row holds only its first cell; setText pads it later. The returned index counts the
    // source rows before it.
    int appendRow(const QString& itemText)
    {
        const int row = rowCount();
        beginInsertRows(QModelIndex(), row, row);
        rows.append(QStringList{itemText});
        endInsertRows();
        return row;
    }
    void setText(int row, int column, const QString& text)
    {
        if (row < 0 || row >= rowCount() || column < 0 || column >= titles.size())
            return;
        // Source rows are never written; the text goes into an override instead.
        if (row < sourceCount) {
            sourceOverrides.insert(overrideKey(row, column), text);
        } else {
            QStringList& cells = rows[row - sourceCount];
            while (cells.size() <= column)
                cells.append(QString());
            cells[column] = text;
        }
        const QModelIndex changed = index(row, column);
        // The cached row texts need no reset, because text() looks at the overrides before the
        // cache.
        emit dataChanged(changed, changed, {Qt::DisplayRole});
    }

    std::shared_ptr<const ListRows> snapshot() const;

private:
    // The row fills the upper bits and the column the low 16: row 3, column 2 gives 3 × 65536 + 2
    // = 196610.
    static qint64 overrideKey(int row, int column) { return (qint64(row) << 16) | column; }
    // Clearing the cache keeps an old source's texts from answering for the same row number.
    void dropRows()
    {
        source.reset();
        sourceCount = 0;
        sourceOverrides.clear();
        rows = {};
        m_cachedRow = -1;
        m_cachedTexts.clear();
    }

    // Mutable because text() is const and fills the cache.
    mutable int m_cachedRow = -1;
    mutable QStringList m_cachedTexts;
};

namespace {
// The rows of a list at one moment: its source's rows with the texts set on them, then its own rows.
class ListSnapshot : public ListRows
{
public:
    // Holding the source by shared_ptr keeps its rows for the snapshot after the list gets another
    // source.
    std::shared_ptr<const ListRows> source;
    int sourceCount = 0;
    QHash<qint64, QString> overrides;
    int columns = 0;
    QVector<QStringList> rows;

    int count() const override { return sourceCount + int(rows.size()); }
    // A row past the end gives an empty list. Overrides are laid over the source's texts, padding
    // cells as needed; the loop stops at once when there are none.
    QStringList rowTexts(int row) const override
    {
        if (row >= sourceCount)
            return rows.value(row - sourceCount);
        QStringList texts = source->rowTexts(row);
        for (int column = 0; column < columns && !overrides.isEmpty(); ++column) {
            const auto found = overrides.constFind((qint64(row) << 16) | column);
            if (found == overrides.constEnd())
                continue;
            while (texts.size() <= column)
                texts.append(QString());
            texts[column] = found.value();
        }
        return texts;
    }
};
} // namespace

// Qt's implicit sharing makes copying the overrides and appended rows cheap until the list
// changes. Without a source, a ListSnapshot is returned even for an empty list.
std::shared_ptr<const ListRows> ReportListModel::snapshot() const
{
    // A source is never changed in place, only replaced: unchanged rows share it.
    if (source && sourceOverrides.isEmpty() && rows.isEmpty())
        return source;
    auto copy = std::make_shared<ListSnapshot>();
    copy->source = source;
    copy->sourceCount = sourceCount;
    copy->overrides = sourceOverrides;
    copy->columns = int(titles.size());
    copy->rows = rows;
    return copy;
}

namespace {
// Every row has the list's fixed height, and a cell lays out only what it can show: a text of a hundred
// thousand characters costs what its first few dozen cost.
class FixedHeightDelegate : public QStyledItemDelegate
{
public:
    // The height is held by reference to the view's field, so setRowHeight needs only a new
    // layout, not a new delegate.
    FixedHeightDelegate(const int& height, const QAbstractItemView& view, QObject* parent)
        : QStyledItemDelegate(parent), m_height(height), m_view(view)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(m_height);
        return size;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // A size hint comes without the cell's rectangle: nothing wider than the view could show.
        const int width = option->rect.width() > 0 ? option->rect.width() : m_view.viewport()->width();
        // Only the part of the text that fits in the width is laid out.
        option->text = visibleTextPart(option->text, option->fontMetrics, width);
    }

private:
    const int& m_height;
    const QAbstractItemView& m_view;
};
} // namespace

ReportListView::ReportListView(QWidget* parent) : QTreeView(parent), m_model(new ReportListModel(this))
{
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets the view take every row's geometry from one row.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting stays off, because rows are addressed by their model index in setItemText,
    // selections and record ids.
    setSortingEnabled(false);
    // No column stretches except one chosen with setFillColumn.
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setMinimumSectionSize(0);
    setItemDelegate(new FixedHeightDelegate(m_rowHeight, *this, this));
}

void ReportListView::addColumn(const QString& title, int width, Qt::Alignment alignment)
{
    m_model->addColumn(title, alignment);
    setColumnWidth(m_model->columnCount() - 1, width);
}

int ReportListView::columnCount() const
{
    return m_model->columnCount();
}

QString ReportListView::columnTitle(int column) const
{
    return m_model->titles.value(column);
}

int ReportListView::columnWidth(int column) const
{
    if (column < 0 || column >= columnCount())
        return 0;
    // A hidden column reports width 0, matching setColumnWidth.
    return header()->isSectionHidden(column) ? 0 : header()->sectionSize(column);
}

Qt::Alignment ReportListView::columnAlignment(int column) const
{
    return m_model->alignments.value(column, Qt::AlignLeft);
}

void ReportListView::setColumnWidth(int column, int width)
{
    // The fill column's width follows its stretch, so a width set on it is ignored.
    if (column < 0 || column >= columnCount() || column == m_fillColumn)
        return;
    // A width of 0 hides the column, as the record id column is hidden.
    header()->setSectionHidden(column, width <= 0);
    if (width > 0)
        header()->resizeSection(column, width);
}

void ReportListView::setFillColumn(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    m_fillColumn = column;
    header()->setSectionHidden(column, false);
    header()->setSectionResizeMode(column, QHeaderView::Stretch);
    // Nothing lies beyond the visible width: a click never shifts the list sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ReportListView::clear()
{
    m_model->clearRows();
}

int ReportListView::insertItem(const QString& itemText)
{
    return m_model->appendRow(itemText);
}

void ReportListView::setRows(std::shared_ptr<const ListRows> rows)
{
    m_model->setSource(std::move(rows));
}

void ReportListView::setItemText(int row, int column, const QString& text)
{
    m_model->setText(row, column, text);
}

std::shared_ptr<const ListRows> ReportListView::rowsSnapshot() const
{
    return m_model->snapshot();
}

QString ReportListView::itemText(int row, int column) const
{
    return m_model->text(row, column);
}

int ReportListView::itemCount() const
{
    return m_model->rowCount();
}

int ReportListView::currentRow() const
{
    const QModelIndex current = currentIndex();
    // A current row that is not selected (after a Ctrl+click deselects it) counts as none.
    if (!current.isValid() || !selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return -1;
    return current.row();
}

QVector<int> ReportListView::selectedItems() const
{
    QVector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // Sorted ascending, since the selection model lists rows in the order they were selected.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int ReportListView::currentRecordId() const
{
    const int row = currentRow();
    // The record id is the number in column 0, or 0 when no row is current.
    return row < 0 ? 0 : truncateToInt(textToNumber(itemText(row, 0)));
}

QVector<int> ReportListView::selectedRecordIds() const
{
    QVector<int> ids;
    for (int row : selectedItems())
        ids.append(truncateToInt(textToNumber(itemText(row, 0))));
    return ids;
}

void ReportListView::setRowHeight(int height)
{
    m_rowHeight = height;
    // A new layout asks the delegate for size hints again, which picks up the new height.
    doItemsLayout();
}

void ReportListView::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    emit gotFocus();
}

void ReportListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    // Emitted after the base handling, and only when the click lands on a row.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        emit itemDoubleClicked(index.row());
}

void ReportListView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid()) {
        // Right-clicking an unselected row selects it on its own. Inside a selection, the
        // selection is kept so the menu applies to every selected row.
        if (!selectionModel()->isRowSelected(index.row(), QModelIndex()))
            setCurrentIndex(index);
        emit itemRightClicked(index.row());
        event->accept();
        return;
    }
    QTreeView::contextMenuEvent(event);
}

// With nothing selected, remove is never called. When remove returns false, an error box follows.
void deleteSelectedRecords(const ReportListView& list, const std::function<bool(const QVector<int>&)>& remove)
{
    const QVector<int> ids = list.selectedRecordIds();
    if (ids.isEmpty())
        messageBox(QStringLiteral("最少要选择1个记录才能删除！"));
    else if (!remove(ids))
        errorBox(QStringLiteral("删除失败！"));
}
