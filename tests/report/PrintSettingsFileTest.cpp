#include "report/PrintSettingsFile.h"
#include "FilesBeside.h"
#include "KillTest.h"
#include "SowfarmTest.h"
#include "db/EngineHandle.h"
#include "db/Statement.h"
#include "platform/Files.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sys/stat.h>

namespace {
// Every test works in the run directory as its current directory, where "pv.dat" goes.
class PrintSettingsFileTest : public SowfarmTest
{
protected:
    void SetUp() override
    {
        SowfarmTest::SetUp();
        m_previous = QDir::currentPath();
        QDir::setCurrent(runDir());
    }
    void TearDown() override
    {
        QDir::setCurrent(m_previous);
        SowfarmTest::TearDown();
    }

    int recordCount(const QString& password)
    {
        // The facility shows only the current record: count the records with the engine.
        QString error;
        const auto engine = openKeyedFile("pv.dat", password, MissingFile::Refuse, &error);
        if (!engine)
            return -1;
        Statement count(engine->db(), "SELECT count(*) FROM record");
        return count.step() ? count.value(0).toInt() : -1;
    }

    // Overwrites the middle of the file's last page, where the record lies, as a bad disk would.
    static void damagePrintSettingsFile()
    {
        QFile file("pv.dat");
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        ASSERT_GE(size, 2048);
        file.seek(size - 512);
        file.write(QByteArray(64, '\x5a'));
        file.close();
    }

    // The names in the run directory other than the database folder.
    QStringList filesBesideTheSettings() const
    {
        return QDir(runDir()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

private:
    QString m_previous;
};

TEST_F(PrintSettingsFileTest, FieldListGivesTheTwentyTwoFields)
{
    const QVector<FieldSpec> fields = parseFieldList(printSettingsFieldList());
    ASSERT_EQ(fields.size(), 22);
    EXPECT_EQ(fields[0].fieldName, "标题");
    EXPECT_EQ(fields[0].fieldType, 10);
    EXPECT_EQ(fields[0].fieldWidth, 40);
    // "单位 文本型 40 " ends in a blank: four pieces, so the width is 0.
    EXPECT_EQ(fields[1].fieldName, "单位");
    EXPECT_EQ(fields[1].fieldWidth, 0);
    EXPECT_EQ(fields[3].fieldWidth, 200);
    EXPECT_EQ(fields[4].fieldType, 3);
    EXPECT_EQ(fields[4].fieldWidth, 20);
    EXPECT_EQ(fields[8].fieldType, 7);
    EXPECT_EQ(fields[21].fieldName, "偶列");

    // Full-width separators count; an unknown type name gives code 0.
    const QVector<FieldSpec> odd = parseFieldList("甲　小数型，乙 奇怪型 5,丙 文本型 ｘ");
    ASSERT_EQ(odd.size(), 3);
    EXPECT_EQ(odd[0].fieldType, 5);
    EXPECT_EQ(odd[1].fieldType, 0);
    EXPECT_EQ(odd[1].fieldWidth, 20);
    EXPECT_EQ(odd[2].fieldWidth, 0);
}

TEST_F(PrintSettingsFileTest, SavedOptionsComeBackUnderThePassword)
{
    PrintSettings missing;
    EXPECT_EQ(readPrintSettings(missing), SettingsLoad::Missing);

    PrintSettings saved;
    saved.title = "生猪出栏表";
    saved.remarks = "第一行\r\n第二行";
    saved.fontSize = "30";
    saved.rowsPerPage = "20";
    saved.serialColumn = true;
    saved.orientation = 0;
    saved.customColumns = true;
    saved.columnHeaderColor = 0x102030;
    saved.oddColumnColor = 0;
    saved.evenRowColor = 0xABCDEF;
    ASSERT_TRUE(writePrintSettings(saved));
    ASSERT_TRUE(QFile::exists(runDir() + "/pv.dat"));
    // Keyed: it opens with the password and not without.
    RecordFile file;
    EXPECT_FALSE(file.open("pv.dat"));
    EXPECT_FALSE(file.open("pv.dat", "wrong"));
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(recordCount(settings().printSettingsPassword), 1);

    PrintSettings loaded;
    ASSERT_EQ(readPrintSettings(loaded), SettingsLoad::Loaded);
    EXPECT_EQ(loaded.title, saved.title);
    EXPECT_EQ(loaded.remarks, saved.remarks);
    EXPECT_EQ(loaded.pageNumberPosition, -1);
    EXPECT_EQ(loaded.paper, -1);
    EXPECT_EQ(loaded.fontSize, "30");
    EXPECT_EQ(loaded.rowsPerPage, "20");
    EXPECT_TRUE(loaded.serialColumn);
    EXPECT_EQ(loaded.orientation, 0);
    EXPECT_FALSE(loaded.defaultColors);
    EXPECT_FALSE(loaded.customRows);
    EXPECT_TRUE(loaded.customColumns);
    EXPECT_EQ(loaded.columnHeaderColor, 0x102030);
    EXPECT_EQ(loaded.oddColumnColor, 0);
    EXPECT_EQ(loaded.evenRowColor, 0xABCDEF);
    EXPECT_EQ(loaded.rowHeaderColor, 0xFFFFFF);

    // A second save rewrites the one record.
    saved.title = QString(50, QChar(u'长'));
    saved.paper = 2;
    saved.orientation = 1;
    writePrintSettings(saved);
    EXPECT_EQ(recordCount(settings().printSettingsPassword), 1);
    ASSERT_EQ(readPrintSettings(loaded), SettingsLoad::Loaded);
    EXPECT_EQ(loaded.title, QString(40, QChar(u'长'))); // cut to the field's width
    EXPECT_EQ(loaded.paper, 2);
    EXPECT_EQ(loaded.orientation, 1);

    deletePrintSettings();
    EXPECT_FALSE(QFile::exists("pv.dat"));
    deletePrintSettings(); // nothing there: no error
    EXPECT_EQ(readPrintSettings(loaded), SettingsLoad::Missing);
}

TEST_F(PrintSettingsFileTest, AFileUnderAnotherPasswordIsNeitherReadNorRepaired)
{
    ASSERT_TRUE(createSettingsFile("pv.dat", printSettingsFieldList()));
    EXPECT_FALSE(createSettingsFile("pv.dat", printSettingsFieldList())); // exists: untouched
    {
        RecordFile file;
        ASSERT_TRUE(file.open("pv.dat"));
        ASSERT_TRUE(file.setPassword("another"));
        ASSERT_TRUE(file.appendBlank());
        ASSERT_TRUE(file.writeField("标题", "别人的"));
    }
    const QByteArray before = [] {
        QFile f("pv.dat");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    PrintSettings loaded;
    EXPECT_EQ(readPrintSettings(loaded), SettingsLoad::Unreadable);
    PrintSettings saved;
    saved.title = "我的";
    EXPECT_FALSE(writePrintSettings(saved));
    QFile after("pv.dat");
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    EXPECT_EQ(readPrintSettings(loaded), SettingsLoad::Unreadable);
    RecordFile file;
    ASSERT_TRUE(file.open("pv.dat", "another"));
    ASSERT_TRUE(file.first());
    EXPECT_EQ(file.readField("标题").toString(), "别人的");
}

// A file from elsewhere that lacks the last field: the save cannot store every option, so it stores
// none, and the record stays as it was.
TEST_F(PrintSettingsFileTest, ASaveThatFailsPartWayLeavesTheRecordAsItWas)
{
    QString fieldList = printSettingsFieldList();
    fieldList.chop(QStringLiteral(",偶列 整数型").size());
    ASSERT_TRUE(createSettingsFile("pv.dat", fieldList));
    {
        RecordFile file;
        ASSERT_TRUE(file.open("pv.dat"));
        ASSERT_TRUE(file.setPassword(settings().printSettingsPassword));
        ASSERT_TRUE(file.appendBlank());
        ASSERT_TRUE(file.writeField("标题", "旧的"));
        ASSERT_TRUE(file.writeField("页号位置", 2));
    }

    PrintSettings saved;
    saved.title = "新的";
    saved.pageNumberPosition = 1;
    EXPECT_FALSE(writePrintSettings(saved));
    PrintSettings loaded;
    ASSERT_EQ(readPrintSettings(loaded), SettingsLoad::Loaded);
    EXPECT_EQ(loaded.title, "旧的");
    EXPECT_EQ(loaded.pageNumberPosition, 2);
    EXPECT_EQ(recordCount(settings().printSettingsPassword), 1);
    EXPECT_FALSE(QFile::exists("pv.dat-journal"));
}

// A page of the file damaged on disk: the load says so instead of restoring nothing, and the next
// save makes the file anew so that it and every later save are stored.
TEST_F(PrintSettingsFileTest, ADamagedFileIsReportedAndMadeAnewAtTheNextSave)
{
    PrintSettings saved;
    saved.title = "出栏表";
    ASSERT_TRUE(writePrintSettings(saved));
    damagePrintSettingsFile();

    PrintSettings loaded;
    EXPECT_EQ(readPrintSettings(loaded), SettingsLoad::Damaged);

    saved.title = "损坏以后";
    EXPECT_TRUE(writePrintSettings(saved));
    ASSERT_EQ(readPrintSettings(loaded), SettingsLoad::Loaded);
    EXPECT_EQ(loaded.title, "损坏以后");
    EXPECT_EQ(recordCount(settings().printSettingsPassword), 1);
    saved.title = "再次保存";
    EXPECT_TRUE(writePrintSettings(saved));
    ASSERT_EQ(readPrintSettings(loaded), SettingsLoad::Loaded);
    EXPECT_EQ(loaded.title, "再次保存");
}

// The file is its owner's alone, from its creation through the password being set.
TEST_F(PrintSettingsFileTest, TheFileIsReadableByItsOwnerOnly)
{
    const mode_t previous = umask(022);
    const bool written = writePrintSettings(PrintSettings());
    const bool created = createSettingsFile("created.dat", printSettingsFieldList());
    umask(previous);
    ASSERT_TRUE(written && created);
    EXPECT_EQ(fileMode("pv.dat"), 0600);
    EXPECT_EQ(fileMode("created.dat"), 0600);
}

TEST_F(PrintSettingsFileTest, AnotherWorkingDirectoryHasItsOwnFile)
{
    writePrintSettings(PrintSettings());
    QDir(runDir()).mkdir("other");
    QDir::setCurrent(runDir() + "/other");
    PrintSettings loaded;
    EXPECT_EQ(readPrintSettings(loaded), SettingsLoad::Missing);
    writePrintSettings(PrintSettings());
    EXPECT_TRUE(QFile::exists(runDir() + "/other/pv.dat"));
    EXPECT_TRUE(QFile::exists(runDir() + "/pv.dat"));
}
// A file emptied, cut short or never keyed (what a kill during the first save left before) is damaged,
// not another password's file: the load says so and the next save makes it anew.
TEST_F(PrintSettingsFileTest, AnEmptyCutOrUnkeyedFileIsDamagedAndMadeAnew)
{
    PrintSettings whole;
    whole.title = "完整";
    ASSERT_TRUE(writePrintSettings(whole));
    const QByteArray wholeBytes = [] {
        QFile f("pv.dat");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    const std::pair<const char*, std::function<void()>> damages[] = {
        {"empty", [] { QFile("pv.dat").resize(0); }},
        {"cut inside a page", [&] { QFile("pv.dat").resize(wholeBytes.size() - 700); }},
        {"cut in the middle of a page", [&] { QFile("pv.dat").resize(wholeBytes.size() - 512); }},
        {"half a page", [] { QFile("pv.dat").resize(512); }},
        {"plain, unkeyed",
         [] {
             QFile::remove("pv.dat");
             ASSERT_TRUE(createSettingsFile("pv.dat", printSettingsFieldList()));
         }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        QFile written("pv.dat");
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write(wholeBytes);
        written.close();
        damage();

        PrintSettings loaded;
        EXPECT_EQ(readPrintSettings(loaded), SettingsLoad::Damaged);
        PrintSettings saved;
        saved.title = QString("修好") + what;
        EXPECT_TRUE(writePrintSettings(saved));
        ASSERT_EQ(readPrintSettings(loaded), SettingsLoad::Loaded);
        EXPECT_EQ(loaded.title, saved.title);
        EXPECT_EQ(recordCount(settings().printSettingsPassword), 1);
        EXPECT_EQ(filesBesideTheSettings(), QStringList{"pv.dat"});
    }
}

// What a save cut short left beside the file (its temporary and the engine's files of it) goes at the
// next save; a temporary that a running save holds, and the copies a person keeps beside the file
// under names of their own, stay byte for byte: through the first save, a later one and one that
// makes a damaged file anew.
TEST_F(PrintSettingsFileTest, TheNextSaveRemovesOnlyWhatAnInterruptedSaveLeft)
{
    const FilesBeside beside(runDir() + "/pv.dat");
    const TemporaryFileClaim running(runDir() + "/pv.dat");
    ASSERT_TRUE(running.isValid());
    const QString runningName = QFileInfo(running.path()).fileName();
    const std::function<void()> damages[] = {[] {}, [] {}, [] { damagePrintSettingsFile(); }};
    for (const auto& damage : damages) {
        damage();
        const QStringList leftovers = beside.plantLeftovers();
        ASSERT_TRUE(writePrintSettings(PrintSettings()));
        EXPECT_EQ(beside.present(leftovers), QStringList());
        EXPECT_EQ(beside.lostUserCopies(), QStringList());
        QStringList expected = QStringList{"pv.dat", runningName} + beside.userNames();
        expected.sort();
        EXPECT_EQ(filesBesideTheSettings(), expected);
    }
    PrintSettings loaded;
    EXPECT_EQ(readPrintSettings(loaded), SettingsLoad::Loaded);
}

// A kill at any moment of the first save leaves no file or a whole one, never a file that every
// later open and save refuses.
TEST_F(PrintSettingsFileTest, KilledFirstSaveLeavesNoFileOrAWholeOne)
{
    const QString password = settings().printSettingsPassword;
    killRepeatedly(
        {"print-settings-loop"}, 40,
        [&] {
            PrintSettings loaded;
            const SettingsLoad load = readPrintSettings(loaded);
            ASSERT_TRUE(load == SettingsLoad::Missing || load == SettingsLoad::Loaded) << int(load);
            // The helper's file, whole, or the one saved after the last kill, when this kill came
            // before the helper removed it.
            if (load == SettingsLoad::Loaded && loaded.title != "下一次") {
                EXPECT_TRUE(loaded.title.startsWith("第")) << loaded.title.toStdString();
                EXPECT_EQ(loaded.remarks, QString(150, QChar(u'备')));
                EXPECT_EQ(loaded.evenColumnColor, 0x123456);
            }
            if (load == SettingsLoad::Loaded) {
                EXPECT_EQ(recordCount(password), 1);
            }
            // The next save stores, and clears what the kill left.
            PrintSettings next;
            next.title = "下一次";
            ASSERT_TRUE(writePrintSettings(next));
            ASSERT_EQ(readPrintSettings(loaded), SettingsLoad::Loaded);
            EXPECT_EQ(loaded.title, "下一次");
            EXPECT_EQ(filesBesideTheSettings(), QStringList{"pv.dat"});
        },
        [&] {
            PrintSettings loaded;
            return readPrintSettings(loaded) == SettingsLoad::Loaded && loaded.title.startsWith("第");
        },
        runDir());
}
} // namespace
