#pragma once
// The companion through which a tab bar follows one form: created with the form as owner (so it goes with the
// form), it takes over the form's activate, close and (optionally) show events, calls the form's own handlers
// first and then its bar's reaction. Freed before its form, it gives the events back. Each tab bar unit derives
// its own TFormEventControl from it.

#include "controls/RYFormHeader.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Types.h"

#include <QPointer>
#include <memory>

namespace vcl {
class TForm;
}

namespace controls {

class TFormEventControlBase : public vcl::TObjectComponent {
public:
    // With `followShow` the form's OnShow is taken over too.
    TFormEventControlBase(vcl::TForm* AOwner, bool followShow);
    ~TFormEventControlBase() override;

protected:
    // The bar's reactions, each after the form's own handler.
    virtual void Activated() {}
    virtual void Shown() {}
    virtual void Closing(vcl::TCloseAction Action) {}

    vcl::TForm* Form() const { return FForm; }
    // The form's header ("RyFormHeader1"), or nullptr.
    TRYFormHeader* Header() const { return FRyFormHeader; }
    // The header's title, or the form's caption without a header.
    QString Title() const;

private:
    // Shared by the companion and the handlers it puts into the form: the form's own handlers, and the companion
    // while it lives. A handler that someone chained after them keeps them, so that the form's own handlers still
    // run once the companion is gone.
    struct TLink {
        TFormEventControlBase* Control;
        vcl::TNotifyEvent FFormOnActivate;
        vcl::TNotifyEvent FFormShow;
        vcl::TCloseEvent FFormOnClose;
    };
    struct TActivateHandler;
    struct TShowHandler;
    struct TCloseHandler;
    // Puts the form's own handler back when the event still holds this companion's handler of that type.
    template <class Handler, class Event> void GiveBack(Event& event, const Event& own) const;

    std::shared_ptr<TLink> FLink;
    QPointer<TRYFormHeader> FRyFormHeader;
    QPointer<vcl::TForm> FForm;
};

} // namespace controls
