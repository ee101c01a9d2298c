#pragma once

#include <QByteArray>
#include <QString>

// The program's folder, without a trailing separator; SOWFARM_RUN_DIR overrides it.
QString runDirectory();
// The database file and the remembered-password file of the data folder.
QString databaseFilePath();
QString rememberedPasswordFilePath();
// The company-name file in the run directory.
QString companyNameFilePath();

bool fileExists(const QString& path);
// All bytes of a file; empty when it cannot be read.
QByteArray readWholeFile(const QString& path);
// Replaces the file with the bytes; false when it could not be written.
bool writeWholeFile(const QString& path, const QByteArray& bytes);
