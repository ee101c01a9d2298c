#pragma once

#include "herd/SheetWindow.h"

// The production sheet of one sow: ten parity blocks with farrowing and weaning dates and head
// counts, remarks and an evaluation, kept under the sow's card number.
class ProductionSheetWindow : public SheetWindow
{
    Q_OBJECT
public:
    explicit ProductionSheetWindow(QWidget* parent = nullptr);

    void created() override { loadProductionSheet(); }
    void willBeDestroyed() override { confirmSaveProductionSheet(); }

    void loadProductionSheet();
    void saveProductionSheet();
    void confirmSaveProductionSheet();
    void markProductionSheetDirty();
    void printProductionSheet();
    void previewProductionSheet();

private:
    void buildBlock(int block);
};
