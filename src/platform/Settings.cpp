/*
 * Reads the run directory's "sowfarm.ini" into one function-local static the first time settings()
 * is called, and keeps it there until reloadSettings() reads the file again. The new values are
 * assigned into that same object, so a reference that settings() returned earlier sees them.
 */
#include "platform/Settings.h"

#include "platform/Files.h"

#include <QFile>

namespace {
Settings readSettings()
{
    Settings s;
    QFile file(runDirectory() + QStringLiteral("/sowfarm.ini"));
    // A missing or unreadable file leaves every default in place.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return s;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Comment lines are skipped, and so are lines with no key before '=': eq <= 0 covers both
        // a line without '=' and one like "=x".
        if (line.startsWith(QLatin1Char('#')) || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // Unknown keys are ignored; when a key appears twice, its last line wins.
        if (key == QLatin1String("databasePassword"))
            s.databasePassword = value;
        else if (key == QLatin1String("printSettingsPassword"))
            s.printSettingsPassword = value;
        else if (key == QLatin1String("webSiteAddress"))
            s.webSiteAddress = value;
        else if (key == QLatin1String("calculatorCommand"))
            s.calculatorCommand = value;
        else if (key == QLatin1String("editorCommand"))
            s.editorCommand = value;
    }
    return s;
}

Settings& current()
{
    static Settings s = readSettings();
    return s;
}
} // namespace

const Settings& settings()
{
    return current();
}

void reloadSettings()
{
    current() = readSettings();
}
