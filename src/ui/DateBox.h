#pragma once

#include <QDateEdit>
#include <QDateTime>
#include <optional>

// A date box: a date picked from a calendar or typed, shown as "2026年03月05日"; starts at today.
// Its blank form shows no date ("    年  月  日"), each part to be typed.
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

    // Shows the blank form, the cursor on the year. A date set, picked or typed whole ends it.
    void showBlank();
    // True while the box shows the blank form: no part of a date typed.
    bool isBlank() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // False while the box shows more or less than its date: a part typed halfway, which the box
    // itself settles only when it is left.
    bool showsWholeDate() const;
    // True when the text is the blank form with some or none of its places typed.
    bool fillsBlankForm(const QString& text) const;
    // Puts the blank form the box showed before one of its own events back.
    void keepBlankForm(const QString& before);
    // A digit or Backspace typed into the blank form; false for a key the box handles itself.
    bool typeIntoBlankForm(const QKeyEvent* event);
};
