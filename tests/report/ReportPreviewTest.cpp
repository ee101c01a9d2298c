#include "PdfText.h"
#include "ReportFixture.h"
#include "report/ReportHostWindow.h"
#include "ui/PrintDialog.h"
#include "ui/Window.h"

#include "report/ReportPreviewWindow.h"
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

#include <QPrinter>

namespace {
class ReportPreviewTest : public ReportFixture
{
protected:
    void TearDown() override
    {
        ReportHostWindow::setTemplateForTesting(QByteArray());
        ReportFixture::TearDown();
    }

    // Rows dated 1 May onwards, one a day, after the fixture's three.
    void addMayRows(int count)
    {
        for (int i = 0; i < count; ++i)
            addRow({QString::number(i + 4), QString("2026-05-%1").arg(i + 1, 2, 10, QChar('0')), "1", "1", "1", ""});
    }

    static ReportPreviewWindow* openPreview()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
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
        preview->findChild<QAbstractButton*>("打印")->click();
        return printedPdfs.value(printedPdfs.size() - 1);
    }
};

TEST_F(ReportPreviewTest, RefusesAMissingReportList)
{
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
    EXPECT_FALSE(host->isVisible());
    EXPECT_FALSE(host->clock().isActive());
    EXPECT_EQ(openPreview(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    ReportHostWindow::setTemplateForTesting(QByteArray());
    buildReport(request());
    EXPECT_EQ(findWindow<ReportHostWindow>(), host);
    EXPECT_NE(openPreview(), nullptr);
    EXPECT_GT(host->dataSource().rowCount(), 0);
}

TEST_F(ReportPreviewTest, TheWatcherFreesTheReportWindowAfterThePreviewCloses)
{
    buildReport(request());
    ReportHostWindow* host = findWindow<ReportHostWindow>();
    ASSERT_NE(host, nullptr);
    ReportPreviewWindow* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->isModal());
    EXPECT_EQ(programState().previewWindowHandle, quintptr(preview));
    EXPECT_TRUE(host->clock().isActive());
    EXPECT_EQ(host->clock().interval(), 200);
    host->clock().stop(); // the test gives the ticks itself

    host->watchPreviewWindow(); // the preview is open: watch on
    EXPECT_EQ(programState().previewWindowHandle, quintptr(preview));

    // Titles that merely look alike do not count; another preview does.
    QWidget lookalike;
    lookalike.setWindowTitle("打印预览 ");
    lookalike.show();
    preview->close();
    processEvents();
    host->watchPreviewWindow(); // the search finds nothing now
    EXPECT_EQ(programState().previewWindowHandle, 0u);
    ASSERT_EQ(findWindow<ReportHostWindow>(), host);
    host->watchPreviewWindow(); // and the next tick frees the window
    processEvents();
    EXPECT_EQ(findWindow<ReportHostWindow>(), nullptr);
}

TEST_F(ReportPreviewTest, AnyPreviewWindowKeepsTheReportWindow)
{
    QWidget other;
    other.setWindowTitle("打印预览");
    other.show();
    buildReport(request());
    ReportHostWindow* host = findWindow<ReportHostWindow>();
    host->clock().stop(); // the test gives the ticks itself
    ASSERT_NE(openPreview(), nullptr);
    openPreview()->close();
    processEvents();
    host->watchPreviewWindow();
    EXPECT_EQ(programState().previewWindowHandle, quintptr(&other));
    host->watchPreviewWindow();
    EXPECT_EQ(findWindow<ReportHostWindow>(), host);
    other.hide();
    host->watchPreviewWindow();
    host->watchPreviewWindow();
    processEvents();
    EXPECT_EQ(findWindow<ReportHostWindow>(), nullptr);
}

TEST_F(ReportPreviewTest, ASecondBuildReusesTheWindowAndRestartsItsWatcher)
{
    buildReport(request());
    ReportHostWindow* host = findWindow<ReportHostWindow>();
    openPreview()->close();
    processEvents();
    // Before the watcher noticed, the list is printed again: the same window, watched anew.
    buildReport(request({1}));
    ASSERT_EQ(findWindow<ReportHostWindow>(), host);
    EXPECT_EQ(host->dataSource().columnCount(), 3);
    EXPECT_TRUE(host->clock().isActive());
    host->clock().stop();
    host->watchPreviewWindow();
    EXPECT_EQ(findWindow<ReportHostWindow>(), host);
}

TEST_F(ReportPreviewTest, WithoutAPreviewTheFirstTickFreesTheWindow)
{
    auto* host = loadWindow<ReportHostWindow>(WindowMode::Modeless);
    host->startWatching();
    EXPECT_EQ(programState().previewWindowHandle, 0u);
    EXPECT_TRUE(host->clock().isActive());
    host->watchPreviewWindow();
    EXPECT_FALSE(host->clock().isActive());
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
    r.paperIndex = 2;
    r.lineStyle = LineStyle::EveryCell;
    r.pageNumberPosition = PageNumberPosition::BottomCenter;
    r.remarks = "仅供内部使用";
    r.colorScheme = {ColorKind::Preset, 0xDECEDF, 0xDEEFEF, 0};
    buildReport(r);
    const QString pdf = printPreview();
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = pdfText(pdf);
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
    EXPECT_NEAR(size.width(), 420, 2); // A5 portrait
    const QStringList pages = pdfText(pdf).split('\f');
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains("2026-03-01"));
    EXPECT_TRUE(pages[0].contains("2026-05-07"));
    EXPECT_FALSE(pages[0].contains("2026-05-08"));
    EXPECT_TRUE(pages[1].contains("2026-05-08"));
    EXPECT_TRUE(pages[1].contains("金额")); // the header repeats on every page
    EXPECT_FALSE(pages[1].contains("生猪出栏表"));
    EXPECT_TRUE(pages[2].trimmed().endsWith("3"));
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
    ASSERT_EQ(preview->pageCount(), 3);
    QLabel* label = nullptr;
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
        preview->findChild<ReportPageView*>()->showPage(0);
        EXPECT_EQ(label->text(), "第 1 页 / 共 3 页");
        QStringList seen;
        for (int i = 0; i < 3; ++i) {
            next->click();
            seen.append(label->text());
        }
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
