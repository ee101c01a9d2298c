// The end of the program at logout, shutdown or Ctrl+C: the windows close as their frame buttons would,
// a sheet with unsaved edits asks its question, and the database file alone then holds everything.
#include "ui/ProgramEnd.h"
#include "GridInput.h"
#include "SowfarmTest.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "herd/HealthCareSheetWindow.h"
#include "platform/Files.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"
#include "ui/AdvancedGrid.h"
#include "ui/BusyWork.h"
#include "ui/ProgramState.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>

namespace {
// Waits, within a bound, until the file exists or the program has ended. The folder's watcher wakes
// the wait; nothing sleeps.
bool waitForFile(const QString& path, const QProcess& program)
{
    QFileSystemWatcher watcher({QFileInfo(path).absolutePath()});
    QTimer wake;
    wake.start(1000);
    const QDeadlineTimer bound(30000);
    while (!QFile::exists(path) && program.state() != QProcess::NotRunning && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return QFile::exists(path);
}

// Where a sheet's question is asked from: it must be the top window, the main window still open under it.
struct QuestionSeen
{
    QString text;
    bool mainWindowOpen = false;
};
} // namespace

class ProgramEndTest : public SowfarmTest
{
protected:
    void SetUp() override
    {
        SowfarmTest::SetUp();
        // The test program takes the termination signals only while a test of it runs.
        for (int i = 0; i < 3; ++i)
            ::sigaction(terminationSignals[i], nullptr, &m_saved[i]);
        BusyWork::setClock([this] { return now; });
    }
    void TearDown() override
    {
        for (int i = 0; i < 3; ++i)
            ::sigaction(terminationSignals[i], &m_saved[i], nullptr);
        BusyWork::setClock({});
        SowfarmTest::TearDown();
    }

    // Runs the program's event loop from `start` on until the program ends, and gives its exit code;
    // -99 when it ran into the test's bound.
    static int runProgram(const std::function<void()>& start)
    {
        endProgramOnTerminationSignals();
        QTimer::singleShot(0, start);
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(-99); });
        bound.start(30000);
        return QApplication::exec();
    }

    // Types into a cell as the user does and leaves the cell's editor open: the user is still typing.
    static void typeIntoCell(AdvancedGrid& grid, int row, int column, const QString& text)
    {
        grid.setCurrentCell(row, column);
        pressKey(&grid, Qt::Key_unknown, text.left(1));
        QWidget* editor = openGridEditor(grid);
        ASSERT_NE(editor, nullptr);
        for (const QChar c : text.mid(1))
            pressKey(editor, Qt::Key_unknown, QString(c));
    }

    static constexpr int terminationSignals[3] = {SIGTERM, SIGHUP, SIGINT};
    qint64 now = 0;

private:
    struct sigaction m_saved[3] = {};
};

TEST_F(ProgramEndTest, ATerminationSignalClosesTheDatabaseAsTheExitDoes)
{
    exec("insert into dolmarvent_kp (母猪卡号) values ('S-1')");
    // The program is the only one with the file open.
    Connection::closeAllConnections();
    ASSERT_FALSE(QFile::exists(databaseFilePath() + "-wal"));

    for (const int signal : terminationSignals) {
        SCOPED_TRACE(signal);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("SOWFARM_RUN_DIR", runDir());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationDirPath() + "/sowfarm", {});
        ASSERT_TRUE(program.waitForStarted(10000));
        // The sign-in window opens the database once it is on screen, in the write-ahead log mode.
        ASSERT_TRUE(waitForFile(databaseFilePath() + "-wal", program)) << program.readAllStandardError().toStdString();

        ::kill(pid_t(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(databaseFilePath() + "-wal"));
        EXPECT_FALSE(QFile::exists(databaseFilePath() + "-shm"));
    }
    EXPECT_EQ(queryValue("select 母猪卡号 from dolmarvent_kp"), "S-1");
}

namespace {
struct SessionEndCase
{
    const char* name;
    int signal;
    MessageResult answer; // to the sheet's closing question; Cancel: closed without an answer
    bool stored;
    bool programEnds;
};

const SessionEndCase sessionEndCases[] = {
    {"Yes", SIGTERM, MessageResult::Yes, true, true},
    {"No", SIGHUP, MessageResult::No, false, true},
    {"Cancel", SIGTERM, MessageResult::Cancel, false, false},
};

void PrintTo(const SessionEndCase& c, std::ostream* os)
{
    *os << c.name;
}

class SessionEndTest : public ProgramEndTest, public ::testing::WithParamInterface<SessionEndCase>
{
};
} // namespace

// Logout while the health-care sheet holds an edit still being typed: the sheet asks its question over
// the open main window; 是 stores the edit, 否 drops it, and the program then ends with the log in the
// database file. A question closed without an answer keeps the sheet, and the program runs on.
TEST_P(SessionEndTest, AnUnsavedSheetAsksItsQuestionFirst)
{
    const SessionEndCase& c = GetParam();
    QVector<QuestionSeen> questions;
    setMessageBoxResponder([&](const MessageBoxCall& call) {
        boxes.append(call);
        if (call.buttons != MessageButtons::YesNo)
            return MessageResult::Ok;
        const MainWindow* main = findWindow<MainWindow>();
        questions.append({call.text, main && main->isVisible()});
        // The program runs on when the sheet stays: the test then ends the loop itself.
        if (c.answer == MessageResult::Cancel)
            QTimer::singleShot(0, [] { QCoreApplication::exit(42); });
        return c.answer;
    });

    HealthCareSheetWindow* sheet = nullptr;
    const int result = runProgram([&] {
        MainWindow* main = loadWindow<MainWindow>(WindowMode::Modeless);
        main->openHealthCareSheet();
        sheet = findWindow<HealthCareSheetWindow>();
        ASSERT_NE(sheet, nullptr);
        typeIntoCell(*sheet->grid(), 2, 1, QStringLiteral("产前一周"));
        ::raise(c.signal);
    });

    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].text, "是否需要保存保健资料?");
    EXPECT_TRUE(questions[0].mainWindowOpen);
    EXPECT_EQ(boxes.size(), c.stored ? 2 : 1);
    if (c.programEnds) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(findWindow<HealthCareSheetWindow>(), nullptr);
        EXPECT_EQ(findWindow<MainWindow>(), nullptr);
        // What main does once the loop has ended.
        Connection::closeAllConnections();
        EXPECT_FALSE(QFile::exists(databaseFilePath() + "-wal"));
    } else {
        EXPECT_EQ(result, 42);
        ASSERT_EQ(findWindow<HealthCareSheetWindow>(), sheet);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->grid()->gridCell(2, 1), "产前一周");
        EXPECT_EQ(programState().sheetDirty, 1);
        EXPECT_TRUE(findWindow<MainWindow>()->isVisible());
    }
    EXPECT_EQ(queryValue("select count(*) from mubj where 保健意见='产前一周'"), c.stored ? "1" : "0");
}

INSTANTIATE_TEST_SUITE_P(Answers, SessionEndTest, ::testing::ValuesIn(sessionEndCases),
                         [](const auto& answer) { return std::string(answer.param.name); });

// A signal during long work is taken at the work's next step: work that offers 取消 stops there, other
// work runs to its end; then the windows close and the program ends.
TEST_F(ProgramEndTest, LongWorkIsStoppedAtItsNextStepWhereItCanStop)
{
    for (const BusyWork::Cancel cancel : {BusyWork::Cancel::Yes, BusyWork::Cancel::No}) {
        SCOPED_TRACE(cancel == BusyWork::Cancel::Yes ? "can stop" : "cannot stop");
        int steps = 0;
        const int result = runProgram([&] {
            loadWindow<MainWindow>(WindowMode::Modeless);
            BusyWork busy(QStringLiteral("正在打印"), cancel);
            for (steps = 0; steps < 100; ++steps) {
                now += 50;
                if (!busy.step(steps, 100))
                    break;
                if (steps == 10)
                    ::raise(SIGTERM);
            }
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(steps, cancel == BusyWork::Cancel::Yes ? 11 : 100);
        EXPECT_EQ(findWindow<MainWindow>(), nullptr);
    }
}

// A dialog on screen at logout: one that only tells something is closed as its frame would close it;
// a question waits for the user's answer, which counts, and the program ends after it.
TEST_F(ProgramEndTest, AnInformationBoxIsClosedAndAQuestionWaitsForItsAnswer)
{
    // The program's real boxes, each running its own event loop.
    setMessageBoxResponder({});
    const struct
    {
        const char* name;
        MessageButtons buttons;
        MessageResult expected;
    } cases[] = {
        {"information", MessageButtons::Ok, MessageResult::Ok},
        {"question", MessageButtons::OkCancel, MessageResult::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool questionStayedAfterTheSignal = false;
        bool answered = false;
        MessageResult result = MessageResult::Cancel;
        const int exitCode = runProgram([&] {
            loadWindow<MainWindow>(WindowMode::Modeless);
            QTimer::singleShot(0, [] { ::raise(SIGTERM); });
            if (c.buttons == MessageButtons::OkCancel) {
                QTimer::singleShot(0, [&] {
                    // The signal has been taken; the question is still there, and the user answers it.
                    QCoreApplication::processEvents();
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    questionStayedAfterTheSignal = box && box->isVisible();
                    if (box) {
                        answered = true;
                        box->button(QMessageBox::Ok)->click();
                    }
                });
            }
            result = messageBox(QStringLiteral("确定要删除吗？"), c.buttons, MessageIcon::None, QStringLiteral("提示"));
        });
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(questionStayedAfterTheSignal, c.buttons == MessageButtons::OkCancel);
        EXPECT_EQ(answered, c.buttons == MessageButtons::OkCancel);
        EXPECT_EQ(findWindow<MainWindow>(), nullptr);
    }
}

// The sign-in on a large herd: while the main window reads the cards, "请稍候 / 正在登录" is the only
// window on screen. Escape and its frame leave it there, the main window comes, and the program runs on.
TEST_F(ProgramEndTest, TheSignInsBusyWindowCannotEndTheProgram)
{
    exec("insert into dolmarvent_kp (母猪卡号) values ('A-1')");
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    int attemptsAsTheOnlyWindow = 0;
    bool mainWindowShown = false;
    const int result = runProgram([&] {
        // Every read takes half a second; after each, the user tries to close the progress window.
        ReadProgress slowReads([&](qint64) {
            now += 500;
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!progress || !progress->isVisible())
                return;
            int visibleWindows = 0;
            for (const QWidget* window : QApplication::topLevelWidgets())
                visibleWindows += window->isVisible() ? 1 : 0;
            attemptsAsTheOnlyWindow += visibleWindows == 1 ? 1 : 0;
            QTest::keyClick(progress, Qt::Key_Escape);
            progress->close();
            EXPECT_TRUE(progress->isVisible());
        });
        LoginWindow* login = loadWindow<LoginWindow>(WindowMode::Modeless);
        login->findChild<QLineEdit*>("编辑框1")->setText(initialPassword());
        QTest::mouseClick(login->findChild<QPushButton*>("按钮1"), Qt::LeftButton);
        const MainWindow* main = findWindow<MainWindow>();
        mainWindowShown = main && main->isVisible();
        QCoreApplication::exit(7);
    });
    EXPECT_EQ(result, 7);
    EXPECT_GE(attemptsAsTheOnlyWindow, 1);
    EXPECT_TRUE(mainWindowShown);
    EXPECT_EQ(lastWindowClosed.count(), 0);
}
