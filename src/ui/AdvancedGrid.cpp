#include "ui/AdvancedGrid.h"

#include "platform/Text.h"
#include "ui/DateBox.h"
#include "ui/GridDocument.h"
#include "ui/GridRenderer.h"
#include "ui/PrintDialog.h"
#include "ui/PrintPage.h"
#include "ui/Printer.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <algorithm>
#include <memory>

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

// The date editor's state beyond its date: whether the user asked for the cell to be emptied,
// whether the grid opened it by itself as Tab moved on, and whether the user did anything in it at
// all (typed, picked a date, confirmed with Enter).
const char* const clearedProperty = "gridDateCleared";
const char* const passedProperty = "gridDatePassedThrough";
const char* const touchedProperty = "gridDateTouched";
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
            connect(editor, &QDateEdit::dateChanged, editor, [this, editor] {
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
            // An empty cell opens on today's date; leaving the editor stores the date it shows,
            // unless Tab opened it and the user left it untouched.
            const QDateTime value = textToDateTime(text);
            dateEdit->setValue(value.isValid() ? value : now());
            dateEdit->setProperty(clearedProperty, false);
            dateEdit->setProperty(passedProperty, m_grid->m_openingByTab);
            dateEdit->setProperty(touchedProperty, false);
        } else if (auto* textEdit = qobject_cast<QPlainTextEdit*>(editor)) {
            textEdit->setPlainText(withLineFeeds(text));
            // Typing on the cell replaces its text, as a line editor's selected text is replaced;
            // opening the editor otherwise continues the text.
            if (m_grid->m_editingByTyping)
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
            // Tab opens the next cell's editor by itself; on an empty cell it shows today's date only
            // as a start, so passing through (Tab again, a click elsewhere, a save while it is open)
            // records no date that the user did not give.
            if (dateEdit->property(passedProperty).toBool() && !dateEdit->property(touchedProperty).toBool() &&
                m_grid->gridCell(index.row(), index.column()).isEmpty())
                return;
            if (dateEdit->property(clearedProperty).toBool())
                m_grid->storeUserText(index.row(), index.column(), QString(), reported);
            else
                m_grid->storeUserText(index.row(), index.column(), toText(dateEdit->value()), reported);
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
        if (auto* dateEdit = qobject_cast<DateBox*>(object); dateEdit && event->type() == QEvent::KeyPress) {
            const auto* keyEvent = static_cast<QKeyEvent*>(event);
            const int key = keyEvent->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || !keyEvent->text().trimmed().isEmpty())
                dateEdit->setProperty(touchedProperty, true);
            if (key == Qt::Key_Delete) {
                // Delete empties the date cell: the editor itself cannot show "no date".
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
    if (state() != EditingState && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
        // Clearing empties every selected cell that the user may edit, as one edit each.
        const QModelIndexList selected = selectedIndexes();
        for (const QModelIndex& index : selected) {
            if (!cellLocked(index.row(), index.column()))
                storeUserText(index.row(), index.column(), QString());
        }
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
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
}

void AdvancedGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // With Tab the view moves on and opens the next cell's editor from here.
    m_openingByTab = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    QTableWidget::closeEditor(editor, hint);
    m_openingByTab = false;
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

void AdvancedGrid::gridPrint()
{
    QPrinter printer(QPrinter::HighResolution);
    const GridDocument document(*this);
    document.preparePrinter(printer);
    const std::unique_ptr<PrintPages> pages = document.layOut(printer);
    if (!choosePrinter(printer, window(), pages->pageCount()))
        return;
    printDocument(document, printer, pages.get());
}

void AdvancedGrid::gridPrintPreview()
{
    auto* preview = new PrintPreviewWindow(std::make_shared<GridDocument>(*this), window());
    preview->show();
}

void AdvancedGrid::gridPrintTo(Printer& printer)
{
    if (PrintPage* page = printer.startBlock()) {
        GridRenderer::paint(*this, *page);
        printer.endBlock();
    }
}
