#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// The skins the program carries, numbered from 1.
constexpr int skinCount = 33;

// The bytes of skin n as the program stores them; empty outside 1 to skinCount.
QByteArray skinBytes(int skinNumber);

// The skin kit's library as the program carries it, and the hidden file it is written to in the run
// directory.
QByteArray skinLibraryImage();
QString skinLibraryPath();

// Whether the file holds exactly the carried image.
bool isOwnSkinLibrary(const QString& path);
// Writes the skin kit's library into the run directory (owner-only, replaced atomically) whenever
// the file there is missing or not the program's own.
void ensureSkinLibrary();

// Applies the program's skin number n to every window of the run. The kit runs from the image the
// program carries, never from the file in the run directory.
void applySkin(int skinNumber);

// The kit's entry point: skin bytes, their count, a password, hue, saturation, brightness.
using SkinAttachEntry = int (*)(const unsigned char*, int, const char*, int, int, int);
// Every hand-over to the kit goes through this call, which by default calls the entry point with
// the arguments. Tests set their own to see what the kit is given; an empty one restores the default.
using SkinAttachCall = std::function<int(SkinAttachEntry entry, const unsigned char* bytes, int count,
                                         const char* password, int hue, int saturation, int brightness)>;
void setSkinAttachCall(SkinAttachCall call);
