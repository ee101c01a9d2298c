#pragma once

class QPrinter;
class ReportTable;

// Paints a report table page by page onto a printer (the print preview, a PDF, a real printer):
// paper, orientation and margins from the table's print settings, the table scaled down to the
// page width, fills, texts with their fonts and alignment, border lines, and the page number at its
// position. Pages break after the set number of table rows, or where the page is full; rows that a
// merge joins stay on one page.
class ReportPainter
{
public:
    // Paper, orientation and the full-page mode, before a preview lays out its pages.
    static void preparePrinter(const ReportTable& table, QPrinter& printer);
    static void paint(const ReportTable& table, QPrinter& printer);
};
