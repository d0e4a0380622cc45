/*
 * Lends this kit's controls to the code that displays forms, which reaches them through shared
 * tables of functions. InstallFormDisplayServices fills those tables, so it has to run before a
 * form relies on them. The helpers before it do the larger jobs: they add a form to a tab bar,
 * build a header, show a panel in a popup and bind a component's flag to the admin user's store.
 * Two things outlive a single call: the current popup, which the next one closes first, and the
 * flag address held by the store.
 */
#include "controls/RyFormDisplayKit.h"

#include "controls/CustomContextMenu.h"
#include "controls/K_PanelPopupFormU.h"
#include "controls/RYFormHeader.h"
#include "controls/RyAdminUserU.h"
#include "controls/RyChromeTabs.h"
#include "controls/RyDualListDialog.h"
#include "controls/RyJvTabMenu.h"
#include "controls/RySmartTabs.h"
#include "controls/sSkinManager.h"
#include "data/RYRXDBGrid.h"
#include "general/RyGenelU_Forms.h"
#include "platform/vcl/WindowStack.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace controls {

namespace {

// The tab bar arrives as a plain QObject and its real class picks the call. Null or another class
// is silently ignored.
void AddToTabBar(QObject* tabMenu, vcl::TForm* form) {
    if (auto* smart = qobject_cast<TRySmartTabs*>(tabMenu))
        smart->AddForm(form);
    else if (auto* chrome = qobject_cast<TRyChromeTabs*>(tabMenu))
        chrome->AddForm(form);
    else if (auto* jv = qobject_cast<TRyJvTabMenu*>(tabMenu))
        jv->MenuOlustur(form);
}

vcl::TPanel* CreateFormHeader(vcl::TComponent* owner, QWidget* parent, const QString& title) {
    auto* header = new TRYFormHeader(owner, parent);
    header->SetTitle(title);
    return header;
}

// The QPointer clears itself when the popup is destroyed, so the next call can't reach a freed
// form.
QPointer<TK_PanelPopupFormF>& CurrentPanelPopup() {
    static QPointer<TK_PanelPopupFormF> popup;
    return popup;
}

void PanelPopup(general::TRyGenelCmp* genel, vcl::TPanel* panel, vcl::TControl* positionComp, const QString& title,
                bool showTitle, bool activateForm) {
    // The popup before gives its panel back now, not when it is freed later (it might be this panel).
    if (TK_PanelPopupFormF* before = CurrentPanelPopup()) {
        vcl::TCloseAction action = vcl::caHide;
        before->FormClose(before, action);
        before->hide();
        // Deletion waits for the event loop, so a popup whose own handler opened the next one can
        // still finish.
        before->deleteLater();
    }
    auto* form = new TK_PanelPopupFormF(genel);
    CurrentPanelPopup() = form;
    // FormClose runs first, then its action is overridden so that closing the popup also frees it.
    form->OnClose = [form](QObject* s, vcl::TCloseAction& a) {
        form->FormClose(s, a);
        a = vcl::caFree;
    };
    form->RYFormHeader1->SetVisible(showTitle);
    form->ExTsPanel = panel;
    // Read before SetParent, after which the parent would be the new popup. It also relies on the
    // earlier popup having closed above; otherwise a reused panel would record that dying form as
    // its parent.
    form->ExTsPanelOldParent = panel->parentWidget();
    const int headerHeight = showTitle ? form->RYFormHeader1->Height() : 0;
    panel->SetParent(form);
    panel->SetAlign(vcl::alNone);
    panel->SetLeft(0);
    // With a header 24 high the panel starts at 25, and a panel 200 high makes the form 225 high.
    panel->SetTop(showTitle ? headerHeight + 1 : 1);
    panel->SetVisible(true);
    form->RYFormHeader1->SetAlign(vcl::alNone);
    form->RYFormHeader1->SetBounds(0, 0, panel->Width(), headerHeight);
    form->RYFormHeader1->SetTitle(title);
    form->resize(panel->Width(), panel->Top() + panel->Height());

    const QPoint p = positionComp->Widget()->mapToGlobal(QPoint(0, 0));
    const QRect work = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                        : QRect(0, 0, 1024, 768);
    int top = p.y() + positionComp->Height() + 1;
    int left = p.x();
    // Past the right edge the form moves left with a gap of 10: width 1920, form 400 and left 1700
    // give 1510.
    if (left + form->width() > work.width()) left = work.width() - form->width() - 10;
    if (top + form->height() > work.height()) top = work.height() - form->height() - 10;
    const int compBottom = p.y() + positionComp->Height();
    // Moving up may have covered the control, so the form then goes above it. With work height
    // 1000, a control at 900 that is 30 high and a form of 200, top goes from 931 to 790, which
    // overlaps, and ends at 699.
    if (top <= compBottom && top + form->height() >= p.y()) top = p.y() - form->height() - 1;
    form->move(left, top);
    vcl::TieToModalWindow(form);
    if (activateForm) {
        form->show();
        form->activateWindow();
    } else {
        // Has to be set before show(), which is when Qt reads it; the focus then stays where it
        // was.
        form->setAttribute(Qt::WA_ShowWithoutActivating);
        form->show();
    }
}

const QString kTimeStepSetting = QStringLiteral("FORMCREATE_TIMESTEP");

// The store keeps the address of the component's flag: the component takes it back when it goes or is wired to
// another store, and a component of a later log-in takes the setting over.
void WireAdminUser(general::TRyGenelCmp* genel, TRyAdminUser* admin) {
    void* flag = &genel->AU_FormCreateTimeStep;
    if (TRyAdminUser* before = genel->RyAdminUser; before && before != admin) {
        TRyStoreCollectionItem* item = before->RyStore()->FindItem(kTimeStepSetting);
        // Cleared only while it still points to this component's flag, so another component's
        // binding survives.
        if (item && item->PVar == flag) item->PVar = nullptr;
    }
    genel->RyAdminUser = admin;
    // Passing null just detaches the component; the old binding is already released by now.
    if (!admin) return;
    admin->SetFileName(QStringLiteral("%1%2.ryf").arg(genel->IniDizini(), QStringLiteral("AdminUser")));
    const QString description = QStringLiteral("Form Açılış Zamanlarını Hesapla");
    // When Add refuses, the setting may already exist, and the lines below take it over if its
    // pointer is free.
    if (admin->Add(kTimeStepSetting, description, flag, auVtBoolean, false)) return;
    TRyStoreCollectionItem* item = admin->RyStore()->FindItem(kTimeStepSetting);
    if (!item || item->PVar) return; // bound to a component that still lives
    item->FAciklama = description;
    item->FVarType = auVtBoolean;
    item->FIniSave = false;
    item->PVar = flag;
}

} // namespace

void InstallFormDisplayServices() {
    // Panels paint their skin section under the skin in force.
    vcl::SetSkinSectionSource([](const QString& name, vcl::TSkinSectionColors& colors) {
        TSkinSection section;
        // On false the caller's colors stay untouched.
        if (!TsSkinManager::SkinSection(name, section)) return false;
        colors = {section.From, section.To, section.Font};
        return true;
    });
    general::TFormDisplayServices& s = general::FormDisplayServices();
    s.SkinActive = &TsSkinManager::SkinActive;
    s.AddToTabBar = &AddToTabBar;
    s.AddStyleMenu = [](vcl::TComponent* form) { TCustomContextMenu::AddComponentContextMenu(form); };
    s.StyleMenuInitalize = [] { return TCustomContextMenu::Initalize(); };
    s.StyleMenuFinalize = [] { TCustomContextMenu::Finalize(); };
    // The grid footer's boxes, made after their form.
    data::TRYRXDBGrid::Services().StyleMenu = [](vcl::TComponent* owner) {
        TCustomContextMenu::AddComponentContextMenu(owner);
    };
    s.CreateFormHeader = &CreateFormHeader;
    s.PanelPopup = &PanelPopup;
    s.DualList = [](general::TRyGenelCmp* genel, const QString& title, const QString& sourceCaption,
                    const QString& destCaption, QStringList& source, QStringList& dest) {
        // The dialog edits its own copies, so source and dest change only when Execute succeeds.
        // Without a general component the captions stay untranslated.
        TRyDualListDialog dialog;
        dialog.RyGenel = genel;
        dialog.FTitle = title;
        dialog.FLabel1Caption = sourceCaption;
        dialog.FLabel2Caption = destCaption;
        dialog.FCaption_BtnOK = genel ? genel->_(QStringLiteral("Tamam")) : QStringLiteral("Tamam");
        dialog.FCaption_BtnCnc = genel ? genel->_(QStringLiteral("İptal")) : QStringLiteral("İptal");
        dialog.FList1 = source;
        dialog.FList2 = dest;
        if (!dialog.Execute()) return false;
        source = dialog.FList1;
        dest = dialog.FList2;
        return true;
    };
    s.WireAdminUser = &WireAdminUser;
}

} // namespace controls
