/*
 * Puts function objects into a form's events that first run the handler found there and then the
 * companion's reaction. These objects and the companion share one TLink, so a copy of a handler
 * that outlives the companion still finds the form's own handler and sees from the null Control
 * that the reaction must be left out.
 */
#include "controls/FormEventControl.h"

#include "controls/RYFormHeader.h"
#include "platform/vcl/Forms.h"

namespace controls {

// A named type rather than a lambda, because GiveBack recognises the handler by its type.
struct TFormEventControlBase::TActivateHandler {
    std::shared_ptr<TLink> link;
    void operator()(QObject* s) const {
        if (link->FFormOnActivate) link->FFormOnActivate(s);
        if (link->Control) link->Control->Activated();
    }
};

struct TFormEventControlBase::TShowHandler {
    std::shared_ptr<TLink> link;
    void operator()(QObject* s) const {
        if (link->FFormShow) link->FFormShow(s);
        if (link->Control) link->Control->Shown();
    }
};

struct TFormEventControlBase::TCloseHandler {
    std::shared_ptr<TLink> link;
    // The form's own handler may change the action; Closing gets the value it leaves.
    void operator()(QObject* s, vcl::TCloseAction& a) const {
        if (link->FFormOnClose) link->FFormOnClose(s, a);
        if (link->Control) link->Control->Closing(a);
    }
};

// AOwner must not be null: its events are read before anything is checked. The old handlers have
// to be saved in the link before they are replaced.
TFormEventControlBase::TFormEventControlBase(vcl::TForm* AOwner, bool followShow)
    : vcl::TObjectComponent(AOwner),
      FLink(std::make_shared<TLink>(TLink{this, AOwner->OnActivate, {}, AOwner->OnClose})), FForm(AOwner) {
    AOwner->OnActivate = TActivateHandler{FLink};
    AOwner->OnClose = TCloseHandler{FLink};
    if (followShow) {
        FLink->FFormShow = AOwner->OnShow;
        AOwner->OnShow = TShowHandler{FLink};
    }
    FRyFormHeader = AOwner->FindComponentT<TRYFormHeader>(QStringLiteral("RyFormHeader1"));
}

// The type alone is not enough: a second companion on the same form puts in handlers of the same
// type, and only the link tells whose they are.
template <class Handler, class Event> void TFormEventControlBase::GiveBack(Event& event, const Event& own) const {
    const Handler* handler = event.template target<Handler>();
    if (handler && handler->link == FLink) event = own;
}

TFormEventControlBase::~TFormEventControlBase() {
    // Freed before its form: the form's events go back to its own handlers. One that someone chained after ours
    // stays, and ours then only passes on to the form's own.
    FLink->Control = nullptr;
    if (FForm && !FForm->IsDestroying()) {
        GiveBack<TActivateHandler>(FForm->OnActivate, FLink->FFormOnActivate);
        GiveBack<TShowHandler>(FForm->OnShow, FLink->FFormShow);
        GiveBack<TCloseHandler>(FForm->OnClose, FLink->FFormOnClose);
    }
    // The header's events point here: they go with the companion.
    if (FRyFormHeader && !FRyFormHeader->IsDestroying()) {
        FRyFormHeader->OnTitleChange = nullptr;
        FRyFormHeader->OnImageIndexChange = nullptr;
    }
    Destroying();
}

QString TFormEventControlBase::Title() const {
    if (FRyFormHeader) return FRyFormHeader->Title();
    return FForm ? FForm->Caption() : QString();
}

} // namespace controls
