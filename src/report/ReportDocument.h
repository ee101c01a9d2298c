#pragma once

#include "ui/PrintDocument.h"

#include <memory>

class PrintPages;
class QPagedPaintDevice;
class QPrinter;
class ReportTable;

// A report table as a printed document: its print settings and its pages, over the table it shares
// with the report window (never a copy).
class ReportDocument : public PrintDocument
{
public:
    explicit ReportDocument(std::shared_ptr<const ReportTable> table) : m_table(std::move(table)) {}
    void preparePrinter(QPrinter& printer) const override;
    std::unique_ptr<PrintPages> layOut(const QPagedPaintDevice& device) const override;

private:
    std::shared_ptr<const ReportTable> m_table;
};
