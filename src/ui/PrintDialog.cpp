/*
 * Asks the user for a printer through the platform's print dialog, unless a responder set by
 * setPrintDialogResponder answers in its place. Both functions share that responder through one
 * function-local static.
 */
#include "ui/PrintDialog.h"

#include "ui/Window.h"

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

bool choosePrinter(QPrinter& printer, QWidget* parent, int pageCount)
{
    if (responder())
        return responder()(printer);
    QPrintDialog dialog(&printer, parent);
    // Its 选项 make it taller: it stays on a small screen, 打印 and 取消 in reach.
    keepWithinScreen(&dialog);
    // A positive page count offers a range and the current page; otherwise range choice is
    // switched off.
    if (pageCount > 0) {
        dialog.setMinMax(1, pageCount);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    } else {
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    }
    return dialog.exec() == QDialog::Accepted;
}

void setPrintDialogResponder(PrintDialogResponder newResponder)
{
    responder() = std::move(newResponder);
}
