#pragma once

#include "report/ReportTable.h"
#include "ui/Window.h"

#include <QByteArray>
#include <QWidget>
#include <memory>

class BusyWork;
class ReportListView;
struct ReportRequest;

// The hidden window that holds a report while its print preview is open: the report's data source
// (数据源1) and the table that shows it and opens the preview (表格1). It goes, and gives back the
// memory the report held, once the last preview it opened is closed.
class ReportHostWindow : public QWidget, public LoadableWindow
{
    Q_OBJECT
public:
    ReportHostWindow();

    bool shownAtLoad() const override { return false; }

    // Lays the request out in the data source from the built-in template; false when the template
    // does not load.
    bool fillDataSource(const ReportRequest& request, const ReportListView& list, BusyWork* busy = nullptr);
    // Opens the print preview "打印预览" of what the table shows, without waiting for it.
    void openPrintPreview();
    // Lets go of the report last built; the window goes unless a preview it opened is still open.
    void dropReport();
    // The previews this window opened that are still open.
    int openPreviews() const { return m_openPreviews; }

    const ReportTable& dataSource() const { return *m_dataSource; }

    // Tests replace the template to see a build fail; empty bytes bring the built-in one back.
    static void setTemplateForTesting(const QByteArray& bytes);

private:
    void previewClosed();

    // Shared with the preview, which may outlive this window; every build starts a new table.
    std::shared_ptr<ReportTable> m_dataSource = std::make_shared<ReportTable>();
    int m_openPreviews = 0;
};

// Builds the report in the hidden report window and opens its print preview; the report window goes
// once the preview is closed. Refuses a request without a report list. A long build shows its progress
// with 取消; false when the user cancelled it, and then nothing of it is left.
bool buildReport(const ReportRequest& request);
