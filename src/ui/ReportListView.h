#pragma once

#include <QStringList>
#include <QTreeView>
#include <QVector>
#include <functional>
#include <memory>

class QFontMetrics;
class ReportListModel;

// Rows a list shows without holding their texts: the texts of a row are made when the list paints
// the row or someone asks for them, so a list of a million records keeps only the records.
class ListRows
{
public:
    virtual ~ListRows() = default;
    virtual int count() const = 0;
    // The texts of row `row` (0 .. count() - 1), by column from 0.
    virtual QStringList rowTexts(int row) const = 0;
};

// A report-style list view: titled columns, one row per record, texts by (row, column) from 0.
// Lists that show records keep the record's id in a hidden first column "序号" of width 0, and
// get rows 22 pixels high. Several rows may be selected.
class ReportListView : public QTreeView
{
    Q_OBJECT
public:
    explicit ReportListView(QWidget* parent = nullptr);

    // Columns, as the window's design gives them; alignment is a Qt::Alignment value.
    void addColumn(const QString& title, int width, Qt::Alignment alignment = Qt::AlignLeft);
    int columnCount() const;
    QString columnTitle(int column) const;
    int columnWidth(int column) const;
    Qt::Alignment columnAlignment(int column) const;
    void setColumnWidth(int column, int width);
    // Makes `column` take whatever width the other columns leave in the visible width beside the
    // vertical scroll bar, so the list never scrolls sideways; its own width is then not set.
    void setFillColumn(int column);

    // Rows: delete all; append a row with its item text (column 0), giving its number; texts.
    void clear();
    int insertItem(const QString& itemText);
    void setItemText(int row, int column, const QString& text);
    QString itemText(int row, int column) const;
    int itemCount() const;
    // Replaces all rows by `rows`, which the list keeps and asks for texts as it needs them; rows
    // inserted afterwards come after them. Texts set on a row override what `rows` gives.
    void setRows(std::shared_ptr<const ListRows> rows);
    // The rows as they are now, kept unchanged whatever the list does afterwards (a report made
    // from the list reads its texts later, page by page).
    std::shared_ptr<const ListRows> rowsSnapshot() const;

    // The current row (-1 when none), and the numbers of all selected rows in list order.
    int currentRow() const;
    QVector<int> selectedItems() const;
    // The record ids that a record list keeps in its hidden first column, read back as whole
    // numbers: the current row's (0 when no row is current) and the selected rows', in list order.
    int currentRecordId() const;
    QVector<int> selectedRecordIds() const;

    // Row height in pixels (22 for record lists).
    void setRowHeight(int height);
    int rowHeight() const { return m_rowHeight; }

signals:
    void gotFocus();
    void itemDoubleClicked(int row);
    void itemRightClicked(int row);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ReportListModel* m_model;
    int m_rowHeight = 22;
    int m_fillColumn = -1;
};

// The delete of a record list's selected rows, after the user confirmed it: says "最少要选择1个记录才能
// 删除！" when no row is selected, hands the selected ids to `remove` otherwise, and tells the user
// when that failed. The list is reloaded by the caller either way.
void deleteSelectedRecords(const ReportListView& list, const std::function<bool(const QVector<int>&)>& remove);
