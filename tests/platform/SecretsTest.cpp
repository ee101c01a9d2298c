#include "platform/DataProtection.h"
#include "platform/Files.h"
#include "platform/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(PasswordHash, HashedAndPlainValues)
{
    const QString hash = hashPassword(QStringLiteral("猪场 Pass")).value();
    ASSERT_TRUE(isPasswordHash(hash));
    EXPECT_NE(hash, hashPassword(QStringLiteral("猪场 Pass"))); // salted
    EXPECT_TRUE(passwordMatches(QStringLiteral("猪场 Pass"), hash));
    EXPECT_FALSE(passwordMatches(QStringLiteral("猪场 pass"), hash));
    EXPECT_FALSE(passwordMatches(QStringLiteral("猪场 Pass "), hash));
    // An older file holds the password as plain text.
    EXPECT_FALSE(isPasswordHash("secret"));
    EXPECT_TRUE(passwordMatches("secret", "secret"));
    EXPECT_FALSE(passwordMatches("Secret", "secret"));
}

TEST(DataProtection, OnlyTheSameUserKeyReadsItBack)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    const QByteArray secret("密码 123");
    const QByteArray sealed = protectForUser(secret).value();
    EXPECT_TRUE(isProtected(sealed));
    EXPECT_FALSE(sealed.contains(secret));
    EXPECT_EQ(unprotectForUser(sealed), secret);
    EXPECT_FALSE(isProtected(QByteArray("plain")));
    EXPECT_EQ(unprotectForUser(QByteArray("plain")), std::nullopt);

    // The key file is readable by its owner alone.
    QFile key(home.path() + "/sowfarm/user.key");
    EXPECT_EQ(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    // Another user (another key) cannot read it.
    QTemporaryDir otherHome;
    qputenv("XDG_CONFIG_HOME", otherHome.path().toLocal8Bit());
    EXPECT_EQ(unprotectForUser(sealed), std::nullopt);
    qunsetenv("XDG_CONFIG_HOME");
}

// The user's key is written whole, owner-only, in a folder of the user's alone, whatever the umask. A
// key file that is not whole (cut short by a full disk or a kill) can unseal nothing: the next seal
// makes it anew instead of failing for ever.
TEST(DataProtection, TheKeyIsWrittenWholeAndABrokenOneMadeAnew)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    const QString keyPath = home.path() + "/sowfarm/user.key";
    const mode_t previous = umask(022);
    const std::optional<QByteArray> first = protectForUser("猪场");
    umask(previous);
    ASSERT_TRUE(first);
    const auto mode = [](const QString& path) {
        struct stat info;
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    EXPECT_EQ(mode(keyPath), 0600);
    EXPECT_EQ(mode(home.path() + "/sowfarm"), 0700);
    EXPECT_EQ(QFileInfo(keyPath).size(), 32);
    EXPECT_EQ(QDir(home.path() + "/sowfarm").entryList(QDir::Files | QDir::Hidden), QStringList{"user.key"});

    for (const int size : {0, 10, 33}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(writeWholeFile(keyPath, QByteArray(size, 'k'), FileAccess::OwnerOnly));
        EXPECT_EQ(unprotectForUser(*first), std::nullopt);
        const std::optional<QByteArray> sealed = protectForUser("新密码");
        ASSERT_TRUE(sealed);
        EXPECT_EQ(unprotectForUser(*sealed), QByteArray("新密码"));
        EXPECT_EQ(QFileInfo(keyPath).size(), 32);
        EXPECT_EQ(mode(keyPath), 0600);
    }
    qunsetenv("XDG_CONFIG_HOME");
}
