/*
 * Shows a report table in the shared print preview, wrapped in a ReportDocument.
 */
#include "report/ReportPreviewWindow.h"

#include "report/ReportDocument.h"

ReportPreviewWindow::ReportPreviewWindow(std::shared_ptr<const ReportTable> table, QWidget* parent)
    : PrintPreviewWindow(std::make_shared<ReportDocument>(std::move(table)), parent)
{
}
