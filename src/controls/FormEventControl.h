#pragma once
// The companion through which a tab bar follows one form: created with the form as owner (so it goes with the
// form), it takes over the form's activate, close and (optionally) show events, calls the form's own handlers
// first and then its bar's reaction. Each tab bar unit derives its own TFormEventControl from it.

#include "controls/RYFormHeader.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Types.h"

#include <QPointer>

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
    vcl::TNotifyEvent FFormOnActivate;
    vcl::TNotifyEvent FFormShow;
    vcl::TCloseEvent FFormOnClose;
    QPointer<TRYFormHeader> FRyFormHeader;
    QPointer<vcl::TForm> FForm;
};

} // namespace controls
