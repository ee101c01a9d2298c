#include "ui/DateBox.h"

#include "platform/Text.h"

DateBox::DateBox(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
    setMinimumDate(QDate(1900, 1, 1));
    setMaximumDate(QDate(9999, 12, 31));
    setDate(now().date());
}

QDateTime DateBox::value() const
{
    return QDateTime(date(), QTime(0, 0));
}

void DateBox::setValue(const QDateTime& value)
{
    if (value.isValid())
        setDate(value.date());
}
