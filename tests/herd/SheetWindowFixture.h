#pragma once

#include "GridInput.h"
#include "SowfarmTest.h"
#include "ui/AdvancedGrid.h"
#include "ui/StatusBar.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

// Drives a sheet window as its user does: types into the grid, clicks the buttons, closes it.
class SheetWindowFixture : public SowfarmTest
{
protected:
    static AdvancedGrid& grid(QWidget* window) { return *window->findChild<AdvancedGrid*>("高级表格1"); }
    static QPushButton* button(QWidget* window, const char* name) { return window->findChild<QPushButton*>(name); }
    static QPushButton* saveButton(QWidget* window) { return button(window, "按钮3"); }
    static QString statusText(QWidget* window) { return window->findChild<StatusBar*>("状态条1")->partText(0); }
    static void click(QWidget* window, const char* name) { QTest::mouseClick(button(window, name), Qt::LeftButton); }
    // Types into a cell, then clicks the cell beside it, which finishes the edit. (Enter would
    // start a new line in the multi-line editor of a word-wrapped cell instead.)
    static void type(QWidget* window, int row, int column, const QString& text)
    {
        AdvancedGrid& g = grid(window);
        g.setCurrentCell(row, column);
        pressKey(&g, Qt::Key_unknown, text.left(1));
        QWidget* editor = openGridEditor(g);
        ASSERT_NE(editor, nullptr) << "cell " << row << "," << column << " opens no editor";
        for (const QChar c : text.mid(1))
            pressKey(editor, Qt::Key_unknown, QString(c));
        clickCell(g, row, column == 0 ? 1 : 0);
        ASSERT_EQ(openGridEditor(g), nullptr);
    }
    static void clickCell(AdvancedGrid& g, int row, int column)
    {
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(row, column)).center());
        processEvents();
    }
    // A card with the number, as the directory lists it before its production sheet opens (a sheet
    // is stored only under a number a card has).
    void addCard(const QString& number)
    {
        exec("insert into dolmarvent_kp (母猪卡号) select ? where not exists (select 1 from dolmarvent_kp where "
             "母猪卡号=?)",
             {number, number});
    }
    // The user closes the window with its close box.
    static void closeWindow(QWidget* window)
    {
        window->close();
        processEvents();
    }

    // A PDF's text without its blanks and line ends, which the extraction does not keep exactly.
    static QString compact(QString text)
    {
        text.remove(QRegularExpression("\\s"));
        return text;
    }

    // Prints the sheet through its "打印" button (the fixture sends the job to a PDF file) and gives
    // the file's path.
    QString printToPdf(QWidget* window)
    {
        const qsizetype before = printedPdfs.size();
        click(window, "按钮2");
        EXPECT_EQ(printedPdfs.size(), before + 1);
        return printedPdfs.value(before);
    }
};
