#pragma once

#include <QString>
#include <optional>

// Salted one-way hash (Argon2id) of a sign-in password, in libsodium's "$argon2id$..." text form.
// Nothing when hashing failed (out of memory).
std::optional<QString> hashPassword(const QString& password);
// Whether a stored value is in hash form; any other value is a plain password of an older file.
bool isPasswordHash(const QString& stored);
// Whether the typed text matches the stored value: a hash by verification, a plain value as equal text.
bool passwordMatches(const QString& typed, const QString& stored);
