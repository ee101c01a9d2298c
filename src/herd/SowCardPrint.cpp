// The card print: what the card window shows, saved or not, as text lines followed by the six
// vaccination grids under their titles.
#include "herd/SowCardWindow.h"
#include "platform/Text.h"
#include "ui/AdvancedGrid.h"
#include "ui/DateBox.h"
#include "ui/GridRenderer.h"
#include "ui/Printer.h"

#include <QLabel>
#include <QLineEdit>

namespace {
// Reads the box's value whether or not the box is enabled; the callers decide when a date is
// printed.
QString printedDate(const DateBox* box)
{
    return formatDate(box->value(), QStringLiteral("%y年%m月%d日"));
}
} // namespace

void SowCardWindow::printSowCard()
{
    // Commits open cell editors first so that the printed vaccination grids hold what the user
    // sees, saved or not.
    commitOpenGridEditors();
    const QString lineEnd = QStringLiteral("\r\n");
    // Printed where a date is absent, so the label after it keeps its place on the line.
    const QString sixBlanks = blankText(6);
    m_printer->printerBegin(true, false, 2, 0);
    m_printer->printerPrintText(m_titleLabel->text() + lineEnd + lineEnd);
    m_printer->printerPrintText(QStringLiteral("品种：") + m_breedEdit->text() + QStringLiteral("  ") +
                                QStringLiteral("母猪卡号：") + m_cardNumberEdit->text() + QStringLiteral("  ") +
                                QStringLiteral("胎次：") + m_parityEdit->text() + lineEnd);
    m_printer->printerPrintText(QStringLiteral("配种："));
    // A mating prints its date when it has a boar number, whatever its button shows.
    for (int i = 0; i < 3; ++i) {
        const MatingRow& mating = m_matings[static_cast<size_t>(i)];
        const QString rowLabel = QStringLiteral("%1次：").arg(i + 1);
        const QString boar = mating.boar->text();
        // A switched-off row has an empty boar box, because toggleMating clears it, so a non-empty
        // boar means the row is on or was filled while on.
        if (!boar.isEmpty())
            m_printer->printerPrintText(rowLabel + printedDate(mating.date) + QStringLiteral("  ") +
                                        QStringLiteral("公猪卡号：") + boar + lineEnd);
        else
            m_printer->printerPrintText(rowLabel + sixBlanks + QStringLiteral("公猪卡号：") + lineEnd);
    }
    // Farrowing and weaning print their dates only while their boxes are enabled, which is exactly
    // while their switches are on.
    m_printer->printerPrintText(QStringLiteral("母猪分娩日期：") +
                                (m_farrowingDate->isEnabled() ? printedDate(m_farrowingDate) : sixBlanks) + lineEnd);
    m_printer->printerPrintText(QStringLiteral("母猪断奶日期：") +
                                (m_weaningDate->isEnabled() ? printedDate(m_weaningDate) : sixBlanks) + lineEnd);
    gridPrintTo(*m_printGrid, *m_printer);
    for (int v = 0; v < vaccineCount; ++v) {
        AdvancedGrid* grid = m_vaccinationGrids[static_cast<size_t>(v)];
        // Each grid's title is set just before that grid prints: the heading followed by the
        // vaccine's name, in 宋体 at size 15.
        grid->gridSetPrintTitle(QStringLiteral("免疫接种：") + vaccines()[static_cast<size_t>(v)].name,
                                QStringLiteral("宋体"), 15, false, 2);
        gridPrintTo(*grid, *m_printer);
    }
    // Closes the job opened by printerBegin above; every print call falls between the two.
    m_printer->printerEnd();
}
