// Every operation of the general component that scripts call, read from the list in data/general_operations.txt:
// each is compiled and run from a script with its declared parameters on an embedded Firebird database; a
// function's result is compared with the same call made from C++, a procedure's effect is checked from C++.

#include "HostEnv.h"
#include "LibraryHost.h"
#include "core/UThreadStringList.h"
#include "data/RYRXDBGrid.h"
#include "data/RyAdQuery.h"
#include "data/RyMemoryData.h"
#include "general/RyGenelU_Forms.h"
#include "platform/db/ADStoredProc.h"
#include "platform/db/Column.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/db/IBDatabase.h"
#include "platform/pascal/PsHostObjects.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/AppStorage.h"
#include "platform/vcl/BaseEdits.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Gauges.h"
#include "platform/vcl/StdCtrls.h"
#include "support/firebird/FirebirdFixture.h"

#include <QAbstractItemView>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QTabBar>
#include <cmath>
#include <gtest/gtest.h>

using namespace hostenv;

namespace {

// One line of a list file. The function flag decides whether runOperation compares a result, so it
// has to agree with the presence of a C++ call in the operation's OpCheck.
struct Operation {
    QString name;
    bool function = false;
    QString statements;
};

// Cuts a line at its first two " | " separators. For "X | = | R := G.X(1)" they are found at 1 and
// 5: the name is "X", the middle part is "=", which marks a function, and the rest from 8 on is
// the script text. A later " | " stays inside the statements.
std::vector<Operation> readOperations(const QString& file) {
    std::vector<Operation> out;
    QFile f(QStringLiteral(MIRLET_TEST_DATA "/") + file);
    // A file that can't be opened gives an empty list, not an error. The two list tests at the end
    // of the file turn that into a failure, since they compare the list's size with the number
    // expected.
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        // The line is not trimmed before the test for '#', so a comment has to start in the first
        // column.
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        // The second search starts behind the first separator, so the two can't share a space: a
        // procedure whose middle part is left empty needs two spaces there.
        const qsizetype a = line.indexOf(QStringLiteral(" | ")), b = line.indexOf(QStringLiteral(" | "), a + 3);
        out.push_back({line.left(a).trimmed(), line.mid(a + 3, b - a - 3).trimmed() == QLatin1String("="),
                       line.mid(b + 3).trimmed()});
    }
    return out;
}

const std::vector<Operation>& Operations() {
    // Read on first use and kept for the whole run. The test generators ask for the size and the
    // names, and the tests then use the same indexes, so the list must not change in between.
    static const std::vector<Operation> list = readOperations(QStringLiteral("general_operations.txt"));
    return list;
}

// The operations scripts reach through the reflection walk.
const std::vector<Operation>& ReflectedOperations() {
    // Kept apart from the other list because its cases run under ReflectedGeneralOperations, which
    // has more tables, a sequence and a stored procedure.
    static const std::vector<Operation> list = readOperations(QStringLiteral("reflected_operations.txt"));
    return list;
}

// What a case adds to the environment, the C++ call whose result a function's must equal, and the checks.
struct OpCheck {
    // Left empty for a procedure. For a function it runs after the script, on the same
    // environment, and therefore sees whatever the script changed. As it returns a value it can
    // use EXPECT but not ASSERT, which googletest allows only in functions returning void.
    std::function<QVariant(Env&)> cpp = {};
    // Runs last, after the C++ call. A check that counts message boxes or output lines therefore
    // also counts what that call added.
    std::function<void(Env&)> check = {};
    // Runs before the script is compiled, because variables it adds to the host must be known to
    // the compiler by then.
    std::function<void(Env&)> setup = {};
};

// The environment of one operation: the shared Env with a query, a calculator edit and the
// variables the script lines use. The members are built after the Env base, so form already exists
// when it is passed to them as owner.
struct OpEnv : Env {
    data::TRyAdQuery* q = new data::TRyAdQuery(&form);
    vcl::TJvCalcEdit* calc = new vcl::TJvCalcEdit(&form, &form);
    QVariant kept;
    std::unique_ptr<data::TRyAdConnection> conn2;
    OpEnv() {
        calc->SetName(QStringLiteral("Calc1"));
        host.AddVariableObject(QStringLiteral("Calc1"), QStringLiteral("TWinControl"), calc);
        q->SetConnection(&conn);
        // The order by key fixes which record is first, second and third; checks that expect
        // "Vida" or a key of "3" depend on it.
        q->SQL().SetText(QStringLiteral("SELECT * FROM STOK ORDER BY BLKODU"));
        host.AddVariableObject(QStringLiteral("G"), QStringLiteral("TRyGenelCmp"), &genel);
        host.AddVariableObject(QStringLiteral("Q"), QStringLiteral("TRyAdQuery"), q);
        // The way a result leaves the script: the wrapper in runOperation ends with Keep(R), and
        // the value lands in kept, where it is compared with the C++ one.
        host.PSScript().AddFunction(QStringLiteral("procedure Keep(V: Variant);"), [this](pascal::NativeCall& c) {
            kept = pascal::ToQVariant(c[0]);
            return pascal::Value();
        });
        AddFilterEdits(*this);
        AddPages(*this);
        AddPanel(*this);
        AddFamilyGrid(*this);
        // Stands in for the user when a form is shown modally: it presses the Tamam button, looked
        // up on the environment's own form and not on the form passed in. Without an answer a case
        // such as PanelFormGoster would have nobody to end it.
        modal = [this](vcl::TForm*) {
            dynamic_cast<vcl::TButton*>(form.FindComponent(QStringLiteral("Tamam")))->Click();
        };
    }
    // Searches the form's children at any depth and gives null when there is no such grid. The
    // callers use the result without a test, so the constructor has to add the grid first.
    data::TRYRXDBGrid* rxGrid() { return form.findChild<data::TRYRXDBGrid*>(); }
    // Reads one value back through the environment's connection. Checks use it to look at what the
    // script left in the tables and not at what the script says it did.
    QVariant sql(const QString& text) { return genel.SQLCalistir1(&conn, text, QVariant(), true, false); }
};

// The lambdas take a plain Env, but runOperation passes an OpEnv. The cast is unchecked, so
// calling one of these lambdas with any other Env would be undefined behaviour.
OpEnv& opEnv(Env& e) {
    return static_cast<OpEnv&>(e);
}

// Makes a QVariant that holds a QString. That type matters in expectSameOpValue, which compares
// texts exactly even when they look like numbers.
QVariant opText(const QString& s) {
    return s;
}

QString opTimeQuery() {
    // RDB$DATABASE is Firebird's one-row system table, so the query gives exactly one record with
    // a TIME field and needs no table of the test's own.
    return QStringLiteral("SELECT CAST('10:30:15' AS TIME) AS SAAT FROM RDB$DATABASE");
}

// The general component's answer for a folder getter.
std::function<QVariant(Env&)> opFolder(QString (general::TRyGenelCmp::*fn)() const) {
    // Wraps a getter so that it is called after the script has run and not while the table is
    // being built. Only const getters without parameters that return a QString fit.
    return [fn](Env& e) { return opText((e.genel.*fn)()); };
}

const QHash<QString, OpCheck>& OpChecks() {
    using general::TRyGenelCmp;
    // Entries are written in the order of OpCheck's members: C++ call, check, setup. A procedure
    // starts with {} for the missing call. The C++ calls repeat the arguments of the script line
    // in the data file, so a change to one has to be made in the other. The lambdas hold no state
    // of a case; that lives in the environment they are given.
    static const QHash<QString, OpCheck> map = {
        {"MesajTipi", {[](Env& e) { return QVariant(e.genel.MesajTipi); }}},
        {"ProgramDizini", {opFolder(&TRyGenelCmp::ProgramDizini)}},
        {"_", {[](Env& e) { return opText(e.genel._(QStringLiteral("Kaydet"))); }}},
        {"MesajBilgi",
         {{},
          [](Env& e) {
              // The size is asserted before the element is read, so a missing message ends this
              // check instead of indexing an empty vector.
              ASSERT_EQ(e.boxes.boxes.size(), 1u);
              EXPECT_EQ(e.boxes.boxes[0].text, QStringLiteral("Kayıt bulunamadı"));
          }}},
        {"MesajBilgiExit",
         {{},
          [](Env& e) {
              // The whole output is compared and not searched for one word, so an extra line
              // printed by the script fails the case too.
              EXPECT_EQ(e.out, QStringList{QStringLiteral("durdu")});
              ASSERT_EQ(e.boxes.boxes.size(), 1u);
              EXPECT_EQ(e.boxes.boxes[0].text, QStringLiteral("Tarih boş olamaz"));
          }}},
        {"MesajYESNO",
         {[](Env& e) { return QVariant(e.genel.MesajYESNO(QStringLiteral("Silinsin mi?"), 256, 32)); },
          [](Env& e) { EXPECT_EQ(opEnv(e).kept.toInt(), vcl::IDYES); }, [](Env& e) { e.boxes.answer = vcl::IDYES; }}},
        {"QueryCreate", {[](Env& e) {
             // The query gets the form as its owner and is released with it. Calls further down
             // that pass nullptr as owner hold the query in a unique_ptr instead.
             data::TRyAdQuery* q =
                 e.genel.QueryCreate(&e.conn, QStringLiteral("SELECT COUNT(*) AS ADET FROM STOK"), false, &e.form);
             return QVariant(q->FieldByName(QStringLiteral("ADET"))->AsInteger());
         }}},
        {"SQLCalistir1", {[](Env& e) {
             // The seeded prices are 2, 3 and 5, so the largest is 5.
             return e.genel.SQLCalistir1(&e.conn, QStringLiteral("SELECT MAX(FIYAT) FROM STOK"), 0, true, false);
         }}},
        {"StringsVeriAktar",
         {{},
          [](Env& e) {
              rtl::TStringList a, b;
              e.genel.StringsVeriAktar(&e.conn, QStringLiteral("SELECT ADI, FIYAT FROM STOK ORDER BY BLKODU"), {&a, &b},
                                       true);
              // Both lists go into one line as comma text with '|' between them, so their order
              // and the blank first line are compared as well as the values.
              EXPECT_EQ(e.out, QStringList{a.CommaText() + u'|' + b.CommaText()});
              EXPECT_EQ(a.Count(), 4); // an empty first line, then the three names
          }}},
        {"GetServerDate", {[](Env& e) { return QVariant(e.genel.GetServerDate(&e.conn)); }}},
        {"SQLCalistirScr",
         {[](Env&) { return QVariant(true); },
          [](Env& e) {
              // SetUp gives record 3 the price 5, so a 9 can only come from the script's
              // statement.
              EXPECT_EQ(opEnv(e).sql(QStringLiteral("SELECT FIYAT FROM STOK WHERE BLKODU = 3")).toInt(), 9);
          }}},
        {"TrsCommitA",
         {{},
          [](Env& e) {
              // Key 7 is not among the seeded records 1 to 3, so finding the name proves that the
              // script's new record was written.
              EXPECT_EQ(opEnv(e).sql(QStringLiteral("SELECT ADI FROM STOK WHERE BLKODU = 7")),
                        QVariant(QStringLiteral("Kelepçe")));
          }}},
        {"TrsCommitB",
         {{},
          [](Env& e) {
              EXPECT_EQ(opEnv(e).sql(QStringLiteral("SELECT ADI FROM STOK WHERE BLKODU = 8")),
                        QVariant(QStringLiteral("Kama")));
          }}},
        {"TrsRollbackA",
         {{},
          [](Env& e) {
              EXPECT_EQ(e.out, QStringList{QStringLiteral("Vida")});
              // Setup switches the query to cached updates before the script runs, so an edit
              // waits in memory. After the rollback nothing may be waiting, and the printed name
              // is the seeded one of record 1 again.
              EXPECT_FALSE(opEnv(e).q->UpdatesPending());
          },
          [](Env& e) { opEnv(e).q->SetCachedUpdates(true); }}},
        {"ExecProc",
         {{},
          [](Env& e) {
              EXPECT_EQ(opEnv(e).sql(QStringLiteral("SELECT ADI FROM STOK WHERE BLKODU = 1")),
                        QVariant(QStringLiteral("Civata")));
          }}},
        // the C++ call draws the next key: the script's is one less
        {"NewKodu", {[](Env& e) { return QVariant(e.genel.NewKodu(&e.conn, QStringLiteral("GEN_TEST"), 1) - 1); }}},
        {"NewKoduField",
         {{},
          [](Env& e) {
              ASSERT_EQ(e.out.size(), 1);
              // The script must have drawn its key before this call. If the script got 5, the call
              // here draws 6, and 6 - 1 is the script's 5. A fixed number would not do, as a
              // sequence keeps its value between cases.
              EXPECT_EQ(e.out[0].toLongLong(), e.genel.NewKodu(&e.conn, QStringLiteral("GEN_TEST"), 1) - 1);
          }}},
        {"SQLSayiCevir", {[](Env& e) { return opText(e.genel.SQLSayiCevir(1234.5)); }}},
        {"DataSetAcInt",
         {[](Env& e) {
              // Created without an owner, so the unique_ptr is what releases the query. The value
              // 2 goes to the parameter :K, which selects the record "Somun" that the check
              // expects in the script's output.
              std::unique_ptr<data::TRyAdQuery> q(e.genel.QueryCreate(&e.conn, QString(), false, nullptr));
              q->SQL().SetText(QStringLiteral("SELECT ADI FROM STOK WHERE BLKODU = :K"));
              return QVariant(e.genel.DataSetAcInt(q.get(), {2}));
          },
          [](Env& e) { EXPECT_EQ(e.out, QStringList{QStringLiteral("Somun")}); }}},
        {"DataSetClone", {[](Env& e) {
             data::TRyAdQuery* q = opEnv(e).q;
             // FIYAT is named as the field to leave out. A data set can't be compared as a value,
             // so the answer is a text: the record count, then "True" when FIYAT is absent from
             // the clone. The two branches are therefore the reverse of what FindField finds.
             std::unique_ptr<db::TDataSet> clone(
                 e.genel.DataSetClone(q, nullptr, true, false, {QStringLiteral("FIYAT")}));
             return opText(QStringLiteral("%1 %2")
                               .arg(clone->RecordCount())
                               .arg(clone->FindField(QStringLiteral("FIYAT")) ? QStringLiteral("False")
                                                                              : QStringLiteral("True")));
         }}},
        {"FieldHassAyarla",
         {{},
          [](Env& e) {
              db::TField* f = opEnv(e).q->FieldByName(QStringLiteral("FIYAT"));
              // Read by property name; an unknown name gives an invalid variant and so an empty
              // text, which fails here. The display format has a thousands separator, while the
              // edit format has none.
              EXPECT_EQ(f->property("DisplayFormat").toString(), QStringLiteral("#,##0.00"));
              EXPECT_EQ(f->property("EditFormat").toString(), QStringLiteral("0.00"));
          }}},
        {"RyFrac", {[](Env& e) { return QVariant(e.genel.RyFrac(12.75)); }}},
        {"IsNumeric", {[](Env& e) { return QVariant(e.genel.IsNumeric(QStringLiteral("12345678901"))); }}},
        {"KesisenSureInt", {[](Env& e) {
             // The two spans meet partly: the first ends on 10 January, the second starts on the
             // 5th, so both the later start and the earlier end come into play.
             return QVariant(e.genel.KesisenSureInt(rtl::EncodeDate(2024, 1, 1), rtl::EncodeDate(2024, 1, 10),
                                                    rtl::EncodeDate(2024, 1, 5), rtl::EncodeDate(2024, 1, 20)));
         }}},
        {"KesisenSureExt", {[](Env& e) { return QVariant(e.genel.KesisenSureExt(1.5, 4.5, 3, 10)); }}},
        {"RyIfThenV",
         {[](Env& e) { return e.genel.RyIfThenV(false, QStringLiteral("evet"), QStringLiteral("hayır")); }}},
        {"RyIn", {[](Env& e) {
             return QVariant(
                 e.genel.RyIn(QStringLiteral("Bursa"), {QStringLiteral("Ankara"), QStringLiteral("Bursa")}));
         }}},
        {"SayiYuvarla",
         {[](Env& e) { return QVariant(e.genel.SayiYuvarla(12.345, 0.05, general::TRyGenelCmp::sydYukari)); }}},
        {"WebTo", {{}, [](Env& e) { EXPECT_EQ(e.opened, QStringList{QStringLiteral("https://www.example.com/")}); }}},
        {"MailTo", {{}, [](Env& e) { EXPECT_EQ(e.opened, QStringList{QStringLiteral("mailto:ali@example.com")}); }}},
        {"SetFocus",
         {{},
          [](Env& e) {
              auto* pages = dynamic_cast<vcl::TPageControl*>(e.form.FindComponent(QStringLiteral("Pages")));
              ASSERT_TRUE(pages);
              // Indexes count from 0, so the second page has come to the front.
              EXPECT_EQ(pages->ActivePageIndex(), 1);
          }}},
        {"ShellExec",
         {[](Env& e) { return QVariant(e.genel.ShellExec(QStringLiteral("/bin/true"), QStringLiteral("a b"))); }}},
        {"GetMachine", {[](Env& e) { return opText(e.genel.GetMachine()); }}},
        {"NumaraUret", {[](Env& e) { return opText(e.genel.NumaraUret(42, 6)); }}},
        {"AnalizGunBul",
         {[](Env& e) {
              double yilSira = 0;
              return opText(e.genel.AnalizGunBul(2, rtl::EncodeDate(2024, 3, 15), yilSira));
          },
          [](Env& e) {
              // The C++ call above returns only the text, and its second result is lost with its
              // local variable. The operation is therefore called again here to learn the value
              // that the script must have received through its var parameter.
              double yilSira = 0;
              e.genel.AnalizGunBul(2, rtl::EncodeDate(2024, 3, 15), yilSira);
              EXPECT_EQ(e.out, QStringList{QString::number(qint64(yilSira))}); // the var parameter came back
          }}},
        {"AnalizGunBulDB", {[](Env& e) { return opText(e.genel.AnalizGunBulDB(QStringLiteral("020240517"))); }}},
        {"FUPEng", {[](Env& e) { return opText(e.genel.FUPEng(QStringLiteral("çağrı ışık"))); }}},
        {"StringSaveToFile",
         {{},
          [](Env& e) {
              // Writes the same text from C++ and compares the two files byte for byte, so a
              // difference in encoding or line ends shows up as well as one in the letters.
              e.genel.StringSaveToFile(QStringLiteral("satır"), e.tmp(QStringLiteral("cpp.txt")));
              QFile a(e.tmp(QStringLiteral("yaz.txt"))), b(e.tmp(QStringLiteral("cpp.txt")));
              ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
              EXPECT_EQ(a.readAll(), b.readAll());
          }}},
        {"PanelFormGoster", {[](Env& e) {
             // The C++ call shows the panel a second time, after the script has done so. Both
             // showings are answered by the modal hook of OpEnv.
             auto* panel = dynamic_cast<vcl::TPanel*>(e.form.FindComponent(QStringLiteral("Panel1")));
             return QVariant(e.genel.PanelFormGoster(panel, QStringLiteral("Seçenekler"), true, true, true));
         }}},
        {"SayiyiYaziyaCevir", {[](Env& e) {
             return opText(e.genel.SayiyiYaziyaCevir(1234.56, 100, QStringLiteral("TL"), QStringLiteral("Kr")));
         }}},
        {"SayiyiYaziyaCevirEng", {[](Env& e) {
             return opText(e.genel.SayiyiYaziyaCevirEng(1234.56, 100, QStringLiteral("TL"), QStringLiteral("Kr")));
         }}},
        {"SureyiYaziyaCevir", {[](Env& e) { return opText(e.genel.SureyiYaziyaCevir(3725)); }}},
        {"RyUpperCase", {[](Env& e) { return opText(e.genel.RyUpperCase(QStringLiteral("istanbul"))); }}},
        {"MadSifrele",
         {[](Env& e) { return opText(e.genel.MadSifrele(QStringLiteral("gizli"), QStringLiteral("anahtar"))); }}},
        {"MadSifreCoz", {[](Env&) { return opText(QStringLiteral("gizli")); }}},
        {"YetkilimiFunc", {[](Env& e) { return QVariant(e.genel.YetkilimiFunc()); }}},
        {"AdSoyadAyir", {[](Env& e) { return opText(e.genel.AdSoyadAyir(QStringLiteral("Ayşe Nur Yılmaz"), 1)); }}},
        {"CheckTCNoA", {[](Env& e) { return QVariant(e.genel.CheckTCNoA(QStringLiteral("10000000146"))); }}},
        {"DataDizini", {opFolder(&TRyGenelCmp::DataDizini)}},
        {"WindowsTempDizini", {opFolder(&TRyGenelCmp::WindowsTempDizini)}},
        {"TempDizini", {opFolder(&TRyGenelCmp::TempDizini)}},
        {"TempFileDizini", {opFolder(&TRyGenelCmp::TempFileDizini)}},
        {"IniDizini", {opFolder(&TRyGenelCmp::IniDizini)}},
        {"UtilsDizini", {opFolder(&TRyGenelCmp::UtilsDizini)}},
        {"FormAyarDizini", {opFolder(&TRyGenelCmp::FormAyarDizini)}},
        {"KisayolDizini", {opFolder(&TRyGenelCmp::KisayolDizini)}},
        {"RaporDizini", {opFolder(&TRyGenelCmp::RaporDizini)}},
        {"GridDizini", {opFolder(&TRyGenelCmp::GridDizini)}},
        {"RaporIniDizini", {opFolder(&TRyGenelCmp::RaporIniDizini)}},
        {"DefDizaynDizini", {opFolder(&TRyGenelCmp::DefDizaynDizini)}},
        {"CepTelKontrol", {[](Env& e) { return opText(e.genel.CepTelKontrol(QStringLiteral("0532 123 45 67"))); }}},
        {"CepTelHarfDuzelt", {[](Env& e) { return opText(e.genel.CepTelHarfDuzelt(QStringLiteral("Çağrı Ödeme"))); }}},
        {"OtomatikSMSGonder", {[](Env& e) {
             return opText(e.genel.OtomatikSMSGonder(e.tmp(QStringLiteral("SmsApp/")), QStringLiteral("12"),
                                                     QStringLiteral("metin")));
         }}},
        {"FFormTemizle",
         {{},
          [](Env& e) {
              // The two edits together show the limit of the clearing: FiltreG is emptied, while
              // FiltreH still holds its "x".
              EXPECT_EQ(FilterEdit(e, "FiltreG")->text(), QString());
              EXPECT_EQ(FilterEdit(e, "FiltreH")->text(), QStringLiteral("x"));
          }}},
        {"FFormSQLKodAktar",
         {[](Env& e) { return opText(e.genel.FFormSQLKodAktar(nullptr, &e.form, QStringLiteral("G"))); }}},
        {"FFormFiltreBasla",
         {{},
          [](Env& e) {
              // The start leaves the form disabled and the busy panel in place. The matching end,
              // checked in the next entry, has to undo both.
              EXPECT_FALSE(e.form.Enabled());
              ASSERT_TRUE(BusyPanel(e));
              EXPECT_EQ(BusyPanel(e)->Label1->Caption(), QStringLiteral("Aranıyor"));
          }}},
        {"FFormFiltreBitir",
         {{},
          [](Env& e) {
              EXPECT_TRUE(e.form.Enabled());
              EXPECT_FALSE(BusyPanel(e));
          }}},
        {"GetValueItems",
         {[](Env& e) { return opText(e.genel.GetValueItems(QStringLiteral("a; b ;c"), 1, QStringLiteral(";"))); }}},
        {"GriddeAlanBulCol", {[](Env& e) {
             // A column object is not compared itself; its width stands for it in the result.
             return QVariant(e.genel.GriddeAlanBulCol(opEnv(e).rxGrid(), QStringLiteral("ADI"))->Width());
         }}},
        {"AliasReplace", {{}, [](Env& e) { EXPECT_EQ(e.out, QStringList{QStringLiteral("SELECT S.ADI FROM STOK")}); }}},
        {"AliasReplaceStr", {[](Env& e) {
             return opText(e.genel.AliasReplaceStr(QStringLiteral("SELECT STOK.ADI FROM STOK"),
                                                   {QStringLiteral("STOK")}, {QStringLiteral("S")}));
         }}},
        {"GriddeAlanSaklaA",
         {{},
          [](Env& e) {
              data::TRYRXDBGrid* grid = opEnv(e).rxGrid();
              // Both columns are looked at, so hiding everything would fail as much as hiding
              // nothing.
              EXPECT_TRUE(grid->Columns()[0]->Visible());
              EXPECT_FALSE(grid->Columns()[1]->Visible());
          }}},
        {"GriddeAlanSil",
         {{},
          [](Env& e) {
              data::TRYRXDBGrid* grid = opEnv(e).rxGrid();
              // Asserted first, because the next line reads column 0 and would have nothing to
              // read if both were gone.
              ASSERT_EQ(grid->Columns().Count(), 1);
              EXPECT_EQ(grid->Columns()[0]->FieldName(), QStringLiteral("ADI"));
          }}},
        {"DsLocate",
         {[](Env&) { return QVariant(true); }, [](Env& e) { EXPECT_EQ(e.out, QStringList{QStringLiteral("3")}); }}},
        {"AssignDsRecord", {{}, [](Env& e) { EXPECT_EQ(e.out, QStringList{QStringLiteral("Vida True")}); }}},
        {"DuplicateDsRecord", {{}, [](Env& e) { EXPECT_EQ(e.out, QStringList{QStringLiteral("Pul True")}); }}},
        {"ActiveAssignDsRecord", {{}, [](Env& e) { EXPECT_EQ(e.out, QStringList{QStringLiteral("Somun")}); }}},
        // the edit has no display format nor decimal places: it is left as it was
        {"JvCalcHassAyarla",
         {{},
          [](Env& e) {
              EXPECT_TRUE(e.out.isEmpty());
              EXPECT_EQ(opEnv(e).calc->DecimalPlaces(), 3);
              EXPECT_EQ(opEnv(e).calc->DisplayFormat(), QStringLiteral("#,##0.000"));
          }}},
        {"SQLInsertEkle",
         {{},
          [](Env& e) {
              rtl::TStringList l;
              e.genel.SQLInsertEkle(&l, QStringLiteral("STOK"), {QStringLiteral("BLKODU"), QStringLiteral("ADI")},
                                    {QStringLiteral("9"), QStringLiteral("'Van'")});
              // Text() ends with a line break, which trimmed() removes before the comparison with
              // the single printed line.
              EXPECT_EQ(e.out, QStringList{l.Text().trimmed()});
          }}},
        {"TrsCommitA1",
         {{},
          [](Env& e) {
              EXPECT_EQ(opEnv(e).sql(QStringLiteral("SELECT ADI FROM STOK WHERE BLKODU = 11")),
                        QVariant(QStringLiteral("Rondela")));
          }}},
        {"FormClose_DsKontrolArray", {[](Env& e) { return QVariant(e.genel.FormClose_DsKontrolArray({opEnv(e).q})); }}},
        {"OzelDiyalog", {[](Env& e) {
             return QVariant(e.genel.OzelDiyalog(
                 vcl::mtConfirmation, QStringLiteral("Kayıt"), QStringLiteral("Silinsin mi?"),
                 {QStringLiteral("Evet, sil"), QStringLiteral("Vazgeç")}, {vcl::mrYes, vcl::mrCancel}, vcl::mrCancel));
         }}},
    };
    return map;
}

const QHash<QString, OpCheck>& ReflectedChecks() {
    // Laid out like the table in OpChecks. These cases can also use GECICI, NOTLAR, GEN_SAYAC and
    // KDV_HESAPLA, which exist only under ReflectedGeneralOperations.
    static const QHash<QString, OpCheck> map = {
        {"TrsCommit",
         {{},
          [](Env& e) {
              // Record 2 is seeded as "Somun", so "Halka" shows that the script's change was
              // committed.
              EXPECT_EQ(opEnv(e).sql(QStringLiteral("SELECT ADI FROM STOK WHERE BLKODU = 2")),
                        QVariant(QStringLiteral("Halka")));
          }}},
        {"TrsRollBack", {{}, [](Env& e) { EXPECT_TRUE(e.out.isEmpty()); }}},
        // texts and numbers for statements
        {"SQLGetStr",
         {[](Env& e) { return opText(e.genel.SQLGetStr(QStringLiteral("Ali'nin"), true, QStringLiteral("NULL"))); }}},
        {"SQLInOlustur", {[](Env& e) { return opText(e.genel.SQLInOlustur(QStringLiteral("1;2;3"), u';')); }}},
        {"SQLSubStr", {[](Env& e) { return opText(e.genel.SQLSubStr(QStringLiteral("ADI"), 2, 3, true)); }}},
        {"SQLdenSayiCevir", {[](Env& e) { return QVariant(e.genel.SQLdenSayiCevir(QStringLiteral("12.5"), -1)); }}},
        {"SQLSaatCevir1", {[](Env& e) { return opText(e.genel.SQLSaatCevir1(0.5)); }}},
        {"UpdateSQLReplaceStr", {[](Env& e) {
             return opText(
                 e.genel.UpdateSQLReplaceStr(QStringLiteral("UPDATE STOK SET ADI = :ADI WHERE BLKODU = :OLD_BLKODU")));
         }}},
        {"GetDate", {[](Env& e) { return QVariant(e.genel.GetDate(45000.75)); }}},
        {"GetTime", {[](Env& e) { return QVariant(e.genel.GetTime(45000.75)); }}},
        {"SQLSaatCevirIns2", {[](Env& e) { return opText(e.genel.SQLSaatCevirIns2(0.75)); }}},
        {"SQLSayiCevirIns", {[](Env& e) { return opText(e.genel.SQLSayiCevirIns(12.5, QStringLiteral("NULL"))); }}},
        {"SQLDateStrToDate", {[](Env& e) { return QVariant(e.genel.SQLDateStrToDate(QStringLiteral("05.01.2024"))); }}},
        {"DataSetYenile",
         {{},
          [](Env& e) {
              std::unique_ptr<data::TRyAdQuery> q(
                  e.genel.QueryCreate(&e.conn, QStringLiteral("SELECT * FROM STOK ORDER BY BLKODU"), false, nullptr));
              q->Open();
              // Moves to the second record before refreshing. The expected text is built from the
              // key the C++ query stands on afterwards: 2 if the refresh keeps the place, 1 if it
              // goes back to the start.
              q->Next();
              e.genel.DataSetYenile(q.get());
              EXPECT_EQ(e.out,
                        QStringList{QStringLiteral("True ") + q->FieldByName(QStringLiteral("BLKODU"))->AsString()});
          }}},
        {"IsSQLFirst",
         {[](Env& e) { return QVariant(e.genel.IsSQLFirst(QStringLiteral("SELECT FIRST 1 * FROM STOK"))); }}},
        {"GetTableSuffix", {[](Env& e) { return opText(e.genel.GetTableSuffix(12)); }}},
        {"QueryCreateT", {[](Env&) { return opText(QStringLiteral("Pul")); }}},
        {"SQLCalistir2",
         {[](Env& e) {
              std::unique_ptr<data::TRyAdQuery> q(e.genel.QueryCreate(&e.conn, QString(), false, nullptr));
              return QVariant(e.genel.SQLCalistir2(q.get(), QStringLiteral("SELECT ADI FROM STOK WHERE BLKODU = 2")));
          },
          [](Env& e) { EXPECT_EQ(e.out, QStringList{QStringLiteral("Somun")}); }}},
        {"GetQuerySelectSQL", {[](Env& e) {
             std::unique_ptr<data::TRyAdQuery> q(
                 e.genel.QueryCreate(&e.conn, QStringLiteral("SELECT * FROM STOK ORDER BY BLKODU"), false, nullptr));
             return opText(e.genel.GetQuerySelectSQL(q.get()));
         }}},
        {"SqlSartEkle",
         {{},
          [](Env& e) {
              rtl::TStringList l;
              l.Add(QStringLiteral("SELECT * FROM STOK"));
              l.Add(QStringLiteral("ORDER BY ADI"));
              e.genel.SqlSartEkle(&l, QStringLiteral("WHERE FIYAT > 2"));
              EXPECT_EQ(e.out, QStringList{l.CommaText()});
              // Two lines went in and three must come out, so the condition has become a line of
              // its own and has not been joined to one of the others.
              EXPECT_EQ(l.Count(), 3);
          }}},
        {"RySQLListFunc", {[](Env& e) {
             opEnv(e).q->Open();
             return opText(e.genel.RySQLListFunc(opEnv(e).q, QStringLiteral("ADI"), true));
         }}},
        {"SQLTarihCevir", {[](Env& e) {
             return opText(e.genel.SQLTarihCevir(rtl::EncodeDate(2024, 1, 5), QStringLiteral("NULL"),
                                                 general::TRyGenelCmp::adtDefault));
         }}},
        {"SQLFiltreKodOlustur", {[](Env& e) {
             return opText(e.genel.SQLFiltreKodOlustur(QStringLiteral("Vi"), general::TRyGenelCmp::sftLike1A));
         }}},
        {"GeneratorGetValue",
         {[](Env& e) { return QVariant(e.genel.GeneratorGetValue(&e.conn, QStringLiteral("GEN_SAYAC"))); }}},
        {"GeneratorSetValue",
         {{},
          [](Env& e) {
              EXPECT_EQ(e.out, QStringList{QStringLiteral("77")});
              // The value is read twice, as the script printed it and from the sequence itself. It
              // stays at 77 for later cases, since SetUp does not reset GEN_SAYAC; other cases
              // must therefore not count on a fixed value.
              EXPECT_EQ(e.genel.GeneratorGetValue(&e.conn, QStringLiteral("GEN_SAYAC")), 77);
          }}},
        {"KayitSayisiAl1", {[](Env& e) {
             opEnv(e).q->Open();
             return QVariant(e.genel.KayitSayisiAl1(opEnv(e).q, QStringLiteral("STOK"), QStringLiteral("BLKODU")));
         }}},
        {"KayitSayisiAl2", {[](Env& e) {
             // The condition leaves the records with prices 3 and 5, so two are counted.
             return QVariant(e.genel.KayitSayisiAl2(&e.conn, QStringLiteral("STOK"), QStringLiteral("*"),
                                                    QStringLiteral("FIYAT > 2"), -1));
         }}},
        {"DsKontrol", {[](Env& e) {
             data::TRyAdQuery* q = opEnv(e).q;
             q->Open();
             // The query is put into edit state so that the question about dksEdit has an open
             // edit to find. The Cancel afterwards takes the query out of that state without
             // writing anything.
             q->Edit();
             const bool r = e.genel.DsKontrol(q, general::TRyGenelCmp::dksEdit);
             q->Cancel();
             return QVariant(r);
         }}},
        {"DsPost",
         {{},
          [](Env& e) {
              EXPECT_EQ(e.out, QStringList{QStringLiteral("Perno False")});
              // The script's output shows the new name; the state shows that the edit was really
              // finished and not just filled in.
              EXPECT_EQ(opEnv(e).q->State(), db::dsBrowse);
          }}},
        {"DsCancel", {{}, [](Env& e) { EXPECT_EQ(e.out, QStringList{QStringLiteral("Vida")}); }}},
        {"FieldOldValueInt", {[](Env&) { return QVariant(2); }}},
        {"DataSetDeleteEditKontrol",
         {[](Env&) { return QVariant(false); },
          [](Env& e) {
              // The C++ side of this entry gives a plain false and does not call the operation. It
              // runs before this check, and a call could add a second message to the one counted
              // here.
              ASSERT_EQ(e.boxes.boxes.size(), 1u);
              EXPECT_EQ(e.boxes.boxes[0].text, QStringLiteral("Öncelikle kaydı tamamlayınız."));
          }}},
        {"FindComponent",
         {[](Env& e) { return opText(e.genel.FindComponent(&e.form, QStringLiteral("Panel1"))->Name()); }}},
        {"ComponentParentBulComp", {[](Env& e) {
             auto* edit = vcl::ComponentOf(e.form.FindComponent(QStringLiteral("Edit2"))->AsObject());
             return QVariant(e.genel.ComponentParentBulComp(edit, &e.form));
         }}},
        {"ControlsEnabled",
         {{},
          [](Env& e) {
              // ControlsEnabled returns nothing, so its effect is read from a button of the form
              // that the script has not been asked about.
              auto* ok = dynamic_cast<vcl::TButton*>(e.form.FindComponent(QStringLiteral("Tamam")));
              ASSERT_TRUE(ok);
              EXPECT_FALSE(ok->Enabled());
          }}},
        {"GriddeAlanBulIndex", {[](Env& e) {
             return QVariant(e.genel.GriddeAlanBulIndex(opEnv(e).rxGrid(), QStringLiteral("KODU"), false));
         }}},
        {"GriddeAlanSakla",
         {{},
          [](Env& e) {
              data::TRYRXDBGrid* grid = opEnv(e).rxGrid();
              // The reverse of GriddeAlanSaklaA: here the first column is hidden and the second
              // stays.
              EXPECT_FALSE(grid->Columns()[0]->Visible());
              EXPECT_TRUE(grid->Columns()[1]->Visible());
          }}},
        {"PickListVeriAktar",
         {{},
          [](Env& e) {
              db::TColumn* c = e.genel.GriddeAlanBulCol(opEnv(e).rxGrid(), QStringLiteral("ADI"));
              ASSERT_TRUE(c);
              EXPECT_EQ(c->PickList,
                        (QStringList{QStringLiteral("Vida"), QStringLiteral("Somun"), QStringLiteral("Pul")}));
          }}},
        // connections, the server's clock and temporary tables
        {"ConnectDatabase",
         {{},
          [](Env& e) {
              EXPECT_EQ(e.out, QStringList{QStringLiteral("True")});
              // Counts through the second connection. Three records prove that it is open and has
              // reached the same database, which the script's "True" alone would not.
              EXPECT_EQ(e.genel.KayitSayisiAl2(opEnv(e).conn2.get(), QStringLiteral("STOK"), QStringLiteral("*"),
                                               QString(), -1),
                        3);
          },
          [](Env& e) {
              // Kept in the environment because the host receives just a raw pointer, and the
              // check still queries through the connection after the script has ended.
              opEnv(e).conn2 = std::make_unique<data::TRyAdConnection>();
              e.host.AddVariableObject(QStringLiteral("Conn2"), QStringLiteral("TRyAdConnection"),
                                       opEnv(e).conn2.get());
          }}},
        {"GetDBEngineVersion", {[](Env& e) { return opText(e.genel.GetDBEngineVersion(&e.conn)); }}},
        {"ServerTarihSet",
         {{}, [](Env& e) { EXPECT_DOUBLE_EQ(e.genel.ServerDate, rtl::EncodeDate(2024, 1, 5) + 0.5); }}},
        {"GetLastTime", {[](Env& e) { return QVariant(e.genel.GetLastTime()); }}},
        {"GetOrigin", {[](Env& e) { return opText(e.genel.GetOrigin(QStringLiteral("STOK.ADI"))); }}},
        {"EmptyTempTable",
         {{},
          [](Env& e) {
              // GECICI starts with one row for user 5 and one for user 6. Emptying must take the
              // first and leave the second, so a delete without a condition fails on the next
              // line.
              EXPECT_EQ(opEnv(e).sql(QStringLiteral("SELECT COUNT(*) FROM GECICI WHERE USERID = 5")).toInt(), 0);
              EXPECT_EQ(opEnv(e).sql(QStringLiteral("SELECT COUNT(*) FROM GECICI WHERE USERID = 6")).toInt(), 1);
          }}},
        // summing statements
        {"QueryMathAyarlaBase", {[](Env& e) {
             rtl::TStringList l;
             l.Add(QStringLiteral("SELECT *"));
             l.Add(QStringLiteral("FROM STOK WHERE FIYAT > 2"));
             l.Add(QStringLiteral("ORDER BY ADI"));
             return opText(e.genel.QueryMathAyarlaBase(&l));
         }}},
        {"QueryMathAyarla",
         {{},
          [](Env& e) {
              // The query has no connection: only its text is rewritten. Two lines become five,
              // and comparing the comma text also compares where the line breaks fall.
              data::TRyAdQuery q;
              q.SQL().Add(QStringLiteral("SELECT FIRST 2 *"));
              q.SQL().Add(QStringLiteral("FROM STOK"));
              e.genel.QueryMathAyarla(&q);
              EXPECT_EQ(e.out, QStringList{q.SQL().CommaText()});
              EXPECT_EQ(q.SQL().Count(), 5);
          }}},
        {"SQLSUM", {[](Env& e) {
             std::unique_ptr<data::TRyAdQuery> f(e.genel.QueryCreate(&e.conn, QString(), false, nullptr));
             std::unique_ptr<data::TRyAdQuery> sum(e.genel.QueryCreate(&e.conn, QString(), false, nullptr));
             f->SQL().Add(QStringLiteral("SELECT *"));
             f->SQL().Add(QStringLiteral("FROM STOK WHERE FIYAT > 2"));
             f->SQL().Add(QStringLiteral("ORDER BY ADI"));
             // The first query takes the sum and the second supplies the statement. The condition
             // keeps the prices 3 and 5, so TOPLAM is 8.
             e.genel.SQLSUM(sum.get(), f.get(), QStringLiteral("SELECT SUM(FIYAT) AS TOPLAM"), QString());
             return QVariant(sum->FieldByName(QStringLiteral("TOPLAM"))->AsFloat());
         }}},
        {"SQLTarihCevirQ", {[](Env& e) {
             return opText(e.genel.SQLTarihCevirQ(rtl::EncodeDate(2024, 1, 5), general::TRyGenelCmp::adtDefault));
         }}},
        {"SQLSaatCevir2", {[](Env& e) {
             std::unique_ptr<data::TRyAdQuery> q(e.genel.QueryCreate(&e.conn, opTimeQuery(), true, nullptr));
             return opText(e.genel.SQLSaatCevir2(q->FieldByName(QStringLiteral("SAAT"))));
         }}},
        {"SQLSaatCevirIns1", {[](Env& e) {
             std::unique_ptr<data::TRyAdQuery> q(e.genel.QueryCreate(&e.conn, opTimeQuery(), true, nullptr));
             return opText(e.genel.SQLSaatCevirIns1(q->FieldByName(QStringLiteral("SAAT"))));
         }}},
        // codes and record counts; the C++ call draws the next key: the script's is one less
        {"NewKoduFB",
         {[](Env& e) { return QVariant(e.genel.NewKoduFB(&e.conn, 1, QStringLiteral("GEN_SAYAC")) - 1); }}},
        {"GeneratorSetValueStr", {[](Env& e) {
             return opText(e.genel.GeneratorSetValueStr(&e.conn, QStringLiteral("STOK"), QStringLiteral("BLKODU"),
                                                        QStringLiteral("GEN_SAYAC")));
         }}},
        {"KayitSayisiAlBase", {[](Env& e) {
             return opText(e.genel.KayitSayisiAlBase(
                 QStringLiteral("SELECT ADI FROM STOK WHERE FIYAT > 2 ORDER BY ADI"), QStringLiteral("BLKODU")));
         }}},
        // data sets
        {"DataSetFirstBasla",
         {{},
          [](Env& e) {
              EXPECT_EQ(e.out, QStringList{QStringLiteral("1")});
              // The start leaves the controls disabled on purpose of the pair: DataSetFirstBitir,
              // checked further down, is the call that ends it.
              EXPECT_TRUE(opEnv(e).q->ControlsDisabled());
          }}},
        {"DsPriorNext",
         {{},
          [](Env& e) {
              EXPECT_EQ(e.out, QStringList{QStringLiteral("3")});
              // The move has to go through without a message, so the list of boxes is checked as
              // well as the key.
              EXPECT_TRUE(e.boxes.boxes.empty());
          }}},
        {"DetayDsTemizle",
         {{},
          [](Env& e) {
              EXPECT_EQ(e.out, QStringList{QStringLiteral("0 True")});
              // The flag has to be on when the operation is over, whatever happened to it while
              // the detail records were cleared.
              EXPECT_TRUE(e.genel.SoruSor);
          }}},
        {"DsKayitSil",
         {{},
          [](Env& e) {
              EXPECT_EQ(e.out, QStringList{QStringLiteral("False")});
              // One of the three seeded records is gone from the table itself. SetUp seeds STOK
              // again before each case, so the deletion does not reach the next one.
              EXPECT_EQ(opEnv(e).sql(QStringLiteral("SELECT COUNT(*) FROM STOK")).toInt(), 2);
          }}},
        {"HassasiyetBul",
         {{},
          [](Env& e) {
              // The three results come back through reference parameters, which is why the wrapper
              // script declares two strings and a SmallInt; qint16 is the same width as the
              // latter. For 2 decimals the display format is ",0.00;-,0.00", with a separate part
              // for negative numbers.
              QString disp, edit;
              qint16 places = 0;
              e.genel.HassasiyetBul(disp, edit, places, 2);
              EXPECT_EQ(e.out, QStringList{disp + u' ' + edit + u' ' + QString::number(places)});
              EXPECT_EQ(disp, QStringLiteral(",0.00;-,0.00"));
          }}},
        {"HassasiyetKopyala",
         {{},
          [](Env& e) {
              data::TRyAdQuery* q = opEnv(e).q;
              EXPECT_EQ(q->FieldByName(QStringLiteral("F"))->DisplayFormat(), QStringLiteral("#,##0.000"));
              EXPECT_EQ(q->FieldByName(QStringLiteral("F"))->EditFormat(), QStringLiteral("0.000"));
              // The source of the copy must stay as it was: FIYAT still has no display format of
              // its own.
              EXPECT_EQ(q->FieldByName(QStringLiteral("FIYAT"))->DisplayFormat(), QString());
          }}},
        {"DBDateValueAktar", {[](Env& e) { return QVariant(e.genel.DBDateValueAktar(rtl::EncodeDate(2024, 1, 5))); }}},
        {"DBDateValueAktar2", {{}, [](Env& e) { EXPECT_EQ(e.out, QStringList{QStringLiteral("True")}); }}},
        {"StringToDataSet",
         {{},
          [](Env& e) {
              std::unique_ptr<data::TRyAdQuery> q(
                  e.genel.QueryCreate(&e.conn, QStringLiteral("SELECT * FROM STOK ORDER BY BLKODU"), true, nullptr));
              // The clone receives the new rows, so STOK itself is not filled with pieces of the
              // text.
              std::unique_ptr<db::TDataSet> d(e.genel.DataSetClone(q.get(), nullptr, false, false, {}));
              e.genel.StringToDataSet(d.get(), QStringLiteral("ADI"), QStringLiteral("Bir iki üç dört beş altı"),
                                      QStringLiteral(" "), 10);
              QStringList names;
              // Filling may leave the data set on any record, so reading starts at the first. The
              // script's lines must match in number and order, and more than two of them show that
              // the text was really divided.
              for (d->First(); !d->Eof(); d->Next())
                  names << d->FieldByName(QStringLiteral("ADI"))->AsString();
              EXPECT_EQ(e.out, names);
              EXPECT_GT(names.size(), 2);
          }}},
        {"StringToDataSetReplace", {[](Env& e) {
             opEnv(e).q->Open();
             return opText(e.genel.StringToDataSetReplace(QStringLiteral("Ürün [ADI], fiyat [FIYAT]"), opEnv(e).q));
         }}},
        // controls
        {"GridCollNameBul", {[](Env& e) { return opText(e.genel.GridCollNameBul(703)); }}},
        {"DBIsUnicode", {[](Env& e) { return QVariant(e.genel.DBIsUnicode()); }}},
        {"ControlGetTopStart", {[](Env& e) {
             auto* panel = dynamic_cast<vcl::TPanel*>(e.form.FindComponent(QStringLiteral("Panel1")));
             return QVariant(e.genel.ControlGetTopStart(panel));
         }}},
        {"GetTextWidth", {[](Env& e) { return QVariant(e.genel.GetTextWidth(&e.form, QStringLiteral("Kaydet"))); }}},
        {"ServerTarihCreate",
         {{},
          [](Env& e) {
              ASSERT_TRUE(e.genel.ServerTimer);
              EXPECT_TRUE(e.genel.ServerTimer->Enabled());
              // The two clock readings are taken one after the other and can differ. Dates count
              // in days, so 1.0 / 1440 allows them one minute.
              EXPECT_NEAR(e.genel.ServerDate, e.genel.GetServerDate(&e.conn), 1.0 / 1440);
          },
          [](Env& e) { e.genel.Master_DB = &e.conn; }}},
        {"BlobSetPart",
         {{},
          [](Env& e) {
              // The expected text comes from the string version of the operation, applied to the
              // "NOT=eski" that SetUp writes into NOTLAR. A change to that seed has to be repeated
              // here.
              EXPECT_EQ(e.out, QStringList{e.genel.StringSetPart(QStringLiteral("NOT=eski"), QStringLiteral("ADRES"),
                                                                 QStringLiteral("Bursa"))});
          }}},
        {"BlobGetPart", {[](Env& e) {
             std::unique_ptr<data::TRyAdQuery> q(
                 e.genel.QueryCreate(&e.conn, QStringLiteral("SELECT * FROM NOTLAR"), true, nullptr));
             auto* f = dynamic_cast<db::TBlobField*>(q->FieldByName(QStringLiteral("METIN")));
             // The seeded text has no ADRES part, so it is set first; reading it back without this
             // would find nothing to return.
             e.genel.BlobSetPart(f, QStringLiteral("ADRES"), QStringLiteral("Bursa"));
             const QString part = e.genel.BlobGetPart(f, QStringLiteral("ADRES"));
             // Gives up the change before the query is released, so NOTLAR keeps its seeded text.
             q->Cancel();
             return opText(part);
         }}},
        {"FieldToUnicode",
         {{}, [](Env& e) { EXPECT_EQ(e.out, QStringList{QStringLiteral("TWideStringField Vida")}); }}},
        {"FieldToUnicodeA",
         {{}, [](Env& e) { EXPECT_EQ(e.out, QStringList{QStringLiteral("TWideStringField Vida")}); }}},
        {"PageControlHideAllTabs",
         {{},
          [](Env& e) {
              auto* pages = dynamic_cast<vcl::TPageControl*>(e.form.FindComponent(QStringLiteral("Pages")));
              ASSERT_TRUE(pages);
              // Hiding the tabs must not leave the control on its first page: the one with index 1
              // is in front.
              EXPECT_EQ(pages->ActivePageIndex(), 1);
              EXPECT_TRUE(pages->findChild<QTabBar*>()->isHidden());
          }}},
        {"PageControlChange", {{}, [](Env& e) { EXPECT_EQ(e.out, QStringList{QStringLiteral("True")}); }}},
        {"ThemeControlRefresh", {{}, [](Env& e) { EXPECT_EQ(e.out, QStringList{QStringLiteral("yenilendi")}); }}},
        {"ComboBoxAutoDropDownWidht",
         {{},
          [](Env& e) {
              // Limited to direct children, so that a combo box inside a page or panel is not
              // taken for the one setup has put on the form.
              auto* combo = e.form.findChild<vcl::TComboBox*>(QString(), Qt::FindDirectChildrenOnly);
              ASSERT_TRUE(combo);
              const QFontMetrics fm(e.form.font());
              // The longer of the two items decides the width, measured in the form's font, plus a
              // fixed 40. The expected number is computed and not written down because it depends
              // on the fonts of the machine.
              EXPECT_EQ(combo->view()->minimumWidth(),
                        fm.horizontalAdvance(QStringLiteral("Uzun bir seçenek adı")) + 40);
          },
          [](Env& e) {
              auto* combo = new vcl::TComboBox(&e.form, &e.form);
              combo->addItems({QStringLiteral("Kısa"), QStringLiteral("Uzun bir seçenek adı")});
              e.host.AddVariableObject(QStringLiteral("Cmb"), QStringLiteral("TComboBox"), combo);
          }}},
        {"SBarProgressOlst",
         {{},
          [](Env& e) {
              auto* gauge = e.form.findChild<vcl::TGauge*>();
              ASSERT_TRUE(gauge);
              // Setup creates the gauge as a child of the form. The operation has to move it into
              // the status bar, which is also why it is searched for at any depth above.
              EXPECT_EQ(gauge->parentWidget(), e.form.findChild<vcl::TStatusBar*>());
              EXPECT_EQ(gauge->Statement(), QStringLiteral("Aktarılıyor"));
              EXPECT_EQ(gauge->x(), 40);
          },
          [](Env& e) {
              auto* bar = new vcl::TStatusBar(&e.form, &e.form);
              bar->resize(300, 20);
              e.host.AddVariableObject(QStringLiteral("SBar"), QStringLiteral("TStatusBar"), bar);
              e.host.AddVariableObject(QStringLiteral("Gauge"), QStringLiteral("TGauge"),
                                       new vcl::TGauge(&e.form, &e.form));
          }}},
        {"ConvertToJPG2",
         {{},
          [](Env& e) {
              e.genel.ConvertToJPG2(e.tmp(QStringLiteral("resim.png")), e.tmp(QStringLiteral("cpp.jpg")));
              const QImage script(e.tmp(QStringLiteral("resim.jpg"))), cpp(e.tmp(QStringLiteral("cpp.jpg")));
              // Two images that failed to load are both null and would compare equal, so the
              // script's file must be shown to exist first. It is compared with a JPEG made from
              // C++ and not with the PNG, because JPEG compression changes pixels.
              ASSERT_FALSE(script.isNull());
              EXPECT_EQ(script, cpp);
          },
          [](Env& e) {
              QImage image(24, 16, QImage::Format_RGB32);
              image.fill(Qt::darkGreen);
              ASSERT_TRUE(image.save(e.tmp(QStringLiteral("resim.png"))));
          }}},
        {"StatusBarRefresh",
         {{},
          [](Env& e) {
              auto* bar = e.form.findChild<vcl::TStatusBar*>();
              ASSERT_TRUE(bar);
              // Asserted before the panels are read by index. The texts are those given in setup:
              // a refresh may redraw the bar but not change them.
              ASSERT_EQ(bar->PanelCount(), 2);
              EXPECT_EQ(bar->Panels(0).Text, QStringLiteral("Hazır"));
              EXPECT_EQ(bar->Panels(1).Text, QStringLiteral("Kayıt: 3"));
          },
          [](Env& e) {
              auto* bar = new vcl::TStatusBar(&e.form, &e.form);
              bar->AddPanel(QStringLiteral("Hazır"), 80);
              bar->AddPanel(QStringLiteral("Kayıt: 3"), 80);
              e.host.AddVariableObject(QStringLiteral("SBar"), QStringLiteral("TStatusBar"), bar);
          }}},
        // four rows drawn: the title and the three records
        {"GridParentYukseklikAyarla",
         {{},
          [](Env& e) {
              data::TRYRXDBGrid* grid = opEnv(e).rxGrid();
              // With a row height of 19, for example, this gives (19 + 1) * 4 + 5 + 15 = 100. The
              // height is taken from the grid, so the check holds for any font.
              EXPECT_EQ(grid->height(), (grid->RowsHeight() + 1) * 4 + 5 + 15);
          },
          [](Env& e) {
              // The grid gets its records through this source. It has to be in place before the
              // script runs, as the height follows from the number of records.
              auto* source = new db::TDataSource(&e.form);
              source->SetDataSet(opEnv(e).q);
              opEnv(e).rxGrid()->SetDataSource(source);
          }}},
        {"CreateJvStorage",
         {{},
          [](Env& e) {
              auto* storage = dynamic_cast<vcl::TJvFormStorage*>(e.form.FindComponent(QStringLiteral("Storage1")));
              ASSERT_TRUE(storage && storage->AppStorage());
              // The settings file takes its name from the form's class and lies in the folder of
              // form settings; the path inside it is "Form\", the doubled backslash being just the
              // C++ spelling.
              EXPECT_EQ(storage->AppStorage()->FileName(), e.genel.FormAyarDizini() + QStringLiteral("TForm.ini"));
              EXPECT_EQ(storage->AppStoragePath(), QStringLiteral("Form\\"));
          },
          [](Env& e) {
              auto* storage = new vcl::TJvFormStorage(&e.form);
              storage->SetName(QStringLiteral("Storage1"));
              e.host.AddVariableObject(QStringLiteral("Storage"), QStringLiteral("TJvFormStorage"), storage);
          }}},
        // the operations whose signatures scripts could not take before
        {"DualListAyarla",
         {{},
          [](Env& e) {
              std::unique_ptr<data::TRyAdQuery> q(
                  e.genel.QueryCreate(&e.conn, QStringLiteral("SELECT * FROM NOTLAR"), true, nullptr));
              auto* f = dynamic_cast<db::TBlobField*>(q->FieldByName(QStringLiteral("METIN")));
              rtl::TStringList source;
              source.SetCommaText(QStringLiteral("AD,SOYAD,TEL"));
              e.genel.DualListAyarla(&source, f, QStringLiteral("LISTE"), QStringLiteral("Kolonlar"),
                                     QStringLiteral("Mevcut"), QStringLiteral("Seçilen"));
              EXPECT_EQ(e.out, QStringList{e.genel.BlobGetPart(f, QStringLiteral("LISTE"))});
              EXPECT_EQ(e.out, QStringList{QStringLiteral("TEL")});
              q->Cancel();
              general::FormDisplayServices().DualList = nullptr;
          },
          [](Env&) {
              // the user moves the last item over
              general::FormDisplayServices().DualList = [](general::TRyGenelCmp*, const QString&, const QString&,
                                                           const QString&, QStringList& source, QStringList& dest) {
                  // takeLast on an empty list is not allowed, hence the test. Taking the item out
                  // of one list and adding it to the other keeps it from being in both.
                  if (!source.isEmpty()) dest << source.takeLast();
                  return true;
              };
          }}},
        {"SaveScaledImage",
         {[](Env& e) {
              QImage scaled;
              const bool ok = e.genel.SaveScaledImage(100, 100, e.tmp(QStringLiteral("buyuk.png")),
                                                      e.tmp(QStringLiteral("cpp.png")), nullptr, true, &scaled);
              auto* img = dynamic_cast<vcl::TImage*>(e.form.FindComponent(QStringLiteral("Img1")));
              // QImage treats images of different formats as unequal, and a picture that went
              // through a control may come back in another one. Both sides are brought to RGB32 so
              // that just the pixels count.
              EXPECT_EQ(img->Picture().toImage().convertToFormat(QImage::Format_RGB32),
                        scaled.convertToFormat(QImage::Format_RGB32));
              EXPECT_EQ(QImage(e.tmp(QStringLiteral("kucuk.png"))), QImage(e.tmp(QStringLiteral("cpp.png"))));
              return QVariant(ok);
          },
          [](Env& e) {
              QImage tall;
              // The second shape: 200x400 into 100x100 must shrink by the tighter side, 100 / 400
              // = 0.25, which gives 50x100. The empty file name leaves the result in memory only.
              e.genel.SaveScaledImage(100, 100, e.tmp(QStringLiteral("uzun.png")), QString(), nullptr, true, &tall);
              EXPECT_EQ(e.out, QStringList{QStringLiteral("%1x%2").arg(tall.width()).arg(tall.height())});
              EXPECT_EQ(e.out, QStringList{QStringLiteral("50x100")});
          },
          [](Env& e) {
              // One image is limited by its width and the other by its height, so a scaling that
              // looks at one side alone fails for one of them.
              QImage wide(400, 200, QImage::Format_RGB32), tall(200, 400, QImage::Format_RGB32);
              wide.fill(Qt::darkCyan);
              tall.fill(Qt::darkMagenta);
              ASSERT_TRUE(wide.save(e.tmp(QStringLiteral("buyuk.png"))));
              ASSERT_TRUE(tall.save(e.tmp(QStringLiteral("uzun.png"))));
              auto* img = new vcl::TImage(&e.form, &e.form);
              img->SetName(QStringLiteral("Img1"));
              e.host.AddVariableObject(QStringLiteral("Img"), QStringLiteral("TImage"), img);
          }}},
        {"ConvertToJPG",
         {{},
          [](Env& e) {
              QImage cpp;
              e.genel.ConvertToJPG(e.tmp(QStringLiteral("resim.png")), cpp);
              // The script saved its picture as a PNG, which loses nothing, so it can be compared
              // pixel by pixel with the one converted here.
              EXPECT_EQ(QImage(e.tmp(QStringLiteral("donen.png"))).convertToFormat(QImage::Format_RGB32), cpp);
              // a missing file leaves the picture as it was, with the message
              EXPECT_EQ(e.out, QStringList{QStringLiteral("24x16")});
              // The one message belongs to the script's second attempt, with a missing file. The
              // C++ call above uses the file that exists and must not add another.
              ASSERT_EQ(e.boxes.boxes.size(), 1u);
              EXPECT_EQ(e.boxes.boxes[0].text, QStringLiteral("Resim dosyası bulunamadı."));
          },
          [](Env& e) {
              QImage image(24, 16, QImage::Format_RGB32);
              image.fill(Qt::darkGreen);
              ASSERT_TRUE(image.save(e.tmp(QStringLiteral("resim.png"))));
          }}},
        {"ConnectDatabaseT",
         {[](Env& e) {
              core::TThreadStringList params, settings;
              // The parameters are taken from the connection that is already open, so the account
              // is not repeated here.
              params.SetText(e.conn.Params().Text());
              settings.Add(QStringLiteral("DriverName=IB"));
              data::TRyAdConnection cpp;
              e.genel.ConnectDatabaseT(&params, &settings, &cpp, fbtest::FirebirdSuite::database().path(), true);
              // The count below runs on the local connection, so the script's own one has to be
              // checked separately.
              EXPECT_TRUE(opEnv(e).conn2->Connected());
              return e.genel.SQLCalistir1(&cpp, QStringLiteral("SELECT COUNT(*) FROM STOK"), -1, true, false);
          },
          {},
          [](Env& e) {
              opEnv(e).conn2 = std::make_unique<data::TRyAdConnection>();
              e.host.AddVariableObject(QStringLiteral("Conn2"), QStringLiteral("TADConnection"), opEnv(e).conn2.get());
              // The database's path is known only at run time and can't stand in the data file, so
              // the script gets it as a variable.
              e.host.AddVariable(QStringLiteral("DbPath"), scripting::VtString,
                                 fbtest::FirebirdSuite::database().path());
          }}},
        {"ParamByName",
         {[](Env& e) {
              auto* proc = dynamic_cast<db::TADStoredProc*>(e.form.FindComponent(QStringLiteral("Kdv")));
              // the value the script gave went into the procedure's own parameter
              proc->ExecProc();
              // KDV_HESAPLA multiplies by 0.2, so 30 means that the script set TUTAR to 150. The
              // procedure has to be executed first, as KDV is filled by it.
              EXPECT_DOUBLE_EQ(e.genel.ParamByName(proc, QStringLiteral("KDV")).AsFloat(), 30);
              EXPECT_EQ(e.out, QStringList{QStringLiteral("yok")});
              // The name is asked for in small letters, and the parameter's own spelling is
              // returned, so the comparison also covers how the lookup treats case.
              return opText(e.genel.ParamByName(proc, QStringLiteral("tutar")).Name);
          },
          {},
          [](Env& e) {
              auto* proc = new db::TADStoredProc(&e.form);
              proc->SetName(QStringLiteral("Kdv"));
              proc->SetConnection(&e.conn);
              proc->SetStoredProcName(QStringLiteral("KDV_HESAPLA"));
              e.host.AddVariableObject(QStringLiteral("Proc"), QStringLiteral("TADStoredProc"), proc);
          }}},
        {"GridXY",
         {[](Env& e) {
              const QPoint p = e.genel.GridXY(opEnv(e).rxGrid(), false);
              EXPECT_GT(p.y(), opEnv(e).rxGrid()->RowsHeight()); // below the second row's top
              // Turned into text so that the point can travel in the script's Variant result; the
              // script line has to build it in the same form.
              return opText(QStringLiteral("%1,%2").arg(p.x()).arg(p.y()));
          },
          {},
          [](Env& e) {
              auto* source = new db::TDataSource(&e.form);
              // Without records the grid would have no second row for the position to be measured
              // in.
              source->SetDataSet(opEnv(e).q);
              opEnv(e).rxGrid()->SetDataSource(source);
          }}},
        {"DataSetFirstBitir",
         {{},
          [](Env& e) {
              std::unique_ptr<data::TRyAdQuery> q(
                  e.genel.QueryCreate(&e.conn, QStringLiteral("SELECT * FROM STOK ORDER BY BLKODU"), false, nullptr));
              QStringList cpp;
              // Disabled twice, as such calls are counted. The state added after Next then tells
              // whether any of the disabling is left when the operation has ended it.
              q->DisableControls();
              q->DisableControls();
              e.genel.DataSetFirstBitir(
                  q.get(),
                  [&cpp](db::TDataSet* ds) {
                      // Must give the same text as the procedure Kaydir in the wrapper script,
                      // because the two outputs are compared line by line.
                      cpp << QStringLiteral("kaydir ") + ds->FieldByName(QStringLiteral("ADI"))->AsString();
                  },
                  true);
              q->Next();
              cpp << (q->ControlsDisabled() ? QStringLiteral("True") : QStringLiteral("False"));
              EXPECT_EQ(e.out, cpp);
              // Two lines from the scroll handler and one with the state. Without this count, two
              // outputs that both missed the handler would still be equal.
              EXPECT_EQ(e.out.size(), 3);
          }}},
        {"CreateXMLToDataSet",
         {[](Env& e) {
              data::TRyMemoryData table;
              QString last;
              // No XML component is given here, while the script passes one; that is why the line
              // below checks the script's component separately. The result joins the last value,
              // the record count and a name, so three outcomes are compared in one text.
              e.genel.CreateXMLToDataSet(nullptr, e.tmp(QStringLiteral("cari.xml")), &table, QStringLiteral("VERI"),
                                         QStringLiteral("CARILER"), last);
              EXPECT_EQ(e.out, QStringList{QStringLiteral("Ayşe")}); // the XML component took the file too
              return opText(QStringLiteral("%1 %2 %3")
                                .arg(last)
                                .arg(table.RecordCount())
                                .arg(table.FieldByName(QStringLiteral("ADI"))->AsString()));
          },
          {},
          [](Env& e) {
              // The file is closed when this lambda ends, so its content is on disk before the
              // script opens it. The text is written as UTF-8 to match its declaration, which the
              // "ş" in the first name would show.
              QFile f(e.tmp(QStringLiteral("cari.xml")));
              ASSERT_TRUE(f.open(QIODevice::WriteOnly));
              f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><VERI><CARILER>"
                                     "<CARI><KOD>1</KOD><ADI>Ayşe</ADI></CARI><CARI><KOD>2</KOD><ADI>Can</ADI></CARI>"
                                     "</CARILER></VERI>")
                          .toUtf8());
              auto* mem = new data::TRyMemoryData(&e.form);
              e.host.AddVariableObject(QStringLiteral("Mem"), QStringLiteral("TRyMemoryData"), mem);
          }}},
        {"SQLCalistirScrIB",
         {[](Env&) { return QVariant(true); },
          [](Env& e) {
              // The script writes through the transaction of a second connection and the price is
              // read here through the first. The new 11 in place of the seeded 2 is visible only
              // once the script's change has been committed.
              EXPECT_EQ(opEnv(e).sql(QStringLiteral("SELECT FIYAT FROM STOK WHERE BLKODU = 1")).toInt(), 11);
          },
          [](Env& e) {
              auto* ib = new db::TIBDatabase(&e.form);
              ib->SetDriverName("IB");
              // Takes over the parameters of the environment's connection, so both work on the
              // same database.
              ib->Params().SetText(e.conn.Params().Text());
              ib->Open();
              e.host.AddVariableObject(QStringLiteral("Trs"), QStringLiteral("TADTransaction"),
                                       e.genel.CreateTransactionIB(ib));
          }}},
    };
    return map;
}

// The dialog with custom buttons answers its default button.
general::TOzelDiyalogFunc opDefaultAnswer() {
    // Answers at once with the default button and shows nothing. The OzelDiyalog entry passes
    // mrCancel as default, so the script and the C++ call both get mrCancel.
    return [](vcl::TMsgDlgType, const QString&, const QString&, const QStringList&, const QList<int>&, int def) {
        return def;
    };
}

// Values of a script and of C++ are equal: numbers as numbers (a day's time to the minute, for the server's clock).
void expectSameOpValue(const QVariant& script, const QVariant& cpp, const QString& name) {
    // A QString also claims to be convertible to double, so texts are ruled out by type. Otherwise
    // "000042" and "42" would pass as the same number. Booleans do count as numbers, as 0 and 1.
    const bool numbers = script.canConvert<double>() && cpp.canConvert<double>() &&
                         script.typeId() != QMetaType::QString && cpp.typeId() != QMetaType::QString;
    if (numbers) {
        // The script and C++ ask for the server's time one after the other, so one minute, 1/1440
        // of a day, is allowed for it. Other numbers may differ by rounding only.
        const double tolerance = name == QLatin1String("GetServerDate") ? 1.0 / 1440 : 1e-9;
        EXPECT_NEAR(script.toDouble(), cpp.toDouble(), tolerance) << name.toStdString();
    } else {
        EXPECT_EQ(script, cpp) << name.toStdString();
    }
}

// The parameter is an index into Operations(), not the operation itself. WithParamInterface is
// added because the base is a fixture of its own and not TestWithParam.
class GeneralOperations : public fbtest::FirebirdSuite, public ::testing::WithParamInterface<size_t> {
protected:
    static void SetUpTestSuite() {
        // Static functions are not overridden but hidden, so the base must be called by name; it
        // has to come first, as the table is created in the database it provides.
        fbtest::FirebirdSuite::SetUpTestSuite();
        database().exec({QStringLiteral("CREATE TABLE STOK (BLKODU INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(40), "
                                        "FIYAT NUMERIC(15,2))")});
        libtest::OfferLibraryClasses();
    }
    void SetUp() override {
        // Puts back the same three records before each case, whatever the last one changed or
        // deleted. Checks rely on these names and prices, on the prices adding up to 10 and on two
        // of them being above 2.
        database().exec({QStringLiteral("DELETE FROM STOK"), QStringLiteral("INSERT INTO STOK VALUES (1, 'Vida', 2)"),
                         QStringLiteral("INSERT INTO STOK VALUES (2, 'Somun', 3)"),
                         QStringLiteral("INSERT INTO STOK VALUES (3, 'Pul', 5)")});
    }
};

} // namespace

TEST(GeneralOperationList, EveryListedOperationHasItsCheckAndIsCalledByItsLine) {
    ASSERT_EQ(Operations().size(), 82u); // the 84 operations of the services' list less the two left out
    QSet<QString> listed;
    for (const Operation& op : Operations()) {
        // A second line with the same name would share its check with the first, and the
        // comparison of sizes at the end would no longer prove what it should.
        EXPECT_FALSE(listed.contains(op.name)) << op.name.toStdString();
        listed.insert(op.name);
        EXPECT_TRUE(op.statements.contains(QStringLiteral("G.") + op.name)) << op.name.toStdString();
        ASSERT_TRUE(OpChecks().contains(op.name)) << "no check for " << op.name.toStdString();
        // On a const QHash the operator returns a copy, which this reference keeps alive. For an
        // unknown name the copy would be an empty OpCheck, so the line above asserts that the
        // entry exists.
        const OpCheck& x = OpChecks()[op.name];
        // runOperation calls cpp for whatever is marked with "=", and calling an empty
        // std::function throws. The reverse slip, a call without the mark, would mean that the
        // result is not compared.
        EXPECT_EQ(op.function, bool(x.cpp)) << op.name.toStdString();
        EXPECT_TRUE(op.function || x.check) << op.name.toStdString();
    }
    // The names are unique and each has a check, so equal sizes leave no room for a check whose
    // operation is not in the list.
    EXPECT_EQ(size_t(OpChecks().size()), Operations().size());
}

// Runs the operation's line in a script and checks it against C++.
void runOperation(const Operation& op, const OpCheck& x) {
    // A new environment for each operation: its output, message boxes and variables start empty,
    // which the exact counts in the checks need.
    OpEnv e;
    // Replaces the dialog function until the end of the call, for the script and for the C++ call
    // alike. Being declared after the environment, it is undone before the environment is
    // destroyed.
    ScopedSeam<general::TOzelDiyalogFunc> dialog(general::SetOzelDiyalogFunc, opDefaultAnswer());
    if (x.setup) x.setup(e);
    // The line from the data file becomes the body of Run. It can use the variables declared here,
    // with L1 and L2 already created, and needs no semicolon at its end. A procedure leaves R
    // unassigned; Keep(R) is still called, but the value is then not compared.
    const scripting::TCompileResult r = e.host.Compile(
        QStringLiteral(
            "var R: Variant; L1, L2: TStringList; D: TDataSet; Y: TDateTime; S1, S2: string; N: SmallInt; B: Boolean;\n"
            "  T1, T2: TThreadStringList; P: TBitmap; J: TJPEGImage; Pt: TPoint; X: TRyXML;\n"
            "procedure Kaydir(DataSet: TDataSet);\nbegin\n  Print('kaydir ' + "
            "DataSet.FieldByName('ADI').AsString);\nend;\n"
            "procedure Run;\nbegin\n  L1 := TStringList.Create; L2 := TStringList.Create;\n") +
        op.statements + QStringLiteral(";\n  Keep(R);\nend;\n"));
    ASSERT_TRUE(r.Compile) << op.name.toStdString() << ": " << r.HataMsg.toStdString();
    // Starts as false, so the run counts as failed unless ExecuteFunction reports success.
    bool ok = false;
    e.host.PSScript().ExecuteFunction({}, QStringLiteral("Run"), &ok);
    ASSERT_TRUE(ok) << op.name.toStdString() << ": " << e.host.PSScript().ExecErrorToString().toStdString();
    // The order matters: the script first, then C++, then the checks. The entries that subtract 1
    // from a newly drawn key are right only if the script has drawn its key before.
    if (op.function) expectSameOpValue(e.kept, x.cpp(e), op.name);
    if (x.check) x.check(e);
}

TEST_P(GeneralOperations, IsCalledFromAScriptWithItsDeclaredParameters) {
    const Operation& op = Operations()[GetParam()];
    runOperation(op, OpChecks()[op.name]);
}

TEST(ReflectedOperationList, EveryListedOperationHasItsCheckAndIsCalledByItsLine) {
    // There is no fixed number here: the list and the table of checks are measured against each
    // other, so an entry added to just one of them fails at once. A list that could not be read
    // fails here too.
    ASSERT_EQ(ReflectedOperations().size(), size_t(ReflectedChecks().size()));
    for (const Operation& op : ReflectedOperations()) {
        EXPECT_TRUE(op.statements.contains(QStringLiteral("G.") + op.name)) << op.name.toStdString();
        ASSERT_TRUE(ReflectedChecks().contains(op.name)) << "no check for " << op.name.toStdString();
        const OpCheck& x = ReflectedChecks()[op.name];
        EXPECT_EQ(op.function, bool(x.cpp)) << op.name.toStdString();
        EXPECT_TRUE(op.function || x.check) << op.name.toStdString();
    }
}

// Inherits STOK with its three records, and adds the objects that the second list's operations
// work on. It keeps the index parameter, which here counts in ReflectedOperations().
class ReflectedGeneralOperations : public GeneralOperations {
protected:
    static void SetUpTestSuite() {
        // Must come first: it sets up the database and STOK before the further objects are created
        // there.
        GeneralOperations::SetUpTestSuite();
        // Created once for the suite. The sequence is given its start here and not in SetUp, so it
        // moves on from case to case. The factor 0.2 in KDV_HESAPLA is what the ParamByName entry
        // calculates with.
        database().exec(
            {QStringLiteral("CREATE SEQUENCE GEN_SAYAC"), QStringLiteral("ALTER SEQUENCE GEN_SAYAC RESTART WITH 41"),
             QStringLiteral("CREATE TABLE GECICI (USERID INTEGER, ADI VARCHAR(10))"),
             QStringLiteral("CREATE TABLE NOTLAR (BLKODU INTEGER NOT NULL PRIMARY KEY, METIN BLOB SUB_TYPE TEXT)"),
             QStringLiteral("CREATE PROCEDURE KDV_HESAPLA (TUTAR NUMERIC(15,2)) RETURNS (KDV NUMERIC(15,2)) AS BEGIN "
                            "KDV = TUTAR * 0.2; END")});
    }
    void SetUp() override {
        GeneralOperations::SetUp();
        // Both tables are emptied and filled again for each case: one row each for users 5 and 6,
        // and one note with the text "NOT=eski", from which the expected texts of the blob entries
        // are built.
        database().exec({QStringLiteral("DELETE FROM GECICI"), QStringLiteral("INSERT INTO GECICI VALUES (5, 'a')"),
                         QStringLiteral("INSERT INTO GECICI VALUES (6, 'b')"), QStringLiteral("DELETE FROM NOTLAR"),
                         QStringLiteral("INSERT INTO NOTLAR VALUES (1, 'NOT=eski')")});
    }
};

TEST_P(ReflectedGeneralOperations, IsCalledFromAScriptThroughTheReflectionWalk) {
    const Operation& op = ReflectedOperations()[GetParam()];
    runOperation(op, ReflectedChecks()[op.name]);
}

INSTANTIATE_TEST_SUITE_P(Reflected, ReflectedGeneralOperations,
                         ::testing::Range<size_t>(0, ReflectedOperations().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return ReflectedOperations()[info.param].name.toStdString();
                         });

INSTANTIATE_TEST_SUITE_P(Listed, GeneralOperations, ::testing::Range<size_t>(0, Operations().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             const QString& name = Operations()[info.param].name;
                             // The operation "_" gets a readable name here, since a lone
                             // underscore says nothing in a report and googletest advises against
                             // underscores in test names. The lookup still uses the real name,
                             // because the test goes by the index.
                             return (name == QLatin1String("_") ? QStringLiteral("Translate") : name).toStdString();
                         });
