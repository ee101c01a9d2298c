#pragma once

#include <QSizeF>
#include <QString>

// What a PDF that the program printed holds, read with poppler's tools.

// The text of all pages as `pdftotext -layout` extracts it; pages are separated by form feeds.
QString pdfText(const QString& pdfPath);
// The number of pages, 0 when the file is no PDF.
int pdfPageCount(const QString& pdfPath);
// The size of the first page in points (1/72 inch); empty when the file is no PDF.
QSizeF pdfPageSize(const QString& pdfPath);
