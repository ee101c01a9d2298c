#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>

class QPrintDialog;

// Answers the platform's own print dialog as a user who prints to a PDF file does: once a print dialog
// shows, it picks the dialog's PDF entry, names the file and accepts, so that the dialog applies its
// own settings to the printer before the program prints. Tests print through it around no seam.
class PrintDialogToPdf
{
public:
    explicit PrintDialogToPdf(const QString& pdfPath);

    // How many dialogs were answered.
    int answered() const { return m_answered; }

private:
    void answer(QPrintDialog& dialog);

    QString m_path;
    QTimer m_watch;
    QPointer<QPrintDialog> m_last;
    int m_answered = 0;
};
