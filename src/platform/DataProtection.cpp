#include "platform/DataProtection.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sodium.h>
#include <sys/stat.h>

namespace {
const QByteArray magic("SFDP1:");

QString userKeyPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/sowfarm/user.key");
}

// The current user's key: made once, readable by that user alone. A key file that is not whole (a
// write cut short by a full disk or a kill left it shorter) can unseal nothing and is made anew;
// one that cannot be read is left as it is.
std::optional<QByteArray> userKey(bool create)
{
    if (sodium_init() < 0)
        return std::nullopt;
    const QString path = userKeyPath();
    QByteArray key;
    switch (readBoundedFile(path, crypto_secretbox_KEYBYTES, key)) {
    case BoundedRead::Whole:
        if (key.size() == crypto_secretbox_KEYBYTES)
            return key;
        break;
    case BoundedRead::TooLarge:
        break;
    case BoundedRead::Unreadable:
        if (QFileInfo::exists(path))
            return std::nullopt;
        break;
    }
    if (!create)
        return std::nullopt;
    // The folder is the program's own: its owner's alone, as the key in it.
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    key = QByteArray(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    // Written whole or not at all, so that a key never exists that differs from the one that sealed.
    if (!writeWholeFile(path, key, FileAccess::OwnerOnly))
        return std::nullopt;
    return key;
}
} // namespace

std::optional<QByteArray> protectForUser(const QByteArray& plain)
{
    const std::optional<QByteArray> key = userKey(true);
    if (!key)
        return std::nullopt;
    QByteArray nonce(crypto_secretbox_NONCEBYTES, '\0');
    randombytes_buf(nonce.data(), static_cast<size_t>(nonce.size()));
    QByteArray sealed(plain.size() + crypto_secretbox_MACBYTES, '\0');
    crypto_secretbox_easy(
        reinterpret_cast<unsigned char*>(sealed.data()), reinterpret_cast<const unsigned char*>(plain.constData()),
        static_cast<unsigned long long>(plain.size()), reinterpret_cast<const unsigned char*>(nonce.constData()),
        reinterpret_cast<const unsigned char*>(key->constData()));
    return magic + (nonce + sealed).toBase64();
}

bool isProtected(const QByteArray& bytes)
{
    return bytes.startsWith(magic);
}

std::optional<QByteArray> unprotectForUser(const QByteArray& protectedBytes)
{
    if (!isProtected(protectedBytes))
        return std::nullopt;
    const QByteArray raw = QByteArray::fromBase64(protectedBytes.mid(magic.size()));
    if (raw.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    const std::optional<QByteArray> key = userKey(false);
    if (!key)
        return std::nullopt;
    const QByteArray nonce = raw.left(crypto_secretbox_NONCEBYTES);
    const QByteArray sealed = raw.mid(crypto_secretbox_NONCEBYTES);
    QByteArray plain(sealed.size() - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(plain.data()), reinterpret_cast<const unsigned char*>(sealed.constData()),
            static_cast<unsigned long long>(sealed.size()), reinterpret_cast<const unsigned char*>(nonce.constData()),
            reinterpret_cast<const unsigned char*>(key->constData())) != 0)
        return std::nullopt;
    return plain;
}
