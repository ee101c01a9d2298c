#pragma once

#include <QByteArray>
#include <optional>

// Per-user protection of a small secret (the remembered password): sealed with a key that only the
// current user can read (a 0600 file in the user's configuration folder).
// Nothing when the user's key could not be read or made.
std::optional<QByteArray> protectForUser(const QByteArray& plain);
// Whether the bytes are in protected form (as opposed to an old plain-text file).
bool isProtected(const QByteArray& bytes);
// The plain bytes, or nothing when the form is damaged or was sealed by another user.
std::optional<QByteArray> unprotectForUser(const QByteArray& protectedBytes);
