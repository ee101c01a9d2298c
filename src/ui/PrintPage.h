#pragma once

#include <QMarginsF>
#include <QRectF>
#include <functional>

class QPainter;
class QPaintDevice;
class QPagedPaintDevice;

// Page-by-page painting on a paged device (a printer, a PDF writer, the print preview): the
// printable area inside the margins and the running position where the next thing goes. The
// grid renderer and the Printer's text lines share one of these, so a job can hold both.
class PrintPage
{
public:
    // Margins in millimetres from the paper's edges. The device must paint on the full paper
    // (QPrinter::setFullPage(true), or zero page margins); usePaperWithoutMargins() does that.
    // A page-number size above 0 prints each page's number, in that many points, centred in the
    // bottom margin.
    PrintPage(QPainter& painter, QPagedPaintDevice& device, const QMarginsF& marginsMm, int pageNumberPoints = 0);
    // Pages on a device that is not a paged one: `newPage` starts the next page.
    PrintPage(QPainter& painter, QPaintDevice& device, std::function<void()> newPage, const QMarginsF& marginsMm,
              int pageNumberPoints = 0);

    static void usePaperWithoutMargins(QPagedPaintDevice& device);

    QPainter& painter() { return m_painter; }
    QPaintDevice& device() { return m_device; }
    // Device pixels per millimetre.
    double dotsPerMm() const { return m_dotsPerMm; }
    // The printable area of every page, in device pixels.
    const QRectF& area() const { return m_area; }

    double y() const { return m_y; }
    void setY(double y) { m_y = y; }
    double remaining() const { return m_area.bottom() - m_y; }
    bool atTop() const { return m_y <= m_area.top(); }
    int pageNumber() const { return m_pageNumber; }

    // Ends the page (its number printed) and starts the next one at its top.
    void newPage();
    // Ends the last page; call once when the job is done.
    void finish();

private:
    void paintFooterPageNumber();

    QPainter& m_painter;
    QPaintDevice& m_device;
    std::function<void()> m_newPage;
    double m_dotsPerMm;
    QRectF m_paper;
    QRectF m_area;
    double m_y;
    int m_pageNumberPoints;
    int m_pageNumber = 1;
    bool m_finished = false;
};
