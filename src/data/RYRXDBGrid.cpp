/*
 * Extends a database grid with striped rows, a summary footer and column layouts that are kept on
 * disk. Dialogs, editors and exports are reached through one shared table of service slots; the
 * calls here test a slot first, so the grid also works while slots are empty. Data events arrive
 * through two links that pass on the host's own handlers; Loaded() makes them and a later change
 * of source makes them again. A layout goes from the columns into a TGridLayout and an .agr file,
 * and comes back through Load(), which converts older binary .ini files. Setting the general
 * component or the file-name suffix writes the original layout first and then applies the user's.
 */
#include "data/RYRXDBGrid.h"

#include "data/RyGridExport.h"
#include "data/RySummaryFooter.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Seams.h"
#include "platform/win/DriveMap.h"

#include <QContextMenuEvent>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <exception>

namespace data {

using namespace db;

namespace {

// The constructor's starting value for FRy_AlternateColor; setting that to clNone turns the
// striping off.
constexpr vcl::TColor kAlternateColor = 0xFFE9D2;

QString ColorText(vcl::TColor c) {
    return vcl::ColorToString(c);
}

// The fallback serves twice: as the text for a missing key and, when the stored text is not a
// colour, as the result itself, whatever the failed parse left in c.
vcl::TColor ReadColor(const rtl::TCustomIniFile& ini, const QString& section, const QString& key,
                      vcl::TColor fallback) {
    vcl::TColor c = fallback;
    if (!vcl::TryStringToColor(ini.ReadString(section, key, vcl::ColorToString(fallback)), c)) c = fallback;
    return c;
}

// The ending is matched without regard to case, so "A.INI" becomes "A.agr"; a name with another
// ending comes back unchanged.
QString ReplaceEnding(const QString& name, const QString& from, const QString& to) {
    if (name.endsWith(from, Qt::CaseInsensitive)) return name.left(name.size() - from.size()) + to;
    return name;
}

// Little-endian readers over one record of the old binary layout.
struct RecordReader {
    const QByteArray& b;
    // QByteArray yields plain char, which may be signed; without the cast a byte of 0xFF could
    // widen to -1 and spoil the shifts below.
    quint8 u8(int off) const { return quint8(b[off]); }
    // The low byte comes first: the bytes 34 12 (hex) give 0x1234.
    quint16 u16(int off) const { return quint16(u8(off) | (u8(off + 1) << 8)); }
    qint32 i32(int off) const {
        // The bytes are joined as unsigned numbers, so a top byte of 0x80 or more is not shifted
        // into the sign of an int.
        return qint32(quint32(u8(off)) | (quint32(u8(off + 1)) << 8) | (quint32(u8(off + 2)) << 16) |
                      (quint32(u8(off + 3)) << 24));
    }
    // A short string of at most `max` characters in the system code page.
    QString str(int off, int max) const {
        // The first byte holds the length and the text starts one byte later. Clipping to max
        // keeps a damaged length from running into the next field; with max 50 the field takes 51
        // bytes.
        const int len = std::min<int>(u8(off), max);
        return rtl::AnsiToUnicode(b.mid(off + 1, len));
    }
};

// One bit for each style, from the lowest: bold, italic, underline, strike-out. A value of 5 (1 +
// 4) gives bold and underline.
void ApplyStyle(QFont& f, quint8 bits) {
    f.setBold(bits & 1);
    f.setItalic(bits & 2);
    f.setUnderline(bits & 4);
    f.setStrikeOut(bits & 8);
}

} // namespace

// Bytes per column in the old binary layout. The offsets used in ApplyBinaryLayout end at 237; the
// rest of a record is skipped, but it counts in the size check.
constexpr int kGridFileRecordSize = 492;

// ---- sorter ----

TRyDBGridSorter::TRyDBGridSorter(TRYRXDBGrid* AOwner) : FOwner(AOwner) {}

// ---- grid ----

TRYRXDBGridServices& TRYRXDBGrid::Services() {
    // The grid's own exports from the start; the modules above lend the rest at the program's start-up.
    static TRYRXDBGridServices services = [] {
        TRYRXDBGridServices s;
        InstallGridExports(s);
        return s;
    }();
    // Callers get the one table by reference, so a slot filled later is seen by grids that already
    // exist.
    return services;
}

namespace {

// Takes a pointer to a member, so one template tests slots of differing signatures; an empty slot
// gives false.
template <class F> bool GridServiceSet(F TRYRXDBGridServices::*slot) {
    return bool(TRYRXDBGrid::Services().*slot);
}

// Each check looks at its slot when it is called, not when this table is built, so services
// installed later during start-up are counted.
const vcl::TSeam kGridSeams[] = {
    {"grid: shared popup menu", [] { return GridServiceSet(&TRYRXDBGridServices::SharedPopupMenu); }},
    {"grid: column chooser", [] { return GridServiceSet(&TRYRXDBGridServices::Customize); }},
    {"grid: selected output", [] { return GridServiceSet(&TRYRXDBGridServices::SeciliCikti); }},
    {"grid: find dialog", [] { return GridServiceSet(&TRYRXDBGridServices::ExecuteFindDialog); }},
    {"grid: tab order dialog", [] { return GridServiceSet(&TRYRXDBGridServices::ExecuteTabOrderDialog); }},
    {"grid: closing its find dialog", [] { return GridServiceSet(&TRYRXDBGridServices::GridDestroying); }},
    {"grid: summary type list", [] { return GridServiceSet(&TRYRXDBGridServices::ShowSummaryTypeList); }},
    {"grid: memo panel", [] { return GridServiceSet(&TRYRXDBGridServices::ShowMemoPanel); }},
    {"grid: in-place editors", [] { return GridServiceSet(&TRYRXDBGridServices::CreateEditors); }},
    {"grid: menu form", [] { return GridServiceSet(&TRYRXDBGridServices::MenuFormExists); }},
    {"grid: column-visibility list", [] { return GridServiceSet(&TRYRXDBGridServices::ColVisibleFormAc); }},
    {"grid: date-and-time panel", [] { return GridServiceSet(&TRYRXDBGridServices::ShowTimestampPanel); }},
    {"grid: style menu of the footer's boxes", [] { return GridServiceSet(&TRYRXDBGridServices::StyleMenu); }},
};

} // namespace

// The two link callbacks are handed the handler that was set before them as `kept`. They have to
// call it themselves, or the host's handler would no longer run.
TRYRXDBGrid::TRYRXDBGrid(vcl::TComponent* AOwner, QWidget* parent)
    : TDBGrid(AOwner, parent), FDetailGrids(std::make_unique<TDetailGrids>(this)),
      FBoolControlsList(std::make_unique<rtl::TStringList>()),
      FTStampControlsList(std::make_unique<rtl::TStringList>()), FRy_ComboList(std::make_unique<rtl::TStringList>()),
      FUserColVisible(std::make_unique<rtl::TStringList>()),
      FBeforeCloseLink([this](const TDataSetNotifyEvent& kept, TDataSet* ds) { DataSetBeforeClose(ds, kept); }),
      FRy_Sorter(std::make_unique<TRyDBGridSorter>(this)),
      FDataChangeLink([this](const std::function<void(TDataSource*, TField*)>& kept, TDataSource* sender,
                             TField* field) { DataSourceDataChange(sender, field, kept); }),
      FRySumColl(std::make_unique<TRy_SummaryFooterCollection>(this)) {
    FRy_AlternateColor = kAlternateColor;
    if (Services().SharedPopupMenu) {
        // FSharedMenu remembers which menu came from the service, so SetDefaultPopupMenu(false)
        // can tell it from a menu the host assigned.
        FSharedMenu = Services().SharedPopupMenu();
        FPopupMenu = FSharedMenu;
    }
    SetMessageHandler(WM_OZELISLEMLER, [this](vcl::TMessage& m) { WMOzelIslemler(m); });
    if (Services().CreateEditors) FEditors = Services().CreateEditors(this);
    InstallColVisibleButton();
}

TRYRXDBGrid::~TRYRXDBGrid() {
    // The corner button outlives this part of the grid: its events must not reach a half-destroyed grid.
    delete FColVisibleFilter;
    FColVisibleFilter = nullptr;
    // The service is told while the editors, the data links, the timer and the footer still exist;
    // they are taken down after it.
    if (Services().GridDestroying) Services().GridDestroying(this);
    FEditors.reset();
    // Both links come off before the footer is deleted, since their callbacks use the footer.
    UnhookDataSource();
    if (FTimerDrawCell) FTimerDrawCell->SetEnabled(false);
    delete FTimerDrawCell;
    FTimerDrawCell = nullptr;
    delete FSummaryFooter;
    FSummaryFooter = nullptr;
    Destroying();
}

vcl::TStatusBar* TRYRXDBGrid::StatusBar() const {
    // Gives null when no bar is set or the stored object is of another class.
    return qobject_cast<vcl::TStatusBar*>(FStatusBar.data());
}

void TRYRXDBGrid::SetStatusBar(vcl::TStatusBar* value) {
    FStatusBar = value;
    // Asks the bar to report its own removal; Notification() then clears FStatusBar.
    if (value) FreeNotification(value);
}

QObject* TRYRXDBGrid::StatusBarObject() const {
    return FStatusBar.data();
}

void TRYRXDBGrid::SetStatusBarObject(QObject* value) {
    // An object that is not a status bar casts to null and so clears the current bar.
    SetStatusBar(qobject_cast<vcl::TStatusBar*>(value));
}

QObject* TRYRXDBGrid::RY_DetailGridObject() const {
    return FDetailGrids.get();
}

QObject* TRYRXDBGrid::Ry_SummaryFooterMTObject() const {
    return FRySumColl.get();
}

void TRYRXDBGrid::SetBoolControlsListItems(const QStringList& v) {
    FBoolControlsList->Clear();
    for (const QString& s : v)
        FBoolControlsList->Add(s);
}

void TRYRXDBGrid::SetTStampControlsListItems(const QStringList& v) {
    FTStampControlsList->Clear();
    for (const QString& s : v)
        FTStampControlsList->Add(s);
}

void TRYRXDBGrid::SetRy_ComboListItems(const QStringList& v) {
    FRy_ComboList->Clear();
    for (const QString& s : v)
        FRy_ComboList->Add(s);
}

// The suffix is part of the layout file names, so the order matters: Load() must still see the old
// suffix, and RaporGridSakla2() the new one. An unchanged value returns early and spares the files
// and the columns.
void TRYRXDBGrid::SetRY_IniEkParam(const QString& value) {
    if (value == FRY_IniEkParam) return;
    // The columns go back to the design before the new name's original layout is written from them.
    Load(GetIniFileNameOrj());
    FRY_IniEkParam = value;
    RaporGridSakla2();
}

void TRYRXDBGrid::SetDefaultPopupMenu(bool value) {
    FDefaultPopupMenu = value;
    // Takes off the shared menu alone; a menu assigned by the host stays.
    if (!value && FSharedMenu && FPopupMenu == FSharedMenu) FPopupMenu = nullptr;
}

void TRYRXDBGrid::SetHideScroll(bool value) {
    FHideScroll = value;
    const Qt::ScrollBarPolicy p = value ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    setVerticalScrollBarPolicy(p);
    setHorizontalScrollBarPolicy(p);
}

void TRYRXDBGrid::SetFixedCols(int value) {
    TDBGrid::SetFixedCols(value);
    // The drawing style follows the fixed columns: none gives the themed style, one or more the
    // classic one. Load() comes through here too, with the stored FIXEDCOLS.
    SetDrawingStyle(value <= 0 ? gdsThemed : gdsClassic);
}

void TRYRXDBGrid::SetRy_SummaryFooter(bool value) {
    // Stored before anything else because LayoutChanged(), called below, positions the footer only
    // while this flag is set.
    FSummaryFooterVisible = value;
    // The footer is created on the first call, even when value is false, and is afterwards hidden
    // or shown rather than created again.
    if (!FSummaryFooter) {
        FSummaryFooter = new TRySummaryFooter(this);
        FSummaryFooter->Hide();
    }
    if (value) {
        // The footer is tied to the data set before it is shown, and Calc() comes last, when the
        // boxes have data and a position.
        FSummaryFooter->HookDataSet();
        FSummaryFooter->Show();
        LayoutChanged();
        FSummaryFooter->Calc();
    } else {
        FSummaryFooter->Hide();
        updateGeometries();
    }
}

vcl::TComponent* TRYRXDBGrid::RyGenel1() const {
    return vcl::ComponentOf(FRyGenel.data());
}

QObject* TRYRXDBGrid::RyGenel1Object() const {
    return FRyGenel.data();
}

void TRYRXDBGrid::SetRyGenel1Object(QObject* value) {
    SetRyGenel1(vcl::ComponentOf(value));
}

void TRYRXDBGrid::SetRyGenel1(vcl::TComponent* value) {
    // Set before the two loads below, because LayoutFileName() takes its folder from this
    // component.
    FRyGenel = value ? value->AsObject() : nullptr;
    LoadTabOrder();
    RaporGridSakla2();
    if (FSummaryFooter) {
        for (int i = 0; i < FSummaryFooter->CalcEditCount(); ++i) {
            TRyFooterCalcEdit* box = FSummaryFooter->CalcEdits(i);
            box->SetHint(GridGenelTranslate(value, box->Hint()));
            box->SetMathType(box->MathType()); // its button's hint in the component's language
        }
    }
}

void TRYRXDBGrid::SetRy_AlternateColor(vcl::TColor value) {
    FRy_AlternateColor = value;
    Invalidate();
}

rtl::TStringList& TRYRXDBGrid::Ry_CustTabOrderList() {
    // Created on first use, so callers can take the reference without a null test.
    if (!FRy_CustTabOrderList) FRy_CustTabOrderList = std::make_unique<rtl::TStringList>();
    return *FRy_CustTabOrderList;
}

void TRYRXDBGrid::SetDataSource(TDataSource* value) {
    if (value == DataSource()) return;
    // The links must leave the old source before the base class switches to the new one.
    UnhookDataSource();
    TDBGrid::SetDataSource(value);
    // Before loading has finished nothing is linked here; Loaded() makes the first links with
    // whatever source is set by then.
    if (LoadedComplated) HookDataSource();
    if (FSummaryFooter && FSummaryFooterVisible) FSummaryFooter->HookDataSet();
}

// ---- after loading, hooks ----

void TRYRXDBGrid::Loaded() {
    TDBGrid::Loaded();
    // Keeps the host's cell handler and puts the grid's own in its place, which calls the kept one
    // at its end. This must run once per grid: a second run would keep the grid's own lambda as
    // the old handler, and it would call itself without end.
    FOldGetCellParams = OnGetCellParams;
    OnGetCellParams = [this](QObject* Sender, TField* Field, TGridFont& AFont, vcl::TColor& Background,
                             bool Highlight) { GridGetCellParams(Sender, Field, AFont, Background, Highlight); };
    HookDataSource();
    LoadedComplated = true;
    LayoutChanged();
    if (FSummaryFooter && FSummaryFooterVisible) FSummaryFooter->HookDataSet();
}

void TRYRXDBGrid::HookDataSource() {
    TDataSource* src = DataSource();
    // Without a source there is nothing to link. A source without a data set gets the data-change
    // link alone.
    if (!src) return;
    // This grid's handlers, each once; other grids on the same data set keep theirs.
    if (TDataSet* ds = src->DataSet(); ds && !FBeforeCloseLink.LinkedTo(ds)) FBeforeCloseLink.Link(ds, ds->BeforeClose);
    if (!FDataChangeLink.LinkedTo(src)) FDataChangeLink.Link(src, src->OnDataChange);
}

void TRYRXDBGrid::UnhookDataSource() {
    FBeforeCloseLink.Unlink();
    FDataChangeLink.Unlink();
}

void TRYRXDBGrid::DataSetBeforeClose(TDataSet* DataSet, const TDataSetNotifyEvent& Kept) {
    // The host's handler below may delete the grid; the guarded pointer then turns null and the
    // footer is not touched.
    const QPointer<TRYRXDBGrid> self(this);
    SetSelectedFilterCode();
    // The in-place editors are told before the host's handler runs; the footer lets go of the data
    // set after it.
    if (FEditors) FEditors->DataSetClosing();
    if (Kept) Kept(DataSet);
    if (self && FSummaryFooter) FSummaryFooter->CloseDataSet();
}

void TRYRXDBGrid::DataSourceDataChange(TDataSource* Sender, TField* Field,
                                       const std::function<void(TDataSource*, TField*)>& Kept) {
    const QPointer<TRYRXDBGrid> self(this);
    if (Kept) Kept(Sender, Field);
    // The host's handler ran first and may have deleted the grid or taken away its source, so both
    // are checked before the footer is used.
    if (!self || !DataSource()) return;
    try {
        // The sums are worked out only while the footer is switched on and really on screen, as
        // this runs on each data change.
        if (FSummaryFooter && FSummaryFooterVisible && FSummaryFooter->isVisible()) FSummaryFooter->Calc();
    } catch (...) {
        // A failed recalculation leaves the footer as it was; the host's handler has run.
    }
}

void TRYRXDBGrid::GridGetCellParams(QObject* Sender, TField* Field, TGridFont& AFont, vcl::TColor& Background,
                                    bool Highlight) {
    TDataSet* ds = DataSet();
    // Striping is left out when the host has its own cell handler, which then decides the colours.
    if (FRy_AlternateColor != vcl::clNone && ds && !FOldGetCellParams) {
        // Only cells still in white or the window colour are striped, so a column with its own
        // colour keeps it. Record 3 gives 3 % 2 = 1 and is striped, record 4 is not; a RecNo of -1
        // leaves -1 in C++ and is not striped either.
        if ((ds->RecNo() % 2) == 1 && (Background == vcl::clWhite || Background == vcl::clWindow))
            Background = FRy_AlternateColor;
    }
    // The highlight comes after the striping and replaces it, or selected odd records would keep
    // the stripe colour.
    if (Highlight) {
        Background = vcl::clHighlight;
        AFont.Color = vcl::clHighlightText;
    }
    // The host's handler is called last and can override both the colours and the font set above.
    if (FOldGetCellParams) FOldGetCellParams(Sender, Field, AFont, Background, Highlight);
}

void TRYRXDBGrid::LayoutChanged() {
    TDBGrid::LayoutChanged();
    // The footer's boxes are placed again after the base class has settled the new column layout.
    if (FSummaryFooter && FSummaryFooterVisible) FSummaryFooter->SetPositionRefresh();
}

void TRYRXDBGrid::WMOzelIslemler(vcl::TMessage& Message) {
    if (!FSummaryFooter || !FSummaryFooterVisible) return;
    // Two requests share this message. With -1 in both parameters the footer is only placed again;
    // the cast lets an unsigned WParam compare as -1.
    if (qintptr(Message.WParam) == -1 && Message.LParam == -1) {
        FSummaryFooter->SetPositionRefresh();
        return;
    }
    // The sender reads the result back from the message: an LParam of 300 with a footer 24 high
    // returns 276.
    Message.LParam -= FSummaryFooter->Height();
}

void TRYRXDBGrid::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    TDBGrid::Notification(AComponent, Operation);
    // Only removals matter here, and a grid that is itself being destroyed leaves its members
    // alone.
    if (IsDestroying() || Operation != vcl::opRemove || !AComponent) return;
    QObject* obj = AComponent->AsObject();
    if (obj && obj == FStatusBar.data())
        FStatusBar = nullptr;
    else if (obj) {
        // One removed object is compared with each of the sorter's controls, so no pointer to it
        // stays behind.
        if (FRy_Sorter->FilterAction() == obj) FRy_Sorter->SetFilterAction(nullptr);
        if (FRy_Sorter->SortCombo() == obj) FRy_Sorter->SetSortCombo(nullptr);
        if (FRy_Sorter->DescCheck() == obj) FRy_Sorter->SetDescCheck(nullptr);
    }
    try {
        // The search does not stop at the first match, because the same grid may stand in several
        // items.
        for (int i = FDetailGrids->Count() - 1; i >= 0; --i) {
            TDetailGrid* item = FDetailGrids->Items(i);
            if (item->Grid() && item->Grid()->AsObject() == obj) item->SetGrid(nullptr);
        }
    } catch (const std::exception&) {
    }
}

void TRYRXDBGrid::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // With FKeyVK_END off, Ctrl+End is swallowed here and never reaches the base grid.
    if (ctrl && event->key() == Qt::Key_End && !FKeyVK_END) {
        event->accept();
        return;
    }
    if (ctrl && event->key() == Qt::Key_F && FKeyDownSearchEnabled) {
        ExecuteFindDialog();
        event->accept();
        return;
    }
    // InteractionKey() is asked after the two shortcuts and before the base class; a key it
    // handles must not be processed again there.
    if (InteractionKey(event)) {
        event->accept();
        return;
    }
    TDBGrid::keyPressEvent(event);
}

void TRYRXDBGrid::contextMenuEvent(QContextMenuEvent* event) {
    if (FPopupMenu) {
        // One shared menu can serve many grids, so it has to know which of them opened it before
        // it pops up.
        FPopupMenu->SetPopupComponent(this);
        FPopupMenu->Popup(event->globalPos().x(), event->globalPos().y());
        event->accept();
        return;
    }
    TDBGrid::contextMenuEvent(event);
}

// ---- operations handed to the parts beside the grid ----

void TRYRXDBGrid::RunCustomize() {
    if (OnCustomize) OnCustomize(this);
}

void TRYRXDBGrid::Customize() {
    // Needs an open data set; otherwise the call does nothing, as it does with an empty slot.
    if (DataSet() && DataSet()->Active() && Services().Customize) Services().Customize(this);
}

void TRYRXDBGrid::ExcelAktar(const QString& DosyaAdi, long double MMSize, quint16 DosyaDurum,
                             const QString& ExcelSifreStr) {
    if (Services().ExcelAktar) Services().ExcelAktar(this, DosyaAdi, MMSize, DosyaDurum, ExcelSifreStr);
}

void TRYRXDBGrid::HTMLAktar(const QString& DosyaAdi) {
    if (Services().HTMLAktar) Services().HTMLAktar(this, DosyaAdi);
}

QString TRYRXDBGrid::MailHTMLAktar() {
    // An empty text is returned when no exporter is installed.
    return Services().MailHTMLAktar ? Services().MailHTMLAktar(this) : QString();
}

void TRYRXDBGrid::ExportToXML(const QString& DosyaAdi) {
    if (Services().ExportToXML) Services().ExportToXML(this, DosyaAdi);
}

void TRYRXDBGrid::SeciliCikti() {
    if (DataSource() && Services().SeciliCikti) Services().SeciliCikti(this);
}

void TRYRXDBGrid::ExecuteFindDialog() {
    if (Services().ExecuteFindDialog) Services().ExecuteFindDialog(this);
}

void TRYRXDBGrid::ExecuteTabOrderDialog() {
    if (Services().ExecuteTabOrderDialog) Services().ExecuteTabOrderDialog(this);
}

// ---- footer lookups ----

TRyFooterCalcEdit* TRYRXDBGrid::GetSummaryFooterCalcEdit(const QString& AFieldName) const {
    if (!FSummaryFooter || AFieldName.trimmed().isEmpty()) return nullptr;
    for (int i = 0; i < FSummaryFooter->CalcEditCount(); ++i) {
        TRyFooterCalcEdit* box = FSummaryFooter->CalcEdits(i);
        // The comparison is exact and minds case: "tutar" does not find the field "TUTAR", unlike
        // in GetCalcEdit().
        if (box->Field() && box->Field()->FieldName() == AFieldName) return box;
    }
    return nullptr;
}

TRyFooterCalcEdit* TRYRXDBGrid::GetCalcEdit(const QString& AFieldName) const {
    if (!FSummaryFooter) return nullptr;
    // The searched name is raised to upper case but the field's name is not, so this finds fields
    // whose names are in upper case: "tutar" finds "TUTAR".
    const QString upper = AFieldName.toUpper();
    for (int i = 0; i < FSummaryFooter->CalcEditCount(); ++i) {
        TRyFooterCalcEdit* box = FSummaryFooter->CalcEdits(i);
        if (box->Field() && box->Field()->FieldName() == upper) return box;
    }
    return nullptr;
}

double TRYRXDBGrid::GetSummaryFooterValue(const QString& AFieldName) const {
    TRyFooterCalcEdit* box = GetSummaryFooterCalcEdit(AFieldName);
    // 0.0 can mean a missing box as well as a sum of zero; use GetSummaryFooterCalcEdit() to tell
    // them apart.
    return box ? double(box->Value()) : 0.0;
}

vcl::TTimer* TRYRXDBGrid::GetTimerDrawCell() {
    // The timer is created on first use and starts disabled; the caller switches it on. Each tick,
    // every 2000 ms, flips FTimerDrawBlink and repaints, so cell drawing can alternate. It has no
    // owner, so the destructor deletes it.
    if (!FTimerDrawCell) {
        FTimerDrawCell = new vcl::TTimer(nullptr);
        FTimerDrawCell->SetEnabled(false);
        FTimerDrawCell->SetInterval(2000);
        FTimerDrawCell->OnTimer = [this](QObject*) {
            FTimerDrawBlink = !FTimerDrawBlink;
            Invalidate();
        };
    }
    return FTimerDrawCell;
}

// ---- layout files ----

QString TRYRXDBGrid::OwnerClassName() const {
    return Owner() ? PlainClassName(Owner()->AsObject()) : QString();
}

QWidget* TRYRXDBGrid::ParentFormWidget() const {
    return vcl::ParentForm(const_cast<TRYRXDBGrid*>(this));
}

QString TRYRXDBGrid::LayoutFileName(const QString& digest, const QString& suffix) const {
    const QString dir = GridGenelFolder(RyGenel1(), TGridFolder::Grid);
    // Without a folder there is no file name; the empty result also tells callers that nothing can
    // be stored.
    if (dir.isEmpty()) return QString();
    // For a form class TForm1, a grid Grid1, the extra part "_A" and the suffix ".ini" this builds
    // "TForm1_Grid1_A.ini"; a digest D gives "TForm1_D_Grid1_A.ini".
    QString name = OwnerClassName() + QLatin1Char('_');
    if (!digest.isEmpty()) name += digest + QLatin1Char('_');
    name += Name() + FRY_IniEkParam + suffix;
    // The extra part comes from the host; a name that would leave the folder is not used.
    if (!IsPlainFileName(name)) return QString();
    // The two are joined without a separator, so the folder must already end in one.
    return dir + name;
}

QString TRYRXDBGrid::GetIniFileNameUser() const {
    return LayoutFileName(QString(), QStringLiteral(".ini"));
}

QString TRYRXDBGrid::GetIniFileNameOrj() const {
    return LayoutFileName(QString(), QStringLiteral("_o.ini"));
}

QString TRYRXDBGrid::GetColumnsMD5() const {
    // The field names are joined in the current column order, so the same fields in another order
    // give another digest. The result is 32 upper-case hex digits.
    QString joined;
    for (const TColumn* c : Columns())
        joined += c->FieldName();
    return QString::fromLatin1(
        QCryptographicHash::hash(rtl::UnicodeToCp1254(joined), QCryptographicHash::Md5).toHex().toUpper());
}

TRYRXDBGrid::TGridLayout TRYRXDBGrid::CurrentLayout() const {
    TGridLayout layout;
    for (const TColumn* c : Columns())
        if (!c->FieldName().trimmed().isEmpty())
            layout.Columns.push_back({c->FieldName(), c->Index(), c->Color(), c->Visible(), c->Width(), c->Font()});
    layout.FixedCols = FixedCols();
    layout.RowsHeight = RowsHeight();
    return layout;
}

void TRYRXDBGrid::WriteLayout(const QString& FileName, const TGridLayout& Layout) const {
    if (FileName.trimmed().isEmpty()) return;
    // The old binary file goes away because Load() would otherwise find it and apply it over the
    // newer .agr file.
    if (FileName.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive)) QFile::remove(FileName);
    const QString agr = ReplaceEnding(FileName, QStringLiteral(".ini"), QStringLiteral(".agr"));
    try {
        rtl::TMemIniFile ini(agr, rtl::TextEncoding::UTF8);
        try {
            for (const TGridLayout::Column& c : Layout.Columns) {
                const QString& s = c.FieldName;
                // Clears the keys left from an earlier save before the new ones are written.
                ini.EraseSection(s);
                const TGridFont& f = c.Font;
                ini.WriteInteger(s, QStringLiteral("INDEX"), c.Index);
                ini.WriteString(s, QStringLiteral("COLOR"), ColorText(c.Color));
                ini.WriteBool(s, QStringLiteral("VISIBLE"), c.Visible);
                ini.WriteInteger(s, QStringLiteral("WIDTH"), c.Width);
                ini.WriteString(s, QStringLiteral("FONT_NAME"), f.Font.family());
                ini.WriteString(s, QStringLiteral("FONT_COLOR"), ColorText(f.Color));
                ini.WriteInteger(s, QStringLiteral("FONT_SIZE"), f.Font.pointSize());
                ini.WriteBool(s, QStringLiteral("FONT_BOLD"), f.Font.bold());
                ini.WriteBool(s, QStringLiteral("FONT_ITALIC"), f.Font.italic());
                ini.WriteBool(s, QStringLiteral("FONT_UNDERLINE"), f.Font.underline());
                ini.WriteBool(s, QStringLiteral("FONT_STRIKEOUT"), f.Font.strikeOut());
            }
            ini.EraseSection(QStringLiteral("SELFGRID"));
            ini.WriteInteger(QStringLiteral("SELFGRID"), QStringLiteral("FIXEDCOLS"), Layout.FixedCols);
            ini.WriteInteger(QStringLiteral("SELFGRID"), QStringLiteral("ROWSHEIGHT"), Layout.RowsHeight);
        } catch (const std::exception&) {
        }
        // The inner catch lets this run even when a column failed halfway, so the sections
        // gathered so far still reach the disk.
        ini.UpdateFile();
    } catch (const std::exception&) {
        // A layout that cannot be written leaves the file as it was.
    }
}

void TRYRXDBGrid::Save(const QString& FileName) {
    WriteLayout(win::LocalPath(FileName), CurrentLayout());
}

void TRYRXDBGrid::ApplyBinaryLayout(const QString& FileName) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) return;
    const qint64 size = f.size();
    const int count = Columns().Count();
    // The file must hold exactly one record per column. With 3 columns that is 3 * 492 = 1476
    // bytes; a file of 984 bytes belongs to another set of columns and is removed.
    if (size % kGridFileRecordSize != 0 || size / kGridFileRecordSize != count) {
        // Closed first, since Windows does not normally delete a file that is still open.
        f.close();
        QFile::remove(FileName);
        return;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    // After a short read the offsets below could lie past the end of the buffer.
    if (bytes.size() != size) return;
    Columns().BeginUpdate();
    for (int i = 0; i < count; ++i) {
        // RecordReader holds only a reference, so this copy has to live as long as r.
        const QByteArray rec = bytes.mid(i * kGridFileRecordSize, kGridFileRecordSize);
        const RecordReader r{rec};
        TColumn* c = Columns().Items(i);
        TGridFont tf = c->Title().Font();
        tf.Font.setFamily(r.str(0, 50));
        // Qt needs a point size above 0, so a stored 0 keeps the current size.
        if (r.u16(52) > 0) tf.Font.setPointSize(r.u16(52));
        ApplyStyle(tf.Font, r.u8(54));
        tf.Color = vcl::TColor(r.i32(56));
        c->Title().SetFont(tf);
        c->Title().SetColor(vcl::TColor(r.i32(60)));
        c->Title().SetCaption(r.str(64, 50));
        TGridFont cf = c->Font();
        cf.Font.setFamily(r.str(115, 50));
        if (r.u16(166) > 0) cf.Font.setPointSize(r.u16(166));
        // In this font the style byte (172) follows the colour (168); in the title font above, the
        // style (54) comes before the colour (56).
        ApplyStyle(cf.Font, r.u8(172));
        cf.Color = vcl::TColor(r.i32(168));
        c->SetFont(cf);
        const vcl::TColor color = vcl::TColor(r.i32(176));
        // A stored 0, which is black, is taken as no colour set and becomes the window colour;
        // Load() treats clBlack the same way.
        c->SetColor(color == 0 ? vcl::clWindow : color);
        c->SetWidth(r.i32(180));
        c->SetFieldName(r.str(185, 50));
        c->SetVisible(r.u8(184) != 0);
        c->SetReadOnly(r.u8(236) != 0);
        const quint8 bs = r.u8(237);
        // 1 is the ellipsis button and 2 is none; any other byte falls back to automatic.
        c->SetButtonStyle(bs == 1 ? cbsEllipsis : bs == 2 ? cbsNone : cbsAuto);
    }
    Columns().EndUpdate();
}

void TRYRXDBGrid::Load(const QString& FileName) {
    // An empty name stands for the user's own layout file.
    QString name = FileName.trimmed().isEmpty() ? GetIniFileNameUser() : win::LocalPath(FileName);
    if (name.isEmpty()) return;
    if (name.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive) && QFile::exists(name)) {
        // An old binary layout is applied and then saved at once, which writes the .agr file and
        // removes the .ini, so the conversion happens once. If the binary file was rejected, the
        // columns as they stand are saved.
        ApplyBinaryLayout(name);
        Save(name);
    }
    name = ReplaceEnding(name, QStringLiteral(".ini"), QStringLiteral(".agr"));
    // "_o.agr" marks the original layout, whose visibility must not be recorded in the user's
    // list.
    const bool user = !name.contains(QLatin1String("_o.agr"));
    Columns().BeginUpdate();
    try {
        rtl::TMemIniFile ini(name);
        if (user) FUserColVisible->Clear();
        rtl::TStringList sections;
        ini.ReadSections(sections);
        for (int i = 0; i < sections.Count(); ++i) {
            const QString s = sections[i];
            TColumn* c = nullptr;
            for (TColumn* col : Columns())
                if (col->FieldName() == s) {
                    c = col;
                    break;
                }
            // Sections of fields the grid no longer has are skipped, and so is SELFGRID unless a
            // field bears that name.
            if (!c) continue;
            const int index = ini.ReadInteger(s, QStringLiteral("INDEX"), i);
            // WriteLayout stores the columns in index order, so each move settles one place and
            // later ones do not disturb it. With A, B, C stored and C, A, B shown: A moves from 1
            // to 0 (A, C, B), then B from 2 to 1 (A, B, C), and C already stands at 2.
            if (index != c->Index()) MoveColumn(c->Index(), index);
            vcl::TColor color = ReadColor(ini, s, QStringLiteral("COLOR"), vcl::clWindow);
            c->SetColor(color == vcl::clBlack ? vcl::clWindow : color);
            c->SetVisible(ini.ReadBool(s, QStringLiteral("VISIBLE"), true));
            c->SetWidth(ini.ReadInteger(s, QStringLiteral("WIDTH"), c->Width()));
            TGridFont f = c->Font();
            f.Font.setFamily(ini.ReadString(s, QStringLiteral("FONT_NAME"), QStringLiteral("MS Sans Serif")));
            // A section without a font colour keeps the column's own (the window colour would hide the text).
            f.Color = ReadColor(ini, s, QStringLiteral("FONT_COLOR"), f.Color);
            const int size = ini.ReadInteger(s, QStringLiteral("FONT_SIZE"), 8);
            // QFont reports a point size of -1 when its size was set in pixels, and WriteLayout
            // stores that as it is; such a value must not be set here.
            if (size > 0) f.Font.setPointSize(size);
            f.Font.setBold(ini.ReadInteger(s, QStringLiteral("FONT_BOLD"), 0) == 1);
            f.Font.setItalic(ini.ReadInteger(s, QStringLiteral("FONT_ITALIC"), 0) == 1);
            f.Font.setUnderline(ini.ReadInteger(s, QStringLiteral("FONT_UNDERLINE"), 0) == 1);
            f.Font.setStrikeOut(ini.ReadInteger(s, QStringLiteral("FONT_STRIKEOUT"), 0) == 1);
            c->SetFont(f);
            // Keeps one entry per column found, such as "NAME=0" for a hidden one.
            if (user) FUserColVisible->Add(s + QLatin1Char('=') + (c->Visible() ? QLatin1Char('1') : QLatin1Char('0')));
        }
        if (ini.SectionExists(QStringLiteral("SELFGRID"))) {
            SetFixedCols(ini.ReadInteger(QStringLiteral("SELFGRID"), QStringLiteral("FIXEDCOLS"), 0));
            const int rh = ini.ReadInteger(QStringLiteral("SELFGRID"), QStringLiteral("ROWSHEIGHT"), 0);
            // A height of 0 or one equal to the present height leaves automatic row sizing as it
            // is; otherwise sizing is switched off first so that it does not compete with the
            // stored height.
            if (rh > 0 && rh != RowsHeight()) {
                SetAutoSizeRows(false);
                SetRowsHeight(rh);
            }
        }
    } catch (const std::exception&) {
        // A damaged file leaves the columns as they were read so far.
    }
    Columns().EndUpdate();
}

QString TRYRXDBGrid::GetIniFileNameMD5() const {
    return LayoutFileName(GetColumnsMD5(), QStringLiteral(".ini"));
}

void TRYRXDBGrid::LoadMD5() {
    const QString name = GetIniFileNameMD5();
    // The test is needed because Load() takes an empty name as the user's ordinary layout file.
    if (!name.isEmpty()) Load(name);
    RunCustomize();
}

void TRYRXDBGrid::SaveUserLayout() {
    Save(FGridSaveMD5 ? GetIniFileNameMD5() : GetIniFileNameUser());
}

void TRYRXDBGrid::RaporGridSakla2() {
    // The original layout is the design: the columns as they are the first time (before any user layout was
    // applied), taken again only when the designed fields change; never the user's arrangement.
    const TGridLayout now = CurrentLayout();
    auto fieldsOf = [](const TGridLayout& l) {
        QStringList names;
        for (const TGridLayout::Column& c : l.Columns)
            names << c.FieldName;
        // Sorted, so a change of order does not look like a change of design: B, A equals A, B,
        // while a new field C makes the lists differ and the design is taken again.
        names.sort();
        return names;
    };
    if (!FDesignLayout || fieldsOf(*FDesignLayout) != fieldsOf(now)) FDesignLayout = now;
    // The original is written before Load() rearranges the columns, and the host's customizing
    // runs last, on top of the user's layout.
    WriteLayout(GetIniFileNameOrj(), *FDesignLayout);
    Load(GetIniFileNameUser());
    RunCustomize();
}

QString TRYRXDBGrid::GetTabOrderFileName() const {
    return LayoutFileName(QString(), QStringLiteral("_TabOrder.ini"));
}

// The first line of the list is the flag and the rest is the order: "1", "A", "B" sets the flag
// and leaves "A", "B". It must run once per filled list, as a second run would take "A" for the
// flag and delete it.
void TRYRXDBGrid::TakeTabOrderFlag() {
    rtl::TStringList& list = Ry_CustTabOrderList();
    FIsCustomTabOrder = false;
    if (list.Count() > 0) {
        FIsCustomTabOrder = list[0] == QLatin1String("1");
        list.Delete(0);
    }
}

void TRYRXDBGrid::LoadTabOrder() {
    rtl::TStringList& list = Ry_CustTabOrderList();
    // Cleared before the file is looked for, so a missing or unreadable file means no custom order
    // rather than the previous one.
    list.Clear();
    FIsCustomTabOrder = false;
    const QString name = GetTabOrderFileName();
    if (name.isEmpty() || !QFile::exists(name)) return;
    try {
        list.LoadFromFile(name, rtl::TextEncoding::UTF8);
    } catch (const std::exception&) {
        list.Clear();
        return;
    }
    TakeTabOrderFlag();
}

// Expects the list with the flag still in its first line. Saving and reading back strips that line
// again; when there is no file name or the save fails, it is stripped in memory at the end.
void TRYRXDBGrid::SaveTabOrder() {
    const QString name = GetTabOrderFileName();
    if (!name.isEmpty()) {
        try {
            Ry_CustTabOrderList().SaveToFile(name, rtl::TextEncoding::UTF8);
            LoadTabOrder();
            return;
        } catch (const std::exception&) {
        }
    }
    // Without a file the order is kept as it would be read back.
    TakeTabOrderFlag();
}

namespace {

QString MemoPanelFile(const TRYRXDBGrid* grid, const QString& FieldName) {
    const QString dir = GridGenelFolder(grid->RyGenel1(), TGridFolder::Ini);
    if (dir.isEmpty()) return QString();
    // The name is made of the data source's owner, the grid and the field, for example
    // "Form1_Grid1_NOTES.ini"; the first part stays empty when the source has no owner.
    QString owner;
    if (grid->DataSource() && grid->DataSource()->Owner()) owner = grid->DataSource()->Owner()->Name();
    const QString name =
        owner + QLatin1Char('_') + grid->Name() + QLatin1Char('_') + FieldName + QStringLiteral(".ini");
    return IsPlainFileName(name) ? dir + name : QString();
}

} // namespace

// True means that the file was read, not that both numbers were valid. A missing or unreadable
// number leaves Width or Height as passed in, so callers should set defaults first.
bool TRYRXDBGrid::LoadMemoPanelSize(const QString& FieldName, int& Width, int& Height) const {
    const QString name = MemoPanelFile(this, FieldName);
    if (name.isEmpty() || !QFile::exists(name)) return false;
    rtl::TStringList lines;
    try {
        lines.LoadFromFile(name, rtl::TextEncoding::Ansi);
    } catch (const std::exception&) {
        return false;
    }
    bool ok = false;
    const int w = lines.Values(QStringLiteral("PANELBLOB_W")).trimmed().toInt(&ok);
    if (ok) Width = w;
    const int h = lines.Values(QStringLiteral("PANELBLOB_H")).trimmed().toInt(&ok);
    if (ok) Height = h;
    return true;
}

void TRYRXDBGrid::SaveMemoPanelSize(const QString& FieldName, int Width, int Height) const {
    const QString name = MemoPanelFile(this, FieldName);
    if (name.isEmpty()) return;
    rtl::TStringList lines;
    try {
        // The existing lines are read first so that other entries in the file survive. If that
        // read fails, the exception skips the save and the file stays as it was.
        if (QFile::exists(name)) lines.LoadFromFile(name, rtl::TextEncoding::Ansi);
        lines.SetValues(QStringLiteral("PANELBLOB_W"), QString::number(Width));
        lines.SetValues(QStringLiteral("PANELBLOB_H"), QString::number(Height));
        lines.SaveToFile(name, rtl::TextEncoding::Ansi);
    } catch (const std::exception&) {
    }
}

// ---- grid menu settings ----

namespace {

// The name contains no grid or form, so grids whose component gives the same folder share these
// settings.
QString GlobalSettingsFile(vcl::TComponent* genel) {
    const QString dir = GridGenelFolder(genel, TGridFolder::Ini);
    return dir.isEmpty() ? QString() : dir + QStringLiteral("GlbGridSettings.ini");
}

} // namespace

TRyGridGlobalSettings ReadGridGlobalSettings(vcl::TComponent* genel) {
    TRyGridGlobalSettings s;
    const QString name = GlobalSettingsFile(genel);
    if (name.isEmpty()) return s;
    try {
        const rtl::TIniFile ini(name);
        s.ExceldenAktarimTuru = ini.ReadInteger(QString(), QStringLiteral("EXCELDEN_AKTARIM_TURU"), 0);
        s.ExceldenAktarimBaslikDurumu = ini.ReadBool(QString(), QStringLiteral("EXCELDEN_AKTARIM_BASLIK_DURUMU"), true);
    } catch (const std::exception&) {
        // A fresh object is returned instead of s, which may already be half filled when the
        // second read fails.
        return TRyGridGlobalSettings();
    }
    return s;
}

bool WriteGridGlobalSettings(vcl::TComponent* genel, const TRyGridGlobalSettings& settings) {
    const QString name = GlobalSettingsFile(genel);
    // False covers both a missing folder and a failed write, so the caller learns that the
    // settings were not kept.
    if (name.isEmpty()) return false;
    try {
        rtl::TIniFile ini(name);
        ini.WriteInteger(QString(), QStringLiteral("EXCELDEN_AKTARIM_TURU"), settings.ExceldenAktarimTuru);
        ini.WriteBool(QString(), QStringLiteral("EXCELDEN_AKTARIM_BASLIK_DURUMU"),
                      settings.ExceldenAktarimBaslikDurumu);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// ---- detail grids ----

int TDetailGrid::Index() const {
    // -1 stands for an item without a collection.
    return FCollection ? FCollection->IndexOf(this) : -1;
}

QString TDetailGrid::DisplayName() const {
    // The item's own name wins, then the grid's name; failing both, the position counted from 0,
    // so the first item shows "Item 0".
    if (!FName.isEmpty()) return FName;
    if (FGrid && !FGrid->Name().isEmpty()) return FGrid->Name();
    return QStringLiteral("Item %1").arg(Index());
}

TDetailGrid::~TDetailGrid() {
    // The item takes itself off the list as it dies, so its collection has to be still alive at
    // this point.
    FCollection->FItems.Forget(this);
}

TDetailGrids::~TDetailGrids() {
    // The items are destroyed here, while FItems is still whole, because each item's destructor
    // calls back into it.
    FItems.Clear();
}

TDetailGrid* TDetailGrids::Add() {
    // FItems owns the new item; the returned pointer is for use only and must not be kept past
    // Clear().
    return FItems.Add(std::unique_ptr<TDetailGrid>(new TDetailGrid(this)));
}

TDetailGrid* TDetailGrids::Insert(int Index) {
    return FItems.Insert(Index, std::unique_ptr<TDetailGrid>(new TDetailGrid(this)));
}

void TDetailGrids::Clear() {
    FItems.Clear();
}

int TDetailGrids::IndexOf(const TDetailGrid* item) const {
    return FItems.IndexOf(item);
}

} // namespace data
