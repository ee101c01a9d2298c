#pragma once

#include <QAbstractScrollArea>
#include <QDialog>
#include <memory>

class QLabel;
class QPrinter;
class ReportPages;
class ReportTable;

// The pages of a report, one under the other, each painted only when it comes into view.
class ReportPageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit ReportPageView(std::shared_ptr<const ReportPages> pages, QWidget* parent = nullptr);

    // The page at the top of the view, from 0; the last page once the view is scrolled to its end.
    int currentPage() const;
    void showPage(int index);
    void showPreviousPage();
    void showNextPage();
    // How many pages were painted since the view was made (pages painted again count again).
    int paintedPages() const { return m_paintedPages; }

signals:
    void currentPageChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double scale() const;
    double pageHeight() const; // on screen, with the gap under it
    int pageAtTop() const;
    void updateScrollBars();

    std::shared_ptr<const ReportPages> m_pages;
    int m_paintedPages = 0;
};

// The print preview "打印预览" of a report: the pages laid out at once and painted as they are
// shown, over the report table it shares with the report window (never a copy), and the button
// that prints them.
class ReportPreviewWindow : public QDialog
{
    Q_OBJECT
public:
    ReportPreviewWindow(std::shared_ptr<const ReportTable> table, QWidget* parent = nullptr);
    ~ReportPreviewWindow() override;

    int pageCount() const;
    ReportPageView& pageView() { return *m_view; }
    // Asks for a printer (the print dialog) and prints every page.
    void printReport();

private:
    void showPageNumber(int index);

    std::shared_ptr<const ReportTable> m_table;
    std::unique_ptr<QPrinter> m_printer;
    std::shared_ptr<const ReportPages> m_pages;
    ReportPageView* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
};
