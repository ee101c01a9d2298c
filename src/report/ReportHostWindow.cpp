#include "report/ReportHostWindow.h"

#include "db/Recordset.h"
#include "report/ReportBuilder.h"
#include "report/ReportPreviewWindow.h"
#include "ui/BusyWork.h"
#include "ui/MessageBox.h"
#include "ui/ReportListView.h"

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

bool buildReport(const ReportRequest& request)
{
    const ReportListView* list = request.sourceList.list.data();
    if (!list) {
        messageBox(QStringLiteral("非报表型列表框，不能预览"), MessageButtons::Ok, MessageIcon::Information,
                   QStringLiteral("提示"));
        return true;
    }
    ReportHostWindow* host = findWindow<ReportHostWindow>();
    if (!host)
        host = loadWindow<ReportHostWindow>(WindowMode::Modeless);
    bool built = false;
    bool cancelled = false;
    {
        BusyWork busy(QStringLiteral("正在生成报表"), BusyWork::Cancel::Yes);
        built = host->fillDataSource(request, *list, &busy);
        cancelled = busy.cancelled();
    }
    if (cancelled) {
        // Nothing of the half-built report stays.
        host->dropReport();
        return false;
    }
    if (!built) {
        errorBox(QStringLiteral("找不到打印表格模板！"), MessageIcon::Error);
        return true;
    }
    // After the progress window is gone: the preview belongs to the window the report was asked from.
    host->openPrintPreview();
    return true;
}
