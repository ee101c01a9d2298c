#pragma once

#include <QString>

// The program's settings, one value for every window. A file "sowfarm.ini" in the run directory
// may override the defaults (lines "key=value", UTF-8).
struct Settings
{
    QString databasePassword = QStringLiteral("www.qumdoz.net");
    QString printSettingsPassword = QStringLiteral("www.jolk.net.tw");
    QString webSiteAddress = QStringLiteral("http://www.qumdoz.net");
    QString calculatorCommand = QStringLiteral("gnome-calculator");
    QString editorCommand = QStringLiteral("gedit");
};

// The settings in force; read once from the run directory's settings file.
const Settings& settings();
// Reads the settings again (tests change the run directory).
void reloadSettings();
