#include "ui/AdvancedGrid.h"

#include "platform/Text.h"
#include "ui/DateBox.h"
#include "ui/MessageBox.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>

namespace {
constexpr int WordWrapRole = Qt::UserRole + 1;
constexpr int DateFormatCode = 3;

Qt::Alignment alignmentOf(int code)
{
    switch (code) {
    case 1:
        return Qt::AlignLeft | Qt::AlignTop;
    case 2:
        return Qt::AlignCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Cell texts keep the CR LF line ends that the sheets store; editors and painters work with LF.
QString withLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QString withCrLf(QString text)
{
    text = withLineFeeds(text);
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// The date editor's state beyond its date: whether the user asked for the cell to be emptied, and
// whether the user gave a date at all (typed digits, picked a day, stepped the date). The editor
// of an empty cell shows the blank form; a date the user did not give is never stored.
const char* const clearedProperty = "gridDateCleared";
const char* const touchedProperty = "gridDateTouched";
const char* const openedOnProperty = "gridDateOpenedOn";
// Set once an editor's content has changed, so that only its first change is reported.
const char* const changedProperty = "gridEditorChanged";
} // namespace

// Edits a cell with a date editor in date columns, a multi-line editor in word-wrapped cells and a
// line editor elsewhere, and hands the result to the grid as the user's edit.
class AdvancedGridDelegate : public QStyledItemDelegate
{
public:
    explicit AdvancedGridDelegate(AdvancedGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (m_grid->columnFormat(index.column()) == DateFormatCode) {
            auto* editor = new DateBox(parent);
            editor->setFrame(false);
            connect(editor, &QDateEdit::dateChanged, editor, [this, editor](const QDate& date) {
                // The editor repeats its date when Enter is pressed: that gives no date of the user's.
                if (date == editor->property(openedOnProperty).toDate())
                    return;
                editor->setProperty(touchedProperty, true);
                reportFirstChange(editor);
            });
            if (QCalendarWidget* calendar = editor->calendarWidget())
                connect(calendar, &QCalendarWidget::clicked, editor,
                        [editor] { editor->setProperty(touchedProperty, true); });
            return editor;
        }
        if (m_grid->cellWordWrap(index.row(), index.column())) {
            auto* editor = new QPlainTextEdit(parent);
            editor->setFrameShape(QFrame::NoFrame);
            connect(editor, &QPlainTextEdit::textChanged, editor, [this, editor] { reportFirstChange(editor); });
            return editor;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* lineEdit = qobject_cast<QLineEdit*>(editor))
            connect(lineEdit, &QLineEdit::textEdited, lineEdit, [this, lineEdit] { reportFirstChange(lineEdit); });
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Filling the editor is not the user's change.
        const QSignalBlocker quiet(editor);
        const QString text = m_grid->gridCell(index.row(), index.column());
        if (auto* dateEdit = qobject_cast<DateBox*>(editor)) {
            // An empty cell shows the blank form, so that what the editor shows is what leaving it
            // stores; its calendar still opens on today.
            const QDateTime value = textToDateTime(text);
            dateEdit->setValue(value.isValid() ? value : now());
            if (!value.isValid())
                dateEdit->showBlank();
            dateEdit->setProperty(openedOnProperty, dateEdit->date());
            dateEdit->setProperty(clearedProperty, false);
            dateEdit->setProperty(touchedProperty, false);
        } else if (auto* textEdit = qobject_cast<QPlainTextEdit*>(editor)) {
            textEdit->setPlainText(withLineFeeds(text));
            // Typing on the cell replaces its text, and so does typing in a cell that Tab reached, as a
            // line editor's selected text is replaced; opening the editor otherwise continues the text.
            if (m_grid->m_editingByTyping || m_grid->m_openingByTab)
                textEdit->selectAll();
            else
                textEdit->moveCursor(QTextCursor::End);
        } else if (auto* lineEdit = qobject_cast<QLineEdit*>(editor)) {
            lineEdit->setText(text);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // An edit whose first change was reported already is not reported a second time.
        const bool reported = editor->property(changedProperty).toBool();
        if (auto* dateEdit = qobject_cast<DateBox*>(editor)) {
            if (dateEdit->property(clearedProperty).toBool() || dateEdit->isBlank()) {
                m_grid->storeUserText(index.row(), index.column(), QString(), reported);
            } else if (const std::optional<QDate> shown = dateEdit->shownDate(); !shown) {
                // A date typed halfway is no date: the cell keeps what it held, and the user learns why.
                m_grid->refuseDate(dateEdit->text());
            } else if (dateEdit->property(touchedProperty).toBool()) {
                // Opening the editor and leaving it (a click elsewhere, Tab, Enter, a save while it is
                // open) records no date that the user did not give.
                m_grid->storeUserText(index.row(), index.column(), toText(QDateTime(*shown, QTime(0, 0))), reported);
            }
        } else if (auto* textEdit = qobject_cast<QPlainTextEdit*>(editor)) {
            // A text left as it was keeps its own line ends.
            const QString text = textEdit->toPlainText();
            if (text != withLineFeeds(m_grid->gridCell(index.row(), index.column())))
                m_grid->storeUserText(index.row(), index.column(), withCrLf(text), reported);
        } else if (auto* lineEdit = qobject_cast<QLineEdit*>(editor)) {
            m_grid->storeUserText(index.row(), index.column(), lineEdit->text(), reported);
        }
    }

    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        return QStyledItemDelegate::displayText(withLineFeeds(value.toString()), locale);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(WordWrapRole).toBool())
            option->features |= QStyleOptionViewItem::WrapText;
        else
            option->features &= ~QStyleOptionViewItem::WrapText;
        // The cell keeps its text as stored; a date column shows it in the form of the date boxes.
        if (m_grid->columnFormat(index.column()) == DateFormatCode)
            option->text = m_grid->cellDisplayText(index.row(), index.column());
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (auto* textEdit = qobject_cast<QPlainTextEdit*>(object); textEdit && event->type() == QEvent::KeyPress) {
            // Tab and Shift+Tab move on from a multi-line cell as from any other; Enter stays the new line.
            const auto* keyEvent = static_cast<QKeyEvent*>(event);
            if ((keyEvent->key() == Qt::Key_Tab || keyEvent->key() == Qt::Key_Backtab) &&
                !(keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                const bool back = keyEvent->key() == Qt::Key_Backtab || (keyEvent->modifiers() & Qt::ShiftModifier);
                emit commitData(textEdit);
                emit closeEditor(textEdit, back ? EditPreviousItem : EditNextItem);
                return true;
            }
        }
        if (auto* dateEdit = qobject_cast<DateBox*>(object); dateEdit && event->type() == QEvent::KeyPress) {
            const auto* keyEvent = static_cast<QKeyEvent*>(event);
            const int key = keyEvent->key();
            // A digit typed gives a date, even one equal to the date the editor opened on.
            if (keyEvent->text().size() == 1 && keyEvent->text().front().isDigit())
                dateEdit->setProperty(touchedProperty, true);
            const bool leaving =
                key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
            if (leaving && !dateEdit->isBlank() && !dateEdit->shownDate()) {
                // Half a date stays in the editor for the user to finish, or to drop with Escape.
                QToolTip::showText(
                    dateEdit->mapToGlobal(QPoint(0, dateEdit->height())),
                    QStringLiteral("“%1”不是日期：请把日期输完整，或按 Esc 放弃。").arg(dateEdit->text()), dateEdit);
                return true;
            }
            if (key == Qt::Key_Delete) {
                // Delete empties the date cell at once.
                dateEdit->setProperty(clearedProperty, true);
                emit commitData(dateEdit);
                emit closeEditor(dateEdit);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    // The first keystroke or pick in an open editor is already an edit of the cell: the window
    // learns of it before the editor is left, so nothing typed is lost when it closes.
    void reportFirstChange(QWidget* editor) const
    {
        if (editor->property(changedProperty).toBool())
            return;
        editor->setProperty(changedProperty, true);
        emit m_grid->cellEdited();
    }

    AdvancedGrid* m_grid;
};

AdvancedGrid::AdvancedGrid(int rows, int columns, int defaultRowHeight, int defaultColumnWidth, QWidget* parent)
    : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Dividing rows and separator columns are 1 or 2 pixels.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(std::max(1, defaultColumnWidth));
    verticalHeader()->setDefaultSectionSize(std::max(1, defaultRowHeight));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setRowCount(std::max(0, rows));
    setColumnCount(std::max(0, columns));
    m_columnFormats.fill(0, columnCount());

    QPalette colours = palette();
    colours.setColor(QPalette::Mid, QColor(0xD0D0D0)); // light grid lines
    setPalette(colours);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegate(new AdvancedGridDelegate(this));
}

QTableWidgetItem* AdvancedGrid::cellItem(int row, int column)
{
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row, column, cell);
        applyLineInput(cell);
    }
    return cell;
}

bool AdvancedGrid::isCoveredByMerge(int row, int column) const
{
    return std::any_of(m_merges.cbegin(), m_merges.cend(), [&](const GridRange& merge) {
        return row >= merge.firstRow && row <= merge.lastRow && column >= merge.firstColumn &&
               column <= merge.lastColumn && (row != merge.firstRow || column != merge.firstColumn);
    });
}

bool AdvancedGrid::isDividingLine(int row, int column) const
{
    return rowHeight(row) <= dividingLineSize || columnWidth(column) <= dividingLineSize;
}

void AdvancedGrid::applyLineInput(QTableWidgetItem* cell)
{
    // A dividing row or separator column is a drawn line, not a place for input: the cursor steps
    // over it and nothing can be typed into it, where it would be out of sight and never stored.
    constexpr Qt::ItemFlags input = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Qt::ItemFlags flags = cell->flags();
    cell->setFlags(isDividingLine(cell->row(), cell->column()) ? flags & ~input : flags | input);
}

void AdvancedGrid::applyLineInput(const GridRange& range)
{
    forEachCell(range, [&](QTableWidgetItem* cell) { applyLineInput(cell); });
}

bool AdvancedGrid::clampRange(GridRange& range) const
{
    range.firstRow = std::max(range.firstRow, 0);
    range.firstColumn = std::max(range.firstColumn, 0);
    range.lastRow = std::min(range.lastRow, rowCount() - 1);
    range.lastColumn = std::min(range.lastColumn, columnCount() - 1);
    return range.firstRow <= range.lastRow && range.firstColumn <= range.lastColumn;
}

template <class F> void AdvancedGrid::forEachCell(GridRange range, F&& apply)
{
    if (!clampRange(range))
        return;
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        for (int column = range.firstColumn; column <= range.lastColumn; ++column)
            apply(cellItem(row, column));
    }
}

void AdvancedGrid::gridSetCell(int row, int column, int, const QString& text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    if (QTableWidgetItem* cell = item(row, column))
        cell->setText(text);
    else if (!text.isEmpty())
        cellItem(row, column)->setText(text);
}

QString AdvancedGrid::gridCell(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void AdvancedGrid::storeUserText(int row, int column, const QString& text, bool editReported)
{
    if (gridCell(row, column) == text)
        return;
    gridSetCell(row, column, 1, text);
    if (!editReported)
        emit cellEdited();
}

void AdvancedGrid::gridMerge(const GridRange& range)
{
    GridRange merge = range;
    if (!clampRange(merge) || (merge.firstRow == merge.lastRow && merge.firstColumn == merge.lastColumn))
        return;
    setSpan(merge.firstRow, merge.firstColumn, merge.lastRow - merge.firstRow + 1,
            merge.lastColumn - merge.firstColumn + 1);
    m_merges.removeIf([&](const GridRange& other) {
        return other.firstRow == merge.firstRow && other.firstColumn == merge.firstColumn;
    });
    m_merges.append(merge);
}

void AdvancedGrid::gridSetFillColor(const GridRange& range, const QColor& colour)
{
    forEachCell(range, [&](QTableWidgetItem* cell) { cell->setBackground(colour); });
}

void AdvancedGrid::gridSetRowHeight(int row, int height)
{
    if (row >= 0 && row < rowCount()) {
        setRowHeight(row, std::max(1, height));
        applyLineInput({row, 0, row, columnCount() - 1});
    }
}

void AdvancedGrid::gridSetColumnWidth(int column, int width)
{
    if (column >= 0 && column < columnCount()) {
        setColumnWidth(column, std::max(1, width));
        applyLineInput({0, column, rowCount() - 1, column});
    }
}

void AdvancedGrid::gridSetAlignment(const GridRange& range, int code)
{
    const Qt::Alignment alignment = alignmentOf(code);
    forEachCell(range, [&](QTableWidgetItem* cell) { cell->setTextAlignment(alignment); });
}

void AdvancedGrid::gridSetWordWrap(const GridRange& range, bool wrap)
{
    forEachCell(range, [&](QTableWidgetItem* cell) { cell->setData(WordWrapRole, wrap); });
}

void AdvancedGrid::gridSetRangeFlag(const GridRange& range, bool locked)
{
    forEachCell(range, [&](QTableWidgetItem* cell) {
        cell->setFlags(locked ? cell->flags() & ~Qt::ItemIsEditable : cell->flags() | Qt::ItemIsEditable);
    });
}

void AdvancedGrid::gridSetColumnFormat(int column, int code)
{
    if (column >= 0 && column < m_columnFormats.size())
        m_columnFormats[column] = code;
}

void AdvancedGrid::gridSetOption(int value)
{
    m_option = value;
}

void AdvancedGrid::gridSetPrintTitle(const QString& text, const QString& fontName, int size, bool bold, int alignment)
{
    m_printTitle = GridPrintTitle{text, fontName, size, bold, alignment};
}

void AdvancedGrid::gridKeepRowsTogether(int firstRow, int lastRow)
{
    if (firstRow < 0 || lastRow <= firstRow)
        return;
    m_keptTogether.removeIf([&](const QPair<int, int>& kept) { return kept == qMakePair(firstRow, lastRow); });
    m_keptTogether.append({firstRow, lastRow});
}

void AdvancedGrid::gridSetPageParameter(int key, int value)
{
    switch (key) {
    case 1:
        m_pageSetup.topMargin = value;
        break;
    case 2:
        m_pageSetup.orientation = value;
        break;
    case 3:
        m_pageSetup.bottomMargin = value;
        break;
    case 4:
        m_pageSetup.titleGap = value;
        break;
    case 5:
        m_pageSetup.leftMargin = value;
        break;
    case 6:
        m_pageSetup.rightMargin = value;
        break;
    case 7:
        m_pageSetup.pageNumberPoints = value;
        break;
    default:
        break;
    }
}

QColor AdvancedGrid::cellFill(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    if (!cell || cell->background().style() == Qt::NoBrush)
        return {};
    return cell->background().color();
}

Qt::Alignment AdvancedGrid::cellAlignment(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    const QVariant alignment = cell ? cell->data(Qt::TextAlignmentRole) : QVariant();
    return alignment.isValid() ? Qt::Alignment(alignment.toInt()) : alignmentOf(0);
}

bool AdvancedGrid::cellWordWrap(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell && cell->data(WordWrapRole).toBool();
}

bool AdvancedGrid::cellLocked(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell && !(cell->flags() & Qt::ItemIsEditable);
}

int AdvancedGrid::columnFormat(int column) const
{
    return column >= 0 && column < m_columnFormats.size() ? m_columnFormats[column] : 0;
}

QString AdvancedGrid::cellDisplayText(int row, int column) const
{
    const QString text = gridCell(row, column);
    if (columnFormat(column) == DateFormatCode) {
        if (const QDateTime date = textToDateTime(text); date.isValid())
            return formatDate(date, QStringLiteral("%y年%m月%d日"));
    }
    return text;
}

void AdvancedGrid::keyPressEvent(QKeyEvent* event)
{
    if (state() == EditingState) {
        QTableWidget::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        // Clearing empties every selected cell that the user may edit, as one edit each.
        const QModelIndexList selected = selectedIndexes();
        bool clearable = false;
        for (const QModelIndex& index : selected) {
            if (!cellLocked(index.row(), index.column())) {
                clearable = true;
                storeUserText(index.row(), index.column(), QString());
            }
        }
        event->accept();
        if (!selected.isEmpty() && !clearable)
            tellLocked();
        return;
    }
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Tab walks the cells the user may edit; past the last one it leaves the grid for the
        // window's next control, as Shift+Tab does before the first.
        const QModelIndex next = moveCursor(key == Qt::Key_Tab ? MoveNext : MovePrevious, event->modifiers());
        if (!next.isValid()) {
            event->ignore();
            return;
        }
        setCurrentIndex(next);
        event->accept();
        return;
    }
    const QModelIndex current = currentIndex();
    const bool typing = !event->text().isEmpty() && event->text().front().isPrint() &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typing && current.isValid() && cellLocked(current.row(), current.column())) {
        // A key typed on a heading or label is not dropped without a word.
        event->accept();
        tellLocked();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

QModelIndex AdvancedGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (action != MoveNext && action != MovePrevious)
        return QTableWidget::moveCursor(action, modifiers);
    // The cells in reading order, a merged cell at its top-left corner; headings, labels and
    // dividing lines are passed over, and there is nothing beyond the last cell or before the first.
    const QModelIndex current = currentIndex();
    const int cells = rowCount() * columnCount();
    const int step = action == MoveNext ? 1 : -1;
    for (int at = current.isValid() ? current.row() * columnCount() + current.column() + step
                                    : (step > 0 ? 0 : cells - 1);
         at >= 0 && at < cells; at += step) {
        const int row = at / columnCount();
        const int column = at % columnCount();
        if (isDividingLine(row, column) || cellLocked(row, column) || isRowHidden(row) || isColumnHidden(column))
            continue;
        const QModelIndex index = model()->index(row, column);
        if (isCoveredByMerge(row, column) || !(index.flags() & Qt::ItemIsEnabled))
            continue;
        return index;
    }
    return {};
}

QWidget* AdvancedGrid::openEditor() const
{
    if (state() != EditingState)
        return nullptr;
    if (QWidget* editor = indexWidget(currentIndex()))
        return editor;
    // A closed editor stays hidden among the viewport's children until it is deleted.
    for (QWidget* child : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden())
            return child;
    }
    return nullptr;
}

void AdvancedGrid::commitOpenEditor()
{
    if (QWidget* editor = openEditor()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    // Before the save or print that asked goes on.
    tellRefusedDate();
}

void AdvancedGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool forward = hint == QAbstractItemDelegate::EditNextItem;
    const bool byTab = forward || hint == QAbstractItemDelegate::EditPreviousItem;
    // Tab in the last cell, or Shift+Tab in the first, goes on to the window's next control.
    const bool leaving = byTab && !moveCursor(forward ? MoveNext : MovePrevious, Qt::NoModifier).isValid();
    // An edit given up with Escape stored nothing: the change it reported is taken back.
    const bool cancelled =
        hint == QAbstractItemDelegate::RevertModelCache && editor->property(changedProperty).toBool();
    // Otherwise with Tab the view moves on and opens the next cell's editor from here.
    m_openingByTab = byTab && !leaving;
    QTableWidget::closeEditor(editor, leaving ? QAbstractItemDelegate::NoHint : hint);
    m_openingByTab = false;
    if (leaving)
        QWidget::focusNextPrevChild(forward);
    if (cancelled)
        emit editCancelled();
}

QString AdvancedGrid::notADateText(const QString& typed)
{
    return QStringLiteral("“%1”不是日期，这一格保持原来的内容。").arg(typed);
}

void AdvancedGrid::refuseDate(const QString& typed)
{
    // Said once the editor has closed: a box in the middle of the view's own closing would cut in.
    m_refusedDate = typed;
    QMetaObject::invokeMethod(this, &AdvancedGrid::tellRefusedDate, Qt::QueuedConnection);
}

void AdvancedGrid::tellRefusedDate()
{
    if (m_refusedDate.isNull())
        return;
    const QString typed = std::exchange(m_refusedDate, QString());
    messageBox(notADateText(typed), MessageButtons::Ok, MessageIcon::Information, QStringLiteral("提示"));
}

void AdvancedGrid::tellLocked()
{
    messageBox(QStringLiteral("表格的标题和标签不能修改。"), MessageButtons::Ok, MessageIcon::Information,
               QStringLiteral("提示"));
}

bool AdvancedGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // A click on the selected cell opens its editor at once. Left to the view, the editor would
    // wait for a possible double click, and the keys typed meanwhile would not reach the cell.
    if (trigger == SelectedClicked)
        trigger = EditKeyPressed;
    m_editingByTyping = trigger == AnyKeyPressed;
    const bool editing = QTableWidget::edit(index, trigger, event);
    m_editingByTyping = false;
    return editing;
}
