/*
 * Builds the shared fixture around a fresh run folder and config folder in temporary directories.
 * SetUp points the program at those folders through the environment, resets the clock, settings
 * and program state, and creates the database. It then installs responders for message boxes,
 * save-file dialogs and print dialogs, and these record every call in the fixture's public lists.
 * TearDown undoes this in turn: it keeps prints on request, deletes the loaded windows, lets
 * events run, and removes the responders. The remaining helpers read the database through the
 * test's own connection and drive widgets with synthetic events.
 */
#include "SowfarmTest.h"

#include "db/DatabaseCreator.h"
#include "platform/Files.h"
#include "platform/PasswordHash.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "ui/PrintDialog.h"
#include "ui/ProgramState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPrinter>
#include <QWidget>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>

namespace {
// One Argon2id hash costs a noticeable time: made once per test program.
const QString& initialPasswordHash()
{
    // As a function-local static, the hash is made on the first SetUp and reused by every later
    // test of the program.
    static const QString hash = hashPassword(QStringLiteral("admin")).value();
    return hash;
}
} // namespace

void SowfarmTest::SetUp()
{
    ASSERT_TRUE(m_runDir.isValid());
    // The environment is set first, so that the reloads and the database creation that follow run
    // with these folders in place.
    qputenv("SOWFARM_RUN_DIR", m_runDir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_configDir.path().toLocal8Bit());
    // An empty date gives back the real clock after any test that fixed one.
    setNowForTesting(QDateTime());
    reloadSettings();
    resetProgramState();
    ASSERT_TRUE(createDatabase(databaseFilePath(), settings().databasePassword, initialPasswordHash()));
    setMessageBoxResponder([this](const MessageBoxCall& call) {
        boxes.append(call);
        if (!answers.empty()) {
            const MessageResult answer = answers.front();
            answers.pop_front();
            return answer;
        }
        // Once the queued answers run out, a Yes/No box gets Yes and any other box gets Ok.
        return call.buttons == MessageButtons::YesNo ? MessageResult::Yes : MessageResult::Ok;
    });
    setSaveFileResponder([this](const SaveFileRequest& request) {
        saveFileRequests.append(request);
        // An empty path is the user cancelling.
        if (saveFileAnswers.empty())
            return QString();
        const QString path = saveFileAnswers.front();
        saveFileAnswers.pop_front();
        return path;
    });
    setPrintDialogResponder([this](QPrinter& printer) {
        // The number is taken before the append, so the first print goes to print-1.pdf, the
        // second to print-2.pdf.
        const QString file = QStringLiteral("%1/print-%2.pdf").arg(runDir()).arg(printedPdfs.size() + 1);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printedPdfs.append(file);
        return true;
    });
}

void SowfarmTest::TearDown()
{
    // A developer who wants to look at the prints names a folder to keep them in.
    if (const QString keep = qEnvironmentVariable("SOWFARM_KEEP_PRINTS"); !keep.isEmpty()) {
        // A parameterised test's name holds a "/", which must not name a folder.
        const QString test = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                 .replace(QLatin1Char('/'), QLatin1Char('-'));
        // QFile::copy does not overwrite, so a file with the same name already in the folder is
        // kept.
        for (const QString& pdf : printedPdfs)
            QFile::copy(pdf, keep + "/" + test + "-" + QFileInfo(pdf).fileName());
    }
    // The windows the test loaded go; widgets the test owns itself stay with their owner.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Only windows marked WA_DeleteOnClose are deleted; processEvents below carries out the
        // deleteLater.
        if (window->testAttribute(Qt::WA_DeleteOnClose)) {
            window->hide();
            window->deleteLater();
        }
    }
    processEvents();
    // The responders are removed only after the windows are gone, so a box raised while they close
    // is still recorded.
    setMessageBoxResponder({});
    setPrintDialogResponder({});
    setSaveFileResponder({});
    setNowForTesting(QDateTime());
    qunsetenv("SOWFARM_RUN_DIR");
}

Connection& SowfarmTest::db()
{
    if (!m_db.isOpen()) {
        // EXPECT rather than ASSERT, because the method must return the reference; on failure the
        // test is marked and gets the closed connection.
        EXPECT_TRUE(m_db.openConnection(databaseFilePath(), settings().databasePassword));
    }
    return m_db;
}

void SowfarmTest::exec(const QString& sql, const QVariantList& params)
{
    ASSERT_TRUE(db().executeSql(sql, params)) << sql.toStdString() << ": " << db().engineError().toStdString();
}

QString SowfarmTest::queryValue(const QString& sql, const QVariantList& params)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db().handle(), utf8.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db().handle());
        return QString();
    }
    for (int i = 0; i < params.size(); ++i) {
        const QByteArray value = params[i].toString().toUtf8();
        // Every parameter is bound as text. SQLITE_TRANSIENT makes SQLite copy the bytes, which
        // die at the end of each pass.
        sqlite3_bind_text(stmt, i + 1, value.constData(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    QString result;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return result;
}

void SowfarmTest::removeDatabase()
{
    QFile::remove(databaseFilePath());
    // The -wal and -shm files are removed as well, since SQLite keeps them beside a database in
    // WAL mode.
    QFile::remove(databaseFilePath() + "-wal");
    QFile::remove(databaseFilePath() + "-shm");
}

QStringList SowfarmTest::boxTexts() const
{
    QStringList texts;
    for (const MessageBoxCall& call : boxes)
        texts.append(call.text);
    return texts;
}

void SowfarmTest::clickButton(QAbstractButton* target)
{
    ASSERT_NE(target, nullptr);
    const QPointF centre = QRectF(target->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, target->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // On release no button is held any more, hence NoButton for the buttons.
    QMouseEvent release(QEvent::MouseButtonRelease, centre, target->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void SowfarmTest::clickButton(QWidget* window, const QString& name)
{
    auto* target = window->findChild<QAbstractButton*>(name);
    EXPECT_NE(target, nullptr) << name.toStdString();
    if (target)
        clickButton(target);
}

void SowfarmTest::processEvents()
{
    QCoreApplication::processEvents();
    // Deferred deletions are not run by processEvents alone, so they are sent explicitly; the
    // second pass handles what the deletions posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

int SowfarmTest::fileMode(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask keeps only the permission bits, so a regular file with mode 0100600 gives 0600.
    return int(info.st_mode & 0777);
}
