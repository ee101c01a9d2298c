#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

class ReportListView;

// The list view that the pig-sales ledger hands to the report printer, with its window.
struct PrintSource
{
    QPointer<QWidget> window;
    QPointer<ReportListView> list;
};

// The program-wide words that windows share: each opener sets them just before it loads the next
// window. All zero or empty at start.
struct ProgramState
{
    QString rememberedPasswordPath;
    bool signInDbOpen = false;
    QString companyName;
    int cardEditMode = 0; // 0 add, 1 modify
    int selectedRecordId = 0;
    QString selectedCardNumber;
    int directoryFilter = 0;
    QDateTime queryDate;
    int focusedDirectoryList = 0; // 1 or 2
    int sheetDirty = 0;
    int saleEditMode = 0; // 0 add, 1 modify
    PrintSource printSourceList;
};

ProgramState& programState();
// Start-up: every word zero or empty.
void resetProgramState();
