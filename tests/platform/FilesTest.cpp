#include "platform/Files.h"
#include "FilesBeside.h"
#include "SmallFilesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

int modeOf(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}
} // namespace

// On a real full disk a rewrite fails and says so; the old file stays whole and nothing is left beside
// it, whether the disk fills during the write or was full before it began.
TEST(WholeFile, AFullDiskLeavesTheOldFileAsItWas)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/small";
    const SmallFilesystem disk(folder);
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a small file system is not allowed here";

    for (const FileAccess access : {FileAccess::Default, FileAccess::OwnerOnly}) {
        const QString path = folder + (access == FileAccess::Default ? "/set.ini" : "/db.dat");
        ASSERT_TRUE(writeWholeFile(path, "old name", access));
        EXPECT_FALSE(writeWholeFile(path, QByteArray(100 * 1024, 'n'), access)); // larger than the disk
        EXPECT_EQ(readWholeFile(path), QByteArray("old name"));
    }
    disk.fill();
    for (const QString name : {"set.ini", "db.dat"}) {
        EXPECT_FALSE(writeWholeFile(folder + "/" + name, "new name"));
        EXPECT_EQ(readWholeFile(folder + "/" + name), QByteArray("old name"));
    }
    EXPECT_EQ(filesIn(folder), (QStringList{"db.dat", "filler", "set.ini"}));
}

TEST(WholeFile, AFileThatCannotBeWrittenIsSaid)
{
    QTemporaryDir dir;
    EXPECT_FALSE(writeWholeFile(dir.path() + "/missing/set.ini", "x"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("set.ini"));
    EXPECT_FALSE(writeWholeFile(dir.path() + "/set.ini", "x"));
    EXPECT_TRUE(QFileInfo(dir.path() + "/set.ini").isDir());
    EXPECT_EQ(filesIn(dir.path()), QStringList());
}

// A rewrite keeps the access the file had; an owner-only file is its owner's whatever it was.
TEST(WholeFile, RewriteKeepsOrRestrictsTheAccess)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/set.ini";
    ASSERT_TRUE(writeWholeFile(path, "a"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(writeWholeFile(path, "b"));
    EXPECT_EQ(modeOf(path), 0640);
    ASSERT_TRUE(writeWholeFile(path, "c", FileAccess::OwnerOnly));
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_EQ(readWholeFile(path), QByteArray("c"));
}

// A write removes only what a write of its own that was cut short left beside its file: a temporary
// of the program's hidden, marked form, and the engine's files of it. The copies a person keeps there
// under names of their own stay byte for byte, whichever file beside them is written, and so does a
// temporary that a running writer holds.
TEST(WholeFile, AWriteRemovesOnlyWhatTheProgramLeft)
{
    QTemporaryDir dir;
    const QString setIni = dir.path() + "/set.ini";
    const QString dbDat = dir.path() + "/db.dat";
    ASSERT_TRUE(writeWholeFile(setIni, "old name"));
    ASSERT_TRUE(writeWholeFile(dbDat, "old password", FileAccess::OwnerOnly));
    const FilesBeside besideSetIni(setIni);
    const FilesBeside besideDbDat(dbDat);
    const QStringList leftovers = besideSetIni.plantLeftovers() + besideDbDat.plantLeftovers();
    const TemporaryFileClaim running(dbDat);
    ASSERT_TRUE(running.isValid());
    const QString runningName = QFileInfo(running.path()).fileName();
    EXPECT_TRUE(runningName.startsWith(".db.dat.sowfarm-")) << runningName.toStdString();
    EXPECT_EQ(modeOf(running.path()), 0600);
    ASSERT_TRUE(QFile(running.path() + "-journal").open(QIODevice::WriteOnly));

    ASSERT_TRUE(writeWholeFile(setIni, "new name"));
    ASSERT_TRUE(writeWholeFile(dbDat, "new password", FileAccess::OwnerOnly));

    EXPECT_EQ(readWholeFile(setIni), QByteArray("new name"));
    EXPECT_EQ(readWholeFile(dbDat), QByteArray("new password"));
    EXPECT_EQ(besideSetIni.lostUserCopies(), QStringList());
    EXPECT_EQ(besideDbDat.lostUserCopies(), QStringList());
    EXPECT_EQ(besideSetIni.present(leftovers), QStringList());
    QStringList expected = QStringList{"db.dat", "set.ini", runningName, runningName + "-journal"} +
                           besideSetIni.userNames() + besideDbDat.userNames();
    expected.sort();
    EXPECT_EQ(filesIn(dir.path()), expected);
}

// A writer that ends takes its temporary and the engine's files of it along, and nothing else.
TEST(WholeFile, AnEndedClaimTakesOnlyItsOwnFiles)
{
    QTemporaryDir dir;
    const QString target = dir.path() + "/pv.dat";
    const FilesBeside beside(target);
    {
        const TemporaryFileClaim claim(target);
        ASSERT_TRUE(claim.isValid());
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            ASSERT_TRUE(QFile(claim.path() + suffix).open(QIODevice::WriteOnly));
    }
    QStringList expected = beside.userNames();
    expected.sort();
    EXPECT_EQ(filesIn(dir.path()), expected);
    EXPECT_EQ(beside.lostUserCopies(), QStringList());
}

// The program keeps the user's umask for what the user makes; its own files set their owner-only
// access themselves, whatever the umask: a temporary, an owner-only file, and an ordinary file new
// or rewritten.
TEST(FileAccess, OwnFilesAreOwnerOnlyUnderTheUsersUmask)
{
    QTemporaryDir dir;
    const mode_t previous = umask(022);
    setUpFileSafety();
    const mode_t kept = umask(022);
    const TemporaryFileClaim temporary(dir.path() + "/pv.dat");
    const bool ownerOnlyWritten = writeWholeFile(dir.path() + "/db.dat", "sealed", FileAccess::OwnerOnly);
    const bool defaultWritten = writeWholeFile(dir.path() + "/set.ini", "name");
    umask(previous);
    EXPECT_EQ(kept, mode_t(022));
    ASSERT_TRUE(temporary.isValid() && ownerOnlyWritten && defaultWritten);
    EXPECT_EQ(modeOf(temporary.path()), 0600);
    EXPECT_EQ(modeOf(dir.path() + "/db.dat"), 0600);
    EXPECT_EQ(modeOf(dir.path() + "/set.ini"), 0644);
}

TEST(BoundedFile, ReadsAtMostTheLimit)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/set.ini";
    const struct
    {
        int size;
        BoundedRead result;
        int bytes;
    } cases[] = {{0, BoundedRead::Whole, 0}, {10, BoundedRead::Whole, 10}, {11, BoundedRead::TooLarge, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_TRUE(writeWholeFile(path, QByteArray(c.size, 'a')));
        QByteArray bytes("stale");
        EXPECT_EQ(readBoundedFile(path, 10, bytes), c.result);
        EXPECT_EQ(bytes.size(), c.bytes);
    }
    QByteArray bytes;
    EXPECT_EQ(readBoundedFile(dir.path() + "/missing", 10, bytes), BoundedRead::Unreadable);
}
