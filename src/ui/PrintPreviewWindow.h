#pragma once

#include <QAbstractScrollArea>
#include <QDialog>
#include <QPageLayout>
#include <QSizeF>
#include <memory>

class QLabel;
class QPagedPaintDevice;
class QPainter;
class QPrinter;

// A document laid out in pages for one device (a printer, a PDF writer, the print preview). The layout
// only measures; each page is painted when it is asked for.
class PrintPages
{
public:
    virtual ~PrintPages() = default;
    virtual int pageCount() const = 0;
    // Paints page index (from 0) in the device's coordinates, on the full paper.
    virtual void paintPage(int index, QPainter& painter) const = 0;
    virtual QSizeF paperSize() const = 0; // device pixels
    virtual double dotsPerInch() const = 0;
    // The paper and orientation the pages were laid out on.
    virtual QPageLayout pageLayout() const = 0;
};

// Something the program prints: a report, a sheet's grid.
class PrintDocument
{
public:
    virtual ~PrintDocument() = default;
    // Paper, orientation and the full-page mode the document asks for.
    virtual void preparePrinter(QPrinter& printer) const = 0;
    virtual std::unique_ptr<PrintPages> layOut(const QPagedPaintDevice& device) const = 0;
};

// Prints pages laid out before the print dialog onto the printer it set up, page for page as they
// were laid out: their paper and orientation go back on the printer first, since the dialog puts its
// own default in place of a paper it does not list, and a printer that will not take them prints
// nothing and says so. The pages of the range the dialog asked for (all, a range, the current page)
// are printed, as many copies as it asked for where the printer does not make them itself, with a
// progress window "正在打印 第 n 页 / 共 N 页". Its 取消 aborts the job: a PDF file being written is
// removed, and the user is told "打印已取消。". currentPage is the page a "current page" print means
// (from 0). Gives the number of pages printed, 0 when the job was refused or cancelled.
int printDocument(const PrintPages& pages, QPrinter& printer, int currentPage = 0);

// The pages of a document, one under the other, each painted only when it comes into view, at a zoom
// the user chooses: the page's width, the whole page, or a factor of its natural size.
class PrintPageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class Fit { Width, WholePage, None };

    explicit PrintPageView(std::shared_ptr<const PrintPages> pages, QWidget* parent = nullptr);

    // The page at the top of the view, from 0; the last page once the view is scrolled to its end.
    int currentPage() const;
    void showPage(int index);
    void showPreviousPage();
    void showNextPage();
    void showFirstPage() { showPage(0); }
    void showLastPage();

    // Screen pixels per device pixel.
    double scale() const;
    Fit fit() const { return m_fit; }
    void fitWidth();
    void fitWholePage();
    void zoomIn();
    void zoomOut();

    // How many pages were painted since the view was made (pages painted again count again).
    int paintedPages() const { return m_paintedPages; }

signals:
    void currentPageChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setZoom(Fit fit, double zoom);
    double pageHeight() const; // on screen, with the gap under it
    int pageAtTop() const;
    void updateScrollBars();

    std::shared_ptr<const PrintPages> m_pages;
    Fit m_fit = Fit::Width;
    double m_zoom = 1.0; // times the paper's natural size on screen, when not fitted
    int m_paintedPages = 0;
};

// The print preview "打印预览": the pages of a document laid out at once for the printer and painted as
// they are shown, the zoom, the page buttons and "第 n 页 / 共 N 页", and 打印, which asks for a
// printer (the print dialog) and prints the pages it asks for.
class PrintPreviewWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PrintPreviewWindow(std::shared_ptr<const PrintDocument> document, QWidget* parent = nullptr);
    ~PrintPreviewWindow() override;

    int pageCount() const;
    PrintPageView& pageView() { return *m_view; }
    void printPages();

private:
    void showPageNumber(int index);

    std::shared_ptr<const PrintDocument> m_document;
    std::unique_ptr<QPrinter> m_printer;
    std::shared_ptr<const PrintPages> m_pages;
    PrintPageView* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
};
