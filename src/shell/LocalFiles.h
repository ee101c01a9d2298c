#pragma once

#include <QString>
#include <optional>

// The two small files the shell keeps beside the database: the company name in set.ini and the
// remembered password in quoril/db.dat. The windows read and write them only through here, as they
// reach the tables only through the stores.

// The company name that set.ini holds; nothing when there is no file or it cannot be read. A file
// longer than a name can be (the edit box holds 32,767 characters) is damaged: it is not read beyond
// that, gives nothing as well, and is said once on stderr.
std::optional<QString> storedCompanyName();
// Replaces set.ini with the name as typed (GB18030, blanks and all; an empty name is an empty file).
// The name as the file now holds it, or nothing when it was not written (the old file stays).
std::optional<QString> storeCompanyName(const QString& name);

// The password the remembered-password file at `path` holds: its sealed form opened with the user's
// key, or the plain GBK text that files of older versions hold. The empty text when the file is
// missing or empty, when the sealed form does not open with the key, and for bytes that are no
// password's text.
QString readRememberedPassword(const QString& path);
// Remembers the password for the next start; an empty password leaves an empty file. A password
// that could not be sealed is not remembered at all, never in the clear. False when the user's key
// or the file could not be written whole.
bool writeRememberedPassword(const QString& path, const QString& password);
