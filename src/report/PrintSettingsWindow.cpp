/*
 * The print-preview settings window: it collects which list columns to print, formula columns,
 * paper, line, page-number, totals and colour options, and turns them into a ReportRequest for
 * buildReport. printListView records the source window and list in program state before loading
 * the window, because initPrintSettingsWindow reads its columns from there and then restores the
 * stored options over the constructor's defaults. The statistics list follows the checked print
 * columns and the custom columns, and is kept in step by syncStatisticsList, onStatisticsChosen,
 * appendCustomColumn and deleteCustomColumn. Each click that checks one of the four colour boxes
 * unchecks the other three. previewReport first saves or deletes the stored options, then checks
 * the choices and builds.
 */
#include "report/PrintSettingsWindow.h"

#include "platform/Text.h"
#include "report/FormulaWindow.h"
#include "report/PrintSettingsFile.h"
#include "report/ReportBuilder.h"
#include "report/ReportHostWindow.h"
#include "ui/CheckListBox.h"
#include "ui/ColorPicker.h"
#include "ui/MessageBox.h"
#include "ui/ProgramState.h"
#include "ui/ReportListView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {
// Names the widget and puts it at its design box; the pointer comes back with its own type so that
// it can be stored directly in a typed member.
template <class W> W* place(W* widget, const QString& name, int x, int y, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(x, y, width, height);
    return widget;
}

// A plain label at its design box, with no alignment or width adjustment.
QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y, int width, int height)
{
    return place(new QLabel(text, parent), name, x, y, width, height);
}

// The pictures of the four line styles, 16 × 16.
QIcon lineStyleIcon(int style)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(1, 1, 13, 13);
    // Within the frame, styles 1 and 3 draw rows at y 5, 8 and 11, and the others only the line at
    // y 5 under a header. Styles 1 and 4 add columns at x 5 and 10. So 1 is a full grid, 2 a
    // header line, 3 rows and 4 columns, and any other number draws like 2.
    if (style == 1 || style == 3) {
        for (int y = 5; y <= 11; y += 3)
            painter.drawLine(1, y, 14, y);
    } else {
        painter.drawLine(1, 5, 14, 5);
    }
    if (style == 1 || style == 4) {
        painter.drawLine(5, 1, 5, 14);
        painter.drawLine(10, 1, 10, 14);
    }
    return QIcon(pixmap);
}

// Two characters of integer text, centred.
QLineEdit* smallNumberEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(2);
    edit->setAlignment(Qt::AlignCenter);
    // The pattern also accepts an empty text and a lone minus. With the length of 2, the longest
    // entries are two digits or a minus and one digit.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), edit));
    return edit;
}

// The two colours of the preset scheme, one byte per component with the first value in bits 16 to
// 23, the same packing as the 0xFFFFFF defaults of PrintSettings; previewReport gives the preset
// scheme no third colour (0).
constexpr int presetHeaderColor = (222 << 16) | (223 << 8) | 206;
constexpr int presetOddColor = (239 << 16) | (239 << 8) | 222;
} // namespace

PrintSettingsWindow::PrintSettingsWindow()
{
    setUpWindowFrame(this, QStringLiteral("PrintSettingsWindow"), QStringLiteral("打印预览设置"), QSize(613, 432));
    // The design's small controls are laid out for a 12-pixel font: their captions fit only in it.
    QFont designFont = font();
    designFont.setPixelSize(12);
    setFont(designFont);

    label(this, QStringLiteral("标签3"), QStringLiteral("选择要打印的列:"), 7, 13, 103, 14);
    m_columnList = place(new CheckListBox(this), QStringLiteral("显示列表框"), 8, 32, 104, 197);
    label(this, QStringLiteral("标签19"), QStringLiteral("添加自定义列:"), 7, 237, 79, 14);
    m_customColumnList = place(new QListWidget(this), QStringLiteral("新列列表框"), 7, 255, 104, 110);
    m_customColumnList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_addButton = place(new QPushButton(QStringLiteral("添加"), this), QStringLiteral("添加"), 24, 375, 63, 20);
    label(this, QStringLiteral("标签1"), QStringLiteral("打印标题:"), 124, 15, 56, 16);
    m_titleEdit = place(new QLineEdit(this), QStringLiteral("标题"), 183, 14, 197, 18);
    m_fontButton = place(new QPushButton(QStringLiteral("标题字体"), this), QStringLiteral("字体"), 384, 14, 59, 18);
    label(this, QStringLiteral("标签2"), QStringLiteral("打印日期:"), 124, 41, 53, 16);
    m_dateEdit = place(new QLineEdit(this), QStringLiteral("日期"), 183, 40, 149, 18);
    label(this, QStringLiteral("标签9"), QStringLiteral("备注:"), 146, 64, 28, 16);
    m_remarksEdit = place(new QPlainTextEdit(this), QStringLiteral("备注"), 183, 67, 260, 62);
    m_remarksEdit->setTabChangesFocus(true);

    auto* paperBox =
        place(new QGroupBox(QStringLiteral("纸张设置:"), this), QStringLiteral("分组框2"), 123, 146, 188, 78);
    label(paperBox, QStringLiteral("标签7"), QStringLiteral("纸张:"), 10, 24, 29, 16);
    m_paperCombo = place(new QComboBox(paperBox), QStringLiteral("纸张"), 42, 22, 138, 20);
    m_paperCombo->addItems({QStringLiteral("默认纸"), QStringLiteral("A3纸(297x420毫米)"),
                            QStringLiteral("A4纸(210x297毫米)"), QStringLiteral("A5纸(148x210毫米)"),
                            QStringLiteral("B4纸(250x354毫米)"), QStringLiteral("B5纸(182x257毫米)"),
                            QStringLiteral("四开(215x275毫米)"), QStringLiteral("十六开(146x215毫米)"),
                            QStringLiteral("三十二开(97x151毫米)")});
    // No paper is chosen until stored options set one; an unchanged combo is read back by
    // settingsFromControls as -1, the same as the PrintSettings default.
    m_paperCombo->setCurrentIndex(-1);
    m_portrait = place(new QRadioButton(QStringLiteral("纵向"), paperBox), QStringLiteral("类别4"), 46, 53, 46, 16);
    m_landscape = place(new QRadioButton(QStringLiteral("横向"), paperBox), QStringLiteral("类别3"), 109, 53, 47, 16);

    auto* lineBox =
        place(new QGroupBox(QStringLiteral("线条类别:"), this), QStringLiteral("分组框1"), 320, 146, 124, 78);
    m_lineStyle1 = place(new QRadioButton(lineBox), QStringLiteral("线型1"), 16, 21, 41, 19);
    m_lineStyle2 = place(new QRadioButton(lineBox), QStringLiteral("类别2"), 66, 20, 46, 19);
    m_lineStyle3 = place(new QRadioButton(lineBox), QStringLiteral("线型3"), 16, 49, 41, 19);
    m_lineStyle4 = place(new QRadioButton(lineBox), QStringLiteral("线型4"), 66, 48, 46, 19);
    // The icons are numbered in button order, so m_lineStyle1 shows the full grid, matching
    // LineStyle::EveryCell in previewReport.
    int style = 1;
    for (QRadioButton* button : {m_lineStyle1, m_lineStyle2, m_lineStyle3, m_lineStyle4})
        button->setIcon(lineStyleIcon(style++));
    m_lineStyle1->setChecked(true);

    label(this, QStringLiteral("标签6"), QStringLiteral("页号位置:"), 121, 241, 53, 16);
    m_pageNumberCombo = place(new QComboBox(this), QStringLiteral("页号位置"), 178, 239, 79, 20);
    m_pageNumberCombo->addItems({QStringLiteral("无页号"), QStringLiteral("上左"), QStringLiteral("上中"),
                                 QStringLiteral("上右"), QStringLiteral("下左"), QStringLiteral("下中"),
                                 QStringLiteral("下右")});
    // As with the paper, -1 is read back and stored when no position is chosen.
    m_pageNumberCombo->setCurrentIndex(-1);
    label(this, QStringLiteral("标签4"), QStringLiteral("每页行数:"), 263, 241, 51, 16);
    m_rowsPerPageEdit = place(smallNumberEdit(this), QStringLiteral("行数"), 322, 239, 29, 16);
    label(this, QStringLiteral("标签13"), QStringLiteral("(空为自动分页)"), 357, 241, 86, 16);
    label(this, QStringLiteral("标签5"), QStringLiteral("字体大小:"), 121, 265, 51, 16);
    m_fontSizeEdit = place(smallNumberEdit(this), QStringLiteral("字体大小"), 179, 265, 33, 16);
    // Left empty, previewReport derives the body size from the list's font instead.
    m_fontSizeEdit->setText(QStringLiteral("30"));
    label(this, QStringLiteral("标签14"), QStringLiteral("(可为空)"), 216, 265, 49, 16);
    m_serialBox = place(new QCheckBox(QStringLiteral("增加序号列"), this), QStringLiteral("序号"), 281, 266, 92, 16);
    m_saveBox = place(new QCheckBox(QStringLiteral("保存配置"), this), QStringLiteral("保存配置"), 371, 266, 74, 16);
    // While this is checked, previewReport rewrites the stored options; unchecked, it deletes the
    // file.
    m_saveBox->setChecked(true);

    auto* totalsBox =
        place(new QGroupBox(QStringLiteral("合计/统计行:"), this), QStringLiteral("分组框3"), 120, 290, 325, 112);
    m_noTotals =
        place(new QRadioButton(QStringLiteral("不打印"), totalsBox), QStringLiteral("不打合计"), 13, 19, 56, 16);
    m_totals = place(new QRadioButton(QStringLiteral("打印合计"), totalsBox), QStringLiteral("打合计"), 82, 19, 73, 16);
    m_statistics =
        place(new QRadioButton(QStringLiteral("打印统计"), totalsBox), QStringLiteral("打统计"), 161, 19, 73, 16);
    m_noTotals->setChecked(true);
    m_statisticsList = place(new CheckListBox(totalsBox), QStringLiteral("统计列表框"), 7, 37, 310, 66);
    // Only the "打印统计" choice enables it; the other two totals choices disable it again.
    m_statisticsList->setEnabled(false);

    auto* colorBox =
        place(new QGroupBox(QStringLiteral("背景颜色设置:"), this), QStringLiteral("分组框4"), 455, 7, 143, 292);
    m_defaultColors =
        place(new QCheckBox(QStringLiteral("默认色"), colorBox), QStringLiteral("默认色"), 23, 22, 71, 16);
    m_presetColors =
        place(new QCheckBox(QStringLiteral("自带配色"), colorBox), QStringLiteral("自配色"), 23, 41, 71, 16);
    m_customRows =
        place(new QCheckBox(QStringLiteral("自定义行"), colorBox), QStringLiteral("自定义行"), 23, 60, 73, 16);
    m_customColumns =
        place(new QCheckBox(QStringLiteral("自定义列"), colorBox), QStringLiteral("自定义列"), 23, 80, 73, 16);
    label(colorBox, QStringLiteral("标签20"), QStringLiteral("----- 自定义行 -----"), 11, 101, 125, 16);
    label(colorBox, QStringLiteral("标签12"), QStringLiteral("标题行颜色:"), 13, 124, 66, 17);
    m_rowHeaderColor = place(new ColorPicker(colorBox), QStringLiteral("标题颜色"), 83, 123, 48, 17);
    label(colorBox, QStringLiteral("标签10"), QStringLiteral("奇数行颜色:"), 13, 146, 66, 17);
    m_oddRowColor = place(new ColorPicker(colorBox), QStringLiteral("奇行色"), 83, 145, 48, 17);
    label(colorBox, QStringLiteral("标签11"), QStringLiteral("偶数行颜色:"), 13, 168, 66, 17);
    m_evenRowColor = place(new ColorPicker(colorBox), QStringLiteral("偶行色"), 83, 168, 48, 17);
    label(colorBox, QStringLiteral("标签21"), QStringLiteral("------ 自定义列 ------"), 8, 191, 126, 16);
    label(colorBox, QStringLiteral("标签15"), QStringLiteral("标题行颜色:"), 11, 213, 66, 17);
    m_columnHeaderColor = place(new ColorPicker(colorBox), QStringLiteral("标题颜色1"), 84, 212, 48, 17);
    label(colorBox, QStringLiteral("标签16"), QStringLiteral("奇数列颜色:"), 11, 235, 66, 17);
    m_oddColumnColor = place(new ColorPicker(colorBox), QStringLiteral("奇列色"), 84, 234, 48, 17);
    label(colorBox, QStringLiteral("标签17"), QStringLiteral("偶数列颜色:"), 11, 258, 66, 17);
    m_evenColumnColor = place(new ColorPicker(colorBox), QStringLiteral("偶列色"), 84, 257, 48, 17);
    // The pickers stay off until their own custom colour box is checked.
    setRowPickersEnabled(false);
    setColumnPickersEnabled(false);

    m_previewButton =
        place(new QPushButton(QStringLiteral("打印预览"), this), QStringLiteral("打印预览"), 457, 333, 64, 24);
    m_cancelButton = place(new QPushButton(QStringLiteral("取消"), this), QStringLiteral("取消"), 527, 333, 64, 24);
    // The title is what a user fills in first.
    m_titleEdit->setFocus();

    // The context menu of the custom column list; its one action deletes the chosen custom column.
    m_menu = new QMenu(QStringLiteral("右键菜单"), this);
    m_menu->setObjectName(QStringLiteral("右键菜单"));
    QAction* deleteAction = m_menu->addAction(QStringLiteral("删除"));
    deleteAction->setObjectName(QStringLiteral("删除"));

    // The three radio groups are independent of each other.
    for (const auto& group : {QList<QRadioButton*>{m_portrait, m_landscape},
                              QList<QRadioButton*>{m_lineStyle1, m_lineStyle2, m_lineStyle3, m_lineStyle4},
                              QList<QRadioButton*>{m_noTotals, m_totals, m_statistics}}) {
        auto* buttons = new QButtonGroup(this);
        for (QRadioButton* button : group)
            buttons->addButton(button);
    }

    // Each time an item of the column list is selected, syncStatisticsList adds or removes that
    // item's title in the statistics list, depending on its checked state.
    connect(m_columnList, &CheckListBox::itemSelected, this, &PrintSettingsWindow::syncStatisticsList);
    connect(m_customColumnList, &QWidget::customContextMenuRequested, this, &PrintSettingsWindow::showCustomColumnMenu);
    connect(deleteAction, &QAction::triggered, this, &PrintSettingsWindow::deleteCustomColumn);
    connect(m_addButton, &QPushButton::clicked, this, &PrintSettingsWindow::openFormulaWindow);
    connect(m_fontButton, &QPushButton::clicked, this, &PrintSettingsWindow::chooseTitleFont);
    connect(m_noTotals, &QRadioButton::clicked, this, &PrintSettingsWindow::onNoTotalsChosen);
    connect(m_totals, &QRadioButton::clicked, this, &PrintSettingsWindow::onTotalsChosen);
    connect(m_statistics, &QRadioButton::clicked, this, &PrintSettingsWindow::onStatisticsChosen);
    connect(m_defaultColors, &QCheckBox::clicked, this, &PrintSettingsWindow::onDefaultColorsToggled);
    connect(m_presetColors, &QCheckBox::clicked, this, &PrintSettingsWindow::onPresetColorsToggled);
    connect(m_customRows, &QCheckBox::clicked, this, &PrintSettingsWindow::onCustomRowColorsToggled);
    connect(m_customColumns, &QCheckBox::clicked, this, &PrintSettingsWindow::onCustomColumnColorsToggled);
    connect(m_previewButton, &QPushButton::clicked, this, &PrintSettingsWindow::previewReport);
    connect(m_cancelButton, &QPushButton::clicked, this, &PrintSettingsWindow::closePrintSettings);
}

void PrintSettingsWindow::initPrintSettingsWindow()
{
    // An open report preview changes nothing: every settings window starts from the list and the
    // saved settings, so that its preview never stores a blank form.
    if (const ReportListView* list = programState().printSourceList.list) {
        // Every column of the source list is offered and checked. Without a list the column list
        // stays empty, and previewReport then refuses with its "no column" message.
        for (int i = 0; i < list->columnCount(); ++i)
            m_columnList->addCheckItem(list->columnTitle(i), true);
    }
    // The statistics list starts as the titles of the checked columns, in column order.
    m_statisticsList->clear();
    for (int i = 0; i < m_columnList->itemCount(); ++i) {
        if (m_columnList->isChecked(i))
            m_statisticsList->addCheckItem(m_columnList->itemText(i));
    }
    // Today at midnight, so that only the date part changes between calls.
    m_dateEdit->setText(QStringLiteral("打印日期:") + toText(QDateTime(now().date(), QTime(0, 0))));
    m_formulaColumns.clear();
    // Loaded last so that stored options replace the defaults set in the constructor; a missing
    // file keeps those defaults.
    loadPrintSettings();
}

void PrintSettingsWindow::syncStatisticsList()
{
    const int current = m_columnList->currentRow();
    // Nothing is current yet, so there is no item to mirror.
    if (current < 0)
        return;
    const QString text = m_columnList->itemText(current);
    // A checked column is added only when no statistics item has its title, so repeated selections
    // never duplicate it.
    if (m_columnList->isChecked(current)) {
        for (int i = 0; i < m_statisticsList->itemCount(); ++i) {
            if (m_statisticsList->itemText(i) == text)
                return;
        }
        m_statisticsList->addCheckItem(text);
    } else {
        // Counting down, so deleting an item does not shift the indices still to be visited; every
        // item with the title goes.
        for (int i = m_statisticsList->itemCount() - 1; i >= 0; --i) {
            if (m_statisticsList->itemText(i) == text)
                m_statisticsList->deleteItem(i);
        }
    }
}

void PrintSettingsWindow::onNoTotalsChosen()
{
    // The statistics items are kept, only disabled, so they are still there when the statistics
    // choice is made again.
    m_statisticsList->setEnabled(false);
}

void PrintSettingsWindow::onTotalsChosen()
{
    m_statisticsList->setEnabled(false);
}

void PrintSettingsWindow::onStatisticsChosen()
{
    m_statisticsList->setEnabled(true);
    // Rebuilt on every click: the checked print columns first, then the custom columns, each in
    // list order.
    m_statisticsList->clear();
    for (int i = 0; i < m_columnList->itemCount(); ++i) {
        if (m_columnList->isChecked(i))
            m_statisticsList->addCheckItem(m_columnList->itemText(i));
    }
    for (int i = 0; i < m_customColumnList->count(); ++i)
        m_statisticsList->addCheckItem(m_customColumnList->item(i)->text());
}

void PrintSettingsWindow::setRowPickersEnabled(bool enabled)
{
    for (ColorPicker* picker : {m_rowHeaderColor, m_oddRowColor, m_evenRowColor})
        picker->setEnabled(enabled);
}

void PrintSettingsWindow::setColumnPickersEnabled(bool enabled)
{
    for (ColorPicker* picker : {m_columnHeaderColor, m_oddColumnColor, m_evenColumnColor})
        picker->setEnabled(enabled);
}

void PrintSettingsWindow::onDefaultColorsToggled()
{
    // Connected to clicked, so the box already shows its new state; unchecking the default colours
    // changes nothing else.
    if (!m_defaultColors->isChecked())
        return;
    m_presetColors->setChecked(false);
    m_customRows->setChecked(false);
    m_customColumns->setChecked(false);
    setRowPickersEnabled(false);
    setColumnPickersEnabled(false);
}

void PrintSettingsWindow::onPresetColorsToggled()
{
    if (!m_presetColors->isChecked())
        return;
    setRowPickersEnabled(false);
    setColumnPickersEnabled(false);
    m_customRows->setChecked(false);
    m_customColumns->setChecked(false);
    m_defaultColors->setChecked(false);
}

void PrintSettingsWindow::onCustomRowColorsToggled()
{
    // Unchecking custom rows only switches off the row pickers; no other box is checked in its
    // place.
    if (!m_customRows->isChecked()) {
        setRowPickersEnabled(false);
        return;
    }
    m_customColumns->setChecked(false);
    setColumnPickersEnabled(false);
    m_defaultColors->setChecked(false);
    m_presetColors->setChecked(false);
    setRowPickersEnabled(true);
}

void PrintSettingsWindow::onCustomColumnColorsToggled()
{
    if (!m_customColumns->isChecked()) {
        setColumnPickersEnabled(false);
        return;
    }
    m_customRows->setChecked(false);
    setRowPickersEnabled(false);
    m_defaultColors->setChecked(false);
    m_presetColors->setChecked(false);
    setColumnPickersEnabled(true);
}

void PrintSettingsWindow::chooseTitleFont()
{
    // A copy is handed to the dialog, so the title font changes only when chooseFont reports true.
    FontChoice chosen = m_titleFont;
    if (chooseFont(chosen, this))
        m_titleFont = chosen;
}

void PrintSettingsWindow::closePrintSettings()
{
    destroyWindow(this);
}

void PrintSettingsWindow::loadPrintSettings()
{
    PrintSettings s;
    switch (readPrintSettings(s)) {
    // No file or no record: the constructor's defaults stay, with no message.
    case SettingsLoad::Missing:
        return;
    case SettingsLoad::Unreadable:
        messageBox(QStringLiteral("重要文件丢失！"), MessageButtons::Ok, MessageIcon::Error, QStringLiteral("提示"));
        return;
    case SettingsLoad::Damaged:
        errorBox(QStringLiteral("打印设置文件已损坏，保存的设置没有读出！"), MessageIcon::Error);
        return;
    case SettingsLoad::Loaded:
        break;
    }
    m_titleEdit->setText(s.title);
    m_remarksEdit->setPlainText(s.remarks);
    // A stored index at or past the item count selects nothing; for example, 7 with the 7
    // page-number items gives -1.
    m_pageNumberCombo->setCurrentIndex(s.pageNumberPosition < m_pageNumberCombo->count() ? s.pageNumberPosition : -1);
    m_paperCombo->setCurrentIndex(s.paper < m_paperCombo->count() ? s.paper : -1);
    m_fontSizeEdit->setText(s.fontSize);
    m_rowsPerPageEdit->setText(s.rowsPerPage);
    m_serialBox->setChecked(s.serialColumn);
    (s.orientation == 0 ? m_portrait : m_landscape)->setChecked(true);
    m_defaultColors->setChecked(s.defaultColors);
    m_presetColors->setChecked(s.presetColors);
    // setChecked does not emit clicked, so the toggle handlers do not run here and the pickers are
    // enabled explicitly. When both custom flags are stored, the rows win and the custom columns
    // box stays as it was.
    if (s.customRows) {
        m_customRows->setChecked(true);
        setRowPickersEnabled(true);
    } else if (s.customColumns) {
        m_customColumns->setChecked(true);
        setColumnPickersEnabled(true);
    }
    // The colours are set whether or not their pickers are enabled, so they are still there when a
    // custom box is checked later.
    m_rowHeaderColor->setColor(s.rowHeaderColor);
    m_oddRowColor->setColor(s.oddRowColor);
    m_evenRowColor->setColor(s.evenRowColor);
    m_columnHeaderColor->setColor(s.columnHeaderColor);
    m_oddColumnColor->setColor(s.oddColumnColor);
    m_evenColumnColor->setColor(s.evenColumnColor);
}

// The reverse of loadPrintSettings, taken from the controls as they stand and stored as they are.
PrintSettings PrintSettingsWindow::settingsFromControls() const
{
    PrintSettings s;
    s.title = m_titleEdit->text();
    s.remarks = m_remarksEdit->toPlainText();
    s.pageNumberPosition = m_pageNumberCombo->currentIndex();
    s.paper = m_paperCombo->currentIndex();
    s.fontSize = m_fontSizeEdit->text();
    s.rowsPerPage = m_rowsPerPageEdit->text();
    s.serialColumn = m_serialBox->isChecked();
    // When neither orientation is checked, as in a fresh window without a stored file, landscape
    // (1) is stored.
    s.orientation = m_portrait->isChecked() ? 0 : 1;
    s.defaultColors = m_defaultColors->isChecked();
    s.presetColors = m_presetColors->isChecked();
    s.customRows = m_customRows->isChecked();
    s.customColumns = m_customColumns->isChecked();
    s.rowHeaderColor = m_rowHeaderColor->color();
    s.oddRowColor = m_oddRowColor->color();
    s.evenRowColor = m_evenRowColor->color();
    s.columnHeaderColor = m_columnHeaderColor->color();
    s.oddColumnColor = m_oddColumnColor->color();
    s.evenColumnColor = m_evenColumnColor->color();
    return s;
}

// The preview goes on even when the options could not be stored.
void PrintSettingsWindow::savePrintSettings()
{
    // The preview goes on; the user learns that these options will not come back next time.
    if (!writePrintSettings(settingsFromControls()))
        errorBox(QStringLiteral("打印设置文件写入出错！本次设置没有保存。"), MessageIcon::Error);
}

void PrintSettingsWindow::previewReport()
{
    // This happens before any check below, so a preview refused for missing columns has still
    // saved or deleted the options.
    if (m_saveBox->isChecked())
        savePrintSettings();
    else
        deletePrintSettings();

    ReportRequest request;
    // The request carries the positions of the checked columns in the column list, not their
    // titles.
    for (int i = 0; i < m_columnList->itemCount(); ++i) {
        if (m_columnList->isChecked(i))
            request.columns.append(i);
    }
    if (request.columns.isEmpty()) {
        errorBox(QStringLiteral("没有选择要进行打印的列！"), MessageIcon::Error);
        return;
    }
    const std::pair<QRadioButton*, LineStyle> lineStyles[] = {{m_lineStyle1, LineStyle::EveryCell},
                                                              {m_lineStyle2, LineStyle::HeaderLine},
                                                              {m_lineStyle3, LineStyle::RowLines},
                                                              {m_lineStyle4, LineStyle::ColumnLines}};
    // None is left only when no line-style button is checked; the group lets at most one be
    // checked.
    request.lineStyle = LineStyle::None;
    for (const auto& [button, style] : lineStyles) {
        if (button->isChecked())
            request.lineStyle = style;
    }
    const QString rows = m_rowsPerPageEdit->text();
    // Empty means automatic paging (0); "12" gives 12 rows.
    request.rowsPerPage = rows.isEmpty() ? 0 : truncateToInt(textToNumber(rows));

    // With the default colours checked, no branch runs and the request keeps its own colour
    // scheme. The preset colours override the custom ones; if both custom boxes were checked, the
    // columns would be assigned last and win.
    const bool plain = !m_defaultColors->isChecked() && !m_presetColors->isChecked();
    if (m_presetColors->isChecked())
        request.colorScheme = {ColorKind::Preset, presetHeaderColor, presetOddColor, 0};
    if (plain && m_customRows->isChecked())
        request.colorScheme = {ColorKind::CustomRows, m_rowHeaderColor->color(), m_oddRowColor->color(),
                               m_evenRowColor->color()};
    if (plain && m_customColumns->isChecked())
        request.colorScheme = {ColorKind::CustomColumns, m_columnHeaderColor->color(), m_oddColumnColor->color(),
                               m_evenColumnColor->color()};

    if (m_totals->isChecked())
        request.totals.mode = TotalsMode::RecordCount;
    // Summing requires at least one ticked statistics item, and nothing is built without one.
    if (m_statistics->isChecked()) {
        request.totals.mode = TotalsMode::ColumnSums;
        for (int i = 0; i < m_statisticsList->itemCount(); ++i) {
            if (m_statisticsList->isChecked(i))
                request.totals.summedColumns.append(m_statisticsList->itemText(i));
        }
        if (request.totals.summedColumns.isEmpty()) {
            errorBox(QStringLiteral("没有选择要进行统计的列！"), MessageIcon::Error);
            return;
        }
    }

    const ReportListView* list = programState().printSourceList.list;
    if (m_fontSizeEdit->text().isEmpty()) {
        const QFont font = list ? list->font() : QApplication::font();
        // The list's point size in table units, truncated: 9 pt gives 29.7, so 29. Without a list,
        // the application font is used.
        request.bodyFontSize = truncateToInt(font.pointSizeF() * 3.3);
    } else {
        request.bodyFontSize = truncateToInt(textToNumber(m_fontSizeEdit->text()));
    }
    // The combo index is mapped by pageNumberPositionFromIndex, so -1 (nothing chosen) goes
    // through the same mapping.
    request.pageNumberPosition = pageNumberPositionFromIndex(m_pageNumberCombo->currentIndex());
    // Table units are 3.3 per point; the product is exact in tenths.
    request.titleFont = {m_titleFont.name, m_titleFont.color, m_titleFont.bold, m_titleFont.size * 33 / 10.0};
    // For example, a 12 pt title gives 396 / 10.0 = 39.6.
    request.serialColumn = m_serialBox->isChecked();
    request.orientation = m_portrait->isChecked() ? Orientation::Portrait : Orientation::Landscape;
    request.title = m_titleEdit->text();
    request.dateText = m_dateEdit->text();
    request.paperIndex = m_paperCombo->currentIndex();
    request.remarks = m_remarksEdit->toPlainText();
    // The whole source, window and list, goes with the request, not only the list read above.
    request.sourceList = programState().printSourceList;
    request.customColumns = m_formulaColumns;

    // A build the user cancelled leaves the settings open to be changed.
    if (buildReport(request))
        destroyWindow(this);
}

void PrintSettingsWindow::openFormulaWindow()
{
    // The formula window offers only the titles of the checked print columns for references.
    QStringList printed;
    for (int i = 0; i < m_columnList->itemCount(); ++i) {
        if (m_columnList->isChecked(i))
            printed.append(m_columnList->itemText(i));
    }
    auto* formulaWindow = loadWindow<FormulaWindow>(WindowMode::Modal, printed);
    // Each confirmed column reaches appendCustomColumn, which keeps the three lists of custom
    // columns in step.
    connect(formulaWindow, &FormulaWindow::customColumnAdded, this, &PrintSettingsWindow::appendCustomColumn);
}

void PrintSettingsWindow::showCustomColumnMenu()
{
    // The menu opens at the mouse; the delete action then acts on the selection, not on the spot
    // clicked.
    m_menu->popup(QCursor::pos());
}

void PrintSettingsWindow::deleteCustomColumn()
{
    // The chosen item, not the current one: the list keeps a current item also when nothing is
    // chosen (it takes the first on focus, and keeps it on a click into its empty part).
    const QList<QListWidgetItem*> chosen = m_customColumnList->selectedItems();
    const int selected = chosen.isEmpty() ? -1 : m_customColumnList->row(chosen.first());
    if (selected < 0) {
        messageBox(QStringLiteral("没有选择任何要删除的列名！"), MessageButtons::Ok, MessageIcon::Information,
                   QStringLiteral("提示"));
        return;
    }
    const QString name = m_customColumnList->item(selected)->text();
    // Every statistics item with the column's name goes, counting down so that deletions do not
    // shift unvisited indices.
    for (int i = m_statisticsList->itemCount() - 1; i >= 0; --i) {
        if (m_statisticsList->itemText(i) == name)
            m_statisticsList->deleteItem(i);
    }
    // appendCustomColumn adds to both lists in the same order, so a row of the list names the same
    // entry of m_formulaColumns; the guard skips rows with no matching entry.
    if (selected < m_formulaColumns.size())
        m_formulaColumns.remove(selected);
    // takeItem hands the item over to the caller, so it is deleted here.
    delete m_customColumnList->takeItem(selected);
}

void PrintSettingsWindow::appendCustomColumn(const CustomColumn& column)
{
    // Appended to the formulas, the visible list and the statistics list at once, so list row and
    // formula index agree.
    m_formulaColumns.append(column);
    m_customColumnList->addItem(column.name);
    m_statisticsList->addCheckItem(column.name);
}

PrintSettingsWindow* printListView(QWidget* window, ReportListView* list)
{
    // Recorded before the window loads, since its initialisation reads the columns and its preview
    // reads the font from this source.
    programState().printSourceList = PrintSource{window, list};
    return loadWindow<PrintSettingsWindow>(WindowMode::Modeless);
}
