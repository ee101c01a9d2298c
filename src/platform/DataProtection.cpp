#include "platform/DataProtection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sodium.h>

namespace {
const QByteArray magic("SFDP1:");

QString userKeyPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/sowfarm/user.key");
}

// The current user's key: made once, readable by that user alone.
std::optional<QByteArray> userKey(bool create)
{
    if (sodium_init() < 0)
        return std::nullopt;
    const QString path = userKeyPath();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        if (key.size() == crypto_secretbox_KEYBYTES)
            return key;
        return std::nullopt;
    }
    if (!create)
        return std::nullopt;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return std::nullopt;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(key) != key.size())
        return std::nullopt;
    file.close();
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
