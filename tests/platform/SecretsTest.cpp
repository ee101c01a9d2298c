#include "platform/DataProtection.h"
#include "platform/PasswordHash.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
