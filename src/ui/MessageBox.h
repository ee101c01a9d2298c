#pragma once

#include <QString>
#include <functional>

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageIcon { None, Error, Information };
enum class MessageResult { Ok, Cancel, Yes, No };

// The one way a handler talks to the user: a modal box; gives the button pressed.
MessageResult messageBox(const QString& text, MessageButtons buttons = MessageButtons::Ok,
                         MessageIcon icon = MessageIcon::None, const QString& title = QString());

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
