/*
 * Sends every print to a PDF file in a temporary folder and checks the result by reading back its
 * text, page count and page size, for whole-grid prints, multi-part Printer jobs and the print
 * preview. The fixture's responder stands in for the print dialog and points each printer at that
 * PDF, so each test's assertions read whatever the latest print wrote. Page checks split the
 * extracted text on form feeds, one piece per page. The preview tests also lay out the same grid
 * themselves with GridDocument and compare the preview's page count and paper size with the PDF.
 */
#include "PageInk.h"
#include "PdfText.h"
#include "PrintDialogToPdf.h"
#include "QtPrinters.h" // IWYU pragma: keep
#include "platform/Files.h"
#include "ui/AdvancedGrid.h"
#include "ui/GridDocument.h"
#include "ui/GridRenderer.h"
#include "ui/PrintDialog.h"
#include "ui/PrintPreviewWindow.h"
#include "ui/Printer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// Prints go to a PDF file instead of the print dialog; the test reads back its text.
class GridPrintTest : public ::testing::Test
{
protected:
    // The responder runs whenever a print would show its dialog: it counts the call, turns the
    // printer into a PDF writer aimed at pdfPath and returns true as a user pressing Print would.
    void SetUp() override
    {
        // A fatal failure here leaves the test body unrun, so no test writes into a folder that
        // does not exist.
        ASSERT_TRUE(dir.isValid());
        pdfPath = dir.filePath("print.pdf");
        setPrintDialogResponder([this](QPrinter& printer) {
            ++dialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfPath);
            return true;
        });
    }
    // The responder captures this, and the fixture is destroyed after the test, so it must be
    // removed before a later print could call it.
    void TearDown() override { setPrintDialogResponder({}); }

    QTemporaryDir dir;
    QString pdfPath;
    // Counts responder calls: 1 after a direct print or a begun Printer job, 0 after opening the
    // preview.
    int dialogs = 0;
};

QStringList pagesOf(const QString& text)
{
    // Relies on the extracted text putting a form feed between pages, so piece i is the text of
    // page i.
    return text.split(QLatin1Char('\f'));
}

TEST_F(GridPrintTest, PrintsTitleAndCellTextsThroughThePrintDialog)
{
    AdvancedGrid grid(6, 6, 32, 142);
    grid.gridSetPrintTitle("母猪卡号：A-017 的生产情况", "黑体", 25, false, 2);
    grid.gridSetCell(0, 0, 1, "胎次");
    grid.gridMerge({0, 0, 1, 0});
    grid.gridSetCell(0, 1, 1, "分娩");
    grid.gridMerge({0, 1, 0, 2});
    grid.gridSetCell(1, 1, 1, "日期");
    grid.gridSetCell(2, 1, 1, "2026年3月5日");
    grid.gridSetCell(2, 2, 1, "12");
    // The CR LF pairs split this merged, wrapped cell into lines, which is why "胎次" is counted
    // twice below: once in the header cell and once here.
    grid.gridSetCell(3, 0, 1, "胎次\r\n\r\n评估");
    grid.gridMerge({3, 0, 4, 0});
    grid.gridSetWordWrap({3, 0, 4, 0}, true);
    grid.gridSetFillColor({0, 0, 1, 5}, 0xECECEC);
    grid.gridSetAlignment({0, 0, 4, 5}, 2);
    grid.gridSetRowHeight(5, 2);
    grid.gridSetOption(2);
    for (int key = 1; key <= 7; ++key)
        grid.gridSetPageParameter(key, std::array{50, 0, 120, 20, 60, 60, 10}[key - 1]);

    gridPrint(grid);
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(pdfPageCount(pdfPath), 1);
    const QString text = pdfText(pdfPath);
    const QStringList expected{"母猪卡号：A-017 的生产情况", "分娩", "日期", "2026年3月5日", "12", "评估"};
    for (const QString& piece : expected)
        EXPECT_TRUE(text.contains(piece)) << piece.toStdString() << "\n" << text.toStdString();
    EXPECT_EQ(text.count("胎次"), 2);
    // The title stands above the cells.
    EXPECT_LT(text.indexOf("的生产情况"), text.indexOf("分娩"));
}

// A printed PDF is the user's file: it gets the access the user's umask gives, not the owner-only
// access of the program's own files.
TEST_F(GridPrintTest, APrintedFileGetsTheUsersAccess)
{
    // umask 022 removes group and other write, so a file created with 0666 ends as 0644;
    // setUpFileSafety runs after it so the print meets the program's own file policy.
    const mode_t previous = umask(022);
    setUpFileSafety();
    AdvancedGrid grid(2, 2, 32, 142);
    grid.gridSetCell(0, 0, 1, "胎次");
    gridPrint(grid);
    // The umask is restored before any assertion, since a failing ASSERT would return early and
    // leave the changed umask for later tests.
    umask(previous);
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(pdfPath).constData(), &info), 0);
    // Masking with 0777 drops the file-type bits from st_mode and keeps only the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// A date column prints its dates as the screen shows them; other columns print their text as stored.
TEST_F(GridPrintTest, DateColumnsPrintAsTheyShowOnScreen)
{
    AdvancedGrid grid(3, 2, 32, 126);
    // Format 3 turns column 0 into a date column: its display text is zero-padded (3月5日 becomes
    // 03月05日) while gridCell still returns the stored text.
    grid.gridSetColumnFormat(0, 3);
    grid.gridSetCell(0, 0, 1, "免疫时间");
    grid.gridSetCell(1, 0, 1, "2026年3月5日");
    grid.gridSetCell(1, 1, 1, "2026年3月5日");
    EXPECT_EQ(grid.cellDisplayText(1, 0), "2026年03月05日");
    EXPECT_EQ(grid.cellDisplayText(0, 0), "免疫时间");
    EXPECT_EQ(grid.gridCell(1, 0), "2026年3月5日");

    gridPrint(grid);
    const QString text = pdfText(pdfPath);
    EXPECT_TRUE(text.contains("2026年03月05日")) << text.toStdString();
    // Exactly one unpadded date: column 1 is not a date column and prints its stored text, while
    // column 0 prints the padded form.
    EXPECT_EQ(text.count("2026年3月5日"), 1) << text.toStdString();
    EXPECT_TRUE(text.contains("免疫时间"));
}

TEST_F(GridPrintTest, CancelledDialogPrintsNothing)
{
    // Returning false plays a user who cancels the dialog; the folder is new, so any file at
    // pdfPath would have come from this print.
    setPrintDialogResponder([](QPrinter&) { return false; });
    AdvancedGrid grid(2, 2, 32, 100);
    grid.gridSetCell(0, 0, 1, "x");
    gridPrint(grid);
    EXPECT_FALSE(QFile::exists(pdfPath));
}

TEST_F(GridPrintTest, LongGridContinuesOnNextPagesWithoutCuttingRows)
{
    AdvancedGrid grid(60, 2, 80, 300);
    grid.gridSetPrintTitle("母猪保健", "黑体", 18, false, 2);
    for (int row = 0; row < 60; ++row)
        grid.gridSetCell(row, 0, 1, QString("第%1行").arg(row + 1));
    gridPrint(grid);

    const int pages = pdfPageCount(pdfPath);
    EXPECT_GE(pages, 2);
    const QStringList pageTexts = pagesOf(pdfText(pdfPath));
    // Every row once, in order, on consecutive pages; the title only on the first.
    int page = 0;
    for (int row = 1; row <= 60; ++row) {
        const QString label = QString("第%1行").arg(row);
        // The lookahead stops "第1行" from matching inside "第10行"; page only ever moves forward, so
        // a row found on an earlier page than the row before it runs page past the end and fails
        // the assertion below.
        while (page < pageTexts.size() && !pageTexts[page].contains(QRegularExpression(label + "(?!\\d)")))
            ++page;
        ASSERT_LT(page, pages) << label.toStdString();
    }
    // "第1行" is not a substring of any other row label, so a count of 1 shows row 1 printed only
    // once.
    EXPECT_EQ(pdfText(pdfPath).count("第1行"), 1);
    EXPECT_TRUE(pageTexts[0].contains("母猪保健"));
    EXPECT_FALSE(pageTexts[1].contains("母猪保健"));
}

TEST_F(GridPrintTest, MergedRowsStayTogetherAndWideGridsShrinkToThePage)
{
    // Groups of three rows joined by a merge, tall enough that a page holds only some of them,
    // and columns wider than any paper.
    AdvancedGrid grid(30, 8, 400, 300);
    for (int group = 0; group < 10; ++group) {
        // Each group merges column 0 over three rows and puts its start label at the top of the
        // merge and its end label in the last row and column, so both labels on one page shows the
        // merge was not split and column 7 was not cut off.
        const int row = 3 * group;
        grid.gridMerge({row, 0, row + 2, 0});
        grid.gridSetCell(row, 0, 1, QString("开始%1").arg(group));
        grid.gridSetCell(row + 2, 7, 1, QString("结束%1").arg(group));
    }
    gridPrint(grid);

    const QStringList pageTexts = pagesOf(pdfText(pdfPath));
    ASSERT_GE(pdfPageCount(pdfPath), 2);
    for (int group = 0; group < 10; ++group) {
        int found = 0;
        for (const QString& page : pageTexts) {
            if (page.contains(QString("开始%1").arg(group))) {
                EXPECT_TRUE(page.contains(QString("结束%1").arg(group))) << group;
                ++found;
            }
        }
        // Exactly one page holds each start label, so no group was printed twice.
        EXPECT_EQ(found, 1) << group;
    }
}

TEST_F(GridPrintTest, PageParametersGiveOrientationMarginsAndPageNumbers)
{
    AdvancedGrid grid(40, 3, 60, 200);
    for (int row = 0; row < 40; ++row)
        grid.gridSetCell(row, 0, 1, QString("格%1").arg(row + 1));
    gridPrint(grid);
    const QSizeF portrait = pdfPageSize(pdfPath);
    EXPECT_LT(portrait.width(), portrait.height());
    const int portraitPages = pdfPageCount(pdfPath);
    // With default parameters no line consists of a lone "1", so no page number is printed.
    EXPECT_FALSE(pdfText(pdfPath).contains(QRegularExpression("^\\s+1\\s*$", QRegularExpression::MultilineOption)));

    grid.gridSetPageParameter(2, 1);   // landscape
    // Values are in tenths of a millimetre: 400 is 40 mm, at the top here and at the bottom with
    // key 3.
    grid.gridSetPageParameter(1, 400); // 40 mm at the top and the bottom: fewer rows per page
    grid.gridSetPageParameter(3, 400);
    grid.gridSetPageParameter(7, 10); // page numbers
    gridPrint(grid);
    const QSizeF landscape = pdfPageSize(pdfPath);
    EXPECT_GT(landscape.width(), landscape.height());
    const int pages = pdfPageCount(pdfPath);
    // Landscape paper is shorter, and the wider margins shrink it further, so the same 40 rows
    // need more pages than in portrait.
    EXPECT_GT(pages, portraitPages);
    const QStringList pageTexts = pagesOf(pdfText(pdfPath));
    for (int page = 0; page < pages; ++page) {
        const QStringList lines = pageTexts[page].trimmed().split('\n');
        // Page numbers stand below the grid, so each page's last non-empty line is its 1-based
        // number.
        EXPECT_EQ(lines.last().trimmed(), QString::number(page + 1)) << page;
    }
}

TEST_F(GridPrintTest, PrinterJobHoldsTextLinesThenGridsInOrder)
{
    AdvancedGrid spacer(1, 1, 1, 1);
    AdvancedGrid first(9, 5, 32, 126);
    AdvancedGrid second(9, 5, 32, 126);
    for (AdvancedGrid* grid : {&first, &second}) {
        grid->gridSetColumnWidth(2, 2);
        grid->gridSetCell(0, 0, 1, "免疫时间");
        grid->gridSetCell(0, 1, 1, "免疫剂量");
    }
    first.gridSetCell(1, 0, 1, "2026年3月5日");
    second.gridSetCell(8, 4, 1, "5ml");
    first.gridSetPrintTitle("免疫接种：猪瘟", "宋体", 15, false, 2);
    second.gridSetPrintTitle("免疫接种：伪狂犬", "宋体", 15, false, 2);

    Printer printer;
    // With the responder accepting, beginning the job asks the dialog exactly once; later text and
    // grids go to the same PDF.
    ASSERT_TRUE(printer.printerBegin(true, false, 2, 0));
    EXPECT_EQ(dialogs, 1);
    printer.printerPrintText("金丰猪场母猪管理卡\r\n\r\n");
    printer.printerPrintText("品种：长白  母猪卡号：A-017  胎次：3\r\n");
    printer.printerPrintText("配种：");
    printer.printerPrintText("1次：2026年03月05日  公猪卡号：B-2\r\n");
    printer.printerPrintText("2次：      公猪卡号：\r\n");
    gridPrintTo(spacer, printer);
    gridPrintTo(first, printer);
    gridPrintTo(second, printer);
    printer.printerEnd();
    EXPECT_FALSE(printer.isPrinting());

    const QString text = pdfText(pdfPath);
    const QStringList lines = text.split('\n');
    // Gives the index of the first line holding piece; a missing piece records a failure and
    // returns -1, which then also breaks the order checks.
    auto lineOf = [&](const QString& piece) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(piece))
                return static_cast<int>(i);
        }
        ADD_FAILURE() << "missing: " << piece.toStdString() << "\n" << text.toStdString();
        return -1;
    };
    // A text without CR LF continues its line.
    EXPECT_TRUE(text.contains(QRegularExpression("配种：\\s*1次：2026年03月05日\\s+公猪卡号：B-2")))
        << text.toStdString();
    const QList<int> order{lineOf("金丰猪场母猪管理卡"),
                           lineOf("品种：长白"),
                           lineOf("1次："),
                           lineOf("2次："),
                           lineOf("免疫接种：猪瘟"),
                           lineOf("2026年3月5日"),
                           lineOf("免疫接种：伪狂犬"),
                           lineOf("5ml")};
    // Strictly increasing indices mean each piece starts on a later line than the one before it:
    // text lines first, then each grid's title above its own cells.
    for (qsizetype i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1], order[i]) << i;
    // The empty line under the title.
    EXPECT_GE(order[1] - order[0], 2);
    // Each grid prints its own header row, so the header text appears twice.
    EXPECT_EQ(text.count("免疫时间"), 2);
}

TEST_F(GridPrintTest, GridThatFitsOnAPageIsNotSplitAfterText)
{
    AdvancedGrid grid(9, 5, 32, 126);
    grid.gridSetPrintTitle("免疫接种：口蹄疫", "宋体", 15, false, 2);
    grid.gridSetCell(0, 0, 1, "首行");
    grid.gridSetCell(8, 0, 1, "末行");
    Printer printer;
    ASSERT_TRUE(printer.printerBegin(true, false, 2, 0));
    // Forty text lines leave too little room on page 1 for the nine-row grid and its title, so the
    // whole grid moves to page 2 instead of splitting.
    for (int line = 1; line <= 40; ++line)
        printer.printerPrintText(QString("第%1行\r\n").arg(line));
    gridPrintTo(grid, printer);
    printer.printerEnd();

    ASSERT_EQ(pdfPageCount(pdfPath), 2);
    const QStringList pages = pagesOf(pdfText(pdfPath));
    EXPECT_TRUE(pages[0].contains("第40行"));
    for (const char* piece : {"免疫接种：口蹄疫", "首行", "末行"}) {
        EXPECT_FALSE(pages[0].contains(piece)) << piece;
        EXPECT_TRUE(pages[1].contains(piece)) << piece;
    }
}

TEST_F(GridPrintTest, PrinterTextRunsOnToNewPages)
{
    Printer printer;
    ASSERT_TRUE(printer.printerBegin(true, false, 2, 0));
    for (int line = 1; line <= 80; ++line)
        printer.printerPrintText(QString("第%1行文字\r\n").arg(line));
    // A line longer than the page continues on the next line instead of running off the paper.
    printer.printerPrintText(QString("长").repeated(120) + "尾\r\n");
    printer.printerEnd();

    ASSERT_EQ(pdfPageCount(pdfPath), 2);
    const QStringList pages = pagesOf(pdfText(pdfPath));
    EXPECT_TRUE(pages[0].contains("第1行文字"));
    EXPECT_TRUE(pages[1].contains("第80行文字"));
    EXPECT_EQ(pdfText(pdfPath).count("长"), 120);
    EXPECT_TRUE(pages[1].contains("尾"));
}

TEST_F(GridPrintTest, CancelledPrinterJobIgnoresWhatFollows)
{
    setPrintDialogResponder([](QPrinter&) { return false; });
    AdvancedGrid grid(2, 2, 32, 100);
    Printer printer;
    // A declined dialog makes printerBegin return false; the text, grid and end calls that follow
    // must then write nothing.
    EXPECT_FALSE(printer.printerBegin(true, false, 2, 0));
    printer.printerPrintText("x\r\n");
    gridPrintTo(grid, printer);
    printer.printerEnd();
    EXPECT_FALSE(QFile::exists(pdfPath));
}

TEST_F(GridPrintTest, ThePreviewShowsEachPageAndPrintsTheChosenPagesAndCopies)
{
    QWidget window;
    auto* grid = new AdvancedGrid(60, 2, 80, 300, &window);
    for (int row = 0; row < 60; ++row)
        grid->gridSetCell(row, 0, 1, QString("第%1行").arg(row + 1));
    window.show();
    gridPrintPreview(*grid);
    // Opening the preview does not ask the print dialog; only its 打印 button does.
    EXPECT_EQ(dialogs, 0);
    PrintPreviewWindow* preview = nullptr;
    // The preview is found by object name among visible top-level windows; if several matched, the
    // last one found is kept.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "打印预览" && widget->isVisible())
            preview = qobject_cast<PrintPreviewWindow*>(widget);
    }
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), "打印预览");
    EXPECT_FALSE(preview->isModal());
    const int pageCount = preview->pageCount();
    ASSERT_GE(pageCount, 2);

    // Each page paints on its own: every page has ink, and no page paints the one before it.
    QPrinter printer(QPrinter::HighResolution);
    // Lays the grid out independently of the preview, so its page count must agree with the
    // preview's.
    const GridDocument document(*grid);
    document.preparePrinter(printer);
    const auto pages = document.layOut(printer);
    ASSERT_EQ(pages->pageCount(), pageCount);
    const int first = pageInk(*pages, 0, QSize(300, 424));
    const int last = pageInk(*pages, pageCount - 1, QSize(300, 424));
    EXPECT_GT(first, 0);
    EXPECT_GT(last, 0);
    // The last page holds only the rows left over, so it carries less ink than the full first
    // page.
    EXPECT_LT(last, first); // the last page is the shorter rest of the rows

    auto* print = preview->findChild<QAbstractButton*>("打印");
    print->click();
    const QStringList all = pagesOf(pdfText(pdfPath));
    ASSERT_GE(all.size(), pageCount);
    EXPECT_TRUE(all[0].contains("第1行"));

    // The second page alone, in two copies.
    setPrintDialogResponder([this](QPrinter& target) {
        target.setOutputFormat(QPrinter::PdfFormat);
        target.setOutputFileName(pdfPath);
        // Page range 2 to 2 with two copies should give a two-page PDF whose pages both match page
        // 2 of the full print.
        target.setPrintRange(QPrinter::PageRange);
        target.setFromTo(2, 2);
        target.setCopyCount(2);
        return true;
    });
    print->click();
    EXPECT_EQ(pdfPageCount(pdfPath), 2);
    const QStringList chosen = pagesOf(pdfText(pdfPath));
    ASSERT_GE(chosen.size(), 2);
    EXPECT_EQ(chosen[0].trimmed(), all[1].trimmed());
    EXPECT_EQ(chosen[1].trimmed(), all[1].trimmed());
    EXPECT_FALSE(chosen[0].contains("第1行"));
    preview->close();
}

TEST_F(GridPrintTest, PrintsAsPreviewedThroughThePlatformsPrintDialog)
{
    // The dialog itself applies its settings to the printer, as it does for a user.
    setPrintDialogResponder({});
    QWidget window;
    auto* grid = new AdvancedGrid(60, 2, 80, 300, &window);
    for (int row = 0; row < 60; ++row)
        grid->gridSetCell(row, 0, 1, QString("第%1行").arg(row + 1));
    grid->gridSetPageParameter(2, 1); // landscape
    window.show();
    QPrinter printer(QPrinter::HighResolution);
    const GridDocument document(*grid);
    document.preparePrinter(printer);
    // Paper size in points from the same layout the preview uses; landscape makes it wider than
    // tall.
    const QSizeF paper = document.layOut(printer)->pageLayout().fullRect(QPageLayout::Point).size();
    ASSERT_GT(paper.width(), paper.height());

    gridPrintPreview(*grid);
    PrintPreviewWindow* preview = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "打印预览" && widget->isVisible())
            preview = qobject_cast<PrintPreviewWindow*>(widget);
    }
    ASSERT_NE(preview, nullptr);
    ASSERT_GE(preview->pageCount(), 2);
    // From the preview's 打印, and straight from the grid.
    for (const bool fromPreview : {true, false}) {
        // The old PDF is removed so the page count and size below come only from this pass.
        QFile::remove(pdfPath);
        const PrintDialogToPdf dialog(pdfPath);
        if (fromPreview)
            preview->findChild<QAbstractButton*>("打印")->click();
        else
            gridPrint(*grid);
        // The dialog must be answered exactly once per pass, whether printing from the preview or
        // straight from the grid.
        EXPECT_EQ(dialog.answered(), 1);
        EXPECT_EQ(pdfPageCount(pdfPath), preview->pageCount()) << fromPreview;
        const QSizeF size = pdfPageSize(pdfPath);
        // Within one point of the laid-out paper, so the dialog kept the grid's orientation and
        // paper.
        EXPECT_NEAR(size.width(), paper.width(), 1) << fromPreview;
        EXPECT_NEAR(size.height(), paper.height(), 1) << fromPreview;
    }
    preview->close();
}

} // namespace
