#include "gridchart/RyGrfRaporTasarim.h"

#include "data/RYRXDBGrid.h"
#include "data/RyGridGenel.h"
#include "general/RyGenelU.h"
#include "platform/db/Column.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Types.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gridchart {

namespace {

const char* const kAnaliz[] = {"Yok",     "Günlük", "Haftalık", "Aylık",        "3 Aylık",
                               "6 Aylık", "Yıllık", "Saatlik",  "Haftanın Günü"};

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

TRyGrfRaporTasarim::TRyGrfRaporTasarim(general::TRyGenelCmp* ARyGenel, vcl::TComponent* AOwner, QWidget* parent)
    : vcl::TPanel(AOwner, parent), FRyGenel(ARyGenel) {
    SetName(QStringLiteral("PanelGrfRaporEkle"));
    SetBevelOuter(vcl::bvNone);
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
    analiz->addWidget(new QLabel(QStringLiteral("Analiz Tipi"), TrhPanelAnaliz));
    ComboBoxAnlzTipi = new QComboBox(TrhPanelAnaliz);
    ComboBoxAnlzTipi->setObjectName(QStringLiteral("ComboBoxAnlzTipi"));
    for (int i = 0; i < 9; ++i)
        ComboBoxAnlzTipi->addItem(QString::fromUtf8(kAnaliz[i]), i - 1);
    analiz->addWidget(ComboBoxAnlzTipi, 1);
    form->addRow(QStringLiteral("Grafik Rapor Adı"), EditGrfAdi);
    form->addRow(QStringLiteral("Gruplanacak Veri Alanı"), ComboBoxYatayField);
    form->addRow(TrhPanelAnaliz);
    TrhPanelAnaliz->hide();
    layout->addWidget(PanelHeader);

    RYRXDBGrid1 = new QTableWidget(0, 3, this);
    RYRXDBGrid1->setObjectName(QStringLiteral("RYRXDBGrid1"));
    RYRXDBGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Veri Alanı"), QStringLiteral("İşlem"), QStringLiteral("Renk")});
    RYRXDBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    RYRXDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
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

    // The list of saved reports, shown on its own.
    PanelGrfRapor = new vcl::TPanel(nullptr, nullptr);
    PanelGrfRapor->SetName(QStringLiteral("PanelGrfRapor"));
    PanelGrfRapor->setParent(this, Qt::Widget);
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

    auto close = [](QWidget* w, int result) {
        if (auto* f = dynamic_cast<vcl::TForm*>(w->window())) f->SetModalResult(result);
    };
    connect(ekle, &QPushButton::clicked, this, [this] { KayitEkle(); });
    connect(sil, &QPushButton::clicked, this, [this] { KayitSil(); });
    connect(iptal, &QPushButton::clicked, this, [this, close] { close(this, vcl::mrCancel); });
    connect(tamam, &QPushButton::clicked, this, [this, close] {
        if (TamamKontrol()) close(this, vcl::mrOk);
    });
    auto listOk = [this, close] {
        if (ListBoxRaporlar->count() == 1) ListBoxRaporlar->setCurrentRow(0);
        close(PanelGrfRapor, vcl::mrOk);
    };
    connect(listTamam, &QPushButton::clicked, this, listOk);
    connect(ListBoxRaporlar, &QListWidget::itemDoubleClicked, this, listOk);
    connect(listIptal, &QPushButton::clicked, this, [this, close] { close(PanelGrfRapor, vcl::mrCancel); });
    connect(ComboBoxYatayField, &QComboBox::currentIndexChanged, this, [this] { ComboBoxYatayFieldChange(); });
}

QString TRyGrfRaporTasarim::Cevir(const QString& text) const {
    return FRyGenel ? FRyGenel->_(text) : text;
}

int TRyGrfRaporTasarim::Goster(vcl::TPanel* panel, const QString& title) {
    if (PanelGoster) return PanelGoster(panel, title);
    return FRyGenel ? FRyGenel->PanelFormGoster(panel, title, true, false, true) : vcl::mrCancel;
}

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
    db::TDataSet* ds = Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    r->SetComponent(FRyGenel, ds, Grid, ChartSettingsFileName(Grid));
    return r;
}

void TRyGrfRaporTasarim::GrfEkleClick() {
    if (!Grid) return;
    auto r = YeniRapor();
    DesignChartReport(r.get());
}

void TRyGrfRaporTasarim::GrfOnizlemeClick(TKomut komut) {
    if (!Grid) return;
    auto r = YeniRapor();
    if (r->RaporlarList.empty()) {
        if (FRyGenel) FRyGenel->MesajBilgi(Cevir(QStringLiteral("Kayıtlı grafik rapor yok")));
        return;
    }
    ListBoxRaporlar->clear();
    ListBoxRaporlar->addItems(r->RaporAdlari());
    if (Goster(PanelGrfRapor, Cevir(QStringLiteral("Grafik Raporu"))) != vcl::mrOk) return;
    const QString name = ListBoxRaporlar->currentItem() ? ListBoxRaporlar->currentItem()->text() : QString();
    if (name.trimmed().isEmpty()) return;
    r->IniFileYukle(name);
    switch (komut) {
    case kTasarla:
        DesignChartReport(r.get());
        break;
    case kSil:
        if (FRyGenel &&
            FRyGenel->MesajYESNO(Cevir(QStringLiteral("Grafik raporu silinecek.")) + QStringLiteral("\r\n") +
                                     Cevir(QStringLiteral("Devam etmek istiyor musunuz?")),
                                 256, 32) == vcl::mrYes)
            r->RaporSil(name);
        break;
    case kOnizleme:
        r->Onizleme(nullptr);
        break;
    }
}

void TRyGrfRaporTasarim::FillChartDesigner(TRyGridGrfRapor* report) {
    GccRyGridGrfRapor = report;
    RYRXDBGrid1->setRowCount(0);
    EditGrfAdi->clear();
    {
        const QSignalBlocker block(ComboBoxYatayField);
        ComboBoxYatayField->clear();
        for (const QString& n : ValueNames(report->SourceDS, false))
            ComboBoxYatayField->addItem(FieldCaption(n), n);
        ComboBoxYatayField->setCurrentIndex(ComboBoxYatayField->findData(report->GroupField.GrupFieldName));
    }
    FNumericNames = ValueNames(report->SourceDS, true);
    EditGrfAdi->setText(report->RaporAdi);
    for (const auto& v : report->VerilerList)
        SatirEkle(v->FieldName, v->Islem_Turu, v->Color);
    ComboBoxYatayFieldChange();
    ComboBoxAnlzTipi->setCurrentIndex(std::max(0, ComboBoxAnlzTipi->findData(report->AnalizTipi)));
}

void TRyGrfRaporTasarim::ComboBoxYatayFieldChange() {
    TrhPanelAnaliz->hide();
    ComboBoxAnlzTipi->setCurrentIndex(0);
    db::TDataSet* ds = GccRyGridGrfRapor ? GccRyGridGrfRapor->SourceDS : nullptr;
    if (db::TField* f = GrfSourceField(ds, ComboBoxYatayField->currentData().toString())) {
        const db::TFieldType t = f->DataType();
        if (t == db::TFieldType::ftDate || t == db::TFieldType::ftDateTime || t == db::TFieldType::ftTimeStamp)
            TrhPanelAnaliz->show();
    }
    PanelHeader->setFixedHeight(TrhPanelAnaliz->isVisibleTo(PanelHeader) ? 97 : 68);
}

void TRyGrfRaporTasarim::SatirEkle(const QString& field, int islem, int color) {
    const int row = RYRXDBGrid1->rowCount();
    RYRXDBGrid1->insertRow(row);
    auto* fields = new QComboBox(RYRXDBGrid1);
    fields->addItem(QString(), QString());
    for (const QString& n : FNumericNames)
        fields->addItem(FieldCaption(n), n);
    const int at = fields->findData(field);
    if (at < 0 && !field.isEmpty()) fields->addItem(field, field); // a field the data set no longer has
    fields->setCurrentIndex(std::max(0, fields->findData(field)));
    RYRXDBGrid1->setCellWidget(row, 0, fields);
    auto* islemler = new QComboBox(RYRXDBGrid1);
    islemler->addItem(Cevir(QStringLiteral("Toplamı")), 1);
    islemler->addItem(Cevir(QStringLiteral("Sayısı")), 2);
    islemler->setCurrentIndex(islem == 2 ? 1 : 0);
    RYRXDBGrid1->setCellWidget(row, 1, islemler);
    auto* renk = new QTableWidgetItem();
    renk->setData(Qt::UserRole, color);
    renk->setBackground(vcl::ColorFromTColor(color));
    renk->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    RYRXDBGrid1->setItem(row, 2, renk);
}

void TRyGrfRaporTasarim::KayitEkle() {
    auto* rnd = QRandomGenerator::global();
    const int r = int(rnd->bounded(255)), g = int(rnd->bounded(255)), b = int(rnd->bounded(255));
    SatirEkle(QString(), 1, r + 256 * g + 65536 * b);
    RYRXDBGrid1->setCurrentCell(RYRXDBGrid1->rowCount() - 1, 0);
}

void TRyGrfRaporTasarim::KayitSil() {
    const int row = RYRXDBGrid1->currentRow();
    if (row < 0) return;
    if (FRyGenel && FRyGenel->MesajGosterONAY(general::mtKayitSil, 256) == vcl::mrNo) return;
    RYRXDBGrid1->removeRow(row);
}

TGrfTanim TRyGrfRaporTasarim::Tanim() const {
    TGrfTanim t;
    t.GrupFieldName = ComboBoxYatayField->currentData().toString();
    t.AnalizTipi = TrhPanelAnaliz->isVisibleTo(PanelHeader) ? ComboBoxAnlzTipi->currentData().toInt() : -1;
    for (int row = 0; row < RYRXDBGrid1->rowCount(); ++row) {
        auto* field = static_cast<QComboBox*>(RYRXDBGrid1->cellWidget(row, 0));
        auto* islem = static_cast<QComboBox*>(RYRXDBGrid1->cellWidget(row, 1));
        t.Degerler.push_back({field->currentData().toString(), islem->currentData().toInt(),
                              RYRXDBGrid1->item(row, 2)->data(Qt::UserRole).toInt()});
    }
    return t;
}

bool TRyGrfRaporTasarim::TamamKontrol() {
    auto fail = [this](const QString& text, QWidget* focus) {
        if (FRyGenel) FRyGenel->MesajBilgi(text, FRyGenel->MesajTipi);
        if (focus) focus->setFocus();
        return false;
    };
    EditGrfAdi->setText(EditGrfAdi->text().trimmed());
    const QString eksik = Cevir(QStringLiteral("Eksik/Geçersiz bilgi girişi : "));
    if (EditGrfAdi->text().isEmpty()) return fail(eksik + QStringLiteral("Grafik Rapor Adı"), EditGrfAdi);
    if (ComboBoxYatayField->currentData().toString().isEmpty())
        return fail(eksik + QStringLiteral("Gruplanacak Veri Alanı"), ComboBoxYatayField);
    const TGrfTanim t = Tanim();
    if (t.Degerler.empty()) return fail(Cevir(QStringLiteral("En az 1 veri alanı giriniz.")), RYRXDBGrid1);
    for (const auto& d : t.Degerler)
        if (d.FieldName.trimmed().isEmpty()) return fail(Cevir(QStringLiteral("Veri alanını seçiniz.")), RYRXDBGrid1);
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

void TRyGrfRaporTasarim::Kaydet() {
    if (!GccRyGridGrfRapor || GccRyGridGrfRapor->IniFilename().isEmpty()) return;
    GrfTanimKaydet(GccRyGridGrfRapor->IniFilename(), GccRyGridGrfRapor->RaporAdi, EditGrfAdi->text(), Tanim());
}

void TRyGrfRaporTasarim::DesignChartReport(TRyGridGrfRapor* report) {
    FillChartDesigner(report);
    if (Goster(this, Cevir(QStringLiteral("Grafik Rapor Tasarımı"))) != vcl::mrOk) return;
    Kaydet();
}

} // namespace gridchart
