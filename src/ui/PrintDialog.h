#pragma once

#include <functional>

class QPrinter;
class QWidget;

// The one way the program asks the user for a printer: the platform's print dialog. True when the
// user confirmed; the printer is then set up for the job. With a page count above 0 the dialog offers a
// range of pages 1 to that count and the current page; the printer's print range then says what was chosen.
bool choosePrinter(QPrinter& printer, QWidget* parent = nullptr, int pageCount = 0);

// Tests answer the print dialog instead of the user, typically by sending the job to a PDF file.
using PrintDialogResponder = std::function<bool(QPrinter&)>;
// An empty responder brings the real dialog back.
void setPrintDialogResponder(PrintDialogResponder responder);
