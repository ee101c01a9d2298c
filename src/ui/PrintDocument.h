#pragma once

#include <QString>
#include <memory>

class PrintPages;
class QPagedPaintDevice;
class QPrinter;

// Something the program prints: a report, a sheet's grid.
class PrintDocument
{
public:
    virtual ~PrintDocument() = default;
    // Paper, orientation and the full-page mode the document asks for.
    virtual void preparePrinter(QPrinter& printer) const = 0;
    virtual std::unique_ptr<PrintPages> layOut(const QPagedPaintDevice& device) const = 0;
};

// Prints pages laid out before the print dialog onto the printer it set up, page for page as they
// were laid out: their paper and orientation go back on the printer first, since the dialog puts its
// own default in place of a paper it does not list, and a printer that will not take them prints
// nothing and says so. The pages of the range the dialog asked for (all, a range, the current page)
// are printed, as many copies as it asked for where the printer does not make them itself, with a
// progress window "正在打印 第 n 页 / 共 N 页". Its 取消 aborts the job: a PDF file being written is
// removed, and the user is told "打印已取消。". currentPage is the page a "current page" print means
// (from 0). Gives the number of pages printed, 0 when the job was refused or cancelled.
int printDocument(const PrintPages& pages, QPrinter& printer, int currentPage = 0);

// "第 n 页 / 共 N 页", as the print progress and the print preview show it (page from 1).
QString pageOfPages(int page, int pages);
