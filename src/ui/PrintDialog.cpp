#include "ui/PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>
#include <utility>

namespace {
PrintDialogResponder& responder()
{
    static PrintDialogResponder instance;
    return instance;
}
} // namespace

bool choosePrinter(QPrinter& printer, QWidget* parent)
{
    if (responder())
        return responder()(printer);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void setPrintDialogResponder(PrintDialogResponder newResponder)
{
    responder() = std::move(newResponder);
}
