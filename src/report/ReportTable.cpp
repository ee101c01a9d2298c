#include "report/ReportTable.h"

#include <QDataStream>
#include <QIODevice>

namespace {
const QByteArray templateMagic("SDTW");

// Shifts a range for rows (or columns) inserted before `position`: ranges at or after it move,
// ranges across it grow.
void shift(int& first, int& count, int position, int inserted)
{
    if (first >= position)
        first += inserted;
    else if (first + count - 1 >= position)
        count += inserted;
}
} // namespace

TablePrintSettings::TablePrintSettings()
{
    for (int i = 0; i < 19; ++i)
        m_fields.append(i == 10 ? QVariant(QString()) : QVariant(0));
    m_fields[0] = -1;
    for (int margin = 2; margin <= 5; ++margin)
        m_fields[margin] = 100;
}

void TablePrintSettings::setField(int position, const QVariant& value)
{
    if (position >= 1 && position <= m_fields.size())
        m_fields[position - 1] = value;
}

QByteArray ReportTable::builtInTemplate()
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.writeRawData(templateMagic.constData(), int(templateMagic.size()));
    // rows, columns, default row height, column width, cell font name, size, alignment; the rows
    // repeated on every page (the top line and the header) and whether the top line closes a page
    out << qint32(4) << qint32(2) << qint32(60) << qint32(250) << QStringLiteral("宋体") << qint32(30) << qint32(4)
        << qint32(3) << qint32(4) << qint32(1);
    return bytes;
}

bool ReportTable::loadTable(const QByteArray& templateBytes)
{
    if (!templateBytes.startsWith(templateMagic))
        return false;
    QDataStream in(templateBytes.mid(templateMagic.size()));
    qint32 rows = 0, columns = 0, rowHeight = 0, columnWidth = 0, fontSize = 0, alignment = 0;
    qint32 repeatFirst = 0, repeatLast = 0, closeWithFirst = 0;
    QString fontName;
    in >> rows >> columns >> rowHeight >> columnWidth >> fontName >> fontSize >> alignment >> repeatFirst >>
        repeatLast >> closeWithFirst;
    if (in.status() != QDataStream::Ok || rows < 1 || columns < 1 || rows > 1000 || columns > 1000)
        return false;
    *this = ReportTable();
    m_defaultRowHeight = rowHeight;
    m_defaultColumnWidth = columnWidth;
    m_defaultCell.fontName = fontName;
    m_defaultCell.fontSize = fontSize;
    m_defaultCell.alignment = alignment;
    m_rowHeights = QVector<int>(rows, rowHeight);
    m_columnWidths = QVector<int>(columns, columnWidth);
    m_cells = QVector<QVector<ReportCell>>(rows, QVector<ReportCell>(columns, m_defaultCell));
    m_printSettings.setField(8, repeatFirst);
    m_printSettings.setField(9, repeatLast);
    m_printSettings.setField(10, closeWithFirst);
    return true;
}

void ReportTable::insertRows(int position, int count)
{
    if (count <= 0 || position < 1 || position > rowCount() + 1)
        return;
    m_cells.insert(position - 1, count, QVector<ReportCell>(columnCount(), m_defaultCell));
    m_rowHeights.insert(position - 1, count, m_defaultRowHeight);
    for (CellRange& merge : m_merges)
        shift(merge.row, merge.rows, position, count);
    for (ReportBorder& border : m_borders)
        shift(border.range.row, border.range.rows, position, count);
}

void ReportTable::insertColumns(int position, int count)
{
    if (count <= 0 || position < 1 || position > columnCount() + 1)
        return;
    for (QVector<ReportCell>& row : m_cells)
        row.insert(position - 1, count, m_defaultCell);
    m_columnWidths.insert(position - 1, count, m_defaultColumnWidth);
    for (CellRange& merge : m_merges)
        shift(merge.column, merge.columns, position, count);
    for (ReportBorder& border : m_borders)
        shift(border.range.column, border.range.columns, position, count);
}

void ReportTable::setCellText(int row, int column, const QString& text)
{
    if (row >= 1 && row <= rowCount() && column >= 1 && column <= columnCount())
        m_cells[row - 1][column - 1].text = text;
}

QString ReportTable::cellText(int row, int column) const
{
    return cell(row, column).text;
}

const ReportCell& ReportTable::cell(int row, int column) const
{
    static const ReportCell none;
    if (row < 1 || row > rowCount() || column < 1 || column > columnCount())
        return none;
    return m_cells[row - 1][column - 1];
}

void ReportTable::merge(const CellRange& range)
{
    if (range.rows < 1 || range.columns < 1 || (range.rows == 1 && range.columns == 1))
        return;
    // A new merge replaces those it overlaps.
    m_merges.removeIf([&](const CellRange& m) {
        return m.row <= range.lastRow() && range.row <= m.lastRow() && m.column <= range.lastColumn() &&
               range.column <= m.lastColumn();
    });
    m_merges.append(range);
}

const CellRange* ReportTable::mergeAt(int row, int column) const
{
    for (const CellRange& m : m_merges) {
        if (m.contains(row, column))
            return &m;
    }
    return nullptr;
}

template <class F> void ReportTable::forEachCell(const CellRange& range, F change)
{
    for (int r = std::max(range.row, 1); r <= std::min(range.lastRow(), rowCount()); ++r) {
        for (int c = std::max(range.column, 1); c <= std::min(range.lastColumn(), columnCount()); ++c)
            change(m_cells[r - 1][c - 1]);
    }
}

void ReportTable::setFontName(const CellRange& range, const QString& name)
{
    forEachCell(range, [&](ReportCell& cell) { cell.fontName = name; });
}

void ReportTable::setFontSize(const CellRange& range, int size)
{
    forEachCell(range, [&](ReportCell& cell) { cell.fontSize = size; });
}

void ReportTable::setBold(const CellRange& range, bool bold)
{
    forEachCell(range, [&](ReportCell& cell) { cell.bold = bold; });
}

void ReportTable::setTextColor(const CellRange& range, int color)
{
    forEachCell(range, [&](ReportCell& cell) { cell.textColor = color; });
}

void ReportTable::setBackColor(const CellRange& range, int color)
{
    forEachCell(range, [&](ReportCell& cell) { cell.backColor = color; });
}

void ReportTable::setAlignment(const CellRange& range, int alignment)
{
    forEachCell(range, [&](ReportCell& cell) { cell.alignment = alignment; });
}

void ReportTable::setRowHeight(int firstRow, int count, int height)
{
    for (int r = std::max(firstRow, 1); r < firstRow + count && r <= rowCount(); ++r)
        m_rowHeights[r - 1] = height;
}

void ReportTable::setColumnWidth(int firstColumn, int count, int width)
{
    for (int c = std::max(firstColumn, 1); c < firstColumn + count && c <= columnCount(); ++c)
        m_columnWidths[c - 1] = width;
}

void ReportTable::setBorder(const CellRange& range, int style)
{
    if (range.rows >= 1 && range.columns >= 1 && range.row <= rowCount())
        m_borders.append({range, 1, style});
}

void ReportTable::setBorder2(const CellRange& range, int style)
{
    if (range.rows >= 1 && range.columns >= 1 && range.row <= rowCount())
        m_borders.append({range, 2, style});
}

int ReportTable::borderStyle(int row, int column, int kind) const
{
    int style = -1;
    for (const ReportBorder& border : m_borders) {
        if (border.kind == kind && border.range.contains(row, column))
            style = border.style;
    }
    return style;
}
