/*
 * Drives report building end to end through the preview window. Each test fills the fixture's
 * list, calls buildReport with a request, and finds the visible preview among the top-level
 * windows. It then checks the preview itself, or presses its 打印 button and checks the resulting
 * PDF's text, page count and page size. The host window holding the report's table is reused by
 * later builds and disappears once every preview it opened has closed. Other tests cover a missing
 * list, a bad template, a cancelled print, and sources large enough that row texts must be made
 * lazily and progress windows appear.
 */
#include "PdfText.h"
#include "PrintDialogToPdf.h"
#include "ReportFixture.h"
#include "report/ReportHostWindow.h"
#include "report/ReportPreviewWindow.h"
#include "ui/BusyWork.h"
#include "ui/PrintDialog.h"
#include "ui/PrintPageView.h"
#include "ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {
class ReportPreviewTest : public ReportFixture
{
protected:
    void TearDown() override
    {
        // Clears any template a test set before the base teardown runs, so an override cannot
        // reach the next test.
        ReportHostWindow::setTemplateForTesting(QByteArray());
        ReportFixture::TearDown();
    }

    // Rows dated 1 May onwards, one a day, after the fixture's three.
    void addMayRows(int count)
    {
        // Ids continue after the fixture's 1 to 3. Days are padded to two digits, so i = 0 gives
        // "2026-05-01"; past 99 the day simply grows, so 117 rows end at "2026-05-117", the text
        // the paper test searches for.
        for (int i = 0; i < count; ++i)
            addRow({QString::number(i + 4), QString("2026-05-%1").arg(i + 1, 2, 10, QChar('0')), "1", "1", "1", ""});
    }

    static ReportPreviewWindow* openPreview()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // The type check comes before the title, so a plain widget with the title 打印预览 is
            // never taken for a preview.
            auto* preview = qobject_cast<ReportPreviewWindow*>(widget);
            if (preview && preview->windowTitle() == "打印预览" && preview->isVisible())
                return preview;
        }
        return nullptr;
    }

    // Prints what the preview shows, sent to a PDF through the print dialog.
    QString printPreview()
    {
        ReportPreviewWindow* preview = openPreview();
        if (!preview)
            return QString();
        // The print goes through whatever answer the fixture gives the print dialog.
        preview->findChild<QAbstractButton*>("打印")->click();
        // QList::value yields an empty string when nothing was printed, which the callers' isEmpty
        // checks catch.
        return printedPdfs.value(printedPdfs.size() - 1);
    }
};

TEST_F(ReportPreviewTest, RefusesAMissingReportList)
{
    // An empty PrintSource means no list was handed over, so the build stops at the information
    // box before any host window exists.
    programState().printSourceList = PrintSource{};
    buildReport(request());
    EXPECT_EQ(boxTexts(), QStringList{"非报表型列表框，不能预览"});
    EXPECT_EQ(boxes[0].icon, MessageIcon::Information);
    EXPECT_EQ(boxes[0].title, "提示");
    EXPECT_EQ(findWindow<ReportHostWindow>(), nullptr);
}

TEST_F(ReportPreviewTest, ATemplateFailureKeepsTheHiddenWindowForTheNextBuild)
{
    ReportHostWindow::setTemplateForTesting("not a table");
    buildReport(request());
    EXPECT_EQ(boxTexts(), QStringList{"找不到打印表格模板！"});
    EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(boxes[0].title, "错误");
    ReportHostWindow* host = findWindow<ReportHostWindow>();
    ASSERT_NE(host, nullptr);
    // The host is made before the template is read and stays hidden after the failure; no preview
    // opens and the wait cursor is restored.
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(openPreview(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    ReportHostWindow::setTemplateForTesting(QByteArray());
    buildReport(request());
    // The next build finds the same hidden host and fills it, which the nonzero row count
    // confirms.
    EXPECT_EQ(findWindow<ReportHostWindow>(), host);
    EXPECT_NE(openPreview(), nullptr);
    EXPECT_GT(host->dataSource().rowCount(), 0);
}

TEST_F(ReportPreviewTest, TheReportWindowGoesWhenItsPreviewCloses)
{
    // A window that merely carries the preview's title keeps nothing alive.
    QWidget lookalike;
    lookalike.setWindowTitle("打印预览");
    lookalike.show();
    buildReport(request());
    ReportHostWindow* host = findWindow<ReportHostWindow>();
    ASSERT_NE(host, nullptr);
    ReportPreviewWindow* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->isModal());
    EXPECT_EQ(host->openPreviews(), 1);
    // The host must survive a pass of the event loop while a preview is open; after the close, its
    // removal is only checked once posted events have run.
    processEvents();
    EXPECT_EQ(findWindow<ReportHostWindow>(), host);
    preview->close();
    processEvents();
    EXPECT_EQ(findWindow<ReportHostWindow>(), nullptr);
}

TEST_F(ReportPreviewTest, ASecondBuildReusesTheWindowUntilEveryPreviewIsClosed)
{
    buildReport(request());
    ReportHostWindow* host = findWindow<ReportHostWindow>();
    ReportPreviewWindow* first = openPreview();
    ASSERT_NE(first, nullptr);
    buildReport(request({1}));
    ASSERT_EQ(findWindow<ReportHostWindow>(), host);
    // One chosen column plus the two frame columns on either side gives 3.
    EXPECT_EQ(host->dataSource().columnCount(), 3);
    // The second build adds a preview to the host rather than replacing the first.
    EXPECT_EQ(host->openPreviews(), 2);
    first->close();
    processEvents();
    ASSERT_EQ(findWindow<ReportHostWindow>(), host);
    ReportPreviewWindow* second = openPreview();
    ASSERT_NE(second, nullptr);
    // The second preview still shows its own report after the first one's closed.
    EXPECT_GE(second->pageCount(), 1);
    second->close();
    processEvents();
    EXPECT_EQ(findWindow<ReportHostWindow>(), nullptr);
}

TEST_F(ReportPreviewTest, PrintsTheReportAsThePreviewShowsIt)
{
    ReportRequest r = request({1, 2, 3, 4});
    r.customColumns = {{"双倍", "[金额]*2"}};
    r.serialColumn = true;
    r.totals = {TotalsMode::ColumnSums, {"头数"}};
    r.orientation = Orientation::Landscape;
    // Paper 2 with landscape is expected to print as A4 landscape, 842 × 595 points.
    r.paperIndex = 2;
    r.lineStyle = LineStyle::EveryCell;
    r.pageNumberPosition = PageNumberPosition::BottomCenter;
    r.remarks = "仅供内部使用";
    r.colorScheme = {ColorKind::Preset, 0xDECEDF, 0xDEEFEF, 0};
    buildReport(r);
    const QString pdf = printPreview();
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = pdfText(pdf);
    // "2401" is 1200.5 × 2 from the 双倍 formula, "23" is the 头数 sum 10 + 5 + 8, and "统" comes from
    // the totals row's label.
    for (const char* expected : {"生猪出栏表", "打印日期:2026年3月5日", "序号", "日期", "头数", "重量", "金额", "双倍",
                                 "2026-03-02", "1200.5", "2401", "统", "23", "仅供内部使用"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_EQ(pdfPageCount(pdf), 1);
    const QSizeF size = pdfPageSize(pdf);
    EXPECT_NEAR(size.width(), 842, 2); // A4 landscape
    EXPECT_NEAR(size.height(), 595, 2);
}

TEST_F(ReportPreviewTest, PagesBreakAfterTheRowsPerPageWithTheirNumbers)
{
    // 27 rows plus the fixture's 3 make 30, so page 1 runs from 2026-03-01 to 2026-05-07 and page
    // 2 begins at 2026-05-08.
    addMayRows(27);
    ReportRequest r = request();
    r.rowsPerPage = 10;
    r.paperIndex = 3;
    r.orientation = Orientation::Portrait;
    r.pageNumberPosition = PageNumberPosition::BottomRight;
    buildReport(r);
    const QString pdf = printPreview();
    // 30 data rows, 10 a page: the title, date, header and closing line are not counted.
    EXPECT_EQ(pdfPageCount(pdf), 3);
    const QSizeF size = pdfPageSize(pdf);
    // A5 is 148 mm wide, and 148 × 72 / 25.4 ≈ 419.5 points.
    EXPECT_NEAR(size.width(), 420, 2); // A5 portrait
    const QStringList pages = pdfText(pdf).split('\f');
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains("2026-03-01"));
    EXPECT_TRUE(pages[0].contains("2026-05-07"));
    EXPECT_FALSE(pages[0].contains("2026-05-08"));
    EXPECT_TRUE(pages[1].contains("2026-05-08"));
    EXPECT_TRUE(pages[1].contains("金额")); // the header repeats on every page
    EXPECT_FALSE(pages[1].contains("生猪出栏表"));
    // With PageNumberPosition::BottomRight, the last text on the third page is its number.
    EXPECT_TRUE(pages[2].trimmed().endsWith("3"));
}

TEST_F(ReportPreviewTest, EveryPaperPrintsAsPreviewedThroughThePlatformsPrintDialog)
{
    // The dialog itself, not the tests' answer to it: it puts a paper it does not list back to its default.
    setPrintDialogResponder({});
    // 117 rows plus the fixture's 3 make 120, enough that most papers need several pages.
    addMayRows(117);
    struct Paper
    {
        int index; // of 纸张
        Orientation orientation;
        double widthMm, heightMm;
    };
    const Paper papers[] = {
        {-1, Orientation::Portrait, 210, 297}, // none chosen
        {0, Orientation::Portrait, 210, 297},  // 默认纸
        {1, Orientation::Portrait, 297, 420},  {2, Orientation::Landscape, 297, 210},
        {3, Orientation::Portrait, 148, 210},  {4, Orientation::Portrait, 250, 353},
        {5, Orientation::Portrait, 182, 257},  {6, Orientation::Portrait, 215, 275},
        {6, Orientation::Landscape, 275, 215}, {7, Orientation::Portrait, 146, 215},
        {8, Orientation::Portrait, 97, 151},   {8, Orientation::Landscape, 151, 97},
    };
    // For example, 210 mm × 72 / 25.4 ≈ 595.3 points, the width of A4 portrait.
    constexpr double pointsPerMm = 72 / 25.4;
    int printed = 0;
    for (const Paper& paper : papers) {
        ReportRequest r = request({1, 2, 3, 4, 5});
        r.paperIndex = paper.index;
        r.orientation = paper.orientation;
        buildReport(r);
        ReportPreviewWindow* preview = openPreview();
        ASSERT_NE(preview, nullptr);
        // Each paper prints to its own file, so a PDF left by an earlier paper cannot satisfy a
        // later paper's checks.
        const QString pdf = QString("%1/paper-%2.pdf").arg(runDir()).arg(++printed);
        const PrintDialogToPdf dialog(pdf);
        preview->findChild<QAbstractButton*>("打印")->click();
        // The dialog must have been shown and answered exactly once for each print.
        EXPECT_EQ(dialog.answered(), 1);
        const QSizeF size = pdfPageSize(pdf);
        EXPECT_NEAR(size.width(), paper.widthMm * pointsPerMm, 1.5) << "纸张 " << paper.index;
        EXPECT_NEAR(size.height(), paper.heightMm * pointsPerMm, 1.5) << "纸张 " << paper.index;
        EXPECT_EQ(pdfPageCount(pdf), preview->pageCount()) << "纸张 " << paper.index;
        // Page for page: the last row stands on the last page, as in the preview.
        const QStringList pages = pdfText(pdf).split('\f', Qt::SkipEmptyParts);
        EXPECT_TRUE(!pages.isEmpty() && pages.last().contains("2026-05-117")) << "纸张 " << paper.index;
        preview->close();
        processEvents();
    }
    // Across all twelve papers, no message box may appear.
    EXPECT_EQ(boxTexts(), QStringList());
}

TEST_F(ReportPreviewTest, ThePageButtonsStepThroughEveryPage)
{
    addMayRows(27);
    ReportRequest r = request();
    r.rowsPerPage = 10;
    r.paperIndex = 2;
    r.orientation = Orientation::Landscape;
    buildReport(r);
    ReportPreviewWindow* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    // 30 rows at 10 a page make 3 pages.
    ASSERT_EQ(preview->pageCount(), 3);
    QLabel* label = nullptr;
    // The page indicator is taken to be the label whose text starts with 第.
    for (QLabel* l : preview->findChildren<QLabel*>())
        if (l->text().startsWith("第"))
            label = l;
    ASSERT_NE(label, nullptr);
    auto* next = preview->findChild<QAbstractButton*>("下一页");
    auto* previous = preview->findChild<QAbstractButton*>("上一页");

    // Landscape pages are lower than the view, so the last one never reaches its top; a tall view
    // shows more than one page at a time.
    for (const QSize size : {QSize(900, 700), QSize(900, 1600), QSize(500, 300)}) {
        preview->resize(size);
        processEvents();
        // Each view size starts from the first page, whatever the previous size left showing.
        preview->pageView().showPage(0);
        EXPECT_EQ(label->text(), "第 1 页 / 共 3 页");
        QStringList seen;
        for (int i = 0; i < 3; ++i) {
            next->click();
            seen.append(label->text());
        }
        // A view that holds every page may skip past the middle page, so only the last text is
        // checked there.
        const bool tall = size.height() >= 1600; // more than two pages in view
        if (!tall) {
            EXPECT_EQ(seen, (QStringList{"第 2 页 / 共 3 页", "第 3 页 / 共 3 页", "第 3 页 / 共 3 页"}))
                << size.width() << "x" << size.height();
        }
        EXPECT_EQ(seen.last(), "第 3 页 / 共 3 页");
        seen.clear();
        for (int i = 0; i < 3; ++i) {
            previous->click();
            seen.append(label->text());
        }
        if (!tall) {
            EXPECT_EQ(seen, (QStringList{"第 2 页 / 共 3 页", "第 1 页 / 共 3 页", "第 1 页 / 共 3 页"}))
                << size.width() << "x" << size.height();
        }
        EXPECT_EQ(seen.last(), "第 1 页 / 共 3 页"); // back at the top, never stuck
    }
}
} // namespace

namespace {
TEST_F(ReportPreviewTest, ALedgerWithFormulasTotalsLongTextsAndPages)
{
    // Forty sales of "120斤" at "6.85 元/斤", one with a remark too long for its cell.
    list->clear();
    for (int i = 0; i < 40; ++i)
        addRow({QString::number(i + 1), QString("2026-04-%1").arg(i % 28 + 1, 2, 10, QChar('0')), "2", "120斤",
                "6.85 元/斤", i == 3 ? "客户要求下次提前一周通知，运输车辆由买方负责安排，付款分两次结清" : "现结"});
    ReportRequest r = request({1, 2, 3, 4, 5});
    // The expected totals show the formulas reading 120 and 6.85 from these texts. 120 × 6.85 =
    // 822 per row and × 40 = 32880; 头数 2 × 40 = 80; the division by zero shows 错误.
    r.customColumns = {{"算得金额", "[重量]*[金额]"}, {"每头", "[重量]/[头数]"}, {"坏", "[重量]/0"}};
    r.serialColumn = true;
    r.lineStyle = LineStyle::EveryCell;
    r.rowsPerPage = 15;
    r.pageNumberPosition = PageNumberPosition::BottomCenter;
    r.totals = {TotalsMode::ColumnSums, {"头数", "算得金额", "坏"}};
    r.remarks = "制表：财务室";
    buildReport(r);
    const QString pdf = printPreview();
    ASSERT_FALSE(pdf.isEmpty());
    // 40 rows at 15 a page split as 15, 15 and 10, so the totals row and the remarks land on page
    // 3.
    EXPECT_EQ(pdfPageCount(pdf), 3);
    const QStringList pages = pdfText(pdf).split('\f');
    ASSERT_GE(pages.size(), 3);
    const QString all = pdfText(pdf);
    // 120 × 6.85 per row, 40 rows: 32880; 80 head; the failed column shows its mark.
    for (const char* expected : {"822", "32880", "80", "统", "错误", "制表：财务室", "客户要求下次"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << "\n" << all.toStdString();
    // The long remark is cut inside its cell, its end replaced by "…".
    EXPECT_FALSE(all.contains("付款分两次结清"));
    EXPECT_TRUE(all.contains(QChar(0x2026)));
    EXPECT_TRUE(pages[2].contains("32880"));
    EXPECT_TRUE(pages[2].contains("制表：财务室"));
}
} // namespace

namespace {
TEST_F(ReportPreviewTest, TheTextsOfARowAreMadeForThePagesShown)
{
    // rowTexts counts its calls in made, which shows how many rows had their texts produced.
    auto rows = std::make_shared<CountingRows>(20000);
    list->setRows(rows);
    buildReport(request({1, 2, 4}));
    ReportPreviewWindow* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    processEvents();
    ASSERT_GT(preview->pageCount(), 100);
    // The first page or two, not the twenty thousand rows.
    EXPECT_GT(rows->made, 0);
    // With over 100 pages laid out, fewer than 500 calls means texts are made only for the pages
    // shown.
    EXPECT_LT(rows->made, 500);
    const ReportTable& table = findWindow<ReportHostWindow>()->dataSource();
    // Data rows start at table row 5, so 5 + 19999 is the last row; reading it makes its text on
    // demand.
    EXPECT_EQ(table.cellText(5 + 19999, 2), "行20000"); // column 1 is the frame's
    preview->close();
}

TEST_F(ReportPreviewTest, AReportKeepsTheListAsItWasWhenBuilt)
{
    // Rows of a source with one text set over them, and a row added after them.
    list->setRows(std::make_shared<CountingRows>(3));
    // This overwrites the second source row's date, so the table must take the set text over the
    // source's "行2".
    list->setItemText(1, 1, "改过");
    addRow({"9", "追加", "1", "1", "1", ""});
    ReportRequest r = request({1});
    r.serialColumn = true;
    buildReport(r);
    const ReportTable& table = findWindow<ReportHostWindow>()->dataSource();
    // The list changes after the build; the table must still hold the build-time texts.
    list->clear();
    addRow({"1", "后来", "1", "1", "1", ""});
    QStringList serials, dates;
    for (int row = 5; row <= 8; ++row) {
        serials.append(table.cellText(row, 2));
        dates.append(table.cell(row, 3).text);
    }
    // The serial column fills table column 2 and pushes 日期 to column 3; the added row numbers 4.
    EXPECT_EQ(serials, (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(dates, (QStringList{"行1", "改过", "行3", "追加"}));
}

TEST_F(ReportPreviewTest, AVeryLongTextPrintsItsStartCutInItsCell)
{
    // The remark is 100,006 characters long. Only its start may print, ending in the ellipsis
    // U+2026.
    const QString remark = "开头的话" + QString(100000, QChar(u'长')) + "结尾";
    addRow({"4", "2026-03-04", "1", "1", "1", remark});
    buildReport(request({1, 5}));
    const QString pdf = printPreview();
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("开头的话"));
    EXPECT_TRUE(text.contains(QChar(0x2026)));
    EXPECT_FALSE(text.contains("结尾"));
}

TEST_F(ReportPreviewTest, CancelAbortsThePrintAndLeavesNoDocument)
{
    list->setRows(std::make_shared<CountingRows>(3000));
    ReportRequest r = request({1, 2});
    r.rowsPerPage = 10;
    buildReport(r);
    ReportPreviewWindow* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    // 3000 rows at 10 a page make at least 300 pages.
    ASSERT_GE(preview->pageCount(), 300);
    // The progress window shows at once here; its 取消 is pressed once a few pages are out.
    BusyWork::setShowDelay(0);
    // Capture 1 is the page being printed and capture 2 the total.
    const QRegularExpression shape("^正在打印 第 (\\d+) 页 / 共 (\\d+) 页$");
    QString shownAtCancel;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(widget);
            // A zero-interval timer fires on every pass of the event loop while the print runs.
            // Once a label has been recorded, the remaining passes are skipped, so 取消 is clicked
            // only once.
            if (!progress || !progress->isVisible() || !shownAtCancel.isEmpty())
                continue;
            if (shape.match(progress->labelText()).captured(1).toInt() >= 3) {
                shownAtCancel = progress->labelText();
                progress->findChild<QPushButton*>()->click();
            }
        }
    });
    press.start(0);
    const QString pdf = printPreview();
    press.stop();
    BusyWork::setShowDelay(BusyWork::defaultShowDelayMs);
    ASSERT_FALSE(pdf.isEmpty());
    const QRegularExpressionMatch match = shape.match(shownAtCancel);
    ASSERT_TRUE(match.hasMatch()) << shownAtCancel.toStdString();
    // The recorded total must equal the preview's page count, and the page at cancel must come
    // before it, so the print really stopped partway.
    EXPECT_EQ(match.captured(2).toInt(), preview->pageCount());
    EXPECT_LT(match.captured(1).toInt(), preview->pageCount());
    // Nothing that looks like a finished print is left, and the user is told.
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(pdfPageCount(pdf), 0);
    EXPECT_EQ(boxTexts(), QStringList{"打印已取消。"});
    EXPECT_EQ(findWindow<QProgressDialog>(), nullptr);

    // The preview prints again afterwards.
    setPrintDialogResponder([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    });
    preview->findChild<QAbstractButton*>("打印")->click();
    EXPECT_EQ(pdfPageCount(pdf), 2);
    // The second print adds no box to the cancel message.
    EXPECT_EQ(boxTexts(), QStringList{"打印已取消。"});
}
} // namespace

namespace {
TEST_F(ReportPreviewTest, ABuildLongEnoughForItsProgressWindowStillOpensItsPreview)
{
    // 300,000 rows with a zero show delay make the build's own progress window appear.
    list->setRows(std::make_shared<CountingRows>(300000));
    BusyWork::setShowDelay(0);
    buildReport(request({1, 2}));
    BusyWork::setShowDelay(BusyWork::defaultShowDelayMs);
    ReportPreviewWindow* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_GT(preview->pageCount(), 1000);
    // The preview must still open after the progress window, and the wait cursor must be gone.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    preview->close();
}
} // namespace
