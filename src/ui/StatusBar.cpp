#include "ui/StatusBar.h"

#include <algorithm>

namespace {
// A part keeps its width while the bar is wide enough and gives way when the window is narrower,
// so the bar never holds the window wider than the user makes it (beyond its texts).
class PartLabel : public QLabel
{
public:
    PartLabel(int width, QWidget* parent) : QLabel(parent), m_width(width)
    {
        setIndent(4);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return QSize(m_width, QLabel::sizeHint().height()); }
    // Giving way stops at the part's text, so that a narrower window cuts no text (the clock).
    QSize minimumSizeHint() const override
    {
        const int textWidth = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + 2 * indent();
        return QSize(std::min(textWidth, m_width), QLabel::minimumSizeHint().height());
    }

private:
    int m_width;
};
} // namespace

StatusBar::StatusBar(const QVector<int>& partWidths, QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (int i = 0; i < partWidths.size(); ++i) {
        auto* label = new PartLabel(partWidths[i], this);
        label->setObjectName(QStringLiteral("part%1").arg(i));
        // The last part takes what is left of the bar.
        addPermanentWidget(label, i + 1 == partWidths.size() ? 1 : 0);
        m_parts.append(label);
    }
}

void StatusBar::setPartText(int part, const QString& text)
{
    if (part >= 0 && part < m_parts.size())
        m_parts[part]->setText(text);
}

QString StatusBar::partText(int part) const
{
    return part >= 0 && part < m_parts.size() ? m_parts[part]->text() : QString();
}
