/*
 * Deworming sheet window: created() loads the care sheet, willBeDestroyed() runs the confirm-save
 * step, and every slot only hands on to a CareSheetWindow or SheetWindow step.
 */
#pragma once

#include "herd/CareSheetWindow.h"

// The farm-wide deworming sheet (table mucc).
class DewormingSheetWindow : public CareSheetWindow
{
    Q_OBJECT
public:
    explicit DewormingSheetWindow(QWidget* parent = nullptr);

    void created() override { loadDewormingSheet(); }
    void willBeDestroyed() override { confirmSaveDewormingSheet(); }

    void loadDewormingSheet() { loadCareSheet(); }
    void saveDewormingSheet() { saveSheet(); }
    void confirmSaveDewormingSheet() { confirmSaveSheet(); }
    void markDewormingSheetDirty() { markSheetDirty(); }
    void printDewormingSheet() { printSheet(); }
    void previewDewormingSheet() { previewSheet(); }
};
