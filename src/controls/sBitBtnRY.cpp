/*
 * Adds a lock against quick repeated clicks to a bitmap button, and lets it take its state from an
 * action and its picture from an image list. SetAction and SetImages each hold one signal
 * connection and one free notification, and Notification clears the pointer when the other
 * component goes away. Changes of list or index end in UpdateGlyph, which redraws the picture from
 * both.
 */
#include "controls/sBitBtnRY.h"

#include "controls/RyImageList.h"
#include "general/RyGenelU.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"

#include <QPainter>
#include <utility>

namespace controls {

namespace {

// One clock shared by all buttons; while it is empty, Click uses the system's tick count.
TsBitBtnRY::TTickCountFunc& TickCount() {
    static TsBitBtnRY::TTickCountFunc fn;
    return fn;
}

} // namespace

TsBitBtnRY::TTickCountFunc TsBitBtnRY::SetTickCountFunc(TTickCountFunc fn) {
    return std::exchange(TickCount(), std::move(fn));
}

TsBitBtnRY::TsBitBtnRY(vcl::TComponent* AOwner, QWidget* parent) : vcl::TBitBtn(AOwner, parent) {}

TsBitBtnRY::~TsBitBtnRY() {
    Destroying();
    QObject::disconnect(FActionLink);
    QObject::disconnect(FImagesLink);
}

void TsBitBtnRY::Click() {
    const quint32 now = TickCount() ? TickCount()() : general::SystemTickCount();
    // Unsigned difference: the wrap of the counter still lets the next click through.
    if (quint32(now - LatestClickTime) < 500) return;
    // Only clicks that run are recorded, so dropped ones do not extend the lock: after a run at
    // 1000, a click at 1400 is dropped and one at 1500 runs.
    LatestClickTime = now;
    // An OnClick handler takes precedence over the action. This branch bypasses the inherited
    // Click, so it passes the modal result to the form itself, before the action runs.
    if (FAction && !OnClick) {
        if (ModalResult() != vcl::mrNone)
            if (auto* form = qobject_cast<vcl::TForm*>(window())) form->SetModalResult(ModalResult());
        FAction->Execute();
        return;
    }
    vcl::TBitBtn::Click();
}

void TsBitBtnRY::SetAction(vcl::TAction* value) {
    if (value == FAction) return;
    QObject::disconnect(FActionLink);
    if (FAction) RemoveFreeNotification(FAction);
    FAction = value;
    if (!FAction) return;
    FreeNotification(FAction);
    FActionLink = connect(FAction, &vcl::TAction::Changed, this, [this] { ActionChange(FAction, false); });
    ActionChange(FAction, false);
}

void TsBitBtnRY::TakeOverAction(bool CheckDefaults) {
    if (!FAction) return;
    if (!CheckDefaults || Caption().isEmpty()) SetCaption(FAction->Caption());
    if (!CheckDefaults || Hint().isEmpty()) SetHint(FAction->Hint());
    if (!CheckDefaults || Enabled()) SetEnabled(FAction->Enabled());
    if (!CheckDefaults || Visible()) SetVisible(FAction->Visible());
    if (!CheckDefaults || FImageIndex == -1) SetImageIndex(FAction->ImageIndex());
}

// Taking over the action can change the picture index, so list and index are put back afterwards:
// a button with index 2 and an action with index 5 ends at 2 again.
void TsBitBtnRY::ActionChange(QObject*, bool CheckDefaults) {
    TImageList* images = FImages;
    const int index = FImageIndex;
    TakeOverAction(CheckDefaults);
    SetImages(images);
    SetImageIndex(index);
}

void TsBitBtnRY::SetImages(TImageList* value) {
    if (value == FImages) return;
    QObject::disconnect(FImagesLink);
    if (FImages) RemoveFreeNotification(FImages);
    FImages = value;
    if (FImages) {
        FreeNotification(FImages);
        FImagesLink = connect(FImages, &TImageList::Change, this, [this] { UpdateGlyph(); });
    }
    UpdateGlyph();
}

void TsBitBtnRY::SetImageIndex(int value) {
    if (value == FImageIndex) return;
    FImageIndex = value;
    UpdateGlyph();
}

void TsBitBtnRY::UpdateGlyph() {
    if (!FImages || FImageIndex < 0 || FImageIndex >= FImages->Count()) {
        SetGlyph(QIcon());
        return;
    }
    QPixmap picture(FImages->Width(), FImages->Height());
    // A new pixmap has undefined content; without the fill, the transparent parts of the image
    // could show garbage.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    FImages->Draw(painter, 0, 0, FImageIndex);
    painter.end();
    SetGlyph(QIcon(picture));
    setIconSize(picture.size());
}

void TsBitBtnRY::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    vcl::TBitBtn::Notification(AComponent, Operation);
    if (Operation != vcl::opRemove) return;
    if (AComponent == FAction) {
        QObject::disconnect(FActionLink);
        FAction = nullptr;
    }
    if (AComponent == FImages) {
        QObject::disconnect(FImagesLink);
        FImages = nullptr;
        // During destruction the pointer is still cleared, but the glyph is no longer touched.
        if (!IsDestroying()) UpdateGlyph();
    }
}

QObject* TsBitBtnRY::ActionObject() const {
    return FAction;
}

QObject* TsBitBtnRY::ImagesObject() const {
    return FImages;
}

} // namespace controls
