/*
 * Builds and runs the sow card window, a modal form that either adds a new card or modifies a
 * stored one. The constructor lays out the header boxes and a tab control holding the dates page
 * and six vaccination pages. It also connects each switch, mating date box and button to its slot.
 * After construction, created() runs loadSowCard, which sets the title and, in modify mode, fills
 * the controls from the LoadedCard given to the second constructor and keeps a snapshot of them in
 * m_shown. A save checks the card number and parity, opens the database and passes the entry to
 * CardStore; on success the window closes and the directory is listed again from the event loop.
 */
#include "herd/SowCardWindow.h"

#include "herd/CardStore.h"
#include "platform/Text.h"
#include "ui/AdvancedGrid.h"
#include "ui/ChangeNotices.h"
#include "ui/DateBox.h"
#include "ui/MessageBox.h"
#include "ui/Printer.h"
#include "ui/ProgramState.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabWidget>

namespace {
// Every switch is created with offCaption, and only showSwitch changes its caption afterwards.
const QString offCaption = QStringLiteral("√");
const QString onCaption = QStringLiteral("×");
// Shown on its own when a card to open is gone, and with a suffix when a save finds it gone.
const QString cardGone = QStringLiteral("该母猪卡已不存在（已被删除）！");

// The tab control of the card. Its design places the controls of a page in the tab control's own
// coordinates, header included; pageOrigin gives where the pages start, as the control lays them out.
class CardTabControl : public QTabWidget
{
public:
    using QTabWidget::QTabWidget;

    // The constructor calls this once, after all tabs are added, and subtracts the result from
    // every design position on a page.
    QPoint pageOrigin() const
    {
        QStyleOptionTabWidgetFrame option;
        initStyleOption(&option);
        return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this).topLeft();
    }
};

// Each helper below creates a control as a child of parent, so Qt deletes it with its parent, and
// gives it its design name as object name.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(name));
    return label;
}

QLineEdit* makeEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    return edit;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromUtf8(name));
    return button;
}

DateBox* makeDateBox(QWidget* parent, const char* name)
{
    auto* box = new DateBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    return box;
}

// A date box is on while the program has not disabled it.
// A switch's caption shows the state it would not set: "√" to switch on, "×" to switch off.
void showSwitch(QPushButton* toggle, bool on)
{
    toggle->setText(on ? onCaption : offCaption);
}

} // namespace

SowCardWindow::SowCardWindow(QWidget* parent) : QWidget(parent)
{
    setUpWindowFrame(this, QStringLiteral("SowCardWindow"), QStringLiteral("添加【母猪管理卡】"), QSize(600, 485));

    // The panel lies under everything; the card number box is its child.
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("画板1"));
    m_panel->setGeometry(0, 0, 719, 700);

    m_titleLabel = makeLabel(this, "透明标签1", QStringLiteral("母猪管理卡"));
    m_titleLabel->setGeometry(81, 8, 432, 40);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont titleFont(QStringLiteral("黑体"));
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);

    m_breedLabel = makeLabel(this, "透明标签2", QStringLiteral("品种："));
    m_breedLabel->setGeometry(29, 72, 48, 24);
    m_breedEdit = makeEdit(this, "编辑框1");
    m_breedEdit->setGeometry(77, 72, 111, 24);
    m_cardNumberLabel = makeLabel(this, "透明标签3", QStringLiteral("母猪卡号："));
    m_cardNumberLabel->setGeometry(202, 72, 80, 24);
    m_cardNumberEdit = makeEdit(m_panel, "编辑框2");
    m_cardNumberEdit->setGeometry(282, 72, 127, 24);
    m_parityLabel = makeLabel(this, "透明标签4", QStringLiteral("胎次："));
    m_parityLabel->setGeometry(422, 72, 48, 24);
    m_parityEdit = makeEdit(this, "编辑框3");
    m_parityEdit->setGeometry(470, 72, 102, 24);

    // Kept as a CardTabControl for pageOrigin, although the member holds it as a plain QTabWidget.
    auto* tabs = new CardTabControl(this);
    m_tabs = tabs;
    m_tabs->setObjectName(QStringLiteral("高级选择夹1"));
    m_tabs->setGeometry(21, 112, 555, 248);
    QFont tabFont(QStringLiteral("宋体"));
    tabFont.setPixelSize(12);
    m_tabs->setFont(tabFont);

    auto* datesPage = new QWidget;
    const QString datesCaption = QStringLiteral("配种、分娩日期、断奶日期");
    m_tabs->addTab(datesPage, datesCaption);
    m_tabs->setTabToolTip(0, datesCaption);
    std::array<QWidget*, vaccineCount> vaccinePages;
    for (int v = 0; v < vaccineCount; ++v) {
        vaccinePages[v] = new QWidget;
        m_tabs->addTab(vaccinePages[v], vaccines()[v].name);
        // Tab index is v + 1 because index 0 is the dates page.
        m_tabs->setTabToolTip(v + 1, QStringLiteral("免疫接种：") + vaccines()[v].name);
    }
    // The origin is read after all seven tabs exist. For example, with an origin of (2, 24), a
    // control designed at (19, 72) is placed at (17, 48) on its page.
    const QPoint origin = tabs->pageOrigin();
    auto place = [origin](QWidget* control, int x, int y, int width, int height) {
        control->setGeometry(x - origin.x(), y - origin.y(), width, height);
    };

    m_matingLabel = makeLabel(datesPage, "透明标签5", QStringLiteral("配种："));
    place(m_matingLabel, 19, 72, 48, 32);
    const char* const rowLabels[3] = {"透明标签6", "透明标签7", "透明标签8"};
    const char* const dateBoxes[3] = {"日期框1", "日期框2", "日期框3"};
    const char* const toggles[3] = {"按钮2", "按钮4", "按钮7"};
    const char* const boarLabels[3] = {"透明标签9", "透明标签10", "透明标签11"};
    const char* const boarBoxes[3] = {"编辑框4", "编辑框5", "编辑框6"};
    const int rowTops[3] = {45, 75, 106};
    const int toggleTops[3] = {44, 73, 103};
    for (int i = 0; i < 3; ++i) {
        MatingRow& row = m_matings[i];
        row.label = makeLabel(datesPage, rowLabels[i], toText(i + 1) + QStringLiteral("次："));
        place(row.label, 75, rowTops[i], 37, 24);
        row.date = makeDateBox(datesPage, dateBoxes[i]);
        place(row.date, 112, rowTops[i], 155, 24);
        row.toggle = makeButton(datesPage, toggles[i], offCaption);
        place(row.toggle, 272, toggleTops[i], 24, 24);
        row.boarLabel = makeLabel(datesPage, boarLabels[i], QStringLiteral("公猪卡号："));
        place(row.boarLabel, 307, rowTops[i], 72, 24);
        row.boar = makeEdit(datesPage, boarBoxes[i]);
        place(row.boar, 379, rowTops[i], 160, 24);
        // Each mating row starts switched off, with its date and boar boxes disabled, matching
        // MatingRow::on = false.
        row.date->setEnabled(false);
        row.boar->setEnabled(false);
    }
    m_farrowingLabel = makeLabel(datesPage, "透明标签12", QStringLiteral("母猪分娩日期："));
    place(m_farrowingLabel, 19, 160, 88, 24);
    m_farrowingDate = makeDateBox(datesPage, "日期框4");
    place(m_farrowingDate, 107, 160, 155, 24);
    m_farrowingToggle = makeButton(datesPage, "按钮5", offCaption);
    place(m_farrowingToggle, 266, 160, 24, 24);
    m_weaningLabel = makeLabel(datesPage, "透明标签13", QStringLiteral("母猪断奶日期："));
    place(m_weaningLabel, 19, 192, 88, 24);
    m_weaningDate = makeDateBox(datesPage, "日期框5");
    place(m_weaningDate, 107, 200, 155, 24);
    m_weaningToggle = makeButton(datesPage, "按钮6", offCaption);
    place(m_weaningToggle, 266, 200, 24, 24);
    // Farrowing and weaning also start off, matching m_farrowingOn and m_weaningOn.
    m_farrowingDate->setEnabled(false);
    m_weaningDate->setEnabled(false);

    m_printButton = makeButton(datesPage, "按钮1", QStringLiteral("打印"));
    place(m_printButton, 443, 192, 56, 40);
    // The print button stays hidden until loadSowCard finds modify mode, so only a card being
    // modified can be printed from here.
    m_printButton->hide();
    connect(m_printButton, &QPushButton::clicked, this, &SowCardWindow::printSowCard);
    // m_printGrid stays hidden in the window; printSowCard sends it to the printer before the
    // vaccination grids.
    m_printGrid = new AdvancedGrid(1, 1, 1, 1, datesPage);
    m_printGrid->setObjectName(QStringLiteral("高级表格7"));
    place(m_printGrid, 323, 152, 56, 48);
    m_printGrid->hide();

    const char* const hintNames[vaccineCount] = {"透明标签14", "透明标签15", "透明标签16",
                                                 "透明标签17", "透明标签18", "透明标签19"};
    for (int v = 0; v < vaccineCount; ++v) {
        m_hintLabels[v] = makeLabel(vaccinePages[v], hintNames[v], vaccines()[v].hint);
        place(m_hintLabels[v], 11, 30, vaccines()[v].hintWidth, 24);
        m_vaccinationGrids[v] = new AdvancedGrid(9, 5, 32, 126, vaccinePages[v]);
        m_vaccinationGrids[v]->setObjectName(QStringLiteral("高级表格") + toText(v + 1));
        place(m_vaccinationGrids[v], 15, 64, 528, 166);
    }

    m_saveButton = makeButton(this, "按钮3", QStringLiteral("确定添加"));
    m_saveButton->setGeometry(209, 378, 176, 38);

    m_printer = new Printer(this);
    m_printer->setObjectName(QStringLiteral("打印机1"));

    connect(m_matings[0].toggle, &QPushButton::clicked, this, &SowCardWindow::toggleMating1);
    connect(m_matings[1].toggle, &QPushButton::clicked, this, &SowCardWindow::toggleMating2);
    connect(m_matings[2].toggle, &QPushButton::clicked, this, &SowCardWindow::toggleMating3);
    connect(m_farrowingToggle, &QPushButton::clicked, this, &SowCardWindow::toggleFarrowing);
    connect(m_weaningToggle, &QPushButton::clicked, this, &SowCardWindow::toggleWeaning);
    // Any change to a mating date recomputes the farrowing date from that mating, whether or not
    // farrowing is switched on.
    connect(m_matings[0].date, &DateBox::dateChanged, this, &SowCardWindow::recalcFarrowingFromMating1);
    connect(m_matings[1].date, &DateBox::dateChanged, this, &SowCardWindow::recalcFarrowingFromMating2);
    connect(m_matings[2].date, &DateBox::dateChanged, this, &SowCardWindow::recalcFarrowingFromMating3);
    connect(m_saveButton, &QPushButton::clicked, this, &SowCardWindow::saveSowCard);
}

// The empty-card constructor does the whole layout; this one only marks modify mode and keeps the
// read card. The controls are filled later, by loadSowCard.
SowCardWindow::SowCardWindow(LoadedCard card, QWidget* parent) : SowCardWindow(parent)
{
    m_modifying = true;
    m_read = std::move(card);
}

VaccinationSheet::Grids SowCardWindow::vaccinationGrids() const
{
    return m_vaccinationGrids;
}

// The title and grid setup run in both modes; the title takes the company name from program state.
void SowCardWindow::loadSowCard()
{
    const ProgramState& state = programState();
    m_titleLabel->setText(state.companyName + QStringLiteral("母猪管理卡"));
    fitTitleLabel(m_titleLabel, 432, width() - 16, 22);
    for (AdvancedGrid* grid : m_vaccinationGrids)
        VaccinationSheet::setUpGrid(*grid);

    // For a card being added the method stops here, leaving m_shown default and m_read unread.
    if (!m_modifying)
        return;
    m_printButton->setVisible(true);
    m_saveButton->setText(QStringLiteral("确定修改"));
    // Without a card read the boxes stay empty; the store refuses to save them over the card.
    if (!m_read.isRead() || !m_read.found())
        return;
    const SowCard& card = m_read.card();

    m_breedEdit->setText(card.breed);
    setWindowTitle(QStringLiteral("修改母猪卡号：") + card.cardNumber);
    m_cardNumberEdit->setText(card.cardNumber);
    m_parityEdit->setText(toText(card.parity));
    {
        // The farrowing date shown is the stored one, not one worked out from the matings loaded.
        const QSignalBlocker block1(m_matings[0].date);
        const QSignalBlocker block2(m_matings[1].date);
        const QSignalBlocker block3(m_matings[2].date);
        for (int i = 0; i < 3; ++i) {
            // A mating counts as recorded only when it has a boar. A row with an empty boar stays
            // off, and its date box keeps its empty value.
            if (card.boars[i].isEmpty())
                continue;
            // Every row is off after construction, so the toggle turns this row on and enables its
            // boxes. The boar text is set after the toggle, because switching a row off clears the
            // box.
            toggleMating(i);
            m_matings[i].boar->setText(card.boars[i]);
            m_matings[i].date->setValue(card.matingDates[i]);
        }
    }
    m_farrowingDate->setValue(card.farrowingDate);
    // This calls setFarrowingOn rather than toggleFarrowing, because the toggle would first
    // recompute the date from the first mating switched on and overwrite the stored date set just
    // above.
    if (card.farrowed)
        setFarrowingOn(true);
    m_weaningDate->setValue(card.weaningDate);
    // Weaning has no recalculation, so the toggle is enough; weaning starts off, so the toggle
    // turns it on.
    if (card.weaned)
        toggleWeaning();

    m_read.vaccinations().showIn(vaccinationGrids());
    // The snapshot is taken after every control is filled, so it holds exactly what the user first
    // saw. The store receives it with each save to tell which fields the user changed.
    m_shown = entryFromControls();
}

// Switching a row off empties its boar box, so cardFromControls records no mating for that row.
// The date box keeps its value.
void SowCardWindow::toggleMating(int mating)
{
    MatingRow& row = m_matings[mating];
    row.on = !row.on;
    row.date->setEnabled(row.on);
    row.boar->setEnabled(row.on);
    if (!row.on)
        row.boar->setText(QString());
    showSwitch(row.toggle, row.on);
}

// For example, a mating on 1 March at 08:00 gives 23 June at 08:00, which is 114 days later.
void SowCardWindow::recalcFarrowingFromMating(int mating)
{
    m_farrowingDate->setValue(farrowingDateFrom(m_matings[mating].date->value()));
    m_farrowingDate->update();
}

// The date comes from the first mating that is switched on, in row order, and is computed before
// the switch flips, whichever way it flips. If no mating is on, the farrowing date keeps its
// value.
void SowCardWindow::toggleFarrowing()
{
    for (int i = 0; i < 3; ++i) {
        if (m_matings[i].on) {
            recalcFarrowingFromMating(i);
            break;
        }
    }
    setFarrowingOn(!m_farrowingOn);
}

void SowCardWindow::setFarrowingOn(bool on)
{
    m_farrowingOn = on;
    m_farrowingDate->setEnabled(on);
    showSwitch(m_farrowingToggle, on);
}

void SowCardWindow::toggleWeaning()
{
    m_weaningOn = !m_weaningOn;
    m_weaningDate->setEnabled(m_weaningOn);
    showSwitch(m_weaningToggle, m_weaningOn);
}

// Copies every box as it stands, including the dates of rows that are off and the farrowing and
// weaning dates while their switches are off. newCardFields and changedCardFields decide which of
// these are written.
SowCard SowCardWindow::cardFromControls() const
{
    SowCard card;
    card.breed = m_breedEdit->text();
    card.cardNumber = m_cardNumberEdit->text();
    // A save reaches this line only after refuseParity has accepted the box, so the 0 from
    // value_or is never what a save stores for rejected text.
    card.parity = parityFromText(m_parityEdit->text()).value_or(0);
    for (int i = 0; i < 3; ++i) {
        card.boars[i] = m_matings[i].boar->text();
        card.matingDates[i] = m_matings[i].date->value();
    }
    card.farrowed = m_farrowingOn;
    card.farrowingDate = m_farrowingDate->value();
    card.weaned = m_weaningOn;
    card.weaningDate = m_weaningDate->value();
    return card;
}

CardEntry SowCardWindow::entryFromControls() const
{
    return CardEntry{cardFromControls(), VaccinationSheet::readFrom(vaccinationGrids())};
}

// Example: "12a" gives NotANumber and the number message. Any other problem, such as a number the
// 32-bit parity column cannot hold, gets the range message. Focus then returns to the box.
bool SowCardWindow::refuseParity()
{
    ParityProblem problem = ParityProblem::None;
    if (parityFromText(m_parityEdit->text(), &problem))
        return false;
    const QString caption = QStringLiteral("胎次");
    messageBox(problem == ParityProblem::NotANumber ? messages::notANumber(caption)
                                                    : messages::numberOutOfRange(caption));
    m_parityEdit->setFocus();
    return true;
}

void SowCardWindow::commitOpenGridEditors()
{
    for (AdvancedGrid* grid : m_vaccinationGrids)
        grid->commitOpenEditor();
}

// Each check stops the save with a message, in this order: open editors are committed first so the
// grids read later include the cell being typed, then the card number is checked for empty, then
// the parity, then the database is opened.
void SowCardWindow::saveSowCard()
{
    commitOpenGridEditors();
    const QString cardNumber = m_cardNumberEdit->text();
    if (cardNumber.isEmpty()) {
        messageBox(QStringLiteral("母猪卡号不能为空！"));
        return;
    }
    if (refuseParity())
        return;
    // The window's own connection is opened again on every save.
    if (!m_connection.openHerdDatabase()) {
        messageBox(messages::databaseOpenFailed);
        return;
    }
    writeSowCard();
}

void SowCardWindow::writeSowCard()
{
    // The number check, the card row, its slots and its production rows are one save: all of it is
    // stored, or nothing.
    CardStore store(m_connection);
    const CardEntry entered = entryFromControls();
    // In modify mode the store gets the read card and the snapshot, so it can refuse a card that
    // was deleted or changed elsewhere; adding passes only the entry.
    const SaveResult result = m_modifying ? store.saveCard(m_read, m_shown, entered) : store.addCard(entered);
    switch (result.reason()) {
    case SaveRefusal::None:
        break;
    case SaveRefusal::RecordGone:
        // Another copy of the program deleted the card: trying again cannot help. The window keeps
        // what was typed; the directory drops the card.
        errorBox(cardGone + QStringLiteral("修改没有保存。"));
        emit changeNotices().cardsChanged();
        return;
    case SaveRefusal::NumberTaken:
        // In every refused case the window stays open with what was typed, so the user can correct
        // it and save again.
        errorBox(QStringLiteral("该母猪卡号已存在!"));
        return;
    case SaveRefusal::ChangedElsewhere:
        errorBox(messages::changedElsewhere);
        return;
    case SaveRefusal::NotRead:
        errorBox(messages::databaseReadFailed);
        return;
    // Any other refusal gets the general save error.
    default:
        errorBox(QStringLiteral("保存母猪卡出错！本卡没有保存，请重试或联系管理员：岑逸舟。"));
        return;
    }

    successBox(m_modifying ? QStringLiteral("修改成功！") : QStringLiteral("添加成功！"));
    // The window goes as soon as the user has read the answer; the directory is read again after it,
    // from the event loop, so that the window does not stay on screen while the herd is listed.
    destroyWindow(this);
    // The lambda captures nothing and is queued on the application object rather than the window,
    // so it runs after the window is destroyed.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { emit changeNotices().cardsChanged(); }, Qt::QueuedConnection);
}

// Sets the edit mode and the card id in program state before any check, so they are set even when
// no window opens; refreshSowDirectory sets the mode back to 0.
SowCardWindow* openCardForModification(int cardId)
{
    ProgramState& state = programState();
    state.cardEditMode = 1;
    state.selectedRecordId = cardId;
    // The window is made only from the card as read: one that could not be read is never shown as
    // an empty card that a save would write over the stored one.
    Connection connection;
    if (!connection.openHerdDatabase()) {
        errorBox(messages::databaseNotOpened);
        return nullptr;
    }
    // An empty optional means the read failed; a loaded card that is not found means its row is
    // gone.
    std::optional<LoadedCard> loaded = CardStore(connection).loadCard(cardId);
    if (!loaded) {
        errorBox(messages::databaseReadFailed);
        return nullptr;
    }
    if (!loaded->found()) {
        // Deleted by another copy of the program since the directory listed it.
        errorBox(cardGone);
        // Tells the directory to list the herd again, so the gone card drops out of the list.
        emit changeNotices().cardsChanged();
        return nullptr;
    }
    // The read card moves into the modify constructor, and loadWindow shows the window modal.
    return loadWindow<SowCardWindow>(WindowMode::Modal, std::move(*loaded));
}
