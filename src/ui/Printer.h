#pragma once

#include <QFont>
#include <QObject>
#include <memory>

class PrintPage;
class QPainter;
class QPrinter;

// The printer component of a window: one job at a time of text lines and grids, in order, page
// after page. Text prints where the previous text ended; only the "\r\n" inside texts end lines.
// Lines too long for the page width continue on the next line, and a full page continues on the
// next page. Text lines are in "宋体" 12 pt.
class Printer : public QObject
{
    Q_OBJECT

public:
    explicit Printer(QObject* parent = nullptr);
    ~Printer() override;

    // Opens a job. askForPrinter: true shows the print dialog, which decides the target and may be
    // cancelled (no job then); false prints on the default printer. landscape: the paper's
    // orientation. marginCm: the margin on all four sides, in centimetres. lineSpacing: extra space
    // between text lines, in points. True when the job is open. A job still open is ended first.
    bool printerBegin(bool askForPrinter, bool landscape, int marginCm, int lineSpacing);
    void printerPrintText(const QString& text);
    // Finishes the job: the pages go to the printer or file.
    void printerEnd();

    bool isPrinting() const { return m_page != nullptr; }

    // For painters of whole blocks (gridPrintTo): ends the current text line and gives the page to
    // paint on from its running position, or null when no job is open. endBlock() then leaves a
    // small gap below the block for what follows.
    PrintPage* startBlock();
    void endBlock();

private:
    void printPiece(const QString& piece);
    void newLine();
    void ensureLineRoom();

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PrintPage> m_page;
    QFont m_font;
    double m_lineHeight = 0;
    double m_ascent = 0;
    double m_x = 0; // from the left of the printable area
};
