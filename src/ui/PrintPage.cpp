/*
 * Keeps a running vertical position on a paged device. The constructor turns millimetre margins
 * into a printable area in device dots. Callers move the position down as they paint. newPage
 * stamps the footer number of the page it leaves before turning the page and returning to the
 * area's top, and finish stamps the last footer once.
 */
#include "ui/PrintPage.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

PrintPage::PrintPage(QPainter& painter, QPagedPaintDevice& device, const QMarginsF& marginsMm, int pageNumberPoints)
    : PrintPage(
          painter, device, [&device] { device.newPage(); }, marginsMm, pageNumberPoints)
{
}

PrintPage::PrintPage(QPainter& painter, QPaintDevice& device, std::function<void()> newPage, const QMarginsF& marginsMm,
                     int pageNumberPoints)
    : m_painter(painter), m_device(device), m_newPage(std::move(newPage)), m_dotsPerMm(device.logicalDpiY() / 25.4),
      m_paper(0, 0, device.width(), device.height()), m_pageNumberPoints(pageNumberPoints)
{
    // Side margins use the X resolution and top and bottom the Y one; at 300 dpi a 20 mm margin is
    // about 236 dots.
    const double dpmX = device.logicalDpiX() / 25.4;
    m_area = m_paper.adjusted(marginsMm.left() * dpmX, marginsMm.top() * m_dotsPerMm, -marginsMm.right() * dpmX,
                              -marginsMm.bottom() * m_dotsPerMm);
    // Margins wider than the paper still leave a sliver to paint on rather than a negative area.
    if (m_area.width() < dpmX * 10)
        m_area.setWidth(dpmX * 10);
    if (m_area.height() < m_dotsPerMm * 10)
        m_area.setHeight(m_dotsPerMm * 10);
    m_y = m_area.top();
}

void PrintPage::usePaperWithoutMargins(QPagedPaintDevice& device)
{
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(true);
    else
        device.setPageMargins(QMarginsF(0, 0, 0, 0));
}

void PrintPage::newPage()
{
    // The footer shows the number of the page being left, since the count only rises afterwards.
    paintFooterPageNumber();
    m_newPage();
    ++m_pageNumber;
    m_y = m_area.top();
}

void PrintPage::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    paintFooterPageNumber();
}

void PrintPage::paintFooterPageNumber()
{
    if (m_pageNumberPoints <= 0)
        return;
    m_painter.save();
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(m_pageNumberPoints);
    m_painter.setFont(font);
    m_painter.setPen(Qt::black);
    // The footer fills the bottom margin, from the area's bottom down to the paper's edge.
    const QRectF footer(m_area.left(), m_area.bottom(), m_area.width(), m_paper.bottom() - m_area.bottom());
    m_painter.drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter, QString::number(m_pageNumber));
    m_painter.restore();
}
