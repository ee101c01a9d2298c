#pragma once

#include <QString>
#include <functional>

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageIcon { None, Error, Information };
enum class MessageResult { Ok, Cancel, Yes, No };

// The one way a handler talks to the user: a modal box; gives the button pressed. A box closed
// without an answer (Escape, the frame's close button) gives Cancel, also when it offers 是 and 否.
MessageResult messageBox(const QString& text, MessageButtons buttons = MessageButtons::Ok,
                         MessageIcon icon = MessageIcon::None, const QString& title = QString());

// An error the user must read, in a box titled "错误".
void errorBox(const QString& text, MessageIcon icon = MessageIcon::None);
// A save or change that was done, in a box titled "恭喜".
void successBox(const QString& text);
// "确定要删除吗？" with OK and Cancel: true when the user answered OK.
bool confirmDelete();

// What several windows tell the user in the same words.
namespace messages {
inline const QString noRecordChosen = QStringLiteral("未选择记录！");
inline const QString databaseOpenFailed = QStringLiteral("打开数据库出错！请联系管理员：岑逸舟。");
inline const QString databaseReadFailed = QStringLiteral("数据库读取失败！");
inline const QString databaseNotOpened = QStringLiteral("数据库打开失败！");
// A save refused because another copy of the program changed a field this save changes since the read.
inline const QString changedElsewhere = QStringLiteral("该记录已被另一个窗口修改，请关闭后重新打开。");
// A number box whose text is no plain number, or one beyond what its column holds, named by its caption.
inline QString notANumber(const QString& caption)
{
    return QStringLiteral("“") + caption + QStringLiteral("”必须是一个数字。");
}
inline QString numberOutOfRange(const QString& caption)
{
    return QStringLiteral("“") + caption + QStringLiteral("”超出范围。");
}
} // namespace messages

// Tests answer the boxes instead of the user: the responder sees every box and gives the button.
struct MessageBoxCall
{
    QString text;
    MessageButtons buttons;
    MessageIcon icon;
    QString title;
};
using MessageBoxResponder = std::function<MessageResult(const MessageBoxCall&)>;
// An empty responder brings the real boxes back.
void setMessageBoxResponder(MessageBoxResponder responder);
