#include "controls/FormEventControl.h"

#include "controls/RYFormHeader.h"
#include "platform/vcl/Forms.h"

namespace controls {

TFormEventControlBase::TFormEventControlBase(vcl::TForm* AOwner, bool followShow)
    : vcl::TObjectComponent(AOwner), FForm(AOwner) {
    FFormOnActivate = AOwner->OnActivate;
    FFormOnClose = AOwner->OnClose;
    AOwner->OnActivate = [this](QObject* s) {
        if (FFormOnActivate) FFormOnActivate(s);
        Activated();
    };
    AOwner->OnClose = [this](QObject* s, vcl::TCloseAction& a) {
        if (FFormOnClose) FFormOnClose(s, a);
        Closing(a);
    };
    if (followShow) {
        FFormShow = AOwner->OnShow;
        AOwner->OnShow = [this](QObject* s) {
            if (FFormShow) FFormShow(s);
            Shown();
        };
    }
    FRyFormHeader = AOwner->FindComponentT<TRYFormHeader>(QStringLiteral("RyFormHeader1"));
}

TFormEventControlBase::~TFormEventControlBase() {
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
