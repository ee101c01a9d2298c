#include "shell/CompanyNameWindow.h"

#include "shell/LocalFiles.h"
#include "ui/ChangeNotices.h"
#include "ui/MessageBox.h"
#include "ui/ProgramState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CompanyNameWindow::CompanyNameWindow(QWidget* parent)
    : QWidget(parent), m_nameLabel(new QLabel(QStringLiteral("公司名称："), this)), m_nameEdit(new QLineEdit(this)),
      m_saveButton(new QPushButton(QStringLiteral("确定"), this))
{
    setUpWindowFrame(this, QStringLiteral("CompanyNameWindow"), QStringLiteral("公司名称设置"), QSize(418, 125));

    placeControl(m_nameLabel, QStringLiteral("透明标签1"), QRect(20, 26, 64, 40));
    placeControl(m_nameEdit, QStringLiteral("编辑框1"), QRect(84, 30, 168, 32));
    placeControl(m_saveButton, QStringLiteral("按钮1"), QRect(276, 26, 96, 40));

    connect(m_saveButton, &QPushButton::clicked, this, &CompanyNameWindow::saveCompanyName);
}

void CompanyNameWindow::onCompanyNameWindowCreated()
{
    if (const std::optional<QString> name = storedCompanyName())
        m_nameEdit->setText(*name);
}

void CompanyNameWindow::saveCompanyName()
{
    // The name as typed, blanks and all; an empty name is an empty file. A name that was not written
    // is not reported as changed; the window keeps it for another try.
    const std::optional<QString> stored = storeCompanyName(m_nameEdit->text());
    if (!stored) {
        errorBox(QStringLiteral("公司名称修改出错！公司名称没有保存。"));
        return;
    }
    // The captions show what the file holds.
    programState().companyName = *stored;
    emit changeNotices().companyNameChanged();
    messageBox(QStringLiteral("公司名称修改成功！"), MessageButtons::Ok, MessageIcon::None, QStringLiteral("提示："));
}

void openCompanyNameSetting()
{
    loadWindow<CompanyNameWindow>(WindowMode::Modal);
}
