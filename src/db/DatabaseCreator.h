#pragma once

#include <QString>

// The statements that create the herd database's tables and indexes.
QString herdSchemaSql();

// Creates a new herd database at `path`, keyed with the database password, with every table and
// index and the sign-in row 1 of `admin` holding `adminPasswordHash`. Refuses when the file exists;
// creates the folder when needed. On failure nothing is left behind and a line goes to stderr.
bool createDatabase(const QString& path, const QString& databasePassword, const QString& adminPasswordHash);
