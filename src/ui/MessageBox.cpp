#include "ui/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QSpacerItem>

namespace {
MessageBoxResponder& responder()
{
    static MessageBoxResponder r;
    return r;
}

// The window the box belongs to: the one the user works in, so the box opens centred over it.
QWidget* ownerWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    QWidget* owner = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isWindow() && !widget->windowTitle().isEmpty())
            owner = widget;
    }
    return owner;
}

// A box without a title of its own shows the program's name rather than the executable's.
const QString untitledCaption = QStringLiteral("母猪管理系统");
} // namespace

void setMessageBoxResponder(MessageBoxResponder r)
{
    responder() = std::move(r);
}

MessageResult messageBox(const QString& text, MessageButtons buttons, MessageIcon icon, const QString& title)
{
    if (responder())
        return responder()(MessageBoxCall{text, buttons, icon, title});

    QMessageBox box(ownerWindow());
    box.setText(text);
    const QString caption = title.isEmpty() ? untitledCaption : title;
    box.setWindowTitle(caption);
    box.setIcon(icon == MessageIcon::Error         ? QMessageBox::Critical
                : icon == MessageIcon::Information ? QMessageBox::Information
                                                   : QMessageBox::NoIcon);
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MessageButtons::YesNo:
        // Left to itself the box takes Escape and its close button for 否. A hidden 取消 takes them
        // instead: only a press of 否 is that answer.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.button(QMessageBox::Cancel)->hide();
        break;
    }
    const std::pair<QMessageBox::StandardButton, QString> captions[] = {
        {QMessageBox::Ok, QStringLiteral("确定")},
        {QMessageBox::Cancel, QStringLiteral("取消")},
        {QMessageBox::Yes, QStringLiteral("是")},
        {QMessageBox::No, QStringLiteral("否")},
    };
    for (const auto& [button, label] : captions) {
        if (QAbstractButton* b = box.button(button)) {
            b->setText(label);
            // Captions only, as on every other button of the program (some desktops add icons).
            b->setIcon(QIcon());
        }
    }
    // The box sizes itself to its text only; the frame's caption, its icon and its buttons need room
    // as well, or the desktop cuts the caption short ("恭… 统").
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int captionWidth = box.fontMetrics().horizontalAdvance(caption) * 3 / 2 + 140;
        grid->addItem(new QSpacerItem(captionWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(),
                      0, 1, grid->columnCount());
    }
    // A message box is the platform's own modal dialog: it waits for the user's answer.
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MessageResult::Ok;
    case QMessageBox::Yes:
        return MessageResult::Yes;
    case QMessageBox::No:
        return MessageResult::No;
    default:
        return buttons == MessageButtons::Ok ? MessageResult::Ok : MessageResult::Cancel;
    }
}

void errorBox(const QString& text, MessageIcon icon)
{
    messageBox(text, MessageButtons::Ok, icon, QStringLiteral("错误"));
}

void successBox(const QString& text)
{
    messageBox(text, MessageButtons::Ok, MessageIcon::None, QStringLiteral("恭喜"));
}

bool confirmDelete()
{
    return messageBox(QStringLiteral("确定要删除吗？"), MessageButtons::OkCancel, MessageIcon::None,
                      QStringLiteral("提示")) == MessageResult::Ok;
}
