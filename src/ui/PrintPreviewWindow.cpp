/*
 * A non-modal dialog that deletes itself when closed. It lays out the document's pages once for
 * its own high-resolution printer and shows them in a PrintPageView, whose zoom and page slots the
 * buttons call directly. The page label follows the view's currentPageChanged signal. Printing
 * uses the same printer object and the same laid-out pages, so the pages printed are the ones on
 * screen; the print dialog only chooses the printer and the pages.
 */
#include "ui/PrintPreviewWindow.h"

#include "ui/PrintDialog.h"
#include "ui/PrintDocument.h"
#include "ui/PrintPageView.h"
#include "ui/PrintPages.h"
#include "ui/Window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

// preparePrinter sets up the printer before layOut measures against it. m_pages must exist before
// the view is made, because the view shares it.
PrintPreviewWindow::PrintPreviewWindow(std::shared_ptr<const PrintDocument> document, QWidget* parent)
    : QDialog(parent), m_document(std::move(document)), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    const QString title = QStringLiteral("打印预览");
    setObjectName(title);
    setWindowTitle(title);
    setModal(false);
    // Closing frees the window, its printer and its share of the pages.
    setAttribute(Qt::WA_DeleteOnClose);
    m_document->preparePrinter(*m_printer);
    m_pages = m_document->layOut(*m_printer);

    // Each button's object name is its text. With autoDefault off, Enter in the dialog presses
    // none of them.
    const auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(text);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* printButton = button(QStringLiteral("打印"));
    QPushButton* zoomInButton = button(QStringLiteral("放大"));
    QPushButton* zoomOutButton = button(QStringLiteral("缩小"));
    QPushButton* widthButton = button(QStringLiteral("适合宽度"));
    QPushButton* wholeButton = button(QStringLiteral("整页"));
    QPushButton* firstButton = button(QStringLiteral("首页"));
    QPushButton* previousButton = button(QStringLiteral("上一页"));
    QPushButton* nextButton = button(QStringLiteral("下一页"));
    QPushButton* lastButton = button(QStringLiteral("末页"));
    QPushButton* closeButton = button(QStringLiteral("关闭"));
    m_pageLabel = new QLabel(this);
    m_view = new PrintPageView(m_pages, this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(printButton);
    bar->addSpacing(12);
    for (QPushButton* b : {zoomInButton, zoomOutButton, widthButton, wholeButton})
        bar->addWidget(b);
    bar->addSpacing(12);
    for (QPushButton* b : {firstButton, previousButton, nextButton, lastButton})
        bar->addWidget(b);
    bar->addWidget(m_pageLabel);
    bar->addStretch();
    bar->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(m_view);

    connect(printButton, &QPushButton::clicked, this, &PrintPreviewWindow::printPages);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(zoomInButton, &QPushButton::clicked, m_view, &PrintPageView::zoomIn);
    connect(zoomOutButton, &QPushButton::clicked, m_view, &PrintPageView::zoomOut);
    connect(widthButton, &QPushButton::clicked, m_view, &PrintPageView::fitWidth);
    connect(wholeButton, &QPushButton::clicked, m_view, &PrintPageView::fitWholePage);
    connect(firstButton, &QPushButton::clicked, m_view, &PrintPageView::showFirstPage);
    connect(previousButton, &QPushButton::clicked, m_view, &PrintPageView::showPreviousPage);
    connect(nextButton, &QPushButton::clicked, m_view, &PrintPageView::showNextPage);
    connect(lastButton, &QPushButton::clicked, m_view, &PrintPageView::showLastPage);
    connect(m_view, &PrintPageView::currentPageChanged, this, &PrintPreviewWindow::showPageNumber);
    // The signal fires only when the scroll value changes, so the label is set once for page 0 on
    // opening.
    showPageNumber(0);
    resize(960, 720);
    // On a small screen the preview opens as large as the screen has room for, 关闭 in reach.
    fitToAvailableScreen(this);
}

PrintPreviewWindow::~PrintPreviewWindow() = default;

int PrintPreviewWindow::pageCount() const
{
    return m_pages->pageCount();
}

void PrintPreviewWindow::showPageNumber(int index)
{
    m_pageLabel->setText(pageOfPages(index + 1, pageCount()));
}

// The range is reset to all pages, so pages chosen in an earlier print dialog do not carry over
// into this one.
void PrintPreviewWindow::printPages()
{
    m_printer->setFromTo(0, 0);
    m_printer->setPrintRange(QPrinter::AllPages);
    // The dialog shows the paper the preview shows, also after an earlier print's dialog changed it.
    m_printer->setPageLayout(m_pages->pageLayout());
    // choosePrinter receives the page count. When it returns false, nothing prints.
    if (!choosePrinter(*m_printer, this, pageCount()))
        return;
    // The page at the top of the view goes along with the laid-out pages and the chosen printer.
    printDocument(*m_pages, *m_printer, m_view->currentPage());
}
