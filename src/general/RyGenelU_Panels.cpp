// Panel forms and the busy overlay: a hidden panel shown modally in a small form of its own or as a popup under a
// control, and the wait text over a form while it is busy.

#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"

#include "core/MirletSabitler.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/WindowEffects.h"

#include <QApplication>
#include <QScreen>
#include <optional>

namespace general {

// The owner also becomes the Qt parent when it is a widget, so the panel appears on the form that
// owns it. The name set below is the key by which FFormFiltreBasla and FFormFiltreBitir find the
// panel again; changing it here alone would break both.
TPanelFiltreA::TPanelFiltreA(vcl::TComponent* AOwner, TRyGenelCmp* RyGenelA)
    : vcl::TPanel(AOwner, qobject_cast<QWidget*>(AOwner ? AOwner->AsObject() : nullptr)), RyGenel(RyGenelA) {
    SetName(QStringLiteral("PanelFILTRE"));
    SetCaption(QStringLiteral(" "));
    SetWidth(300);
    SetHeight(74);
    Label1 = new vcl::TLabel(nullptr, this);
    Label1->SetAutoSize(false);
    Label1->SetHeight(40);
    Label1->SetAlign(vcl::alClient);
    Label1->SetAlignment(vcl::taCenter);
    Label1->setAlignment(Qt::AlignCenter);
    QFont f = Label1->Font();
    f.setPointSize(14);
    Label1->SetFont(f);
    Label1->setStyleSheet(QStringLiteral("color: navy;"));
}

TPanelFiltreA::~TPanelFiltreA() {
    Destroying();
    // The label was created without an owner, so the panel removes it itself. Deleting it here
    // also detaches it from its Qt parent, which therefore does not delete it a second time.
    delete Label1;
}

namespace {

// The skin's hide animations are off while it lives and as before afterwards: of forms, and of dialogs, which
// modal forms such as the panel form are.
class TNoFormHideAnimation {
public:
    TNoFormHideAnimation() : m_before(vcl::WindowEffects()) {
        vcl::TWindowEffects effects = m_before;
        effects.FormHide = false;
        effects.DialogHide = false;
        vcl::SetWindowEffects(effects);
    }
    ~TNoFormHideAnimation() {
        // Starts from the current effects and puts back only the two flags changed above, so other
        // effects altered in the meantime keep their new values.
        vcl::TWindowEffects effects = vcl::WindowEffects();
        effects.FormHide = m_before.FormHide;
        effects.DialogHide = m_before.DialogHide;
        vcl::SetWindowEffects(effects);
    }
    TNoFormHideAnimation(const TNoFormHideAnimation&) = delete;
    TNoFormHideAnimation& operator=(const TNoFormHideAnimation&) = delete;

private:
    const vcl::TWindowEffects m_before;
};

} // namespace

// Borrows the panel: it moves into a temporary form, is shown modally there and goes back hidden
// to its old parent. The result is the form's modal result, or mrCancel without a panel. With
// OldWH the old size returns; otherwise the panel keeps the size the user gave the form.
int TRyGenelCmp::PanelFormGoster(vcl::TPanel* Panel, const QString& Title, bool OldWH, bool FormHeaderVisible,
                                 bool AInvaliDate) {
    if (!Panel) return vcl::mrCancel;
    // Held in an optional so that it can end at a chosen point: after the form is destroyed, but
    // before the controls are refreshed.
    std::optional<TNoFormHideAnimation> noHideAnimation(std::in_place);
    // A guarded pointer, because the old parent may be destroyed during the modal run; it then
    // reads as null and the panel is left without a parent.
    QPointer<QWidget> oldParent = Panel->parentWidget();
    const QRect oldGeometry = Panel->geometry();
    const vcl::TAlign oldAlign = Panel->Align();

    auto form = std::make_unique<vcl::TForm>();
    // The main form: the application's, else the one that holds this component or the program's first.
    vcl::TForm* main = HostForm(this);
    if (!main) main = HostForm(DefaultGenelCmp());
    if (main) form->SetCaption(main->Caption());
    // Sizeable, with only the system menu.
    form->SetBorderIcons(vcl::biSystemMenu);
    form->SetPosition(vcl::poScreenCenter);
    const TFormDisplayServices& services = FormDisplayServices();
    // The header service is optional. Without it, or when it returns null, a plain panel carries
    // the title.
    vcl::TPanel* header =
        services.CreateFormHeader ? services.CreateFormHeader(form.get(), form.get(), Title) : nullptr;
    if (!header) {
        header = new vcl::TPanel(form.get(), form.get());
        header->SetCaption(Title);
    }
    header->SetAlign(vcl::alTop);
    if (core::Sabitler().MirletVersion() == 9) {
        header->AsObject()->setProperty("StartColor", vcl::ColorFromTColor(9260032));
        header->AsObject()->setProperty("EndColor", vcl::ColorFromTColor(15790320));
        header->AsObject()->setProperty("TitleFontColor", QColor(Qt::white));
    }
    if (!FormHeaderVisible) {
        header->SetHeight(0);
        header->SetVisible(false);
    }
    const int headerHeight = FormHeaderVisible ? header->Height() : 0;
    // The margins of 5 and 10 are taken off again when the panel goes back. A 300 by 74 panel
    // under a header of 30 makes a client area of 305 by 114, and 305 - 5 and 114 - 30 - 10 return
    // 300 by 74; change both places together.
    form->SetClientWidth(Panel->Width() + 5);
    form->SetClientHeight(headerHeight + Panel->Height() + 10);
    Panel->SetParent(form.get());
    Panel->SetAlign(vcl::alClient);
    Panel->SetVisible(true);
    // A button of one pixel, kept behind the other controls and out of the focus order, lets
    // Escape close the form with mrCancel.
    auto* cancel = new vcl::TButton(form.get(), form.get());
    cancel->SetBounds(0, 0, 1, 1);
    cancel->SetModalResult(vcl::mrCancel);
    cancel->SetCancel(true);
    cancel->setFocusPolicy(Qt::NoFocus);
    cancel->lower();
    form->FinishCreate();
    ControlDilYukle(form.get());

    // The modal run lets timers and scripts free the panel with its owner, or this component: what went is not
    // touched afterwards.
    const QPointer<vcl::TPanel> panel = Panel;
    const QPointer<TRyGenelCmp> self = this;
    const int result = form->ShowModal();

    const int clientW = form->ClientWidth();
    const int clientH = form->ClientHeight();
    if (panel) {
        // The panel has to leave the form before form.reset(), since Qt deletes the children of a
        // destroyed widget. The alignment is cleared before SetBounds, because an aligned control
        // takes its bounds from its parent.
        panel->SetVisible(false);
        panel->SetAlign(vcl::alNone);
        panel->SetParent(oldParent);
        if (OldWH)
            panel->SetBounds(oldGeometry.x(), oldGeometry.y(), oldGeometry.width(), oldGeometry.height());
        else
            panel->SetBounds(oldGeometry.x(), oldGeometry.y(), clientW - 5, clientH - headerHeight - 10);
    }
    Q_UNUSED(oldAlign);
    form.reset();
    noHideAnimation.reset();
    if (AInvaliDate && panel && self) ThemeControlRefresh(panel->Owner());
    return result;
}

void TRyGenelCmp::PanelPopupGoster(vcl::TPanel* Panel, vcl::TControl* PositionComp, const QString& Title,
                                   bool ShowTitle, bool ActivateForm) {
    if (!Panel || !PositionComp) return;
    {
        // The inner block ends the suppression of the hide animations before the refresh that
        // follows it.
        const TNoFormHideAnimation noHideAnimation;
        if (const auto& popup = FormDisplayServices().PanelPopup)
            popup(this, Panel, PositionComp, Title, ShowTitle, ActivateForm);
    }
    ThemeControlRefresh(Panel->Owner());
}

void TRyGenelCmp::PanelBackground(const QList<vcl::TPanel*>& Panels) {
    for (vcl::TPanel* p : Panels) {
        if (!p) continue;
        p->setAutoFillBackground(false);
        p->setAutoFillBackground(true);
        p->update();
    }
}

// Shows the wait text in one of two ways: in the shared K_FiltreForm if there is one, else in a
// panel placed on Form. Without either, only the actions are disabled. Calls are not counted: a
// second one merely changes the text, and a single FFormFiltreBitir ends the busy state.
void TRyGenelCmp::FFormFiltreBasla(vcl::TForm* Form, TActionList* ActList, const QString& Mesaj) {
    try {
        const QString text = Mesaj.isEmpty() ? _(QStringLiteral("Lütfen Bekleyiniz...")) : Mesaj;
        if (vcl::TForm* wait = K_FiltreForm) {
            if (vcl::TComponent* label = wait->FindComponent(QStringLiteral("RxLabel1")))
                label->AsObject()->setProperty("Caption", text);
            if (!wait->isVisible()) {
                if (Form) Form->SetEnabled(false);
                ActionListEnabled(ActList, false);
                wait->show();
            }
        } else if (Form) {
            if (!Form->FindComponent(QStringLiteral("PanelFILTRE"))) {
                auto* panel = new TPanelFiltreA(Form, this);
                // Centred on the form: at 800 by 600 the panel starts at 250, 263.
                panel->SetBounds((Form->Width() - 300) / 2, (Form->Height() - 74) / 2, 300, 74);
                panel->setAutoFillBackground(true);
                panel->SetVisible(true);
                panel->raise();
                panel->Label1->SetCaption(text);
            } else if (auto* panel = dynamic_cast<TPanelFiltreA*>(Form->FindComponent(QStringLiteral("PanelFILTRE")))) {
                panel->Label1->SetCaption(text);
            }
            Form->SetEnabled(false);
            ActionListEnabled(ActList, false);
        } else {
            ActionListEnabled(ActList, false);
        }
        // Lets the wait text be painted before the caller goes on with work that blocks the event
        // loop; other pending events run here as well.
        vcl::ProcessMessages();
    } catch (...) {
        // The busy state is a courtesy: it never stops the work.
    }
}

void TRyGenelCmp::FFormFiltreBitir(vcl::TForm* Form, TActionList* ActList) {
    try {
        if (vcl::TForm* wait = K_FiltreForm) {
            // The form is enabled before the wait window closes, because a disabled window cannot
            // take the focus back.
            if (Form) Form->SetEnabled(true);
            ActionListEnabled(ActList, true);
            wait->Close();
        } else {
            // Searches again after each deletion until no panel of that name is left, which relies
            // on a deleted panel leaving the form's component list.
            if (Form)
                while (vcl::TComponent* panel = Form->FindComponent(QStringLiteral("PanelFILTRE")))
                    delete panel->AsObject();
            ActionListEnabled(ActList, true);
            if (Form) Form->SetEnabled(true);
        }
        if (Form) ThemeControlRefresh(Form);
        vcl::ProcessMessages();
    } catch (...) {
    }
}

} // namespace general
