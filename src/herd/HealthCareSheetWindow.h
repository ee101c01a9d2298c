/*
 * Health-care sheet window: created() loads the care sheet, willBeDestroyed() runs the
 * confirm-save step, and every slot only hands on to a CareSheetWindow or SheetWindow step.
 */
#pragma once

#include "herd/CareSheetWindow.h"

// The farm-wide health-care sheet (table mubj).
class HealthCareSheetWindow : public CareSheetWindow
{
    Q_OBJECT
public:
    explicit HealthCareSheetWindow(QWidget* parent = nullptr);

    void created() override { loadHealthCareSheet(); }
    void willBeDestroyed() override { confirmSaveHealthCareSheet(); }

    void loadHealthCareSheet() { loadCareSheet(); }
    void saveHealthCareSheet() { saveSheet(); }
    void confirmSaveHealthCareSheet() { confirmSaveSheet(); }
    void markHealthCareSheetDirty() { markSheetDirty(); }
    void printHealthCareSheet() { printSheet(); }
    void previewHealthCareSheet() { previewSheet(); }
};
