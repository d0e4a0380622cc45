#pragma once
// The looks of the built-in skins: the colours of the application's palette, of the skin's sections (the form
// header's "TOOLBAR") and the shapes of buttons, edits, page tabs and grid headings, drawn by TSkinStyle over the
// standard style. A hue offset and a saturation change tint every colour of a look.

#include <QColor>
#include <QPalette>
#include <QProxyStyle>
#include <QString>
#include <QStringList>

namespace controls {

// A section of a skin: the colours it paints with (a gradient from From to To, left to right) and its font.
struct TSkinSection {
    QColor From;
    QColor To;
    QColor Font;
};

struct TSkinLook {
    QString Name;
    // Palette.
    QColor Window, WindowText, Base, AlternateBase, Text, Button, ButtonText, Highlight, HighlightedText;
    // Shapes drawn by the style.
    QColor Border;    // frames of buttons, edits, group boxes, tabs
    QColor ButtonTop; // button face, top to bottom
    QColor ButtonBottom;
    QColor ButtonHot;      // face under the mouse
    QColor ButtonDown;     // face while pressed
    QColor TabInactive;    // pages not chosen
    int Radius = 0;        // corner radius of buttons and frames
    TSkinSection Toolbar;  // "TOOLBAR": form headers
    TSkinSection Heading;  // grid headings
    TSkinSection TitleBar; // "BARTITLE": the title bar of the skin's windows

    QPalette Palette() const;
    // The section of that name ("TOOLBAR", "BARTITLE", "DRAGBAR", "SELECTION"); an unknown one has no colours and the
    // skin's general font.
    TSkinSection Section(const QString& name) const;
    // Every colour turned by `hue` degrees and its saturation changed by `saturation` per cent.
    TSkinLook Tinted(int hue, int saturation) const;
};

// A colour turned by `hue` degrees (0 to 360) and its saturation changed by `saturation` per cent (-100 to 100).
QColor TintColor(const QColor& c, int hue, int saturation);

// The built-in skins, in the order the settings list them.
const QList<TSkinLook>& BuiltInLooks();
// The look of a skin name; a name without a built-in look (a skin file of the skin folder, which is not read
// here) takes the first built-in look.
const TSkinLook& LookOf(const QString& skinName);

// The standard style drawing the family's controls in a skin's shapes and colours.
class TSkinStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit TSkinStyle(const TSkinLook& look);
    const TSkinLook& Look() const { return m_look; }
    void SetLook(const TSkinLook& look) { m_look = look; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    TSkinLook m_look;
};

} // namespace controls
