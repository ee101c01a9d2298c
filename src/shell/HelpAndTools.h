#pragma once

#include <QString>

// The main window's "帮助" and "工具" entries. None keeps any state or reports a failure.
void showAbout();
void openWebSite();
void runCalculator();
void runNotepad();

// The about message for a company name: the program's name and version, then the credits. A very
// long name is cut short with "…".
QString aboutText(const QString& companyName);
