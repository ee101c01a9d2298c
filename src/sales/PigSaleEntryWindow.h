#pragma once

#include "db/Connection.h"
#include "ui/Window.h"

#include <QWidget>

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
};

// Opens the stored sale saleId for modification: sets the program-wide words the entry window reads
// and loads it modal. The entry's save reloads the ledger itself.
PigSaleEntryWindow* openSaleForModification(int saleId);
