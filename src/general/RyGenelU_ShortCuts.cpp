// Menus, short cuts and actions: the per-user short-cut files and small menu and action operations.

#include "general/RyGenelU.h"

#include "platform/db/DBNavigator.h"

#include "platform/rtl/IniFile.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Menus.h"

#include <QFileInfo>

namespace general {

namespace {

// Navigation actions by lower-case name: their key in "Database.ini" and their built-in short cut.
struct NavAction {
    // Must be in lower case, because KisayolAktarNavigator lowers the action's name before
    // comparing.
    const char* name;
    const char* key;
    const char* builtIn;
};
constexpr NavAction NavActions[] = {
    {"dsprior", "PRIOR", "PgUp"},      {"dsnext", "NEXT", "PgDn"},   {"dsinsert", "INSERT", "Ctrl+F2"},
    {"dsdelete", "DELETE", "Ctrl+F3"}, {"dscancel", "CANCEL", "F3"}, {"dspost", "POST", "Alt+F2"},
    {"dsrefresh", "REFRESH", ""},
};

// Goes depth first, each item before its own children. The item passed in is not visited itself,
// so a menu's root can be handed over directly.
void VisitItems(vcl::TMenuItem* item, const std::function<void(vcl::TMenuItem*)>& visit) {
    for (int i = 0; i < item->Count(); ++i) {
        vcl::TMenuItem* sub = item->Items(i);
        visit(sub);
        VisitItems(sub, visit);
    }
}

} // namespace

// An item counts as reachable only when it and all its parents are visible; a visible item under a
// hidden menu gives false. A null item gives true.
bool TRyGenelCmp::MenuItemParentKontrol(vcl::TMenuItem* MenuItem) const {
    for (vcl::TMenuItem* m = MenuItem; m; m = m->Parent())
        if (!m->Visible()) return false;
    return true;
}

void TRyGenelCmp::KisayolAktarAnamenu(vcl::TMainMenu* MainMenu) {
    const QString file = KisayolDizini() + QStringLiteral("MainMenu.ini");
    // Without the file the menu keeps the short cuts it already has.
    if (!MainMenu || !QFileInfo::exists(file)) return;
    rtl::TStringList list;
    list.LoadFromFile(file);
    VisitItems(MainMenu->Items(), [&](vcl::TMenuItem* item) {
        // The file decides completely: an item it does not name gets empty text and so loses its
        // short cut. Hidden items and items without a handler lose theirs as well, so that no key
        // stays bound to something the user cannot reach.
        if (MenuItemParentKontrol(item) && item->OnClick)
            item->SetShortCut(vcl::TextToShortCut(list.Values(item->Name())));
        else
            item->SetShortCut(QKeySequence());
    });
}

void TRyGenelCmp::KisayolAktarForm(TActionList* Action) {
    if (!Action || !Action->Owner()) return;
    const QString file = KisayolDizini() + QStringLiteral("ShortCuts.ini");
    if (!QFileInfo::exists(file)) return;
    rtl::TMemIniFile ini(file);
    // The section is named after the action list's owner, so each form has its own set in the one
    // file.
    const QString section = Action->Owner()->Name();
    if (section.isEmpty() || !ini.SectionExists(section)) return;
    for (int i = 0; i < Action->ActionCount(); ++i) {
        TAction* a = Action->Actions(i);
        // The present short cut serves as the default, so an action the section does not list
        // keeps its own. This differs from the main menu, where an unlisted item is cleared.
        const QString text = ini.ReadString(section, a->Name(), vcl::ShortCutToText(a->ShortCut()));
        a->SetShortCut(vcl::TextToShortCut(text));
    }
}

void TRyGenelCmp::KisayolAktarNavigator(TActionList* ActList) {
    if (!ActList) return;
    const QString file = KisayolDizini() + QStringLiteral("Database.ini");
    // Stays null when there is no file, and that is what selects the built-in short cuts below.
    std::unique_ptr<rtl::TStringList> list;
    if (QFileInfo::exists(file)) {
        list = std::make_unique<rtl::TStringList>();
        list->LoadFromFile(file);
    }
    for (int i = 0; i < ActList->ActionCount(); ++i) {
        TAction* a = ActList->Actions(i);
        const QString name = a->Name().toLower();
        for (const NavAction& n : NavActions) {
            if (name != QLatin1String(n.name)) continue;
            // The file replaces the built-in set as a whole. Without it "dsnext" gets PgDn; with
            // it the action gets the text of NEXT, and a missing key does not fall back to PgDn.
            const QString text = list ? list->Values(QLatin1String(n.key)) : QString::fromLatin1(n.builtIn);
            a->SetShortCut(vcl::TextToShortCut(text));
        }
    }
    // The large navigator's hints name the short cuts.
    TsDBNavigator* nav16 = DBNavigator16;
    TsDBNavigator* nav32 = DBNavigator32;
    // The short cuts are already set here; without both navigators just the hints are left out.
    if (!nav16 || !nav32) return;
    struct HintAction {
        // The button's position in the navigator, counted from 0. First (0), Last (3) and Edit (6)
        // have no entry and keep their hints.
        int hint;
        const char* action;
    };
    static constexpr HintAction hints[] = {{1, "dsprior"}, {2, "dsnext"},   {4, "dsinsert"}, {5, "dsdelete"},
                                           {7, "dspost"},  {8, "dscancel"}, {9, "dsrefresh"}};
    // All present hints are copied first because SetHints takes the whole list.
    QStringList texts;
    for (int i = 0; i < db::NavigateButtonCount; ++i)
        texts << nav32->Hint(i);
    for (const HintAction& h : hints) {
        QString shortCut;
        for (int i = 0; i < ActList->ActionCount(); ++i)
            if (ActList->Actions(i)->Name().toLower() == QLatin1String(h.action))
                shortCut = vcl::ShortCutToText(ActList->Actions(i)->ShortCut());
        // Built from the small navigator's hint, which stays plain. Using the large one's own text
        // would add another "(PgDn)" on each call.
        texts[h.hint] = nav16->Hint(h.hint) + QStringLiteral(" (") + shortCut + QLatin1Char(')');
    }
    nav32->SetHints(texts);
}

void TRyGenelCmp::KisayolMenuCaptionAyarla(QObject* FsAyar, vcl::TMenuItem* KisayolMenuItem, const QString& FieldName) {
    if (!KisayolMenuItem) return;
    QVariant value;
    // The settings object is reached by method name, so this code needs no knowledge of its class.
    // Without the object the value stays empty and the second caption is used.
    if (FsAyar)
        QMetaObject::invokeMethod(FsAyar, "StoredValue1", Qt::DirectConnection, Q_RETURN_ARG(QVariant, value),
                                  Q_ARG(QString, FieldName));
    KisayolMenuItem->SetCaption(value.toString().trimmed() == QLatin1String("1")
                                    ? _(QStringLiteral("Masaüstü Menüye Geç"))
                                    : _(QStringLiteral("Klasik Menüye Geç")));
    KisayolMenuItem->SetHint(_(QStringLiteral("Masaüstü Menü")));
}

// The order matters: forms are closed first, the menu type is switched and saved, the caption is
// refreshed from the stored value, and the click handler runs last, when the new setting is in
// place.
void TRyGenelCmp::KisayolCubuguDegistir(QObject* FsAyar, QObject* RyPKF, vcl::TMenuItem* KisayolClickItem,
                                        vcl::TMenuItem* MenuDegistirItem, const QString& FieldName) {
    // Checked first, because RyPKF may be an object without this method.
    if (RyPKF && RyPKF->metaObject()->indexOfMethod("CloseForms()") >= 0)
        QMetaObject::invokeMethod(RyPKF, "CloseForms", Qt::DirectConnection);
    if (FsAyar) {
        QVariant value;
        QMetaObject::invokeMethod(FsAyar, "StoredValue1", Qt::DirectConnection, Q_RETURN_ARG(QVariant, value),
                                  Q_ARG(QString, FieldName));
        // Switches between 1 and 2: a stored 1 becomes 2, and anything else, including no value,
        // becomes 1.
        const int next = value.toString().trimmed() == QLatin1String("1") ? 2 : 1;
        QMetaObject::invokeMethod(FsAyar, "SetStoredValue", Qt::DirectConnection, Q_ARG(QString, FieldName),
                                  Q_ARG(QVariant, QVariant(next)));
        QMetaObject::invokeMethod(FsAyar, "SaveValues", Qt::DirectConnection);
    }
    KisayolMenuCaptionAyarla(FsAyar, MenuDegistirItem, QStringLiteral("MENU_TIPI"));
    if (KisayolClickItem && KisayolClickItem->OnClick)
        vcl::CallEvent(KisayolClickItem->OnClick, static_cast<QObject*>(KisayolClickItem));
}

void TRyGenelCmp::MenuTreeViewAktar(vcl::TMainMenu* Menu, vcl::TTreeView* TreeView, int ImageIndex, int StateIndex) {
    if (!Menu || !TreeView) return;
    TreeView->clear();
    // A tree view without pictures of its own shows the menu's.
    if (!TreeView->Images()) TreeView->SetImages(Menu->Images());
    vcl::TMenuItem* root = Menu->Items();
    for (int i = 0; i < root->Count(); ++i) {
        vcl::TMenuItem* item = root->Items(i);
        // Only visible top-level items with a Tag of 2 are taken over; their sub-items are not.
        if (!item->Visible() || item->Tag() != 2) continue;
        TreeView->SetNodeImages(TreeView->AddChild(nullptr, AccellTemizle(item->Caption())), ImageIndex, StateIndex);
    }
    if (TreeView->topLevelItemCount() > 0) TreeView->SetSelected(TreeView->topLevelItem(0));
}

// Despite the name the result is 0 or 1: whether a visible item that is not a line stands before
// AItem. For a line, A and B, all visible, it gives 0 for A and 1 for B. With AItem null or not in
// the list, all items are looked at.
int TRyGenelCmp::MenuItemChildVisibleCount(vcl::TMenuItem* AMenuItems, vcl::TMenuItem* AItem) const {
    if (!AMenuItems) return 0;
    for (int i = 0; i < AMenuItems->Count(); ++i) {
        vcl::TMenuItem* item = AMenuItems->Items(i);
        if (item == AItem) return 0;
        if (item->Visible() && !item->IsLine()) return 1;
    }
    return 0;
}

vcl::TMenuItem* TRyGenelCmp::AddMenuItem(vcl::TMenuItem* AMenuItem, const QString& ACaption, int AImageIndex) {
    if (!AMenuItem) return nullptr;
    // Owned by the parent item, so the caller need not delete it.
    auto* item = new vcl::TMenuItem(AMenuItem);
    item->SetCaption(ACaption);
    item->SetImageIndex(AImageIndex);
    AMenuItem->Add(item);
    return item;
}

QString TRyGenelCmp::AccellTemizle(const QString& MenuCaption) const {
    QString s = MenuCaption;
    return s.remove(QLatin1Char('&'));
}

void TRyGenelCmp::ActionListEnabled(TActionList* ActLst, bool Enabled) {
    if (!ActLst) return;
    // Hidden actions keep their state, so one shown later may not match the others.
    for (int i = 0; i < ActLst->ActionCount(); ++i)
        if (TAction* a = ActLst->Actions(i); a->Visible()) a->SetEnabled(Enabled);
}

void TRyGenelCmp::ActionVsbEnb(TAction* Act, bool Value) {
    if (!Act) return;
    Act->SetVisible(Value);
    Act->SetEnabled(Value);
}

bool TRyGenelCmp::YetkiKontrol(const QString& YetkiAdi, bool AllRightsIfYetkili) const {
    // An empty name asks for no right and is granted.
    if (YetkiAdi.isEmpty()) return true;
    // The general right counts only when the caller allows it; otherwise the name must be listed
    // even for such a user.
    if (AllRightsIfYetkili && Yetkili) return true;
    // Names compare exactly as listed; anything not granted by name is denied.
    return YetkiListesi().contains(YetkiAdi);
}

} // namespace general
