#pragma once
// TsBitBtnRY: the command button of the family's forms. A second click within 500 ms of the last one that ran
// is dropped, so a double click or a bouncing key never runs a command twice; an action bound to it never
// replaces its picture.

#include "platform/vcl/Buttons.h"

#include <QPointer>
#include <functional>

// The classes the invokable methods name, complete for the meta-object system.
Q_MOC_INCLUDE("controls/RyImageList.h")
Q_MOC_INCLUDE("platform/vcl/ActnList.h")

namespace vcl {
class TAction;
}

namespace controls {

class TImageList;

class TsBitBtnRY : public vcl::TBitBtn {
    Q_OBJECT
    Q_PROPERTY(QObject* Action READ ActionObject)
    Q_PROPERTY(QObject* Images READ ImagesObject)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
public:
    explicit TsBitBtnRY(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TsBitBtnRY() override;

    // Runs the click (the action, or OnClick) unless the last one that ran is less than 500 ms ago.
    void Click() override;

    vcl::TAction* Action() const { return FAction; }
    Q_INVOKABLE void SetAction(vcl::TAction* value);
    TImageList* Images() const { return FImages; }
    Q_INVOKABLE void SetImages(TImageList* value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);

    // Tick count (milliseconds since the system started, wrapping at 32 bits) of the last click that ran; 0 at
    // first.
    quint32 LatestClickTime = 0;

    // The tick count every button reads; tests put their own clock in place. Answers the former one.
    using TTickCountFunc = std::function<quint32()>;
    static TTickCountFunc SetTickCountFunc(TTickCountFunc fn);

protected:
    // The bound action changed: caption, hint and states follow it; the picture stays the button's own.
    virtual void ActionChange(QObject* Sender, bool CheckDefaults);
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

private:
    // What every control takes over from its action (caption, hint, enabled, visible, picture index).
    void TakeOverAction(bool CheckDefaults);
    void UpdateGlyph();
    QObject* ActionObject() const;
    QObject* ImagesObject() const;

    vcl::TAction* FAction = nullptr;
    TImageList* FImages = nullptr;
    int FImageIndex = -1;
    QMetaObject::Connection FActionLink;
    QMetaObject::Connection FImagesLink;
};

} // namespace controls
