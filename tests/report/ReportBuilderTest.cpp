#include "ReportFixture.h"
#include "platform/Text.h"
#include "report/ReportTable.h"

namespace {
class ReportBuilderTest : public ReportFixture
{
protected:
    ReportTable build(const ReportRequest& r)
    {
        ReportTable table;
        EXPECT_TRUE(fillReportTable(table, ReportTable::builtInTemplate(), r, ListReportSource(*list)));
        return table;
    }
    static QStringList rowTexts(const ReportTable& t, int row)
    {
        QStringList texts;
        for (int c = 1; c <= t.columnCount(); ++c)
            texts.append(t.cellText(row, c));
        return texts;
    }
};

TEST_F(ReportBuilderTest, LaysOutTitleDateFrameHeaderAndRows)
{
    ReportRequest r = request();
    r.titleFont = {"黑体", 255, true, 39.6};
    const ReportTable t = build(r);
    // Frame column, 日期, 头数, 金额, frame column; title, date, top line, header, 3 rows, bottom line.
    ASSERT_EQ(t.columnCount(), 5);
    ASSERT_EQ(t.rowCount(), 8);
    EXPECT_EQ(t.cellText(1, 2), "生猪出栏表");
    EXPECT_EQ(*t.mergeAt(1, 2), (CellRange{1, 2, 1, 4}));
    EXPECT_EQ(t.cell(1, 2).fontName, "黑体");
    EXPECT_EQ(t.cell(1, 2).fontSize, 39);
    EXPECT_EQ(t.cell(1, 2).textColor, 255);
    EXPECT_TRUE(t.cell(1, 2).bold);
    EXPECT_EQ(t.rowHeight(1), 117);
    EXPECT_EQ(t.cellText(2, 2), "打印日期:2026年3月5日");
    EXPECT_EQ(t.cell(2, 2).alignment, (CellAlignment{HAlign::Center, VAlign::Bottom}));
    EXPECT_EQ(t.cell(2, 2).fontSize, 30); // the template's size
    EXPECT_EQ(rowTexts(t, 4), QStringList({"", "日期", "头数", "金额", ""}));
    EXPECT_EQ(rowTexts(t, 6), QStringList({"", "2026-03-02", "5", "800", ""}));
    EXPECT_EQ(t.rowHeight(4), 48);
    EXPECT_EQ(t.rowHeight(5), 45);
    EXPECT_EQ(t.columnWidth(1), 1);
    EXPECT_EQ(t.columnWidth(2), 297);
    EXPECT_EQ(t.columnWidth(3), 165);
    EXPECT_EQ(t.columnWidth(4), 231);
    EXPECT_EQ(t.columnWidth(5), 1);
    EXPECT_EQ(t.cell(5, 2).alignment, (CellAlignment{HAlign::Left, VAlign::Middle}));
    EXPECT_EQ(t.cell(5, 3).alignment, (CellAlignment{HAlign::Right, VAlign::Middle}));
    EXPECT_EQ(t.cell(5, 4).alignment, centred);
    EXPECT_EQ(t.cell(4, 3).alignment, centred);
    EXPECT_TRUE(t.cell(4, 3).bold);
    // The frame: black lines of height 1 above the header and under the last row, black columns.
    EXPECT_EQ(t.rowHeight(3), 1);
    EXPECT_EQ(t.cell(3, 2).backColor, 0);
    EXPECT_EQ(t.rowHeight(8), 1);
    EXPECT_EQ(t.cell(8, 3).backColor, 0);
    for (int row = 4; row <= 7; ++row) {
        EXPECT_EQ(t.cell(row, 1).backColor, 0) << row;
        EXPECT_EQ(t.cell(row, 5).backColor, 0) << row;
    }
    EXPECT_EQ(t.cell(5, 3).backColor, noColor);
    // Page settings.
    const PageSetup& page = t.pageSetup();
    EXPECT_EQ(page.paper, -1);
    for (const int margin : {page.margins.left, page.margins.top, page.margins.right, page.margins.bottom})
        EXPECT_EQ(margin, 180);
    EXPECT_EQ(page.rowsPerPage, 0);
    EXPECT_TRUE(page.fitToWidth);
    EXPECT_TRUE(t.printsFills());
}

TEST_F(ReportBuilderTest, SerialAndCustomColumnsWithColumnSums)
{
    // 备注 is not printed, and a reference may still use it; a failed formula shows the mark.
    list->setItemText(0, 5, "6.85 元/斤");
    ReportRequest r = request({1, 2, 3, 4});
    r.customColumns = {{"双倍", "[金额]*2"}, {"加一", "[头数]+1"}, {"坏", "1/0"}, {"备注值", "[备注]+1"}};
    r.serialColumn = true;
    r.totals = {TotalsMode::ColumnSums, {"重量", "加一", "没有这列", "坏"}};
    const ReportTable t = build(r);
    // Frame, 序号, 日期, 头数, 重量, 金额, 双倍, 加一, 坏, 备注值, frame.
    ASSERT_EQ(t.columnCount(), 11);
    EXPECT_EQ(rowTexts(t, 4),
              QStringList({"", "序号", "日期", "头数", "重量", "金额", "双倍", "加一", "坏", "备注值", ""}));
    EXPECT_EQ(rowTexts(t, 5),
              QStringList({"", "1", "2026-03-01", "10", "1.5", "1200.5", "2401", "11", "错误", "7.85", ""}));
    EXPECT_EQ(rowTexts(t, 7), QStringList({"", "3", "2026-03-03", "8", "2.7", "abc", "0", "9", "错误", "1", ""}));
    EXPECT_EQ(t.columnWidth(2), 130);
    EXPECT_EQ(t.cell(6, 2).alignment, centred);
    EXPECT_EQ(t.cell(6, 7).alignment, centred);
    EXPECT_EQ(t.columnWidth(7), 250); // a custom column keeps the width of inserted columns
    // Exact sums; a column holding the mark totals to the mark; the label in the serial column.
    EXPECT_EQ(rowTexts(t, 8), QStringList({"", "统 计", "", "", "5.7", "", "", "26", "错误", "", ""}));
    EXPECT_TRUE(t.cell(8, 3).bold);
    EXPECT_EQ(t.cell(8, 3).alignment, centred);
    EXPECT_EQ(t.rowHeight(9), 1); // bottom line under the totals row
    EXPECT_EQ(t.rowCount(), 9);
}

TEST_F(ReportBuilderTest, TheStatisticLabelStandsInTheFirstColumnWithAWidth)
{
    // Printed: the zero-width id column, 头数 (summed), 金额: the label goes to 金额.
    ReportRequest r = request({0, 2, 4});
    r.totals = {TotalsMode::ColumnSums, {"头数"}};
    const ReportTable t = build(r);
    EXPECT_EQ(rowTexts(t, 8), QStringList({"", "", "23", "统 计", ""}));
}

TEST_F(ReportBuilderTest, EachRowsTextsAreMadeOnceForAllSumsAndFormulas)
{
    auto rows = std::make_shared<CountingRows>(500);
    list->setRows(rows);
    ReportRequest r = request({1, 2, 3, 4});
    r.customColumns = {{"双倍", "[金额]*2"}, {"合", "[头数]+[重量]+[备注]"}};
    r.totals = {TotalsMode::ColumnSums, {"头数", "重量", "金额", "双倍", "合"}};
    const ReportTable t = build(r);
    EXPECT_EQ(rows->made, 500);
    // Frame, 日期, 头数, 重量, 金额, 双倍, 合, frame.
    EXPECT_EQ(rowTexts(t, 505), QStringList({"", "统 计", "500", "1000", "1500", "3000", "1500", ""}));
    EXPECT_EQ(rowTexts(t, 5), QStringList({"", "行1", "1", "2", "3", "6", "3", ""}));
}

TEST_F(ReportBuilderTest, ACellWithoutANumberMakesItsSumAndItsFormulasTheMark)
{
    // As the ledger shows a weight, a price or an amount stored as a non-finite value.
    list->setItemText(1, 3, "错误斤");
    list->setItemText(2, 4, "错误");
    list->setItemText(0, 5, " 错误 元/斤");
    ReportRequest r = request({1, 2, 3, 4, 5});
    r.customColumns = {{"重量加一", "[重量]+1"}, {"头数加一", "[头数]+1"}};
    r.totals = {TotalsMode::ColumnSums, {"头数", "重量", "金额", "备注", "重量加一", "头数加一"}};
    const ReportTable t = build(r);
    // Frame, 日期, 头数, 重量, 金额, 备注, 重量加一, 头数加一, frame.
    EXPECT_EQ(rowTexts(t, 6), QStringList({"", "2026-03-02", "5", "错误斤", "800", "b", "错误", "6", ""}));
    EXPECT_EQ(rowTexts(t, 8), QStringList({"", "统 计", "23", "错误", "错误", "错误", "错误", "26", ""}));
    EXPECT_TRUE(holdsNoNumber("错误"));
    EXPECT_TRUE(holdsNoNumber("\t错误斤"));
    EXPECT_FALSE(holdsNoNumber("1错误"));
    EXPECT_FALSE(holdsNoNumber("误"));
}

TEST(DecimalSumTest, AddsExactly)
{
    const auto total = [](const QStringList& texts, int times = 1) {
        DecimalSum sum;
        for (int i = 0; i < times; ++i)
            for (const QString& text : texts)
                sum.add(text);
        return sum.text();
    };
    EXPECT_EQ(total({"0.1"}, 20000), "2000");
    EXPECT_EQ(total({"2147483647", "1"}), "2147483648");
    EXPECT_EQ(total({"1.5", "1.5", "2.7"}), "5.7");
    EXPECT_EQ(total({"6.85 元/斤", "120斤", "", "abc", "-0.85"}), "126");
    EXPECT_EQ(total({"0.3", "-0.1", "-0.2"}), "0");
    EXPECT_EQ(total({"1", "错误", "2"}), "错误");
    EXPECT_EQ(total({"1e400"}), "1");
    // Far beyond the exact range the sum is still near: 40 digits of nines.
    EXPECT_EQ(total({QString(40, '9'), "1"}), "1" + QString(40, '0'));
    // A million two-decimal amounts, right to the cent.
    DecimalSum sum;
    qint64 cents = 0;
    for (int i = 0; i < 1000000; ++i) {
        const qint64 amount = (qint64(i) * 7919 % 10000000) + 1; // up to 100000.00
        cents += amount;
        sum.add(QString::number(amount / 100) + "." + QString::number(amount % 100).rightJustified(2, '0'));
    }
    QString expected = QString::number(cents / 100) + "." + QString::number(cents % 100).rightJustified(2, '0');
    while (expected.endsWith('0'))
        expected.chop(1);
    if (expected.endsWith('.'))
        expected.chop(1);
    EXPECT_EQ(sum.text(), expected);
}

TEST_F(ReportBuilderTest, RecordCountRowAndEmptyLists)
{
    for (int i = 0; i < 9; ++i)
        addRow({QString::number(i + 4), "2026-04-01", "1", "1", "1", ""});
    ReportRequest r = request();
    r.totals = {TotalsMode::RecordCount, {}};
    ReportTable t = build(r);
    // 12 items: the count row is row 17, shifted right by the frame column.
    EXPECT_EQ(t.cellText(17, 2), " 合计共 12 条记录");
    EXPECT_EQ(*t.mergeAt(17, 2), (CellRange{17, 2, 1, 3}));
    EXPECT_TRUE(t.cell(17, 2).bold);
    EXPECT_TRUE(t.cell(17, 3).bold);
    EXPECT_EQ(t.rowHeight(17), 48);

    list->clear();
    r.remarks = "备注文字";
    t = build(r);
    EXPECT_EQ(rowTexts(t, 4), QStringList({"", "日期", "头数", "金额", ""}));
    EXPECT_EQ(t.cellText(5, 2), " 合计共 0 条记录");
    EXPECT_EQ(t.rowHeight(6), 1);
    EXPECT_EQ(t.cellText(7, 1), "备注文字");
    EXPECT_EQ(t.rowCount(), 9);
}

TEST_F(ReportBuilderTest, RemarksKeepTheirSizeWhileTheBodyTakesItsOwn)
{
    ReportRequest r = request();
    r.remarks = "第一行\r\n第二行";
    r.bodyFontSize = 40;
    r.totals = {TotalsMode::RecordCount, {}};
    const ReportTable t = build(r);
    // ... 3 data rows (5-7), count row 8, bottom line 9, remarks 10-12.
    ASSERT_EQ(t.rowCount(), 12);
    EXPECT_EQ(t.cellText(10, 1), "第一行\r\n第二行");
    EXPECT_EQ(t.cell(10, 1).fontSize, 30);
    EXPECT_EQ(t.cell(10, 1).alignment, (CellAlignment{HAlign::Center, VAlign::Top}));
    EXPECT_EQ(*t.mergeAt(12, 3), (CellRange{10, 1, 3, 4}));
    EXPECT_EQ(t.rowHeight(12), 150);
    for (int row = 4; row <= 8; ++row)
        EXPECT_EQ(t.cell(row, 3).fontSize, 40) << row;
    EXPECT_EQ(t.cell(1, 2).fontSize, 66);
    EXPECT_EQ(t.cell(2, 2).fontSize, 30);
}

TEST_F(ReportBuilderTest, RowsGrowWithABodyFontLargerThanTheTemplates)
{
    const struct
    {
        int bodyFontSize;
        int header, data, totals;
    } cases[] = {
        {30, 48, 45, 48},    // the template's own size
        {12, 48, 45, 48},    // a smaller font leaves the rows as they are
        {45, 72, 67, 72},    // from here on the template's rows would be too low
        {99, 158, 148, 158}, // the largest the box takes
    };
    for (const auto& c : cases) {
        for (const TotalsMode totals : {TotalsMode::RecordCount, TotalsMode::ColumnSums}) {
            ReportRequest r = request();
            r.bodyFontSize = c.bodyFontSize;
            r.totals = {totals, {"头数"}};
            r.remarks = "备注";
            const ReportTable t = build(r);
            EXPECT_EQ(t.rowHeight(4), c.header) << c.bodyFontSize;
            for (int row = 5; row <= 7; ++row)
                EXPECT_EQ(t.rowHeight(row), c.data) << c.bodyFontSize << " row " << row;
            // The sums row keeps the template's default height while that is enough.
            EXPECT_EQ(t.rowHeight(8), totals == TotalsMode::ColumnSums ? std::max(60, c.totals) : c.totals)
                << c.bodyFontSize;
            // Title, date, frame lines and remarks keep their own heights.
            EXPECT_EQ(t.rowHeight(1), 198);
            EXPECT_EQ(t.rowHeight(3), 1);
            EXPECT_EQ(t.rowHeight(9), 1);
            EXPECT_EQ(t.rowHeight(12), 150);
        }
    }
}

TEST_F(ReportBuilderTest, TheSerialNumberInAFormulaIsThePrintedOne)
{
    // The hidden first column is also titled 序号; it holds the sale ids.
    for (int row = 0; row < 3; ++row)
        list->setItemText(row, 0, QString::number(57 + 10 * row));
    ReportRequest r = request();
    r.customColumns = {{"编号", "[序号]*10"}};
    r.serialColumn = true;
    ReportTable t = build(r);
    // Frame, 序号, 日期, 头数, 金额, 编号, frame.
    ASSERT_EQ(t.cellText(4, 6), "编号");
    EXPECT_EQ(t.cellText(5, 6), "10");
    EXPECT_EQ(t.cellText(6, 6), "20");
    EXPECT_EQ(t.cellText(7, 6), "30");
    // Without the serial column the title names the list's own column.
    r.serialColumn = false;
    t = build(r);
    ASSERT_EQ(t.cellText(4, 5), "编号");
    EXPECT_EQ(t.cellText(5, 5), "570");
    EXPECT_EQ(t.cellText(7, 5), "770");
}

TEST_F(ReportBuilderTest, FormulaCellsOfALargeLedgerPrintWhatTheirDecimalsCarry)
{
    // 3,000 sales of two-decimal amounts in the hundred thousands, where binary reals leave
    // traces: 金额 is exactly 头数 + 重量, so 金额 - 头数 - 重量 is 0 in every row.
    list->clear();
    qint64 cents = 0;
    for (int i = 0; i < 3000; ++i) {
        const qint64 a = 40000000 + qint64(i) * 7919 % 9000000; // cents
        const qint64 b = qint64(i) * 104729 % 100000;
        const auto money = [](qint64 c) { return QString("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QChar('0')); };
        addRow({QString::number(i + 1), "2026-04-01", money(a), money(b), money(a + b), ""});
        cents += a + b;
    }
    ReportRequest r = request({1, 2, 3, 4});
    r.customColumns = {{"差", "[金额]-[头数]-[重量]"}, {"和", "[头数]+[重量]"}};
    r.totals = {TotalsMode::ColumnSums, {"差", "和", "金额"}};
    const ReportTable t = build(r);
    // Frame, 日期, 头数, 重量, 金额, 差, 和, frame.
    ASSERT_EQ(t.cellText(4, 6), "差");
    int notZero = 0;
    for (int row = 5; row < 5 + 3000; ++row) {
        if (t.cellText(row, 6) != "0")
            ++notZero;
        EXPECT_EQ(t.cellText(row, 7), toText(t.cellText(row, 5).toDouble())) << row;
    }
    EXPECT_EQ(notZero, 0);
    const QString total = QString("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QChar('0'));
    EXPECT_EQ(t.cellText(3005, 6), "0");
    EXPECT_EQ(t.cellText(3005, 7), t.cellText(3005, 5));
    EXPECT_EQ(t.cellText(3005, 5), toText(total.toDouble()));
}

TEST_F(ReportBuilderTest, ColourSchemesPaintRowsOrColumns)
{
    addRow({"4", "2026-03-04", "1", "1", "1", ""});
    ReportRequest r = request();
    r.totals = {TotalsMode::RecordCount, {}};
    r.colorScheme = {ColorKind::CustomRows, 0x111111, 0x222222, 0x333333};
    ReportTable t = build(r);
    EXPECT_EQ(t.cell(4, 2).backColor, 0x111111);
    EXPECT_EQ(t.cell(5, 3).backColor, 0x222222);
    EXPECT_EQ(t.cell(6, 3).backColor, 0x333333);
    EXPECT_EQ(t.cell(7, 4).backColor, 0x222222);
    EXPECT_EQ(t.cell(8, 2).backColor, 0x333333);
    EXPECT_EQ(t.cell(9, 2).backColor, 0x111111); // the count row
    EXPECT_EQ(t.cell(5, 5).backColor, 0);        // the right frame column stays black

    r.serialColumn = true;
    r.totals = {TotalsMode::None, {}};
    r.colorScheme = {ColorKind::CustomColumns, 0x111111, 0x222222, 0x333333};
    t = build(r);
    EXPECT_EQ(t.cell(5, 2).backColor, 0x222222); // the serial column is column 1: odd
    EXPECT_EQ(t.cell(5, 3).backColor, 0x333333);
    EXPECT_EQ(t.cell(8, 4).backColor, 0x222222);

    r.colorScheme = {ColorKind::Preset, 0x111111, 0x222222, 0};
    r.rowsPerPage = 2; // the mark under the first page's last data row
    t = build(r);
    EXPECT_EQ(t.cell(7, 3).backColor, 0x222222);
    EXPECT_EQ(t.bordersAt(6, 3), QVector<BorderLines>{BorderLines::PageBreak});
    EXPECT_TRUE(t.bordersAt(7, 3).isEmpty());
    r.rowsPerPage = 0;
    t = build(r);
    for (const ReportBorder& border : t.borders())
        EXPECT_NE(border.lines, BorderLines::PageBreak);
}

TEST_F(ReportBuilderTest, LineStylesGiveTheirBorders)
{
    using L = BorderLines;
    struct Case
    {
        LineStyle lineStyle;
        QVector<BorderLines> header; // over a header cell
        QVector<BorderLines> data;   // over a data cell
    };
    const Case cases[] = {
        {LineStyle::None, {}, {}},
        {LineStyle::EveryCell, {L::Box}, {L::Box}},
        {LineStyle::HeaderLine, {L::HeaderLine}, {L::HeaderLine}},
        {LineStyle::RowLines, {L::RowLines, L::HeaderLine}, {L::RowLines}},
        {LineStyle::ColumnLines, {L::ColumnLines}, {L::ColumnLines}},
    };
    for (const Case& c : cases) {
        ReportRequest r = request();
        r.lineStyle = c.lineStyle;
        const ReportTable t = build(r);
        EXPECT_EQ(t.bordersAt(4, 3), c.header) << int(c.lineStyle);
        EXPECT_EQ(t.bordersAt(6, 3), c.data) << int(c.lineStyle);
    }
}

TEST_F(ReportBuilderTest, PageSettingsFollowTheRequest)
{
    ReportRequest r = request();
    r.paperIndex = 3;
    r.orientation = Orientation::Landscape;
    r.pageNumberPosition = PageNumberPosition::BottomCenter;
    r.rowsPerPage = 25;
    const ReportTable t = build(r);
    EXPECT_EQ(t.pageSetup().paper, 3);
    EXPECT_EQ(t.pageSetup().orientation, Orientation::Landscape);
    EXPECT_EQ(t.pageSetup().pageNumber, PageNumberPosition::BottomCenter);
    EXPECT_EQ(t.pageSetup().rowsPerPage, 25);
}

TEST_F(ReportBuilderTest, ABadTemplateLoadsNothing)
{
    ReportTable t;
    EXPECT_FALSE(fillReportTable(t, QByteArray("XXXX"), request(), ListReportSource(*list)));
    EXPECT_EQ(t.rowCount(), 0);
}
} // namespace
