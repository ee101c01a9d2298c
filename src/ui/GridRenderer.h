#pragma once

class AdvancedGrid;
class PrintPage;
class Printer;

// Paints a grid with its print title onto pages: the grid's own print and preview, and a grid in a
// Printer job after text lines. Cells are painted with painter calls (fills, ruled borders, texts
// with their alignment and wrapping), so a PDF holds real, extractable text.
class GridRenderer
{
public:
    // Starts at the page's running position and leaves it below the grid. The grid is scaled down
    // to the printable width when wider; a row never straddles two pages, and rows that a merge
    // joins go to the next page together when they fit on one page.
    static void paint(const AdvancedGrid& grid, PrintPage& page);
};

// Prints the grid with its title into the job open on the printer, below what it printed so far.
void gridPrintTo(const AdvancedGrid& grid, Printer& printer);
