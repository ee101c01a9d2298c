#include "PdfText.h"
#include "SowfarmTest.h"
#include "herd/SowCardWindow.h"
#include "ui/DateBox.h"
#include "ui/ProgramState.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

class SowCardPrintTest : public SowfarmTest
{
protected:
    // A stored card opened for modification, as the directory opens it.
    SowCardWindow* openCard(const QString& farrowed = "yes")
    {
        exec("insert into dolmarvent_kp (品种, 母猪卡号, 胎次, 配种公猪1, 配种日期1, 配种公猪2, 配种日期2, 分娩日期, "
             "是否分娩) "
             "values ('长白', 'CB-7', 3, 'GZ-1', '2026-03-01 00:00:00', '', '2026-04-01 00:00:00', "
             "'2026-06-23 00:00:00', ?)",
             {farrowed});
        programState().companyName = "岑家猪场";
        return openCardForModification(queryValue("select id from dolmarvent_kp where 母猪卡号='CB-7'").toInt());
    }
    // The printed text, one entry per line, blanks at the ends of lines dropped.
    QStringList printedLines()
    {
        EXPECT_EQ(printedPdfs.size(), 1);
        QStringList lines;
        for (QString line : pdfText(printedPdfs.value(0)).split('\n')) {
            line.remove(QRegularExpression("\\s+$"));
            lines.append(line.remove('\f'));
        }
        return lines;
    }
    static void clickPrint(SowCardWindow* w) { QTest::mouseClick(w->findChild<QPushButton*>("按钮1"), Qt::LeftButton); }
};

TEST_F(SowCardPrintTest, TextLinesThenTheSixGrids)
{
    SowCardWindow* w = openCard();
    ASSERT_TRUE(w->findChild<QPushButton*>("按钮1")->isVisible());
    clickPrint(w);
    const QStringList lines = printedLines();
    const QString text = lines.join('\n');
    EXPECT_TRUE(lines.contains("岑家猪场母猪管理卡"));
    EXPECT_TRUE(text.contains(QRegularExpression("品种：长白 +母猪卡号：CB-7 +胎次：3")));
    EXPECT_TRUE(text.contains(QRegularExpression("配种：1次：2026年03月01日 +公猪卡号：GZ-1")));
    // Matings without a boar number print blank, the second although its date was stored.
    EXPECT_TRUE(text.contains(QRegularExpression("\n *2次： +公猪卡号：\n")));
    EXPECT_TRUE(text.contains(QRegularExpression("\n *3次： +公猪卡号：\n")));
    EXPECT_TRUE(text.contains(QRegularExpression("母猪分娩日期：2026年06月23日")));
    EXPECT_TRUE(text.contains(QRegularExpression("母猪断奶日期：\n")));
    // The grids follow, each under its title, in page order.
    qsizetype at = text.indexOf("母猪断奶日期");
    for (const char* vaccine : {"猪瘟", "伪狂犬", "蓝儿", "乙脑", "细小病毒", "口蹄疫"}) {
        const qsizetype title = text.indexOf(QStringLiteral("免疫接种：") + QString::fromUtf8(vaccine));
        EXPECT_GT(title, at) << vaccine;
        at = title;
    }
}

TEST_F(SowCardPrintTest, PrintsWhatTheWindowShowsUnsaved)
{
    SowCardWindow* w = openCard("");
    w->findChild<QLineEdit*>("编辑框1")->setText("大白");
    // Mating 1 switched off: its boar number goes, so it prints blank.
    QTest::mouseClick(w->findChild<QPushButton*>("按钮2"), Qt::LeftButton);
    // Weaning on, with a date typed but not saved.
    QTest::mouseClick(w->findChild<QPushButton*>("按钮6"), Qt::LeftButton);
    w->findChild<DateBox*>("日期框5")->setDate(QDate(2026, 7, 20));
    clickPrint(w);
    const QString text = printedLines().join('\n');
    EXPECT_TRUE(text.contains("品种：大白"));
    EXPECT_TRUE(text.contains(QRegularExpression("配种：1次： +公猪卡号：\n")));
    EXPECT_TRUE(text.contains(QRegularExpression("母猪分娩日期：\n"))); // farrowing off
    EXPECT_TRUE(text.contains("母猪断奶日期：2026年07月20日"));
    EXPECT_EQ(queryValue("select 品种 from dolmarvent_kp"), "长白");
}
