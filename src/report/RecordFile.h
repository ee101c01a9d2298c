#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

// Small record files: one table of named, typed fields in an SQLCipher file, opened with a
// password. One file is open at a time; the operations after an open act on that file and its
// current record. The print settings are kept in such a file.

// One field definition. Type codes: 1 byte, 2 short integer, 3 integer, 4 long integer, 5 decimal,
// 6 double, 7 logical, 8 date-time, 10 text, 11 bytes, 12 memo; 0 for a name the program does not
// know (the field then has no declared type). The width applies to text fields.
struct FieldSpec
{
    QString fieldName;
    int fieldType = 0;
    int fieldWidth = 20;
};

// Creates an empty, unkeyed file with these fields; true on success. Refuses an existing file.
bool recordFileCreate(const QString& fileName, const QVector<FieldSpec>& fields);
// 1 when the file exists and opens (with the password, when one is given); a file already open is
// closed first. Never creates a file.
int recordFileOpen(const QString& fileName, const QString& password = QString());
// Sets the password of the open file: an unkeyed file is rewritten as a keyed one.
bool recordFileSetPassword(const QString& password);
// Whether every page of the open file reads back whole; false for a damaged file.
bool recordFileIntact();
// Makes the first record current; false when the file has none.
bool recordFileFirst();
// Appends an empty record and makes it current.
bool recordFileAppendBlank();
// The field's value in the current record: integers as qint64, logical fields as bool, decimals as
// double, texts as QString; an invalid value when there is no such field or record.
QVariant recordFileReadField(const QString& fieldName);
// Stores the value in the current record; a text longer than its field's width is cut to it.
bool recordFileWriteField(const QString& fieldName, const QVariant& value);
// Closes the open file, if any.
void recordFileClose();
bool recordFileIsOpen();
