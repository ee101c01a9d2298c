#include "shell/LocalFiles.h"

#include "platform/DataProtection.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <QStringDecoder>
#include <cstdio>
#include <utility>

namespace {
// The longest name the edit box takes, and the most bytes its GB18030 form can need.
constexpr int longestCompanyName = 32767;
constexpr qint64 longestCompanyNameBytes = 4 * qint64(longestCompanyName);

// The text of a plain remembered-password file of old, or nothing when the bytes are not a text
// someone typed: every byte sequence must be GBK and give a printable character. A file of random
// bytes holds control bytes or sequences no encoding gives, and fills nothing in.
std::optional<QString> plainPassword(const QByteArray& bytes)
{
    QStringDecoder decoder("GB18030");
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || textToBytes(text) != bytes)
        return std::nullopt;
    for (const QChar c : text) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
            return std::nullopt;
        default:
            if (c == QChar::ReplacementCharacter)
                return std::nullopt;
        }
    }
    return text;
}
} // namespace

std::optional<QString> storedCompanyName()
{
    QByteArray bytes;
    const BoundedRead read = readBoundedFile(companyNameFilePath(), longestCompanyNameBytes, bytes);
    if (read == BoundedRead::Unreadable)
        return std::nullopt;
    QString name = decodeGbk(bytes);
    if (read == BoundedRead::TooLarge || name.size() > longestCompanyName) {
        static bool said = false;
        if (!std::exchange(said, true))
            std::fprintf(stderr, "sowfarm: %s is longer than a company name can be; the default name is used\n",
                         qUtf8Printable(companyNameFilePath()));
        return std::nullopt;
    }
    return name;
}

std::optional<QString> storeCompanyName(const QString& name)
{
    const QByteArray bytes = textToBytes(name);
    if (!writeWholeFile(companyNameFilePath(), bytes))
        return std::nullopt;
    // What the file holds: the name as its text encoding could keep it.
    return decodeGbk(bytes);
}

QString readRememberedPassword(const QString& path)
{
    const QByteArray bytes = readWholeFile(path).value_or(QByteArray());
    if (bytes.isEmpty())
        return QString();
    if (isProtected(bytes))
        return QString::fromUtf8(unprotectForUser(bytes).value_or(QByteArray()));
    return plainPassword(bytes).value_or(QString());
}

bool writeRememberedPassword(const QString& path, const QString& password)
{
    std::optional<QByteArray> sealed;
    if (!password.isEmpty()) {
        sealed = protectForUser(password.toUtf8());
        if (!sealed) {
            // The password the file held before is not left there as if it were this one.
            writeWholeFile(path, QByteArray(), FileAccess::OwnerOnly);
            return false;
        }
    }
    return writeWholeFile(path, sealed.value_or(QByteArray()), FileAccess::OwnerOnly);
}
