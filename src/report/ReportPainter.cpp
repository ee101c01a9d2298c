#include "report/ReportPainter.h"

#include "report/ReportTable.h"
#include "ui/PrintPage.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace {
QPageSize paperSize(int index)
{
    switch (index) {
    // The papers the print dialog knows by their own names, so that it shows them as chosen.
    case 1:
        return QPageSize(QPageSize::A3);
    case 3:
        return QPageSize(QPageSize::A5);
    case 4:
        return QPageSize(QPageSize::B4); // 250 x 353 mm
    case 5:
        return QPageSize(QPageSize::JisB5); // 182 x 257 mm
    case 6:
        return QPageSize(QSizeF(215, 275), QPageSize::Millimeter, QStringLiteral("四开"));
    case 7:
        return QPageSize(QPageSize::Prc16K); // 146 x 215 mm
    case 8:
        return QPageSize(QPageSize::Prc32K); // 97 x 151 mm
    default:
        return QPageSize(QPageSize::A4); // "默认纸", A4 and no choice
    }
}
} // namespace

void ReportPainter::preparePrinter(const ReportTable& table, QPrinter& printer)
{
    const PageSetup& setup = table.pageSetup();
    printer.setPageSize(paperSize(setup.paper));
    printer.setPageOrientation(setup.orientation == Orientation::Portrait ? QPageLayout::Portrait
                                                                          : QPageLayout::Landscape);
    PrintPage::usePaperWithoutMargins(printer);
}
