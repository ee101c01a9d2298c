#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The program's folder, without a trailing separator; SOWFARM_RUN_DIR overrides it.
QString runDirectory();
// The database file and the remembered-password file of the data folder.
QString databaseFilePath();
QString rememberedPasswordFilePath();
// The company-name file in the run directory.
QString companyNameFilePath();

bool fileExists(const QString& path);
// All bytes of a file; nothing when it is missing or cannot be read.
std::optional<QByteArray> readWholeFile(const QString& path);
// Replaces the file with the bytes; false when it could not be written. An owner-only file is
// readable and writable by its owner alone, whatever it was before.
enum class FileAccess { Default, OwnerOnly };
bool writeWholeFile(const QString& path, const QByteArray& bytes, FileAccess access = FileAccess::Default);
// Makes a file readable and writable by its owner alone; false when that could not be set.
bool restrictToOwner(const QString& path);

// Run once at the start of each program of the project: every file it creates is readable by its
// owner only, and a write beyond the process's file-size limit fails as an ordinary write error
// that the save reports, instead of ending the program.
void setUpFileSafety();
