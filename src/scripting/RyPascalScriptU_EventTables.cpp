// The members of the library's classes that their own units do not describe to the reflection layer: the events
// that scripts reach by name (SetEventMethod, GetEvent, RestoreEvent, ExecEvent, the helper's event views) of data
// sets, fields, data sources, connections and queries, the grids and the controls kit; and the grid's columns.

#include "controls/ChromeTabs.h"
#include "controls/JvImageListBox.h"
#include "controls/JvTabBar.h"
#include "controls/K_RyRxDBGridGenelU.h"
#include "controls/RYFormHeader.h"
#include "controls/RyDBComboBox.h"
#include "controls/RyEdit.h"
#include "controls/RyPopup.h"
#include "controls/RySmartTabs.h"
#include "controls/sColorSelect.h"
#include "data/RYRXDBGrid.h"
#include "general/RyGenelU.h"
#include "platform/db/ADConnection.h"
#include "platform/db/ADQuery.h"
#include "platform/db/DBGrid.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/db/Script.h"
#include "platform/rtti/RttiMembers.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "scripting/RyPSClassRecorderU.h"
#include "scripting/RyPascalScriptU_Views.h"

#include <QPainter> // complete: the drawing events take one

namespace scripting {

namespace {

bool registerDataEvents() {
    using db::TDataSet;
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

bool registerControlEvents() {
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
                    rtti::Event("OnTabChange", &controls::TRySmartTabs::OnTabChange)}) &&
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

} // namespace

void RegisterLibraryMembers() {
    static const bool once = registerDataEvents() && registerControlEvents() && RegisterGridViews();
    (void)once;
}

} // namespace scripting
