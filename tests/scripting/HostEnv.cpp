/*
 * Builds the surroundings a script test runs in: a form with controls, an open Firebird connection
 * and a script host that knows them by variable name. The Env constructor wires these together,
 * and the free helpers then put further controls on the same form, most of them offering the new
 * control to the host as well. Script output and the native click handler write to one list, out,
 * so a test can check their order. The destructor frees the base component and resets the clock
 * that InstallSmsSender fixes.
 */
#include "HostEnv.h"

#include "data/RYRXDBGrid.h"
#include "platform/db/Column.h"
#include "platform/pascal/PsHostObjects.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/ExtCtrls.h"
#include "support/SmsSenderLock.h"
#include "support/firebird/FirebirdFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

using namespace data;
using namespace scripting;

namespace hostenv {

Env::Env() {
    form.SetName(QStringLiteral("Form1"));
    button = new vcl::TButton(&form, &form);
    button->SetName(QStringLiteral("Button1"));
    button->SetCaption(QStringLiteral("Düğme"));
    button->OnClick = [this](QObject*) { out << QStringLiteral("native click"); };
    edit = new vcl::TEdit(&form, &form);
    edit->SetName(QStringLiteral("Edit1"));
    bar = new vcl::TToolBar(&form, &form);
    grid = new db::TDBGrid(&form, &form);
    // Open comes last because it connects with the driver and parameters set above it.
    conn.SetDriverName("IB");
    conn.Params().SetValues("Database", fbtest::FirebirdSuite::database().path());
    conn.Params().SetValues("User_Name", "SYSDBA");
    conn.Params().SetValues("CharacterSet", "UTF8");
    conn.Open();
    genel.DatabaseType = general::TRyGenelCmp::dbtFirebird;
    host.SetComponent(&genel, base);
    host.FRegisterAllClass = true;
    host.WMessage = [this](int v) { wmessages << v; };
    host.PSScript().AddFunction(QStringLiteral("procedure Print(const S: string);"), [this](pascal::NativeCall& c) {
        out << c[0].s();
        return pascal::Value();
    });
    // the items of a Variant array, as native code receives them
    host.PSScript().AddFunction(QStringLiteral("function Items(V: Variant): string;"), [](pascal::NativeCall& c) {
        // A value that is no array gives an empty string, the same as an empty array. An array of
        // 1 and 'a' gives "1;a".
        QStringList items;
        if (c[0].kind() == pascal::Value::Agg)
            for (const pascal::Value& v : c[0].agg()->items)
                items << pascal::ToQVariant(v).toString();
        return pascal::Value::fromStr(items.join(u';'));
    });
    host.AddVariableObject(QStringLiteral("Form"), QStringLiteral("TForm"), &form);
    host.AddVariableObject(QStringLiteral("Btn"), QStringLiteral("TButton"), button);
    // The tool bar and the grid are declared to the script as plain TObject, not as their own
    // classes.
    host.AddVariableObject(QStringLiteral("Bar"), QStringLiteral("TObject"), bar);
    host.AddVariableObject(QStringLiteral("Grid"), QStringLiteral("TObject"), grid);
    host.AddVariableObject(QStringLiteral("Conn"), QStringLiteral("TADConnection"), &conn);
    // Tmp ends in a slash, so a script's Tmp + 'SmsApp/' names the same folder as tmp("SmsApp/")
    // does here.
    host.AddVariable(QStringLiteral("Tmp"), VtString, QString(folder.dir.path() + u'/'));
}

Env::~Env() {
    // The host may have freed base already. The QPointer is null then and the delete does nothing,
    // so it is never freed twice.
    delete base.data();
    rtl::ResetClock();
}

void AddFilterEdits(Env& e) {
    auto* g = new controls::TRyFiltreEdit(&e.form, &e.form);
    g->SetName(QStringLiteral("FiltreG"));
    g->F_FieldName = QStringLiteral("BLKODU");
    g->F_FieldType = controls::ftInteger;
    g->F_FiltreGrubu = QStringLiteral("G");
    g->setText(QStringLiteral("2"));
    auto* h = new controls::TRyFiltreEdit(&e.form, &e.form);
    h->SetName(QStringLiteral("FiltreH"));
    h->F_FieldName = QStringLiteral("ADI");
    h->F_FiltreGrubu = QStringLiteral("H");
    h->setText(QStringLiteral("x"));
}
// Null when the form has no component of that name or it is of another class, so callers check
// before use.
controls::TRyFiltreEdit* FilterEdit(Env& e, const char* name) {
    return dynamic_cast<controls::TRyFiltreEdit*>(e.form.FindComponent(QString::fromLatin1(name)));
}

// A failed ASSERT leaves only this function: the caller goes on, with neither the clock nor
// SmsSleep set. QFile::copy does not overwrite, so a second call for the same Env fails there.
void InstallSmsSender(Env& e) {
    static SmsSenderLock senderLock; // until the test program ends
    const QString folder = e.tmp(QStringLiteral("SmsApp/"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(QStringLiteral(FAKESMS_PATH), folder + QStringLiteral("smsserver.exe")));
    QFile(folder + QStringLiteral("smsserver.exe"))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    rtl::SetClock([] { return rtl::EncodeDateTime(2026, 12, 16, 10, 30, 15, 123); });
    // The requested time is ignored. The wait polls every 10 ms until no smsserver.exe is counted,
    // and gives up after 60 seconds so that a hung sender cannot block the tests. The handler
    // holds e by reference.
    e.genel.SmsSleep = [&e](int) {
        const QDeadlineTimer deadline(60000);
        while (e.genel.CalisanProgramSay(QStringLiteral("smsserver.exe")) > 0 && !deadline.hasExpired())
            QThread::msleep(10);
    };
}

void AddPages(Env& e) {
    auto* pages = new vcl::TPageControl(&e.form, &e.form);
    pages->SetName(QStringLiteral("Pages"));
    auto* first = new vcl::TTabSheet(&e.form, pages);
    auto* second = new vcl::TTabSheet(&e.form, pages);
    auto* edit = new vcl::TEdit(&e.form, second);
    edit->SetName(QStringLiteral("Edit2"));
    e.form.show();
    pages->SetActivePage(first);
    e.host.AddVariableObject(QStringLiteral("Edit2"), QStringLiteral("TEdit"), edit);
}

void AddPanel(Env& e) {
    auto* panel = new vcl::TPanel(&e.form, &e.form);
    panel->SetName(QStringLiteral("Panel1"));
    // Left, top, width, height: the panel reaches from 4 to 204 across and from 5 to 105 down.
    panel->SetBounds(4, 5, 200, 100);
    auto* ok = new vcl::TButton(&e.form, panel);
    ok->SetName(QStringLiteral("Tamam"));
    ok->SetModalResult(vcl::mrOk);
    e.host.AddVariableObject(QStringLiteral("Pnl"), QStringLiteral("TPanel"), panel);
}

void AddFamilyGrid(Env& e) {
    auto* grid = new TRYRXDBGrid(&e.form, &e.form);
    // Both pairs deduce to const char* and int although the literals differ in length, which gives
    // the braced list one element type.
    for (const auto& [field, width] : {std::pair{"KODU", 40}, std::pair{"ADI", 120}}) {
        db::TColumn* c = grid->Columns().Add();
        c->SetFieldName(QString::fromLatin1(field));
        c->SetWidth(width);
    }
    e.host.AddVariableObject(QStringLiteral("RxGrid"), QStringLiteral("TRYRXDBGrid"), grid);
}

general::TPanelFiltreA* BusyPanel(Env& e) {
    return dynamic_cast<general::TPanelFiltreA*>(e.form.FindComponent(QStringLiteral("PanelFILTRE")));
}

} // namespace hostenv
