/*
 * Passes the shared report table to the painter for printer settings and to ReportPages for its
 * page layout.
 */
#include "report/ReportDocument.h"

#include "report/ReportPages.h"
#include "report/ReportPainter.h"

void ReportDocument::preparePrinter(QPrinter& printer) const
{
    ReportPainter::preparePrinter(*m_table, printer);
}

std::unique_ptr<PrintPages> ReportDocument::layOut(const QPagedPaintDevice& device) const
{
    return std::make_unique<ReportPages>(m_table, device);
}
