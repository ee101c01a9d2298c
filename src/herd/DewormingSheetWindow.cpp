/*
 * Builds the deworming sheet on the shared care-sheet window with the deworming kind, and sends
 * its save, print and preview buttons and its grid edits to the matching slots.
 */
#include "herd/DewormingSheetWindow.h"

#include "ui/AdvancedGrid.h"

#include <QPushButton>

DewormingSheetWindow::DewormingSheetWindow(QWidget* parent) : CareSheetWindow(dewormingSheetKind(), parent)
{
    connect(m_saveButton, &QPushButton::clicked, this, &DewormingSheetWindow::saveDewormingSheet);
    connect(m_printButton, &QPushButton::clicked, this, &DewormingSheetWindow::printDewormingSheet);
    connect(m_previewButton, &QPushButton::clicked, this, &DewormingSheetWindow::previewDewormingSheet);
    connect(m_grid, &AdvancedGrid::cellEdited, this, &DewormingSheetWindow::markDewormingSheetDirty);
}
