#pragma once

#include "QtPrinters.h" // IWYU pragma: keep
#include "db/Connection.h"
#include "ui/MessageBox.h"
#include "ui/SaveFileDialog.h"

#include <QTemporaryDir>
#include <QVector>
#include <deque>
#include <gtest/gtest.h>

// The shared fixture: a fresh run directory with a new database, the program-wide words reset,
// the clock real, and every message box recorded and answered by the test.
class QAbstractButton;

class SowfarmTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The first sign-in password of the fresh database.
    static QString initialPassword() { return QStringLiteral("admin"); }

    QString runDir() const { return m_runDir.path(); }
    // The test's own connection to the fresh database, for arranging and checking rows.
    Connection& db();
    // Runs a statement on the test's connection and fails the test when it does not run.
    void exec(const QString& sql, const QVariantList& params = {});
    // The first column of the first row a query gives, as text.
    QString queryValue(const QString& sql, const QVariantList& params = {});
    void removeDatabase();

    // Message boxes: the boxes shown so far, and the answers to give next (after those, the first
    // button of each box: OK or Yes).
    QVector<MessageBoxCall> boxes;
    std::deque<MessageResult> answers;
    QStringList boxTexts() const;

    // Save-file dialogs: the requests seen so far, and the paths to answer with next (after those,
    // the empty text: the user cancelled).
    QVector<SaveFileRequest> saveFileRequests;
    std::deque<QString> saveFileAnswers;

    // Prints: every print dialog is answered by sending the job to the next PDF file in the run
    // directory; these are the files printed so far.
    QStringList printedPdfs;

    // Clicks a button as the user does: press and release on its centre, delivered at once even
    // while a modal window is open.
    static void clickButton(QAbstractButton* target);
    // The button of a window by its object name.
    static void clickButton(QWidget* window, const QString& name);

    // Lets posted events and deferred deletions run.
    static void processEvents();

    // The access bits of a file (0600 for one its owner alone reads and writes), -1 when it is missing.
    static int fileMode(const QString& path);

private:
    QTemporaryDir m_runDir;
    QTemporaryDir m_configDir;
    Connection m_db;
};
