#pragma once
// TK_PanelPopupFormF: a borderless window with a header line in which the general component shows a panel under
// a control. It closes on Esc and when it loses the activation, and gives the panel back to its old parent.

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <QPointer>

class QAction;

namespace controls {

class TRYFormHeader;

class TK_PanelPopupFormF : public vcl::TForm {
    Q_OBJECT
public:
    explicit TK_PanelPopupFormF(vcl::TComponent* AOwner = nullptr);
    ~TK_PanelPopupFormF() override;

    TRYFormHeader* RYFormHeader1;
    QAction* Kapat;
    bool Closed = false;
    // The hosted panel and where it came from (set by the caller, which puts the panel into the form).
    QPointer<vcl::TPanel> ExTsPanel;
    QPointer<QWidget> ExTsPanelOldParent;

    void FormClose(QObject* Sender, vcl::TCloseAction& Action);

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace controls
