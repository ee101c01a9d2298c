#pragma once

#include "report/ReportTable.h"
#include "ui/Window.h"

#include <QByteArray>
#include <QTimer>
#include <QWidget>
#include <memory>

class ReportListView;
struct ReportRequest;

// The hidden window that holds a report while its print preview is open: the report's data source
// (数据源1), the table that shows it and opens the preview (表格1), and the clock of the preview
// watcher (时钟1).
class ReportHostWindow : public QWidget, public LoadableWindow
{
    Q_OBJECT
public:
    ReportHostWindow();

    bool shownAtLoad() const override { return false; }

    // Lays the request out in the data source from the built-in template; false when the template
    // does not load.
    bool fillDataSource(const ReportRequest& request, const ReportListView& list);
    // Opens the print preview "打印预览" of what the table shows, without waiting for it.
    void openPrintPreview();
    // Looks for the preview window and starts the clock at 200 ms.
    void startWatching();
    // The clock's tick: while a preview window exists look again, else stop and go.
    void watchPreviewWindow();

    const ReportTable& dataSource() const { return *m_dataSource; }
    QTimer& clock() { return m_clock; }

    // Tests replace the template to see a build fail; empty bytes bring the built-in one back.
    static void setTemplateForTesting(const QByteArray& bytes);

private:
    // Shared with the preview, which may outlive this window; every build starts a new table.
    std::shared_ptr<ReportTable> m_dataSource = std::make_shared<ReportTable>();
    QTimer m_clock;
};

// Searches the top-level windows for a visible one titled exactly "打印预览" and keeps it in
// previewWindowHandle (null when there is none).
void findPreviewWindow();
