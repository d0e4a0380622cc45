// The members of the library's classes that their own units do not describe to the reflection layer: the events
// that scripts reach by name (SetEventMethod, GetEvent, RestoreEvent, ExecEvent, the helper's event views) of data
// sets, fields, data sources, connections and queries, the grids and the controls kit; the grid's columns; and the
// public state of the general component and of the version check, which scripts read and write as fields; and the
// passwords (of the database, the login, the version check's FTP and the spreadsheet's data), set but never read.

#include "controls/ChromeTabs.h"
#include "controls/JvImageListBox.h"
#include "controls/JvTabBar.h"
#include "controls/K_RyRxDBGridGenelU.h"
#include "controls/RYFormHeader.h"
#include "controls/RyAdminUserU.h"
#include "controls/RyDBComboBox.h"
#include "controls/RyEdit.h"
#include "controls/RyPopup.h"
#include "controls/RySmartTabs.h"
#include "controls/sColorSelect.h"
#include "data/RYRXDBGrid.h"
#include "data/RyExcel.h"
#include "general/RYSurumKontrol.h"
#include "general/RyGenelU.h"
#include "platform/db/ADConnection.h"
#include "platform/db/ADQuery.h"
#include "platform/db/DBGrid.h"
#include "platform/db/DBNavigator.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/db/Script.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/RttiMembers.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/BalloonHint.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "scripting/RyPSClassRecorderU.h"
#include "scripting/RyPascalScriptU_Views.h"

#include <QPainter> // complete: the drawing events take one

namespace scripting {

namespace {

// Builds the script-visible event tables of the data classes as one && chain, a RegisterMembers
// call per class, and returns true when each call did. The chain runs from left to right and stops
// at the first call that returns false, so the classes after it would stay without their events. A
// new class therefore joins as one more link, and its place decides which calls must succeed
// before it. The events of TADQuery, such as OnUpdateError, stand in their own link and are not
// repeated from the TDataSet one.
bool registerDataEvents() {
    using db::TDataSet;
    // The empty first list is the place for fields, which this function does not add; the second
    // holds the events. Each event pairs the text a script uses with a pointer to a member, which
    // names a slot of the class and not of one object, so the table can be built before an
    // instance exists. The compiler checks the member but not the text: a misspelt "BeforeOpen"
    // would still build, and scripts would then have to use the misspelt name. Keep both halves of
    // a pair alike when a member is renamed.
    return rtti::RegisterMembers<TDataSet>({}, {rtti::Event("BeforeOpen", &TDataSet::BeforeOpen),
                                                rtti::Event("AfterOpen", &TDataSet::AfterOpen),
                                                rtti::Event("BeforeClose", &TDataSet::BeforeClose),
                                                rtti::Event("AfterClose", &TDataSet::AfterClose),
                                                rtti::Event("BeforeInsert", &TDataSet::BeforeInsert),
                                                rtti::Event("AfterInsert", &TDataSet::AfterInsert),
                                                rtti::Event("BeforeEdit", &TDataSet::BeforeEdit),
                                                rtti::Event("AfterEdit", &TDataSet::AfterEdit),
                                                rtti::Event("BeforePost", &TDataSet::BeforePost),
                                                rtti::Event("AfterPost", &TDataSet::AfterPost),
                                                rtti::Event("BeforeCancel", &TDataSet::BeforeCancel),
                                                rtti::Event("AfterCancel", &TDataSet::AfterCancel),
                                                rtti::Event("BeforeDelete", &TDataSet::BeforeDelete),
                                                rtti::Event("AfterDelete", &TDataSet::AfterDelete),
                                                rtti::Event("BeforeScroll", &TDataSet::BeforeScroll),
                                                rtti::Event("AfterScroll", &TDataSet::AfterScroll),
                                                rtti::Event("BeforeRefresh", &TDataSet::BeforeRefresh),
                                                rtti::Event("AfterRefresh", &TDataSet::AfterRefresh),
                                                rtti::Event("OnNewRecord", &TDataSet::OnNewRecord),
                                                rtti::Event("OnCalcFields", &TDataSet::OnCalcFields),
                                                rtti::Event("OnPostError", &TDataSet::OnPostError),
                                                rtti::Event("OnDeleteError", &TDataSet::OnDeleteError),
                                                rtti::Event("OnEditError", &TDataSet::OnEditError),
                                                rtti::Event("OnFilterRecord", &TDataSet::OnFilterRecord)}) &&
           rtti::RegisterMembers<db::TADQuery>({},
                                               {rtti::Event("BeforeExecute", &db::TADQuery::BeforeExecute),
                                                rtti::Event("AfterExecute", &db::TADQuery::AfterExecute),
                                                rtti::Event("OnExecuteError", &db::TADQuery::OnExecuteError),
                                                rtti::Event("OnUpdateError", &db::TADQuery::OnUpdateError),
                                                rtti::Event("OnReconcileError", &db::TADQuery::OnReconcileError)}) &&
           rtti::RegisterMembers<db::TField>({}, {rtti::Event("OnGetText", &db::TField::OnGetText),
                                                  rtti::Event("OnSetText", &db::TField::OnSetText),
                                                  rtti::Event("OnChange", &db::TField::OnChange),
                                                  rtti::Event("OnValidate", &db::TField::OnValidate)}) &&
           rtti::RegisterMembers<db::TDataSource>({},
                                                  {rtti::Event("OnDataChange", &db::TDataSource::OnDataChange),
                                                   rtti::Event("OnStateChange", &db::TDataSource::OnStateChange)}) &&
           rtti::RegisterMembers<db::TADConnection>(
               {}, {rtti::Event("BeforeConnect", &db::TADConnection::BeforeConnect),
                    rtti::Event("AfterConnect", &db::TADConnection::AfterConnect),
                    rtti::Event("BeforeDisconnect", &db::TADConnection::BeforeDisconnect),
                    rtti::Event("AfterDisconnect", &db::TADConnection::AfterDisconnect)}) &&
           rtti::RegisterMembers<db::TADScript>({}, {rtti::Event("OnConsolePut", &db::TADScript::OnConsolePut),
                                                     rtti::Event("OnError", &db::TADScript::OnError)}) &&
           rtti::RegisterMembers<db::TDBGrid>({}, {rtti::Event("OnGetCellParams", &db::TDBGrid::OnGetCellParams),
                                                   rtti::Event("OnTitleBtnClick", &db::TDBGrid::OnTitleBtnClick),
                                                   rtti::Event("OnDrawColumnCell", &db::TDBGrid::OnDrawColumnCell),
                                                   rtti::Event("OnColEnter", &db::TDBGrid::OnColEnter),
                                                   rtti::Event("OnColExit", &db::TDBGrid::OnColExit)}) &&
           rtti::RegisterMembers<data::TRYRXDBGrid>(
               {}, {rtti::Event("OnCustomize", &data::TRYRXDBGrid::OnCustomize),
                    rtti::Event("OnCustomizePanel", &data::TRYRXDBGrid::OnCustomizePanel)});
}

// Does for the controls what registerDataEvents does for the data classes, with the same stop at
// the first false. Event names need to differ only within one class, since the template argument
// says whose table an entry belongs to: "OnMouseDown" is given for TMyComboEdit, TRySmartTabs and
// TChromeTabs, each with its own member. TRyGenelCmp, last in the chain, is registered again in
// registerGeneralState with its fields and three other events, so the code relies on a second call
// for a class adding to the first, not replacing it.
bool registerControlEvents() {
    // A class with a single event still needs the inner braces, because the second argument is a
    // list: TTreeView passes a list of one, TRySmartTabs a list of twelve. When a control gains an
    // event, extend the list of its class here and leave the other links alone. The member pointer
    // has to name a member that the class really has, so removing or renaming an event in a
    // control's header stops this function from compiling instead of leaving a dead name for
    // scripts.
    return rtti::RegisterMembers<vcl::TTreeView>({}, {rtti::Event("OnChange", &vcl::TTreeView::OnChange)}) &&
           rtti::RegisterMembers<vcl::TCheckListBox>(
               {}, {rtti::Event("OnClickCheck", &vcl::TCheckListBox::OnClickCheck)}) &&
           rtti::RegisterMembers<vcl::TAction>({}, {rtti::Event("OnExecute", &vcl::TAction::OnExecute)}) &&
           rtti::RegisterMembers<vcl::TSplitter>({}, {rtti::Event("OnMoved", &vcl::TSplitter::OnMoved)}) &&
           rtti::RegisterMembers<vcl::TMenuItem>({}, {rtti::Event("OnClick", &vcl::TMenuItem::OnClick)}) &&
           rtti::RegisterMembers<vcl::TPopupMenu>({}, {rtti::Event("OnPopup", &vcl::TPopupMenu::OnPopup)}) &&
           rtti::RegisterMembers<controls::TRyBtnEdit>(
               {}, {rtti::Event("OnButtonClick", &controls::TRyBtnEdit::OnButtonClick)}) &&
           rtti::RegisterMembers<controls::TMyComboEdit>(
               {}, {rtti::Event("OnKeyPress", &controls::TMyComboEdit::OnKeyPress),
                    rtti::Event("OnMouseDown", &controls::TMyComboEdit::OnMouseDown)}) &&
           rtti::RegisterMembers<controls::TRySmartTabs>(
               {}, {rtti::Event("OnAddClick", &controls::TRySmartTabs::OnAddClick),
                    rtti::Event("OnCloseTab", &controls::TRySmartTabs::OnCloseTab),
                    rtti::Event("OnCustomDraw", &controls::TRySmartTabs::OnCustomDraw),
                    rtti::Event("OnGetImageIndex", &controls::TRySmartTabs::OnGetImageIndex),
                    rtti::Event("OnMouseEnter", &controls::TRySmartTabs::OnMouseEnter),
                    rtti::Event("OnMouseLeave", &controls::TRySmartTabs::OnMouseLeave),
                    rtti::Event("OnTabChange", &controls::TRySmartTabs::OnTabChange),
                    rtti::Event("OnKeyDown", &controls::TRySmartTabs::OnKeyDown),
                    rtti::Event("OnKeyUp", &controls::TRySmartTabs::OnKeyUp),
                    rtti::Event("OnMouseDown", &controls::TRySmartTabs::OnMouseDown),
                    rtti::Event("OnMouseUp", &controls::TRySmartTabs::OnMouseUp),
                    rtti::Event("OnMouseMove", &controls::TRySmartTabs::OnMouseMove)}) &&
           rtti::RegisterMembers<controls::TRyDBComboBox>(
               {}, {rtti::Event("OnDataChange", &controls::TRyDBComboBox::OnDataChange)}) &&
           rtti::RegisterMembers<controls::TsColorSelect>(
               {}, {rtti::Event("OnChange", &controls::TsColorSelect::OnChange)}) &&
           rtti::RegisterMembers<controls::TRYFormHeader>(
               {}, {rtti::Event("OnTitleChange", &controls::TRYFormHeader::OnTitleChange),
                    rtti::Event("OnImageIndexChange", &controls::TRYFormHeader::OnImageIndexChange)}) &&
           rtti::RegisterMembers<controls::TRyPopup>(
               {}, {rtti::Event("OnPopupClose", &controls::TRyPopup::OnPopupClose),
                    rtti::Event("OnPopupShow", &controls::TRyPopup::OnPopupShow),
                    rtti::Event("OnPopupActive", &controls::TRyPopup::OnPopupActive),
                    rtti::Event("OnPopupCreate", &controls::TRyPopup::OnPopupCreate)}) &&
           rtti::RegisterMembers<controls::TChromeTabs>(
               {}, {rtti::Event("OnMouseDown", &controls::TChromeTabs::OnMouseDown)}) &&
           rtti::RegisterMembers<controls::TJvTabBar>(
               {}, {rtti::Event("OnTabSelected", &controls::TJvTabBar::OnTabSelected),
                    rtti::Event("OnTabClosing", &controls::TJvTabBar::OnTabClosing),
                    rtti::Event("OnTabClosed", &controls::TJvTabBar::OnTabClosed)}) &&
           rtti::RegisterMembers<controls::TJvImageListBox>(
               {}, {rtti::Event("OnKeyPress", &controls::TJvImageListBox::OnKeyPress)}) &&
           rtti::RegisterMembers<controls::TRyRxDBGridPopup>(
               {}, {rtti::Event("OnShowPopup", &controls::TRyRxDBGridPopup::OnShowPopup),
                    rtti::Event("OnExceleAktar", &controls::TRyRxDBGridPopup::OnExceleAktar)}) &&
           rtti::RegisterMembers<general::TRyGenelCmp>(
               {}, {rtti::Event("AfterFormCreateTrigger", &general::TRyGenelCmp::AfterFormCreateTrigger),
                    rtti::Event("AfterFormComponentCreateTrigger",
                                &general::TRyGenelCmp::AfterFormComponentCreateTrigger)});
}

using general::TGuarded;
using general::TRyGenelCmp;

// A reference that goes null with its object.
template <class C, class T>
rtti::TRttiField guardedField(const char* name, TGuarded<T> C::*member,
                              rtti::TMemberVisibility visibility = rtti::mvPublic) {
    // The member holds a TGuarded<T>, while scripts deal in a plain T*, so the field goes through
    // two small functions: one takes the pointer out with get(), the other assigns it back through
    // the guard, which then follows the new object. Both capture `member` by value, because they
    // outlive this call and a reference to the parameter would dangle. The brackets in
    // (o.*member).get() are needed, as a call binds tighter than .*. C and T are deduced from the
    // argument: &G::Master_DB gives C = TRyGenelCmp and T = the class that Master_DB guards.
    return rtti::FieldBy<C, T*>(
        name, [member](C& o) { return (o.*member).get(); }, [member](C& o, T* value) { o.*member = value; },
        visibility);
}

// The state of the login, the server clock, the rights, the display and the wiring, in the order the class
// declares it. The lists the host supplies are handed over as they are; the objects the component owns (its list,
// lock and action) are used but not replaced; references to components go null with their component.
bool registerGeneralState() {
    using rtti::Field;
    using rtti::mvPublished;
    using G = TRyGenelCmp;
    // Plain members use Field, guarded references guardedField, and members that need a conversion
    // FieldBy with a getter and a setter. TabMenu is written out since its pointer comes from
    // data(), not get(). MathScriptDeger crosses as a double in both directions, so a script sees
    // double precision whatever the member's own type. ThreadCriticalSec hands out a
    // TCriticalSectionView made for the component and its lock, and FileImageIconList the raw
    // pointer; their setters are empty because FieldBy takes a pair, and ReadOnly marks them as
    // not assignable. DBPassword and LoginUserPass must keep their WriteOnly wrapper, or scripts
    // could read them back.
    const std::vector<rtti::TRttiField> fields = {
        rtti::WriteOnly(Field("DBPassword", &G::DBPassword, mvPublished)),
        guardedField("BalloonHint", &G::BalloonHint, mvPublished),
        guardedField("DBNavigator16", &G::DBNavigator16, mvPublished),
        guardedField("DBNavigator32", &G::DBNavigator32, mvPublished),
        Field("LoginUserName", &G::LoginUserName),
        rtti::WriteOnly(Field("LoginUserPass", &G::LoginUserPass)),
        Field("PersonelAdi", &G::PersonelAdi),
        Field("PersonelSoyadi", &G::PersonelSoyadi),
        Field("PersonelDahili", &G::PersonelDahili),
        Field("PersonelBlKodu", &G::PersonelBlKodu),
        Field("DBPath", &G::DBPath),
        Field("DBInstance", &G::DBInstance),
        Field("DBOSAuthent", &G::DBOSAuthent),
        Field("Server_IP", &G::Server_IP),
        Field("Server_Port", &G::Server_Port),
        Field("Server_ExeSurum", &G::Server_ExeSurum),
        Field("ProgramTuru", &G::ProgramTuru),
        Field("Server_UpdatePort", &G::Server_UpdatePort),
        Field("ProgramSurum", &G::ProgramSurum),
        Field("IsSetupFileExists", &G::IsSetupFileExists),
        Field("Server_UserList", &G::Server_UserList),
        Field("Server_ActiveUserList", &G::Server_ActiveUserList),
        Field("ServerDate", &G::ServerDate),
        Field("BaslangicSure", &G::BaslangicSure),
        guardedField("ServerTimer", &G::ServerTimer),
        Field("Yetki_SQLLikeYY", &G::Yetki_SQLLikeYY),
        Field("Yetki_KaydDegs", &G::Yetki_KaydDegs),
        Field("Yetki_VT_Islem", &G::Yetki_VT_Islem),
        Field("TouchScreen", &G::TouchScreen),
        Field("FormGosterimTipi", &G::FormGosterimTipi),
        Field("FormMaximized", &G::FormMaximized),
        rtti::FieldBy<G, QObject*>(
            "TabMenu", [](G& g) { return g.TabMenu.data(); }, [](G& g, QObject* v) { g.TabMenu = v; }),
        Field("VeritabaniDilIslemi", &G::VeritabaniDilIslemi),
        guardedField("Master_DB", &G::Master_DB),
        guardedField("K_FiltreForm", &G::K_FiltreForm),
        guardedField("OzelAlanQuery", &G::OzelAlanQuery),
        Field("DBDateType", &G::DBDateType),
        guardedField("MainActionList", &G::MainActionList),
        guardedField("RyAdminUser", &G::RyAdminUser),
        rtti::ReadOnly(rtti::FieldBy<G, TCriticalSectionView*>(
            "ThreadCriticalSec", [](G& g) { return TCriticalSectionView::Of(&g, g.ThreadCriticalSec); },
            [](G&, TCriticalSectionView*) {})),
        rtti::ReadOnly(rtti::FieldBy<G, rtl::TStringList*>(
            "FileImageIconList", [](G& g) { return g.FileImageIconList.get(); }, [](G&, rtl::TStringList*) {})),
        rtti::ReadOnly(guardedField("ActionDBFieldStr", &G::ActionDBFieldStr)),
        Field("FUpdateError", &G::FUpdateError),
        rtti::FieldBy<G, double>(
            "MathScriptDeger", [](G& g) { return double(g.MathScriptDeger); },
            [](G& g, double v) { g.MathScriptDeger = v; }),
        Field("FCustomContextMenuInitalize", &G::FCustomContextMenuInitalize),
        guardedField("FRyFFormExtPopup", &G::FRyFFormExtPopup),
        Field("AU_FormCreateTimeStep", &G::AU_FormCreateTimeStep),
        Field("ProgramiKapat", &G::ProgramiKapat),
        Field("FilterForm_PSRC", &G::FilterForm_PSRC),
    };
    // Here the first argument is filled: the component gets its fields together with three events,
    // while TRYSurumKontrol and TRyExcel pass fields alone and leave the event list out. VeriSifre
    // is reached through the class's own methods and not through a data member, so a script's
    // assignment runs SetVeriSifre just as a call from C++ would. Its getter is there to complete
    // the pair FieldBy takes; the WriteOnly around it keeps that getter from serving scripts. Keep
    // the wrapper outermost when changing the accessors, as it acts on the finished field.
    return rtti::RegisterMembers<G>(fields, {rtti::Event("OnFormBoyutlandir", &G::OnFormBoyutlandir),
                                             rtti::Event("FOnMessageHook", &G::FOnMessageHook),
                                             rtti::Event("FOnMessageHookTemp", &G::FOnMessageHookTemp)}) &&
           rtti::RegisterMembers<general::TRYSurumKontrol>(
               {guardedField("RyGenel", &general::TRYSurumKontrol::RyGenel),
                rtti::WriteOnly(Field("Password", &general::TRYSurumKontrol::Password, mvPublished))}) &&
           rtti::RegisterMembers<data::TRyExcel>({rtti::WriteOnly(rtti::FieldBy<data::TRyExcel, QString>(
               "VeriSifre", [](data::TRyExcel& e) { return e.VeriSifre(); },
               [](data::TRyExcel& e, QString v) { e.SetVeriSifre(v); }, mvPublished))});
}

} // namespace

// The one entry point to the tables above, which are otherwise local to this file. It has to run
// before a script asks for one of these events or fields by name, since until then the reflection
// layer has not been given them from here. It may be called from several places: the first call
// does the work and later ones return at once. None of the registration functions may call it in
// turn, because entering the initialisation of a static local again from within itself is
// undefined behaviour.
void RegisterLibraryMembers() {
    // The static local is what makes the work happen once: C++ runs its initialiser on the first
    // pass and makes other threads that arrive meanwhile wait for it to finish. If a registration
    // throws, the variable counts as not initialised and the next call starts again from
    // registerDataEvents, so the functions could then meet classes they have already registered.
    // The order is data events, control events, general state, then the grid views, each begun
    // only after the one before returned true. The value itself is not used further, and the cast
    // to void keeps compilers from warning about that.
    static const bool once =
        registerDataEvents() && registerControlEvents() && registerGeneralState() && RegisterGridViews();
    (void)once;
}

} // namespace scripting
