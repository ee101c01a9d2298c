/*
 * Prints and previews an AdvancedGrid by running GridRenderer through a PrintPage onto a
 * PageSelectingDevice. That device has the printer's metrics, counts the pages begun on it, and
 * through its ForwardingEngine passes the drawing of one chosen page to a real painter while
 * dropping the rest. GridPages counts the pages once with no target; each paintPage then runs the
 * whole grid again and keeps only that page. GridDocument sets orientation and paper before layOut
 * builds a GridPages; gridPrint and gridPrintPreview use it.
 */
#include "ui/GridDocument.h"

#include "ui/AdvancedGrid.h"
#include "ui/GridRenderer.h"
#include "ui/PrintDialog.h"
#include "ui/PrintPage.h"
#include "ui/PrintPages.h"
#include "ui/PrintPreviewWindow.h"

#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>

#include <array>

namespace {
// Passes what a painter draws on to another painter, in that painter's coordinates, or drops it.
// Each call carries the source painter's pen, brush, font, transform and clip.
class ForwardingEngine : public QPaintEngine
{
public:
    // By claiming every feature, the engine gets each primitive as drawn, instead of QPainter
    // emulating what an engine lacks.
    ForwardingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    QPainter* target = nullptr; // null: drop
    QTransform base;            // device pixels to the target's coordinates

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // State changes are ignored because forward reads the pen, brush, transform and clip from
    // painter() at each draw.
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override
    {
        forward([&](QPainter& t) { t.drawPixmap(r, pixmap, source); });
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override
    {
        forward([&](QPainter& t) { t.drawImage(r, image, source); });
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& offset) override
    {
        forward([&](QPainter& t) { t.drawTiledPixmap(r, pixmap, offset); });
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        forward([&](QPainter& t) { t.drawTextItem(p, item); });
    }
    void drawPath(const QPainterPath& path) override
    {
        forward([&](QPainter& t) { t.drawPath(path); });
    }
    // PolylineMode draws an open line; the other modes pick the fill rule.
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        forward([&](QPainter& t) {
            if (mode == PolylineMode)
                t.drawPolyline(points, count);
            else
                t.drawPolygon(points, count, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        });
    }
    void drawRects(const QRectF* rects, int count) override
    {
        forward([&](QPainter& t) { t.drawRects(rects, count); });
    }
    void drawLines(const QLineF* lines, int count) override
    {
        forward([&](QPainter& t) { t.drawLines(lines, count); });
    }
    void drawEllipse(const QRectF& r) override
    {
        forward([&](QPainter& t) { t.drawEllipse(r); });
    }
    void drawPoints(const QPointF* points, int count) override
    {
        forward([&](QPainter& t) { t.drawPoints(points, count); });
    }

private:
    // save and restore leave the target's own state as the caller had it. The transform applies
    // the source painter's transform first and then base. The source clip is intersected with the
    // target's clip, so a clipped preview stays clipped.
    template <class Draw> void forward(Draw draw)
    {
        if (!target)
            return;
        const QPainter* source = painter();
        target->save();
        target->setTransform(source->combinedTransform() * base);
        if (source->hasClipping())
            target->setClipPath(source->clipPath(), Qt::IntersectClip);
        target->setPen(source->pen());
        target->setBrush(source->brush());
        target->setBrushOrigin(source->brushOrigin());
        target->setFont(source->font());
        target->setBackground(source->background());
        target->setBackgroundMode(source->backgroundMode());
        target->setOpacity(source->opacity());
        // Passing true only adds the source's hints; hints the target already has stay on.
        target->setRenderHints(source->renderHints(), true);
        draw(*target);
        target->restore();
    }
};

// A device with a printer's size and resolution whose pages go to a forwarding engine: the page
// asked for to the target painter, the others nowhere.
class PageSelectingDevice : public QPaintDevice
{
public:
    // The metrics are copied from the model so the layout runs at the printer's size and
    // resolution. A wantedPage of -1 matches no page, which leaves the device only counting.
    PageSelectingDevice(const QPaintDevice& model, int wantedPage, QPainter* target)
        : m_wantedPage(wantedPage), m_target(target)
    {
        m_metrics[PdmWidth] = model.width();
        m_metrics[PdmHeight] = model.height();
        m_metrics[PdmWidthMM] = model.widthMM();
        m_metrics[PdmHeightMM] = model.heightMM();
        m_metrics[PdmNumColors] = model.colorCount();
        m_metrics[PdmDepth] = model.depth();
        m_metrics[PdmDpiX] = model.logicalDpiX();
        m_metrics[PdmDpiY] = model.logicalDpiY();
        m_metrics[PdmPhysicalDpiX] = model.physicalDpiX();
        m_metrics[PdmPhysicalDpiY] = model.physicalDpiY();
        // The ratio is fixed at 1, so the device's pixels are taken as they are.
        m_metrics[PdmDevicePixelRatio] = 1;
        m_metrics[PdmDevicePixelRatioScaled] = int(devicePixelRatioFScale());
        // base is the target's transform at construction, so the forwarded drawing keeps whatever
        // scaling the caller set up on the target.
        if (target)
            m_engine.base = target->transform();
        choosePage();
    }

    QPaintEngine* paintEngine() const override { return &m_engine; }
    void newPage()
    {
        ++m_page;
        choosePage();
    }
    // Pages are the newPage calls plus the first: two calls give 3.
    int pages() const { return m_page + 1; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // A metric outside the array reads as 0.
        return metric >= 0 && metric < int(m_metrics.size()) ? m_metrics[metric] : 0;
    }

private:
    // The engine's target is switched at each page change, so only the wanted page reaches the
    // painter.
    void choosePage() { m_engine.target = m_page == m_wantedPage ? m_target : nullptr; }

    // The array is sized so that every metric enum up to PdmDevicePixelRatioScaled indexes it.
    std::array<int, PdmDevicePixelRatioScaled + 1> m_metrics{};
    int m_wantedPage;
    int m_page = 0;
    QPainter* m_target;
    mutable ForwardingEngine m_engine;
};

// Runs the grid's print over the device, page after page; gives the number of pages.
int renderGrid(const AdvancedGrid& grid, PageSelectingDevice& device)
{
    QPainter painter;
    // A device that cannot be painted on counts as 0 pages.
    if (!painter.begin(&device))
        return 0;
    const GridPageSetup& setup = grid.pageSetup();
    // The setup's margins are divided by ten to give millimetres: 250 becomes 25.0 mm.
    const QMarginsF marginsMm(setup.leftMargin / 10.0, setup.topMargin / 10.0, setup.rightMargin / 10.0,
                              setup.bottomMargin / 10.0);
    // The callback advances the device to its next page, which both counts pages and switches the
    // forwarding target.
    PrintPage page(
        painter, device, [&device] { device.newPage(); }, marginsMm, setup.pageNumberPoints);
    GridRenderer::paint(grid, page);
    // finish runs before end, while the painter can still draw.
    page.finish();
    painter.end();
    return device.pages();
}

class GridPages : public PrintPages
{
public:
    GridPages(QPointer<const AdvancedGrid> grid, const QPagedPaintDevice& device)
        : m_grid(std::move(grid)), m_layout(device.pageLayout()), m_paper(device.width(), device.height()),
          m_dpi(device.logicalDpiX())
    {
        // A device of the printer's metrics that keeps them once the printer is gone.
        m_model = std::make_unique<PageSelectingDevice>(device, -1, nullptr);
        if (m_grid) {
            // A counting pass with no target; its total is what the print dialog and the preview
            // get as the page count.
            PageSelectingDevice counting(*m_model, -1, nullptr);
            m_pageCount = renderGrid(*m_grid, counting);
        }
    }

    int pageCount() const override { return m_pageCount; }
    void paintPage(int index, QPainter& painter) const override
    {
        // The QPointer reads null once the grid is destroyed, and pages then draw nothing.
        if (!m_grid || index < 0 || index >= m_pageCount)
            return;
        // Each page runs the whole grid again and keeps only page `index`, so drawing one page
        // costs a full render.
        PageSelectingDevice device(*m_model, index, &painter);
        renderGrid(*m_grid, device);
    }
    QSizeF paperSize() const override { return m_paper; }
    double dotsPerInch() const override { return m_dpi; }
    QPageLayout pageLayout() const override { return m_layout; }

private:
    QPointer<const AdvancedGrid> m_grid;
    std::unique_ptr<PageSelectingDevice> m_model;
    QPageLayout m_layout;
    QSizeF m_paper;
    double m_dpi;
    int m_pageCount = 0;
};
} // namespace

void GridDocument::preparePrinter(QPrinter& printer) const
{
    // An orientation of 1 is landscape; any other value gives portrait.
    if (m_grid)
        printer.setPageOrientation(m_grid->pageSetup().orientation == 1 ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
    PrintPage::usePaperWithoutMargins(printer);
}

std::unique_ptr<PrintPages> GridDocument::layOut(const QPagedPaintDevice& device) const
{
    return std::make_unique<GridPages>(m_grid, device);
}

void gridPrint(const AdvancedGrid& grid)
{
    QPrinter printer(QPrinter::HighResolution);
    const GridDocument document(grid);
    // The printer is set up before layOut so the page count uses its paper and orientation.
    document.preparePrinter(printer);
    const std::unique_ptr<PrintPages> pages = document.layOut(printer);
    // Cancelling the printer choice prints nothing.
    if (!choosePrinter(printer, grid.window(), pages->pageCount()))
        return;
    printDocument(*pages, printer);
}

void gridPrintPreview(const AdvancedGrid& grid)
{
    // The preview window gets a shared GridDocument and the grid's window as its parent.
    auto* preview = new PrintPreviewWindow(std::make_shared<GridDocument>(grid), grid.window());
    preview->show();
}
