#pragma once

#include <QAbstractScrollArea>
#include <memory>

class PrintPages;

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
