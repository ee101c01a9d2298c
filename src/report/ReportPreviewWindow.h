#pragma once

#include "ui/PrintPreviewWindow.h"

#include <memory>

class ReportTable;

// The print preview "打印预览" of a report.
class ReportPreviewWindow : public PrintPreviewWindow
{
    Q_OBJECT
public:
    explicit ReportPreviewWindow(std::shared_ptr<const ReportTable> table, QWidget* parent = nullptr);
};
