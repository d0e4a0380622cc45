/*
 * Paints a title strip in layers, background first, then the title, then a picture or a round
 * mark. The setters store values and ask for an update, and paintEvent works out the colours,
 * picture index and title position afresh each time. The image list and the menu item are only
 * referred to: SetImageList and SetMenuItem ask for notice of their removal, and Notification then
 * clears the pointer. When loaded, the header also hands itself to a form that publishes the
 * styling property.
 */
#include "controls/RYFormHeader.h"

#include "controls/RyImageList.h"
#include "controls/sSkinManager.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Guard.h"

#include <QFontMetrics>
#include <QMetaProperty>
#include <QPainter>

namespace controls {

namespace {
// Delphi's $BBGGRR colours.
QColor FromBGR(unsigned bgr) {
    // The lowest byte is red: 0xCE9363 gives red 0x63 = 99, green 0x93 = 147 and blue 0xCE = 206.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Fills `r` left to right from `from` to `to` in 255 colour bands.
void GradientFill(QPainter& p, const QRect& r, const QColor& from, const QColor& to) {
    constexpr int steps = 255;
    const int w = r.width();
    if (w <= 0 || r.height() <= 0) return;
    for (int i = 0; i < steps; ++i) {
        // Each band starts where the one before it ended and the last ends at r.left() + w, so
        // integer division leaves no gaps. Under 255 pixels some bands are empty and are skipped:
        // at width 100, band 0 runs from 0 to 100 / 255 = 0.
        const int x0 = r.left() + i * w / steps;
        const int x1 = r.left() + (i + 1) * w / steps;
        if (x1 <= x0) continue;
        // Dividing by steps - 1 makes the last band hit the end colour exactly: from 99 to 229,
        // band 0 gives 99, band 127 gives 164 and band 254 gives 229.
        auto mix = [i](int a, int b) { return a + (b - a) * i / (steps - 1); };
        p.fillRect(QRect(x0, r.top(), x1 - x0, r.height()),
                   QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue())));
    }
}
} // namespace

TRYFormHeader::TRYFormHeader(vcl::TComponent* AOwner, QWidget* parent)
    : vcl::TPanel(AOwner, parent), FStartColor(FromBGR(0xCE9363)), FEndColor(FromBGR(0xFFEFE5)),
      FTitleFont(QStringLiteral("MS Sans Serif")), FTitleFontColor(Qt::white) {
    FTitleFont.setBold(true);
    // The skin paints headers as its tool bars.
    SetSkinSection(QStringLiteral("TOOLBAR"));
    FTitleFont.setPointSize(14);
    FTitle = Caption();
    // The title is kept in FTitle and drawn by paintEvent; the blank caption leaves the panel no
    // words of its own to show.
    SetCaption(QStringLiteral(" "));
    SetBevelOuter(vcl::bvLowered);
    SetBevelWidth(2);
    SetHeight(30);
    SetAlign(vcl::alTop);
}

TRYFormHeader::~TRYFormHeader() {
    Destroying();
    // Qt would cut this link only in QObject's destructor; cutting it here keeps a list change
    // from reaching a half-destroyed header.
    QObject::disconnect(FImageChangeLink);
}

void TRYFormHeader::SetStartColor(const QColor& value) {
    if (value == FStartColor) return;
    FStartColor = value;
    update();
}

void TRYFormHeader::SetEndColor(const QColor& value) {
    if (value == FEndColor) return;
    FEndColor = value;
    update();
}

// The event follows the assignment, so a handler that reads Title gets the new text. An equal
// value raises no event, nor does a header that is being destroyed.
void TRYFormHeader::SetTitle(const QString& value) {
    if (value == FTitle) return;
    FTitle = value;
    update();
    if (!IsDestroying()) vcl::CallEvent(OnTitleChange, static_cast<QObject*>(this));
}

void TRYFormHeader::SetTitleFont(const QFont& value) {
    if (value == FTitleFont) return;
    FTitleFont = value;
    update();
}

void TRYFormHeader::SetTitleFontColor(const QColor& value) {
    if (value == FTitleFontColor) return;
    FTitleFontColor = value;
    update();
}

void TRYFormHeader::SetImageList(TImageList* value) {
    // The old list's link goes first, or its changes would still repaint this header. Setting the
    // same list again therefore leaves one link, not two.
    QObject::disconnect(FImageChangeLink);
    if (FImageList) FImageList->RemoveFreeNotification(this);
    FImageList = value;
    if (value) {
        FImageChangeLink = QObject::connect(value, &TImageList::Change, this, [this] { update(); });
        value->FreeNotification(this);
    }
    if (isVisible()) update();
}

void TRYFormHeader::SetImageIndex(int value) {
    if (value == FImageIndex) return;
    FImageIndex = value;
    update();
    if (!IsDestroying()) vcl::CallEvent(OnImageIndexChange, static_cast<QObject*>(this));
}

void TRYFormHeader::SetMenuItem(TMenuItem* value) {
    if (FMenuItem) FMenuItem->RemoveFreeNotification(this);
    FMenuItem = value;
    if (!value) return;
    value->FreeNotification(this);
    // Index and title are copied once, so a later change of the item's caption is not picked up
    // here, while EffectiveImageIndex reads the item's index on each call. The accelerator marks
    // are dropped: "&Open" becomes "Open".
    SetImageIndex(value->ImageIndex());
    SetTitle(QString(value->Caption()).remove(QLatin1Char('&')));
}

void TRYFormHeader::SetElipsCiz(bool value) {
    FElipsCiz = value;
    update();
}

void TRYFormHeader::AssignComponent(TRYFormHeader* AHeader, bool ImageAktar) {
    if (!AHeader) return;
    FTitleFontColor = AHeader->FTitleFontColor;
    FStartColor = AHeader->FStartColor;
    FEndColor = AHeader->FEndColor;
    if (ImageAktar) {
        SetImageList(AHeader->FImageList); // the change link follows the list
        // Written straight to the field, so a copied index does not raise OnImageIndexChange.
        FImageIndex = AHeader->FImageIndex;
    }
    update();
}

QString TRYFormHeader::GetTanim() const {
    return QStringLiteral("TRYFormHeader: ") + Name();
}

QObject* TRYFormHeader::ImageListObject() const {
    return FImageList;
}

QObject* TRYFormHeader::MenuItemObject() const {
    return FMenuItem;
}

int TRYFormHeader::EffectiveImageIndex() const {
    return FMenuItem ? FMenuItem->ImageIndex() : FImageIndex;
}

int TRYFormHeader::TitleLeft() const {
    // paintEvent draws the picture at 5, so a 16 wide one ends at 21 and the title starts at 24.
    // The round mark covers 15 to 35, and the title then starts at 40.
    if (FImageList && EffectiveImageIndex() >= 0) return FImageList->Width() + 8;
    return FElipsCiz ? 40 : 10;
}

void TRYFormHeader::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    vcl::TPanel::Notification(AComponent, Operation);
    if (Operation != vcl::opRemove) return;
    if (FImageList && AComponent == FImageList) {
        // The pointer must not outlive the list, since painting and TitleLeft both read the list's
        // size through it.
        QObject::disconnect(FImageChangeLink);
        FImageList = nullptr;
        update();
    }
    // EffectiveImageIndex falls back to FImageIndex from here on.
    if (FMenuItem && AComponent == FMenuItem) FMenuItem = nullptr;
}

void TRYFormHeader::Loaded() {
    vcl::TPanel::Loaded();
    SetSkinSection(QStringLiteral("TOOLBAR"));
    // The program's main form, or else the owner, when it publishes "RYFormHeaderAyarla", styles its headers as
    // they load.
    vcl::Guarded([this] {
        const auto styler = [](QObject* form) {
            // indexOfProperty finds declared properties only, not dynamic ones, so the setProperty
            // call below goes to a property the form's class really has. The owner is asked only
            // when the main form is absent or lacks it.
            return form && form->metaObject()->indexOfProperty("RYFormHeaderAyarla") >= 0 ? form : nullptr;
        };
        QObject* main = vcl::ApplicationMainForm();
        QObject* form = styler(main) ? main : styler(Owner() ? Owner()->AsObject() : nullptr);
        if (form) form->setProperty("RYFormHeaderAyarla", QVariant::fromValue(static_cast<QObject*>(this)));
    });
}

void TRYFormHeader::paintEvent(QPaintEvent* event) {
    vcl::TPanel::paintEvent(event);
    QPainter p(this);
    const QRect client = rect();
    // Under a skin the header paints its skin section; otherwise its own gradient.
    TSkinSection section;
    const bool skinned = TsSkinManager::SkinSection(SkinSection(), section);
    // Without a skin, a 200 by 30 header gets its gradient on columns 1 to 201 and rows 1 to 27,
    // so the panel's left column, top row and two lowest rows stay visible and the excess at the
    // right is clipped. A skin section with no valid From colour leaves the panel's own
    // background.
    if (!skinned)
        GradientFill(
            p, QRect(QPoint(client.left() + 1, client.top() + 1), QPoint(client.right() + 2, client.bottom() - 2)),
            FStartColor, FEndColor);
    else if (section.From.isValid())
        GradientFill(p, client, section.From, section.To);
    p.setFont(FTitleFont);
    // The skin's font colour, unless the skin says none (fuchsia).
    const bool skinFont = skinned && section.Font.isValid() && section.Font != QColor(255, 0, 255);
    p.setPen(skinFont ? section.Font : FTitleFontColor);
    const int index = EffectiveImageIndex();
    const QFontMetrics fm(FTitleFont);
    const int y = (height() - fm.height()) / 2;
    p.drawText(QRect(TitleLeft(), y, qMax(0, width() - TitleLeft()), fm.height()), Qt::AlignLeft | Qt::AlignTop,
               FTitle);
    // The same choice as in TitleLeft, picture before round mark; the two must change together, or
    // the title would be placed for the wrong one.
    if (FImageList && index >= 0) {
        FImageList->Draw(p, 5, height() / 2 - FImageList->Height() / 2, index, true);
    } else if (FElipsCiz) {
        const int ey = (height() - 20) / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(FEndColor);
        p.drawEllipse(QRect(15, ey, 20, 20));
    }
}

} // namespace controls
