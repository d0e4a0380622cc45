/*
 * Asks the user for a font with its colour, or for a colour alone, through replaceable functions
 * that fall back to Qt's dialogs. The font path builds Qt's own dialog, adds a colour list to its
 * effects group, runs it and copies the answers back after OK. The caller's values stay untouched
 * on cancel in the Qt paths. The component at the end keeps a font and a colour between runs and
 * hands them to the same function.
 */
#include "platform/vcl/FontDialogs.h"

#include "platform/vcl/Dialogs.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace vcl {

namespace {

// Returned by reference so that the setter can exchange the stored function in place; the static
// is built on first use, whatever the order in which other statics start.
TFontDialogFunc& FontFunc() {
    static TFontDialogFunc fn;
    return fn;
}

TColorDialogFunc& ColorFunc() {
    static TColorDialogFunc fn;
    return fn;
}

// The colours the framework's font dialog offers, with their names.
struct TFontColor {
    QRgb rgb;
    const char* name;
};
const TFontColor kFontColors[] = {
    {0x000000, "Siyah"},    {0x800000, "Bordo"},   {0x008000, "Yeşil"},         {0x808000, "Zeytin Yeşili"},
    {0x000080, "Lacivert"}, {0x800080, "Mor"},     {0x008080, "Deniz Mavisi"},  {0x808080, "Gri"},
    {0xC0C0C0, "Gümüş"},    {0xFF0000, "Kırmızı"}, {0x00FF00, "Fıstık Yeşili"}, {0xFFFF00, "Sarı"},
    {0x0000FF, "Mavi"},     {0xFF00FF, "Fuşya"},   {0x00FFFF, "Su Mavisi"},     {0xFFFFFF, "Beyaz"},
};

QIcon Swatch(const QColor& color) {
    QPixmap p(20, 12);
    p.fill(color);
    QPainter g(&p);
    g.setPen(Qt::darkGray);
    g.drawRect(p.rect().adjusted(0, 0, -1, -1));
    return QIcon(p);
}

// The font's colour among the dialog's effects, as the framework's font dialog offers it: the sixteen basic colours,
// and the starting colour as "Özel" when it is none of them. The sample shows its text in the chosen colour. Null
// when the dialog has no place for it.
QComboBox* AddColorChoice(QFontDialog& dialog, QColor start) {
    QGroupBox* effects = nullptr;
    QLineEdit* sample = nullptr;
    // The dialog's parts are recognised by content, not by title or object name: the first group
    // holding a check box is the effects group, and the first line edit inside a group is the
    // sample.
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
        if (!effects && group->findChild<QCheckBox*>()) effects = group;
        if (!sample) sample = group->findChild<QLineEdit*>();
    }
    // The choice is appended to the group's box layout. With no such group, or another kind of
    // layout, the dialog is left as it is and the caller keeps its colour.
    auto* layout = effects ? qobject_cast<QBoxLayout*>(effects->layout()) : nullptr;
    if (!layout) return nullptr;
    if (!start.isValid()) start = Qt::black;
    auto* label = new QLabel(DialogText(QStringLiteral("&Renk:")), effects);
    auto* colors = new QComboBox(effects);
    colors->setObjectName(QStringLiteral("FontColor"));
    label->setBuddy(colors);
    int at = -1;
    for (const TFontColor& c : kFontColors) {
        const QColor color(c.rgb);
        // rgb() drops transparency, so a translucent red start selects the opaque red at index 9,
        // and that opaque entry is what the dialog answers.
        if (color.rgb() == start.rgb()) at = colors->count();
        colors->addItem(Swatch(color), DialogText(QString::fromUtf8(c.name)), color);
    }
    if (at < 0) {
        // The list already holds the sixteen basic colours here, so the extra entry gets index 16.
        at = colors->count();
        colors->addItem(Swatch(start), DialogText(QStringLiteral("Özel")), start);
    }
    colors->setCurrentIndex(at);
    layout->addWidget(label);
    layout->addWidget(colors);
    if (sample) {
        auto paint = [sample, colors] {
            QPalette p = sample->palette();
            p.setColor(QPalette::Text, colors->currentData().value<QColor>());
            sample->setPalette(p);
        };
        paint();
        // The sample is the connection's context object, so the connection goes when the sample is
        // destroyed and the captured pointer is not used after that.
        QObject::connect(colors, &QComboBox::currentIndexChanged, sample, paint);
    }
    return colors;
}

} // namespace

bool SelectFont(QFont& font, QColor& color) {
    if (FontFunc()) return FontFunc()(font, color);
    QFontDialog dialog(font);
    // The desktop's own font dialog has no place for the colour.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // The effects group owns the list, which therefore lives as long as the dialog and can still
    // be read after exec() returns.
    const QComboBox* colors = AddColorChoice(dialog, color);
    if (dialog.exec() != QDialog::Accepted) return false;
    font = dialog.selectedFont();
    if (colors) color = colors->currentData().value<QColor>();
    return true;
}

bool SelectColor(QColor& color) {
    if (ColorFunc()) return ColorFunc()(color);
    const QColor chosen = QColorDialog::getColor(color);
    // Qt answers a cancelled dialog with an invalid colour.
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

// Both members are passed by reference, so an accepted answer is stored in the component directly
// and becomes the starting value of the next run.
bool TFontDialog::Execute() {
    return SelectFont(m_font, m_color);
}

} // namespace vcl
