#include "shell/Skins.h"

#include "platform/Files.h"

#include <QFile>
#include <QLibrary>
#include <cstdio>
#include <vector>

// The kit's library, built with the program and carried inside it (generated at build time).
extern const unsigned char skinLibraryImageBytes[];
extern const int skinLibraryImageBytesSize;

// Outside any namespace, as the resource macro requires. The skins live in a static library: without
// this call the linker may leave them out.
static void initSkinResources()
{
    Q_INIT_RESOURCE(skins);
}

namespace {
SkinAttachCall& attachCall()
{
    static SkinAttachCall call;
    return call;
}

void warn(const QString& text)
{
    std::fprintf(stderr, "sowfarm: %s\n", qUtf8Printable(text));
}

QString librarySuffix()
{
#if defined(Q_OS_WIN)
    return QStringLiteral(".dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral(".dylib");
#else
    return QStringLiteral(".so");
#endif
}
} // namespace

QByteArray skinBytes(int skinNumber)
{
    if (skinNumber < 1 || skinNumber > skinCount)
        return QByteArray();
    static const bool initialised = (initSkinResources(), true);
    Q_UNUSED(initialised);
    QFile file(QStringLiteral(":/skins/%1").arg(skinNumber));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QByteArray skinLibraryImage()
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(skinLibraryImageBytes), skinLibraryImageBytesSize);
}

QString skinLibraryPath()
{
    // The leading dot hides the file.
    return runDirectory() + QStringLiteral("/.sowfarm-skin") + librarySuffix();
}

void setSkinAttachCall(SkinAttachCall call)
{
    attachCall() = std::move(call);
}

void ensureSkinLibrary()
{
    const QString path = skinLibraryPath();
    // A file already there is never replaced, whatever it holds.
    if (fileExists(path))
        return;
    if (!writeWholeFile(path, skinLibraryImage()))
        warn(QStringLiteral("cannot write the skin library %1").arg(path));
}

void applySkin(int skinNumber)
{
    ensureSkinLibrary();
    const QString path = skinLibraryPath();
    if (!fileExists(path))
        return; // it could not be written: said once already
    // Only our own library is run: a file of that name that anyone could have put there is left alone.
    if (readWholeFile(path) != skinLibraryImage()) {
        warn(QStringLiteral("%1 is not the program's skin library; it is left as it is and not loaded").arg(path));
        return;
    }
    // Never unloaded: the look it gives holds for the rest of the run.
    QLibrary library(path);
    if (!library.load()) {
        warn(QStringLiteral("cannot load the skin library: %1").arg(library.errorString()));
        return;
    }
    const auto entry = reinterpret_cast<SkinAttachEntry>(library.resolve("SkinH_AttachRes"));
    if (!entry) {
        warn(QStringLiteral("the skin library has no entry point: %1").arg(library.errorString()));
        return;
    }

    // The kit gets a copy of the skin's bytes of its own, freed once it has them.
    const QByteArray stored = skinBytes(skinNumber);
    std::vector<unsigned char> copy(stored.begin(), stored.end());
    const unsigned char* bytes = copy.empty() ? nullptr : copy.data();
    const int count = static_cast<int>(copy.size());
    if (attachCall())
        attachCall()(entry, bytes, count, nullptr, 0, 0, 0);
    else
        entry(bytes, count, nullptr, 0, 0, 0);
}
