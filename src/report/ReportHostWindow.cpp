#include "report/ReportHostWindow.h"

#include "report/ReportBuilder.h"
#include "report/ReportPreviewWindow.h"
#include "ui/ProgramState.h"

#include <QApplication>
#include <QPointer>

namespace {
QByteArray& templateOverride()
{
    static QByteArray bytes;
    return bytes;
}

const QString previewTitle = QStringLiteral("打印预览");
} // namespace

ReportHostWindow::ReportHostWindow()
{
    setObjectName(QStringLiteral("ReportHostWindow"));
    m_clock.setObjectName(QStringLiteral("时钟1"));
    connect(&m_clock, &QTimer::timeout, this, &ReportHostWindow::watchPreviewWindow);
}

bool ReportHostWindow::fillDataSource(const ReportRequest& request, const ReportListView& list)
{
    // A window reused while the watcher of an earlier report still runs: the watcher starts again
    // after this build, and must not free the window in the middle of it.
    m_clock.stop();
    const QByteArray bytes = templateOverride().isNull() ? ReportTable::builtInTemplate() : templateOverride();
    m_dataSource = std::make_shared<ReportTable>();
    return fillReportTable(*m_dataSource, bytes, request, ListReportSource(list));
}

void ReportHostWindow::openPrintPreview()
{
    // The preview outlives the settings window; it belongs to the modal window it was asked from.
    auto* preview = new ReportPreviewWindow(m_dataSource, modalOwner());
    preview->show();
}

void ReportHostWindow::startWatching()
{
    // The search lets pending events run; the window may be gone when it returns.
    const QPointer<ReportHostWindow> self(this);
    findPreviewWindow();
    if (self && !detail::isDestroyed(this))
        m_clock.start(200);
}

void ReportHostWindow::watchPreviewWindow()
{
    if (programState().previewWindowHandle != 0) {
        findPreviewWindow();
        return;
    }
    m_clock.stop();
    destroyWindow(this);
}

void ReportHostWindow::setTemplateForTesting(const QByteArray& bytes)
{
    templateOverride() = bytes;
}

void findPreviewWindow()
{
    programState().previewWindowHandle = 0;
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        windows.append(widget);
    for (const QPointer<QWidget>& window : windows) {
        if (!window)
            continue;
        const QString title = window->windowTitle();
        QCoreApplication::processEvents();
        if (!window || title.isEmpty())
            continue;
        if (window->isVisible() && title == previewTitle) {
            programState().previewWindowHandle = reinterpret_cast<quintptr>(window.data());
            return;
        }
    }
}
