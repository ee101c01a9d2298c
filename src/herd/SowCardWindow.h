#pragma once

#include "db/Connection.h"
#include "herd/CardStore.h"
#include "herd/SowCard.h"
#include "herd/VaccinationSheet.h"
#include "ui/Window.h"

#include <QWidget>
#include <array>

class AdvancedGrid;
class DateBox;
class Printer;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The sow card: breed, card number, parity, three matings, farrowing and weaning on page 0 of the
// tab control, and the vaccination sheet on the six pages after it. Opened modal, empty to add a
// card, or made from a card its store read to modify that card (openCardForModification): a window
// that could save over a card is never made without it.
class SowCardWindow : public QWidget, public LoadableWindow
{
    Q_OBJECT
public:
    // The empty card, to add one.
    explicit SowCardWindow(QWidget* parent = nullptr);
    // The card as it was read, to modify it.
    explicit SowCardWindow(LoadedCard card, QWidget* parent = nullptr);

    void created() override { loadSowCard(); }

    void loadSowCard();
    void toggleMating1() { toggleMating(0); }
    void toggleMating2() { toggleMating(1); }
    void toggleMating3() { toggleMating(2); }
    void toggleFarrowing();
    void toggleWeaning();
    void recalcFarrowingFromMating1() { recalcFarrowingFromMating(0); }
    void recalcFarrowingFromMating2() { recalcFarrowingFromMating(1); }
    void recalcFarrowingFromMating3() { recalcFarrowingFromMating(2); }
    void saveSowCard();
    void writeSowCard();
    void printSowCard();

private:
    // One mating row of page 0.
    struct MatingRow
    {
        QLabel* label;
        DateBox* date;
        QPushButton* toggle;
        QLabel* boarLabel;
        QLineEdit* boar;
        bool on = false;
    };

    void toggleMating(int mating);
    void recalcFarrowingFromMating(int mating);
    void setFarrowingOn(bool on);
    // The card as the controls hold it; the parity box must hold a parity that parityFromText takes.
    SowCard cardFromControls() const;
    CardEntry entryFromControls() const;
    // Tells why the parity box holds no parity to store; false when it holds one.
    bool refuseParity();
    VaccinationSheet::Grids vaccinationGrids() const;
    // What a vaccination cell still being edited shows goes into the cell before a save or print.
    void commitOpenGridEditors();

    QWidget* m_panel;
    QLabel* m_titleLabel;
    QLabel* m_breedLabel;
    QLineEdit* m_breedEdit;
    QLabel* m_cardNumberLabel;
    QLineEdit* m_cardNumberEdit;
    QLabel* m_parityLabel;
    QLineEdit* m_parityEdit;
    QTabWidget* m_tabs;
    QPushButton* m_saveButton;

    QLabel* m_matingLabel;
    std::array<MatingRow, 3> m_matings;
    QLabel* m_farrowingLabel;
    DateBox* m_farrowingDate;
    QPushButton* m_farrowingToggle;
    bool m_farrowingOn = false;
    QLabel* m_weaningLabel;
    DateBox* m_weaningDate;
    QPushButton* m_weaningToggle;
    bool m_weaningOn = false;
    QPushButton* m_printButton;
    AdvancedGrid* m_printGrid;

    std::array<QLabel*, vaccineCount> m_hintLabels;
    std::array<AdvancedGrid*, vaccineCount> m_vaccinationGrids;
    // Modify mode: the card as read, and as the window showed it after the load, so that a save
    // writes only what the user changed and never over another copy's change.
    bool m_modifying = false;
    LoadedCard m_read;
    CardEntry m_shown;

    Printer* m_printer;
    Connection m_connection;
};

// Opens the stored card cardId for modification: reads it and loads the card window modal with it.
// When the database does not open or the card cannot be read (or is gone), the user is told so and
// no window is made: null.
SowCardWindow* openCardForModification(int cardId);
