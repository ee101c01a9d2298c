#pragma once

#include "db/SaveResult.h"

#include <QString>
#include <optional>

class Connection;

// The sign-in password row of table admin.
class AdminStore
{
public:
    explicit AdminStore(Connection& connection) : m_connection(connection) {}

    // Whether the typed password is the sign-in password: any row's stored value, a salted hash or
    // the plain password of an older file, may match. Nothing when the rows could not be read, which
    // is never a wrong password.
    std::optional<bool> checkPassword(const QString& typed);

    // Stores the hash as the password of row 1. Stored only when row 1 was there and changed: a
    // database without it keeps no password at all, and the user must not be told otherwise
    // (RecordGone); EngineFailed when the engine failed.
    SaveResult setPassword(const QString& passwordHash);

private:
    Connection& m_connection;
};
