#include "platform/vcl/FontDialogs.h"

#include <QColorDialog>
#include <QFontDialog>

namespace vcl {

namespace {

TFontDialogFunc& FontFunc() {
    static TFontDialogFunc fn;
    return fn;
}

TColorDialogFunc& ColorFunc() {
    static TColorDialogFunc fn;
    return fn;
}

} // namespace

bool SelectFont(QFont& font, QColor& color) {
    if (FontFunc()) return FontFunc()(font, color);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font);
    if (ok) font = chosen; // Qt's dialog has no colour: the colour stays
    return ok;
}

bool SelectColor(QColor& color) {
    if (ColorFunc()) return ColorFunc()(color);
    const QColor chosen = QColorDialog::getColor(color);
    if (!chosen.isValid()) return false;
    color = chosen;
    return true;
}

TFontDialogFunc SetFontDialogFunc(TFontDialogFunc fn) {
    return std::exchange(FontFunc(), std::move(fn));
}

TColorDialogFunc SetColorDialogFunc(TColorDialogFunc fn) {
    return std::exchange(ColorFunc(), std::move(fn));
}

TFontDialog::TFontDialog(TComponent* AOwner) : TObjectComponent(AOwner) {}

bool TFontDialog::Execute() {
    return SelectFont(m_font, m_color);
}

} // namespace vcl
