#pragma once

#include "db/Connection.h"
#include "sales/PigSale.h"
#include "ui/Window.h"

#include <QStringList>
#include <QWidget>
#include <optional>

class DateBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// One pig sale, empty to add a sale (saleEditMode 0) or loaded with sale selectedRecordId to modify
// it (saleEditMode 1). As the user types, the amount follows weight and unit price, the balance
// amount and fee.
class PigSaleEntryWindow : public QWidget, public LoadableWindow
{
    Q_OBJECT
public:
    explicit PigSaleEntryWindow(QWidget* parent = nullptr);

    void created() override { loadPigSale(); }

    void loadPigSale();
    void recomputeSaleAmount();
    void recomputeSaleBalance();
    void updatePriceUnitLabel();
    void savePigSale();

private:
    void showWeightUnit(const QString& unit);
    // The texts of the ten boxes in PigSale's order (the date as stored), to tell which of them the
    // user changed since the sale was shown.
    QStringList shownTexts() const;
    // The sale as the boxes give it.
    PigSale saleFromBoxes() const;
    // The first number box whose text a sale cannot store is named in a message and takes the focus;
    // false then.
    bool numberBoxesStorable();

    QFrame* m_frame;
    DateBox* m_dateBox;
    QLineEdit* m_introducerEdit;
    QLineEdit* m_headCountEdit;
    QLineEdit* m_weightEdit;
    QComboBox* m_unitCombo;
    QLineEdit* m_unitPriceEdit;
    QLabel* m_priceUnitLabel;
    QLineEdit* m_amountEdit;
    QLineEdit* m_feeEdit;
    QLineEdit* m_balanceEdit;
    QPlainTextEdit* m_remarksEdit;
    QPushButton* m_saveButton;
    Connection m_connection;
    // In modify mode, the sale as read and the boxes' texts that showed it: a save writes only the
    // fields whose boxes changed, and only over values no other copy of the program changed since.
    std::optional<PigSale> m_loaded;
    QStringList m_loadedTexts;
};

// Opens the stored sale saleId for modification: sets the program-wide words the entry window reads
// and loads it modal. The entry's save reloads the ledger itself.
PigSaleEntryWindow* openSaleForModification(int saleId);
