#pragma once
// TRYRXDBGrid: the family's data grid. Over the framework's grid it keeps per-user column layouts in files,
// shows a summary footer under the rows, paints odd rows in an alternate colour, and offers the places where
// the shared menu, the dialogs, the exports and the in-place editors attach (see TRYRXDBGridServices).

#include "data/RyGridGenel.h"
#include "platform/db/Column.h"
#include "platform/db/DBGrid.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/EventLink.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Menus.h"

#include <QPixmap>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

// The status bar of SetStatusBar, complete for the meta-object system.
Q_MOC_INCLUDE("platform/vcl/ComCtrls.h")

namespace data {

class TRYRXDBGrid;
class TRySummaryFooter;
class TRyFooterCalcEdit;
class TRy_SummaryFooterCollection;
class TDetailGrids;
class TRyDBGridSorter;
class IRyGridEditors;

} // namespace data

// The in-place editors, built beside the grid (RegisterGridParts).
namespace controls {
class TRyDGCheckBox;
}

namespace vcl {
class TStatusBar;
class TTimer;
} // namespace vcl

namespace data {

// What the parts beside the grid supply: the shared menu, the dialogs, the exports and the summary type list.
// An empty service leaves its operation without effect (the summary type list then opens a plain list).
struct TRYRXDBGridServices {
    // The menu of the shared popup component, attached to every grid created while one exists.
    std::function<vcl::TPopupMenu*()> SharedPopupMenu;
    std::function<void(TRYRXDBGrid* Grid)> Customize;
    std::function<void(TRYRXDBGrid* Grid)> SeciliCikti;
    std::function<void(TRYRXDBGrid* Grid)> ExecuteFindDialog;
    std::function<void(TRYRXDBGrid* Grid)> ExecuteTabOrderDialog;
    // A grid being destroyed: the find dialog closes when it is showing for that grid.
    std::function<void(TRYRXDBGrid* Grid)> GridDestroying;
    std::function<void(TRYRXDBGrid* Grid, const QString& DosyaAdi, long double MMSize, quint16 DosyaDurum,
                       const QString& ExcelSifreStr)>
        ExcelAktar;
    std::function<void(TRYRXDBGrid* Grid, const QString& DosyaAdi)> HTMLAktar;
    std::function<QString(TRYRXDBGrid* Grid)> MailHTMLAktar;
    std::function<void(TRYRXDBGrid* Grid, const QString& DosyaAdi)> ExportToXML;
    // Opens the summary type list for a footer box; a choice sets the box's type and recalculates the footer.
    std::function<void(TRYRXDBGrid* Grid, TRyFooterCalcEdit* Box)> ShowSummaryTypeList;
    // Picture `ImageIndex` of the summary types' image list; null while there is none.
    std::function<QPixmap(int ImageIndex)> SummaryTypeImage;
    // The menu form's memo panel over a memo or blob field (double click).
    std::function<void(TRYRXDBGrid* Grid, db::TField* Field)> ShowMemoPanel;
    // The per-edit style menu for the edits a component owns (the footer's boxes, as the footer makes them).
    std::function<void(vcl::TComponent* Owner)> StyleMenu;
    // The in-place editors of a grid, made at its creation.
    std::function<std::unique_ptr<IRyGridEditors>(TRYRXDBGrid* Grid)> CreateEditors;

    // ---- grid menu form ----
    // The shared menu form exists: the corner cell then carries the column-visibility button.
    std::function<bool()> MenuFormExists;
    // Opens the column-visibility list of a grid (the corner button's command).
    std::function<void(TRYRXDBGrid* Grid, int ColWidths, int RowHeights)> ColVisibleFormAc;
    // The date-and-time panel over the selected timestamp field.
    std::function<void(TRYRXDBGrid* Grid)> ShowTimestampPanel;
    // The formatted workbook of the grid (with its detail grids when Detayli); filled by the exports.
    std::function<void(TRYRXDBGrid* Grid, bool Detayli)> ExportFormattedXLS;
};

// The in-place editors laid over the focused cell, as the grid calls them.
class IRyGridEditors {
public:
    virtual ~IRyGridEditors() = default;
    // After a data cell was painted.
    virtual void CellDrawn(const QRect& Rect, db::TColumn* Column, db::TGridDrawState State) = 0;
    // A key reached the grid; true when an editor took it.
    virtual bool KeyDown(QKeyEvent* Event) = 0;
    // The column was left or the grid lost the focus: the editors hide.
    virtual void ColumnLeft() = 0;
    // The data set is about to close: the editors let go of it.
    virtual void DataSetClosing() = 0;
    // Asked before the grid's own editor opens on a field.
    virtual void EditingField(db::TField* Field) = 0;
    // The float field hooked for arithmetic gets back its own text handling and characters.
    virtual void UnhookFloatField() {}
    // The check box of the fields in BoolControlsList; null once its owner freed it.
    virtual controls::TRyDGCheckBox* CheckBox() const = 0;
};

// Links to the sort controls of the host form (not owned).
// A part of its grid: scripts cannot free it.
class TRyDBGridSorter : public QObject {
    Q_OBJECT
    Q_CLASSINFO("PartOfOwner", "true")
    Q_PROPERTY(QObject* FilterAction READ FilterAction WRITE SetFilterAction)
    Q_PROPERTY(QObject* SortCombo READ SortCombo WRITE SetSortCombo)
    Q_PROPERTY(QObject* DescCheck READ DescCheck WRITE SetDescCheck)
public:
    explicit TRyDBGridSorter(TRYRXDBGrid* AOwner);
    Q_INVOKABLE TRYRXDBGrid* Owner() const { return FOwner; }
    QObject* FilterAction() const { return FFilterAction; }
    void SetFilterAction(QObject* value) { FFilterAction = value; }
    QObject* SortCombo() const { return FSortCombo; }
    void SetSortCombo(QObject* value) { FSortCombo = value; }
    QObject* DescCheck() const { return FDescCheck; }
    void SetDescCheck(QObject* value) { FDescCheck = value; }

private:
    TRYRXDBGrid* FOwner;
    QPointer<QObject> FFilterAction, FSortCombo, FDescCheck;
};

class TRYRXDBGrid : public db::TDBGrid {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(QObject* StatusBar READ StatusBarObject WRITE SetStatusBarObject)
    Q_PROPERTY(bool KeyVK_END READ KeyVK_END WRITE SetKeyVK_END)
    Q_PROPERTY(QString RY_IniEkParam READ RY_IniEkParam WRITE SetRY_IniEkParam)
    Q_PROPERTY(QObject* RY_DetailGrid READ RY_DetailGridObject)
    Q_PROPERTY(bool DefaultPopupMenu READ DefaultPopupMenu WRITE SetDefaultPopupMenu)
    Q_PROPERTY(bool GridSaveMD5 READ GridSaveMD5 WRITE SetGridSaveMD5)
    Q_PROPERTY(QStringList BoolControlsList READ BoolControlsListItems WRITE SetBoolControlsListItems)
    Q_PROPERTY(QStringList TStampControlsList READ TStampControlsListItems WRITE SetTStampControlsListItems)
    Q_PROPERTY(QString F_FieldOrigin READ F_FieldOrigin WRITE SetF_FieldOrigin)
    Q_PROPERTY(QString F_FilterGroup READ F_FilterGroup WRITE SetF_FilterGroup)
    Q_PROPERTY(TRyGridPopupMenuType Ry_PopupMenuType READ Ry_PopupMenuType WRITE SetRy_PopupMenuType)
    Q_PROPERTY(bool HideScroll READ HideScroll WRITE SetHideScroll)
    Q_PROPERTY(QStringList Ry_ComboList READ Ry_ComboListItems WRITE SetRy_ComboListItems)
    Q_PROPERTY(bool Ry_CustomTabOrder READ Ry_CustomTabOrder WRITE SetRy_CustomTabOrder)
    Q_PROPERTY(QObject* Ry_Sorter READ Ry_SorterObject)
    Q_PROPERTY(int Ry_Options READ Ry_Options WRITE SetRy_Options)
    Q_PROPERTY(bool Ry_SummaryFooter READ Ry_SummaryFooter WRITE SetRy_SummaryFooter)
    Q_PROPERTY(bool Ry_SummaryFooterEnabled READ Ry_SummaryFooterEnabled WRITE SetRy_SummaryFooterEnabled)
    Q_PROPERTY(bool Ry_KeyDownSearchEnabled READ Ry_KeyDownSearchEnabled WRITE SetRy_KeyDownSearchEnabled)
    Q_PROPERTY(QObject* Ry_SummaryFooterMT READ Ry_SummaryFooterMTObject)
    Q_PROPERTY(QObject* RyGenel1 READ RyGenel1Object WRITE SetRyGenel1Object)
    Q_PROPERTY(bool DoubleBuffered READ DoubleBuffered WRITE SetDoubleBuffered)
public:
    enum TRYDBGridDGType { dgtDetail, dgtSubTotal, dgtHeader };
    Q_ENUM(TRYDBGridDGType)
    enum TRyOption { Export_Graphics = 0x1 };
    Q_ENUM(TRyOption)
    enum TRyGridPopupMenuType { gptFullMenu, gptExcel };
    Q_ENUM(TRyGridPopupMenuType)

    explicit TRYRXDBGrid(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRYRXDBGrid() override;

    static TRYRXDBGridServices& Services();

    // ---- published properties ----
    QString About() const { return QStringLiteral("s1.09"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE vcl::TStatusBar* StatusBar() const;
    Q_INVOKABLE void SetStatusBar(vcl::TStatusBar* value);
    bool KeyVK_END() const { return FKeyVK_END; }
    void SetKeyVK_END(bool value) { FKeyVK_END = value; }
    QString RY_IniEkParam() const { return FRY_IniEkParam; }
    // A different value first loads the original layout of the current name, then keeps the new value and
    // writes the original layout and loads the user layout of the new name.
    void SetRY_IniEkParam(const QString& value);
    TDetailGrids& RY_DetailGrid() { return *FDetailGrids; }
    bool DefaultPopupMenu() const { return FDefaultPopupMenu; }
    void SetDefaultPopupMenu(bool value);
    bool GridSaveMD5() const { return FGridSaveMD5; }
    void SetGridSaveMD5(bool value) { FGridSaveMD5 = value; }
    rtl::TStringList& BoolControlsList() { return *FBoolControlsList; }
    Q_INVOKABLE void SetBoolControlsList(const rtl::TStrings& value) { FBoolControlsList->Assign(value); }
    rtl::TStringList& TStampControlsList() { return *FTStampControlsList; }
    Q_INVOKABLE void SetTStampControlsList(const rtl::TStrings& value) { FTStampControlsList->Assign(value); }
    QString F_FieldOrigin() const { return FFieldOrigin; }
    void SetF_FieldOrigin(const QString& value) { FFieldOrigin = value; }
    QString F_FilterGroup() const { return FFilterGroup; }
    void SetF_FilterGroup(const QString& value) { FFilterGroup = value; }
    TRyGridPopupMenuType Ry_PopupMenuType() const { return FPopupMenuType; }
    void SetRy_PopupMenuType(TRyGridPopupMenuType value) { FPopupMenuType = value; }
    bool HideScroll() const { return FHideScroll; }
    void SetHideScroll(bool value);
    rtl::TStringList& Ry_ComboList() { return *FRy_ComboList; }
    Q_INVOKABLE void SetRy_ComboList(const rtl::TStrings& value) { FRy_ComboList->Assign(value); }
    bool Ry_CustomTabOrder() const { return FRy_CustomTabOrder; }
    void SetRy_CustomTabOrder(bool value) { FRy_CustomTabOrder = value; }
    Q_INVOKABLE TRyDBGridSorter* Ry_Sorter() const { return FRy_Sorter.get(); }
    int Ry_Options() const { return FOptions; }
    void SetRy_Options(int value) { FOptions = value; }
    void SetFixedCols(int value) override;
    bool Ry_SummaryFooter() const { return FSummaryFooterVisible; }
    void SetRy_SummaryFooter(bool value);
    bool Ry_SummaryFooterEnabled() const { return FSummaryFooterEnabled; }
    void SetRy_SummaryFooterEnabled(bool value) { FSummaryFooterEnabled = value; }
    bool Ry_KeyDownSearchEnabled() const { return FKeyDownSearchEnabled; }
    void SetRy_KeyDownSearchEnabled(bool value) { FKeyDownSearchEnabled = value; }
    TRy_SummaryFooterCollection& Ry_SummaryFooterMT() { return *FRySumColl; }
    // Double buffering stays off (the view paints through its own buffer).
    bool DoubleBuffered() const { return false; }
    void SetDoubleBuffered(bool) { CMDoubleBufferedChanged(); }

    // ---- public ----
    Q_INVOKABLE vcl::TComponent* RyGenel1() const;
    // Reads the Enter order, writes the original layout, loads the user layout and translates the footer's hints.
    Q_INVOKABLE void SetRyGenel1(vcl::TComponent* value);
    vcl::TNotifyEvent OnCustomize;
    vcl::TNotifyEvent OnCustomizePanel;
    // The popup menu of the grid (the shared one by default); right clicks open it on this grid.
    Q_INVOKABLE vcl::TPopupMenu* PopupMenu() const { return FPopupMenu; }
    Q_INVOKABLE void SetPopupMenu(vcl::TPopupMenu* value) { FPopupMenu = value; }
    // The alternate colour of odd rows (clNone switches it off).
    Q_INVOKABLE vcl::TColor Ry_AlternateColor() const { return FRy_AlternateColor; }
    Q_INVOKABLE void SetRy_AlternateColor(vcl::TColor value);
    rtl::TStringList& UserColVisible() { return *FUserColVisible; }
    rtl::TStringList& Ry_CustTabOrderList();
    Q_INVOKABLE bool IsLoadedComplated() const { return LoadedComplated; }
    Q_INVOKABLE TRySummaryFooter* SummaryFooter() const { return FSummaryFooter; }
    void SetDataSource(db::TDataSource* value) override;

    // ---- published operations ----
    Q_INVOKABLE void Customize();
    Q_INVOKABLE void Load(const QString& FileName);
    Q_INVOKABLE void Save(const QString& FileName);
    Q_INVOKABLE void LoadMD5();
    // The name of the layout file of this list of column field names (the digest in the name).
    Q_INVOKABLE QString GetIniFileNameMD5() const;
    // The menu's save command: the user layout, under the digest name when GridSaveMD5 is on.
    Q_INVOKABLE void SaveUserLayout();
    Q_INVOKABLE QString GetIniFileNameOrj() const;
    Q_INVOKABLE QString GetIniFileNameUser() const;
    Q_INVOKABLE QString GetColumnsMD5() const;
    Q_INVOKABLE void RaporGridSakla() {}
    Q_INVOKABLE void RaporGridSakla2();
    Q_INVOKABLE void ExcelAktar(const QString& DosyaAdi, long double MMSize, quint16 DosyaDurum,
                                const QString& ExcelSifreStr);
    Q_INVOKABLE void HTMLAktar(const QString& DosyaAdi);
    Q_INVOKABLE QString MailHTMLAktar();
    Q_INVOKABLE void ExportToXML(const QString& DosyaAdi);
    Q_INVOKABLE void SeciliCikti();
    Q_INVOKABLE void ExecuteFindDialog();
    Q_INVOKABLE void ExecuteTabOrderDialog();
    Q_INVOKABLE bool GetIsCustomTabOrder() const { return FIsCustomTabOrder && FRy_CustomTabOrder; }
    Q_INVOKABLE QString GetSelectedFilterCode(const QString& FilterGroup) const;
    Q_INVOKABLE void SetSelectedFilterCode();
    Q_INVOKABLE TRyFooterCalcEdit* GetSummaryFooterCalcEdit(const QString& AFieldName) const;
    Q_INVOKABLE TRyFooterCalcEdit* GetCalcEdit(const QString& AFieldName) const;
    Q_INVOKABLE double GetSummaryFooterValue(const QString& AFieldName) const;
    Q_INVOKABLE bool GetUserColVisible(const QString&) const { return true; }
    // The in-place check box (owned by the grid's owner); null without editors.
    Q_INVOKABLE controls::TRyDGCheckBox* DGCheckBox() const { return FEditors ? FEditors->CheckBox() : nullptr; }
    // The blink timer (2000 ms, created disabled on the first call); each tick inverts the blink phase and
    // repaints the grid.
    Q_INVOKABLE vcl::TTimer* GetTimerDrawCell();
    Q_INVOKABLE bool DrawCellIsBlink() const { return FTimerDrawBlink; }
    // Handler of message 5142 (see the grid's layout duty).
    Q_INVOKABLE void WMOzelIslemler(vcl::TMessage& Message);
    Q_INVOKABLE void CMDoubleBufferedChanged() {}

    // ---- layout file parts ----
    Q_INVOKABLE QString GetTabOrderFileName() const;
    Q_INVOKABLE void LoadTabOrder();
    // Writes the order list (its first line the "1" or "0" flag) and reads it back; without a file the flag
    // line is taken off the list all the same.
    Q_INVOKABLE void SaveTabOrder();
    // The memo panel's size file of a field: read (false when the file is not there) and written back.
    Q_INVOKABLE bool LoadMemoPanelSize(const QString& FieldName, int& Width, int& Height) const;
    Q_INVOKABLE void SaveMemoPanelSize(const QString& FieldName, int Width, int Height) const;
    // Class name of the grid's Owner (without a namespace), the first part of the layout file names.
    Q_INVOKABLE QString OwnerClassName() const;
    // The form holding the grid (its window), used for the footer's and the full-screen view's files.
    Q_INVOKABLE QWidget* ParentFormWidget() const;

    // ---- interaction ----
    // The sorter's action, combo and descending box are linked and the grid has a data set.
    Q_INVOKABLE bool IsSorterReady() const;
    // Each column as wide as its widest text over at most 100 records around the current one.
    Q_INVOKABLE void AutoFitColumns();
    // Enter with the custom Enter order: the next listed field, else the next cell.
    Q_INVOKABLE void MoveToNextTabField();
    Q_INVOKABLE IRyGridEditors* Editors() const { return FEditors.get(); }

    // ---- grid menu form ----
    // The corner cell's column-visibility button (the view's corner widget).
    Q_INVOKABLE QWidget* ColVisibleButton() const { return FColVisibleButton; }
    // The button is there: the shared menu form exists and the indicator column is shown.
    Q_INVOKABLE bool ColVisibleButtonExists() const;
    Q_INVOKABLE bool ColVisibleButtonPressed() const { return ColVisibleBtnState; }
    // The column-visibility list closed: the pressed button comes up again.
    Q_INVOKABLE void ReleaseColVisibleButton();
    // The formatted workbook export (with the detail grids when Detayli).
    Q_INVOKABLE void ExportFormattedXLS(bool Detayli);

    // The exit message only gives the float field hooked for arithmetic back its own handling: the framework's
    // exit handling of data grids (and OnExit) does not run for this grid.
    void DoExit() override;
    // Leaving the grid runs no OnExit either (its editors are given back in focusOutEvent).
    void FocusLeft() override {}

protected:
    void TitleClick(int ACol, db::TField* AField) override;
    void LinkActive(bool Value) override;
    bool CanEditCell(db::TField* Field) override;
    bool EditorKeyPress(QKeyEvent* event) override;
    void ColExit() override;
    void DrawColumnCell(QPainter* Canvas, const QRect& Rect, int DataCol, db::TColumn* Column,
                        db::TGridDrawState State) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The grid's own keys; true when the key goes no further.
    bool InteractionKey(QKeyEvent* event);
    void Loaded() override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void LayoutChanged() override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void HookDataSource();
    void UnhookDataSource();
    // The grid's handlers; `Kept` is the handler found in the event when the grid hooked it.
    void DataSetBeforeClose(db::TDataSet* DataSet, const db::TDataSetNotifyEvent& Kept);
    void DataSourceDataChange(db::TDataSource* Sender, db::TField* Field,
                              const std::function<void(db::TDataSource*, db::TField*)>& Kept);
    void GridGetCellParams(QObject* Sender, db::TField* Field, db::TGridFont& AFont, vcl::TColor& Background,
                           bool Highlight);
    // Layout file names: GridDizini + C + "_" [+ digest + "_"] + N + E + suffix; empty without a general
    // component or when the name would not be one file name.
    QString LayoutFileName(const QString& digest, const QString& suffix) const;
    void ApplyBinaryLayout(const QString& FileName);
    // The flag line at the top of the order list decides the custom order and leaves the list.
    void TakeTabOrderFlag();
    // What a layout file keeps of the columns and the grid.
    struct TGridLayout {
        struct Column {
            QString FieldName;
            int Index;
            vcl::TColor Color;
            bool Visible;
            int Width;
            db::TGridFont Font;
        };
        std::vector<Column> Columns; // those with a FieldName
        int FixedCols = 0;
        int RowsHeight = 0;
    };
    TGridLayout CurrentLayout() const;
    void WriteLayout(const QString& FileName, const TGridLayout& Layout) const;
    void RunCustomize();

    QObject* StatusBarObject() const;
    void SetStatusBarObject(QObject* value);
    QObject* RY_DetailGridObject() const;
    QStringList BoolControlsListItems() const { return FBoolControlsList->ToQStringList(); }
    void SetBoolControlsListItems(const QStringList& v);
    QStringList TStampControlsListItems() const { return FTStampControlsList->ToQStringList(); }
    void SetTStampControlsListItems(const QStringList& v);
    QStringList Ry_ComboListItems() const { return FRy_ComboList->ToQStringList(); }
    void SetRy_ComboListItems(const QStringList& v);
    QObject* Ry_SorterObject() const { return FRy_Sorter.get(); }
    QObject* Ry_SummaryFooterMTObject() const;
    QObject* RyGenel1Object() const;
    void SetRyGenel1Object(QObject* value);

    // Fields, in the order of the family's grid.
    QPointer<QObject> FStatusBar;
    bool FKeyVK_END = true;
    QString FRY_IniEkParam;
    std::unique_ptr<TDetailGrids> FDetailGrids;
    bool FDefaultPopupMenu = true;
    bool FGridSaveMD5 = false;
    std::unique_ptr<rtl::TStringList> FBoolControlsList;
    std::unique_ptr<rtl::TStringList> FTStampControlsList;
    TRyGridPopupMenuType FPopupMenuType = gptFullMenu;
    QString FFieldOrigin;
    QString FFilterGroup;
    vcl::TColor FRy_AlternateColor = vcl::clNone;
    db::TGetCellParamsEvent FOldGetCellParams;
    bool FHideScroll = false;
    std::unique_ptr<rtl::TStringList> FRy_ComboList;
    QPointer<QObject> FRyGenel;
    std::unique_ptr<rtl::TStringList> FUserColVisible;
    std::unique_ptr<rtl::TStringList> FRy_CustTabOrderList;
    bool FIsCustomTabOrder = false;
    bool FRy_CustomTabOrder = false;
    vcl::TTimer* FTimerDrawCell = nullptr;
    bool FTimerDrawBlink = false;
    // The grid's link in the data set's BeforeClose (the handler found there is kept in it).
    db::TEventLink<db::TDataSet*> FBeforeCloseLink;
    std::unique_ptr<TRyDBGridSorter> FRy_Sorter;
    int FOptions = 0;
    bool FSummaryFooterVisible = false;
    bool LoadedComplated = false;
    // The grid's link in the data source's OnDataChange.
    db::TEventLink<db::TDataSource*, db::TField*> FDataChangeLink;
    std::unique_ptr<TRy_SummaryFooterCollection> FRySumColl;
    bool FSummaryFooterEnabled = true;
    bool FKeyDownSearchEnabled = true;
    QString LastFilterCode;
    bool ColVisibleBtnState = false;
    TRySummaryFooter* FSummaryFooter = nullptr;
    QPointer<vcl::TPopupMenu> FPopupMenu;
    QPointer<vcl::TPopupMenu> FSharedMenu;
    // The four in-place editors (FDGDateEdit, FDGTimeEdit, FDGCheckBox, FDGComboBox) and the hooked float field.
    std::unique_ptr<IRyGridEditors> FEditors;
    // The designed columns, written as the original layout.
    std::optional<TGridLayout> FDesignLayout;

    // ---- grid menu form ----
    class ColVisibleFilter;
    void InstallColVisibleButton();
    bool ColVisibleButtonEvent(QEvent* event);
    void PaintColVisibleButton();
    QPointer<QWidget> FColVisibleButton;
    QObject* FColVisibleFilter = nullptr; // the button's event filter, gone before the grid
};

// The grid menu's settings of the user, kept in "GlbGridSettings.ini" of the settings folder: how a spreadsheet
// is imported (0 Microsoft Excel, 1 OpenOffice) and whether its first row holds titles.
struct TRyGridGlobalSettings {
    int ExceldenAktarimTuru = 0;
    bool ExceldenAktarimBaslikDurumu = true;
};
// The settings of `genel`'s user; the defaults without a general component or file.
TRyGridGlobalSettings ReadGridGlobalSettings(vcl::TComponent* genel);
// Stores them; false when there is no general component or the file cannot be written.
bool WriteGridGlobalSettings(vcl::TComponent* genel, const TRyGridGlobalSettings& settings);

using TRYDBGridDGType = TRYRXDBGrid::TRYDBGridDGType;
using TRyOption = TRYRXDBGrid::TRyOption;
using TRyOptions = int;
using TRyGridPopupMenuType = TRYRXDBGrid::TRyGridPopupMenuType;
using enum TRYRXDBGrid::TRYDBGridDGType;
using enum TRYRXDBGrid::TRyOption;
using enum TRYRXDBGrid::TRyGridPopupMenuType;

// A grid exported together with its master by the formatted export.
class TDetailGrid : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* Grid READ GridObject WRITE SetGridObject)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(TRYRXDBGrid::TRYDBGridDGType GridType READ GridType WRITE SetGridType)
public:
    ~TDetailGrid() override;
    Q_INVOKABLE TDetailGrids* Collection() const { return FCollection; }
    Q_INVOKABLE int Index() const;
    Q_INVOKABLE TRYRXDBGrid* Grid() const { return FGrid; }
    Q_INVOKABLE void SetGrid(TRYRXDBGrid* value) { FGrid = value; }
    QString Name() const { return FName; }
    void SetName(const QString& value) { FName = value; }
    TRYDBGridDGType GridType() const { return FGridType; }
    void SetGridType(TRYDBGridDGType value) { FGridType = value; }
    // The name, else the grid's Name, else "Item <index>".
    Q_INVOKABLE QString DisplayName() const;

private:
    friend class TDetailGrids;
    explicit TDetailGrid(TDetailGrids* collection) : FCollection(collection) {}
    QObject* GridObject() const { return FGrid; }
    void SetGridObject(QObject* value) { FGrid = qobject_cast<TRYRXDBGrid*>(value); }
    TDetailGrids* FCollection;
    QPointer<TRYRXDBGrid> FGrid;
    QString FName;
    TRYDBGridDGType FGridType = dgtDetail;
};

// A part of its grid: scripts cannot free it.
class TDetailGrids : public QObject {
    Q_OBJECT
    Q_CLASSINFO("PartOfOwner", "true")
public:
    explicit TDetailGrids(TRYRXDBGrid* owner) : FOwner(owner) {}
    ~TDetailGrids() override;
    Q_INVOKABLE TRYRXDBGrid* Owner() const { return FOwner; }
    Q_INVOKABLE int Count() const { return FItems.Count(); }
    Q_INVOKABLE TDetailGrid* Items(int index) const { return FItems.At(index); }
    Q_INVOKABLE TDetailGrid* Add();
    Q_INVOKABLE TDetailGrid* Insert(int Index);
    // Deletes the items from the front until none is left.
    Q_INVOKABLE void Clear();
    Q_INVOKABLE int IndexOf(const TDetailGrid* item) const;

private:
    friend class TDetailGrid;
    TRYRXDBGrid* FOwner;
    TOwnedItems<TDetailGrid> FItems;
};

} // namespace data
