// The graphics import: colours and fonts (a control's, a canvas's, or one the script made); the drawing part is
// ImportCanvas.cpp.

#include "platform/pascal_imports/GraphicsObjects.h"
#include "platform/pascal_imports/ImportSupport.h"
#include "platform/pascal_imports/StandardImports.h"
#include "platform/rtti/RttiViews.h"
#include "platform/vcl/Graphics.h"

#include <QGuiApplication>
#include <QPalette>

namespace psimports {

namespace {

// Bit i of the mask stands for ordinal i of TFontStyle: bits 5 (1 + 4) become ordinals 0 and 2,
// the set [fsBold, fsUnderline]. The limit of 4 matches the number of styles declared in
// ImportGraphicsTypes.
Value fontStyles(int bits) {
    auto* s = new pascal::SetData;
    for (int i = 0; i < 4; ++i)
        if (bits & (1 << i)) s->add(i);
    return Value::fromSet(s);
}

// The reverse of fontStyles: [fsItalic, fsStrikeOut] gives 2 | 8 = 10. A value without a set
// counts as the empty set and gives 0.
int fontStyleBits(const Value& v) {
    const pascal::SetData* s = v.set();
    int bits = 0;
    for (int i = 0; i < 4; ++i)
        if (s && s->has(i)) bits |= 1 << i;
    return bits;
}

// Where the colour of a font is kept.
struct FontColorPlace {
    QObject* target;
    const char* property;
};
// A font view whose parent has a FontColor property keeps its colour there, on the parent. In
// other cases the colour is the Color property of the font object itself. Reading and writing both
// go through this choice, so they agree on the place.
FontColorPlace fontColorPlace(QObject* font) {
    QObject* owner = qobject_cast<rtti::TPropertyView*>(font) ? font->parent() : nullptr;
    if (owner && owner->metaObject()->indexOfProperty("FontColor") >= 0) return {owner, "FontColor"};
    return {font, "Color"};
}

} // namespace

// The owner must have a property named Font, since the index is used without a check. The view's
// parent is what fontColorPlace later searches for FontColor.
QObject* FontView(QObject* owner) {
    return rtti::ValueView(owner, owner->metaObject()->property(owner->metaObject()->indexOfProperty("Font")));
}

QColor FontColorOf(QObject* font) {
    const FontColorPlace place = fontColorPlace(font);
    return place.target->property(place.property).value<QColor>();
}

void SetFontColorOf(QObject* font, const QColor& color) {
    const FontColorPlace place = fontColorPlace(font);
    place.target->setProperty(place.property, color);
}

// Does nothing when either side is not a property view or when both are the same view. The colour
// needs its own step after the font value, because it may be stored in the owner's FontColor and
// not in the property that Read and Write handle.
void CopyFont(QObject* target, QObject* source) {
    auto* to = qobject_cast<rtti::TPropertyView*>(target);
    auto* from = qobject_cast<rtti::TPropertyView*>(source);
    if (!to || !from || to == from) return;
    to->Write(from->Read());
    SetFontColorOf(target, FontColorOf(source));
}

void AssignFont(NativeCall& c, QObject* target) {
    auto* source = ArgAs<vcl::TFontView>(c[0]);
    // CannotAssign does not return, so the copy below has a source. A nil argument ends here too.
    if (!source) CannotAssign(c, QStringLiteral("TFont"));
    CopyFont(target, source);
}

namespace {

// A font the script made: a font of its own, seen as TFont through the view of its Font; it goes with Free or with
// the script's last reference to it.
class OwnFontHost : public pascal::HostObject {
public:
    // The view is built from m_font, so m_font has to stay declared before m_view: members are
    // initialised in declaration order. A new font starts with the application's window text
    // colour.
    OwnFontHost() : m_font(std::make_unique<TFontObject>()), m_view(FontView(m_font.get())) {
        m_font->FontColor = QGuiApplication::palette().color(QPalette::WindowText);
    }
    void* get() const override { return qobject(); }
    // m_view is a plain pointer that release() does not clear, so m_font decides whether the view
    // may still be handed out. After Free both get() and this method give nullptr.
    QObject* qobject() const override { return m_font ? m_view : nullptr; }
    void release() override { m_font.reset(); }

private:
    std::unique_ptr<TFontObject> m_font;
    QObject* m_view;
};

Value createFont(NativeCall& c) {
    auto host = std::make_unique<OwnFontHost>();
    // The view is fetched before the host is moved into WrapHost. Reading it inside that call
    // could meet a host that has already been moved away.
    QObject* view = host->qobject();
    return pascal::WrapHost(c.exec->classByName(QStringLiteral("TFont")), std::move(host), view);
}

} // namespace

// TColor doubles as the mark that this whole group is declared, so a second call returns before
// adding any type or constant twice.
void ImportGraphicsTypes(TPSPascalCompiler& x) {
    if (x.FindType(QStringLiteral("TColor"))) return; // declared already
    x.AddTypeS(QStringLiteral("TColor"), QStringLiteral("Integer"));
    // Colour values hold blue, green and red from the high byte to the low one: clRed is 0x0000FF
    // and clNavy, a half-strength blue, is 0x800000.
    AddIntConstants(x, "TColor", {{"clBlack", 0x000000},        {"clMaroon", 0x000080},     {"clGreen", 0x008000},
                                  {"clOlive", 0x008080},        {"clNavy", 0x800000},       {"clPurple", 0x800080},
                                  {"clTeal", 0x808000},         {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
                                  {"clRed", 0x0000FF},          {"clLime", 0x00FF00},       {"clYellow", 0x00FFFF},
                                  {"clBlue", 0xFF0000},         {"clFuchsia", 0xFF00FF},    {"clAqua", 0xFFFF00},
                                  {"clWhite", 0xFFFFFF},        {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
                                  {"clCream", 0xF0FBFF},        {"clMedGray", 0xA4A0A0},    {"clNone", vcl::clNone},
                                  {"clDefault", vcl::clDefault}});
    // The position in this list becomes the low part of the colour value, so names must not be
    // reordered, removed or inserted in the middle.
    const char* const system[] = {
        "clScrollBar",    "clBackground",     "clActiveCaption", "clInactiveCaption", "clMenu",
        "clWindow",       "clWindowFrame",    "clMenuText",      "clWindowText",      "clCaptionText",
        "clActiveBorder", "clInactiveBorder", "clAppWorkSpace",  "clHighlight",       "clHighlightText",
        "clBtnFace",      "clBtnShadow",      "clGrayText",      "clBtnText",         "clInactiveCaptionText",
        "clBtnHighlight", "cl3DDkShadow",     "cl3DLight",       "clInfoText",        "clInfoBk"};
    // The index is combined with 0xFF000000 as an unsigned number and then made a signed 32-bit
    // one. clWindow, at index 5, becomes 0xFF000005, which a script sees as -16777211.
    for (int i = 0; i < int(std::size(system)); ++i)
        x.AddConstantN(QString::fromLatin1(system[i]), QStringLiteral("TColor"),
                       Value::fromInt(qint32(0xFF000000u | quint32(i))));
    // The order of the names fixes the ordinals that fontStyles and fontStyleBits use as bit
    // numbers. The set type follows because its declaration names this one.
    x.AddTypeS(QStringLiteral("TFontStyle"), QStringLiteral("(fsBold, fsItalic, fsUnderline, fsStrikeOut)"));
    x.AddTypeS(QStringLiteral("TFontStyles"), QStringLiteral("set of TFontStyle"));
}

// The colour and style types are declared before TFont, because a property whose type is unknown
// fails to register and adds a compile error. TGraphicsObject likewise precedes TFont, which names
// it as parent.
void ImportGraphics(TPSPascalCompiler& x) {
    pascal::RegisterScriptClassName("vcl::TFontView", QStringLiteral("TFont"));
    ImportGraphicsTypes(x);
    ClassBuilder(x, "TGraphicsObject", "TPersistent");
    ClassBuilder(x, "TFont", "TGraphicsObject")
        .method("constructor Create", createFont)
        .method("procedure Assign(Source: TPersistent)",
                [](NativeCall& c) {
                    AssignFont(c, SelfAs<vcl::TFontView>(c));
                    return None();
                })
        .qprop("Name", "string")
        .qprop("Size", "Integer")
        .prop(
            "Color", "TColor",
            [](NativeCall& c) { return Int(vcl::TColorFromColor(FontColorOf(SelfAs<vcl::TFontView>(c)))); },
            [](NativeCall& c) {
                // Goes through SetFontColorOf instead of a plain qprop, so that setting the colour
                // of a control's font reaches the control's FontColor where there is one.
                SetFontColorOf(SelfAs<vcl::TFontView>(c), vcl::ColorFromTColor(vcl::TColor(c[0].i())));
                return None();
            })
        .prop(
            "Style", "TFontStyles", [](NativeCall& c) { return fontStyles(SelfAs<vcl::TFontView>(c)->Style()); },
            [](NativeCall& c) {
                // Replaces all four styles at once: assigning the empty set passes 0 and clears
                // them.
                SelfAs<vcl::TFontView>(c)->SetStyle(fontStyleBits(c[0]));
                return None();
            });
    ImportCanvas(x);
}

// The members of TFont were registered together with their functions in ImportGraphics, so just
// the canvas part is bound here.
void BindGraphics(TPSExec& x) {
    BindCanvas(x);
}

} // namespace psimports
