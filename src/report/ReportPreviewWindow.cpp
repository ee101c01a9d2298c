#include "report/ReportPreviewWindow.h"

#include "report/ReportPages.h"
#include "report/ReportTable.h"

void ReportDocument::preparePrinter(QPrinter& printer) const
{
    ReportPainter::preparePrinter(*m_table, printer);
}

std::unique_ptr<PrintPages> ReportDocument::layOut(const QPagedPaintDevice& device) const
{
    return std::make_unique<ReportPages>(m_table, device);
}

ReportPreviewWindow::ReportPreviewWindow(std::shared_ptr<const ReportTable> table, QWidget* parent)
    : PrintPreviewWindow(std::make_shared<ReportDocument>(std::move(table)), parent)
{
}
