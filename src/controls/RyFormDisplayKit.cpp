#include "controls/RyFormDisplayKit.h"

#include "controls/CustomContextMenu.h"
#include "controls/K_PanelPopupFormU.h"
#include "controls/RYFormHeader.h"
#include "controls/RyChromeTabs.h"
#include "controls/RyJvTabMenu.h"
#include "controls/RySmartTabs.h"
#include "general/RyGenelU_Forms.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace controls {

namespace {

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

QPointer<TK_PanelPopupFormF>& CurrentPopup() {
    static QPointer<TK_PanelPopupFormF> popup;
    return popup;
}

void PanelPopup(general::TRyGenelCmp* genel, vcl::TPanel* panel, vcl::TControl* positionComp, const QString& title,
                bool showTitle, bool activateForm) {
    if (CurrentPopup()) CurrentPopup()->deleteLater();
    auto* form = new TK_PanelPopupFormF(genel);
    CurrentPopup() = form;
    form->OnClose = [form](QObject* s, vcl::TCloseAction& a) {
        form->FormClose(s, a);
        a = vcl::caFree;
    };
    form->RYFormHeader1->SetVisible(showTitle);
    form->ExTsPanel = panel;
    form->ExTsPanelOldParent = panel->parentWidget();
    const int headerHeight = showTitle ? form->RYFormHeader1->Height() : 0;
    panel->SetParent(form);
    panel->SetAlign(vcl::alNone);
    panel->SetLeft(0);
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
    if (left + form->width() > work.width()) left = work.width() - form->width() - 10;
    if (top + form->height() > work.height()) top = work.height() - form->height() - 10;
    const int compBottom = p.y() + positionComp->Height();
    if (top <= compBottom && top + form->height() >= p.y()) top = p.y() - form->height() - 1;
    form->move(left, top);
    if (activateForm) {
        form->show();
        form->activateWindow();
    } else {
        form->setAttribute(Qt::WA_ShowWithoutActivating);
        form->show();
    }
}

} // namespace

void InstallFormDisplayServices() {
    general::TFormDisplayServices& s = general::FormDisplayServices();
    s.AddToTabBar = &AddToTabBar;
    s.AddStyleMenu = [](vcl::TComponent* form) { TCustomContextMenu::AddComponentContextMenu(form); };
    s.CreateFormHeader = &CreateFormHeader;
    s.PanelPopup = &PanelPopup;
}

} // namespace controls
