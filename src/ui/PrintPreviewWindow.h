#pragma once

#include <QDialog>
#include <memory>

class PrintDocument;
class PrintPageView;
class PrintPages;
class QLabel;
class QPrinter;

// The print preview "打印预览": the pages of a document laid out at once for the printer and painted as
// they are shown, the zoom, the page buttons and "第 n 页 / 共 N 页", and 打印, which asks for a
// printer (the print dialog) and prints the pages it asks for.
class PrintPreviewWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PrintPreviewWindow(std::shared_ptr<const PrintDocument> document, QWidget* parent = nullptr);
    ~PrintPreviewWindow() override;

    int pageCount() const;
    PrintPageView& pageView() { return *m_view; }
    void printPages();

private:
    void showPageNumber(int index);

    std::shared_ptr<const PrintDocument> m_document;
    std::unique_ptr<QPrinter> m_printer;
    std::shared_ptr<const PrintPages> m_pages;
    PrintPageView* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
};
