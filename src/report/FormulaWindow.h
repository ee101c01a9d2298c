#pragma once

#include "report/CustomColumns.h"
#include "ui/Window.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Adds a custom column to the report: a name and a formula over the printed columns, whose titles
// it is given. A confirmed column is announced by customColumnAdded.
class FormulaWindow : public QWidget, public LoadableWindow
{
    Q_OBJECT
public:
    explicit FormulaWindow(const QStringList& printedColumns);

    void created() override { initFormulaWindow(); }

    void initFormulaWindow();
    void insertColumnReference();
    void addCustomColumn();
    void closeFormulaWindow();

signals:
    void customColumnAdded(const CustomColumn& column);

private:
    QStringList m_printedColumns;
    QLineEdit* m_nameEdit;
    QComboBox* m_columnCombo;
    QPlainTextEdit* m_formulaEdit;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};
