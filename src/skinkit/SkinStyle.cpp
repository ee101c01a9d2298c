/*
 * Builds the look of one skin: each colour the skin names is read and turned by the hue,
 * saturation and brightness adjustments, then used twice, first to fill a QPalette and then to
 * write a Qt style sheet. The helpers in the anonymous namespace turn colours into style-sheet
 * text: a hex name, a blend of two colours, or a fill in one of the skin's manners.
 * StyleSheetWriter collects the rules in the order buildSkinLook writes them. Each part of the
 * sheet reads its manner from the skin with a default, so a skin that names no manner still gets a
 * complete sheet.
 */
#include "SkinStyle.h"

#include <QStringList>

namespace {
// Gives the "#rrggbb" form, so any alpha of the colour is dropped from the sheet.
QString css(const QColor& colour)
{
    return colour.name(QColor::HexRgb);
}

// A colour between two others, share 0 being the first.
QColor blend(const QColor& a, const QColor& b, double share)
{
    // Mixes each channel linearly in floating point. For example, share 0.5 between black and
    // white gives 0.5 on every channel, which names as #808080; share 0 returns a, and share 1
    // returns b.
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * share),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * share),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * share));
}

// The gradient runs from the top of the widget (y 0) to its bottom (y 1), so top is the upper
// colour.
QString vertical(const QColor& top, const QColor& bottom)
{
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)").arg(css(top), css(bottom));
}

// The fill of a surface in one of the skin's manners: flat, a soft gradient, or a glossy one.
QString surface(const QString& manner, const QColor& colour)
{
    // Only "gradient" and "glossy" are recognised; "flat" and any other or unknown manner fall
    // through to a plain fill of the colour itself.
    if (manner == QLatin1String("gradient"))
        return vertical(colour.lighter(112), colour.darker(106));
    // The stops at 0.48 and 0.52 change colour sharply around the middle, which gives the glossy
    // band between a bright upper half and the plainer lower half.
    if (manner == QLatin1String("glossy"))
        return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:0.48 %2, stop:0.52 %3, "
                              "stop:1 %4)")
            .arg(css(colour.lighter(130)), css(colour.lighter(108)), css(colour), css(colour.lighter(104)));
    return css(colour);
}

// Appends rules one after another in call order. Later rules for the same selector can override
// earlier ones, so the order of the calls in buildSkinLook matters.
class StyleSheetWriter
{
public:
    void rule(const QString& selector, const QStringList& declarations)
    {
        // Ends every declaration, including the last, with "; ". For example, rule("QToolTip",
        // {"color: #000000"}) adds "QToolTip { color: #000000; }" and a new line.
        m_text += selector + QStringLiteral(" { ") + declarations.join(QStringLiteral("; ")) + QStringLiteral("; }\n");
    }
    QString text() const { return m_text; }

private:
    QString m_text;
};
} // namespace

SkinLook buildSkinLook(const SkinFile& skin, int hue, int saturation, int brightness)
{
    // Every skin colour passes through adjustColour here, so the palette and the style sheet
    // always use the same adjusted values.
    const auto colour = [&](const char* key) {
        return adjustColour(skin.colour(QLatin1String(key)), hue, saturation, brightness);
    };
    const QColor window = colour("window"), windowText = colour("windowText"), base = colour("base"),
                 alternateBase = colour("alternateBase"), text = colour("text"), button = colour("button"),
                 buttonText = colour("buttonText"), highlight = colour("highlight"),
                 highlightedText = colour("highlightedText"), border = colour("border"), accent = colour("accent"),
                 accentText = colour("accentText"), header = colour("header"), headerText = colour("headerText");

    SkinLook look;
    // p refers into look.palette, so each setColor below fills the palette that is returned.
    QPalette& p = look.palette;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, windowText);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, alternateBase);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, buttonText);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, highlightedText);
    // Tooltips reuse the input-box colours, and the QToolTip rule at the end of the sheet matches
    // them.
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    // Placeholder text sits 55% of the way from text toward base. The disabled menu item rule
    // further down uses the same mix.
    p.setColor(QPalette::PlaceholderText, blend(text, base, 0.55));
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::BrightText, highlightedText);
    // The bevel shades come from two sources: Light and Midlight from the button colour, and Mid,
    // Dark and Shadow from the border colour.
    p.setColor(QPalette::Light, button.lighter(150));
    p.setColor(QPalette::Midlight, button.lighter(120));
    p.setColor(QPalette::Mid, border);
    p.setColor(QPalette::Dark, border.darker(130));
    p.setColor(QPalette::Shadow, border.darker(200));
    // Disabled controls: their texts half-way to their background.
    p.setColor(QPalette::Disabled, QPalette::WindowText, blend(windowText, window, 0.55));
    // Disabled boxes stay paper-like, a shade toward the window, so their texts still read on dark skins.
    const QColor disabledBase = blend(base, window, 0.12);
    p.setColor(QPalette::Disabled, QPalette::Base, disabledBase);
    // Disabled text is blended toward the disabled base rather than the normal base, so it stays
    // half-way to the background it is actually drawn on.
    p.setColor(QPalette::Disabled, QPalette::Text, blend(text, disabledBase, 0.5));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, blend(buttonText, button, 0.55));
    p.setColor(QPalette::Disabled, QPalette::Highlight, blend(highlight, window, 0.5));

    // The radius read here is shared: buttons use it directly, rounded tabs use at least 3 px, and
    // rounded group frames use at least 4 px.
    const int radius = skin.styleNumber(QStringLiteral("radius"), 2, 0, 8);
    // "raised" is handled by its own bevel below; every other value goes through surface.
    const QString buttons = skin.styleValue(QStringLiteral("buttons"), QStringLiteral("gradient"));
    StyleSheetWriter s;

    // Buttons. The paddings stay as small as the desktop's so that the fixed-size windows' captions fit.
    QStringList buttonRule = {QStringLiteral("color: %1").arg(css(buttonText)),
                              QStringLiteral("border: 1px solid %1").arg(css(border)),
                              QStringLiteral("border-radius: %1px").arg(radius), QStringLiteral("padding: 1px 4px")};
    // A raised button has a flat fill, lighter top and left edges, and darker bottom and right
    // edges, which draws a bevel.
    if (buttons == QLatin1String("raised")) {
        buttonRule << QStringLiteral("background: %1").arg(css(button))
                   << QStringLiteral("border-top-color: %1").arg(css(button.lighter(135)))
                   << QStringLiteral("border-left-color: %1").arg(css(button.lighter(135)))
                   << QStringLiteral("border-bottom-color: %1").arg(css(border.darker(140)))
                   << QStringLiteral("border-right-color: %1").arg(css(border.darker(140)));
    } else {
        buttonRule << QStringLiteral("background: %1").arg(surface(buttons, button));
    }
    s.rule(QStringLiteral("QPushButton"), buttonRule);
    // Hover keeps the button's manner with the colour moved 18% toward highlight. Pressed uses a
    // flat fill 35% toward highlight.
    s.rule(QStringLiteral("QPushButton:hover"),
           {QStringLiteral("background: %1").arg(surface(buttons, blend(button, highlight, 0.18))),
            QStringLiteral("border-color: %1").arg(css(highlight))});
    s.rule(QStringLiteral("QPushButton:pressed"),
           {QStringLiteral("background: %1").arg(css(blend(button, highlight, 0.35))),
            QStringLiteral("border-color: %1").arg(css(highlight))});
    s.rule(QStringLiteral("QPushButton:focus"), {QStringLiteral("border-color: %1").arg(css(highlight))});
    // The disabled colours repeat the palette's disabled ButtonText blend (0.55), so buttons
    // styled by the sheet match other disabled controls.
    s.rule(QStringLiteral("QPushButton:disabled"),
           {QStringLiteral("color: %1").arg(css(blend(buttonText, button, 0.55))),
            QStringLiteral("background: %1").arg(css(blend(button, window, 0.5)))});

    // Menu bar and menus.
    const QString menuBarManner = skin.styleValue(QStringLiteral("menubar"), QStringLiteral("plain"));
    // Any menubar value other than "plain" puts the accent colour on the bar. surface then applies
    // that value as the manner, so an unknown value still gives a flat accent bar.
    const bool accentBar = menuBarManner != QLatin1String("plain");
    const QColor barText = accentBar ? accentText : windowText;
    s.rule(QStringLiteral("QMenuBar"),
           {QStringLiteral("background: %1").arg(accentBar ? surface(menuBarManner, accent) : css(window)),
            QStringLiteral("color: %1").arg(css(barText)),
            QStringLiteral("border-bottom: 1px solid %1").arg(css(border))});
    s.rule(QStringLiteral("QMenuBar::item"),
           {QStringLiteral("background: transparent"), QStringLiteral("color: %1").arg(css(barText)),
            QStringLiteral("padding: 2px 8px")});
    // On an accent bar the hovered item is a lighter accent with the accent text colour; on a
    // plain bar it takes the highlight colours.
    s.rule(QStringLiteral("QMenuBar::item:selected, QMenuBar::item:pressed"),
           {QStringLiteral("background: %1").arg(css(accentBar ? accent.lighter(125) : highlight)),
            QStringLiteral("color: %1").arg(css(accentBar ? accentText : highlightedText))});
    s.rule(QStringLiteral("QMenu"),
           {QStringLiteral("background: %1").arg(css(base)), QStringLiteral("color: %1").arg(css(text)),
            QStringLiteral("border: 1px solid %1").arg(css(border)), QStringLiteral("padding: 2px")});
    s.rule(QStringLiteral("QMenu::item"),
           {QStringLiteral("padding: 3px 24px 3px 24px"), QStringLiteral("background: transparent")});
    s.rule(QStringLiteral("QMenu::item:selected"), {QStringLiteral("background: %1").arg(css(highlight)),
                                                    QStringLiteral("color: %1").arg(css(highlightedText))});
    s.rule(QStringLiteral("QMenu::item:disabled"), {QStringLiteral("color: %1").arg(css(blend(text, base, 0.55)))});
    s.rule(QStringLiteral("QMenu::separator"),
           {QStringLiteral("height: 1px"), QStringLiteral("background: %1").arg(css(border)),
            QStringLiteral("margin: 3px 6px")});

    // Headers of lists and grids.
    const QString headers = skin.styleValue(QStringLiteral("headers"), QStringLiteral("flat"));
    // Colours the area of the header that no section covers, behind and past the sections.
    s.rule(QStringLiteral("QHeaderView"), {QStringLiteral("background: %1").arg(css(header))});
    s.rule(QStringLiteral("QHeaderView::section"),
           {QStringLiteral("background: %1").arg(surface(headers, header)),
            QStringLiteral("color: %1").arg(css(headerText)), QStringLiteral("padding: 0px 4px"),
            QStringLiteral("border: none"), QStringLiteral("border-right: 1px solid %1").arg(css(border)),
            QStringLiteral("border-bottom: 1px solid %1").arg(css(border))});

    // Tab controls.
    const QString tabs = skin.styleValue(QStringLiteral("tabs"), QStringLiteral("rounded"));
    // For rounded tabs a radius of 2 becomes 3 and a radius of 6 stays 6. Every other tab manner
    // gets square corners; the underline branch does not read tabRadius at all.
    const int tabRadius = tabs == QLatin1String("rounded") ? std::max(radius, 3) : 0;
    s.rule(QStringLiteral("QTabWidget::pane"),
           {QStringLiteral("border: 1px solid %1").arg(css(border)), QStringLiteral("background: %1").arg(css(window)),
            QStringLiteral("top: -1px")});
    QStringList tabRule = {QStringLiteral("color: %1").arg(css(buttonText)), QStringLiteral("padding: 3px 10px"),
                           QStringLiteral("border: 1px solid %1").arg(css(border))};
    QStringList selectedTab = {QStringLiteral("background: %1").arg(css(window)),
                               QStringLiteral("color: %1").arg(css(windowText))};
    // Underline tabs share one half-way background, and the selected tab is marked by a 3 px
    // accent line along its bottom.
    if (tabs == QLatin1String("underline")) {
        tabRule << QStringLiteral("background: %1").arg(css(blend(button, window, 0.5)))
                << QStringLiteral("border-bottom: 1px solid %1").arg(css(border));
        selectedTab << QStringLiteral("border-bottom: 3px solid %1").arg(css(accent))
                    << QStringLiteral("padding-bottom: 1px");
    } else {
        // Raised buttons' bevel is not carried over to tabs: a raised skin gets flat tabs, while
        // the other button manners give the tabs the same fill as buttons.
        tabRule << QStringLiteral("background: %1")
                       .arg(surface(buttons == QLatin1String("raised") ? QStringLiteral("flat") : buttons, button))
                << QStringLiteral("border-top-left-radius: %1px").arg(tabRadius)
                << QStringLiteral("border-top-right-radius: %1px").arg(tabRadius);
        // The selected tab's bottom edge takes the window colour so that it merges with the pane,
        // and a 2 px accent line on top marks it.
        selectedTab << QStringLiteral("border-bottom-color: %1").arg(css(window))
                    << QStringLiteral("border-top: 2px solid %1").arg(css(accent));
    }
    s.rule(QStringLiteral("QTabBar::tab"), tabRule);
    // Dropping unselected tabs by 2 px makes the selected tab stand taller than the others.
    s.rule(QStringLiteral("QTabBar::tab:!selected"), {QStringLiteral("margin-top: 2px")});
    s.rule(QStringLiteral("QTabBar::tab:selected"), selectedTab);
    s.rule(QStringLiteral("QTabBar::tab:hover:!selected"),
           {QStringLiteral("background: %1").arg(css(blend(button, highlight, 0.18)))});

    // Scroll bars: a groove and a handle, no arrow buttons; as wide as the desktop's.
    const QString scrollBars = skin.styleValue(QStringLiteral("scrollbars"), QStringLiteral("round"));
    // Only "round" gives the handle rounded ends (5 px). "accent" and any other value give square
    // handles.
    const int handleRadius = scrollBars == QLatin1String("round") ? 5 : 0;
    const QColor groove = blend(window, base, 0.5);
    // With "accent" the handle takes the accent colour; otherwise it is 45% of the way from button
    // toward border.
    const QColor handle = scrollBars == QLatin1String("accent") ? accent : blend(button, border, 0.45);
    // The same five rules are written for both orientations. isVertical swaps the sizes: vertical
    // bars are 16 px wide and their handles at least 24 px tall, and horizontal bars get the
    // mirror image.
    for (const QString& direction : {QStringLiteral("vertical"), QStringLiteral("horizontal")}) {
        const bool isVertical = direction == QLatin1String("vertical");
        s.rule(QStringLiteral("QScrollBar:%1").arg(direction),
               {QStringLiteral("background: %1").arg(css(groove)),
                QStringLiteral("%1: 16px").arg(isVertical ? QStringLiteral("width") : QStringLiteral("height")),
                QStringLiteral("margin: 0px"),
                QStringLiteral("border: 1px solid %1").arg(css(blend(groove, border, 0.4)))});
        s.rule(QStringLiteral("QScrollBar::handle:%1").arg(direction),
               {QStringLiteral("background: %1").arg(css(handle)),
                QStringLiteral("min-%1: 24px").arg(isVertical ? QStringLiteral("height") : QStringLiteral("width")),
                QStringLiteral("border-radius: %1px").arg(handleRadius), QStringLiteral("margin: 2px")});
        s.rule(QStringLiteral("QScrollBar::handle:%1:hover").arg(direction),
               {QStringLiteral("background: %1").arg(css(blend(handle, highlight, 0.4)))});
        // Sizing the arrow buttons to zero removes them. The page areas get no background, so the
        // groove colour shows through.
        s.rule(QStringLiteral("QScrollBar::add-line:%1, QScrollBar::sub-line:%1").arg(direction),
               {QStringLiteral("width: 0px"), QStringLiteral("height: 0px"), QStringLiteral("border: none"),
                QStringLiteral("background: none")});
        s.rule(QStringLiteral("QScrollBar::add-page:%1, QScrollBar::sub-page:%1").arg(direction),
               {QStringLiteral("background: none")});
    }

    // Status bar.
    const bool accentStatus =
        skin.styleValue(QStringLiteral("statusbar"), QStringLiteral("plain")) == QLatin1String("accent");
    // Only the value "accent" colours the status bar; "plain" and any other value give the
    // window-to-button mix.
    const QColor statusBack = accentStatus ? accent : blend(window, button, 0.5);
    const QColor statusText = accentStatus ? accentText : windowText;
    s.rule(QStringLiteral("QStatusBar"),
           {QStringLiteral("background: %1").arg(css(statusBack)), QStringLiteral("color: %1").arg(css(statusText)),
            QStringLiteral("border-top: 1px solid %1").arg(css(border))});
    s.rule(QStringLiteral("QStatusBar::item"),
           {QStringLiteral("border: none"), QStringLiteral("border-right: 1px solid %1").arg(css(border))});
    s.rule(QStringLiteral("QStatusBar QLabel"),
           {QStringLiteral("color: %1").arg(css(statusText)), QStringLiteral("background: transparent")});

    // Group frames.
    const QString groups = skin.styleValue(QStringLiteral("groups"), QStringLiteral("box"));
    // groupTitle is optional in the skin. When it is present it is adjusted like every other
    // colour; otherwise titles use windowText.
    const QColor groupTitle = skin.colours.contains(QStringLiteral("groupTitle")) ? colour("groupTitle") : windowText;
    QStringList groupRule = {QStringLiteral("margin-top: 7px"), QStringLiteral("padding-top: 0px")};
    // "line" draws only a rule across the top. Every other value draws a full box, rounded (at
    // least 4 px) only for "rounded".
    if (groups == QLatin1String("line"))
        groupRule << QStringLiteral("border: none") << QStringLiteral("border-top: 1px solid %1").arg(css(border));
    else
        groupRule
            << QStringLiteral("border: 1px solid %1").arg(css(border))
            << QStringLiteral("border-radius: %1px").arg(groups == QLatin1String("rounded") ? std::max(radius, 4) : 0);
    s.rule(QStringLiteral("QGroupBox"), groupRule);
    // The title sits in the top margin, 8 px from the left, and its window-coloured background
    // covers the frame line behind it.
    s.rule(QStringLiteral("QGroupBox::title"),
           {QStringLiteral("subcontrol-origin: margin"), QStringLiteral("subcontrol-position: top left"),
            QStringLiteral("left: 8px"), QStringLiteral("padding: 0px 3px"),
            QStringLiteral("color: %1").arg(css(groupTitle)), QStringLiteral("background: %1").arg(css(window))});

    s.rule(QStringLiteral("QToolTip"),
           {QStringLiteral("color: %1").arg(css(text)), QStringLiteral("background: %1").arg(css(base)),
            QStringLiteral("border: 1px solid %1").arg(css(border))});

    // The sheet text is the rules joined in the order written above.
    look.styleSheet = s.text();
    return look;
}
