#pragma once

#include "ui/PrintPages.h"

#include <QPageLayout>
#include <QPair>
#include <QRectF>
#include <QSizeF>
#include <QVector>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class ReportTable;

// A report table laid out in pages for one device (a printer, a PDF writer, the print preview):
// paper, orientation and margins from the table's print settings, the table scaled down to the
// page width. Pages break after the set number of counted rows, or where the page is full; rows that
// a merge joins stay on one page, and the header repeats on every further page that has rows under
// it. The layout only measures; each page is painted when it is asked for, from the shared table.
class ReportPages : public PrintPages
{
public:
    ReportPages(std::shared_ptr<const ReportTable> table, const QPagedPaintDevice& device);
    ~ReportPages() override;

    int pageCount() const override;
    // Paints page index (from 0) in the device's coordinates: fills, texts clipped to their cells,
    // border lines and the page number.
    void paintPage(int index, QPainter& painter) const override;
    QSizeF paperSize() const override { return m_paper; } // device pixels
    double dotsPerInch() const override { return m_dotsPerMmX * 25.4; }
    QPageLayout pageLayout() const override { return m_layout; }
    // The table rows page index paints, top-down (a repeated header included).
    QVector<int> rowsOfPage(int index) const;

private:
    struct Page
    {
        QVector<QPair<int, int>> runs; // table rows painted top-down, first to last
        int closingRow = 0;            // a row that closes a broken page
    };
    struct Geometry;

    void layOut();

    std::shared_ptr<const ReportTable> m_table;
    QPageLayout m_layout;
    QSizeF m_paper;
    QRectF m_area;
    double m_dotsPerMmX = 0;
    double m_dotsPerMmY = 0;
    std::unique_ptr<Geometry> m_geometry;
    QVector<Page> m_pages;
};
