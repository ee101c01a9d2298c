#include "shell/CompanyNameWindow.h"

#include "platform/Files.h"
#include "platform/Text.h"
#include "shell/MainWindow.h"
#include "ui/MessageBox.h"
#include "ui/ProgramState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <utility>

namespace {
// The longest name the edit box takes, and the most bytes its GB18030 form can need.
constexpr int longestCompanyName = 32767;
constexpr qint64 longestCompanyNameBytes = 4 * qint64(longestCompanyName);
} // namespace

std::optional<QString> storedCompanyName()
{
    QByteArray bytes;
    const BoundedRead read = readBoundedFile(companyNameFilePath(), longestCompanyNameBytes, bytes);
    if (read == BoundedRead::Unreadable)
        return std::nullopt;
    QString name = decodeGbk(bytes);
    if (read == BoundedRead::TooLarge || name.size() > longestCompanyName) {
        static bool said = false;
        if (!std::exchange(said, true))
            std::fprintf(stderr, "sowfarm: %s is longer than a company name can be; the default name is used\n",
                         qUtf8Printable(companyNameFilePath()));
        return std::nullopt;
    }
    return name;
}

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
    const QByteArray name = textToBytes(m_nameEdit->text());
    if (!writeWholeFile(companyNameFilePath(), name)) {
        errorBox(QStringLiteral("公司名称修改出错！公司名称没有保存。"));
        return;
    }
    // The captions show what the file holds: the name as its text encoding could keep it.
    programState().companyName = decodeGbk(name);
    if (MainWindow* main = findWindow<MainWindow>())
        main->applyCompanyName();
    messageBox(QStringLiteral("公司名称修改成功！"), MessageButtons::Ok, MessageIcon::None, QStringLiteral("提示："));
}

void openCompanyNameSetting()
{
    loadWindow<CompanyNameWindow>(WindowMode::Modal);
}
