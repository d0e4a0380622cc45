/*
 * Turns colors into text and back. One table serves both directions: ColorToString searches it by
 * value and TryStringToColor by name, and each falls back to a number where the table has no
 * match. StringToColor adds an exception for callers that need a color or an error.
 */
#include "platform/vcl/Colors.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"

namespace vcl {

namespace {

// One pairing of a color value with its identifier; the names are literals, so the pointers stay
// valid for the whole run.
struct NamedColor {
    TColor value;
    const char* name;
};

// In the order the names are searched when a value has more than one (none has).
const NamedColor kColors[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

} // namespace

// The named form wins over the number whenever the value is in the table.
QString ColorToString(TColor color) {
    for (const NamedColor& c : kColors)
        if (c.value == color) return QLatin1String(c.name);
    // Padded to eight hex digits after a dollar sign: 0x123456 becomes "$00123456", a form the
    // numeric fallback of TryStringToColor reads.
    return QLatin1Char('$') + rtl::IntToHex(color, 8);
}

bool TryStringToColor(const QString& text, TColor& color) {
    // Names are tried before numbers and match in any letter case, so "CLRED" finds clRed, while
    // ColorToString gives back the table's spelling.
    for (const NamedColor& c : kColors)
        if (text.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            color = c.value;
            return true;
        }
    return rtl::TryStrToInt(text, color);
}

TColor StringToColor(const QString& text) {
    TColor c = 0;
    // The message speaks of an integer because the number is the last form tried, after the names.
    if (!TryStringToColor(text, c))
        throw rtl::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return c;
}

} // namespace vcl
