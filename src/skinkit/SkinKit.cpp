// The skin kit: one entry point that gives the whole application the look of a skin.
#include "SkinFile.h"
#include "SkinStyle.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace {
// The style sheet sets no fonts, yet Qt's style-sheet style fixes a widget's font when it is polished:
// a control polished before its page reached its window keeps the application's font instead of the
// window's, and the fixed-size windows' captions fit only in their own fonts. Such controls inherit
// again from their parents once shown or moved.
class FontKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::ParentChange && type != QEvent::FontChange)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || m_setting)
            return false;
        if (type == QEvent::FontChange && widget->testAttribute(Qt::WA_SetFont))
            widget->setProperty(keptFont, false); // the window gave it a font of its own
        inheritFont(widget);
        // Children whose font the keeper set follow their parent's new font.
        if (type == QEvent::FontChange) {
            for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                inheritFont(child);
        }
        return false;
    }

private:
    static constexpr const char* keptFont = "skinKitKeptFont";

    // Children are shown before their parent, so a parent put right puts its children right too.
    void inheritFont(QWidget* widget)
    {
        QWidget* parent = widget->parentWidget();
        // A font the window set stays; one that the keeper set follows the parent.
        const bool ownFont = widget->testAttribute(Qt::WA_SetFont) && !widget->property(keptFont).toBool();
        if (widget->isWindow() || !parent || ownFont || widget->font() == parent->font())
            return;
        // The parent's font in full: an inherited font marks nothing as set and would be resolved
        // against the same stale font again.
        QFont inherited = parent->font();
        inherited.setResolveMask(QFont::AllPropertiesResolved);
        m_setting = true;
        widget->setFont(inherited);
        m_setting = false;
        widget->setProperty(keptFont, true);
        for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            inheritFont(child);
    }

    bool m_setting = false;
};
} // namespace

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
    static FontKeeper* keeper = nullptr;
    if (!keeper) {
        keeper = new FontKeeper(app);
        app->installEventFilter(keeper);
    }
    app->setStyleSheet(look.styleSheet);
    return 1;
}
