#pragma once

#include "ui/PrintDocument.h"

#include <QPointer>

class AdvancedGrid;

// A grid's own print (its title and page layout) as a printed document. The grid is painted from
// its top for every page asked for, and only that page reaches the painter: sheets are a few pages,
// and the pages always show what the grid holds now.
class GridDocument : public PrintDocument
{
public:
    explicit GridDocument(const AdvancedGrid& grid) : m_grid(&grid) {}
    void preparePrinter(QPrinter& printer) const override;
    std::unique_ptr<PrintPages> layOut(const QPagedPaintDevice& device) const override;

private:
    QPointer<const AdvancedGrid> m_grid;
};

// Asks for a printer (the print dialog) and prints the grid with its title and page layout.
void gridPrint(const AdvancedGrid& grid);
// Shows the print preview window "打印预览" of the grid without waiting for it.
void gridPrintPreview(const AdvancedGrid& grid);
