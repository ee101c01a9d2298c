#include "PrintDialogToPdf.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>

PrintDialogToPdf::PrintDialogToPdf(const QString& pdfPath) : m_path(pdfPath)
{
    // The dialog runs its own event loop; the watch looks for it on every pass.
    m_watch.setInterval(0);
    QObject::connect(&m_watch, &QTimer::timeout, [this] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QPrintDialog*>(widget);
            if (dialog && dialog->isVisible() && dialog != m_last)
                answer(*dialog);
        }
    });
    m_watch.start();
}

void PrintDialogToPdf::answer(QPrintDialog& dialog)
{
    m_last = &dialog;
    // The file entry comes after every printer the machine has.
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!printers || !file) {
        dialog.reject();
        return;
    }
    printers->setCurrentIndex(printers->count() - 1);
    file->setText(m_path);
    ++m_answered;
    dialog.accept();
}
