// The skin kit: one entry point that gives the whole application the look of a skin.
#include "SkinFile.h"
#include "SkinStyle.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

extern "C" Q_DECL_EXPORT int SkinH_AttachRes(const unsigned char* bytes, int count, const char* password, int hue,
                                             int saturation, int brightness)
{
    // Skins are not sealed: the password is accepted and not needed.
    Q_UNUSED(password);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return 0;
    const std::optional<SkinFile> skin = readSkinFile(bytes, count);
    if (!skin)
        return 0; // the look stays as it is

    const SkinLook look = buildSkinLook(*skin, hue, saturation, brightness);
    // One style that honours every palette colour on every desktop; the window frames stay the
    // desktop's.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(look.palette);
    app->setStyleSheet(look.styleSheet);
    return 1;
}
