#pragma once

#include <QListWidget>

// A list of items each with a tick box. itemSelected fires when the current item changes and when
// an item's tick changes, with that item's row.
class CheckListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit CheckListBox(QWidget* parent = nullptr);

    void addCheckItem(const QString& text, bool checked = false);
    int itemCount() const { return count(); }
    QString itemText(int row) const;
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    void deleteItem(int row);

signals:
    void itemSelected(int row);
};
