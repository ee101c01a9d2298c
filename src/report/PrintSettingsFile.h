#pragma once

#include "db/RecordFile.h"

#include <QString>
#include <QVector>

// The options of the print-settings window outlive it in "pv.dat" in the current directory: one
// record of 22 fields, kept under the print-settings password. Four of the fields are defined but
// never used (单位, 制表人, 线条类别, 合计及统计).

// The field list the file is created from, passed unchanged.
QString printSettingsFieldList();
QString printSettingsFileName(); // "pv.dat", relative to the current directory

// The field definitions of a field-list text: descriptions separated by ",", each "name type" or
// "name type width" (other piece counts give the width 0); half-width first.
QVector<FieldSpec> parseFieldList(const QString& fieldList);
// Creates the file from the field list; false when it exists (left untouched) or was not created.
bool createSettingsFile(const QString& fileName, const QString& fieldList);

// The 18 options that are stored.
struct PrintSettings
{
    QString title;
    QString remarks;
    int pageNumberPosition = -1;
    int paper = -1;
    QString fontSize;
    QString rowsPerPage;
    bool serialColumn = false;
    int orientation = 1; // 0 portrait, otherwise landscape
    bool defaultColors = false;
    bool presetColors = false;
    bool customRows = false;
    bool customColumns = false;
    int rowHeaderColor = 0xFFFFFF;
    int oddRowColor = 0xFFFFFF;
    int evenRowColor = 0xFFFFFF;
    int columnHeaderColor = 0xFFFFFF;
    int oddColumnColor = 0xFFFFFF;
    int evenColumnColor = 0xFFFFFF;
};

enum class SettingsLoad { Missing, Unreadable, Damaged, Loaded };
// Reads the stored options: Missing when there is no file or it holds no record, Unreadable when
// it looks like a keyed file but does not open with the password (another password's file), Damaged
// when it is empty, cut short, not keyed, or a page of it does not read back.
SettingsLoad readPrintSettings(PrintSettings& settings);
// Rewrites the one record, creating the file first when it does not exist and making it anew when
// it is damaged; a new file is built whole beside it and only then renamed into place. A file that does not open with
// the password is left as it is. The record and its options are stored whole or not at all: true when every option was
// stored, and false leaves the record as it was.
bool writePrintSettings(const PrintSettings& settings);
// Removes the file; a missing file is no error.
void deletePrintSettings();
