#include "report/ReportHostWindow.h"

#include "db/Recordset.h"
#include "report/ReportBuilder.h"
#include "report/ReportPreviewWindow.h"

namespace {
QByteArray& templateOverride()
{
    static QByteArray bytes;
    return bytes;
}
} // namespace

ReportHostWindow::ReportHostWindow()
{
    setObjectName(QStringLiteral("ReportHostWindow"));
}

bool ReportHostWindow::fillDataSource(const ReportRequest& request, const ReportListView& list, BusyWork* busy)
{
    const QByteArray bytes = templateOverride().isNull() ? ReportTable::builtInTemplate() : templateOverride();
    m_dataSource = std::make_shared<ReportTable>();
    return fillReportTable(*m_dataSource, bytes, request, ListReportSource(list), busy);
}

void ReportHostWindow::openPrintPreview()
{
    // The preview outlives the settings window; it belongs to the modal window it was asked from.
    auto* preview = new ReportPreviewWindow(m_dataSource, modalOwner());
    ++m_openPreviews;
    connect(preview, &QObject::destroyed, this, &ReportHostWindow::previewClosed);
    preview->show();
}

void ReportHostWindow::previewClosed()
{
    --m_openPreviews;
    dropReport();
}

void ReportHostWindow::dropReport()
{
    // An open preview keeps its own share of the table it shows. A large report leaves much freed
    // memory; what other windows kept for their next read stays.
    const std::size_t othersKept = RowStore::reserveSize();
    m_dataSource = std::make_shared<ReportTable>();
    if (m_openPreviews > 0)
        return;
    RowStore::releaseReserve(othersKept);
    destroyWindow(this);
}

void ReportHostWindow::setTemplateForTesting(const QByteArray& bytes)
{
    templateOverride() = bytes;
}
