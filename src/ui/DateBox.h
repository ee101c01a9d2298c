#pragma once

#include <QDateEdit>
#include <QDateTime>
#include <optional>

// A date box: a date picked from a calendar or typed, shown as "2026年03月05日"; starts at today.
class DateBox : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    // The date at midnight.
    QDateTime value() const;
    // Sets the date (its time of day is dropped); an invalid value leaves the box as it is.
    void setValue(const QDateTime& value);
    // The date the box shows. While a part is typed halfway that is what the text reads as ("2026年1
    // 月5日" as the month's first digit is typed), or no date at all when it does not read as one
    // between the box's limits ("5年03月01日" as the year's first digit is typed): the box would
    // otherwise give back the date it held before.
    std::optional<QDate> shownDate() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // False while the box shows more or less than its date: a part typed halfway, which the box
    // itself settles only when it is left.
    bool showsWholeDate() const;
};
