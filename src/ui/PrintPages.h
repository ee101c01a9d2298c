#pragma once

#include <QPageLayout>
#include <QSizeF>

class QPainter;

// A document laid out in pages for one device (a printer, a PDF writer, the print preview). The layout
// only measures; each page is painted when it is asked for.
class PrintPages
{
public:
    virtual ~PrintPages() = default;
    virtual int pageCount() const = 0;
    // Paints page index (from 0) in the device's coordinates, on the full paper.
    virtual void paintPage(int index, QPainter& painter) const = 0;
    virtual QSizeF paperSize() const = 0; // device pixels
    virtual double dotsPerInch() const = 0;
    // The paper and orientation the pages were laid out on.
    virtual QPageLayout pageLayout() const = 0;
};
