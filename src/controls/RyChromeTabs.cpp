/*
 * Keeps a strip of tabs in step with a set of forms. AddForm attaches a TFormEventControl to a
 * form; that object creates the tab with the form as its data, and FindTab later leads from the
 * form back to its tab for renaming, selecting and deleting. Control runs both ways: the form's
 * events change the strip, while clicks on the strip post requests to the form, whose closing then
 * removes the tab. NotTabActiveChange keeps the two directions from feeding each other. Short cuts
 * reach FMainMenu only after Loaded, which makes the link that calls OnShortCut.
 */
#include "controls/RyChromeTabs.h"

#include "controls/RYFormHeader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/Menus.h"

#include <QKeyEvent>

namespace controls {

TRyChromeTabs::TRyChromeTabs(vcl::TComponent* AOwner, QWidget* parent) : TChromeTabs(AOwner, parent) {
    OnMouseDown = [this](QObject*, Qt::MouseButton, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x,
                         int y) { MouseDown(buttons, shift, x, y); };
}

TRyChromeTabs::~TRyChromeTabs() {
    // The link's callback captures this, so it goes before the rest of the strip is torn down.
    FShortCutLink.reset();
    Destroying();
}

QObject* TRyChromeTabs::MainMenuObject() const {
    return FMainMenu.data();
}

void TRyChromeTabs::Loaded() {
    TChromeTabs::Loaded();
    setCursor(Qt::PointingHandCursor);
    TChromeTabsOptions& o = Options();
    o.MinTabWidth = 100;
    o.TabTopOffset = 0;
    o.ScrollButtonsAutoHide = true;
    o.ShowAddButton = false;
    o.DragWithinStripOnly = true;
    o.ShowPopupMenu = false;
    o.AnimationTweening = false;
    setUsesScrollButtons(true);
    ClearTabs();
    FShortCutLink = std::make_unique<vcl::TShortCutLink>([this](QKeyEvent& m, bool& h) { OnShortCut(m, h); });
    FOnLoaded = true;
}

void TRyChromeTabs::MouseDown(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y) {
    // The middle button must be the only one held, with no modifier key down; anything else is
    // ignored.
    if (Buttons != Qt::MiddleButton || Shift != Qt::NoModifier) return;
    TChromeTab* tab = Tabs(HitTest(QPoint(X, Y)));
    // The close is posted, not carried out inside the mouse event. The tab is left alone here and
    // goes in TFormEventControl::Closing, so a form that refuses to close keeps it.
    if (tab && tab->Data()) vcl::PostCloseMessage(qobject_cast<QWidget*>(tab->Data()));
}

void TRyChromeTabs::DoOnActiveTabChanged(TChromeTab* ATab) {
    TChromeTabs::DoOnActiveTabChanged(ATab);
    // Activated sets the flag while it selects the tab of a form that is already active; without
    // this test that selection would ask for the same form to be brought forward again.
    if (NotTabActiveChange || !ATab) return;
    if (auto* form = dynamic_cast<vcl::TForm*>(ATab->Data())) vcl::PostMDIBringForward(form);
}

void TRyChromeTabs::DoOnButtonCloseTabClick(TChromeTab* ATab, bool& AllowClose) {
    if (ATab)
        if (auto* form = dynamic_cast<vcl::TForm*>(ATab->Data())) vcl::PostCloseMessage(form);
    // The tab goes when its form closes.
    AllowClose = false;
}

void TRyChromeTabs::AddForm(vcl::TForm* AForm) {
    // The FindTab test keeps a form handed over twice from getting a second tab.
    if (AForm && !FindTab(AForm)) new TFormEventControl(AForm, this);
}

TChromeTab* TRyChromeTabs::AddObject(const QString& ACapiton, QObject* AObject) {
    TChromeTab* tab = AddTab(ACapiton);
    tab->SetData(AObject);
    return tab;
}

// Compares pointers and returns the first match. A null AObject would match a tab that has no
// data.
TChromeTab* TRyChromeTabs::FindTab(QObject* AObject) const {
    for (int i = 0; i < TabCount(); ++i)
        if (Tabs(i)->Data() == AObject) return Tabs(i);
    return nullptr;
}

bool TRyChromeTabs::ReplaceTitle(const QString& ACapiton, QObject* AObject) {
    TChromeTab* tab = FindTab(AObject);
    if (!tab) return false;
    tab->SetCaption(ACapiton);
    return true;
}

bool TRyChromeTabs::ActiveTabObj(QObject* AObject) {
    TChromeTab* tab = FindTab(AObject);
    if (!tab) return false;
    tab->SetActive(true);
    return true;
}

// Handled is set only after a menu item was found and clicked; otherwise the key goes on
// unchanged. FMainMenu is a QPointer, so a menu deleted elsewhere reads as null here.
void TRyChromeTabs::OnShortCut(QKeyEvent& Msg, bool& Handled) {
    // Forms here carry no main menu of their own, so the strip's menu is never the main form's.
    if (!FMainMenu || vcl::ModalFormShowing()) return;
    const QKeySequence shortCut = vcl::ShortCutOf(Msg);
    if (shortCut.isEmpty()) return;
    if (vcl::TMenuItem* item = FMainMenu->FindShortCut(shortCut)) {
        item->Click();
        Handled = true;
    }
}

// ---- TFormEventControl ----

TRyChromeTabs::TFormEventControl::TFormEventControl(vcl::TForm* AOwner, TRyChromeTabs* AStrip)
    : TFormEventControlBase(AOwner, true), FRyChromeTabs(AStrip) {
    // A changed header title takes the same path as Shown. A title change that finds no tab does
    // nothing, since ReplaceTitle then just returns false.
    if (Header()) Header()->OnTitleChange = [this](QObject*) { Shown(); };
    TChromeTab* tab = AStrip->AddObject(Title(), AOwner);
    tab->SetActive(true);
}

// After Closing has removed the tab, FindTab returns null and nothing is deleted twice. The
// QPointer covers a strip that is already gone, IsDestroying one that is on its way out.
TRyChromeTabs::TFormEventControl::~TFormEventControl() {
    // A form freed without closing leaves no tab behind.
    if (FRyChromeTabs && !FRyChromeTabs->IsDestroying() && Form())
        if (TChromeTab* tab = FRyChromeTabs->FindTab(Form())) FRyChromeTabs->DeleteTab(tab->Index());
}

void TRyChromeTabs::TFormEventControl::Activated() {
    if (!FRyChromeTabs) return;
    FRyChromeTabs->NotTabActiveChange = true;
    vcl::Guarded([this] { FRyChromeTabs->ActiveTabObj(Form()); });
    // Tested again because the QPointer turns null if the strip is deleted while the tab is being
    // selected.
    if (FRyChromeTabs) FRyChromeTabs->NotTabActiveChange = false;
}

void TRyChromeTabs::TFormEventControl::Shown() {
    if (FRyChromeTabs) FRyChromeTabs->ReplaceTitle(Title(), Form());
}

void TRyChromeTabs::TFormEventControl::Closing(vcl::TCloseAction Action) {
    // With caNone the form stays open, so its tab stays too; with every other action the tab goes
    // now.
    if (!FRyChromeTabs || Action == vcl::caNone) return;
    if (TChromeTab* tab = FRyChromeTabs->FindTab(Form())) FRyChromeTabs->DeleteTab(tab->Index());
}

} // namespace controls
