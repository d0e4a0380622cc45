/*
 * Holds three built-in colour sets and paints buttons, edits, frames, page tabs and grid headings
 * with them. A look is found by name, can be tinted as a copy, and then serves in two ways: as a
 * palette, and as the source of the colours and corner radius a style object paints with. The
 * style keeps its own copy of the look and replacing it repaints nothing, so palette and style
 * have to be given the same look and the widgets updated. Elements not handled here go on to the
 * wrapped family style.
 */
#include "controls/sSkinStyle.h"

#include "platform/vcl/FamilyStyle.h"
#include <QLinearGradient>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>

namespace controls {

namespace {

// Mixes each channel linearly: t = 0 gives a, t = 1 gives b, and t has to stay in that range. A
// channel of 240 mixed towards 173 at 0.2 becomes about 227. Alpha is not carried over, so the
// result is opaque.
QColor Blend(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// Stands first in the built-in list and so is also the look for unknown names. Alone of the three
// it has rounded corners and a button face that changes from top to bottom.
TSkinLook Topaz() {
    TSkinLook l;
    l.Name = QStringLiteral("Topaz (internal)");
    l.Window = QColor(0xF2, 0xEA, 0xDB);
    l.WindowText = QColor(0x3B, 0x2A, 0x14);
    l.Base = QColor(0xFF, 0xFD, 0xF7);
    l.AlternateBase = QColor(0xF7, 0xEF, 0xDD);
    l.Text = QColor(0x2E, 0x21, 0x12);
    l.Button = QColor(0xE9, 0xD6, 0xAE);
    l.ButtonText = QColor(0x3B, 0x2A, 0x14);
    l.Highlight = QColor(0xC8, 0x87, 0x1E);
    l.HighlightedText = Qt::white;
    l.Border = QColor(0xA9, 0x8A, 0x55);
    l.ButtonTop = QColor(0xFB, 0xF0, 0xD6);
    l.ButtonBottom = QColor(0xDD, 0xBF, 0x83);
    l.ButtonHot = QColor(0xF4, 0xD2, 0x8C);
    l.ButtonDown = QColor(0xD2, 0xAE, 0x68);
    l.TabInactive = QColor(0xE3, 0xD3, 0xB0);
    l.Radius = 4;
    // Sections are filled by position: From, To, Font.
    l.Toolbar = {QColor(0x8A, 0x5A, 0x14), QColor(0xE0, 0xB0, 0x55), Qt::white};
    l.Heading = {QColor(0xF6, 0xE9, 0xC9), QColor(0xDC, 0xC4, 0x93), l.WindowText};
    l.TitleBar = {QColor(0x5C, 0x3A, 0x0C), QColor(0xA8, 0x74, 0x22), QColor(0xFF, 0xF3, 0xD6)};
    return l;
}

TSkinLook Office2013() {
    TSkinLook l;
    l.Name = QStringLiteral("Office2013 (internal)");
    l.Window = Qt::white;
    l.WindowText = QColor(0x44, 0x44, 0x44);
    l.Base = Qt::white;
    l.AlternateBase = QColor(0xF3, 0xF3, 0xF3);
    l.Text = QColor(0x26, 0x26, 0x26);
    l.Button = QColor(0xFD, 0xFD, 0xFD);
    l.ButtonText = QColor(0x26, 0x26, 0x26);
    l.Highlight = QColor(0x2B, 0x57, 0x9A);
    l.HighlightedText = Qt::white;
    l.Border = QColor(0xAB, 0xAB, 0xAB);
    // Equal ends turn the gradient into a flat face, so the style needs no separate case for flat
    // skins.
    l.ButtonTop = l.ButtonBottom = QColor(0xFD, 0xFD, 0xFD);
    l.ButtonHot = QColor(0xD5, 0xE1, 0xF2);
    l.ButtonDown = QColor(0xA3, 0xBD, 0xE3);
    l.TabInactive = QColor(0xF3, 0xF3, 0xF3);
    l.Radius = 0;
    l.Toolbar = {QColor(0xF3, 0xF3, 0xF3), Qt::white, QColor(0x2B, 0x57, 0x9A)};
    l.Heading = {Qt::white, Qt::white, QColor(0x44, 0x44, 0x44)};
    l.TitleBar = {QColor(0x2B, 0x57, 0x9A), QColor(0x2B, 0x57, 0x9A), Qt::white};
    return l;
}

TSkinLook Windows10() {
    TSkinLook l;
    l.Name = QStringLiteral("Windows 10 (internal)");
    l.Window = QColor(0xF0, 0xF0, 0xF0);
    l.WindowText = Qt::black;
    l.Base = Qt::white;
    l.AlternateBase = QColor(0xF5, 0xF5, 0xF5);
    l.Text = Qt::black;
    l.Button = QColor(0xE1, 0xE1, 0xE1);
    l.ButtonText = Qt::black;
    l.Highlight = QColor(0x00, 0x78, 0xD7);
    l.HighlightedText = Qt::white;
    l.Border = QColor(0xAD, 0xAD, 0xAD);
    l.ButtonTop = l.ButtonBottom = QColor(0xE1, 0xE1, 0xE1);
    l.ButtonHot = QColor(0xE5, 0xF1, 0xFB);
    l.ButtonDown = QColor(0xCC, 0xE4, 0xF7);
    l.TabInactive = QColor(0xE6, 0xE6, 0xE6);
    l.Radius = 0;
    l.Toolbar = {QColor(0x00, 0x78, 0xD7), QColor(0x00, 0x78, 0xD7), Qt::white};
    l.Heading = {Qt::white, Qt::white, Qt::black};
    l.TitleBar = {QColor(0x1F, 0x1F, 0x1F), QColor(0x1F, 0x1F, 0x1F), Qt::white};
    return l;
}

void Outline(QPainter* p, const QRect& r, const QColor& pen, const QBrush& fill, int radius) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing, radius > 0);
    p->setPen(pen);
    p->setBrush(fill);
    // A one-pixel pen reaches half a pixel to each side of its path. Moving the path in by half a
    // pixel keeps the border inside r: a width of 10 gives a path from 0.5 to 9.5 and a stroke
    // from 0 to 10.
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    if (radius > 0)
        p->drawRoundedRect(box, radius, radius);
    else
        p->drawRect(box);
    p->restore();
}

} // namespace

QColor TintColor(const QColor& c, int hue, int saturation) {
    // Greys have no hue to turn and gain no colour.
    if (!c.isValid() || c.hsvSaturation() <= 0 || (hue % 360 == 0 && saturation == 0)) return c;
    // The remainder wraps the turn around the colour circle: hue 350 turned by 30 gives 380, which
    // becomes 20.
    const int h = (c.hsvHue() + hue) % 360;
    // The change is relative to the colour's own saturation: 200 at -50 gives 100, while 200 at
    // +50 gives 300 and is cut to 255.
    const int s = std::clamp(c.hsvSaturation() * (100 + saturation) / 100, 0, 255);
    return QColor::fromHsv(h, s, c.value(), c.alpha()).toRgb();
}

QPalette TSkinLook::Palette() const {
    QPalette p;
    p.setColor(QPalette::Window, Window);
    p.setColor(QPalette::WindowText, WindowText);
    p.setColor(QPalette::Base, Base);
    p.setColor(QPalette::AlternateBase, AlternateBase);
    p.setColor(QPalette::Text, Text);
    p.setColor(QPalette::Button, Button);
    p.setColor(QPalette::ButtonText, ButtonText);
    p.setColor(QPalette::Highlight, Highlight);
    p.setColor(QPalette::HighlightedText, HighlightedText);
    p.setColor(QPalette::ToolTipBase, Base);
    p.setColor(QPalette::ToolTipText, Text);
    p.setColor(QPalette::PlaceholderText, Blend(Text, Base, 0.55));
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, Blend(Button, Qt::white, 0.6));
    p.setColor(QPalette::Midlight, Blend(Button, Qt::white, 0.3));
    p.setColor(QPalette::Mid, Border);
    p.setColor(QPalette::Dark, Border.darker(140));
    p.setColor(QPalette::Shadow, Border.darker(250));
    p.setColor(QPalette::Link, Highlight);
    p.setColor(QPalette::LinkVisited, Highlight.darker(130));
    // Setting a role without a group sets it for all groups, so the group-specific colours from
    // here on must come after the general ones. The loop also reads back the active colours set
    // above and fades them 55 per cent towards the window.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, Blend(p.color(QPalette::Active, role), Window, 0.55));
    p.setColor(QPalette::Disabled, QPalette::Base, Window);
    // A selection in a window without focus stays visible but paler.
    p.setColor(QPalette::Inactive, QPalette::Highlight, Blend(Highlight, Window, 0.35));
    return p;
}

TSkinSection TSkinLook::Section(const QString& name) const {
    if (name.compare(QLatin1String("TOOLBAR"), Qt::CaseInsensitive) == 0) return Toolbar;
    if (name.compare(QLatin1String("BARTITLE"), Qt::CaseInsensitive) == 0) return TitleBar;
    // A drag bar and a selection: light faces apart from the window's colour, under the general text, so that what
    // lies on them stays legible.
    if (name.compare(QLatin1String("DRAGBAR"), Qt::CaseInsensitive) == 0)
        return {Blend(Window, Border, 0.2), Blend(Window, Border, 0.4), WindowText};
    // Mostly Base with a little Highlight: for Windows 10 the red channel, 0 against 255, becomes
    // 204 at one end and 153 at the other.
    if (name.compare(QLatin1String("SELECTION"), Qt::CaseInsensitive) == 0)
        return {Blend(Highlight, Base, 0.8), Blend(Highlight, Base, 0.6), Text};
    // Default-constructed colours are invalid, so a caller can tell with isValid that there is
    // nothing to paint.
    return {QColor(), QColor(), WindowText};
}

// Works on a copy, leaving the name and radius as they are. Tinting a tinted look adds the changes
// up, and saturation already cut at a limit does not come back, so start from the untinted look. A
// new colour field must be added to this list, or it keeps its old shade.
TSkinLook TSkinLook::Tinted(int hue, int saturation) const {
    TSkinLook t = *this;
    for (QColor* c : {&t.Window,       &t.WindowText,    &t.Base,         &t.AlternateBase,   &t.Text,
                      &t.Button,       &t.ButtonText,    &t.Highlight,    &t.HighlightedText, &t.Border,
                      &t.ButtonTop,    &t.ButtonBottom,  &t.ButtonHot,    &t.ButtonDown,      &t.TabInactive,
                      &t.Toolbar.From, &t.Toolbar.To,    &t.Toolbar.Font, &t.Heading.From,    &t.Heading.To,
                      &t.Heading.Font, &t.TitleBar.From, &t.TitleBar.To,  &t.TitleBar.Font})
        *c = TintColor(*c, hue, saturation);
    return t;
}

const QList<TSkinLook>& BuiltInLooks() {
    // Built once on first use and kept until the program ends, so references into the list, such
    // as those LookOf returns, stay valid.
    static const QList<TSkinLook> looks = {Topaz(), Office2013(), Windows10()};
    return looks;
}

const TSkinLook& LookOf(const QString& skinName) {
    for (const TSkinLook& l : BuiltInLooks())
        if (l.Name.compare(skinName, Qt::CaseInsensitive) == 0) return l;
    return BuiltInLooks().first();
}

// ---- TSkinStyle ----

TSkinStyle::TSkinStyle(const TSkinLook& look) : QProxyStyle(vcl::NewFamilyStyle()), m_look(look) {}

void TSkinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    const bool enabled = option->state & State_Enabled;
    switch (element) {
    case PE_PanelButtonCommand:
    case PE_PanelButtonBevel:
    case PE_PanelButtonTool: {
        // A checked button stays drawn as pressed.
        const bool down = option->state & (State_Sunken | State_On);
        const bool hot = enabled && (option->state & State_MouseOver);
        // A tool button that is neither raised, pressed, checked nor under the mouse paints no
        // panel, so the background shows through.
        if (element == PE_PanelButtonTool && !down && !hot && !(option->state & State_Raised)) return;
        QLinearGradient face(option->rect.topLeft(), option->rect.bottomLeft());
        // The order sets the precedence: disabled beats pressed, and pressed beats hover. A
        // disabled checked button therefore looks like any other disabled one.
        if (!enabled) {
            face.setColorAt(0, Blend(m_look.ButtonBottom, m_look.Window, 0.6));
            face.setColorAt(1, Blend(m_look.ButtonBottom, m_look.Window, 0.6));
        } else if (down) {
            face.setColorAt(0, m_look.ButtonDown);
            face.setColorAt(1, m_look.ButtonDown);
        } else if (hot) {
            face.setColorAt(0, Blend(m_look.ButtonHot, Qt::white, 0.35));
            face.setColorAt(1, m_look.ButtonHot);
        } else {
            face.setColorAt(0, m_look.ButtonTop);
            face.setColorAt(1, m_look.ButtonBottom);
        }
        const bool focus = enabled && (option->state & State_HasFocus);
        // Focus and hover both give the highlight border, also over a pressed face; a disabled
        // button gets neither.
        Outline(painter, option->rect, focus || hot ? m_look.Highlight : m_look.Border, face, m_look.Radius);
        return;
    }
    case PE_PanelLineEdit:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            // Leaves the outer pixel to the frame and takes the fill from the option's palette, so
            // an edit with its own background colour keeps it. A line width of 0 means no frame is
            // drawn.
            painter->fillRect(option->rect.adjusted(1, 1, -1, -1), option->palette.brush(QPalette::Base));
            if (frame->lineWidth > 0) drawPrimitive(PE_FrameLineEdit, option, painter, widget);
            return;
        }
        break;
    case PE_FrameLineEdit: {
        const bool focus = enabled && (option->state & State_HasFocus);
        // Caps the rounding at 2, so Topaz's radius of 4 becomes 2 while the square skins stay at
        // 0.
        Outline(painter, option->rect, focus ? m_look.Highlight : m_look.Border, Qt::NoBrush,
                std::min(m_look.Radius, 2));
        return;
    }
    case PE_FrameGroupBox:
        Outline(painter, option->rect, m_look.Border, Qt::NoBrush, m_look.Radius);
        return;
    case PE_FrameTabWidget:
        // Uses the same palette colour as the selected tab, so the tab and its page look like one
        // surface.
        Outline(painter, option->rect, m_look.Border, option->palette.brush(QPalette::Window), 0);
        return;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TSkinStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    switch (element) {
    case CE_TabBarTabShape:
        // Only rounded tabs along the top are drawn here, since the lines below assume the page
        // lies underneath; other shapes go to the base style.
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
            tab && tab->shape == QTabBar::RoundedNorth) {
            const bool selected = option->state & State_Selected;
            const bool hot = (option->state & State_MouseOver) && (option->state & State_Enabled);
            QRect r = option->rect;
            // Tabs not selected start two pixels lower, which makes the selected one stand out.
            if (!selected) r.adjust(0, 2, 0, 0);
            painter->save();
            painter->fillRect(r, selected ? option->palette.color(QPalette::Window)
                                          : (hot ? m_look.ButtonHot : m_look.TabInactive));
            painter->setPen(m_look.Border);
            painter->drawLine(r.topLeft(), r.bottomLeft());
            painter->drawLine(r.topLeft(), r.topRight());
            painter->drawLine(r.topRight(), r.bottomRight());
            // The selected tab gets a three-pixel strip between its side lines, painted over the
            // top line, and no bottom line, so it opens into the page. The others are closed off
            // at the bottom.
            if (selected)
                painter->fillRect(QRect(r.left() + 1, r.top(), r.width() - 2, 3), m_look.Highlight);
            else
                painter->drawLine(r.bottomLeft(), r.bottomRight());
            painter->restore();
            return;
        }
        break;
    case CE_HeaderSection: {
        QLinearGradient face(option->rect.topLeft(), option->rect.bottomLeft());
        face.setColorAt(0, m_look.Heading.From);
        face.setColorAt(1, m_look.Heading.To);
        painter->save();
        painter->fillRect(option->rect, face);
        painter->setPen(m_look.Border);
        // Only the right and bottom edges are drawn, so neighbouring sections share a single line
        // instead of showing a double one.
        painter->drawLine(option->rect.topRight(), option->rect.bottomRight());
        painter->drawLine(option->rect.bottomLeft(), option->rect.bottomRight());
        painter->restore();
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

} // namespace controls
