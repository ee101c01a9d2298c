#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

class EngineHandle;
struct sqlite3;

// One field definition. Type codes: 1 byte, 2 short integer, 3 integer, 4 long integer, 5 decimal,
// 6 double, 7 logical, 8 date-time, 10 text, 11 bytes, 12 memo; 0 for a name the program does not
// know (the field then has no declared type). The width applies to text fields.
struct FieldSpec
{
    QString fieldName;
    int fieldType = 0;
    int fieldWidth = 20;
};

// A small record file: one table of named, typed fields in an SQLCipher file, opened with a
// password. The object holds the file open from open() until close() or its end, and acts on its
// current record. The print settings are kept in such a file.
class RecordFile
{
public:
    RecordFile();
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Creates an empty, unkeyed file with these fields, readable by its owner only; true on
    // success. Refuses an existing file.
    static bool create(const QString& fileName, const QVector<FieldSpec>& fields);
    // Makes the empty file that the caller has just made (a temporary it holds) a record file with
    // these fields, keyed with the password from its first page on; the file keeps its access. False
    // when the file is missing or holds anything, or could not be written.
    static bool createKeyedIn(const QString& emptyFile, const QVector<FieldSpec>& fields, const QString& password);

    // Whether the file still looks like a keyed record file: a whole number of pages that does not
    // begin as a plain, unkeyed file of the engine. An empty file, one cut short or a plain one does
    // not; a keyed file of another password does.
    static bool looksKeyed(const QString& fileName);

    // True when the file exists and opens (with the password, when one is given); a file this
    // object had open is closed first. Never creates a file.
    bool open(const QString& fileName, const QString& password = QString());
    void close();
    bool isOpen() const { return m_engine != nullptr; }

    // Sets the password of the open file: an unkeyed file is rewritten as a keyed one.
    bool setPassword(const QString& password);
    // Whether every page of the open file reads back whole; false for a damaged file.
    bool isIntact() const;
    // Makes the first record current; false when the file has none.
    bool first();
    // Appends an empty record and makes it current.
    bool appendBlank();
    // The field's value in the current record: integers as qint64, logical fields as bool, decimals
    // as double, texts as QString; an invalid value when there is no such field or record.
    QVariant readField(const QString& fieldName) const;
    // Stores the value in the current record; a text longer than its field's width is cut to it.
    bool writeField(const QString& fieldName, const QVariant& value);

    // The engine handle of the open file, for a transaction that makes several writes one; null
    // when nothing is open.
    sqlite3* handle() const;

private:
    bool readSchema();

    std::unique_ptr<EngineHandle> m_engine;
    QString m_path;
    bool m_keyed = false;
    qint64 m_currentRow = 0; // 0: no current record
    QHash<QString, int> m_types;
    QHash<QString, int> m_widths;
};
