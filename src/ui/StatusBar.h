#pragma once

#include <QLabel>
#include <QStatusBar>
#include <QVector>

// A status bar made of parts of fixed widths, each showing one text.
class StatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit StatusBar(const QVector<int>& partWidths, QWidget* parent = nullptr);

    void setPartText(int part, const QString& text);
    QString partText(int part) const;

private:
    QVector<QLabel*> m_parts;
};
