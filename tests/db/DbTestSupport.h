/*
 * Shared fixtures for the database tests: WarningCollector captures Qt log messages while it
 * lives, and DatabaseTest builds a fresh encrypted herd database in a temporary folder with a
 * connection open on it before each test.
 */
#pragma once

#include "db/Connection.h"
#include "db/DatabaseCreator.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Collects the warnings the engine layer writes while it lives.
class WarningCollector
{
public:
    WarningCollector()
    {
        // The handler is a plain function, so it reaches this collector's list through the static
        // pointer; the most recently made collector receives the messages.
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&WarningCollector::handle);
    }
    ~WarningCollector()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    // Every message type is collected, and nothing is passed on to the previous handler while a
    // collector lives.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (s_lines)
            s_lines->append(message);
    }

    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

constexpr const char* testDatabasePassword = "herd-secret";

// A fresh herd database in a temporary folder, and a connection open on it.
class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("quoril/db.mdb"));
        // The quoril folder is not made first: createDatabase makes it.
        ASSERT_TRUE(createDatabase(m_path, QString::fromLatin1(testDatabasePassword), QStringLiteral("$argon2id$x")));
        ASSERT_TRUE(m_connection.openConnection(m_path, QString::fromLatin1(testDatabasePassword)));
    }

    QTemporaryDir m_dir;
    QString m_path;
    Connection m_connection;
};
