#pragma once
// The font and colour dialogs, each through one replaceable function (tests act as the user), and the
// TFontDialog component over the first.

#include "platform/vcl/Component.h"

#include <QColor>
#include <QFont>
#include <functional>

namespace vcl {

// Asks for a font and its colour (among the dialog's effects, as the framework's font dialog offers it); `font` and
// `color` are the starting values and, on OK, the answer.
bool SelectFont(QFont& font, QColor& color);
// Asks for a colour; `color` is the starting value and, on OK, the answer.
bool SelectColor(QColor& color);

// Seams: each setter answers the former function; an empty function restores the Qt dialog.
using TFontDialogFunc = std::function<bool(QFont& font, QColor& color)>;
using TColorDialogFunc = std::function<bool(QColor& color)>;
TFontDialogFunc SetFontDialogFunc(TFontDialogFunc fn);
TColorDialogFunc SetColorDialogFunc(TColorDialogFunc fn);

class TFontDialog : public TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE SetFontColor)
public:
    explicit TFontDialog(TComponent* AOwner = nullptr);
    QFont Font() const { return m_font; }
    void SetFont(const QFont& value) { m_font = value; }
    QColor FontColor() const { return m_color; }
    void SetFontColor(const QColor& value) { m_color = value; }
    // Shows the dialog with the font and its colour; true and the chosen font and colour on OK.
    bool Execute();

private:
    QFont m_font;
    QColor m_color = Qt::black;
};

} // namespace vcl
