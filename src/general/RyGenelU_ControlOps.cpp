// Control operations: focus on tab sheets, enabling groups of controls, page-control handlers, look-ups, tool
// bars and popup menus.

#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Gauges.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QTabBar>

namespace general {

namespace {

// The parent component of a component as the framework sees it: a control's parent control, else its owner.
vcl::TComponent* ParentComponent(vcl::TComponent* c) {
    if (auto* control = dynamic_cast<vcl::TControl*>(c)) {
        // Plain Qt widgets may lie between two framework controls, so the climb goes on until a
        // widget belongs to one. A control without such a parent gives null; its owner is not used
        // instead.
        for (QWidget* w = control->Parent(); w; w = w->parentWidget())
            if (vcl::TControl* p = vcl::ControlOf(w)) return p;
        return nullptr;
    }
    return c ? c->Owner() : nullptr;
}

// The framework's controls that are drawn on their parent's window and have no window of their own.
bool IsGraphicControl(const QObject* o) {
    // These have to be listed by type because in Qt they are widgets like the others.
    // ControlsEnabled uses the test to pass over them.
    return qobject_cast<const vcl::TLabel*>(o) || qobject_cast<const vcl::TImage*>(o) ||
           qobject_cast<const vcl::TSpeedButton*>(o) || qobject_cast<const vcl::TToolButton*>(o) ||
           qobject_cast<const vcl::TGauge*>(o) || qobject_cast<const vcl::TSplitter*>(o);
}

// A control with a colour property of its own; the framework's push buttons have none.
bool HasColour(const QObject* o) {
    return o->metaObject()->indexOfProperty("Color") >= 0 && !qobject_cast<const vcl::TButton*>(o);
}

} // namespace

// Brings the nearest tab sheet around the control to the front, then gives the control the focus.
// The climb ends at that sheet or at the form.
void TRyGenelCmp::SetFocus(vcl::TControl* Comp) {
    if (!Comp) return;
    for (vcl::TComponent* p = ParentComponent(Comp); p && !dynamic_cast<vcl::TForm*>(p); p = ParentComponent(p)) {
        if (auto* sheet = dynamic_cast<vcl::TTabSheet*>(p)) {
            if (vcl::TPageControl* pc = sheet->PageControl()) pc->SetActivePage(sheet);
            break;
        }
    }
    // Read after the page change, since a control on a hidden page could not show its focus. A
    // control that refuses focus, or whose window is hidden or disabled, is left alone without an
    // error.
    QWidget* w = Comp->Widget();
    QWidget* form = w->window();
    if (w->focusPolicy() != Qt::NoFocus && w->isEnabled() && form && form->isVisible() && form->isEnabled())
        w->setFocus();
}

// Goes through the components of the owner, usually the form, and picks those placed directly on
// ParentControl. Controls deeper down are not visited, but Qt disables the children of a disabled
// widget with it.
void TRyGenelCmp::ControlsEnabled(vcl::TControl* ParentControl, bool Enabled) {
    if (!ParentControl || !ParentControl->Owner()) return;
    vcl::TComponent* owner = ParentControl->Owner();
    const auto& skinActive = FormDisplayServices().SkinActive;
    // Under a skin the skin paints enabled and disabled controls itself.
    const bool colour = !(skinActive && skinActive());
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        auto* c = dynamic_cast<vcl::TControl*>(owner->Components(i));
        if (!c || c->Parent() != ParentControl->Widget() || IsGraphicControl(c->AsObject())) continue;
        c->SetEnabled(Enabled);
        // Enabled controls get the palette's input background, disabled ones its button colour.
        // Check boxes keep their colour.
        if (colour && HasColour(c->AsObject()) && !dynamic_cast<vcl::TCheckBox*>(c))
            c->SetColor(QApplication::palette().color(Enabled ? QPalette::Base : QPalette::Button));
    }
}

// Asks each directly owned control to repaint. update() only schedules the painting, so many
// controls cost little here.
void TRyGenelCmp::ThemeControlRefresh(vcl::TComponent* Control) {
    if (!Control) return;
    for (int i = 0; i < Control->ComponentCount(); ++i) {
        if (auto* c = dynamic_cast<vcl::TControl*>(Control->Components(i))) c->Widget()->update();
    }
}

// Does nothing for a sheet that is not on screen or is disabled, so it may be called with any
// sender.
void TRyGenelCmp::TabSheetOnShow(QObject* Sender) {
    auto* sheet = dynamic_cast<vcl::TTabSheet*>(Sender);
    if (!sheet || !sheet->isVisible() || !sheet->isEnabled()) return;
    // The sheet's first control that takes the focus becomes active.
    sheet->setFocus();
    // The ancestor test keeps the focus on the sheet: on a sheet without children the next widget
    // in the chain lies outside it.
    if (QWidget* next = sheet->nextInFocusChain(); next && sheet->isAncestorOf(next)) next->setFocus();
}

// Moves the focus into the active page and leaves AllowChange as it came, so this handler never
// blocks a page change.
void TRyGenelCmp::PageControlChange(QObject* Sender, bool& AllowChange) {
    Q_UNUSED(AllowChange);
    auto* pc = dynamic_cast<vcl::TPageControl*>(Sender);
    if (pc && pc->ActivePage()) TabSheetOnShow(pc->ActivePage());
}

// With the tab bar hidden the pages are changed by code only. A null ActiveTab keeps the current
// page.
void TRyGenelCmp::PageControlHideAllTabs(vcl::TPageControl* PageCnt, vcl::TTabSheet* ActiveTab) {
    if (!PageCnt) return;
    PageCnt->tabBar()->hide();
    if (ActiveTab) PageCnt->SetActivePage(ActiveTab);
}

// Widens the drop-down list to its longest item without touching the combo box. Each text gets 30
// pixels extra: in a box of 120 an item of 100 makes the list 130, one of 80 leaves it at 120.
void TRyGenelCmp::ComboDropDown(QObject* Sender) {
    auto* combo = qobject_cast<QComboBox*>(Sender);
    if (!combo) return;
    const QFontMetrics fm(combo->view()->font());
    int widest = combo->width();
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)) + 30);
    combo->view()->setMinimumWidth(widest);
}

// Searches the directly owned components in order and goes into frames, so the first match wins. A
// frame is searched rather than compared, so its own name is not matched; a null Control gives
// null.
vcl::TComponent* TRyGenelCmp::FindComponent(vcl::TComponent* Control, const QString& ComponentName) const {
    if (!Control) return nullptr;
    for (int i = 0; i < Control->ComponentCount(); ++i) {
        vcl::TComponent* c = Control->Components(i);
        if (dynamic_cast<vcl::TFrame*>(c)) {
            if (vcl::TComponent* found = FindComponent(c, ComponentName)) return found;
        } else if (c->Name() == ComponentName) {
            return c;
        }
    }
    return nullptr;
}

// The search starts at the parent, so ActiveComp itself is never the answer.
vcl::TComponent* TRyGenelCmp::ComponentParentBulClass(vcl::TComponent* ActiveComp, const QMetaObject* CompClass) const {
    if (!ActiveComp || !CompClass) return nullptr;
    for (vcl::TComponent* p = ParentComponent(ActiveComp); p; p = ParentComponent(p)) {
        // Tested before the stop at the form, so the form can be the match, but nothing beyond it
        // is looked at.
        if (p->AsObject()->metaObject()->inherits(CompClass)) return p;
        if (dynamic_cast<vcl::TForm*>(p)) return nullptr;
    }
    return nullptr;
}

// Walks the same road as ComponentParentBulClass, but compares with one given component: true when
// ParentComponentA encloses ActiveComp, up to and including the form.
bool TRyGenelCmp::ComponentParentBulComp(vcl::TComponent* ActiveComp, vcl::TComponent* ParentComponentA) const {
    if (!ActiveComp || !ParentComponentA) return false;
    for (vcl::TComponent* p = ParentComponent(ActiveComp); p; p = ParentComponent(p)) {
        if (p == ParentComponentA) return true;
        if (dynamic_cast<vcl::TForm*>(p)) return false;
    }
    return false;
}

int TRyGenelCmp::GetTextWidth(vcl::TForm* Form, const QString& Str) const {
    return Form ? QFontMetrics(Form->font()).horizontalAdvance(Str) : 0;
}

// Adds the heights of the visible top-aligned controls that Control owns: two of 30 and 25 give
// 55, the first free line below them. Hidden ones take no space and are not counted.
int TRyGenelCmp::ControlGetTopStart(vcl::TControl* Control) const {
    if (!Control) return 0;
    int sum = 0;
    for (int i = 0; i < Control->ComponentCount(); ++i) {
        auto* c = dynamic_cast<vcl::TControl*>(Control->Components(i));
        if (c && c->Visible() && c->Align() == vcl::alTop) sum += c->Height();
    }
    return sum;
}

void TRyGenelCmp::SetToolBarWidth(vcl::TToolBar* aToolBar) {
    if (!aToolBar || !aToolBar->ShowCaptions() || !aToolBar->parentWidget()) return;
    const int parentWidth = aToolBar->parentWidget()->width();
    // The bar may use its parent's width less 10 pixels; if it fits, no caption is touched.
    if (aToolBar->sizeHint().width() <= parentWidth - 10) return;
    QList<vcl::TToolButton*> buttons;
    for (vcl::TToolButton* b : aToolBar->findChildren<vcl::TToolButton*>(Qt::FindDirectChildrenOnly))
        if (b->isVisibleTo(aToolBar) && !b->Caption().trimmed().isEmpty()) buttons << b;
    if (buttons.isEmpty()) return;
    // Every button with a caption gets an equal share: a parent of 410 and 8 buttons give 50 each,
    // of which 40 are for the text. The list is not empty here, so the division is valid.
    const int a = (parentWidth - 10) / int(buttons.size());
    for (vcl::TToolButton* b : buttons) {
        const QFontMetrics fm(b->font());
        QString text = b->Caption();
        if (fm.horizontalAdvance(text) <= a - 10) continue;
        // Takes off one letter at a time until the text fits together with its two dots. Trimming
        // avoids a blank before the dots, and the empty test ends the loop when even the dots
        // alone are too wide.
        while (!text.isEmpty() && fm.horizontalAdvance(text + QStringLiteral("..")) > a - 10) {
            text.chop(1);
            text = text.trimmed();
        }
        b->SetCaption(text + QStringLiteral(".."));
    }
}

// Opens the menu one pixel to the right of the control, level with its upper edge, in screen
// coordinates.
void TRyGenelCmp::ShowPopupMenu(vcl::TPopupMenu* aPopup, vcl::TControl* aControl) {
    if (!aPopup || !aControl) return;
    const QPoint p = aControl->Widget()->mapToGlobal(QPoint(aControl->Width() + 1, 0));
    aPopup->Popup(p.x(), p.y());
}

} // namespace general
