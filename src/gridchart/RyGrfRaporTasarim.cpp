/*
 * Lets the user define chart reports over a grid: a name, the field to group by, an analysis type
 * for date fields, and value rows with field, operation and colour. DesignChartReport copies a
 * report into the controls, shows the panel modally and, after a checked OK, turns the controls
 * back into a definition for the report's ini file. The rows live in the memory table GrfRapor_M,
 * whose event handlers supply defaults, refuse incomplete rows and compute the displayed texts.
 * GccRyGridGrfRapor points to the caller's report meanwhile, so fill, dialog and save must keep
 * that order.
 */
#include "gridchart/RyGrfRaporTasarim.h"

#include "controls/RyPopup.h"
#include "data/RYRXDBGrid.h"
#include "data/RyGridGenel.h"
#include "data/RyMemoryData.h"
#include "general/RyGenelU.h"
#include "platform/db/Column.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/FontDialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Types.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <algorithm>

namespace gridchart {

namespace {

// The position matters: the constructor stores position minus one as the analysis type, so "Yok"
// is -1, "Günlük" 0 and "Haftanın Günü" 7. Its loop count of 9 must follow the length of this
// table, and inserting an entry in the middle would shift the meaning of stored types.
const char* const kAnaliz[] = {"Yok",     "Günlük", "Haftalık", "Aylık",        "3 Aylık",
                               "6 Aylık", "Yıllık", "Saatlik",  "Haftanın Günü"};

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Name, size and kind are set before the field is attached to the data set. A size of 0 leaves the
// size the field class starts with.
template <class F> F* Alan(db::TDataSet* ds, const char* name, int size = 0, db::TFieldKind kind = db::fkData) {
    auto* f = new F(ds);
    f->SetFieldName(QString::fromLatin1(name));
    if (size) f->SetSize(size);
    f->SetFieldKind(kind);
    f->SetDataSet(ds);
    return f;
}

// Looks up the window at the moment of the click, as the panels are shown inside whatever form
// Goster supplies. When that window is not a TForm the call has no effect.
void ModalBitir(QWidget* w, int result) {
    if (auto* f = dynamic_cast<vcl::TForm*>(w->window())) f->SetModalResult(result);
}

// True for an existing row being changed as well as for a new one not yet posted; callers use it
// to decide whether Edit, Post or Cancel is due.
bool Duzenleniyor(const db::TDataSet* ds) {
    return ds->State() == db::dsEdit || ds->State() == db::dsInsert;
}

// The row the user picked, or -1: a row that is only current (as a list makes its first row when it takes the
// focus) is no choice.
int SeciliSatir(const QListWidget* list) {
    const QList<QListWidgetItem*> picked = list->selectedItems();
    return picked.isEmpty() ? -1 : list->row(picked.constFirst());
}

} // namespace

// Builds three panels: the designer itself, the field list that drops down under a grid cell, and
// the list of saved reports. They start hidden and are shown on demand.
TRyGrfRaporTasarim::TRyGrfRaporTasarim(general::TRyGenelCmp* ARyGenel, vcl::TComponent* AOwner, QWidget* parent)
    : vcl::TPanel(AOwner, parent), FRyGenel(ARyGenel) {
    SetName(QStringLiteral("PanelGrfRaporEkle"));
    SetBevelOuter(vcl::bvNone);
    hide();
    resize(520, 380);
    auto* layout = new QVBoxLayout(this);

    PanelHeader = new vcl::TPanel(nullptr, this);
    PanelHeader->SetName(QStringLiteral("PanelHeader"));
    PanelHeader->SetBevelOuter(vcl::bvNone);
    auto* form = new QFormLayout(PanelHeader);
    EditGrfAdi = new QLineEdit(PanelHeader);
    EditGrfAdi->setObjectName(QStringLiteral("EditGrfAdi"));
    ComboBoxYatayField = new QComboBox(PanelHeader);
    ComboBoxYatayField->setObjectName(QStringLiteral("ComboBoxYatayField"));
    TrhPanelAnaliz = new QWidget(PanelHeader);
    TrhPanelAnaliz->setObjectName(QStringLiteral("TrhPanelAnaliz"));
    auto* analiz = new QHBoxLayout(TrhPanelAnaliz);
    analiz->setContentsMargins(0, 0, 0, 0);
    // The three captions take one width, so that the analysis combo lines up with the two above it.
    const QStringList captions{QStringLiteral("Grafik Rapor Adı"), QStringLiteral("Gruplanacak Veri Alanı"),
                               QStringLiteral("Analiz Tipi")};
    int captionWidth = 0;
    for (const QString& c : captions)
        captionWidth = std::max(captionWidth, PanelHeader->fontMetrics().horizontalAdvance(c));
    auto caption = [&](const QString& text, QWidget* parent) {
        auto* l = new QLabel(text, parent);
        l->setFixedWidth(captionWidth + 4);
        return l;
    };
    analiz->addWidget(caption(captions[2], TrhPanelAnaliz));
    ComboBoxAnlzTipi = new QComboBox(TrhPanelAnaliz);
    ComboBoxAnlzTipi->setObjectName(QStringLiteral("ComboBoxAnlzTipi"));
    // The item data is the analysis type and the text its caption, so index 0 carries -1 for no
    // analysis and index 3 carries 2 for "Aylık".
    for (int i = 0; i < 9; ++i)
        ComboBoxAnlzTipi->addItem(QString::fromUtf8(kAnaliz[i]), i - 1);
    analiz->addWidget(ComboBoxAnlzTipi, 1);
    form->addRow(caption(captions[0], PanelHeader), EditGrfAdi);
    form->addRow(caption(captions[1], PanelHeader), ComboBoxYatayField);
    form->addRow(TrhPanelAnaliz);
    // Stays hidden until ComboBoxYatayFieldChange finds a date field chosen for grouping.
    TrhPanelAnaliz->hide();
    layout->addWidget(PanelHeader);

    // The value rows: the field, the operation and the colour, each shown as text.
    GrfRapor_M = new data::TRyMemoryData(this);
    GrfRapor_M->SetName(QStringLiteral("GrfRapor_M"));
    // The first three fields hold what Tanim reads back. The three _STR fields are calculated for
    // display; COLOR_STR gets no text, since its cell is painted instead.
    Alan<db::TStringField>(GrfRapor_M, "FIELD_NAME", 100);
    Alan<db::TSmallintField>(GrfRapor_M, "ISLEM_TURU");
    Alan<db::TIntegerField>(GrfRapor_M, "COLOR");
    Alan<db::TStringField>(GrfRapor_M, "ISLEM_TURU_STR", 20, db::fkCalculated);
    Alan<db::TStringField>(GrfRapor_M, "COLOR_STR", 1, db::fkCalculated);
    Alan<db::TStringField>(GrfRapor_M, "FIELD_NAME_STR", 100, db::fkCalculated);
    GrfRapor_M->OnCalcFields = [this](db::TDataSet*) { GrfRapor_MCalcFields(); };
    GrfRapor_M->AfterInsert = [this](db::TDataSet*) { GrfRapor_MAfterInsert(); };
    GrfRapor_M->BeforeDelete = [this](db::TDataSet*) { GrfRapor_MBeforeDelete(); };
    GrfRapor_M->BeforePost = [this](db::TDataSet*) { GrfRapor_MBeforePost(); };
    GrfRapor_S = new db::TDataSource(this);
    GrfRapor_S->SetName(QStringLiteral("GrfRapor_S"));
    GrfRapor_S->SetDataSet(GrfRapor_M);
    RYRXDBGrid1 = new data::TRYRXDBGrid(this, this);
    RYRXDBGrid1->SetName(QStringLiteral("RYRXDBGrid1"));
    // Cells are not typed into; rows change through the double click handler, which writes to the
    // table fields itself.
    RYRXDBGrid1->SetReadOnly(true);
    const std::pair<const char*, const char*> columns[] = {
        {"FIELD_NAME_STR", "Veri Alanı"}, {"ISLEM_TURU_STR", "İşlem"}, {"COLOR_STR", "Renk"}};
    for (const auto& [field, title] : columns) {
        db::TColumn* c = RYRXDBGrid1->Columns().Add();
        c->SetFieldName(QString::fromLatin1(field));
        c->Title().SetCaption(QString::fromUtf8(title));
        // Wrapping the name in QByteArray compares the text; two plain char pointers would compare
        // addresses.
        c->SetWidth(QByteArray(field) == "FIELD_NAME_STR" ? 260 : 110);
    }
    RYRXDBGrid1->SetDataSource(GrfRapor_S);
    // The colour column shows the row's colour.
    RYRXDBGrid1->OnGetCellParams = [](QObject*, db::TField* field, db::TGridFont&, vcl::TColor& background, bool) {
        // Runs for cells of other columns too, hence the name check. A row without a colour keeps
        // the background the grid passed in.
        if (field && field->FieldName() == QLatin1String("COLOR_STR") && field->DataSet())
            if (db::TField* color = field->DataSet()->FindField(QStringLiteral("COLOR")); color && !color->IsNull())
                background = color->AsInteger();
    };
    connect(RYRXDBGrid1, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex&) { vcl::Guarded([this] { RYRXDBGrid1DblClick(); }); });
    layout->addWidget(RYRXDBGrid1, 1);

    auto* buttons = new QHBoxLayout();
    auto* sil = Button(this, "sSpeedButton1", QStringLiteral("Kayıt Sil"));
    auto* ekle = Button(this, "sSpeedButton2", QStringLiteral("Kayıt Ekle"));
    auto* iptal = Button(this, "sBitBtnRY1", QStringLiteral("İptal"));
    auto* tamam = Button(this, "sBitBtnRY2", QStringLiteral("Tamam"));
    buttons->addWidget(sil);
    buttons->addWidget(ekle);
    buttons->addStretch();
    buttons->addWidget(iptal);
    buttons->addWidget(tamam);
    layout->addLayout(buttons);

    // Beside the designer on the same page: the list of numeric fields and the list of saved reports.
    QWidget* page = parent ? parent : this;
    PanelFieldList = new vcl::TPanel(AOwner, page);
    PanelFieldList->SetName(QStringLiteral("PanelFieldList"));
    PanelFieldList->hide();
    PanelFieldList->resize(260, 200);
    auto* fieldLayout = new QVBoxLayout(PanelFieldList);
    fieldLayout->setContentsMargins(1, 1, 1, 1);
    ListBoxFieldList = new QListWidget(PanelFieldList);
    ListBoxFieldList->setObjectName(QStringLiteral("ListBoxFieldList"));
    // Twin of ListBoxFieldList: the visible list holds captions, this one the field names under
    // the same row numbers. Whatever adds, removes or sorts rows in one must do the same in the
    // other, or a pick would store the wrong field.
    ListBoxFieldListValue = new QListWidget(PanelFieldList);
    ListBoxFieldListValue->setObjectName(QStringLiteral("ListBoxFieldListValue"));
    ListBoxFieldListValue->hide();
    fieldLayout->addWidget(ListBoxFieldList);
    connect(ListBoxFieldList, &QListWidget::itemActivated, this,
            [this] { vcl::Guarded([this] { sBitBtnRY3Click(); }); });
    RyPopup1 = new controls::TRyPopup(this);
    RyPopup1->SetName(QStringLiteral("RyPopup1"));

    PanelGrfRapor = new vcl::TPanel(AOwner, page);
    PanelGrfRapor->SetName(QStringLiteral("PanelGrfRapor"));
    PanelGrfRapor->hide();
    PanelGrfRapor->resize(300, 260);
    auto* listLayout = new QVBoxLayout(PanelGrfRapor);
    ListBoxRaporlar = new QListWidget(PanelGrfRapor);
    ListBoxRaporlar->setObjectName(QStringLiteral("ListBoxRaporlar"));
    listLayout->addWidget(ListBoxRaporlar);
    auto* listButtons = new QHBoxLayout();
    auto* listIptal = Button(PanelGrfRapor, "sBitBtnRY4", QStringLiteral("İptal"));
    auto* listTamam = Button(PanelGrfRapor, "sBitBtnRY5", QStringLiteral("Tamam"));
    listButtons->addStretch();
    listButtons->addWidget(listIptal);
    listButtons->addWidget(listTamam);
    listLayout->addLayout(listButtons);

    connect(ekle, &QPushButton::clicked, this, [this] { vcl::Guarded([this] { KayitEkle(); }); });
    connect(sil, &QPushButton::clicked, this, [this] { vcl::Guarded([this] { KayitSil(); }); });
    connect(iptal, &QPushButton::clicked, this, [this] { ModalBitir(this, vcl::mrCancel); });
    // OK ends the dialog only when TamamKontrol accepts the input; otherwise the panel stays open
    // with the user's entries.
    connect(tamam, &QPushButton::clicked, this, [this] {
        if (TamamKontrol()) ModalBitir(this, vcl::mrOk);
    });
    auto listOk = [this] {
        // With a single saved report, OK works without a click on it. The row must be selected and
        // not just made current, because SeciliSatir reads the selection.
        if (ListBoxRaporlar->count() == 1) ListBoxRaporlar->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        ModalBitir(PanelGrfRapor, vcl::mrOk);
    };
    connect(listTamam, &QPushButton::clicked, this, listOk);
    connect(ListBoxRaporlar, &QListWidget::itemDoubleClicked, this, listOk);
    connect(listIptal, &QPushButton::clicked, this, [this] { ModalBitir(PanelGrfRapor, vcl::mrCancel); });
    connect(ComboBoxYatayField, &QComboBox::currentIndexChanged, this, [this] { ComboBoxYatayFieldChange(); });
    // Comes last, when the list boxes read by GrfRapor_MCalcFields exist.
    GrfRapor_M->Open();
}

TRyGrfRaporTasarim::~TRyGrfRaporTasarim() {
    // The popup shows PanelFieldList, so it is closed before that panel is deleted.
    if (RyPopup1 && RyPopup1->PopupForm()) RyPopup1->FormPopupClose();
    // The panels beside this one go with it.
    delete PanelFieldList.data();
    delete PanelGrfRapor.data();
}

QString TRyGrfRaporTasarim::Cevir(const QString& text) const {
    return FRyGenel ? FRyGenel->_(text) : text;
}

void TRyGrfRaporTasarim::Mesaj(const QString& text) const {
    if (FRyGenel) FRyGenel->MesajBilgi(text, FRyGenel->MesajTipi);
}

// PanelGoster, when set, replaces the modal form and supplies the result. With neither it nor
// FRyGenel the answer is mrCancel, so callers behave as if the user had backed out.
int TRyGrfRaporTasarim::Goster(vcl::TPanel* panel, const QString& title) {
    if (PanelGoster) return PanelGoster(panel, title);
    return FRyGenel ? FRyGenel->PanelFormGoster(panel, title, true, false, true) : vcl::mrCancel;
}

// One settings file per form and grid: form "FormA" with grid "Grid1" gives
// "Graphics/FormA_Grid1.ini" below the settings folder, which is created if needed. The result is
// empty without a grid or FRyGenel, or when the joined name is not a plain file name.
QString TRyGrfRaporTasarim::ChartSettingsFileName(data::TRYRXDBGrid* grid) const {
    if (!grid || !FRyGenel) return QString();
    QWidget* form = grid->ParentFormWidget();
    vcl::TComponent* c = vcl::ComponentOf(form);
    const QString name = (c ? c->Name() : QString()) + QLatin1Char('_') + grid->Name() + QStringLiteral(".ini");
    if (!data::IsPlainFileName(name)) return QString();
    const QString dir = FRyGenel->IniDizini() + QStringLiteral("Graphics/");
    QDir().mkpath(dir);
    return dir + name;
}

// Lists the names under which a report stores its fields; calculated and other non-data fields are
// left out. The origin is preferred, but only if the column name derived from it finds a field in
// this data set; otherwise the field name is used.
QStringList TRyGrfRaporTasarim::ValueNames(db::TDataSet* ds, bool numericOnly) {
    QStringList out;
    if (!ds) return out;
    for (db::TField* f : ds->Fields()) {
        if (f->FieldKind() != db::fkData) continue;
        if (numericOnly && !dynamic_cast<db::TNumericField*>(f)) continue;
        QString name = f->Origin().trimmed().isEmpty() ? f->FieldName() : f->Origin();
        if (!ds->FindField(GrfColumnName(name))) name = f->FieldName();
        out << name;
    }
    return out;
}

// Matches a stored name against the grid's columns without regard to case, by origin where the
// field has one, else by field name. The loop runs on after a hit, so the last matching column
// decides. A missing or blank caption falls back to the translated name.
QString TRyGrfRaporTasarim::FieldCaption(const QString& valueName) const {
    QString caption;
    if (Grid)
        for (int i = 0; i < Grid->Columns().Count(); ++i) {
            db::TColumn* col = Grid->Columns().Items(i);
            db::TField* f = col->Field();
            if (!f) continue;
            const bool same = f->Origin().isEmpty() ? f->FieldName().compare(valueName, Qt::CaseInsensitive) == 0
                                                    : f->Origin().compare(valueName, Qt::CaseInsensitive) == 0;
            if (same) caption = col->Title().Caption();
        }
    return caption.trimmed().isEmpty() ? Cevir(valueName) : caption;
}

std::unique_ptr<TRyGridGrfRapor> TRyGrfRaporTasarim::YeniRapor() {
    auto r = std::make_unique<TRyGridGrfRapor>();
    // A grid without a data source yields a null data set, for which ValueNames returns an empty
    // list.
    db::TDataSet* ds = Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    r->SetComponent(FRyGenel, ds, Grid, ChartSettingsFileName(Grid));
    return r;
}

void TRyGrfRaporTasarim::GrfEkleClick() {
    if (!Grid) return;
    // The report must outlive the designer call, since the designer keeps a bare pointer to it; it
    // is freed when this method returns.
    auto r = YeniRapor();
    DesignChartReport(r.get());
}

// Editing, deleting and previewing share one path: the user picks a saved report, it is loaded by
// name, and komut decides what happens to it. Cancelling, or pressing OK with nothing picked, ends
// the command before anything is loaded.
void TRyGrfRaporTasarim::GrfOnizlemeClick(TKomut komut) {
    if (!Grid) return;
    auto r = YeniRapor();
    if (r->RaporlarList.empty()) {
        Mesaj(Cevir(QStringLiteral("Kayıtlı grafik rapor yok")));
        return;
    }
    ListBoxRaporlar->clear();
    ListBoxRaporlar->addItems(r->RaporAdlari());
    if (Goster(PanelGrfRapor, Cevir(QStringLiteral("Grafik Raporu"))) != vcl::mrOk) return;
    const int at = SeciliSatir(ListBoxRaporlar);
    const QString name = at >= 0 ? ListBoxRaporlar->item(at)->text() : QString();
    if (name.trimmed().isEmpty()) return;
    r->IniFileYukle(name);
    switch (komut) {
    case kTasarla:
        DesignChartReport(r.get());
        break;
    case kSil:
        // Deletion needs an explicit yes; without FRyGenel there is nobody to ask and the report
        // stays.
        if (FRyGenel &&
            FRyGenel->MesajYESNO(Cevir(QStringLiteral("Grafik raporu silinecek.")) + QStringLiteral("\r\n") +
                                     Cevir(QStringLiteral("Grafik Rapor Adı")) + QStringLiteral(" : ") + name +
                                     QStringLiteral("\r\n") + Cevir(QStringLiteral("Devam etmek istiyor musunuz?")),
                                 256, 32) == vcl::mrYes)
            r->RaporSil(name);
        break;
    case kOnizleme:
        r->Onizleme(nullptr);
        break;
    }
}

void TRyGrfRaporTasarim::FillChartDesigner(TRyGridGrfRapor* report) {
    // Set before the controls are filled, because ComboBoxYatayFieldChange takes the source data
    // set from it.
    GccRyGridGrfRapor = report;
    GrfRapor_M->DisableControls();
    try {
        // A row still in edit is dropped first, so that the reopened table starts from a settled
        // state.
        if (Duzenleniyor(GrfRapor_M)) GrfRapor_M->Cancel();
        GrfRapor_M->Close();
        GrfRapor_M->Open();
        EditGrfAdi->clear();
        {
            // Clearing and filling the combo would fire its change handler for half-built
            // contents. The signals stay blocked here and the handler is called once by hand
            // further down.
            const QSignalBlocker block(ComboBoxYatayField);
            ComboBoxYatayField->clear();
            // The user sees the caption; the item data keeps the field name, which the change
            // handler, the checks and Tanim read.
            for (const QString& n : ValueNames(report->SourceDS, false))
                ComboBoxYatayField->addItem(FieldCaption(n), n);
            // A group field the data set lacks gives index -1, so nothing is chosen and
            // TamamKontrol asks for a field.
            ComboBoxYatayField->setCurrentIndex(ComboBoxYatayField->findData(report->GroupField.GrupFieldName));
        }
        ListBoxFieldList->clear();
        ListBoxFieldListValue->clear();
        // Both lists are filled before the value rows are added, as the rows' calculated captions
        // are looked up in them.
        for (const QString& n : ValueNames(report->SourceDS, true)) {
            ListBoxFieldList->addItem(FieldCaption(n));
            ListBoxFieldListValue->addItem(n);
        }
        EditGrfAdi->setText(report->RaporAdi);
        for (const auto& v : report->VerilerList)
            SatirEkle(v->FieldName, v->Islem_Turu, v->Color);
        // This call resets the analysis combo to "Yok", so the report's own type can be set only
        // after it. An unknown type gives -1 from findData and is raised to 0, which is "Yok"
        // again.
        ComboBoxYatayFieldChange();
        ComboBoxAnlzTipi->setCurrentIndex(std::max(0, ComboBoxAnlzTipi->findData(report->AnalizTipi)));
        GrfRapor_M->First();
    } catch (...) {
        // Disabling and enabling must balance, or the grid would stay frozen after a failed fill.
        GrfRapor_M->EnableControls();
        throw;
    }
    GrfRapor_M->EnableControls();
}

void TRyGrfRaporTasarim::ComboBoxYatayFieldChange() {
    // Starts from no analysis at each change, so a type chosen for a date field does not linger on
    // the next field; the row returns only for date, date-time and timestamp fields.
    TrhPanelAnaliz->hide();
    ComboBoxAnlzTipi->setCurrentIndex(0);
    db::TDataSet* ds = GccRyGridGrfRapor ? GccRyGridGrfRapor->SourceDS : nullptr;
    if (db::TField* f = GrfSourceField(ds, ComboBoxYatayField->currentData().toString())) {
        const db::TFieldType t = f->DataType();
        if (t == db::TFieldType::ftDate || t == db::TFieldType::ftDateTime || t == db::TFieldType::ftTimeStamp)
            TrhPanelAnaliz->show();
    }
    // isVisibleTo asks whether the row would show once the header does, which also works while the
    // whole designer is still hidden. The header is 97 pixels high with the analysis row and 68
    // without.
    PanelHeader->setFixedHeight(TrhPanelAnaliz->isVisibleTo(PanelHeader) ? 97 : 68);
}

// ---- rows ----

void TRyGrfRaporTasarim::SatirEkle(const QString& field, int islem, int color) {
    // Append runs GrfRapor_MAfterInsert first, so the values set below replace its default
    // operation and random colour. Post then runs GrfRapor_MBeforePost, and a blank field name
    // aborts the fill.
    GrfRapor_M->Append();
    GrfRapor_M->FieldByName(QStringLiteral("FIELD_NAME"))->SetAsString(field);
    GrfRapor_M->FieldByName(QStringLiteral("ISLEM_TURU"))->SetAsInteger(islem);
    GrfRapor_M->FieldByName(QStringLiteral("COLOR"))->SetAsInteger(color);
    GrfRapor_M->Post();
}

// Gives a new row operation 1 (sum) and a random colour, leaving the field for the user to pick.
// Red is the lowest byte: r 10, g 20, b 30 gives 10 + 5120 + 1966080 = 1971210. Each part lies
// between 0 and 254.
void TRyGrfRaporTasarim::GrfRapor_MAfterInsert() {
    auto* rnd = QRandomGenerator::global();
    const int r = int(rnd->bounded(255)), g = int(rnd->bounded(255)), b = int(rnd->bounded(255));
    GrfRapor_M->FieldByName(QStringLiteral("ISLEM_TURU"))->SetAsInteger(1);
    GrfRapor_M->FieldByName(QStringLiteral("COLOR"))->SetAsInteger(r + 256 * g + 65536 * b);
}

// The abort is thrown as an exception out of Delete and ends quietly in KayitSil. Without FRyGenel
// no question is asked and the row goes.
void TRyGrfRaporTasarim::GrfRapor_MBeforeDelete() {
    if (FRyGenel && FRyGenel->MesajGosterONAY(general::mtKayitSil, 256) == vcl::mrNo) rtl::Abort();
}

// The field name is the one value without a default, so it is the one checked. SatirKaydet turns
// the abort into false; direct callers of Post get the exception.
void TRyGrfRaporTasarim::GrfRapor_MBeforePost() {
    if (GrfRapor_M->FieldByName(QStringLiteral("FIELD_NAME"))->AsString().trimmed().isEmpty()) {
        Mesaj(Cevir(QStringLiteral("Veri alanını seçiniz.")));
        rtl::Abort();
    }
}

// Translates the stored field and operation into display texts. A field that is not in the lists,
// such as one the data set no longer offers, shows its stored name; an operation other than 1 or 2
// shows as blank.
void TRyGrfRaporTasarim::GrfRapor_MCalcFields() {
    const QString field = GrfRapor_M->FieldByName(QStringLiteral("FIELD_NAME"))->AsString();
    const int islem = GrfRapor_M->FieldByName(QStringLiteral("ISLEM_TURU"))->AsInteger();
    const int at = [&] {
        for (int i = 0; i < ListBoxFieldListValue->count(); ++i)
            if (ListBoxFieldListValue->item(i)->text() == field) return i;
        return -1;
    }();
    GrfRapor_M->FieldByName(QStringLiteral("FIELD_NAME_STR"))
        ->SetAsString(at >= 0 && at < ListBoxFieldList->count() ? ListBoxFieldList->item(at)->text() : field);
    GrfRapor_M->FieldByName(QStringLiteral("ISLEM_TURU_STR"))
        ->SetAsString(islem == 1   ? Cevir(QStringLiteral("Toplamı"))
                      : islem == 2 ? Cevir(QStringLiteral("Sayısı"))
                                   : QString());
}

// True also when there was nothing to post. Only the silent abort becomes false; other exceptions
// reach the caller.
bool TRyGrfRaporTasarim::SatirKaydet() {
    if (!Duzenleniyor(GrfRapor_M)) return true;
    try {
        GrfRapor_M->Post();
    } catch (const rtl::EAbort&) {
        return false;
    }
    return true;
}

void TRyGrfRaporTasarim::KayitEkle() {
    if (!GrfRapor_M->Active()) return;
    GrfRapor_M->Append();
    // Moves to the field column, which the user has to fill before the new row can be posted.
    RYRXDBGrid1->SetSelectedIndex(0);
}

void TRyGrfRaporTasarim::KayitSil() {
    if (!GrfRapor_M->Active() || GrfRapor_M->IsEmpty()) return;
    if (GrfRapor_M->State() == db::dsInsert) {
        // A row never posted is only dropped.
        GrfRapor_M->Cancel();
        return;
    }
    // A "no" to the delete question arrives here as EAbort and simply leaves the row in place.
    try {
        GrfRapor_M->Delete();
    } catch (const rtl::EAbort&) {
    }
}

// The column clicked decides the action: the field opens a list, the operation flips, the colour
// opens a dialog. A first row still being inserted counts as a row, though the table may yet
// report itself empty.
void TRyGrfRaporTasarim::RYRXDBGrid1DblClick() {
    db::TField* field = RYRXDBGrid1->SelectedField();
    if (!field || !GrfRapor_M->Active() || (GrfRapor_M->IsEmpty() && GrfRapor_M->State() != db::dsInsert)) return;
    const QString name = field->FieldName();
    if (name == QLatin1String("FIELD_NAME_STR")) {
        // The list of fields under the cell, on the row's field.
        const QString current = GrfRapor_M->FieldByName(QStringLiteral("FIELD_NAME"))->AsString();
        // The previous pick is cleared first, so a row without a known field opens the list with
        // nothing selected.
        ListBoxFieldList->setCurrentRow(-1);
        ListBoxFieldList->clearSelection();
        for (int i = 0; i < ListBoxFieldListValue->count(); ++i)
            if (ListBoxFieldListValue->item(i)->text() == current) ListBoxFieldList->setCurrentRow(i);
        if (db::TColumn* c = RYRXDBGrid1->SelectedColumn())
            PanelFieldList->resize(c->Width(), PanelFieldList->height());
        RyPopup1->ShowPopup(PanelFieldList, RYRXDBGrid1, true);
    } else if (name == QLatin1String("ISLEM_TURU_STR")) {
        db::TField* islem = GrfRapor_M->FieldByName(QStringLiteral("ISLEM_TURU"));
        if (!Duzenleniyor(GrfRapor_M)) GrfRapor_M->Edit();
        // Flips between 1 (sum) and 2 (count); an unset or other value becomes 1.
        islem->SetAsInteger(islem->AsInteger() == 1 ? 2 : 1);
        SatirKaydet();
    } else if (name == QLatin1String("COLOR_STR")) {
        db::TField* color = GrfRapor_M->FieldByName(QStringLiteral("COLOR"));
        QColor chosen = vcl::ColorFromTColor(color->AsInteger());
        // The dialog comes before Edit, so cancelling it leaves the row's state untouched.
        if (!vcl::SelectColor(chosen)) return;
        if (!Duzenleniyor(GrfRapor_M)) GrfRapor_M->Edit();
        color->SetAsInteger(vcl::TColorFromColor(chosen));
        SatirKaydet();
    }
}

// Maps the picked caption to its field name by row number and writes it to the current row. A row
// that is still refused stays in edit, and the popup closes whether or not something was picked.
void TRyGrfRaporTasarim::sBitBtnRY3Click() {
    const int at = SeciliSatir(ListBoxFieldList);
    const QString value =
        at >= 0 && at < ListBoxFieldListValue->count() ? ListBoxFieldListValue->item(at)->text() : QString();
    if (!value.trimmed().isEmpty() && GrfRapor_M->Active() &&
        (!GrfRapor_M->IsEmpty() || GrfRapor_M->State() == db::dsInsert)) {
        if (!Duzenleniyor(GrfRapor_M)) GrfRapor_M->Edit();
        GrfRapor_M->FieldByName(QStringLiteral("FIELD_NAME"))->SetAsString(value);
        SatirKaydet();
    }
    if (RyPopup1->PopupForm()) RyPopup1->FormPopupClose();
}

// Collects the designer's state into a definition without changing it. An analysis type counts
// only while its row is offered, otherwise -1 is returned. The value rows follow in table order.
TGrfTanim TRyGrfRaporTasarim::Tanim() const {
    TGrfTanim t;
    t.GrupFieldName = ComboBoxYatayField->currentData().toString();
    t.AnalizTipi = TrhPanelAnaliz->isVisibleTo(PanelHeader) ? ComboBoxAnlzTipi->currentData().toInt() : -1;
    if (!GrfRapor_M->Active()) return t;
    // Reading the rows moves the table's cursor, so the place is remembered and the grid is kept
    // still until it is restored.
    const db::TBookmark at = GrfRapor_M->GetBookmark();
    GrfRapor_M->DisableControls();
    for (GrfRapor_M->First(); !GrfRapor_M->Eof(); GrfRapor_M->Next())
        t.Degerler.push_back({GrfRapor_M->FieldByName(QStringLiteral("FIELD_NAME"))->AsString(),
                              GrfRapor_M->FieldByName(QStringLiteral("ISLEM_TURU"))->AsInteger(),
                              GrfRapor_M->FieldByName(QStringLiteral("COLOR"))->AsInteger()});
    if (GrfRapor_M->BookmarkValid(at)) GrfRapor_M->GotoBookmark(at);
    GrfRapor_M->EnableControls();
    return t;
}

// Checks name, group field, pending row, number of rows and duplicate name in that order. The
// first failure stops the checks and puts the focus where the input is needed, so the user deals
// with one problem at a time.
bool TRyGrfRaporTasarim::TamamKontrol() {
    auto fail = [this](const QString& text, QWidget* focus) {
        Mesaj(text);
        if (focus) focus->setFocus();
        return false;
    };
    // Missing input is named by the caption of its edit, in the interface's language.
    auto eksik = [this](QWidget* edit) -> QString {
        const auto* form = qobject_cast<QFormLayout*>(PanelHeader->layout());
        const auto* label = form ? qobject_cast<QLabel*>(form->labelForField(edit)) : nullptr;
        return Cevir(QStringLiteral("Eksik/Geçersiz bilgi girişi : ")) + (label ? Cevir(label->text()) : QString());
    };
    // The trimmed text goes back into the edit, so the name checked here is the one Kaydet later
    // writes.
    EditGrfAdi->setText(EditGrfAdi->text().trimmed());
    if (EditGrfAdi->text().isEmpty()) return fail(eksik(EditGrfAdi), EditGrfAdi);
    // The definition file separates a definition's items by "," and their parts by "=".
    if (EditGrfAdi->text().contains(QLatin1Char(',')) || EditGrfAdi->text().contains(QLatin1Char('=')))
        return fail(Cevir(QStringLiteral("Rapor adında \",\" ve \"=\" karakterleri kullanılamaz.")), EditGrfAdi);
    // A line of the file that begins with ";" is a comment, one that begins with "[" a section.
    if (EditGrfAdi->text().startsWith(QLatin1Char(';')) || EditGrfAdi->text().startsWith(QLatin1Char('[')))
        return fail(Cevir(QStringLiteral("Rapor adı \";\" veya \"[\" ile başlayamaz.")), EditGrfAdi);
    if (ComboBoxYatayField->currentData().toString().isEmpty())
        return fail(eksik(ComboBoxYatayField), ComboBoxYatayField);
    // A row being edited is posted first; its check may refuse it (the row stays in edit).
    if (!SatirKaydet()) {
        RYRXDBGrid1->setFocus();
        return false;
    }
    if (GrfRapor_M->IsEmpty()) return fail(Cevir(QStringLiteral("En az 1 veri alanı giriniz.")), RYRXDBGrid1);
    // Names are compared in upper case, so "Sales" and "SALES" count as the same report. A report
    // may keep its own name, even with different letter case.
    auto upper = [this](const QString& s) { return FRyGenel ? FRyGenel->RyUpperCase(s) : s.toUpper(); };
    const QString name = upper(EditGrfAdi->text());
    const QString own = GccRyGridGrfRapor ? upper(GccRyGridGrfRapor->RaporAdi) : QString();
    if (GccRyGridGrfRapor)
        for (const auto& r : GccRyGridGrfRapor->RaporlarList)
            if (upper(r->RaporAdi) == name && name != own)
                return fail(Cevir(QStringLiteral("Bu isimde bir rapor mevcut.")) + QStringLiteral("\r\n") +
                                Cevir(QStringLiteral("Lütfen rapor adını değiştirin.")),
                            EditGrfAdi);
    return true;
}

// Passes on both the name the report was loaded with and the edited one, which differ after a
// rename. Without a file name nothing is written.
void TRyGrfRaporTasarim::Kaydet() {
    if (!GccRyGridGrfRapor || GccRyGridGrfRapor->IniFilename().isEmpty()) return;
    GrfTanimKaydet(GccRyGridGrfRapor->IniFilename(), GccRyGridGrfRapor->RaporAdi, EditGrfAdi->text(), Tanim());
}

// Runs one whole design session. Kaydet needs the report pointer and the table rows, so it comes
// before the clean-up below.
void TRyGrfRaporTasarim::DesignChartReport(TRyGridGrfRapor* report) {
    FillChartDesigner(report);
    const int result = Goster(this, Cevir(QStringLiteral("Grafik Rapor Tasarımı")));
    // The field list may still be open when the dialog ends; it is closed before the session is
    // wound up.
    if (RyPopup1->PopupForm()) RyPopup1->FormPopupClose();
    if (result == vcl::mrOk) Kaydet();
    // An unfinished row does not outlive the panel.
    if (Duzenleniyor(GrfRapor_M)) GrfRapor_M->Cancel();
    // The report belongs to the caller and may be freed right after this call. Handlers that fire
    // later find null and skip it.
    GccRyGridGrfRapor = nullptr;
}

} // namespace gridchart
