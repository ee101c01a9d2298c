// Runs saves of the stores against the run directory's database, for the tests that kill a save
// half way (the loops run until the process is killed) or start two saves at once.
//   card-loop ID       changes card ID back and forth between two states, and adds a card each round
//   sheet-loop         stores the health-care sheet with all blocks "A", then all "B", and so on
//   delete-loop        adds a card with slots and production rows, then deletes it, and so on
//   add NUMBER GOFILE  waits for GOFILE to exist, adds card NUMBER once and prints the outcome
//   print-settings-loop  removes pv.dat of the working directory and saves it anew, round after round
#include "db/Connection.h"
#include "herd/CardStore.h"
#include "herd/SheetStore.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "report/PrintSettingsFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QThread>
#include <cstdio>

namespace {

// Card state k (0 or 1): number K-k, parity k, and every slot of the first two vaccines dated and
// dosed after k.
SowCard cardInState(int k)
{
    SowCard card;
    card.cardNumber = QStringLiteral("K-") + toText(k);
    card.parity = k;
    card.breed = QStringLiteral("品种") + toText(k);
    return card;
}

VaccinationSheet slotsInState(int k)
{
    VaccinationSheet sheet;
    for (int v = 0; v < 2; ++v) {
        for (int s = 0; s < slotsPerVaccine; ++s)
            sheet.setSlot(v, s,
                          SlotTexts{QStringLiteral("2026年1月") + toText(1 + k) + QStringLiteral("日"),
                                    QStringLiteral("d") + toText(k)});
    }
    return sheet;
}

// Eight dated slots of the first vaccine.
VaccinationSheet eightSlots()
{
    VaccinationSheet sheet;
    for (int s = 0; s < 8; ++s)
        sheet.setSlot(0, s, SlotTexts{QStringLiteral("2026年2月1日"), QStringLiteral("1ml")});
    return sheet;
}

void ready()
{
    std::puts("ready");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    Connection connection;
    if (!connection.openConnection(databaseFilePath(), settings().databasePassword))
        return 3;
    CardStore cards(connection);
    const QString mode = args[1];

    if (mode == QStringLiteral("card-loop") && args.size() == 3) {
        const int cardId = args[2].toInt();
        ready();
        for (int round = 0;; ++round) {
            const int k = (round + 1) % 2;
            // As the card window does: the card read, then everything that differs from it written.
            if (const std::optional<LoadedCard> read = cards.loadCard(cardId))
                cards.saveCard(*read, read->entry(), CardEntry{cardInState(k), slotsInState(k)});
            SowCard added;
            added.cardNumber =
                QStringLiteral("N-") + toText(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('-') + toText(round);
            cards.addCard(CardEntry{added, eightSlots()});
        }
    }
    if (mode == QStringLiteral("sheet-loop")) {
        SheetStore healthCare(connection, healthCareSheetTable());
        const std::optional<SheetRead> read = healthCare.readSheet(12);
        ready();
        for (int round = 0;; ++round) {
            const QString letter = round % 2 == 0 ? QStringLiteral("B") : QStringLiteral("A");
            healthCare.writeBlocks(read, QVector<QStringList>(12, QStringList{letter, letter, letter, letter}));
        }
    }
    if (mode == QStringLiteral("delete-loop")) {
        SheetStore production(connection, productionSheetTable());
        ready();
        for (int round = 0;; ++round) {
            SowCard card;
            card.cardNumber =
                QStringLiteral("D-") + toText(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('-') + toText(round);
            const SaveResult added = cards.addCard(CardEntry{card, eightSlots()});
            production.writeBlocks(production.readSheet(3, card.cardNumber),
                                   QVector<QStringList>(3, QStringList{QStringLiteral("1"), QStringLiteral("x")}));
            cards.deleteCards({int(added.id())});
        }
    }
    if (mode == QStringLiteral("print-settings-loop")) {
        ready();
        for (int round = 0;; ++round) {
            deletePrintSettings();
            PrintSettings options;
            options.title = QStringLiteral("第") + toText(round) + QStringLiteral("次");
            options.remarks = QString(150, QChar(u'备'));
            options.evenColumnColor = 0x123456;
            writePrintSettings(options);
        }
    }
    if (mode == QStringLiteral("add") && args.size() == 4) {
        ready();
        while (!QFile::exists(args[3]))
            QThread::usleep(200);
        SowCard card;
        card.cardNumber = args[2];
        const SaveResult result = cards.addCard(CardEntry{card, eightSlots()});
        std::puts(result.isStored()                                           ? "stored"
                  : result.reason() == SaveRefusal::NumberTaken               ? "taken"
                  : result.engineMessage().contains(QStringLiteral("locked")) ? "locked"
                                                                              : "failed");
        Connection::closeAllConnections();
        return 0;
    }
    return 2;
}
