#include "report/FormulaWindow.h"

#include "report/CustomColumns.h"
#include "ui/MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <algorithm>

namespace {
template <class W> W* place(W* widget, const QString& name, int x, int y, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(x, y, width, height);
    return widget;
}

// A label whose text is wider than its design box grows to the left, so that it still ends
// beside its box and shows its colon.
QLabel* rightAlignedLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int width,
                          int height)
{
    auto* label = place(new QLabel(text, parent), name, x, y, width, height);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int needed = label->fontMetrics().horizontalAdvance(text) + 2;
    if (needed > width)
        label->setGeometry(std::max(0, x + width - needed), y, needed, height);
    return label;
}
} // namespace

FormulaWindow::FormulaWindow(const QStringList& printedColumns) : m_printedColumns(printedColumns)
{
    setUpWindowFrame(this, QStringLiteral("FormulaWindow"), QStringLiteral("公式设置"), QSize(380, 231));
    // Laid out, like the print settings it belongs to, for a 12-pixel font.
    QFont designFont = font();
    designFont.setPixelSize(12);
    setFont(designFont);
    rightAlignedLabel(this, QStringLiteral("标签4"), QStringLiteral("新增列名:"), 32, 20, 51, 16);
    m_nameEdit = place(new QLineEdit(this), QStringLiteral("新列名编辑框"), 88, 16, 88, 17);
    rightAlignedLabel(this, QStringLiteral("标签1"), QStringLiteral("相关计算列:"), 19, 44, 65, 16);
    m_columnCombo = place(new QComboBox(this), QStringLiteral("列内容"), 88, 41, 88, 20);
    rightAlignedLabel(this, QStringLiteral("标签2"), QStringLiteral("公式:"), 54, 67, 27, 16);
    m_formulaEdit = place(new QPlainTextEdit(this), QStringLiteral("公式编辑框"), 88, 67, 264, 31);
    m_formulaEdit->setTabChangesFocus(true);
    // The operator help is longer than one line of its box: it wraps, and the pattern line below
    // moves down to make room. The quoted operators allow no break between them, so without the
    // zero-width space the line would break inside "括号".
    auto* help = place(new QLabel(QStringLiteral("运算符号说明：支持嵌套括号、\u200B“^”、“+”、“-”、“*”、“/”"), this),
                       QStringLiteral("标签5"), 56, 108, 294, 23);
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    help->setFixedHeight(std::max(23, help->heightForWidth(294)));
    auto* pattern = place(new QLabel(QStringLiteral("公式样式:[第一列]*12(52+13)/(14-3)-[第三列]"), this),
                          QStringLiteral("标签3"), 57, std::max(135, help->geometry().bottom() + 3), 264, 16);
    pattern->setFixedWidth(std::max(264, pattern->fontMetrics().horizontalAdvance(pattern->text()) + 2));
    m_okButton = place(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("确定"), 80, 166, 80, 24);
    m_cancelButton = place(new QPushButton(QStringLiteral("取消"), this), QStringLiteral("取消"), 200, 166, 80, 24);

    connect(m_columnCombo, &QComboBox::activated, this, &FormulaWindow::insertColumnReference);
    connect(m_okButton, &QPushButton::clicked, this, &FormulaWindow::addCustomColumn);
    connect(m_cancelButton, &QPushButton::clicked, this, &FormulaWindow::closeFormulaWindow);
}

void FormulaWindow::initFormulaWindow()
{
    m_columnCombo->clear();
    m_columnCombo->addItems(m_printedColumns);
    m_nameEdit->setFocus();
}

void FormulaWindow::insertColumnReference()
{
    const QString title = m_columnCombo->itemText(m_columnCombo->currentIndex());
    m_formulaEdit->setPlainText(m_formulaEdit->toPlainText() + QLatin1Char('[') + title + QLatin1Char(']'));
    m_formulaEdit->setFocus();
    m_formulaEdit->moveCursor(QTextCursor::End);
}

void FormulaWindow::addCustomColumn()
{
    const QString name = m_nameEdit->text();
    const QString formula = m_formulaEdit->toPlainText();
    if (!isValidCustomColumn(name, formula)) {
        messageBox(QStringLiteral("自定义列标题或者公式填写错误！"), MessageButtons::Ok, MessageIcon::Error,
                   QStringLiteral("提示"));
        return;
    }
    emit customColumnAdded(CustomColumn{name, formula});
    destroyWindow(this);
}

void FormulaWindow::closeFormulaWindow()
{
    destroyWindow(this);
}
