#include "shell/CompanyNameWindow.h"
#include "FilesBeside.h"
#include "SmallFilesystem.h"
#include "SowfarmTest.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "shell/LocalFiles.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"
#include "ui/ProgramState.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

class CompanyNameWindowTest : public SowfarmTest
{
protected:
    static QLineEdit* nameBox(CompanyNameWindow* w) { return w->findChild<QLineEdit*>("编辑框1"); }
    static void store(CompanyNameWindow* w, const QString& name)
    {
        nameBox(w)->setText(name);
        QTest::mouseClick(w->findChild<QPushButton*>("按钮1"), Qt::LeftButton);
    }
    QString companyFile() const { return runDir() + "/set.ini"; }
};

TEST_F(CompanyNameWindowTest, FormAsDesigned)
{
    auto* w = loadWindow<CompanyNameWindow>(WindowMode::Modal);
    EXPECT_EQ(w->windowTitle(), "公司名称设置");
    EXPECT_EQ(w->size(), QSize(418, 125));
    EXPECT_EQ(w->findChild<QLabel*>("透明标签1")->text(), "公司名称：");
    EXPECT_EQ(w->findChild<QPushButton*>("按钮1")->text(), "确定");
    // Without a set.ini the box starts empty and nothing is written by opening it.
    EXPECT_EQ(nameBox(w)->text(), "");
    EXPECT_FALSE(fileExists(companyFile()));
}

// The name is stored as typed, read back into the program-wide word, and the main window renamed at
// once; the next sign-in window shows it with its blank.
TEST_F(CompanyNameWindowTest, StoredNameRenamesTheProgram)
{
    const struct
    {
        QString typed;
        QString mainCaption;
        QString title;
        QString signInCaption;
    } cases[] = {
        {"岑家猪场", "岑家猪场母猪管理系统", "岑家猪场母猪目录", "岑家猪场 母猪管理系统"},
        {" 东风 猪场 ", " 东风 猪场 母猪管理系统", " 东风 猪场 母猪目录", " 东风 猪场  母猪管理系统"},
        {"", "母猪管理系统", "母猪目录", " 母猪管理系统"},
    };
    writeWholeFile(companyFile(), textToBytes("旧名称"));
    MainWindow* main = loadWindow<MainWindow>(WindowMode::Modeless);
    ASSERT_EQ(main->windowTitle(), "旧名称母猪管理系统");
    auto* w = loadWindow<CompanyNameWindow>(WindowMode::Modal);
    EXPECT_EQ(nameBox(w)->text(), "旧名称");

    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        boxes.clear();
        store(w, c.typed);
        ASSERT_TRUE(fileExists(companyFile()));
        EXPECT_EQ(readWholeFile(companyFile()), textToBytes(c.typed));
        EXPECT_EQ(programState().companyName, c.typed);
        EXPECT_EQ(main->windowTitle(), c.mainCaption);
        EXPECT_EQ(main->findChild<QLabel*>("透明标签1")->text(), c.title);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, "公司名称修改成功！");
        EXPECT_EQ(boxes[0].title, "提示：");
        EXPECT_EQ(boxes[0].icon, MessageIcon::None);
        // The window stays for another try; the user closes it.
        EXPECT_EQ(findWindow<CompanyNameWindow>(), w);

        EXPECT_EQ(loadWindow<LoginWindow>(WindowMode::Modeless)->windowTitle(), c.signInCaption);
        auto* again = loadWindow<CompanyNameWindow>(WindowMode::Modal);
        EXPECT_EQ(nameBox(again)->text(), c.typed);
        destroyWindow(again);
        destroyWindow(findWindow<LoginWindow>());
        processEvents();
    }
}

// Names outside GBK survive the round trip: the file is written in GB18030.
TEST_F(CompanyNameWindowTest, NameOutsideGbkKeepsEveryCharacter)
{
    const QString name = QStringLiteral("𠀋記猪场€");
    auto* w = loadWindow<CompanyNameWindow>(WindowMode::Modal);
    store(w, name);
    EXPECT_EQ(programState().companyName, name);
    destroyWindow(w);
    processEvents();
    EXPECT_EQ(nameBox(loadWindow<CompanyNameWindow>(WindowMode::Modal))->text(), name);
}

// A set.ini that cannot be written is no change: the captions keep the stored name, the user is told
// under "错误", and the window keeps what was typed.
TEST_F(CompanyNameWindowTest, NameThatCouldNotBeWrittenIsNotReportedAsChanged)
{
    writeWholeFile(companyFile(), textToBytes("旧名称"));
    MainWindow* main = loadWindow<MainWindow>(WindowMode::Modeless);
    auto* w = loadWindow<CompanyNameWindow>(WindowMode::Modal);
    // A folder in the file's place: the write fails.
    QFile::remove(companyFile());
    ASSERT_TRUE(QDir(runDir()).mkdir("set.ini"));
    boxes.clear();
    store(w, "新名称");
    EXPECT_EQ(boxTexts(), QStringList{"公司名称修改出错！公司名称没有保存。"});
    EXPECT_EQ(boxes.last().title, "错误");
    EXPECT_EQ(programState().companyName, "旧名称");
    EXPECT_EQ(main->windowTitle(), "旧名称母猪管理系统");
    EXPECT_EQ(nameBox(w)->text(), "新名称");
    EXPECT_EQ(findWindow<CompanyNameWindow>(), w);
}

// On a real full disk the stored name is kept whole and the user is told it was not saved.
TEST_F(CompanyNameWindowTest, AFullDiskKeepsTheStoredNameAndSaysSo)
{
    const QString small = runDir() + "/small";
    const SmallFilesystem disk(small);
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a small file system is not allowed here";
    const QByteArray runDirectory = qgetenv("SOWFARM_RUN_DIR");
    const auto restore = qScopeGuard([&] { qputenv("SOWFARM_RUN_DIR", runDirectory); });
    qputenv("SOWFARM_RUN_DIR", QFile::encodeName(small));
    ASSERT_TRUE(writeWholeFile(companyNameFilePath(), textToBytes("旧名称")));
    disk.fill();

    auto* w = loadWindow<CompanyNameWindow>(WindowMode::Modal);
    ASSERT_EQ(nameBox(w)->text(), "旧名称");
    boxes.clear();
    store(w, "河南省牧原食品股份有限公司第三分场");
    EXPECT_EQ(boxTexts(), QStringList{"公司名称修改出错！公司名称没有保存。"});
    EXPECT_EQ(readWholeFile(companyNameFilePath()), textToBytes("旧名称"));
    EXPECT_EQ(QDir(small).entryList(QDir::Files | QDir::Hidden), (QStringList{"filler", "set.ini"}));
}

// A set.ini longer than a name can be is damaged: every reader takes the name a missing file gives,
// without reading it whole; a name as long as the box holds is read.
TEST_F(CompanyNameWindowTest, ASetIniLongerThanANameGivesTheDefaultName)
{
    const struct
    {
        const char* what;
        QByteArray bytes;
        bool read;
    } cases[] = {
        {"as long as the box holds", QByteArray(32767, 'a'), true},
        {"as long in two-byte characters", textToBytes(QString(32767, QChar(u'猪'))), true},
        {"one character more", QByteArray(32768, 'a'), false},
        {"50 MB", QByteArray(50 * 1024 * 1024, 'a'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(companyFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        file.close();
        const QString name = decodeGbk(c.bytes);

        // Compared as truths: a failure would otherwise print names of 32,767 characters.
        EXPECT_TRUE(storedCompanyName() == (c.read ? std::optional<QString>(name) : std::nullopt));
        auto* login = loadWindow<LoginWindow>(WindowMode::Modeless);
        EXPECT_TRUE(login->windowTitle() == (c.read ? name : QString("XXX公司")) + " 母猪管理系统");
        MainWindow* main = loadWindow<MainWindow>(WindowMode::Modeless);
        EXPECT_TRUE(main->windowTitle() == (c.read ? name : QString()) + "母猪管理系统");
        auto* w = loadWindow<CompanyNameWindow>(WindowMode::Modal);
        EXPECT_TRUE(nameBox(w)->text() == (c.read ? name : QString()));
        destroyWindow(w);
        destroyWindow(main);
        processEvents();
        programState().companyName.clear();
    }
}

// Storing the name and remembering the password leave the copies a farm keeps beside set.ini and
// db.dat under names of their own byte for byte; what a killed save of the program's own left goes.
TEST_F(CompanyNameWindowTest, SavesTouchNoCopyOfTheUsersBesideTheirFiles)
{
    const QString dbDat = runDir() + "/quoril/db.dat";
    const FilesBeside besideSetIni(companyFile());
    const FilesBeside besideDbDat(dbDat);
    const QStringList setIniLeftovers = besideSetIni.plantLeftovers();
    const QStringList dbDatLeftovers = besideDbDat.plantLeftovers();

    store(loadWindow<CompanyNameWindow>(WindowMode::Modal), "岑家猪场");
    LoginWindow* login = loadWindow<LoginWindow>(WindowMode::Modeless);
    login->findChild<QLineEdit*>("编辑框1")->setText("密码");
    QTest::mouseClick(login->findChild<QCheckBox*>("选择框1"), Qt::LeftButton);

    EXPECT_EQ(storedCompanyName(), std::optional<QString>("岑家猪场"));
    EXPECT_EQ(readRememberedPassword(dbDat), "密码");
    EXPECT_EQ(besideSetIni.lostUserCopies(), QStringList());
    EXPECT_EQ(besideDbDat.lostUserCopies(), QStringList());
    EXPECT_EQ(besideSetIni.present(setIniLeftovers), QStringList());
    EXPECT_EQ(besideDbDat.present(dbDatLeftovers), QStringList());
}
