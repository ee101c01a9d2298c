#include "ui/PrintDocument.h"

#include "platform/Text.h"
#include "ui/BusyWork.h"
#include "ui/MessageBox.h"
#include "ui/PrintPage.h"
#include "ui/PrintPages.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cstdlib>

QString pageOfPages(int page, int pages)
{
    return QStringLiteral("第 ") + toText(page) + QStringLiteral(" 页 / 共 ") + toText(pages) + QStringLiteral(" 页");
}

namespace {
// The pages the print dialog asked for, from 0, in order.
QVector<int> chosenPages(const QPrinter& printer, int pageCount, int currentPage)
{
    QVector<int> pages;
    switch (printer.printRange()) {
    case QPrinter::CurrentPage:
        if (currentPage >= 0 && currentPage < pageCount)
            pages.append(currentPage);
        break;
    case QPrinter::PageRange: {
        const QPageRanges ranges = printer.pageRanges();
        for (int page = 1; page <= pageCount; ++page) {
            if (ranges.isEmpty() ? page >= printer.fromPage() && (printer.toPage() == 0 || page <= printer.toPage())
                                 : ranges.contains(page))
                pages.append(page - 1);
        }
        break;
    }
    default:
        for (int page = 0; page < pageCount; ++page)
            pages.append(page);
        break;
    }
    return pages;
}

// Puts the paper the pages were laid out on back on the printer; false when the printer does not take
// it. The margins may come back as the printer's own: the pages paint on the full paper.
bool usePaperOf(const PrintPages& pages, QPrinter& printer)
{
    const QPageLayout wanted = pages.pageLayout();
    printer.setPageLayout(wanted);
    PrintPage::usePaperWithoutMargins(printer);
    const QPageLayout taken = printer.pageLayout();
    const QSizeF wantedSize = wanted.fullRect(QPageLayout::Point).size();
    const QSizeF takenSize = taken.fullRect(QPageLayout::Point).size();
    return taken.orientation() == wanted.orientation() && std::abs(takenSize.width() - wantedSize.width()) < 1 &&
           std::abs(takenSize.height() - wantedSize.height()) < 1 && printer.width() > 0 && printer.height() > 0;
}

// What a job leaves when it is cancelled: nothing of a file, and a printer told to drop the job where
// its engine can.
void abortJob(QPrinter& printer, QPainter& painter)
{
    printer.abort();
    painter.end();
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        QFile::remove(printer.outputFileName());
}
} // namespace

int printDocument(const PrintPages& pages, QPrinter& printer, int currentPage)
{
    if (!usePaperOf(pages, printer)) {
        messageBox(QStringLiteral("打印机不支持所选的纸张，请在打印设置里另选纸张。"), MessageButtons::Ok,
                   MessageIcon::Error, QStringLiteral("错误"));
        return 0;
    }
    const QVector<int> chosen = chosenPages(printer, pages.pageCount(), currentPage);
    if (chosen.isEmpty())
        return 0;
    // A printer that makes its copies itself gets one; a file gets them all.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QVector<int> order;
    if (printer.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy)
            order += chosen;
    } else {
        for (const int page : chosen)
            order += QVector<int>(copies, page);
    }
    const int total = int(order.size());
    // The pages were laid out for this paper; a printer of another resolution gets them scaled.
    const double scaleX = printer.width() / std::max(1.0, pages.paperSize().width());
    const double scaleY = printer.height() / std::max(1.0, pages.paperSize().height());
    bool cancelled = false;
    {
        BusyWork busy(pageOfPages(1, total).prepend(QStringLiteral("正在打印 ")), BusyWork::Cancel::Yes);
        QPainter painter;
        if (!painter.begin(&printer))
            return 0;
        int painted = 0;
        for (const int page : order) {
            if (!busy.step(painted, total, QStringLiteral("正在打印 ") + pageOfPages(painted + 1, total))) {
                cancelled = true;
                break;
            }
            if (painted > 0)
                printer.newPage();
            painter.save();
            painter.scale(scaleX, scaleY);
            pages.paintPage(page, painter);
            painter.restore();
            ++painted;
        }
        if (cancelled)
            abortJob(printer, painter);
        else
            painter.end();
    }
    if (cancelled) {
        messageBox(QStringLiteral("打印已取消。"), MessageButtons::Ok, MessageIcon::Information,
                   QStringLiteral("提示"));
        return 0;
    }
    return total;
}
