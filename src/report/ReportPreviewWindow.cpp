#include "report/ReportPreviewWindow.h"

#include "platform/Text.h"
#include "report/ReportPainter.h"
#include "report/ReportTable.h"
#include "ui/PrintDialog.h"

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
} // namespace

ReportPageView::ReportPageView(std::shared_ptr<const ReportPages> pages, QWidget* parent)
    : QAbstractScrollArea(parent), m_pages(std::move(pages))
{
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    viewport()->setPalette(palette);
    verticalScrollBar()->setSingleStep(40);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit currentPageChanged(currentPage()); });
    updateScrollBars();
}

double ReportPageView::scale() const
{
    // The paper at its size on screen, narrower when the view is.
    const QSizeF paper = m_pages->paperSize();
    const double dpi = m_pages->dotsPerInch();
    const double natural = screenDpi / dpi;
    const double fitting = (viewport()->width() - 2.0 * pageGap) / std::max(1.0, paper.width());
    return std::max(0.01, std::min(natural, fitting));
}

double ReportPageView::pageHeight() const
{
    return m_pages->paperSize().height() * scale() + pageGap;
}

int ReportPageView::pageAtTop() const
{
    // Give or take the pixel that showPage rounds.
    return std::clamp(int((verticalScrollBar()->value() + 1) / pageHeight()), 0, std::max(0, m_pages->pageCount() - 1));
}

int ReportPageView::currentPage() const
{
    // At the end of the scroll range the last page's top may not reach the top of the view.
    const QScrollBar* bar = verticalScrollBar();
    if (bar->maximum() > 0 && bar->value() >= bar->maximum())
        return std::max(0, m_pages->pageCount() - 1);
    return pageAtTop();
}

void ReportPageView::showPage(int index)
{
    verticalScrollBar()->setValue(int(std::lround(std::clamp(index, 0, m_pages->pageCount() - 1) * pageHeight())));
}

void ReportPageView::showPreviousPage()
{
    // When the view is so tall that the page before the last one cannot come to its top either, go
    // back from the page that is at the top.
    const int before = verticalScrollBar()->value();
    showPage(currentPage() - 1);
    if (verticalScrollBar()->value() >= before)
        showPage(pageAtTop() - 1);
}

void ReportPageView::showNextPage()
{
    showPage(currentPage() + 1);
}

void ReportPageView::updateScrollBars()
{
    const double total = pageHeight() * m_pages->pageCount() + pageGap;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, int(total) - viewport()->height()));
    const int width = int(m_pages->paperSize().width() * scale()) + 2 * pageGap;
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

void ReportPageView::resizeEvent(QResizeEvent* event)
{
    const int page = currentPage();
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    showPage(page);
}

void ReportPageView::paintEvent(QPaintEvent* event)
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

ReportPreviewWindow::ReportPreviewWindow(std::shared_ptr<const ReportTable> table, QWidget* parent)
    : QDialog(parent), m_table(std::move(table)), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    const QString title = QStringLiteral("打印预览");
    setObjectName(title);
    setWindowTitle(title);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    ReportPainter::preparePrinter(*m_table, *m_printer);
    m_pages = std::make_shared<const ReportPages>(m_table, *m_printer);

    auto* printButton = new QPushButton(QStringLiteral("打印"), this);
    printButton->setObjectName(QStringLiteral("打印"));
    auto* previousButton = new QPushButton(QStringLiteral("上一页"), this);
    previousButton->setObjectName(QStringLiteral("上一页"));
    auto* nextButton = new QPushButton(QStringLiteral("下一页"), this);
    nextButton->setObjectName(QStringLiteral("下一页"));
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("关闭"));
    m_pageLabel = new QLabel(this);
    m_view = new ReportPageView(m_pages, this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(printButton);
    bar->addSpacing(16);
    bar->addWidget(previousButton);
    bar->addWidget(nextButton);
    bar->addWidget(m_pageLabel);
    bar->addStretch();
    bar->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(m_view);

    connect(printButton, &QPushButton::clicked, this, &ReportPreviewWindow::printReport);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(previousButton, &QPushButton::clicked, m_view, &ReportPageView::showPreviousPage);
    connect(nextButton, &QPushButton::clicked, m_view, &ReportPageView::showNextPage);
    connect(m_view, &ReportPageView::currentPageChanged, this, &ReportPreviewWindow::showPageNumber);
    showPageNumber(0);
    resize(900, 700);
}

ReportPreviewWindow::~ReportPreviewWindow() = default;

int ReportPreviewWindow::pageCount() const
{
    return m_pages->pageCount();
}

void ReportPreviewWindow::showPageNumber(int index)
{
    m_pageLabel->setText(QStringLiteral("第 ") + toText(index + 1) + QStringLiteral(" 页 / 共 ") + toText(pageCount()) +
                         QStringLiteral(" 页"));
}

void ReportPreviewWindow::printReport()
{
    if (!choosePrinter(*m_printer, this))
        return;
    ReportPainter::paint(*m_table, *m_printer);
}
