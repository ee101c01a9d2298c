#pragma once

#include "herd/SheetWindow.h"

// What tells the two farm-wide care sheets apart.
struct CareSheetKind
{
    QString objectName;
    QString caption;
    // The labels of a block's three text rows, which are also their columns: advice, medicine and
    // evaluation.
    QString advice;
    QString medicine;
    QString evaluation;
    QString statusText;
    QString printTitle;
    // Where its blocks are stored: its date, advice, medicine and evaluation columns.
    const SheetTable& (*table)();
    QString closingQuestion;
};

const CareSheetKind& healthCareSheetKind();
const CareSheetKind& dewormingSheetKind();

// A farm-wide care sheet: twelve dated blocks of advice, medicine and evaluation. The health-care
// and the deworming sheet are this window with their own kind.
class CareSheetWindow : public SheetWindow
{
    Q_OBJECT
protected:
    CareSheetWindow(const CareSheetKind& kind, QWidget* parent);

    void loadCareSheet();

private:
    void buildBlock(int block);

    const CareSheetKind& m_kind;
};
