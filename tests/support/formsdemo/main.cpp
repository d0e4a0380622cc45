// The general component's form display on screen: smart tabs over an MDI client, three forms shown through
// FormGoster (the first lists an embedded Firebird table in the family's grid), the busy overlay over the last.
#include "controls/RYFormHeader.h"
#include "controls/RyFormDisplayKit.h"
#include "controls/RySmartTabs.h"
#include "data/RYRXDBGrid.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "general/RyFormBaseU.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"
#include "platform/db/DataSet.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "support/firebird/FirebirdFixture.h"

#include <QApplication>
#include <QMdiArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

controls::TRYFormHeader* Header(vcl::TForm* form, const QString& title) {
    auto* header = new controls::TRYFormHeader(form, form);
    header->SetName(QStringLiteral("RyFormHeader1"));
    header->SetTitle(title);
    header->SetAlign(vcl::alTop);
    header->SetHeight(34);
    return header;
}

TRyAdConnection* DemoConnection = nullptr;

class F_CariListeF : public general::TRyFormBaseF {
    Q_OBJECT
public:
    explicit F_CariListeF(vcl::TComponent* AOwner) : general::TRyFormBaseF(AOwner) {
        SetName(QStringLiteral("F_CariListe"));
        Header(this, QStringLiteral("Cari Hesap Listesi"));
        query = new TRyAdQuery(this);
        query->SetConnection(DemoConnection);
        query->SQL().SetText(QStringLiteral("SELECT KODU, UNVANI, SEHIR, BAKIYE FROM CARI ORDER BY KODU"));
        source = new db::TDataSource(this);
        source->SetDataSet(query);
        query->Open();
        auto* grid = new TRYRXDBGrid(this, this);
        grid->SetName(QStringLiteral("RYRXDBGrid1"));
        grid->SetAlign(vcl::alClient);
        grid->SetDataSource(source);
        auto* status = new vcl::TStatusBar(this, this);
        status->SetSimplePanel(true);
        status->SetSimpleText(QStringLiteral("%1 kayıt").arg(query->RecordCount()));
        resize(560, 330);
        FinishCreate();
    }
    TRyAdQuery* query;
    db::TDataSource* source;
};

class TStokKartF : public general::TRyFormBaseF {
    Q_OBJECT
public:
    explicit TStokKartF(vcl::TComponent* AOwner) : general::TRyFormBaseF(AOwner) {
        Header(this, QStringLiteral("Stok Kartı"));
        auto* pages = new vcl::TPageControl(this, this);
        pages->SetAlign(vcl::alClient);
        for (const char* c : {"Genel", "Gelişmiş", "Ayarlar"}) {
            auto* sheet = new vcl::TTabSheet(this, pages);
            sheet->SetCaption(QString::fromUtf8(c));
            auto* label = new vcl::TLabel(this, sheet);
            label->SetCaption(QStringLiteral("Stok adı"));
            label->SetBounds(12, 16, 80, 20);
            auto* edit = new vcl::TEdit(this, sheet);
            edit->SetBounds(100, 12, 220, 24);
        }
        resize(420, 240);
        FinishCreate();
    }
};

class TFaturaF : public general::TRyFormBaseF {
    Q_OBJECT
public:
    explicit TFaturaF(vcl::TComponent* AOwner) : general::TRyFormBaseF(AOwner) {
        Header(this, QStringLiteral("Satış Faturası"));
        auto* memo = new vcl::TMemo(this, this);
        memo->SetAlign(vcl::alClient);
        memo->SetText(QStringLiteral("Fatura satırları hesaplanıyor..."));
        resize(480, 300);
        FinishCreate();
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 8;
    controls::InstallFormDisplayServices();

    fbtest::prepareEmbeddedEngine();
    fbtest::FirebirdDatabase database;
    QStringList sql = {"CREATE TABLE CARI (KODU INTEGER NOT NULL PRIMARY KEY, UNVANI VARCHAR(60), SEHIR VARCHAR(30), "
                       "BAKIYE NUMERIC(15,2))"};
    const char* cities[] = {"İstanbul", "Ankara", "İzmir", "Bursa", "Eskişehir", "Çorum"};
    for (int i = 1; i <= 40; ++i)
        sql << QStringLiteral("INSERT INTO CARI VALUES (%1, 'Müşteri %1 Ltd. Şti.', '%2', %3)")
                   .arg(i)
                   .arg(QString::fromUtf8(cities[i % 6]))
                   .arg((i * 137) % 5000 - 1200);
    database.exec(sql);
    TRyAdConnection connection;
    database.open(connection);
    DemoConnection = &connection;

    vcl::TForm main;
    main.SetCaption(QStringLiteral("Mirlet Ön Muhasebe"));
    auto* layout = new QVBoxLayout(&main);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tabs = new controls::TRySmartTabs(&main, &main);
    tabs->SetAlign(vcl::alNone);
    layout->addWidget(tabs);
    auto* client = new QMdiArea(&main);
    layout->addWidget(client);
    main.resize(1200, 760);
    main.FinishCreate();
    main.show();
    auto* genel = new general::TRyGenelCmp(&main);

    vcl::TForm* cari = nullptr;
    vcl::TForm* stok = nullptr;
    vcl::TForm* fatura = nullptr;
    genel->FormGoster(general::TFormClass::Of<F_CariListeF>(), cari, true, false, {}, {}, tabs);
    genel->FormGoster(general::TFormClass::Of<TStokKartF>(), stok, true, false);
    genel->FormGoster(general::TFormClass::Of<TFaturaF>(), fatura, true, false);
    if (auto* sub = cari->parentWidget()) sub->move(10, 10);
    if (auto* sub = stok->parentWidget()) sub->move(600, 20);
    if (auto* sub = fatura->parentWidget()) sub->move(330, 330);
    genel->FFormFiltreBasla(fatura, nullptr, QString());

    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    const int rc = app.exec();
    genel->FFormFiltreBitir(fatura, nullptr);
    delete cari;
    delete stok;
    delete fatura;
    return rc;
}

#include "main.moc"

using namespace data;
