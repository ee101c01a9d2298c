#pragma once

#include "ui/Window.h"

#include <QPointer>
#include <QWidget>

class PrintSettingsWindow;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Adds a custom column to the report: a name and a formula over the printed columns.
class FormulaWindow : public QWidget, public LoadableWindow
{
    Q_OBJECT
public:
    explicit FormulaWindow(PrintSettingsWindow* settingsWindow);

    void created() override { initFormulaWindow(); }

    void initFormulaWindow();
    void insertColumnReference();
    void addCustomColumn();
    void closeFormulaWindow();

private:
    QPointer<PrintSettingsWindow> m_settingsWindow;
    QLineEdit* m_nameEdit;
    QComboBox* m_columnCombo;
    QPlainTextEdit* m_formulaEdit;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};
