#pragma once
// Files planted beside a file that the program writes: the copies a person keeps there under names of
// their own, which no save or backup may touch, and what a write of the program's own that was cut
// short leaves, which the next write removes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

class FilesBeside
{
public:
    explicit FilesBeside(const QString& target)
        : m_folder(QFileInfo(target).absolutePath()), m_name(QFileInfo(target).fileName())
    {
        QDir().mkpath(m_folder);
        // Dated, numbered and renamed copies, with and without a further suffix; and names that
        // look like the program's temporaries without being one.
        for (const char* suffix :
             {".202411", ".backup", ".251201.zip", ".keepme-2", ".orig12", ".abcdef", ".201512", ".bak", ".old",
              ".123456", ".Ab12Cd", ".abcdef.bak", ".123456.old", ".Ab12Cd-journal", ".Ab12Cd.new", ".sowfarm-Ab12Cd"})
            m_userNames.append(m_name + QLatin1String(suffix));
        for (const char* suffix : {".Ab12Cd", ".sowfarm-Ab12C", ".sowfarm-Ab12Cd7", ".sowfarm-Ab12Cd.bak",
                                   ".sowfarm-Ab12Cd.new-journal", ".sowfarm-Ab_2Cd"})
            m_userNames.append(QLatin1Char('.') + m_name + QLatin1String(suffix));
        for (const QString& name : m_userNames)
            write(name, contentOf(name));
    }

    // The names a person gave their copies.
    const QStringList& userNames() const { return m_userNames; }

    // The user's copies that are gone or no longer hold what they held.
    QStringList lostUserCopies() const
    {
        QStringList lost;
        for (const QString& name : m_userNames) {
            QFile file(m_folder + QLatin1Char('/') + name);
            if (!file.open(QIODevice::ReadOnly) || file.readAll() != contentOf(name))
                lost.append(name);
        }
        return lost;
    }

    // Plants what a killed write of the program's own left: a temporary with its journal, and the
    // log of a temporary that is gone already. Gives their names.
    QStringList plantLeftovers() const
    {
        const QString hidden = QLatin1Char('.') + m_name + QStringLiteral(".sowfarm-");
        const QStringList names{hidden + "Zz9Yx8", hidden + "Zz9Yx8-journal", hidden + "Qq1Ww2-wal",
                                hidden + "Qq1Ww2-shm"};
        for (const QString& name : names)
            write(name, "left by a kill");
        return names;
    }

    // Which of the names are still in the folder.
    QStringList present(const QStringList& names) const
    {
        QStringList found;
        for (const QString& name : names) {
            if (QFileInfo::exists(m_folder + QLatin1Char('/') + name))
                found.append(name);
        }
        return found;
    }

private:
    static QByteArray contentOf(const QString& name) { return "my own copy: " + name.toUtf8(); }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(m_folder + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    QString m_folder;
    QString m_name;
    QStringList m_userNames;
};
