/*
 * Keeps a list of form names in step with the bar's tabs and passes actions both ways between a
 * tab and its form. MenuOlustur attaches a TFormEventControl to a form; that object adds the tab,
 * follows the header's title and image, and removes the tab again. In the other direction
 * TabSelected and TabClosing look the form up by the name at the tab's index and post it a
 * message. FYeniTabEkleniyor is set while code changes the tabs or the selection, so that
 * TabSelected ignores those changes.
 */
#include "controls/RyJvTabMenu.h"

#include "controls/RYFormHeader.h"
#include "controls/RyImageList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Mdi.h"

#include <QMdiArea>

namespace controls {

TRyJvTabMenu::TRyJvTabMenu(vcl::TComponent* AOwner, QWidget* parent) : TJvTabBar(AOwner, parent) {
    setCursor(Qt::PointingHandCursor);
    SetVisible(false);
    // Handlers the bar already has are read before the assignments below replace them; TabSelected
    // and TabClosing call them on.
    FOnTabSelectedRy = OnTabSelected;
    FRyJVTabMenuTabClosing = OnTabClosing;
    OnTabSelected = [this](QObject* s, TJvTabBarItem* i) { TabSelected(s, i); };
    OnTabClosing = [this](QObject* s, TJvTabBarItem* i, bool& a) { TabClosing(s, i, a); };
}

TRyJvTabMenu::~TRyJvTabMenu() {
    Destroying();
}

// With the default minimum of 2, an active bar stays hidden for one form and appears with the
// second.
void TRyJvTabMenu::ApplyVisibility() {
    SetVisible(FActive && Count() >= FMinVisibleTab);
}

void TRyJvTabMenu::SetActive(bool value) {
    if (value == FActive) return;
    FYeniTabEkleniyor = true;
    ClearTabs();
    FYeniTabEkleniyor = false;
    // The names go with the tabs, or later indexes would point at the wrong forms.
    FFormlar.clear();
    FActive = value;
    ApplyVisibility();
    if (Images() && FImagesSource) {
        Images()->Clear();
        for (int i = 0; i < FImagesSource->Count(); ++i)
            Images()->Add(FImagesSource->GetBitmap(i));
    }
}

void TRyJvTabMenu::SetMinVisibleTab(int value) {
    if (value == FMinVisibleTab) return;
    FMinVisibleTab = value;
    ApplyVisibility();
}

void TRyJvTabMenu::SetImagesSource(TImageList* value) {
    if (FImagesSource) FImagesSource->RemoveFreeNotification(this);
    FImagesSource = value;
    if (value) value->FreeNotification(this);
}

QObject* TRyJvTabMenu::ImagesSourceObject() const {
    return FImagesSource.data();
}

void TRyJvTabMenu::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    TJvTabBar::Notification(AComponent, Operation);
    if (Operation == vcl::opRemove && FImagesSource &&
        AComponent == static_cast<vcl::TComponent*>(FImagesSource.data()))
        FImagesSource = nullptr;
}

QString TRyJvTabMenu::TabCaption(const QString& title) const {
    // With the default 30, keep is 27: a title of 27 characters stays whole, one of 40 becomes 27
    // characters and the dots. A maximum below 3 leaves only the dots.
    const int keep = FCaptionMaxSize - 3;
    if (title.size() > keep) return title.left(std::max(0, keep)) + QStringLiteral("...");
    return title;
}

void TRyJvTabMenu::MenuOlustur(vcl::TForm* Form) {
    if (FActive && Form) new TFormEventControl(Form, this);
}

QWidget* TRyJvTabMenu::FindChildForm(const QString& name) const {
    for (QWidget* form : vcl::MDIChildren(vcl::MDIClient(window())))
        if (vcl::TComponent* c = vcl::ComponentOf(form); c && c->Name() == name) return form;
    return nullptr;
}

void TRyJvTabMenu::TabSelected(QObject* Sender, TJvTabBarItem* Item) {
    if (!FActive || FYeniTabEkleniyor || !Item) return;
    const int index = Item->Index();
    if (index >= 0 && index < FFormlar.size())
        if (QWidget* form = FindChildForm(FFormlar[index])) vcl::PostMDIBringForward(form);
    vcl::CallEvent(FOnTabSelectedRy, static_cast<QObject*>(this), Item);
}

void TRyJvTabMenu::TabClosing(QObject* Sender, TJvTabBarItem* Item, bool& AllowClose) {
    if (!FActive || !Item) return;
    if (FRyJVTabMenuTabClosing) FRyJVTabMenuTabClosing(Sender, Item, AllowClose);
    const int index = Item->Index();
    if (index >= 0 && index < FFormlar.size())
        if (QWidget* form = FindChildForm(FFormlar[index])) vcl::PostCloseMessage(form);
    // The tab goes when its form closes.
    AllowClose = false;
}

// ---- TFormEventControl ----

TRyJvTabMenu::TFormEventControl::TFormEventControl(vcl::TForm* AOwner, TRyJvTabMenu* JvMenu)
    : TFormEventControlBase(AOwner, false), FMenu(JvMenu) {
    TRYFormHeader* header = Header();
    // A form whose name is already listed gets no second tab. FJvTabBarItem then stays null, and
    // the methods of this follower leave the tabs alone.
    if (header && !JvMenu->FFormlar.contains(AOwner->Name())) {
        JvMenu->FYeniTabEkleniyor = true;
        TJvTabBarItem* item = JvMenu->AddTab(JvMenu->TabCaption(header->Title()));
        FJvTabBarItem = item;
        // The name goes in at the tab's own index, because the lookups by Item->Index() rely on
        // both lists having the same order.
        JvMenu->FFormlar.insert(item->Index(), AOwner->Name());
        item->SetImageIndex(header->ImageIndex());
        vcl::Guarded([&] { item->SetSelected(true); });
        header->OnTitleChange = [this](QObject*) {
            if (FMenu && FJvTabBarItem && Header()) FJvTabBarItem->SetCaption(FMenu->TabCaption(Header()->Title()));
        };
        header->OnImageIndexChange = [this](QObject*) {
            if (FJvTabBarItem && Header()) FJvTabBarItem->SetImageIndex(Header()->ImageIndex());
        };
        JvMenu->FYeniTabEkleniyor = false;
    }
    JvMenu->ApplyVisibility();
}

TRyJvTabMenu::TFormEventControl::~TFormEventControl() {
    // A form freed without closing leaves no tab behind.
    if (FMenu && !FMenu->IsDestroying() && FJvTabBarItem) RemoveTab();
}

void TRyJvTabMenu::TFormEventControl::RemoveTab() {
    FMenu->FYeniTabEkleniyor = true;
    // The index is read before DeleteTab, while the item still exists to ask.
    const int index = FJvTabBarItem->Index();
    if (index >= 0 && index < FMenu->FFormlar.size()) FMenu->FFormlar.removeAt(index);
    FMenu->DeleteTab(FJvTabBarItem);
    FMenu->FYeniTabEkleniyor = false;
    FMenu->ApplyVisibility();
}

void TRyJvTabMenu::TFormEventControl::Activated() {
    if (!FMenu || !FJvTabBarItem) return;
    FMenu->FYeniTabEkleniyor = true;
    // An error while selecting is dropped so that the flag below is still reset; left set, it
    // would make TabSelected ignore the user's clicks.
    try {
        FJvTabBarItem->SetSelected(true);
    } catch (...) {
    }
    if (FMenu) FMenu->FYeniTabEkleniyor = false;
}

// Only caFree takes the tab away; with another action the form lives on and keeps its tab.
void TRyJvTabMenu::TFormEventControl::Closing(vcl::TCloseAction Action) {
    if (!FMenu) return;
    if (Action == vcl::caFree && FJvTabBarItem)
        RemoveTab();
    else
        FMenu->ApplyVisibility();
}

} // namespace controls
