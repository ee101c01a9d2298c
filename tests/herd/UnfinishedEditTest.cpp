// A cell the user is still typing in, when the window saves, asks its closing question or prints:
// what the cell shows is what is stored and printed, and the first keystroke already counts as an
// edit of the sheet.
#include "PdfText.h"
#include "SheetWindowFixture.h"
#include "herd/DewormingSheetWindow.h"
#include "herd/HealthCareSheetWindow.h"
#include "herd/ProductionSheetWindow.h"
#include "herd/SowCardWindow.h"
#include "platform/Text.h"
#include "ui/DateBox.h"
#include "ui/ProgramState.h"

#include <QLineEdit>
#include <QTabWidget>

namespace {
const QDate today(2026, 3, 5);

class UnfinishedEditTest : public SheetWindowFixture
{
protected:
    void SetUp() override
    {
        SheetWindowFixture::SetUp();
        addCard("A-1");
        setNowForTesting(QDateTime(today, QTime(10, 0)));
    }

    // Clicks the cell and types, and stays in it: the editor is still open afterwards.
    static void typeWithoutLeaving(AdvancedGrid& g, int row, int column, const QString& text)
    {
        clickCell(g, row, column);
        pressKey(&g, Qt::Key_unknown, text.left(1));
        QWidget* editor = openGridEditor(g);
        ASSERT_NE(editor, nullptr) << "cell " << row << "," << column << " opens no editor";
        for (const QChar c : text.mid(1))
            pressKey(editor, Qt::Key_unknown, QString(c));
        ASSERT_EQ(openGridEditor(g), editor);
    }

    static SowCardWindow* openCard(int mode, int id = 0)
    {
        if (mode == 1)
            return openCardForModification(id);
        programState().cardEditMode = mode;
        return loadWindow<SowCardWindow>(WindowMode::Modal);
    }
    static AdvancedGrid& vaccinationGrid(SowCardWindow* w, int page)
    {
        w->findChild<QTabWidget*>("高级选择夹1")->setCurrentIndex(page);
        return *w->findChild<AdvancedGrid*>("高级表格" + toText(page));
    }
    QStringList slotRows()
    {
        const QString rows = queryValue("select group_concat(r, ';') from (select 类型 || ',' || 位置 || ',' || "
                                        "ifnull(免疫时间, 'null') || ',' || 免疫剂量 as r from mumy order by rowid)");
        return rows.isEmpty() ? QStringList() : rows.split(';');
    }
};

// The three sheets, each with a plain cell and a multi-line cell, and where the typed text is kept.
struct Sheet
{
    const char* name;
    QWidget* (*open)();
    int row;
    int column;
    const char* storedQuery;
};

QWidget* openProductionSheet()
{
    programState().selectedCardNumber = "A-1";
    return loadWindow<ProductionSheetWindow>(WindowMode::Modal);
}

const Sheet sheets[] = {
    {"production remarks", openProductionSheet, 2, 5, "select 备注 from dolmarvent_sc where 母猪卡号='A-1' and 位置=1"},
    {"production evaluation", openProductionSheet, 9, 1,
     "select 评估 from dolmarvent_sc where 母猪卡号='A-1' and 位置=2"},
    {"health care", [] { return static_cast<QWidget*>(loadWindow<HealthCareSheetWindow>(WindowMode::Modal)); }, 7, 1,
     "select 保健意见 from mubj where 位置=2"},
    {"deworming", [] { return static_cast<QWidget*>(loadWindow<DewormingSheetWindow>(WindowMode::Modal)); }, 3, 1,
     "select 驱虫药品 from mucc where 位置=1"},
};

enum class Leave { Save, CloseAnsweringYes, Print, Preview };

TEST_F(UnfinishedEditTest, SheetsKeepWhatIsTypedInACellNotYetLeft)
{
    const struct
    {
        const char* name;
        Leave leave;
    } leaves[] = {{"save", Leave::Save},
                  {"close", Leave::CloseAnsweringYes},
                  {"print", Leave::Print},
                  {"preview", Leave::Preview}};
    const QString typed = "未离开的格子";
    for (const Sheet& sheet : sheets) {
        for (const auto& leave : leaves) {
            SCOPED_TRACE(std::string(sheet.name) + ", " + leave.name);
            exec("delete from dolmarvent_sc");
            exec("delete from mubj");
            exec("delete from mucc");
            boxes.clear();
            answers.clear(); // the closing question is answered Yes
            QWidget* w = sheet.open();
            AdvancedGrid& g = grid(w);
            typeWithoutLeaving(g, sheet.row, sheet.column, typed.left(1));
            // The first keystroke is an edit: 保 存 is enabled and closing would ask.
            EXPECT_EQ(programState().sheetDirty, 1);
            EXPECT_TRUE(saveButton(w)->isEnabled());
            for (const QChar c : typed.mid(1))
                pressKey(openGridEditor(g), Qt::Key_unknown, QString(c));

            switch (leave.leave) {
            case Leave::Save:
                w->findChild<QPushButton*>("按钮3")->click();
                EXPECT_EQ(boxTexts(), QStringList{"保存成功"});
                EXPECT_EQ(queryValue(sheet.storedQuery), typed);
                break;
            case Leave::CloseAnsweringYes:
                closeWindow(w);
                ASSERT_EQ(boxes.size(), 2);
                EXPECT_EQ(boxes[1].text, "保存成功");
                EXPECT_EQ(queryValue(sheet.storedQuery), typed);
                break;
            case Leave::Print: {
                w->findChild<QPushButton*>("按钮2")->click();
                ASSERT_EQ(printedPdfs.size(), 1);
                EXPECT_TRUE(compact(pdfText(printedPdfs.takeFirst())).contains(typed));
                break;
            }
            case Leave::Preview:
                w->findChild<QPushButton*>("按钮1")->click();
                break;
            }
            if (leave.leave == Leave::CloseAnsweringYes)
                continue; // the window is gone
            // The cell holds the text and no editor is left open.
            EXPECT_EQ(g.gridCell(sheet.row, sheet.column), typed);
            EXPECT_EQ(openGridEditor(g), nullptr);
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->windowTitle() == "打印预览")
                    top->close();
            }
            answers = {MessageResult::No};
            closeWindow(w);
        }
    }
}

// The card's vaccination grids: a dose still being typed is stored by the save and printed by the
// print; a date editor opened on an empty cell and left with Tab stores no date.
TEST_F(UnfinishedEditTest, CardKeepsWhatIsTypedInAVaccinationCellNotYetLeft)
{
    SowCardWindow* w = openCard(0);
    QLineEdit* number = w->findChild<QLineEdit*>("编辑框2");
    number->setText("V-1");
    AdvancedGrid& swineFever = vaccinationGrid(w, 1);
    chooseGridDate(swineFever, 1, 0, QDate(2026, 2, 1));
    typeWithoutLeaving(swineFever, 1, 1, "2ml");
    // A date editor opened on an empty cell shows today; Tab leaves it without that date.
    AdvancedGrid& pseudorabies = vaccinationGrid(w, 2);
    clickCell(pseudorabies, 2, 3);
    pseudorabies.edit(pseudorabies.model()->index(2, 3));
    QWidget* dateEditor = openGridEditor(pseudorabies);
    ASSERT_NE(qobject_cast<DateBox*>(dateEditor), nullptr);
    pressKey(dateEditor, Qt::Key_Tab);
    EXPECT_EQ(pseudorabies.gridCell(2, 3), "");
    // The headings are no place for a dose.
    pseudorabies.setCurrentCell(0, 3);
    pressKey(&pseudorabies, Qt::Key_Delete);
    pressKey(&pseudorabies, Qt::Key_unknown, "2");
    EXPECT_EQ(pseudorabies.gridCell(0, 3), "免疫时间");
    EXPECT_EQ(boxTexts(), QStringList(2, "表格的标题和标签不能修改。"));
    boxes.clear();
    // A dose typed where no date is given yet.
    typeWithoutLeaving(vaccinationGrid(w, 3), 4, 1, "1头份");
    w->findChild<QPushButton*>("按钮3")->click();
    EXPECT_EQ(boxTexts(), QStringList{"添加成功！"});
    EXPECT_EQ(slotRows(), (QStringList{"猪瘟,1,2026-02-01 00:00:00,2ml", "蓝儿,4,null,1头份"}));

    // Modify mode: the print shows the dose still being typed, and the save stores it.
    boxes.clear();
    w = openCard(1, queryValue("select id from dolmarvent_kp where 母猪卡号='V-1'").toInt());
    AdvancedGrid& footAndMouth = vaccinationGrid(w, 6);
    typeWithoutLeaving(footAndMouth, 8, 4, "未离开");
    w->findChild<QTabWidget*>("高级选择夹1")->setCurrentIndex(0);
    w->findChild<QPushButton*>("按钮1")->click();
    ASSERT_EQ(printedPdfs.size(), 1);
    EXPECT_TRUE(compact(pdfText(printedPdfs[0])).contains("未离开"));
    typeWithoutLeaving(vaccinationGrid(w, 6), 8, 4, "再改");
    w->findChild<QPushButton*>("按钮3")->click();
    EXPECT_EQ(boxTexts(), QStringList{"修改成功！"});
    EXPECT_EQ(slotRows().last(), "口蹄疫,17,null,再改");
}
// An edit given up with Escape is no change: 保 存 goes back to how it stood, and closing asks
// nothing. An edit kept before it still counts.
TEST_F(UnfinishedEditTest, AnEditGivenUpWithEscapeIsNoChange)
{
    for (const Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        boxes.clear();
        QWidget* w = sheet.open();
        AdvancedGrid& g = grid(w);
        typeWithoutLeaving(g, sheet.row, sheet.column, "放弃");
        EXPECT_EQ(programState().sheetDirty, 1);
        pressKey(openGridEditor(g), Qt::Key_Escape);
        EXPECT_EQ(openGridEditor(g), nullptr);
        EXPECT_EQ(programState().sheetDirty, 0);
        EXPECT_FALSE(saveButton(w)->isEnabled());

        type(w, sheet.row, sheet.column, "保留");
        typeWithoutLeaving(g, sheet.row, sheet.column, "放弃");
        pressKey(openGridEditor(g), Qt::Key_Escape);
        EXPECT_EQ(g.gridCell(sheet.row, sheet.column), "保留");
        EXPECT_EQ(programState().sheetDirty, 1);
        EXPECT_TRUE(saveButton(w)->isEnabled());
        click(w, "按钮3");

        typeWithoutLeaving(g, sheet.row, sheet.column, "放弃");
        pressKey(openGridEditor(g), Qt::Key_Escape);
        EXPECT_FALSE(saveButton(w)->isEnabled());
        closeWindow(w);
        EXPECT_EQ(boxTexts(), QStringList{"保存成功"});
    }
}
} // namespace
