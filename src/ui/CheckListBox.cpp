/*
 * A list of items with tick boxes that reports, through itemSelected, the row the user moves to or
 * whose tick changes. Adding and deleting items block signals, so filling or trimming the list
 * reports nothing, while setChecked reports its row as a user's tick does.
 */
#include "ui/CheckListBox.h"

CheckListBox::CheckListBox(QWidget* parent) : QListWidget(parent)
{
    // Row -1 means no current item and is not reported.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            emit itemSelected(row);
    });
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // A change of tick makes the item current, as a click on its box does.
        const int row = this->row(item);
        if (currentRow() != row) {
            // Blocked so the move does not report the row a second time through currentRowChanged;
            // the emit below reports it once.
            const QSignalBlocker blocker(this);
            setCurrentRow(row);
        }
        emit itemSelected(row);
    });
}

void CheckListBox::addCheckItem(const QString& text, bool checked)
{
    // Setting the new item's tick would otherwise raise itemChanged and report the row as a user's
    // tick.
    const QSignalBlocker blocker(this);
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QString CheckListBox::itemText(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? it->text() : QString();
}

bool CheckListBox::isChecked(int row) const
{
    const QListWidgetItem* it = item(row);
    return it && it->checkState() == Qt::Checked;
}

void CheckListBox::setChecked(int row, bool checked)
{
    if (QListWidgetItem* it = item(row))
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CheckListBox::deleteItem(int row)
{
    // takeItem may move the current row; blocking keeps that move from reporting itemSelected.
    const QSignalBlocker blocker(this);
    delete takeItem(row);
}
