#include "shell/HelpAndTools.h"
#include "SowfarmTest.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "shell/ChangePasswordWindow.h"
#include "shell/CompanyNameWindow.h"
#include "shell/MainWindow.h"
#include "ui/ProgramState.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest> // IWYU pragma: keep (QTest::qWaitFor is declared in a QtCore header)
#include <QUrl>
#include <sys/stat.h>

// Receives the addresses the program hands to the desktop instead of a browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class HelpAndToolsTest : public SowfarmTest
{
protected:
    void SetUp() override
    {
        SowfarmTest::SetUp();
        // Commands given with arguments and a quoted blank: they run without a shell.
        const QString ini = QStringLiteral("webSiteAddress=http://farm.example/母猪\n"
                                           "calculatorCommand=touch \"%1/calc started\"\n"
                                           "editorCommand=touch \"%1/editor started\"\n")
                                .arg(runDir());
        ASSERT_TRUE(writeWholeFile(runDir() + "/sowfarm.ini", ini.toUtf8()));
        reloadSettings();
        QDesktopServices::setUrlHandler("http", &m_urls, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler("http");
        SowfarmTest::TearDown();
        reloadSettings();
    }
    static bool appears(const QString& path)
    {
        return QTest::qWaitFor([&] { return QFileInfo::exists(path); }, 10000);
    }
    UrlCatcher m_urls;
};

TEST_F(HelpAndToolsTest, AboutTextWithAndWithoutCompanyName)
{
    const struct
    {
        QString companyName;
        QString head;
    } cases[] = {
        {"岑家猪场", "〈岑家猪场母猪管理系统〉V1.3\r\n\r\n\r\n"},
        {"", "〈母猪管理系统〉V1.3\r\n\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.companyName.toStdString());
        boxes.clear();
        programState().companyName = c.companyName;
        showAbout();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, "关于本软件");
        EXPECT_EQ(boxes[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(boxes[0].icon, MessageIcon::None);
        const QString text = boxes[0].text;
        ASSERT_TRUE(text.startsWith(c.head)) << text.toStdString();
        // Three credit lines separated by blank lines, every line end "\r\n".
        const QStringList credits = text.mid(c.head.size()).split("\r\n");
        ASSERT_EQ(credits.size(), 5);
        for (int i : {0, 2, 4})
            EXPECT_FALSE(credits[i].trimmed().isEmpty());
        EXPECT_EQ(credits[1], "");
        EXPECT_EQ(credits[3], "");
        EXPECT_FALSE(QString(text).remove("\r\n").contains(QRegularExpression("[\r\n]")));
        EXPECT_FALSE(text.contains("XXX公司"));
    }
}

TEST_F(HelpAndToolsTest, WebSiteAndProgramsStartFromTheSettings)
{
    openWebSite();
    ASSERT_EQ(m_urls.opened.size(), 1);
    EXPECT_EQ(m_urls.opened[0], QUrl("http://farm.example/母猪"));

    runCalculator();
    runNotepad();
    EXPECT_TRUE(appears(runDir() + "/calc started"));
    EXPECT_TRUE(appears(runDir() + "/editor started"));
    EXPECT_TRUE(boxes.isEmpty());

    // A command that cannot be started is not reported.
    ASSERT_TRUE(writeWholeFile(runDir() + "/sowfarm.ini", "calculatorCommand=/nonexistent/calc\neditorCommand=\n"));
    reloadSettings();
    runCalculator();
    runNotepad();
    EXPECT_TRUE(boxes.isEmpty());
}

// A program started from the menu works with the user's own umask, not with one of the program's:
// what it saves is the user's to share as the user's files are.
TEST_F(HelpAndToolsTest, ProgramsStartedFromTheMenuGetTheUsersUmask)
{
    const mode_t previous = umask(022);
    setUpFileSafety();
    runCalculator();
    const bool started = appears(runDir() + "/calc started");
    umask(previous);
    ASSERT_TRUE(started);
    EXPECT_EQ(fileMode(runDir() + "/calc started"), 0644);
}

// The entries of "设置", "工具" and "帮助" are enabled and reach their handlers.
TEST_F(HelpAndToolsTest, MainWindowEntriesReachTheirHandlers)
{
    MainWindow* main = loadWindow<MainWindow>(WindowMode::Modeless);
    const auto trigger = [main](const char* menuName, const char* entry) {
        QMenu* menu = main->menuBar()->findChild<QMenu*>(QString::fromUtf8(menuName));
        for (QAction* action : menu->actions()) {
            if (action->text() == QString::fromUtf8(entry)) {
                EXPECT_TRUE(action->isEnabled()) << entry;
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no entry " << entry;
    };

    trigger("设置", "公司名称设置");
    ASSERT_NE(findWindow<CompanyNameWindow>(), nullptr);
    EXPECT_TRUE(findWindow<CompanyNameWindow>()->isModal());
    destroyWindow(findWindow<CompanyNameWindow>());
    trigger("设置", "修改密码");
    ASSERT_NE(findWindow<ChangePasswordWindow>(), nullptr);
    EXPECT_TRUE(findWindow<ChangePasswordWindow>()->isModal());
    destroyWindow(findWindow<ChangePasswordWindow>());
    trigger("设置", "数据库备份");
    EXPECT_EQ(saveFileRequests.size(), 1);

    trigger("帮助", "关于");
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.value(0).title, "关于本软件");
    trigger("帮助", "官网");
    EXPECT_EQ(m_urls.opened.size(), 1);
    trigger("工具", "计算器");
    trigger("工具", "记事本");
    EXPECT_TRUE(appears(runDir() + "/calc started"));
    EXPECT_TRUE(appears(runDir() + "/editor started"));
}

#include "HelpAndToolsTest.moc"
