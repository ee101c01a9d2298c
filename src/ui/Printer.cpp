/*
 * Runs one print job at a time. printerBegin builds a printer, a painter and a PrintPage, and
 * printerEnd finishes the page and releases them; while no job is open, every other public call
 * does nothing. Text flows from a running point, m_x across the printable width and the
 * PrintPage's y down the page. startBlock and endBlock hand that same page to grid painters, so
 * text and grids continue from one shared position.
 */
#include "ui/Printer.h"

#include "ui/PrintDialog.h"
#include "ui/PrintPage.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

Printer::Printer(QObject* parent) : QObject(parent) {}

Printer::~Printer()
{
    // An open job is finished, so pages already painted still go out.
    printerEnd();
}

bool Printer::printerBegin(bool askForPrinter, bool landscape, int marginCm, int lineSpacing)
{
    printerEnd();
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // On cancel, the unique_ptrs free the printer and no job is open.
    if (askForPrinter && !choosePrinter(*printer))
        return false;
    // Must precede painter->begin, since PrintPage expects to paint on the full paper.
    PrintPage::usePaperWithoutMargins(*printer);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer.get()))
        return false;

    m_font = QFont(QStringLiteral("宋体"));
    m_font.setPointSizeF(12);
    painter->setFont(m_font);
    painter->setPen(Qt::black);
    const QFontMetricsF metrics(m_font, printer.get());
    m_ascent = metrics.ascent();
    // Extra spacing in points becomes device pixels: 6 pt at 1200 dpi adds 6 × 1200 / 72 = 100. A
    // negative value counts as 0.
    m_lineHeight = metrics.lineSpacing() + std::max(0, lineSpacing) * printer->logicalDpiY() / 72.0;

    // Centimetres to millimetres: 2 cm gives 20 mm on each side.
    const double margin = std::max(0, marginCm) * 10.0;
    m_page = std::make_unique<PrintPage>(*painter, *printer, QMarginsF(margin, margin, margin, margin));
    m_printer = std::move(printer);
    m_painter = std::move(painter);
    m_x = 0;
    return true;
}

void Printer::printerEnd()
{
    if (!m_page)
        return;
    // finish() prints the last page number while the painter is still active. The PrintPage is
    // dropped before the painter and printer it refers to.
    m_page->finish();
    m_painter->end();
    m_page.reset();
    m_painter.reset();
    m_printer.reset();
}

void Printer::printerPrintText(const QString& text)
{
    if (!m_page)
        return;
    // A lone "\n" stays inside a piece. Text that ends in "\r\n" leaves the position at the start
    // of an empty next line.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            newLine();
        printPiece(lines[i]);
    }
}

void Printer::newLine()
{
    m_page->setY(m_page->y() + m_lineHeight);
    m_x = 0;
}

void Printer::ensureLineRoom()
{
    // atTop() stops a line taller than the whole area from producing empty pages without end.
    if (m_page->remaining() < m_lineHeight && !m_page->atTop())
        m_page->newPage();
}

void Printer::printPiece(const QString& piece)
{
    if (piece.isEmpty())
        return;
    const double width = m_page->area().width();
    const QFontMetricsF metrics(m_font, m_printer.get());

    // Breaks the piece into lines, the first in what is left of the current line.
    auto layOut = [&](double firstWidth) {
        QStringList parts;
        QTextLayout layout(piece, m_font, m_printer.get());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(parts.isEmpty() ? firstWidth : width);
            parts.append(piece.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        return parts;
    };
    QStringList parts = layOut(width - m_x);
    // When the first part is wider than what is left of a partly used line, the piece starts on a
    // fresh line and is laid out again at full width.
    if (m_x > 0 && metrics.horizontalAdvance(parts.first().trimmed()) > width - m_x) {
        newLine();
        parts = layOut(width);
    }
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            newLine();
        // Checked for each line, so a long piece can run onto following pages.
        ensureLineRoom();
        // y is the top of the line; adding the ascent gives the baseline.
        const QPointF baseline(m_page->area().left() + m_x, m_page->y() + m_ascent);
        m_painter->drawText(baseline, parts[i]);
        m_x += metrics.horizontalAdvance(parts[i]);
    }
}

PrintPage* Printer::startBlock()
{
    if (!m_page)
        return nullptr;
    // A block always starts at the left of a line of its own.
    if (m_x > 0)
        newLine();
    return m_page.get();
}

void Printer::endBlock()
{
    if (!m_page)
        return;
    // Half a line of gap under the block; text after it starts at the left.
    m_page->setY(m_page->y() + m_lineHeight / 2);
    m_x = 0;
}
