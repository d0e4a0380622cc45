/*
 * Provides the shared popup menu of the data grids and the panels that open from a grid: column
 * visibility, summary type, memo, date and time, and spreadsheet import. One hidden form holds the
 * menu and the panels; a guarded static pointer finds it, and RegisterGridMenu gives the grid
 * class callbacks that reach it. Menu handlers take their grid from the menu's popup component,
 * while the panels remember theirs in GccRyRxDbGrid. The panels are lent to a popup or a modal
 * host form, which is why handlers compare window() with this form before they set a modal result.
 */
#include "controls/K_RyRxDBGridGenelU.h"

#include "controls/DBGCustomize.h"
#include "controls/RyDGEditors.h"
#include "controls/RyEdit.h"
#include "controls/RyImageList.h"
#include "controls/RyListDragScroll.h"
#include "controls/RyPopup.h"
#include "core/FileSearch.h"
#include "data/RyExcel.h"
#include "data/RySummaryFooter.h"
#include "general/RyGenelU.h"
#include "platform/db/Column.h"
#include "platform/db/DBMemo.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Seams.h"
#include "platform/win/DriveMap.h"

#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSpinBox>
#include <cmath>

namespace controls {

using data::IsPlainFileName;
using data::ReadGridGlobalSettings;
using data::TRyFooterCalcEdit;
using data::TRYRXDBGrid;
using data::WriteGridGlobalSettings;
using enum data::TRYRXDBGrid::TRyGridPopupMenuType;
using enum data::TRYRXDBGrid::TRyOption;

namespace {

// The guarded pointer turns null by itself when the form is destroyed, for instance together with
// its owner, so callers test it on every use instead of keeping a copy.
QPointer<TK_RyRxDBGridGenelF>& SharedGenelForm() {
    static QPointer<TK_RyRxDBGridGenelF> form;
    return form;
}

QPointer<TRyRxDBGridPopup>& CurrentGridPopup() {
    static QPointer<TRyRxDBGridPopup> popup;
    return popup;
}

// Height of one line of the column-visibility list.
constexpr int kListLine = 14;

// Compares field pointers, not names. Null means that no column shows the field; callers then use
// the field's own label or an empty caption.
db::TColumn* ColumnOfField(TRYRXDBGrid* grid, const db::TField* field) {
    for (db::TColumn* c : grid->Columns())
        if (c->Field() == field) return c;
    return nullptr;
}

} // namespace

// A function-local static is built on first use, so other modules can fill it during their own
// start-up whatever the order of initialisation.
TGridMenuServices& GridMenuServices() {
    static TGridMenuServices services;
    return services;
}

namespace {

// The chart report module fills these; the spreadsheet reader falls back to the form's own RyExcel1.
const vcl::TSeam kGridMenuSeams[] = {
    {"grid menu: chart report commands", [] { return bool(GridMenuServices().ChartReport); }},
    {"grid menu: chart report page", [] { return bool(GridMenuServices().BuildChartPanels); }},
};

} // namespace

// ---- the form ----

namespace {

// A 16-pixel picture of a summary type: a coloured tile with the type's mark.
QPixmap SummaryTypePicture(int index) {
    // The index must lie between 0 and 5: it also selects the tile colour from a table of six
    // entries without a check. The default branch of the switch therefore draws index 5.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor tiles[] = {QColor(0x2E, 0x6D, 0xB4), QColor(0x3A, 0x8F, 0x5C), QColor(0x8A, 0x5A, 0xB5),
                                   QColor(0xC2, 0x5B, 0x1F), QColor(0x1F, 0x8A, 0x9E), QColor(0x9A, 0x9A, 0x9A)};
    p.setPen(Qt::NoPen);
    p.setBrush(tiles[index]);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    QFont font = p.font();
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    const QRectF box(0, 0, 16, 16);
    switch (index) {
    case 0: // sum
        p.drawText(box, Qt::AlignCenter, QStringLiteral("Σ"));
        break;
    case 1: // average: x with a bar
        p.drawText(box.adjusted(0, 2, 0, 0), Qt::AlignCenter, QStringLiteral("x"));
        p.drawLine(QPointF(5, 4), QPointF(11, 4));
        break;
    case 2: // count
        p.drawText(box, Qt::AlignCenter, QStringLiteral("#"));
        break;
    case 3:   // maximum: up
    case 4: { // minimum: down
        // One set of coordinates serves both directions, mirrored about y = 8. Up has its tip at y
        // 3, its base at 10 and the bar at 13; down has them at 13, 6 and 3.
        const bool up = index == 3;
        QPainterPath arrow;
        arrow.moveTo(8, up ? 3 : 13);
        arrow.lineTo(13, up ? 10 : 6);
        arrow.lineTo(3, up ? 10 : 6);
        arrow.closeSubpath();
        p.drawPath(arrow);
        p.drawLine(QPointF(4, up ? 13 : 3), QPointF(12, up ? 13 : 3));
        break;
    }
    default: // none
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(8, 8), 4, 4);
        p.drawLine(QPointF(4, 12), QPointF(12, 4));
        break;
    }
    return pixmap;
}

} // namespace

// The order of the steps matters: the drag scroller needs the column list made by BuildPanels and
// the timer, and the chart module is handed TabGrafik, which must exist by then.
TK_RyRxDBGridGenelF::TK_RyRxDBGridGenelF(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetName(QStringLiteral("K_RyRxDBGridGenelF"));
    GridYetki = new TGridYetki;
    GridYetki->setParent(this);
    BuildMenu();
    BuildPanels();
    ImageList16 = new TImageList(this);
    ImageList16->SetName(QStringLiteral("ImageList16"));
    // Pictures are numbered sum, average, count, maximum, minimum, none. SummaryTypeList starts
    // with none instead, so list row 1 (sum) goes with picture 0, and row 0 with picture 5.
    for (int i = 0; i < 6; ++i)
        ImageList16->Add(SummaryTypePicture(i));
    RyPopup1 = new TRyPopup(this);
    RyPopup1->SetName(QStringLiteral("RyPopup1"));
    RyPopup1->OnPopupClose = [this](QObject* Sender, vcl::TCloseAction& Action) { RyPopup1PopupClose(Sender, Action); };
    TimerMOVE = new vcl::TTimer(this);
    TimerMOVE->SetName(QStringLiteral("TimerMOVE"));
    TimerMOVE->SetEnabled(false);
    TimerMOVE->SetInterval(100);
    TimerMOVE->OnTimer = [this](QObject* Sender) { TimerMOVETimer(Sender); };
    ColDragScroll = new TListDragScroll(CheckListBoxCol, TimerMOVE);
    RyExcel1 = new data::TRyExcel(this);
    RyExcel1->SetName(QStringLiteral("RyExcel1"));
    if (GridMenuServices().BuildChartPanels) GridMenuServices().BuildChartPanels(TabGrafik);
    FinishCreate();
    // The first form created becomes the shared one; a further instance does not displace it while
    // it lives.
    if (!SharedGenelForm()) SharedGenelForm() = this;
    Cevir(RyGenel());
}

void TK_RyRxDBGridGenelF::Cevir(general::TRyGenelCmp* Genel) {
    core::TFileSearch* fs = Genel ? Genel->FileSearch() : nullptr;
    // FCevirmen remembers the translation source last applied, so repeated calls with the same one
    // cost nothing, and a different one translates the form again.
    if (!fs || fs == FCevirmen) return;
    FCevirmen = fs;
    Genel->ControlDilYukle(this);
}

TK_RyRxDBGridGenelF::~TK_RyRxDBGridGenelF() {
    // An open popup is closed while the form's members still exist, since closing runs
    // RyPopup1PopupClose, which uses the timer, the panels and the menu.
    if (RyPopup1 && RyPopup1->PopupForm()) RyPopup1->FormPopupClose();
    if (SharedGenelForm() == this) SharedGenelForm() = nullptr;
}

TK_RyRxDBGridGenelF* TK_RyRxDBGridGenelF::Shared() {
    return SharedGenelForm();
}

TK_RyRxDBGridGenelF* TK_RyRxDBGridGenelF::Ensure(vcl::TComponent* AOwner) {
    RegisterGridMenu();
    // The result of new is not kept because the constructor enters the form as the shared one.
    // AOwner counts only when a form is created here; an existing form keeps its owner.
    if (!SharedGenelForm()) new TK_RyRxDBGridGenelF(AOwner);
    return SharedGenelForm();
}

// Creates one entry under the given parent. A null handler serves separators (caption "-") and
// entries that merely open a submenu. The name is more than decoration: GrafikRaporuClick passes
// it on to tell its entries apart.
vcl::TMenuItem* TK_RyRxDBGridGenelF::Item(vcl::TMenuItem* parent, const char* name, const QString& caption,
                                          void (TK_RyRxDBGridGenelF::*handler)(QObject*)) {
    auto* item = new vcl::TMenuItem(this);
    item->SetName(QString::fromLatin1(name));
    item->SetCaption(caption);
    if (handler) item->OnClick = [this, handler](QObject* Sender) { (this->*handler)(Sender); };
    parent->Add(item);
    return item;
}

void TK_RyRxDBGridGenelF::BuildMenu() {
    using F = TK_RyRxDBGridGenelF;
    PopupGrid = new vcl::TPopupMenu(this);
    PopupGrid->SetName(QStringLiteral("PopupGrid"));
    PopupGrid->OnPopup = [this](QObject* Sender) { PopupGridPopup(Sender); };
    vcl::TMenuItem* root = PopupGrid->Items();
    GridArrange1 = Item(root, "GridArrange1", QStringLiteral("Tablo Yerleşimi"));
    TabloYerleiminiKaydet1 = Item(GridArrange1, "TabloYerleiminiKaydet1", QStringLiteral("Tablo Yerleşimini Kaydet"),
                                  &F::TabloYerleiminiKaydet1Click);
    KayitliTabloYerlesiminiYukle1 =
        Item(GridArrange1, "KayitliTabloYerlesiminiYukle1", QStringLiteral("Kayıtlı Tablo Yerleşimini Yükle"),
             &F::KayitliTabloYerlesiminiYukle1Click);
    N9 = Item(GridArrange1, "N9", QStringLiteral("-"));
    OrjinalTabloYerleiminiYukle1 =
        Item(GridArrange1, "OrjinalTabloYerleiminiYukle1", QStringLiteral("Orjinal Tablo Yerleşimini Yükle"),
             &F::OrjinalTabloYerleiminiYukle1Click);
    N12 = Item(root, "N12", QStringLiteral("-"));
    DisaAktar1 = Item(root, "DisaAktar1", QStringLiteral("Aktar"));
    ExceleAktar1 = Item(DisaAktar1, "ExceleAktar1", QStringLiteral("Excel' e Aktar"), &F::ExceleAktar1Click);
    // Shares the handler of ExceleAktar1, which compares Sender with this item to choose the
    // output kind; the item must therefore stay a member.
    OpenOfficeAktar1 = Item(DisaAktar1, "OpenOfficeAktar1", QStringLiteral("Open Office Aktar"), &F::ExceleAktar1Click);
    // This entry and ExceleAktar3 share one handler too; Sender decides whether the detailed form
    // is exported.
    ExceleAktar2 = Item(DisaAktar1, "ExceleAktar2", QStringLiteral("Excel'e Formatlı Aktar"), &F::DetayliAktarClick);
    ExceleAktar3 =
        Item(DisaAktar1, "ExceleAktar3", QStringLiteral("Excel'e Formatlı Aktar (Detaylı)"), &F::DetayliAktarClick);
    N3 = Item(DisaAktar1, "N3", QStringLiteral("-"));
    HTMLyeAktar1 = Item(DisaAktar1, "HTMLyeAktar1", QStringLiteral("HTML' ye Aktar"), &F::HTMLyeAktar1Click);
    XMLAktar1 = Item(DisaAktar1, "XMLAktar1", QStringLiteral("XML'e Aktar"), &F::XMLAktar1Click);
    N4 = Item(DisaAktar1, "N4", QStringLiteral("-"));
    ExceldenAktar1 = Item(DisaAktar1, "ExceldenAktar1", QStringLiteral("Excel' den Aktar"), &F::ExceldenAktar1Click);
    GrafikRaporu = Item(root, "GrafikRaporu", QStringLiteral("Grafik Raporu"));
    GrfOnizleme = Item(GrafikRaporu, "GrfOnizleme", QStringLiteral("Grafik Raporu Önizleme"), &F::GrafikRaporuClick);
    N2 = Item(GrafikRaporu, "N2", QStringLiteral("-"));
    GrfEkle = Item(GrafikRaporu, "GrfEkle", QStringLiteral("Yeni Grafik Raporu Ekle"), &F::GrafikRaporuClick);
    GrfTasarla =
        Item(GrafikRaporu, "GrfTasarla", QStringLiteral("Kayıtlı Grafik Raporu Tasarla"), &F::GrafikRaporuClick);
    GrfSil = Item(GrafikRaporu, "GrfSil", QStringLiteral("Grafik Raporu Sil"), &F::GrafikRaporuClick);
    SeciliCikti1 = Item(root, "SeciliCikti1", QStringLiteral("Seçili Çıktı"), &F::SeciliCikti1Click);
    N13 = Item(root, "N13", QStringLiteral("-"));
    CokluSecim1 = Item(root, "CokluSecim1", QStringLiteral("Çoklu Seçim"), &F::CokluSecim1Click);
    Ozelletir1 = Item(root, "Ozelletir1", QStringLiteral("Özelleştir"), &F::Ozelletir1Click);
    TabCustomize1 = Item(root, "TabCustomize1", QStringLiteral("Tab Sıralaması Özelleştir"), &F::TabCustomize1Click);
    N1 = Item(root, "N1", QStringLiteral("-"));
    AltToplam = Item(root, "AltToplam", QStringLiteral("Alt Toplamı Göster"), &F::AltToplamClick);
    AlToplamCizgi = Item(root, "AlToplamCizgi", QStringLiteral("-"));
    TamEkran1 = Item(root, "TamEkran1", QStringLiteral("Tam Ekran"), &F::TamEkran1Click);
    N5 = Item(root, "N5", QStringLiteral("-"));
    AlanAl1 = Item(root, "AlanAl1", QStringLiteral("****** Alan Al ******"), &F::AlanAl1Click);
    // Hidden until TRyRxDBGridPopup::SetComponent finds the file that switches it on.
    AlanAl1->SetVisible(false);
}

void TK_RyRxDBGridGenelF::BuildPanels() {
    // The page control is where the panels are parked. Each panel is built hidden on TabKarisik
    // and shown later through RyPopup1 or PanelFormGoster.
    PageControlGrafik = new vcl::TPageControl(this, this);
    PageControlGrafik->SetName(QStringLiteral("PageControlGrafik"));
    TabKarisik = new vcl::TTabSheet(this, PageControlGrafik);
    TabKarisik->SetName(QStringLiteral("TabKarisik"));
    TabKarisik->SetCaption(QStringLiteral("Karışık"));
    // The chart report designer's panels go on this page.
    TabGrafik = new vcl::TTabSheet(this, PageControlGrafik);
    TabGrafik->SetName(QStringLiteral("TabGrafik"));
    TabGrafik->SetCaption(QStringLiteral("Grafik Raporu İşlemleri"));

    // Date and time
    GroupDATE = new vcl::TPanel(this, TabKarisik);
    GroupDATE->SetName(QStringLiteral("GroupDATE"));
    GroupDATE->SetCaption(QString());
    GroupDATE->SetBounds(0, 0, 240, 84);
    GroupDATEBox = new vcl::TGroupBox(this, GroupDATE);
    GroupDATEBox->SetName(QStringLiteral("GroupDATEBox"));
    GroupDATEBox->SetAlign(vcl::alClient);
    sDBDateEdit1 = new TRyDateEdit(this, GroupDATEBox);
    sDBDateEdit1->SetName(QStringLiteral("sDBDateEdit1"));
    sDBDateEdit1->SetBounds(8, 22, 104, 24);
    RyDBTimeEdit1 = new TRyTimeEdit(this, GroupDATEBox);
    RyDBTimeEdit1->SetName(QStringLiteral("RyDBTimeEdit1"));
    RyDBTimeEdit1->SetTimeFormat(AtfSSDDSS);
    RyDBTimeEdit1->SetBounds(118, 22, 80, 24);
    sButton1 = new vcl::TButton(this, GroupDATEBox);
    sButton1->SetName(QStringLiteral("sButton1"));
    sButton1->SetCaption(QStringLiteral("Tamam"));
    sButton1->SetBounds(118, 52, 80, 24);
    // The button has no modal result of its own: sButton1Click sets the host's result after it has
    // checked the date, so a wrong date keeps the panel open.
    sButton1->OnClick = [this](QObject* Sender) { sButton1Click(Sender); };
    // Tab goes from the date to the time, then to the button.
    QWidget::setTabOrder(sDBDateEdit1, RyDBTimeEdit1);
    QWidget::setTabOrder(RyDBTimeEdit1, sButton1);
    // The filter is this form's eventFilter, which passes typed characters of both editors to the
    // general component first.
    sDBDateEdit1->installEventFilter(this);
    RyDBTimeEdit1->installEventFilter(this);
    GroupDATE->SetVisible(false);

    // Memo
    PanelBLOB = new vcl::TPanel(this, TabKarisik);
    PanelBLOB->SetName(QStringLiteral("PanelBLOB"));
    PanelBLOB->SetCaption(QString());
    PanelBLOB->SetBounds(0, 0, 400, 260);
    MemoBLOB = new db::TDBMemo(this, PanelBLOB);
    MemoBLOB->SetName(QStringLiteral("MemoBLOB"));
    BtnOK = new vcl::TButton(this, PanelBLOB);
    BtnOK->SetName(QStringLiteral("BtnOK"));
    BtnOK->SetCaption(QStringLiteral("Tamam"));
    BtnOK->SetModalResult(vcl::mrOk);
    BtnOK->SetAlign(vcl::alBottom);
    MemoBLOB->SetAlign(vcl::alClient);
    MemoBLOB->installEventFilter(this);
    PanelBLOB->SetVisible(false);

    // Column visibility
    PanelColVisbleState = new vcl::TPanel(this, TabKarisik);
    PanelColVisbleState->SetName(QStringLiteral("PanelColVisbleState"));
    PanelColVisbleState->SetCaption(QString());
    CheckListBoxCol = new vcl::TCheckListBox(this, PanelColVisbleState);
    CheckListBoxCol->SetName(QStringLiteral("CheckListBoxCol"));
    CheckListBoxCol->SetAlign(vcl::alClient);
    // Entries fill a list column from top to bottom and then start the next one. ColVisibleFormAc
    // sizes the panel for exactly this flow, with the number of columns worked out by
    // ColVisibleLayout.
    CheckListBoxCol->setFlow(QListView::TopToBottom);
    CheckListBoxCol->setWrapping(true);
    CheckListBoxCol->setResizeMode(QListView::Adjust);
    CheckListBoxCol->setUniformItemSizes(true);
    // The list is made to fit: no frame and no scroll bars take its room.
    CheckListBoxCol->setFrameShape(QFrame::NoFrame);
    CheckListBoxCol->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CheckListBoxCol->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CheckListBoxCol->setDragDropMode(QAbstractItemView::InternalMove);
    CheckListBoxCol->setDefaultDropAction(Qt::MoveAction);
    CheckListBoxCol->OnClickCheck = [this](QObject* Sender) { CheckListBoxColClickCheck(Sender); };
    CheckListBoxCol->viewport()->installEventFilter(this);
    // Qt reports the target row as counted before the move. Dragging row 1 to in front of row 4
    // gives start 1 and row 4, and the entry ends at 3, hence the minus one; dragging row 3 up to
    // 1 needs no correction.
    connect(CheckListBoxCol->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int, const QModelIndex&, int row) {
                CheckListBoxColDragDrop(start, row > start ? row - 1 : row);
            });
    PanelColVisbleState->SetVisible(false);

    // Summary type
    PanelSummaryType = new vcl::TPanel(this, TabKarisik);
    PanelSummaryType->SetName(QStringLiteral("PanelSummaryType"));
    PanelSummaryType->SetCaption(QString());
    PanelSummaryType->SetBounds(0, 0, 120, 100);
    SummaryTypeList = new vcl::TListBox(this, PanelSummaryType);
    SummaryTypeList->SetName(QStringLiteral("SummaryTypeList"));
    SummaryTypeList->SetAlign(vcl::alClient);
    // The row number is cast straight to data::TMathType, and back when the list opens, so the
    // order of these texts must follow the order of that type's values.
    SummaryTypeList->addItems({QStringLiteral("Hiçbiri"), QStringLiteral("Toplamı"), QStringLiteral("Ortalaması"),
                               QStringLiteral("Kayıt Sayısı"), QStringLiteral("Maksimum"), QStringLiteral("Minimum")});
    connect(SummaryTypeList, &QListWidget::itemClicked, this, [this] { SummaryTypeListClick(SummaryTypeList); });
    PanelSummaryType->SetVisible(false);

    // Spreadsheet import
    PanelExceldenAktar = new vcl::TPanel(this, TabKarisik);
    PanelExceldenAktar->SetName(QStringLiteral("PanelExceldenAktar"));
    PanelExceldenAktar->SetCaption(QString());
    PanelExceldenAktar->SetBounds(0, 0, 420, 344);
    auto* label = new vcl::TLabel(this, PanelExceldenAktar);
    label->SetCaption(QStringLiteral("Excel Dosyası / Sayfası"));
    label->SetBounds(8, 8, 200, 16);
    FilenameEditExcel = new TRyFilenameEdit(this, PanelExceldenAktar);
    FilenameEditExcel->SetName(QStringLiteral("FilenameEditExcel"));
    FilenameEditExcel->SetFilter(QStringLiteral("Excel Dosyaları|*.xls;*.xlsx;*.ods|Tüm Dosyalar (*.*)|*.*"));
    FilenameEditExcel->SetDialogTitle(QStringLiteral("Excel Dosyası Seçiniz"));
    FilenameEditExcel->SetBounds(8, 26, 330, 22);
    SpinEditExcelPage = new QSpinBox(PanelExceldenAktar);
    SpinEditExcelPage->setObjectName(QStringLiteral("SpinEditExcelPage"));
    SpinEditExcelPage->setRange(1, 999);
    SpinEditExcelPage->setGeometry(344, 26, 66, 22);
    RadioGroupExcelType = new vcl::TRadioGroup(this, PanelExceldenAktar);
    RadioGroupExcelType->SetName(QStringLiteral("RadioGroupExcelType"));
    RadioGroupExcelType->SetCaption(QStringLiteral("Excel Türü"));
    // The position carries meaning: RadioGroupExcelTypeClick treats index 1 as Open Office and any
    // other index as Excel, and the index is what the settings store.
    RadioGroupExcelType->SetItems({QStringLiteral("Microsoft Office Excel"), QStringLiteral("Open Office")});
    RadioGroupExcelType->SetColumns(2);
    RadioGroupExcelType->SetItemIndex(0);
    RadioGroupExcelType->SetBounds(8, 54, 402, 62);
    RadioGroupExcelType->OnClick = [this](QObject* Sender) { RadioGroupExcelTypeClick(Sender); };
    auto* group = new vcl::TGroupBox(this, PanelExceldenAktar);
    group->setTitle(QStringLiteral("Aktarım Listesi ve Sırası"));
    group->SetBounds(8, 120, 402, 160);
    ListBoxAktarimList = new vcl::TListBox(this, group);
    ListBoxAktarimList->SetName(QStringLiteral("ListBoxAktarimList"));
    ListBoxAktarimList->SetAlign(vcl::alClient);
    CheckBASLIK = new vcl::TCheckBox(this, PanelExceldenAktar);
    CheckBASLIK->SetName(QStringLiteral("CheckBASLIK"));
    CheckBASLIK->setText(QStringLiteral("İlk satır başlıkları içerir"));
    CheckBASLIK->SetBounds(8, 286, 240, 20);
    BtnExcelIptal = new vcl::TButton(this, PanelExceldenAktar);
    BtnExcelIptal->SetName(QStringLiteral("BtnExcelIptal"));
    BtnExcelIptal->SetCaption(QStringLiteral("İptal"));
    BtnExcelIptal->SetModalResult(vcl::mrCancel);
    BtnExcelIptal->SetBounds(240, 312, 80, 26);
    sBitBtnRY6 = new vcl::TButton(this, PanelExceldenAktar);
    sBitBtnRY6->SetName(QStringLiteral("sBitBtnRY6"));
    sBitBtnRY6->SetCaption(QStringLiteral("Tamam"));
    sBitBtnRY6->SetBounds(330, 312, 80, 26);
    // Unlike the cancel button this one has no modal result, because the import may fail; the
    // handler ends the host form itself after success.
    sBitBtnRY6->OnClick = [this](QObject* Sender) { sBitBtnRY6Click(Sender); };
    PanelExceldenAktar->SetVisible(false);
}

// Prefers the component of the popup that owns this form. When the owner is something else, when
// nothing was set, or when the object is of another class, the default instance answers, and that
// may be null.
general::TRyGenelCmp* TK_RyRxDBGridGenelF::RyGenel() const {
    if (TRyRxDBGridPopup* popup = RyRxDBGridPopup())
        if (auto* genel = qobject_cast<general::TRyGenelCmp*>(popup->RyGenel.data())) return genel;
    return general::DefaultGenelCmp();
}

TRyRxDBGridPopup* TK_RyRxDBGridGenelF::RyRxDBGridPopup() const {
    // Null when the form was created through Ensure with a grid as its owner, so callers have to
    // test the result.
    return dynamic_cast<TRyRxDBGridPopup*>(Owner());
}

TRYRXDBGrid* TK_RyRxDBGridGenelF::GetRyRxDbGrid() const {
    // Depends on the menu's popup component: a handler called without one gets null and does
    // nothing. Panels that stay open after the menu has closed use GccRyRxDbGrid instead.
    return qobject_cast<TRYRXDBGrid*>(PopupGrid->PopupComponent());
}

QString TK_RyRxDBGridGenelF::ProgramDizini() const {
    general::TRyGenelCmp* genel = RyGenel();
    return genel ? genel->ProgramDizini() : QString();
}

// ---- the menu ----

void TK_RyRxDBGridGenelF::OpenGlobalIni() {
    // The settings are read once and then kept in memory; sBitBtnRY6Click changes this copy and
    // writes it back.
    if (GlobalIniOpen) return;
    GlobalIni = ReadGridGlobalSettings(RyGenel());
    GlobalIniOpen = true;
}

general::TRyGenelCmp* TK_RyRxDBGridGenelF::GenelOf(TRYRXDBGrid* Grid) const {
    // The grid's own component goes before the one of the form, since one shared form serves grids
    // with different components. Grid must not be null.
    if (auto* genel = dynamic_cast<general::TRyGenelCmp*>(Grid->RyGenel1())) return genel;
    return RyGenel();
}

// Adapts the shared menu to the grid it is about to open on. Visibility and captions are set again
// on each opening, because the previous opening may have been for another grid.
void TK_RyRxDBGridGenelF::PopupGridPopup(QObject*) {
    TRYRXDBGrid* G = GetRyRxDbGrid();
    if (!G) return;
    OpenGlobalIni();
    const bool full = G->Ry_PopupMenuType() == gptFullMenu;
    CokluSecim1->SetVisible(!G->F_FieldOrigin().trimmed().isEmpty());
    for (vcl::TMenuItem* item : {GridArrange1, TabloYerleiminiKaydet1, KayitliTabloYerlesiminiYukle1,
                                 OrjinalTabloYerleiminiYukle1, Ozelletir1, TamEkran1})
        item->SetVisible(full);
    SeciliCikti1->SetVisible(full && GridYetki->SeciliCikti);
    TabCustomize1->SetVisible(G->Ry_CustomTabOrder() && !G->ReadOnly());
    XMLAktar1->SetVisible(ExceleAktar1->Visible());
    GrafikRaporu->SetVisible(G->Ry_Options() & Export_Graphics);
    // The same column test decides here whether the import is offered and later which fields it
    // fills.
    ExceldenAktar1->SetVisible(!ImportColumns(G).isEmpty());
    general::TRyGenelCmp* genel = RyGenel();
    // Without a general component the source text itself becomes the caption.
    auto tr = [genel](const QString& s) { return genel ? genel->_(s) : s; };
    AltToplam->SetCaption(G->Ry_SummaryFooter() ? tr(QStringLiteral("Alt Toplamı Gizle"))
                                                : tr(QStringLiteral("Alt Toplamı Göster")));
    CokluSecim1->SetCaption((G->Options() & db::dgMultiSelect) ? tr(QStringLiteral("Çoklu Seçimi Kaldır"))
                                                               : tr(QStringLiteral("Çoklu Seçim Yap")));
    // The host's handler runs after the standard visibility has been set, so it can override those
    // choices.
    if (TRyRxDBGridPopup* popup = RyRxDBGridPopup()) vcl::CallEvent(popup->OnShowPopup, PopupGrid);
    // Set after OnShowPopup on purpose: a handler that hides ExceleAktar1 takes both formatted
    // exports with it. The detailed one also needs at least one detail grid.
    ExceleAktar2->SetVisible(ExceleAktar1->Visible());
    ExceleAktar3->SetVisible(ExceleAktar1->Visible() && G->RY_DetailGrid().Count() > 0);
}

QString TK_RyRxDBGridGenelF::LayoutName(TRYRXDBGrid* Grid, const QString& suffix) const {
    general::TRyGenelCmp* genel = RyGenel();
    if (!genel) return QString();
    // For an owner class TOrderForm, a grid Grid1, no extra parameter and the suffix ".ini" this
    // gives "TOrderForm_Grid1.ini". An empty result tells the caller that there is nothing to
    // load.
    const QString name = Grid->OwnerClassName() + QLatin1Char('_') + Grid->Name() + Grid->RY_IniEkParam() + suffix;
    // Names come from the program's own forms; one that is no single file name is not used.
    if (!IsPlainFileName(name)) return QString();
    return genel->GridDizini() + name;
}

void TK_RyRxDBGridGenelF::SaveLayout(TRYRXDBGrid* Grid) {
    general::TRyGenelCmp* genel = RyGenel();
    if (!genel) return;
    // When the grid asks for it, a digest of its columns goes into the name, so different column
    // sets are saved apart: "TOrderForm_<digest>_Grid1.ini" instead of "TOrderForm_Grid1.ini".
    const QString D = Grid->GridSaveMD5() ? Grid->GetColumnsMD5() : QString();
    QString name = Grid->OwnerClassName();
    if (!D.isEmpty()) name += QLatin1Char('_') + D;
    name += QLatin1Char('_') + Grid->Name() + Grid->RY_IniEkParam();
    if (!IsPlainFileName(name + QStringLiteral(".ini"))) return;
    Grid->Save(genel->GridDizini() + name + QStringLiteral(".ini"));
}

void TK_RyRxDBGridGenelF::RunCustomizeEvents(TRYRXDBGrid* Grid) {
    // Both events get this form as the sender, not the grid. Handlers may change the columns,
    // which is why CheckListBoxColClickCheck reads the visibility back afterwards.
    vcl::CallEvent(Grid->OnCustomize, static_cast<QObject*>(this));
    vcl::CallEvent(Grid->OnCustomizePanel, static_cast<QObject*>(this));
}

void TK_RyRxDBGridGenelF::TabloYerleiminiKaydet1Click(QObject*) {
    if (TRYRXDBGrid* G = GetRyRxDbGrid()) SaveLayout(G);
}

void TK_RyRxDBGridGenelF::LoadLayout(const QString& suffix) {
    TRYRXDBGrid* G = GetRyRxDbGrid();
    if (!G) return;
    const QString file = LayoutName(G, suffix);
    if (file.isEmpty()) return;
    // OnCustomize follows the load, so the host can adjust columns that the file has just changed.
    G->Load(file);
    vcl::CallEvent(G->OnCustomize, static_cast<QObject*>(this));
}

void TK_RyRxDBGridGenelF::KayitliTabloYerlesiminiYukle1Click(QObject*) {
    LoadLayout(QStringLiteral(".ini"));
}

// The suffix "_o.ini" names the original layout, kept beside the user's ".ini" under the same base
// name.
void TK_RyRxDBGridGenelF::OrjinalTabloYerleiminiYukle1Click(QObject*) {
    LoadLayout(QStringLiteral("_o.ini"));
}

void TK_RyRxDBGridGenelF::ExceleAktar1Click(QObject* Sender) {
    TRYRXDBGrid* G = GetRyRxDbGrid();
    if (!G) return;
    TRyRxDBGridPopup* popup = RyRxDBGridPopup();
    // Works on a copy of the popup's password. The copy is stored back after the handler has run,
    // so a password changed there serves this export and the next one.
    QString password = popup ? popup->ExcelSifreStr : QString();
    if (popup && popup->OnExceleAktar) {
        popup->OnExceleAktar(popup, G, password);
        popup->ExcelSifreStr = password;
    }
    G->ExcelAktar(ProgramDizini() + QStringLiteral("TEMP/Temp"), 0, Sender == OpenOfficeAktar1 ? 3 : 1, password);
}

void TK_RyRxDBGridGenelF::DetayliAktarClick(QObject* Sender) {
    TRYRXDBGrid* G = GetRyRxDbGrid();
    if (!G) return;
    // The formatted workbook under the general component's busy state, ended also when the export fails.
    general::TRyGenelCmp* genel = GenelOf(G);
    if (genel) genel->FFormFiltreBasla(this, nullptr, QString());
    try {
        G->ExportFormattedXLS(Sender == ExceleAktar3);
    } catch (...) {
        // The busy state has to end on this path as well, before the exception travels on to the
        // caller.
        if (genel) genel->FFormFiltreBitir(this, nullptr);
        throw;
    }
    if (genel) genel->FFormFiltreBitir(this, nullptr);
}

void TK_RyRxDBGridGenelF::HTMLyeAktar1Click(QObject*) {
    if (TRYRXDBGrid* G = GetRyRxDbGrid()) G->HTMLAktar(ProgramDizini() + QStringLiteral("TEMP/Temp"));
}

void TK_RyRxDBGridGenelF::XMLAktar1Click(QObject*) {
    if (TRYRXDBGrid* G = GetRyRxDbGrid()) G->ExportToXML(ProgramDizini() + QStringLiteral("TEMP/Temp"));
}

void TK_RyRxDBGridGenelF::SeciliCikti1Click(QObject*) {
    if (TRYRXDBGrid* G = GetRyRxDbGrid()) G->SeciliCikti();
}

void TK_RyRxDBGridGenelF::CokluSecim1Click(QObject*) {
    // The exclusive-or flips this one option and leaves the others as they are; PopupGridPopup
    // words the caption from the result at the next opening.
    if (TRYRXDBGrid* G = GetRyRxDbGrid()) G->SetOptions(G->Options() ^ db::dgMultiSelect);
}

void TK_RyRxDBGridGenelF::Ozelletir1Click(QObject*) {
    TRYRXDBGrid* G = GetRyRxDbGrid();
    if (!G) return;
    // The grid is given the component first, so that it is in place when the customize dialog
    // runs.
    G->SetRyGenel1(RyGenel());
    G->Customize();
}

void TK_RyRxDBGridGenelF::TabCustomize1Click(QObject*) {
    if (TRYRXDBGrid* G = GetRyRxDbGrid()) G->ExecuteTabOrderDialog();
}

void TK_RyRxDBGridGenelF::AltToplamClick(QObject*) {
    if (TRYRXDBGrid* G = GetRyRxDbGrid()) G->SetRy_SummaryFooter(!G->Ry_SummaryFooter());
}

void TK_RyRxDBGridGenelF::TamEkran1Click(QObject*) {
    TRYRXDBGrid* G = GetRyRxDbGrid();
    if (general::TRyGenelCmp* genel = RyGenel(); G && genel) genel->GridTamEkran(G);
}

void TK_RyRxDBGridGenelF::GrafikRaporuClick(QObject* Sender) {
    TRYRXDBGrid* G = GetRyRxDbGrid();
    auto* item = dynamic_cast<vcl::TMenuItem*>(vcl::ComponentOf(Sender));
    if (!G || !item) return;
    // The four chart entries share this handler, and the service tells them apart by the item's
    // name; renaming an entry changes what the service receives. Without a registered service the
    // click does nothing.
    if (GridMenuServices().ChartReport) GridMenuServices().ChartReport(G, item->Name());
}

void TK_RyRxDBGridGenelF::AlanAl1Click(QObject*) {
    TRYRXDBGrid* G = GetRyRxDbGrid();
    if (!G || !G->DataSet()) return;
    const QString title = windowTitle();
    const QString group = vcl::InputBox(title, QStringLiteral("Grup Adı"), QString());
    const QString groupDisplay = vcl::InputBox(title, QStringLiteral("Grup Adı Display"), QString());
    const QString dsName = vcl::InputBox(title, QStringLiteral("DataSet Adı"), QString());
    const QString dsDisplay = vcl::InputBox(title, QStringLiteral("DataSet Adı Display"), QString());
    // The display name becomes a file name: one plain name only.
    if (!IsPlainFileName(dsDisplay + QStringLiteral(".txt"))) return;
    rtl::TStringList lines;
    // The first line carries the display names and later lines leave those places empty, so the
    // positions stay equal: "G|Group|D|Data|ID|No|" is followed by "G||D||NAME|Name|". A field
    // without a column gets an empty caption.
    bool first = true;
    for (db::TField* f : G->DataSet()->Fields()) {
        db::TColumn* c = ColumnOfField(G, f);
        const QString caption = c ? c->Title().Caption() : QString();
        const QString bar = QStringLiteral("|");
        if (first)
            lines.Add(group + bar + groupDisplay + bar + dsName + bar + dsDisplay + bar + f->FieldName() + bar +
                      caption + bar);
        else
            lines.Add(group + QStringLiteral("||") + dsName + QStringLiteral("||") + f->FieldName() + bar + caption +
                      bar);
        first = false;
    }
    const QString folder = ProgramDizini();
    // An empty folder means that there is no general component; the name alone would put the file
    // into the current directory.
    if (folder.isEmpty()) return;
    lines.SaveToFile(folder + dsDisplay + QStringLiteral(".txt"), rtl::TextEncoding::Ansi);
}

// ---- column visibility ----

void TK_RyRxDBGridGenelF::ColVisibleLayout(int n, int RowHeights, int ScreenHeight, int& top, int& k, int& h) {
    // Tries more and more list columns until the list fits under the titles or above them. With n
    // 50, RowHeights 20, ScreenHeight 800 and top 450, one column is 704 high and fits nowhere;
    // two columns are 354 high, still too much below (824) but not above, so top becomes 96 and k
    // 2.
    for (k = 1;; ++k) {
        // Integer division rounded up: 5 entries in 2 columns need 3 lines, which makes 3 * 14 + 4
        // = 46 pixels.
        h = kListLine * ((n + k - 1) / k) + 4;
        if (RowHeights + top + h < ScreenHeight) {
            top += RowHeights;
            return;
        }
        if (top >= h) {
            top -= h;
            return;
        }
        // With one column per entry the height cannot shrink further, so the search has to stop
        // here. The lower limit of 1 ends it for a grid without columns too.
        if (k >= std::max(n, 1)) {
            // Not even one line per list column fits: the list goes under the titles.
            top += RowHeights;
            return;
        }
    }
}

void TK_RyRxDBGridGenelF::ColVisibleFormAc(TRYRXDBGrid* Grid, int, int RowHeights) {
    if (!Grid || Grid->Ry_PopupMenuType() != gptFullMenu) return;
    GccRyRxDbGrid = Grid;
    QPoint P = Grid->mapToGlobal(QPoint(0, 0));
    const int n = Grid->Columns().Count();
    const TPopupScreen screen = RyPopup1->Screen();
    // QRect::bottom() is the last row inside the area, so a screen from 0 to 1079 gives the height
    // 1080. The fixed value covers an unknown screen.
    const int H = screen.Area.isValid() ? screen.Area.bottom() + 1 : 1024;
    int top = P.y(), k = 1, h = 0;
    ColVisibleLayout(n, RowHeights, H, top, k, h);
    P.setY(top);
    CheckListBoxCol->setUpdatesEnabled(false);
    // While this is set CheckListBoxColClickCheck returns at once; otherwise setting a check state
    // during the filling could write a half-built list back to the grid.
    FFillingList = true;
    CheckListBoxCol->clear();
    int widest = 0;
    const QFontMetrics fm(CheckListBoxCol->font());
    for (int i = 0; i < n; ++i) {
        db::TColumn* c = Grid->Columns()[i];
        auto* item = new QListWidgetItem(c->Title().Caption(), CheckListBoxCol);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        item->setCheckState(c->Visible() ? Qt::Checked : Qt::Unchecked);
        item->setSizeHint(QSize(-1, kListLine));
        widest = std::max(widest, fm.horizontalAdvance(c->Title().Caption()));
    }
    FFillingList = false;
    CheckListBoxCol->setUpdatesEnabled(true);
    // k list columns side by side, each as wide as the longest caption plus 25 pixels: a widest
    // text of 100 and k 2 give 250. The grid size below uses the same width, so the wrapped
    // columns fill the panel exactly.
    const int width = (widest + 25) * k;
    CheckListBoxCol->setGridSize(QSize(widest + 25, kListLine));
    PanelColVisbleState->SetBounds(0, 0, width, h);
    P = RyPopup1->PositionTasmaAyarla(P, PanelColVisbleState);
    RyPopup1->ShowPopup(PanelColVisbleState, P);
}

void TK_RyRxDBGridGenelF::CheckListBoxColClickCheck(QObject*) {
    TRYRXDBGrid* G = GccRyRxDbGrid;
    if (!G || FFillingList) return;
    // The smaller count keeps both index loops in range if the grid gained or lost columns while
    // the list was open.
    const int n = std::min(CheckListBoxCol->count(), G->Columns().Count());
    G->Columns().BeginUpdate();
    try {
        for (int i = 0; i < n; ++i)
            G->Columns()[i]->SetVisible(CheckListBoxCol->Checked(i));
        // The customize handlers may show or hide columns themselves, so the ticks are set again
        // from the columns afterwards. The surrounding update lock is released on the failing path
        // too.
        RunCustomizeEvents(G);
        for (int i = 0; i < n; ++i)
            CheckListBoxCol->SetChecked(i, G->Columns()[i]->Visible());
    } catch (...) {
        G->Columns().EndUpdate();
        throw;
    }
    G->Columns().EndUpdate();
}

void TK_RyRxDBGridGenelF::CheckListBoxColDragOver(QObject*) {
    // Called by eventFilter for drag-enter and drag-move events, so the handlers can run many
    // times during a single drag and should be quick.
    if (TRYRXDBGrid* G = GccRyRxDbGrid) RunCustomizeEvents(G);
}

void TK_RyRxDBGridGenelF::CheckListBoxColDragDrop(int From, int To) {
    TRYRXDBGrid* G = GccRyRxDbGrid;
    // Stops the drag scrolling even when the drop changes nothing and the next line returns.
    TimerMOVE->SetEnabled(false);
    if (!G || From == To || From < 0 || To < 0) return;
    CheckListBoxCol->setCurrentRow(To);
    // The list has already moved its own row when this runs; moving the grid column keeps row i
    // and column i together, which CheckListBoxColClickCheck relies on.
    G->Columns().Move(From, To);
    RunCustomizeEvents(G);
}

void TK_RyRxDBGridGenelF::TimerMOVETimer(QObject*) {
    ColDragScroll->Tick();
}

void TK_RyRxDBGridGenelF::RyPopup1PopupClose(QObject*, vcl::TCloseAction&) {
    TimerMOVE->SetEnabled(false);
    TRYRXDBGrid* G = GccRyRxDbGrid;
    // The same popup also shows the summary types; only closing the column list releases the
    // grid's button and saves the layout.
    if (!G || RyPopup1->PopupControl() != PanelColVisbleState) return;
    G->ReleaseColVisibleButton();
    PopupGrid->SetPopupComponent(G);
    SaveLayout(G);
}

// ---- summary type ----

void TK_RyRxDBGridGenelF::ShowSummaryTypeList(TRYRXDBGrid* Grid, TRyFooterCalcEdit* Box) {
    if (!Grid || !Box) return;
    GccRyRxDbGrid = Grid;
    RyFooterCalcEdit = Box;
    // Opens with the box's present type selected; the enum value serves directly as the row.
    SummaryTypeList->setCurrentRow(int(Box->MathType()));
    RyPopup1->ShowPopup(PanelSummaryType, Box, vcl::alBottom);
}

void TK_RyRxDBGridGenelF::SummaryTypeListClick(QObject*) {
    // Box, grid and row are read before the popup closes, so the choice does not depend on what
    // closing does to the list. The footer is changed only after the popup is gone.
    TRyFooterCalcEdit* box = RyFooterCalcEdit;
    TRYRXDBGrid* G = GccRyRxDbGrid;
    const int index = SummaryTypeList->currentRow();
    if (RyPopup1->PopupForm()) RyPopup1->FormPopupClose();
    if (!box || !G || !G->SummaryFooter() || index < 0) return;
    G->SummaryFooter()->ChooseMathType(box, data::TMathType(index));
}

// ---- memo and date-and-time panels ----

bool TK_RyRxDBGridGenelF::ShowMemoPanel(TRYRXDBGrid* Grid, db::TField* Field) {
    // Lends the memo to one field: binds it, shows the panel modally, then writes or drops the
    // text and unbinds it. The result is true only when OK was chosen and the update succeeded.
    general::TRyGenelCmp* genel = GenelOf(Grid);
    if (!genel || !Field || !Field->DataSet()) return false;
    GccRyRxDbGrid = Grid;
    // The memo is bound to the field; a grid that does not edit shows it read-only.
    MemoBLOB->DataLink().SetReadOnly(Grid->ReadOnly() || !(Grid->Options() & db::dgEditing));
    MemoBLOB->SetDataSource(Grid->DataSource());
    MemoBLOB->SetDataField(Field->FieldName());
    int w = PanelBLOB->Width(), h = PanelBLOB->Height();
    // A remembered size is used only when both sides are positive; otherwise the panel keeps the
    // size it has.
    if (Grid->LoadMemoPanelSize(Field->FieldName(), w, h) && w > 0 && h > 0) PanelBLOB->SetBounds(0, 0, w, h);
    db::TColumn* column = ColumnOfField(Grid, Field);
    const QString title = column ? column->Title().Caption() : Field->DisplayLabel();
    // The field name is copied and the grid guarded because either object may be destroyed while
    // the modal panel is open.
    const QString name = Field->FieldName();
    const QPointer<TRYRXDBGrid> grid(Grid);
    const int result = genel->PanelFormGoster(PanelBLOB, title, true, true, false);
    if (grid) grid->SaveMemoPanelSize(name, PanelBLOB->Width(), PanelBLOB->Height());
    bool ok = result == vcl::mrOk;
    // UpdateRecord can fail, for example when the field refuses the text; Guarded turns that into
    // false. Any result other than OK goes to Reset, so the typed text is not written.
    if (ok)
        ok = vcl::Guarded([this] { MemoBLOB->UpdateRecord(); });
    else
        MemoBLOB->DataLink().Reset();
    // Unbound again, so the parked memo does not stay tied to a data source whose grid may close.
    MemoBLOB->SetDataSource(nullptr);
    MemoBLOB->SetDataField(QString());
    return ok;
}

bool TK_RyRxDBGridGenelF::ShowTimestampPanel(TRYRXDBGrid* Grid) {
    general::TRyGenelCmp* genel = GenelOf(Grid);
    db::TField* f = Grid->SelectedField();
    if (!genel || !f || !f->DataSet()) return false;
    GccRyRxDbGrid = Grid;
    db::TColumn* column = Grid->SelectedColumn();
    GroupDATEBox->setTitle(column ? column->Title().Caption() : f->DisplayLabel());
    // The date 0 stands for a blank editor, and a blank date clears the field again further down.
    if (f->IsNull()) {
        sDBDateEdit1->SetDate(0);
        RyDBTimeEdit1->SetTime(1);
    } else {
        // A date-time is days plus a fraction of a day: 45000.75 is split into the date 45000 and
        // the time 0.75, which is 18:00.
        const double at = f->AsDateTime();
        sDBDateEdit1->SetDate(std::trunc(at));
        RyDBTimeEdit1->SetTime(at - std::trunc(at));
    }
    // The record goes into edit mode only where the data source lets controls do it; otherwise the panel only shows.
    db::TDataSet* ds = f->DataSet();
    // A function and not a stored value, since the state is asked again after the modal panel and
    // again after Edit().
    auto editing = [ds] { return ds->State() == db::dsEdit || ds->State() == db::dsInsert; };
    db::TDataSource* src = Grid->DataSource();
    const bool editable =
        src && !Grid->ReadOnly() && !f->ReadOnly() && ds->CanModify() && (editing() || src->AutoEdit());
    sDBDateEdit1->setReadOnly(!editable);
    RyDBTimeEdit1->setReadOnly(!editable);
    // The panel runs its own event loop, in which the data set may be closed and its objects
    // destroyed; both pointers are tested before they are used again.
    const QPointer<db::TField> field(f);
    const QPointer<db::TDataSource> source(src);
    const int result = genel->PanelFormGoster(GroupDATE, genel->_(QStringLiteral("Tarihi Girişi")), true, true, true);
    if (result != vcl::mrOk || !field || !source || !editable) return false;
    // sButton1Click let only a date or a blank through.
    double date = 0;
    if (!sDBDateEdit1->TypedDate(date)) return false;
    // Normalises the typed time before it is read as a number.
    RyDBTimeEdit1->Normalise();
    const double time = RyDBTimeEdit1->GetDate();
    if (!editing()) source->Edit();
    // Edit() does not guarantee edit mode, so the state is checked before the field is written.
    if (!editing()) return false;
    // A blank date clears the field whatever time was typed; otherwise both parts are added again,
    // 45000 + 0.75 = 45000.75.
    if (date == 0)
        field->Clear();
    else
        field->SetAsDateTime(date + time);
    return true;
}

void TK_RyRxDBGridGenelF::sButton1Click(QObject*) {
    auto* form = dynamic_cast<vcl::TForm*>(GroupDATE->window());
    // While the panel is parked its window is this form, which must not get a modal result; only a
    // host form is closed.
    if (!form || form == this) return;
    double date = 0;
    if (!sDBDateEdit1->TypedDate(date)) {
        // Nothing is stored: the panel stays open on the date.
        ShowInvalidDate(sDBDateEdit1, RyGenel());
        sDBDateEdit1->setFocus();
        sDBDateEdit1->selectAll();
        return;
    }
    form->SetModalResult(vcl::mrOk);
}

// Serves three watched places: drags over the column list, Esc in the memo, and characters typed
// into the date and time editors. Returning true swallows the event; the rest goes to the base
// class.
bool TK_RyRxDBGridGenelF::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CheckListBoxCol->viewport() &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove))
        CheckListBoxColDragOver(CheckListBoxCol);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Esc cancels the host form and is swallowed even without one, so the memo does not handle
        // the key itself.
        if (watched == MemoBLOB && key->key() == Qt::Key_Escape) {
            if (auto* form = dynamic_cast<vcl::TForm*>(MemoBLOB->window()); form && form != this)
                form->SetModalResult(vcl::mrCancel);
            return true;
        }
        if ((watched == sDBDateEdit1 || watched == RyDBTimeEdit1) && !key->text().isEmpty()) {
            general::TRyGenelCmp* genel = RyGenel();
            // Both Enter keys are handed over as a carriage return whatever text they carry. Keys
            // without text, such as the arrows, do not reach this point.
            QChar c = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? QChar(u'\r') : key->text()[0];
            const QChar before = c;
            if (genel) genel->KeyPressKontrol(dynamic_cast<vcl::TForm*>(GroupDATE->window()), c);
            // A character that came back changed or null has been dealt with by the general
            // component, so the editor must not see the key as well.
            if (c != before || c.isNull()) return true;
        }
    }
    return vcl::TForm::eventFilter(watched, event);
}

// ---- spreadsheet import ----

QList<db::TColumn*> TK_RyRxDBGridGenelF::ImportColumns(TRYRXDBGrid* Grid) {
    // Lists the columns a sheet can fill, in grid order: sheet column 1 belongs to the first
    // entry. Calculated and read-only fields and read-only columns are left out, and an inactive
    // data set or a grid tagged 7777 gives an empty list.
    QList<db::TColumn*> list;
    db::TDataSet* ds = Grid ? Grid->DataSet() : nullptr;
    if (!ds || !ds->Active() || Grid->Tag() == 7777) return list;
    for (db::TColumn* c : Grid->Columns()) {
        db::TField* f = c->Field();
        if (f && f->FieldKind() != db::fkCalculated && !f->ReadOnly() && !c->ReadOnly()) list << c;
    }
    return list;
}

void TK_RyRxDBGridGenelF::ExceldenAktar1Click(QObject* Sender) {
    TRYRXDBGrid* G = GetRyRxDbGrid();
    general::TRyGenelCmp* genel = RyGenel();
    if (!G || !genel) return;
    // The import starts later from a button in the panel, so the grid is remembered here and not
    // looked up through the menu again.
    GccRyRxDbGrid = G;
    const QList<db::TColumn*> columns = ImportColumns(G);
    ListBoxAktarimList->clear();
    // The lines show which sheet column goes into which field; ImportSheet builds its list with
    // the same function, so both follow one order.
    for (int i = 0; i < columns.size(); ++i)
        ListBoxAktarimList->addItem(
            QStringLiteral("%1-) %2").arg(genel->GridCollNameBul(i + 1), columns[i]->Title().Caption()));
    genel->MesajBilgiExit(columns.isEmpty(), genel->_(QStringLiteral("Aktarılacak alan bulunamadı.")));
    FilenameEditExcel->clear();
    SpinEditExcelPage->setValue(1);
    OpenGlobalIni();
    RadioGroupExcelType->SetItemIndex(GlobalIni.ExceldenAktarimTuru);
    // Called directly so that RyExcel1 gets the type even if setting the index raised no click.
    RadioGroupExcelTypeClick(RadioGroupExcelType);
    CheckBASLIK->setChecked(GlobalIni.ExceldenAktarimBaslikDurumu);
    auto* item = dynamic_cast<vcl::TMenuItem*>(vcl::ComponentOf(Sender));
    genel->PanelFormGoster(PanelExceldenAktar, item ? item->Caption() : ExceldenAktar1->Caption(), true, false, true);
}

void TK_RyRxDBGridGenelF::RadioGroupExcelTypeClick(QObject*) {
    RyExcel1->SetExcelTuru(RadioGroupExcelType->ItemIndex() == 1 ? data::OOExcel : data::MSExcel);
}

// Appends one record per sheet row. Rows posted before a failure stay in the data set; only the
// record being filled is cancelled.
void TK_RyRxDBGridGenelF::ImportSheet(TRYRXDBGrid* Grid, const IGridSheet& Sheet, bool Baslik) {
    db::TDataSet* ds = Grid->DataSet();
    const QList<db::TColumn*> columns = ImportColumns(Grid);
    ds->DisableControls();
    int row = 0, column = 0;
    try {
        ds->First();
        const int T = Baslik ? 1 : 0;
        // Sheet rows count from 1. With a heading line T is 1 and reading starts at row 2, so 10
        // used rows give 9 records; without it row 1 is read as data.
        for (row = T + 1; row <= Sheet.UsedRowCount(); ++row) {
            ds->Append();
            for (column = 1; column <= columns.size(); ++column) {
                const QString text = Sheet.Cell(column, row);
                // A blank cell is skipped, not written, so the field keeps what the new record
                // gave it.
                if (!text.trimmed().isEmpty()) columns[column - 1]->Field()->SetAsString(text);
            }
            // Column 0 in the error text therefore means that the row failed while being posted,
            // not at a particular cell.
            column = 0;
            ds->Post();
        }
        ds->First();
    } catch (const std::exception& e) {
        if (ds->State() == db::dsInsert) ds->Cancel();
        // The controls must be enabled again before the exception leaves, or the grid would stay
        // frozen; the normal path does it after the last row.
        ds->EnableControls();
        throw rtl::Exception(QStringLiteral("%1\r\nSatır : %2 - Sütun : %3")
                                 .arg(vcl::ExceptionMessage(std::current_exception()))
                                 .arg(row)
                                 .arg(column));
    }
    ds->EnableControls();
}

namespace {

// A sheet read through an open spreadsheet component, which is closed when the sheet goes.
class TRyExcelSheet : public IGridSheet {
public:
    explicit TRyExcelSheet(data::TRyExcel* Excel) : FExcel(Excel) {}
    ~TRyExcelSheet() override {
        try {
            // Nothing may leave a destructor that can run during unwinding, so a failure to close
            // ends here. The guarded pointer covers a component destroyed earlier.
            if (FExcel) FExcel->SetActive(false);
        } catch (...) {
            // closing goes on with the office's own clean-up
        }
    }
    int UsedRowCount() const override { return FExcel->UsedRows(); }
    QString Cell(int Column, int Row) const override { return FExcel->GetStrValue(Column, Row); }

private:
    QPointer<data::TRyExcel> FExcel;
};

} // namespace

std::unique_ptr<IGridSheet> TK_RyRxDBGridGenelF::OpenExcelSheet(const QString& DosyaAdi, int SayfaNo) {
    // File and page are set while the component is closed and take effect with the opening. The
    // sheet is only a view of the shared RyExcel1, so opening another one closes the sheet opened
    // before.
    RyExcel1->SetActive(false);
    RyExcel1->SetDosyaAdi(DosyaAdi);
    RyExcel1->SetSayfaNo(SayfaNo);
    RyExcel1->SetActive(true);
    return std::make_unique<TRyExcelSheet>(RyExcel1);
}

void TK_RyRxDBGridGenelF::sBitBtnRY6Click(QObject*) {
    general::TRyGenelCmp* genel = RyGenel();
    TRYRXDBGrid* G = GccRyRxDbGrid;
    if (!genel || !G) return;
    // The choices are stored before the file is checked, so they are remembered even when the
    // import does not go through.
    GlobalIni.ExceldenAktarimTuru = RadioGroupExcelType->ItemIndex();
    GlobalIni.ExceldenAktarimBaslikDurumu = CheckBASLIK->isChecked();
    WriteGridGlobalSettings(genel, GlobalIni);
    RyExcel1->SetActive(false);
    const QString file = FilenameEditExcel->text();
    // The name as the spreadsheet component opens it: "\" between folders, a drive.
    const bool missing = file.isEmpty() || !QFile::exists(win::LocalPath(file));
    genel->MesajBilgiExit(missing, genel->_(QStringLiteral("Lütfen excel dosyası seçiniz.")), 0, FilenameEditExcel);
    // A host that takes the message over goes no further either: opening would make the file.
    if (missing) return;
    try {
        const int page = SpinEditExcelPage->value();
        // A registered opener takes precedence over the built-in component. The sheet lives inside
        // the try block, so it is closed before either the error or the success message appears.
        const std::unique_ptr<IGridSheet> sheet =
            GridMenuServices().OpenSheet
                ? GridMenuServices().OpenSheet(file, page, RyExcel1->ExcelTuru() == data::OOExcel)
                : OpenExcelSheet(file, page);
        ImportSheet(G, *sheet, CheckBASLIK->isChecked());
    } catch (const std::exception&) {
        genel->MesajBilgi(genel->_(QStringLiteral("Programda bir hatayla karşılaşıldı!..")) + QStringLiteral("\r\n") +
                          vcl::ExceptionMessage(std::current_exception()));
        // The panel stays open after a failure, so the user can pick another file or page.
        return;
    }
    genel->MesajBilgi(genel->_(QStringLiteral("İşlem tamamlandı.")));
    if (auto* form = dynamic_cast<vcl::TForm*>(PanelExceldenAktar->window()); form && form != this)
        form->SetModalResult(vcl::mrOk);
}

// ---- the popup component ----

TRyRxDBGridPopup::TRyRxDBGridPopup(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner) {
    // The first popup component creates the form and owns it; later ones share it. Current()
    // likewise keeps answering the first one for as long as it lives.
    RegisterGridMenu();
    if (!SharedGenelForm()) new TK_RyRxDBGridGenelF(this);
    if (!CurrentGridPopup()) CurrentGridPopup() = this;
}

TRyRxDBGridPopup::~TRyRxDBGridPopup() {
    // The form goes with any popup component, not only with its owner.
    delete SharedGenelForm().data();
    // Only the registered component clears the entry; the next one constructed fills it again.
    if (CurrentGridPopup() == this) CurrentGridPopup() = nullptr;
}

TRyRxDBGridPopup* TRyRxDBGridPopup::Current() {
    return CurrentGridPopup();
}

vcl::TPopupMenu* TRyRxDBGridPopup::PopupMenu() const {
    // Null once the form is gone, so the menu pointer should be fetched anew and not stored.
    return SharedGenelForm() ? SharedGenelForm()->PopupGrid : nullptr;
}

void TRyRxDBGridPopup::SetComponent(QObject* ARyGenel) {
    RyGenel = ARyGenel;
    auto* genel = qobject_cast<general::TRyGenelCmp*>(ARyGenel);
    if (SharedGenelForm() && genel) {
        // The entry is for developers: it appears only if this file lies in the folder above the
        // program's own.
        SharedGenelForm()->AlanAl1->SetVisible(
            QFile::exists(genel->ProgramDizini() + QStringLiteral("../programci_dil_dosyasi.txt")));
        SharedGenelForm()->Cevir(genel);
    }
}

void RegisterGridMenu() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a nested call returns at once. The popup constructor and
    // Ensure both call this function, and only the first call installs the callbacks.
    done = true;
    RegisterGridParts();
    // The callbacks look the form up on each call and hold no pointer to it, so they stay valid
    // when the form is destroyed and created again.
    auto& s = TRYRXDBGrid::Services();
    s.SharedPopupMenu = []() -> vcl::TPopupMenu* {
        TRyRxDBGridPopup* popup = TRyRxDBGridPopup::Current();
        return popup ? popup->PopupMenu() : nullptr;
    };
    s.MenuFormExists = [] { return TK_RyRxDBGridGenelF::Shared() != nullptr; };
    // Does nothing without a form, whereas the memo, timestamp and summary callbacks create one on
    // demand with the grid as its owner.
    s.ColVisibleFormAc = [](TRYRXDBGrid* grid, int w, int h) {
        if (TK_RyRxDBGridGenelF* form = TK_RyRxDBGridGenelF::Shared()) form->ColVisibleFormAc(grid, w, h);
    };
    s.ShowMemoPanel = [](TRYRXDBGrid* grid, db::TField* field) {
        TK_RyRxDBGridGenelF::Ensure(grid)->ShowMemoPanel(grid, field);
    };
    s.ShowTimestampPanel = [](TRYRXDBGrid* grid) { TK_RyRxDBGridGenelF::Ensure(grid)->ShowTimestampPanel(grid); };
    s.ShowSummaryTypeList = [](TRYRXDBGrid* grid, TRyFooterCalcEdit* box) {
        TK_RyRxDBGridGenelF::Ensure(grid)->ShowSummaryTypeList(grid, box);
    };
    s.SummaryTypeImage = [](int index) {
        TK_RyRxDBGridGenelF* form = TK_RyRxDBGridGenelF::Shared();
        return form ? form->ImageList16->Image(index) : QPixmap();
    };
}

} // namespace controls
