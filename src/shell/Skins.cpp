#include "shell/Skins.h"

#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <vector>

#if defined(Q_OS_LINUX)
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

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

bool isOwnSkinLibrary(const QString& path)
{
    const QByteArray image = skinLibraryImage();
    const QFileInfo info(path);
    // A file of another size is not ours, however large: no need to read it. A link is never ours.
    if (info.isSymLink() || !info.isFile() || info.size() != image.size())
        return false;
    return readWholeFile(path) == image;
}

void ensureSkinLibrary()
{
    const QString path = skinLibraryPath();
    if (isOwnSkinLibrary(path))
        return;
    // Missing, left by another build, or anything else: replaced whole by the program's own image,
    // readable by its owner only. A link in its place goes first: the write would follow it and
    // overwrite whatever it points at.
    if (QFileInfo(path).isSymLink())
        QFile::remove(path);
    if (!writeWholeFile(path, skinLibraryImage(), FileAccess::OwnerOnly))
        warn(QStringLiteral("cannot write the skin library %1").arg(path));
}

namespace {
// Loads the carried image from memory, once per run, and gives its entry point. The file in the run
// directory is never what runs: another user who can write that folder could swap it between a
// check and the load. An anonymous memory file holds exactly the program's bytes, sealed against
// writes, and the loader maps it through its descriptor. Never unloaded: the look it gives holds
// for the rest of the run.
SkinAttachEntry loadCarriedKit()
{
#if defined(Q_OS_LINUX)
    static const SkinAttachEntry entry = []() -> SkinAttachEntry {
        const int fd = memfd_create("sowfarm-skin", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (fd < 0) {
            warn(QStringLiteral("cannot hold the skin library in memory"));
            return nullptr;
        }
        if (!writeAll(fd, skinLibraryImage()) ||
            fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
            warn(QStringLiteral("cannot hold the skin library in memory"));
            ::close(fd);
            return nullptr;
        }
        const QByteArray fdPath = "/proc/self/fd/" + QByteArray::number(fd);
        void* handle = dlopen(fdPath.constData(), RTLD_NOW | RTLD_LOCAL);
        ::close(fd); // the loader keeps its own mapping
        if (!handle) {
            warn(QStringLiteral("cannot load the skin library: %1").arg(QString::fromLocal8Bit(dlerror())));
            return nullptr;
        }
        auto* found = reinterpret_cast<SkinAttachEntry>(dlsym(handle, "SkinH_AttachRes"));
        if (!found)
            warn(QStringLiteral("the skin library has no entry point"));
        return found;
    }();
    return entry;
#else
    warn(QStringLiteral("the skin library runs on Linux only"));
    return nullptr;
#endif
}
} // namespace

void applySkin(int skinNumber)
{
    // The hidden file is kept as the program's own artefact; the kit itself runs from the carried
    // bytes whatever the file holds or whether it could be written.
    ensureSkinLibrary();
    const SkinAttachEntry entry = loadCarriedKit();
    if (!entry)
        return;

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
