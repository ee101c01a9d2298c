#pragma once

#include <QDateEdit>
#include <QDateTime>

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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
};
