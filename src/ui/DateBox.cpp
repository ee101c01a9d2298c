#include "ui/DateBox.h"

#include "platform/Text.h"

#include <QKeyEvent>
#include <QLineEdit>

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

bool DateBox::showsWholeDate() const
{
    return lineEdit()->text() == textFromDateTime(dateTime());
}

std::optional<QDate> DateBox::shownDate() const
{
    if (showsWholeDate())
        return date();
    const QDate shown = textToDateTime(lineEdit()->text()).date();
    if (shown.isValid() && shown >= minimumDate() && shown <= maximumDate())
        return shown;
    return std::nullopt;
}

void DateBox::keyPressEvent(QKeyEvent* event)
{
    // A digit typed with nothing selected overwrites the part (year, month, day) under the cursor;
    // the box itself would take digits only into a selected part and ignore them otherwise. While
    // a part is half typed the box shows more than its date, and the next digit goes on with it.
    const QString typed = event->text();
    if (typed.size() == 1 && typed.front().isDigit() && !lineEdit()->hasSelectedText() && showsWholeDate())
        setSelectedSection(currentSection());
    QDateEdit::keyPressEvent(event);
}

bool DateBox::focusNextPrevChild(bool next)
{
    // Tab leaves the box for the next control, as in every other box of a form; the parts of the
    // date are reached with the cursor keys or a click.
    return QWidget::focusNextPrevChild(next);
}
