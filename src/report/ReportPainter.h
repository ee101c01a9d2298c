#pragma once

class QPrinter;
class ReportTable;

// The paper of a report table on a printer.
class ReportPainter
{
public:
    // Paper, orientation and the full-page mode, before a preview lays out its pages.
    static void preparePrinter(const ReportTable& table, QPrinter& printer);
};
