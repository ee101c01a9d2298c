#pragma once

#include "report/CustomColumns.h"
#include "ui/FontChooser.h"
#include "ui/Window.h"

#include <QWidget>

class CheckListBox;
class ColorPicker;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class ReportListView;
struct PrintSettings;

// The options of a list report: which columns of the list to print, title, date line, remarks,
// fonts, page layout, lines, serial column, totals or statistics row, colours, custom formula
// columns, and whether the options are kept in the print-settings file. 打印预览 builds the report.
class PrintSettingsWindow : public QWidget, public LoadableWindow
{
    Q_OBJECT
public:
    PrintSettingsWindow();

    void created() override { initPrintSettingsWindow(); }
    // Three columns: the column lists, the form, the colours with the buttons.
    QList<int> tabColumnStarts() const override { return {118, 450}; }

    // Handlers.
    void initPrintSettingsWindow();
    void syncStatisticsList();
    void onNoTotalsChosen();
    void onTotalsChosen();
    void onStatisticsChosen();
    void onDefaultColorsToggled();
    void onPresetColorsToggled();
    void onCustomRowColorsToggled();
    void onCustomColumnColorsToggled();
    void chooseTitleFont();
    void closePrintSettings();
    void previewReport();
    // Custom formula columns.
    void openFormulaWindow();
    void showCustomColumnMenu();
    void deleteCustomColumn();
    // A confirmed formula column: listed, offered for the statistics row and kept for the report.
    void appendCustomColumn(const CustomColumn& column);
    // This window's custom columns, in the order of 新列列表框.
    const QVector<CustomColumn>& customColumns() const { return m_formulaColumns; }

    // The print-settings file.
    void loadPrintSettings();
    void savePrintSettings();

    // The font dialog's current values (选择字体对话框).
    const FontChoice& titleFont() const { return m_titleFont; }
    CheckListBox* columnList() const { return m_columnList; }
    CheckListBox* statisticsList() const { return m_statisticsList; }
    QListWidget* customColumnList() const { return m_customColumnList; }
    QMenu* customColumnMenu() const { return m_menu; }

private:
    PrintSettings settingsFromControls() const;
    void setRowPickersEnabled(bool enabled);
    void setColumnPickersEnabled(bool enabled);

    CheckListBox* m_columnList;
    QListWidget* m_customColumnList;
    // Each window keeps its own: two settings windows open side by side never print each other's.
    QVector<CustomColumn> m_formulaColumns;
    QPushButton* m_addButton;
    QLineEdit* m_titleEdit;
    QPushButton* m_fontButton;
    FontChoice m_titleFont{QStringLiteral("宋体"), 20, true, 0};
    QLineEdit* m_dateEdit;
    QPlainTextEdit* m_remarksEdit;
    QComboBox* m_paperCombo;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QRadioButton* m_lineStyle1;
    QRadioButton* m_lineStyle2;
    QRadioButton* m_lineStyle3;
    QRadioButton* m_lineStyle4;
    QComboBox* m_pageNumberCombo;
    QLineEdit* m_rowsPerPageEdit;
    QLineEdit* m_fontSizeEdit;
    QCheckBox* m_serialBox;
    QCheckBox* m_saveBox;
    QRadioButton* m_noTotals;
    QRadioButton* m_totals;
    QRadioButton* m_statistics;
    CheckListBox* m_statisticsList;
    QCheckBox* m_defaultColors;
    QCheckBox* m_presetColors;
    QCheckBox* m_customRows;
    QCheckBox* m_customColumns;
    ColorPicker* m_rowHeaderColor;
    ColorPicker* m_oddRowColor;
    ColorPicker* m_evenRowColor;
    ColorPicker* m_columnHeaderColor;
    ColorPicker* m_oddColumnColor;
    ColorPicker* m_evenColumnColor;
    QPushButton* m_previewButton;
    QPushButton* m_cancelButton;
    QMenu* m_menu;
};

// Hands a report list view and its window to the report printing: sets the program-wide print
// source and opens the print-settings window on it.
PrintSettingsWindow* printListView(QWidget* window, ReportListView* list);
