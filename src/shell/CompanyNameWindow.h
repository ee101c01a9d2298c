#pragma once

#include "ui/Window.h"

#include <QString>
#include <QWidget>
#include <optional>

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

// The company name that set.ini holds; nothing when there is no file or it cannot be read. A file
// longer than a name can be (the edit box holds 32,767 characters) is damaged: it is not read beyond
// that, gives nothing as well, and is said once on stderr.
std::optional<QString> storedCompanyName();

// The main window's "公司名称设置".
void openCompanyNameSetting();
