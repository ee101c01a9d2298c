/*
 * Sends each save-file question to the responder set by setSaveFileResponder, or to the platform's
 * dialog when none is set; both functions share one responder kept in a function-local static.
 */
#include "ui/SaveFileDialog.h"

#include <QFileDialog>
#include <utility>

namespace {
SaveFileResponder& responder()
{
    // Built on first use, so it exists even when a caller runs during another file's static
    // initialisation.
    static SaveFileResponder instance;
    return instance;
}
} // namespace

QString chooseSaveFile(const QString& title, const QString& proposedName, const QString& pattern, QWidget* parent)
{
    if (responder())
        return responder()(SaveFileRequest{title, proposedName, pattern});
    // The platform's dialog asks before it replaces an existing file.
    return QFileDialog::getSaveFileName(parent, title, proposedName, pattern);
}

void setSaveFileResponder(SaveFileResponder newResponder)
{
    responder() = std::move(newResponder);
}
