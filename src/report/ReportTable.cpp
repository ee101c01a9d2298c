/*
 * Keeps a report grid in one row-major vector of cells, each holding its text and an index into a
 * list of distinct formats, so a format shared by thousands of cells is stored once. Inserting
 * rows or columns moves the cells, heights or widths, merges, borders and the start of the made
 * rows together. It reports progress through the optional callback every 4096 rows. Made rows
 * supply a cell's text only when its stored text is empty, read one source row at a time through a
 * cache. Range formatting copies each format it meets once and maps its cells to the result.
 */
#include "report/ReportTable.h"

#include "platform/Text.h"
#include "ui/ReportListView.h"

#include <QDataStream>
#include <QIODevice>
#include <algorithm>

namespace {
// Written raw at the start of every template; loadTable checks it before reading any field.
const QByteArray templateMagic("SDTW");

// Shifts a range for rows (or columns) inserted before `position`: ranges at or after it move,
// ranges across it grow.
void shift(int& first, int& count, int position, int inserted)
{
    // Example, position 5 and 3 inserted: a range from row 5 moves to 8; rows 3 to 6 cross it and
    // become rows 3 to 9; rows 1 to 4 stay.
    if (first >= position)
        first += inserted;
    else if (first + count - 1 >= position)
        count += inserted;
}

// How many rows a long change goes through between two reports of its progress.
constexpr int rowsPerReport = 4096;
} // namespace

PageNumberPosition pageNumberPositionFromIndex(int index)
{
    // Indexes 1 to 6 cast straight across, being the values of TopLeft to BottomRight.
    return index >= 1 && index <= 6 ? static_cast<PageNumberPosition>(index) : PageNumberPosition::None;
}

namespace {
// A template's alignment code: horizontal (0 left, 1 centre, 2 right) + 4 × vertical (0 top,
// 1 middle, 2 bottom).
CellAlignment alignmentFromCode(int code)
{
    // Example: code 4 gives left and middle, code 9 centre and bottom; a horizontal part of 3
    // gives left, a vertical part above 2 gives bottom.
    const int horizontal = code % 4;
    const int vertical = code / 4;
    return CellAlignment{horizontal == 1   ? HAlign::Center
                         : horizontal == 2 ? HAlign::Right
                                           : HAlign::Left,
                         vertical == 0   ? VAlign::Top
                         : vertical == 1 ? VAlign::Middle
                                         : VAlign::Bottom};
}
} // namespace

QByteArray ReportTable::builtInTemplate()
{
    // The fields go in the order loadTable reads them; a change to either side must match the
    // other.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // No length prefix, so the template starts with the very bytes that loadTable's startsWith
    // matches.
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
    // A template that ends early sets the stream status past its end, and the check below rejects
    // it.
    qint32 rows = 0, columns = 0, rowHeight = 0, columnWidth = 0, fontSize = 0, alignment = 0;
    qint32 repeatFirst = 0, repeatLast = 0, closeWithFirst = 0;
    QString fontName;
    in >> rows >> columns >> rowHeight >> columnWidth >> fontName >> fontSize >> alignment >> repeatFirst >>
        repeatLast >> closeWithFirst;
    // Checked before the reset, so a rejected template leaves the table unchanged; only the row
    // and column counts are bounded.
    if (in.status() != QDataStream::Ok || rows < 1 || columns < 1 || rows > 1000 || columns > 1000)
        return false;
    *this = ReportTable();
    // The reset also cleared the styles, merges, borders, made rows, page settings and progress
    // callback; the style list being empty, the template's format becomes style 0.
    m_defaultRowHeight = rowHeight;
    m_defaultColumnWidth = columnWidth;
    CellStyle style;
    style.fontName = fontName;
    style.fontSize = fontSize;
    style.alignment = alignmentFromCode(alignment);
    m_defaultStyle = styleIndex(style);
    m_rowHeights = QVector<int>(rows, rowHeight);
    m_columnWidths = QVector<int>(columns, columnWidth);
    m_cells = QVector<StoredCell>(qsizetype(rows) * columns, StoredCell{QString(), m_defaultStyle});
    m_pageSetup.repeatFirst = repeatFirst;
    m_pageSetup.repeatLast = repeatLast;
    m_pageSetup.closesBrokenPages = closeWithFirst == 1;
    return true;
}

void ReportTable::insertRows(int position, int count)
{
    // Non-positive counts and positions outside 1 to rowCount() + 1 are ignored.
    if (count <= 0 || position < 1 || position > rowCount() + 1)
        return;
    // In slices, so that a long insert reports its progress.
    const StoredCell empty{QString(), m_defaultStyle};
    // Room for the few rows that a report adds after its data rows (totals, the closing line, remarks),
    // so that they do not move every cell again.
    if (count > rowsPerReport)
        m_cells.reserve(m_cells.size() + qsizetype(count + 16) * columnCount());
    // Example: 10000 rows go in as slices of 4096, 4096 and 1808, each after the last, each
    // reporting its rows times the column count.
    for (int done = 0; done < count; done += rowsPerReport) {
        const int slice = std::min(rowsPerReport, count - done);
        m_cells.insert(qsizetype(position - 1 + done) * columnCount(), qsizetype(slice) * columnCount(), empty);
        if (m_cellsDone)
            m_cellsDone(qint64(slice) * columnCount());
    }
    m_rowHeights.insert(position - 1, count, m_defaultRowHeight);
    // A made block at or after the position moves down, from row 5 to 7 when 2 rows go in at row
    // 3; the cached row number no longer matches, so it is dropped.
    if (m_madeRows && position <= m_madeFirst) {
        m_madeFirst += count;
        m_madeRow = -1;
    }
    for (CellRange& merge : m_merges)
        shift(merge.row, merge.rows, position, count);
    for (ReportBorder& border : m_borders)
        shift(border.range.row, border.range.rows, position, count);
}

void ReportTable::insertColumns(int position, int count)
{
    if (count <= 0 || position < 1 || position > columnCount() + 1)
        return;
    // The cells are stored row after row: they move back in place, from the last one, to open
    // the new columns.
    const int rows = rowCount();
    const int columns = columnCount();
    const int wider = columns + count;
    // Walking back from the last cell never overwrites one not yet moved, since each target index
    // is at least its source: with 3 columns and 1 inserted at 2, zero-based r 1, c 2 goes from
    // index 5 to 7.
    m_cells.resize(qsizetype(rows) * wider);
    StoredCell* cells = m_cells.data();
    for (int r = rows - 1; r >= 0; --r) {
        for (int c = columns - 1; c >= 0; --c) {
            const qsizetype source = qsizetype(r) * columns + c;
            const qsizetype target = qsizetype(r) * wider + (c < position - 1 ? c : c + count);
            if (target != source)
                cells[target] = std::move(cells[source]);
        }
        // The opened slots hold moved-from or freshly resized cells, so each gets an empty cell
        // with the default format.
        for (int c = position - 1; c < position - 1 + count; ++c)
            cells[qsizetype(r) * wider + c] = StoredCell{QString(), m_defaultStyle};
        // Counting down, reports fall at rows 8192, 4096 and 0 of 10000, for 1808, 4096 and 4096
        // rows.
        if (m_cellsDone && r % rowsPerReport == 0)
            m_cellsDone(qint64(std::min(rowsPerReport, rows - r)) * wider);
    }
    m_columnWidths.insert(position - 1, count, m_defaultColumnWidth);
    // New columns show no made text; the made columns keep their sources in their shifted places.
    if (m_madeRows)
        m_madeColumns.insert(position - 1, count, noText);
    for (CellRange& merge : m_merges)
        shift(merge.column, merge.columns, position, count);
    for (ReportBorder& border : m_borders)
        shift(border.range.column, border.range.columns, position, count);
}

void ReportTable::setCellText(int row, int column, const QString& text)
{
    if (row >= 1 && row <= rowCount() && column >= 1 && column <= columnCount())
        m_cells[index(row, column)].text = text;
}

QString ReportTable::cellText(int row, int column) const
{
    if (row < 1 || row > rowCount() || column < 1 || column > columnCount())
        return QString();
    const QString& stored = m_cells[index(row, column)].text;
    return stored.isEmpty() && m_madeRows ? madeText(row, column) : stored;
}

void ReportTable::setMadeRows(int firstRow, std::shared_ptr<const ListRows> rows, QVector<int> sourceColumns)
{
    // Sources are padded with noText or cut to the column count, and the one-row cache is emptied
    // so no text from an earlier source survives.
    m_madeRows = std::move(rows);
    m_madeFirst = firstRow;
    m_madeColumns = std::move(sourceColumns);
    m_madeColumns.resize(columnCount(), noText);
    m_madeRow = -1;
    m_madeTexts.clear();
}

QString ReportTable::madeText(int row, int column) const
{
    // Example: made rows from row 5; table row 7 is made row 2, with serial number 3.
    const int made = row - m_madeFirst;
    if (!m_madeRows || made < 0 || made >= m_madeRows->count())
        return QString();
    const int source = m_madeColumns.value(column - 1, noText);
    if (source == serialNumber)
        return toText(made + 1);
    if (source < 0)
        return QString();
    // A row's cells read in turn cost one rowTexts call; a source beyond the row's texts reads
    // empty.
    if (row != m_madeRow) {
        m_madeTexts = m_madeRows->rowTexts(made);
        m_madeRow = row;
    }
    return m_madeTexts.value(source);
}

ReportCell ReportTable::cell(int row, int column) const
{
    if (row < 1 || row > rowCount() || column < 1 || column > columnCount())
        return ReportCell();
    const StoredCell& stored = m_cells[index(row, column)];
    const CellStyle& style = m_styles[stored.style];
    const QString text = stored.text.isEmpty() && m_madeRows ? madeText(row, column) : stored.text;
    return ReportCell{text,           style.fontName, style.fontSize, style.bold, style.textColor, style.backColor,
                      style.alignment};
}

int ReportTable::styleIndex(const CellStyle& style)
{
    // One entry per distinct format, found by linear search; the list only grows between loads, so
    // the indexes cells hold stay valid.
    const qsizetype found = m_styles.indexOf(style);
    if (found >= 0)
        return int(found);
    m_styles.append(style);
    return int(m_styles.size() - 1);
}

void ReportTable::merge(const CellRange& range)
{
    if (range.rows < 1 || range.columns < 1 || (range.rows == 1 && range.columns == 1))
        return;
    // A new merge replaces those it overlaps.
    m_merges.removeIf([&](const CellRange& m) {
        // Inclusive on both axes: rows 2–3 × columns 1–2 and rows 3–4 × columns 2–3 share row 3,
        // column 2, so the old merge goes.
        return m.row <= range.lastRow() && range.row <= m.lastRow() && m.column <= range.lastColumn() &&
               range.column <= m.lastColumn();
    });
    m_merges.append(range);
}

const CellRange* ReportTable::mergeAt(int row, int column) const
{
    // The first match in list order; the pointer is into the merge list, which a later merge call
    // changes.
    for (const CellRange& m : m_merges) {
        if (m.contains(row, column))
            return &m;
    }
    return nullptr;
}

template <class F> void ReportTable::forEachCell(const CellRange& range, F change)
{
    // Each format met in the range changes once; its cells then take the changed one.
    QVector<int> changed(m_styles.size(), -1);
    StoredCell* cells = m_cells.data();
    // Clipped to the table: a range from row 0 over 3 rows covers rows 1 and 2.
    const int firstRow = std::max(range.row, 1);
    const int lastRow = std::min(range.lastRow(), rowCount());
    const int firstColumn = std::max(range.column, 1);
    const int lastColumn = std::min(range.lastColumn(), columnCount());
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            StoredCell& cell = cells[index(r, c)];
            // Example, bold over styles 0 and 2: the first style-0 cell copies style 0, bolds it
            // and gets, say, 3 from styleIndex; later style-0 cells take 3 without a lookup.
            if (changed[cell.style] < 0) {
                CellStyle style = m_styles[cell.style];
                change(style);
                changed[cell.style] = styleIndex(style);
                changed.resize(std::max(changed.size(), m_styles.size()), -1);
            }
            cell.style = changed[cell.style];
        }
        // Reports after each full 4096 rows of the clipped range, times its clipped width.
        if (m_cellsDone && (r - firstRow + 1) % rowsPerReport == 0)
            m_cellsDone(qint64(rowsPerReport) * (lastColumn - firstColumn + 1));
    }
}

void ReportTable::setFontName(const CellRange& range, const QString& name)
{
    forEachCell(range, [&](CellStyle& style) { style.fontName = name; });
}

void ReportTable::setFontSize(const CellRange& range, int size)
{
    forEachCell(range, [&](CellStyle& style) { style.fontSize = size; });
}

void ReportTable::setBold(const CellRange& range, bool bold)
{
    forEachCell(range, [&](CellStyle& style) { style.bold = bold; });
}

void ReportTable::setTextColor(const CellRange& range, int color)
{
    forEachCell(range, [&](CellStyle& style) { style.textColor = color; });
}

void ReportTable::setBackColor(const CellRange& range, int color)
{
    forEachCell(range, [&](CellStyle& style) { style.backColor = color; });
}

void ReportTable::setAlignment(const CellRange& range, CellAlignment alignment)
{
    forEachCell(range, [&](CellStyle& style) { style.alignment = alignment; });
}

void ReportTable::setRowHeight(int firstRow, int count, int height)
{
    // Clipped to the table: firstRow 0 with count 3 sets rows 1 and 2.
    for (int r = std::max(firstRow, 1); r < firstRow + count && r <= rowCount(); ++r)
        m_rowHeights[r - 1] = height;
}

void ReportTable::setColumnWidth(int firstColumn, int count, int width)
{
    for (int c = std::max(firstColumn, 1); c < firstColumn + count && c <= columnCount(); ++c)
        m_columnWidths[c - 1] = width;
}

void ReportTable::setBorder(const CellRange& range, BorderLines lines)
{
    // setBorder only appends, so one cell can gather several borders, which bordersAt lists in
    // order.
    if (range.rows >= 1 && range.columns >= 1 && range.row <= rowCount())
        m_borders.append({range, lines});
}

QVector<BorderLines> ReportTable::bordersAt(int row, int column) const
{
    QVector<BorderLines> lines;
    for (const ReportBorder& border : m_borders) {
        if (border.range.contains(row, column))
            lines.append(border.lines);
    }
    return lines;
}
