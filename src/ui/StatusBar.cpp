#include "ui/StatusBar.h"

StatusBar::StatusBar(const QVector<int>& partWidths, QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (int i = 0; i < partWidths.size(); ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("part%1").arg(i));
        label->setMinimumWidth(partWidths[i]);
        label->setIndent(4);
        // The last part takes what is left of the bar.
        if (i + 1 < partWidths.size())
            label->setFixedWidth(partWidths[i]);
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
