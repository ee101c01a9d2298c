#pragma once

#include "ui/Window.h"

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// "公司名称设置": the company name that heads the program's captions, kept in set.ini. Opened modal
// from the main window; the name can be stored several times before the user closes the window.
class CompanyNameWindow : public QWidget, public LoadableWindow
{
    Q_OBJECT
public:
    explicit CompanyNameWindow(QWidget* parent = nullptr);

    void created() override { onCompanyNameWindowCreated(); }

    void onCompanyNameWindowCreated();
    void saveCompanyName();

private:
    QLabel* m_nameLabel;
    QLineEdit* m_nameEdit;
    QPushButton* m_saveButton;
};

// The main window's "公司名称设置".
void openCompanyNameSetting();
