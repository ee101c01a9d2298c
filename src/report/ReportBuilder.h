#pragma once

#include "platform/Text.h"
#include "report/CustomColumns.h"
#include "report/ReportTable.h"
#include "ui/ProgramState.h"

#include <QString>
#include <QStringList>
#include <QVector>

class BusyWork;
class ListRows;
class ReportListView;

// The font of the title line; the size is in the table's unit (the builder truncates it).
struct TitleFont
{
    QString name;
    int color = 0;
    bool bold = false;
    double size = 0;
};

enum class ColorKind { None, Preset, CustomRows, CustomColumns };
// The fills of the header and of the odd and even data rows (or columns).
struct ColorScheme
{
    ColorKind kind = ColorKind::None;
    int header = 0;
    int odd = 0;
    int even = 0;
};

enum class TotalsMode { None, RecordCount, ColumnSums };
// The totals row: none, a record count, or the sums of the columns named.
struct TotalsSpec
{
    TotalsMode mode = TotalsMode::None;
    QStringList summedColumns;
};

enum class LineStyle { None, EveryCell, HeaderLine, RowLines, ColumnLines };

// Everything one list report needs; filled by the print-settings window's preview.
struct ReportRequest
{
    PrintSource sourceList;
    QString title;
    TitleFont titleFont;
    QString dateText;
    QVector<int> columns; // list-view column numbers from 0, ascending
    bool serialColumn = false;
    int rowsPerPage = 0; // 0: automatic page breaks
    LineStyle lineStyle = LineStyle::None;
    int paperIndex = -1;
    Orientation orientation = Orientation::Portrait;
    int bodyFontSize = 30;
    TotalsSpec totals;
    PageNumberPosition pageNumberPosition = PageNumberPosition::None;
    ColorScheme colorScheme;
    QString remarks;
    QVector<CustomColumn> customColumns; // those the settings window lists, in its order
};

// How a list column's texts stand across its cells.
HAlign listAlignment(Qt::Alignment alignment);

// The texts and columns of the list a report is built from; the builder reads nothing else of it.
class ReportSource
{
public:
    virtual ~ReportSource() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString columnTitle(int column) const = 0;
    virtual int columnWidth(int column) const = 0; // pixels
    virtual Qt::Alignment columnAlignment(int column) const = 0;
    virtual QString itemText(int row, int column) const = 0; // row and column from 0
    // The rows as they are now, for a report that makes their texts as its pages need them; null
    // when the texts are to be copied at once.
    virtual std::shared_ptr<const ListRows> rows() const { return nullptr; }
};

// A report list view as a report source.
class ListReportSource : public ReportSource
{
public:
    explicit ListReportSource(const ReportListView& list) : m_list(list) {}
    int rowCount() const override;
    int columnCount() const override;
    QString columnTitle(int column) const override;
    int columnWidth(int column) const override;
    Qt::Alignment columnAlignment(int column) const override;
    QString itemText(int row, int column) const override;
    std::shared_ptr<const ListRows> rows() const override;

private:
    const ReportListView& m_list;
};

// Whether a cell's text holds the not-a-number mark where its number would start, as a non-finite
// value shows ("错误", "错误斤").
bool holdsNoNumber(const QString& text);

// The exact sum of the numbers at the start of cell texts (as textToNumber reads them), added as
// decimals so that amounts add up to the cent however many there are.
class DecimalSum
{
public:
    void add(const QString& text);
    // The sum as toText writes it; the not-a-number mark once a summed cell held it (holdsNoNumber).
    QString text() const;

private:
    ExactDecimal m_exactSum;
    bool m_exact = true;
    bool m_failed = false;
    double m_sum = 0; // the compensated sum of the values, for sums beyond the exact range
    double m_compensation = 0;
};

// The value of a custom column's formula for one data row (from 0) whose texts, by list column, are
// `texts`: a column reference names any column of the list by its title (`titles`), letter case
// ignored, and stands for the number its cell starts with; with the serial column printed, "[序号]" is
// the row's printed number. The cell shows toText of the value, or the not-a-number mark, also when a
// referenced cell holds none.
QString customColumnText(const QString& formula, const QStringList& titles, const QStringList& texts, int row,
                         bool serialColumn);

// Lays the request out in the table, starting from the template: title and date lines, the frame,
// the header and data rows of the chosen columns, the serial and custom columns, the totals row,
// lines, colours, remarks, body font and page settings. False when the template does not load, or when
// the user pressed 取消 of `busy`, which a long build reports its progress to.
bool fillReportTable(ReportTable& table, const QByteArray& templateBytes, const ReportRequest& request,
                     const ReportSource& source, BusyWork* busy = nullptr);
