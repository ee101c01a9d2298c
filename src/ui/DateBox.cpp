#include "ui/DateBox.h"

#include "platform/Text.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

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

namespace {
// The display form with every digit of the date blank.
QString blankForm(const QString& shown)
{
    QString blank = shown;
    for (QChar& c : blank) {
        if (c.isDigit())
            c = QLatin1Char(' ');
    }
    return blank;
}
} // namespace

void DateBox::showBlank()
{
    // The box itself would put its date back into a text it reads as no date.
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(blankForm(textFromDateTime(dateTime())));
    lineEdit()->setCursorPosition(0);
}

bool DateBox::isBlank() const
{
    return lineEdit()->text() == blankForm(textFromDateTime(dateTime()));
}

bool DateBox::fillsBlankForm(const QString& text) const
{
    const QString blank = blankForm(textFromDateTime(dateTime()));
    if (text.size() != blank.size() || !text.contains(QLatin1Char(' ')))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (blank[i] == QLatin1Char(' ') ? !(text[i].isDigit() || text[i] == QLatin1Char(' ')) : text[i] != blank[i])
            return false;
    }
    return true;
}

void DateBox::keepBlankForm(const QString& before)
{
    // The box puts its date back into its text when it shows or takes the focus.
    if (fillsBlankForm(before) && lineEdit()->text() != before) {
        const int cursor = lineEdit()->cursorPosition();
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(before);
        lineEdit()->setCursorPosition(std::min<int>(cursor, before.indexOf(QLatin1Char(' '))));
    }
}

void DateBox::showEvent(QShowEvent* event)
{
    const QString before = lineEdit()->text();
    QDateEdit::showEvent(event);
    keepBlankForm(before);
}

void DateBox::focusInEvent(QFocusEvent* event)
{
    const QString before = lineEdit()->text();
    QDateEdit::focusInEvent(event);
    keepBlankForm(before);
}

bool DateBox::typeIntoBlankForm(const QKeyEvent* event)
{
    QString text = lineEdit()->text();
    const QString blank = blankForm(textFromDateTime(dateTime()));
    const int cursor = lineEdit()->cursorPosition();
    const QString typed = event->text();
    int at = -1;
    if (typed.size() == 1 && typed.front().isDigit()) {
        // The digit goes into the first blank place from the cursor on, or the first one of all.
        for (int pass = 0; pass < 2 && at < 0; ++pass) {
            for (int i = pass == 0 ? cursor : 0; i < text.size() && at < 0; ++i) {
                if (blank[i] == QLatin1Char(' ') && text[i] == QLatin1Char(' '))
                    at = i;
            }
        }
        text[at] = typed.front();
        ++at;
        while (at < text.size() && blank[at] != QLatin1Char(' '))
            ++at;
    } else if (event->key() == Qt::Key_Backspace) {
        // The last digit before the cursor goes.
        for (int i = std::min<int>(cursor, text.size()) - 1; i >= 0 && at < 0; --i) {
            if (blank[i] == QLatin1Char(' ') && text[i] != QLatin1Char(' '))
                at = i;
        }
        if (at < 0)
            return true;
        text[at] = QLatin1Char(' ');
    } else {
        return false;
    }
    if (!text.contains(QLatin1Char(' '))) {
        // Every part typed: the box holds that date, unless it is none ("2025年13月01日"), which stays
        // shown as typed for the user to mend.
        const QDate whole = textToDateTime(text).date();
        if (whole.isValid() && whole >= minimumDate() && whole <= maximumDate()) {
            setDate(whole);
            lineEdit()->setText(textFromDateTime(dateTime()));
            return true;
        }
    }
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(at);
    return true;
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
    // In the blank form each digit fills the next blank place; the box itself would take none.
    if (fillsBlankForm(lineEdit()->text()) && typeIntoBlankForm(event))
        return;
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
