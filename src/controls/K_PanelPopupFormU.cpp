/*
 * Hosts a borrowed panel in a borderless window and hands it back exactly once. Esc and a loss of
 * activation both lead to Close, whose OnClose runs FormClose; Closed records that the panel has
 * gone back.
 */
#include "controls/K_PanelPopupFormU.h"

#include "controls/RYFormHeader.h"
#include "platform/vcl/Messages.h"

#include <QAction>
#include <QEvent>

namespace controls {

TK_PanelPopupFormF::TK_PanelPopupFormF(vcl::TComponent* AOwner)
    : vcl::TForm(AOwner), RYFormHeader1(new TRYFormHeader(this, this)) {
    SetBorderStyle(vcl::bsNone);
    resize(355, 113);
    RYFormHeader1->SetName(QStringLiteral("RYFormHeader1"));
    RYFormHeader1->SetAlign(vcl::alTop);
    RYFormHeader1->SetHeight(31);
    QFont title(QStringLiteral("Tahoma"));
    title.setPointSize(14);
    title.setBold(true);
    RYFormHeader1->SetTitleFont(title);
    Kapat = new QAction(QStringLiteral("Kapat"), this);
    Kapat->setObjectName(QStringLiteral("Kapat"));
    Kapat->setShortcut(QKeySequence(Qt::Key_Escape));
    Kapat->setShortcutContext(Qt::WindowShortcut);
    addAction(Kapat);
    connect(Kapat, &QAction::triggered, this, [this] { Close(); });
    OnClose = [this](QObject* s, vcl::TCloseAction& a) { FormClose(s, a); };
    FinishCreate();
}

TK_PanelPopupFormF::~TK_PanelPopupFormF() {
    // Covers a form destroyed without being closed: the panel must leave before Qt deletes the
    // form's child widgets, or it would be deleted with them.
    if (!Closed) {
        vcl::TCloseAction action = vcl::caHide;
        FormClose(this, action);
    }
    Destroying();
}

void TK_PanelPopupFormF::FormClose(QObject*, vcl::TCloseAction&) {
    if (Closed) return;
    Closed = true;
    if (ExTsPanel) {
        ExTsPanel->SetVisible(false);
        ExTsPanel->SetParent(ExTsPanelOldParent);
    }
}

void TK_PanelPopupFormF::changeEvent(QEvent* event) {
    vcl::TForm::changeEvent(event);
    // Close is queued instead of called, so the form is not closed in the middle of its own
    // activation event.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() && !Closed)
        vcl::Queue(this, [this] { Close(); });
}

} // namespace controls
