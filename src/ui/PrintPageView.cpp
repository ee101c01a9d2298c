/*
 * Shows the pages of a PrintPages one under the other in a scroll area and paints only the sheets
 * that meet the exposed region, each moved and scaled from device pixels to screen pixels. scale()
 * derives the screen factor from the fit mode or the stored zoom, and pageHeight(), the scroll
 * ranges, the page lookup and painting all build on it. A change of zoom or size must therefore
 * call updateScrollBars() before showPage(). The vertical scroll value is the only record of the
 * current page, and every change of it emits currentPageChanged.
 */
#include "ui/PrintPageView.h"

#include "ui/PrintPages.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {
// The gap is both the margin around the sheets and the space under each one, so one page takes
// paper height times scale plus pageGap.
constexpr int pageGap = 12; // screen pixels around the pages
// The screen resolution behind the natural size: on a 1200 dpi device the natural scale is 96 /
// 1200 = 0.08 screen pixels per device pixel.
constexpr double screenDpi = 96.0;
constexpr double zoomStep = 1.25;
// The zoom limits are factors of the natural scale, so the zoom runs from 0.1 to 8 times it.
constexpr double smallestZoom = 0.1;
constexpr double largestZoom = 8.0;
} // namespace

PrintPageView::PrintPageView(std::shared_ptr<const PrintPages> pages, QWidget* parent)
    : QAbstractScrollArea(parent), m_pages(std::move(pages))
{
    // The grey window colour fills the space around the white sheets that paintEvent draws.
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    viewport()->setPalette(palette);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
    // Scrolling by bar, wheel or showPage all report the page now at the top.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit currentPageChanged(currentPage()); });
    updateScrollBars();
}

// Fit::Width fills the viewport less its two gaps, so a 1000-pixel viewport and paper 9920 device
// pixels wide give 976 / 9920 ≈ 0.098. Fit::WholePage takes the smaller of the width and height
// factors. Both fits are held at least at the smallest zoom. std::max(1.0, …) keeps a zero dpi or
// paper size from dividing by zero.
double PrintPageView::scale() const
{
    const QSizeF paper = m_pages->paperSize();
    const double natural = screenDpi / std::max(1.0, m_pages->dotsPerInch());
    const double width = (viewport()->width() - 2.0 * pageGap) / std::max(1.0, paper.width());
    switch (m_fit) {
    case Fit::Width:
        return std::max(natural * smallestZoom, width);
    case Fit::WholePage:
        return std::max(natural * smallestZoom,
                        std::min(width, (viewport()->height() - 2.0 * pageGap) / std::max(1.0, paper.height())));
    case Fit::None:
        break;
    }
    return natural * m_zoom;
}

// The page is read before the scale changes, because currentPage() divides the scroll value by the
// old page height. It is shown again once the ranges are recomputed.
void PrintPageView::setZoom(Fit fit, double zoom)
{
    const int page = currentPage();
    m_fit = fit;
    m_zoom = std::clamp(zoom, smallestZoom, largestZoom);
    updateScrollBars();
    showPage(page);
    // A page wider than the view shows its middle.
    horizontalScrollBar()->setValue(horizontalScrollBar()->maximum() / 2);
    viewport()->update();
}

void PrintPageView::fitWidth()
{
    setZoom(Fit::Width, m_zoom);
}

void PrintPageView::fitWholePage()
{
    setZoom(Fit::WholePage, m_zoom);
}

// Works from the scale shown now, not from m_zoom, so zooming in from a fit starts at the fitted
// size: a fit at 0.5 times natural becomes zoom 0.625 with Fit::None.
void PrintPageView::zoomIn()
{
    const double natural = screenDpi / std::max(1.0, m_pages->dotsPerInch());
    setZoom(Fit::None, scale() / natural * zoomStep);
}

void PrintPageView::zoomOut()
{
    const double natural = screenDpi / std::max(1.0, m_pages->dotsPerInch());
    setZoom(Fit::None, scale() / natural / zoomStep);
}

double PrintPageView::pageHeight() const
{
    return m_pages->paperSize().height() * scale() + pageGap;
}

// The +1 absorbs showPage's rounding. With a step of 1134.56, showPage(2) sets lround(2269.12) =
// 2269, and 2269 / 1134.56 would give page 1, while 2270 / 1134.56 gives page 2. The clamp yields
// 0 when there are no pages.
int PrintPageView::pageAtTop() const
{
    // Give or take the pixel that showPage rounds.
    return std::clamp(int((verticalScrollBar()->value() + 1) / pageHeight()), 0, std::max(0, m_pages->pageCount() - 1));
}

int PrintPageView::currentPage() const
{
    // At the end of the scroll range the last page's top may not reach the top of the view.
    const QScrollBar* bar = verticalScrollBar();
    // maximum > 0 leaves a view that shows everything without scrolling to pageAtTop().
    if (bar->maximum() > 0 && bar->value() >= bar->maximum())
        return std::max(0, m_pages->pageCount() - 1);
    return pageAtTop();
}

void PrintPageView::showPage(int index)
{
    // An out-of-range index is clamped, so showNextPage on the last page stays there. The scroll
    // bar clamps the value to its range, which is why the last pages may not reach the top.
    const int page = std::clamp(index, 0, std::max(0, m_pages->pageCount() - 1));
    verticalScrollBar()->setValue(int(std::lround(page * pageHeight())));
}

void PrintPageView::showPreviousPage()
{
    // When the view is so tall that the page before the last one cannot come to its top either, go
    // back from the page that is at the top.
    const int before = verticalScrollBar()->value();
    showPage(currentPage() - 1);
    // At the end of the range currentPage() reports the last page. When the page before it also
    // maps to the maximum, the value does not drop, so the step back is taken from the page really
    // at the top.
    if (verticalScrollBar()->value() >= before)
        showPage(pageAtTop() - 1);
}

void PrintPageView::showNextPage()
{
    showPage(currentPage() + 1);
}

void PrintPageView::showLastPage()
{
    showPage(m_pages->pageCount() - 1);
}

void PrintPageView::updateScrollBars()
{
    // Three pages with a step of 1134.56 give 3415.68 in total. With a 700-pixel viewport the
    // range is 0 to 2715, so the largest value shows the bottom of the last page.
    const double total = pageHeight() * m_pages->pageCount() + pageGap;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, int(total) - viewport()->height()));
    const int width = int(m_pages->paperSize().width() * scale()) + 2 * pageGap;
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

void PrintPageView::resizeEvent(QResizeEvent* event)
{
    // Read before the resize, since under a fit the page height changes with the viewport.
    const int page = currentPage();
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    showPage(page);
}

void PrintPageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const double s = scale();
    const QSizeF paper = m_pages->paperSize() * s;
    const double step = pageHeight();
    const double top = verticalScrollBar()->value();
    // A sheet narrower than the viewport is centred. A wider one starts after the gap and moves
    // with the horizontal scroll bar.
    const double left =
        std::max(double(pageGap), (viewport()->width() - paper.width()) / 2) - horizontalScrollBar()->value();
    const QRect exposed = event->rect();
    // With top 2269, an exposed area from 0 to 699 and a step of 1134.56, pages 1 to 2 are
    // visited. The range ignores the top gap, and the intersects test skips a sheet it includes
    // that is not exposed.
    const int first = std::max(0, int((top + exposed.top()) / step));
    const int last = std::min(m_pages->pageCount() - 1, int((top + exposed.bottom()) / step));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int index = first; index <= last; ++index) {
        const QRectF sheet(left, pageGap + index * step - top, paper.width(), paper.height());
        if (!sheet.intersects(exposed))
            continue;
        painter.fillRect(sheet, Qt::white);
        // The clip keeps a page's painting on its sheet. save/restore returns the painter to
        // screen coordinates for the next sheet. paintPage draws in device pixels on the full
        // paper.
        painter.save();
        painter.setClipRect(sheet);
        painter.translate(sheet.topLeft());
        painter.scale(s, s);
        m_pages->paintPage(index, painter);
        painter.restore();
        ++m_paintedPages;
    }
}
