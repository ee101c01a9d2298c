#pragma once

#include <QString>
#include <functional>

class QWidget;

// The one way the program asks the user where to save a file: the platform's save-file dialog,
// proposing a file name and offering files of one pattern ("*.mdb"). The full path the user chose,
// or the empty text when the user cancelled.
QString chooseSaveFile(const QString& title, const QString& proposedName, const QString& pattern,
                       QWidget* parent = nullptr);

// Tests answer the save-file dialog instead of the user: the responder sees the request and gives
// the chosen path, or the empty text for a cancel.
struct SaveFileRequest
{
    QString title;
    QString proposedName;
    QString pattern;
};
using SaveFileResponder = std::function<QString(const SaveFileRequest&)>;
// An empty responder brings the real dialog back.
void setSaveFileResponder(SaveFileResponder responder);
