#include "ui/PrintPreviewWindow.h"

#include "platform/Text.h"
#include "ui/BusyWork.h"
#include "ui/MessageBox.h"
#include "ui/PrintDialog.h"
#include "ui/PrintPage.h"
#include "ui/Window.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int pageGap = 12; // screen pixels around the pages
constexpr double screenDpi = 96.0;
constexpr double zoomStep = 1.25;
constexpr double smallestZoom = 0.1;
constexpr double largestZoom = 8.0;

QString pageOfPages(int page, int pages)
{
    return QStringLiteral("第 ") + toText(page) + QStringLiteral(" 页 / 共 ") + toText(pages) + QStringLiteral(" 页");
}

// The pages the print dialog asked for, from 0, in order.
QVector<int> chosenPages(const QPrinter& printer, int pageCount, int currentPage)
{
    QVector<int> pages;
    switch (printer.printRange()) {
    case QPrinter::CurrentPage:
        if (currentPage >= 0 && currentPage < pageCount)
            pages.append(currentPage);
        break;
    case QPrinter::PageRange: {
        const QPageRanges ranges = printer.pageRanges();
        for (int page = 1; page <= pageCount; ++page) {
            if (ranges.isEmpty() ? page >= printer.fromPage() && (printer.toPage() == 0 || page <= printer.toPage())
                                 : ranges.contains(page))
                pages.append(page - 1);
        }
        break;
    }
    default:
        for (int page = 0; page < pageCount; ++page)
            pages.append(page);
        break;
    }
    return pages;
}

// Puts the paper the pages were laid out on back on the printer; false when the printer does not take
// it. The margins may come back as the printer's own: the pages paint on the full paper.
bool usePaperOf(const PrintPages& pages, QPrinter& printer)
{
    const QPageLayout wanted = pages.pageLayout();
    printer.setPageLayout(wanted);
    PrintPage::usePaperWithoutMargins(printer);
    const QPageLayout taken = printer.pageLayout();
    const QSizeF wantedSize = wanted.fullRect(QPageLayout::Point).size();
    const QSizeF takenSize = taken.fullRect(QPageLayout::Point).size();
    return taken.orientation() == wanted.orientation() && std::abs(takenSize.width() - wantedSize.width()) < 1 &&
           std::abs(takenSize.height() - wantedSize.height()) < 1 && printer.width() > 0 && printer.height() > 0;
}

// What a job leaves when it is cancelled: nothing of a file, and a printer told to drop the job where
// its engine can.
void abortJob(QPrinter& printer, QPainter& painter)
{
    printer.abort();
    painter.end();
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        QFile::remove(printer.outputFileName());
}
} // namespace

int printDocument(const PrintPages& pages, QPrinter& printer, int currentPage)
{
    if (!usePaperOf(pages, printer)) {
        messageBox(QStringLiteral("打印机不支持所选的纸张，请在打印设置里另选纸张。"), MessageButtons::Ok,
                   MessageIcon::Error, QStringLiteral("错误"));
        return 0;
    }
    const QVector<int> chosen = chosenPages(printer, pages.pageCount(), currentPage);
    if (chosen.isEmpty())
        return 0;
    // A printer that makes its copies itself gets one; a file gets them all.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QVector<int> order;
    if (printer.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy)
            order += chosen;
    } else {
        for (const int page : chosen)
            order += QVector<int>(copies, page);
    }
    const int total = int(order.size());
    // The pages were laid out for this paper; a printer of another resolution gets them scaled.
    const double scaleX = printer.width() / std::max(1.0, pages.paperSize().width());
    const double scaleY = printer.height() / std::max(1.0, pages.paperSize().height());
    bool cancelled = false;
    {
        BusyWork busy(pageOfPages(1, total).prepend(QStringLiteral("正在打印 ")), BusyWork::Cancel::Yes);
        QPainter painter;
        if (!painter.begin(&printer))
            return 0;
        int painted = 0;
        for (const int page : order) {
            if (!busy.step(painted, total, QStringLiteral("正在打印 ") + pageOfPages(painted + 1, total))) {
                cancelled = true;
                break;
            }
            if (painted > 0)
                printer.newPage();
            painter.save();
            painter.scale(scaleX, scaleY);
            pages.paintPage(page, painter);
            painter.restore();
            ++painted;
        }
        if (cancelled)
            abortJob(printer, painter);
        else
            painter.end();
    }
    if (cancelled) {
        messageBox(QStringLiteral("打印已取消。"), MessageButtons::Ok, MessageIcon::Information,
                   QStringLiteral("提示"));
        return 0;
    }
    return total;
}

PrintPageView::PrintPageView(std::shared_ptr<const PrintPages> pages, QWidget* parent)
    : QAbstractScrollArea(parent), m_pages(std::move(pages))
{
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    viewport()->setPalette(palette);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit currentPageChanged(currentPage()); });
    updateScrollBars();
}

double PrintPageView::scale() const
{
    const QSizeF paper = m_pages->paperSize();
    const double natural = screenDpi / std::max(1.0, m_pages->dotsPerInch());
    const double width = (viewport()->width() - 2.0 * pageGap) / std::max(1.0, paper.width());
    switch (m_fit) {
    case Fit::Width:
        return std::max(natural * smallestZoom, width);
    case Fit::WholePage:
        return std::max(natural * smallestZoom,
                        std::min(width, (viewport()->height() - 2.0 * pageGap) / std::max(1.0, paper.height())));
    case Fit::None:
        break;
    }
    return natural * m_zoom;
}

void PrintPageView::setZoom(Fit fit, double zoom)
{
    const int page = currentPage();
    m_fit = fit;
    m_zoom = std::clamp(zoom, smallestZoom, largestZoom);
    updateScrollBars();
    showPage(page);
    // A page wider than the view shows its middle.
    horizontalScrollBar()->setValue(horizontalScrollBar()->maximum() / 2);
    viewport()->update();
}

void PrintPageView::fitWidth()
{
    setZoom(Fit::Width, m_zoom);
}

void PrintPageView::fitWholePage()
{
    setZoom(Fit::WholePage, m_zoom);
}

void PrintPageView::zoomIn()
{
    const double natural = screenDpi / std::max(1.0, m_pages->dotsPerInch());
    setZoom(Fit::None, scale() / natural * zoomStep);
}

void PrintPageView::zoomOut()
{
    const double natural = screenDpi / std::max(1.0, m_pages->dotsPerInch());
    setZoom(Fit::None, scale() / natural / zoomStep);
}

double PrintPageView::pageHeight() const
{
    return m_pages->paperSize().height() * scale() + pageGap;
}

int PrintPageView::pageAtTop() const
{
    // Give or take the pixel that showPage rounds.
    return std::clamp(int((verticalScrollBar()->value() + 1) / pageHeight()), 0, std::max(0, m_pages->pageCount() - 1));
}

int PrintPageView::currentPage() const
{
    // At the end of the scroll range the last page's top may not reach the top of the view.
    const QScrollBar* bar = verticalScrollBar();
    if (bar->maximum() > 0 && bar->value() >= bar->maximum())
        return std::max(0, m_pages->pageCount() - 1);
    return pageAtTop();
}

void PrintPageView::showPage(int index)
{
    const int page = std::clamp(index, 0, std::max(0, m_pages->pageCount() - 1));
    verticalScrollBar()->setValue(int(std::lround(page * pageHeight())));
}

void PrintPageView::showPreviousPage()
{
    // When the view is so tall that the page before the last one cannot come to its top either, go
    // back from the page that is at the top.
    const int before = verticalScrollBar()->value();
    showPage(currentPage() - 1);
    if (verticalScrollBar()->value() >= before)
        showPage(pageAtTop() - 1);
}

void PrintPageView::showNextPage()
{
    showPage(currentPage() + 1);
}

void PrintPageView::showLastPage()
{
    showPage(m_pages->pageCount() - 1);
}

void PrintPageView::updateScrollBars()
{
    const double total = pageHeight() * m_pages->pageCount() + pageGap;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, int(total) - viewport()->height()));
    const int width = int(m_pages->paperSize().width() * scale()) + 2 * pageGap;
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

void PrintPageView::resizeEvent(QResizeEvent* event)
{
    const int page = currentPage();
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    showPage(page);
}

void PrintPageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const double s = scale();
    const QSizeF paper = m_pages->paperSize() * s;
    const double step = pageHeight();
    const double top = verticalScrollBar()->value();
    const double left =
        std::max(double(pageGap), (viewport()->width() - paper.width()) / 2) - horizontalScrollBar()->value();
    const QRect exposed = event->rect();
    const int first = std::max(0, int((top + exposed.top()) / step));
    const int last = std::min(m_pages->pageCount() - 1, int((top + exposed.bottom()) / step));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int index = first; index <= last; ++index) {
        const QRectF sheet(left, pageGap + index * step - top, paper.width(), paper.height());
        if (!sheet.intersects(exposed))
            continue;
        painter.fillRect(sheet, Qt::white);
        painter.save();
        painter.setClipRect(sheet);
        painter.translate(sheet.topLeft());
        painter.scale(s, s);
        m_pages->paintPage(index, painter);
        painter.restore();
        ++m_paintedPages;
    }
}

PrintPreviewWindow::PrintPreviewWindow(std::shared_ptr<const PrintDocument> document, QWidget* parent)
    : QDialog(parent), m_document(std::move(document)), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    const QString title = QStringLiteral("打印预览");
    setObjectName(title);
    setWindowTitle(title);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    m_document->preparePrinter(*m_printer);
    m_pages = m_document->layOut(*m_printer);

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

void PrintPreviewWindow::printPages()
{
    m_printer->setFromTo(0, 0);
    m_printer->setPrintRange(QPrinter::AllPages);
    // The dialog shows the paper the preview shows, also after an earlier print's dialog changed it.
    m_printer->setPageLayout(m_pages->pageLayout());
    if (!choosePrinter(*m_printer, this, pageCount()))
        return;
    printDocument(*m_pages, *m_printer, m_view->currentPage());
}
