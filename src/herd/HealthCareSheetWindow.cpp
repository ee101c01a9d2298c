/*
 * Builds the health-care sheet on the shared care-sheet window with the health-care kind, and
 * sends its save, print and preview buttons and its grid edits to the matching slots.
 */
#include "herd/HealthCareSheetWindow.h"

#include "ui/AdvancedGrid.h"

#include <QPushButton>

HealthCareSheetWindow::HealthCareSheetWindow(QWidget* parent) : CareSheetWindow(healthCareSheetKind(), parent)
{
    connect(m_saveButton, &QPushButton::clicked, this, &HealthCareSheetWindow::saveHealthCareSheet);
    connect(m_printButton, &QPushButton::clicked, this, &HealthCareSheetWindow::printHealthCareSheet);
    connect(m_previewButton, &QPushButton::clicked, this, &HealthCareSheetWindow::previewHealthCareSheet);
    connect(m_grid, &AdvancedGrid::cellEdited, this, &HealthCareSheetWindow::markHealthCareSheetDirty);
}
