// The public state of the general component, of the temporary table and of the version check, read and written
// by scripts as fields and properties: each value a script reads is the one C++ set, each value it writes is the
// one C++ then finds. Secrets are set but never read back.

#include "LibraryHost.h"
#include "controls/RyAdminUserU.h"
#include "core/FileSearch.h"
#include "data/RyAdQuery.h"
#include "data/RyAdQuery_Dialect.h"
#include "data/RyExcel.h"
#include "data/RyTempData.h"
#include "general/RYSurumKontrol.h"
#include "platform/db/DBNavigator.h"
#include "platform/db/Fields.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/BalloonHint.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "support/ScopedEnv.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using general::TRyGenelCmp;
using libtest::LibraryHost;

namespace {

// Objects a script finds in the component's references, made by C++ with names the script prints.
struct StateObjects {
    // The objects made with new below take this form as a constructor argument, and members are
    // initialised in declaration order, so the form has to stay ahead of them. Nothing in this
    // struct deletes them; they belong to the form.
    vcl::TForm form;
    vcl::TForm filterForm;
    vcl::TTimer* timer = new vcl::TTimer(&form);
    vcl::TTimer* timer2 = new vcl::TTimer(&form);
    vcl::TJvBalloonHint* balloon = new vcl::TJvBalloonHint(&form);
    db::TDBNavigator* nav16 = new db::TDBNavigator(&form, &form);
    db::TDBNavigator* nav32 = new db::TDBNavigator(&form, &form);
    data::TRyAdQuery* query = new data::TRyAdQuery(&form);
    vcl::TActionList* actions = new vcl::TActionList(&form);
    vcl::TAction* action = new vcl::TAction(&form);
    controls::TRyAdminUser* admin = new controls::TRyAdminUser(&form);
    vcl::TObjectComponent* master = new vcl::TObjectComponent(&form);
    vcl::TObjectComponent* popup = new vcl::TObjectComponent(&form);
    core::TFileSearch* search = new core::TFileSearch(&form);
    rtl::TStringList users, activeUsers;
    StateObjects() {
        // The rows print a reference through TComponent(...).Name, so each name here must match
        // the one its row expects, for example Saat for ServerTimer.
        const std::pair<QObject*, const char*> names[] = {
            {&form, "AnaForm"},       {&filterForm, "FiltreForm"}, {timer, "Saat"},
            {timer2, "Saat2"},        {balloon, "Balon"},          {nav16, "Nav16"},
            {nav32, "Nav32"},         {query, "OzelAlanlar"},      {actions, "Eylemler"},
            {action, "AlanBilgisi"},  {admin, "Yonetici"},         {master, "AnaVeritabani"},
            {popup, "FiltreSecenek"}, {search, "Tercuman"},
        };
        for (const auto& [o, name] : names)
            vcl::ComponentOf(o)->SetName(QString::fromLatin1(name));
        users.SetCommaText(QStringLiteral("ali,veli"));
        activeUsers.SetCommaText(QStringLiteral("ayşe"));
    }
};

// One field or property: what C++ puts into it, the script expression that shows it with what it must show, the
// script's assignment and what C++ then finds.
struct StateRow {
    QString member;
    std::function<void(TRyGenelCmp&, StateObjects&)> set;
    QString shown; // a string expression over G
    // Compared whole with what this row's one Print puts out, line ends included: the Text of a
    // list with one entry is that entry followed by \r\n.
    QString expected;
    // Stands without its last semicolon, which the test adds. It may hold several statements, as
    // in the row of Server_UserList.
    QString assignment;
    // Asked after the whole script has run, hence after the assignments of the other rows too; a
    // condition must not rest on something a later row changes.
    std::function<bool(TRyGenelCmp&, StateObjects&)> written;
};

// T is deduced from both parameters and has to come out the same, which is why the unsigned fields
// get quint32(...) values: a bare 123456 is an int and would not compile with a quint32 member.
// The closure keeps its own copy of the value.
template <class T> std::function<void(TRyGenelCmp&, StateObjects&)> put(T TRyGenelCmp::*member, T value) {
    return [member, value](TRyGenelCmp& g, StateObjects&) { g.*member = value; };
}
// The comparison is exact, floating point included. That works for ServerDate because 45296.5 has
// an exact binary form: EncodeDate(2024, 1, 5) is day 45296, and half a day is added. A new row
// needs a value that is just as exact.
template <class T> std::function<bool(TRyGenelCmp&, StateObjects&)> holds(T TRyGenelCmp::*member, T value) {
    return [member, value](TRyGenelCmp& g, StateObjects&) { return g.*member == value; };
}

// A text field: C++ puts `before`, the script reads it and writes `after`.
StateRow textRow(const char* member, QString TRyGenelCmp::*field, const char* before, const char* after) {
    // Server_Port, for example, gives the expression G.Server_Port, expects 3050 and then runs
    // G.Server_Port := '3051'. The texts are decoded as UTF-8 because of letters such as ş. The
    // new text lands between single quotes as it is, so it must not contain an apostrophe;
    // backslashes are ordinary characters in Pascal and need no doubling there.
    const QString m = QString::fromLatin1(member);
    return {m,
            put(field, QString::fromUtf8(before)),
            QStringLiteral("G.") + m,
            QString::fromUtf8(before),
            QStringLiteral("G.%1 := '%2'").arg(m, QString::fromUtf8(after)),
            holds(field, QString::fromUtf8(after))};
}

// A truth value: C++ puts `before`, the script writes its negation.
StateRow flagRow(const char* member, bool TRyGenelCmp::*field, bool before) {
    // BoolToStr with True as its second argument gives words instead of numbers. Writing the
    // negation makes the assignment read the field as well: DBOSAuthent starts true, prints True,
    // and C++ must find false afterwards.
    const QString m = QString::fromLatin1(member);
    return {m,
            put(field, before),
            QStringLiteral("BoolToStr(G.%1, True)").arg(m),
            before ? QStringLiteral("True") : QStringLiteral("False"),
            QStringLiteral("G.%1 := not G.%1").arg(m),
            holds(field, !before)};
}

// A reference to an object: C++ puts one in, the script shows its name and puts `value` (a script expression)
// in; C++ then finds `after`.
template <class T>
StateRow objectRow(const char* member, std::function<void(TRyGenelCmp&, StateObjects&)> set, const char* name,
                   const char* value, std::function<T*(StateObjects&)> after, std::function<T*(TRyGenelCmp&)> now) {
    // The cast to TComponent lets one expression serve references of different declared types,
    // even TabMenu's plain QObject. T has to be named at the call, since it cannot be deduced from
    // lambdas passed for std::function parameters.
    const QString m = QString::fromLatin1(member);
    // The expected pointer is worked out when the condition is asked, because the rows are built
    // without a StateObjects. For ServerTimer the script prints Saat, runs G.ServerTimer := Saat2,
    // and the condition compares the field with o.timer2. A name given as value must be a variable
    // the test registers, or nil.
    return {m,
            std::move(set),
            QStringLiteral("TComponent(G.%1).Name").arg(m),
            QString::fromLatin1(name),
            QStringLiteral("G.%1 := %2").arg(m, QString::fromLatin1(value)),
            [after, now](TRyGenelCmp& g, StateObjects& o) { return now(g) == after(o); }};
}

// Builds the table without touching a component. The order of the rows is the order of the
// assignments in the script, and a new public field needs a row here to be covered.
std::vector<StateRow> StateRows() {
    using G = TRyGenelCmp;
    // The numbers are chosen to show a loss on the way: 3000000001 is above 2147483647 and would
    // print as -1294967295 after passing through a signed 32-bit integer. ServerDate 45291.75 is
    // 31 December 2023 at 18:00, as the whole part counts days and 0.75 of a day is 18 hours.
    // MathScriptDeger goes from 12.25 to 24.5, both exact in binary.
    std::vector<StateRow> rows = {
        textRow("LoginUserName", &G::LoginUserName, "AYSE", "MEHMET"),
        textRow("PersonelAdi", &G::PersonelAdi, "Ayşe", "Mehmet"),
        textRow("PersonelSoyadi", &G::PersonelSoyadi, "Çelik", "Öztürk"),
        textRow("PersonelDahili", &G::PersonelDahili, "101", "202"),
        textRow("PersonelBlKodu", &G::PersonelBlKodu, "7", "8"),
        textRow("DBPath", &G::DBPath, "C:\\KORVENTA\\DATA\\A.FDB", "D:\\B.FDB"),
        textRow("DBInstance", &G::DBInstance, "SQLEXPRESS", "MIRLET"),
        textRow("Server_IP", &G::Server_IP, "127.0.0.1", "127.0.0.2"),
        textRow("Server_Port", &G::Server_Port, "3050", "3051"),
        textRow("Server_ExeSurum", &G::Server_ExeSurum, "5.01", "5.02"),
        textRow("ProgramTuru", &G::ProgramTuru, "ONMUH", "RESTO"),
        textRow("Server_UpdatePort", &G::Server_UpdatePort, "8080", "8081"),
        textRow("FUpdateError", &G::FUpdateError, "satır 3 hatalı", ""),
        textRow("DBUserName", &G::DBUserName, "SYSDBA", "MIRLET"),
        flagRow("DBOSAuthent", &G::DBOSAuthent, true),
        flagRow("IsSetupFileExists", &G::IsSetupFileExists, false),
        flagRow("Yetkili", &G::Yetkili, true),
        flagRow("YetkiliDuzeyi", &G::YetkiliDuzeyi, false),
        flagRow("Yetki_SQLLikeYY", &G::Yetki_SQLLikeYY, true),
        flagRow("Yetki_KaydDegs", &G::Yetki_KaydDegs, false),
        flagRow("Yetki_VT_Islem", &G::Yetki_VT_Islem, true),
        flagRow("TouchScreen", &G::TouchScreen, false),
        flagRow("FormMaximized", &G::FormMaximized, true),
        flagRow("VeritabaniDilIslemi", &G::VeritabaniDilIslemi, false),
        flagRow("FCustomContextMenuInitalize", &G::FCustomContextMenuInitalize, true),
        flagRow("AU_FormCreateTimeStep", &G::AU_FormCreateTimeStep, false),
        flagRow("ProgramiKapat", &G::ProgramiKapat, true),
        flagRow("FilterForm_PSRC", &G::FilterForm_PSRC, false),
        // numbers: a 32-bit unsigned value above the signed range keeps its value both ways
        {"ProgramSurum", put(&G::ProgramSurum, quint32(3000000001u)), "IntToStr(G.ProgramSurum)",
         QStringLiteral("3000000001"), "G.ProgramSurum := 4000000002", holds(&G::ProgramSurum, quint32(4000000002u))},
        {"BaslangicSure", put(&G::BaslangicSure, quint32(123456)), "IntToStr(G.BaslangicSure)",
         QStringLiteral("123456"), "G.BaslangicSure := G.BaslangicSure + 1", holds(&G::BaslangicSure, quint32(123457))},
        {"DBDateType", put(&G::DBDateType, 2), "IntToStr(G.DBDateType)", QStringLiteral("2"), "G.DBDateType := 1",
         holds(&G::DBDateType, 1)},
        {"ServerDate", put(&G::ServerDate, 45291.75), "BoolToStr(G.ServerDate = EncodeDate(2023, 12, 31) + 0.75, True)",
         QStringLiteral("True"), "G.ServerDate := EncodeDate(2024, 1, 5) + 0.5", holds(&G::ServerDate, 45296.5)},
        {"MathScriptDeger", [](G& g, StateObjects&) { g.MathScriptDeger = 12.25L; },
         "BoolToStr(G.MathScriptDeger = 12.25, True)", QStringLiteral("True"),
         "G.MathScriptDeger := G.MathScriptDeger * 2", [](G& g, StateObjects&) { return g.MathScriptDeger == 24.5L; }},
        {"MesajTipi", put(&G::MesajTipi, 1), "IntToStr(G.MesajTipi)", QStringLiteral("1"), "G.MesajTipi := 0",
         holds(&G::MesajTipi, 0)},
        {"FormGosterimTipi", put(&G::FormGosterimTipi, general::rfgtSigdir),
         "BoolToStr(G.FormGosterimTipi = rfgtSigdir, True)", QStringLiteral("True"),
         "G.FormGosterimTipi := rfgtOrjBoyut", holds(&G::FormGosterimTipi, general::rfgtOrjBoyut)},
        {"DatabaseType", put(&G::DatabaseType, general::dbtSQLServer), "BoolToStr(G.DatabaseType = dbtSQLServer, True)",
         QStringLiteral("True"), "G.DatabaseType := dbtFirebird", holds(&G::DatabaseType, general::dbtFirebird)},
        // the Unicode switch goes through its setter, which switches the dialect too
        {"DBIsUnicode", [](G& g, StateObjects&) { g.SetDBIsUnicode(true); }, "BoolToStr(G.DBIsUnicode, True)",
         QStringLiteral("True"), "G.DBIsUnicode := False",
         [](G& g, StateObjects&) { return !g.DBIsUnicode() && !data::DialectIsUnicode; }},
        // the lists the host supplies: the script reaches them, and hands the host's lists over as they are
        {"Server_UserList", [](G& g, StateObjects& o) { g.Server_UserList = &o.users; }, "G.Server_UserList.CommaText",
         QStringLiteral("ali,veli"), "G.Server_UserList.Add('can'); G.Server_UserList := G.Server_ActiveUserList",
         [](G& g, StateObjects& o) {
             // Add runs while the field still points at o.users, so the new entry has to turn up
             // in the host's own list and not in a copy; the field is switched after that. This
             // row must stay ahead of the one for Server_ActiveUserList, whose assignment sets
             // that field to nil and would leave no list to hand over.
             return g.Server_UserList == &o.activeUsers && o.users.CommaText() == QStringLiteral("ali,veli,can");
         }},
        {"Server_ActiveUserList", [](G& g, StateObjects& o) { g.Server_ActiveUserList = &o.activeUsers; },
         "G.Server_ActiveUserList.Text", QStringLiteral("ayşe\r\n"), "G.Server_ActiveUserList := nil",
         [](G& g, StateObjects&) { return g.Server_ActiveUserList == nullptr; }},
        // the list the component owns is filled, never replaced
        {"FileImageIconList", [](G& g, StateObjects&) { g.FileImageIconList->SetCommaText(QStringLiteral(".pdf=3")); },
         "G.FileImageIconList.CommaText", QStringLiteral(".pdf=3"), "G.FileImageIconList.Add('.xls=4')",
         [](G& g, StateObjects&) { return g.FileImageIconList->CommaText() == QStringLiteral(".pdf=3,.xls=4"); }},
        // references to objects
        objectRow<vcl::TTimer>(
            "ServerTimer", [](G& g, StateObjects& o) { g.ServerTimer = o.timer; }, "Saat", "Saat2",
            [](StateObjects& o) { return o.timer2; }, [](G& g) { return g.ServerTimer.get(); }),
        objectRow<QObject>(
            "TabMenu", [](G& g, StateObjects& o) { g.TabMenu = &o.form; }, "AnaForm", "nil",
            [](StateObjects&) { return nullptr; }, [](G& g) { return g.TabMenu.data(); }),
        objectRow<vcl::TComponent>(
            "Master_DB", [](G& g, StateObjects& o) { g.Master_DB = o.master; }, "AnaVeritabani", "Secenek",
            [](StateObjects& o) -> vcl::TComponent* { return o.popup; }, [](G& g) { return g.Master_DB.get(); }),
        objectRow<vcl::TComponent>(
            "FRyFFormExtPopup", [](G& g, StateObjects& o) { g.FRyFFormExtPopup = o.popup; }, "FiltreSecenek", "nil",
            [](StateObjects&) -> vcl::TComponent* { return nullptr; }, [](G& g) { return g.FRyFFormExtPopup.get(); }),
        objectRow<vcl::TForm>(
            "K_FiltreForm", [](G& g, StateObjects& o) { g.K_FiltreForm = &o.filterForm; }, "FiltreForm", "AnaForm",
            [](StateObjects& o) { return &o.form; }, [](G& g) { return g.K_FiltreForm.get(); }),
        objectRow<data::TRyAdQuery>(
            "OzelAlanQuery", [](G& g, StateObjects& o) { g.OzelAlanQuery = o.query; }, "OzelAlanlar", "nil",
            [](StateObjects&) -> data::TRyAdQuery* { return nullptr; }, [](G& g) { return g.OzelAlanQuery.get(); }),
        objectRow<vcl::TActionList>(
            "MainActionList", [](G& g, StateObjects& o) { g.MainActionList = o.actions; }, "Eylemler", "nil",
            [](StateObjects&) -> vcl::TActionList* { return nullptr; }, [](G& g) { return g.MainActionList.get(); }),
        // the action the component owns is used, never replaced
        {"ActionDBFieldStr", [](G& g, StateObjects& o) { g.ActionDBFieldStr = o.action; },
         "TComponent(G.ActionDBFieldStr).Name", QStringLiteral("AlanBilgisi"), "G.ActionDBFieldStr.Enabled := False",
         [](G& g, StateObjects& o) { return g.ActionDBFieldStr.get() == o.action && !o.action->Enabled(); }},
        objectRow<controls::TRyAdminUser>(
            "RyAdminUser", [](G& g, StateObjects& o) { g.RyAdminUser = o.admin; }, "Yonetici", "nil",
            [](StateObjects&) -> controls::TRyAdminUser* { return nullptr; }, [](G& g) { return g.RyAdminUser.get(); }),
        objectRow<core::TFileSearch>(
            "FileSearch", [](G& g, StateObjects& o) { g.SetFileSearch(o.search); }, "Tercuman", "nil",
            [](StateObjects&) -> core::TFileSearch* { return nullptr; }, [](G& g) { return g.FileSearch(); }),
        objectRow<vcl::TJvBalloonHint>(
            "BalloonHint", [](G& g, StateObjects& o) { g.BalloonHint = o.balloon; }, "Balon", "nil",
            [](StateObjects&) -> vcl::TJvBalloonHint* { return nullptr; }, [](G& g) { return g.BalloonHint.get(); }),
        objectRow<db::TDBNavigator>(
            "DBNavigator16", [](G& g, StateObjects& o) { g.DBNavigator16 = o.nav16; }, "Nav16", "Nav32",
            [](StateObjects& o) { return o.nav32; }, [](G& g) { return g.DBNavigator16.get(); }),
        objectRow<db::TDBNavigator>(
            "DBNavigator32", [](G& g, StateObjects& o) { g.DBNavigator32 = o.nav32; }, "Nav32", "nil",
            [](StateObjects&) -> db::TDBNavigator* { return nullptr; }, [](G& g) { return g.DBNavigator32.get(); }),
    };
    return rows;
}

} // namespace

// One script serves the whole table: it prints each field as C++ set it, then runs the
// assignments, and C++ checks both halves row by row.
TEST(GeneralComponentState, ScriptsReadAndWriteEveryPublicFieldAsCppHoldsIt) {
    LibraryHost h;
    StateObjects o;
    // the objects the script puts into the references
    h.host.AddVariableObject(QStringLiteral("AnaForm"), QStringLiteral("TForm"), &o.form);
    // The rows use these variable names as values to assign, so a name must stay the same in both
    // places. One that is not registered would keep the whole script from compiling, not just its
    // row.
    h.host.AddVariableObject(QStringLiteral("Saat2"), QStringLiteral("TTimer"), o.timer2);
    // The script knows this object as Secenek although its component name is FiltreSecenek. It is
    // written into Master_DB and is also the starting value of FRyFFormExtPopup.
    h.host.AddVariableObject(QStringLiteral("Secenek"), QStringLiteral("TComponent"), o.popup);
    h.host.AddVariableObject(QStringLiteral("Nav32"), QStringLiteral("TDBNavigator"), o.nav32);
    const std::vector<StateRow> rows = StateRows();
    QString body;
    QStringList expected;
    // Each row adds one Print and one expected entry, which keeps output i, expected i and row i
    // together. The setters run now; the script text is merely collected.
    for (const StateRow& r : rows) {
        r.set(h.genel, o);
        body += QStringLiteral("Print(%1);\n").arg(r.shown);
        expected << r.expected;
    }
    // The assignments have to follow the last Print. Were they interleaved, the Print of a later
    // row could already see the effect of an earlier write, for example where two rows share a
    // list.
    for (const StateRow& r : rows)
        body += r.assignment + QStringLiteral(";\n");
    const QStringList out = h.run(QString(), body);
    // Stops when the counts differ, since the loop below indexes both lists by row. The output is
    // shown in full because a failed script leaves its error there.
    ASSERT_EQ(out.size(), expected.size()) << out.join(u'\n').toStdString();
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(out[qsizetype(i)], expected[qsizetype(i)]) << rows[i].member.toStdString();
        EXPECT_TRUE(rows[i].written(h.genel, o)) << rows[i].member.toStdString();
    }
}

TEST(GeneralComponentState, SecretsAreSetByScriptsButNeverReadBack) {
    LibraryHost h;
    EXPECT_EQ(h.run(QString(), QStringLiteral("G.LoginUserPass := 'parola'; G.DBPassword := 'gizli'; Print('tamam');")),
              QStringList{QStringLiteral("tamam")});
    EXPECT_EQ(h.genel.LoginUserPass, QStringLiteral("parola"));
    EXPECT_EQ(h.genel.DBPassword, QStringLiteral("gizli"));
    // neither the member, nor the helper's field view, nor a call text gives them back
    const char* const reads[] = {"Print(G.LoginUserPass);", "Print(G.DBPassword);",
                                 "Print(Helper(G).Fields('LoginUserPass').AsString);",
                                 "Print(Helper(G).Fields('DBPassword').AsString);"};
    // Each read gets a script of its own, because the first one to raise would end a shared script
    // and leave the others untried.
    for (const char* r : reads) {
        const QStringList out = h.run(QString(), QString::fromLatin1(r));
        ASSERT_EQ(out.size(), 1) << r;
        EXPECT_TRUE(out[0].startsWith(QLatin1String("!run"))) << r << ": " << out[0].toStdString();
        // The error text is checked too, since a message that quoted the value would give it away
        // just as a Print does.
        EXPECT_FALSE(out[0].contains(QLatin1String("parola")) || out[0].contains(QLatin1String("gizli"))) << r;
    }
    // The call text does not raise here. Its result turns into an empty text, so the Print still
    // runs and leaves one blank entry, which differs from a list without entries.
    EXPECT_EQ(h.run(QString(), QStringLiteral("Print(VarToStr(Helper(G).CallcPascal('LoginUserPass')));")),
              QStringList{QString()});
}

// This is mostly a test of declarations: a variable of type TsDBNavigator has to accept what
// DBNavigator16 holds and pass the same object on, while TADParam merely has to be declarable and
// comparable with nil.
TEST(GeneralComponentState, ScriptsDeclareTheStateAndResultsWithTheNamesOfTheirTypes) {
    LibraryHost h;
    vcl::TForm form;
    auto* nav = new db::TDBNavigator(&form, &form);
    h.genel.DBNavigator16 = nav;
    // the skinned navigator of the host and the stored procedure's parameter that ParamByName gives
    EXPECT_EQ(h.run(QStringLiteral("var N: TsDBNavigator; P: TADParam;"),
                    QStringLiteral("N := G.DBNavigator16; P := nil; G.DBNavigator32 := N;\n"
                                   "if P = nil then Print(BoolToStr(G.DBNavigator32 = N, True));")),
              QStringList{QStringLiteral("True")});
    EXPECT_EQ(h.genel.DBNavigator32.get(), nav);
}

// The field keeps a bare pointer, and the script frees L itself, so taking L would leave the field
// pointing at freed memory. The assignment therefore raises an exception the script can catch, and
// Assign is the way to pass the lines on, since it copies them into the host's list.
TEST(GeneralComponentState, AListTheScriptMadeIsNotLeftInAFieldThatKeepsIt) {
    LibraryHost h;
    rtl::TStringList users;
    h.genel.Server_UserList = &users;
    const QStringList out =
        h.run(QStringLiteral("var L: TStringList;"),
              QStringLiteral("L := TStringList.Create; L.Add('x');\n"
                             "try G.Server_UserList := L; except on E: Exception do Print(E.Message); end;\n"
                             "G.Server_UserList.Assign(L); L.Free; Print(G.Server_UserList.Text);"));
    ASSERT_EQ(out.size(), 2);
    EXPECT_TRUE(out[0].contains(QLatin1String("Server_UserList"))) << out[0].toStdString();
    EXPECT_EQ(out[1], QStringLiteral("x\r\n")); // the host's list took the lines
    EXPECT_EQ(h.genel.Server_UserList, &users);
    // the list the component owns is not replaced at all
    const QStringList owned = h.run(QString(), QStringLiteral("G.FileImageIconList := nil;"));
    ASSERT_EQ(owned.size(), 1);
    EXPECT_TRUE(owned[0].contains(QLatin1String("read only"))) << owned[0].toStdString();
}

// Replacing such an object would take it away from the component that is to free it, and a foreign
// one in its place would be freed by the wrong owner. The write is refused whatever the value is,
// nil included.
TEST(GeneralComponentState, TheObjectsTheComponentOwnsAreNotReplacedByScripts) {
    LibraryHost h;
    vcl::TForm form;
    auto* own = new vcl::TAction(&form);
    h.genel.ActionDBFieldStr = own;
    // an action of the host's that the component would free as its own when it goes
    auto* hosts = new vcl::TAction(&form);
    // The variable lets the first write below name an existing action of the right type, so the
    // refusal cannot be put down to a type mismatch.
    h.host.AddVariableObject(QStringLiteral("A"), QStringLiteral("TAction"), hosts);
    const char* const writes[] = {"G.ActionDBFieldStr := A;", "G.ActionDBFieldStr := nil;",
                                  "G.ThreadCriticalSec := nil;", "G.FileImageIconList := TStringList.Create;"};
    for (const char* w : writes) {
        const QStringList out = h.run(QString(), QString::fromLatin1(w));
        ASSERT_EQ(out.size(), 1) << w;
        EXPECT_TRUE(out[0].contains(QLatin1String("read only"))) << w << ": " << out[0].toStdString();
    }
    // Checked after the four attempts, so a write that reported an error and yet changed the
    // pointer would be caught.
    EXPECT_EQ(h.genel.ActionDBFieldStr.get(), own);
}

TEST(GeneralComponentState, AScriptHoldsTheLockOfTheThreadSafeTwinsFromEnterToLeave) {
    LibraryHost h;
    // whether another thread could take the lock now
    h.host.PSScript().AddFunction(QStringLiteral("function Free: Boolean;"), [&h](pascal::NativeCall&) {
        // The script runs on the test's thread, which is the one that may hold the lock, so asking
        // from there would say nothing about others. A fresh thread gives the answer a competitor
        // would get.
        bool taken = false;
        std::thread probe([&] {
            // try_lock returns at once. A blocking lock would hang here, since the script cannot
            // reach Leave until this function returns.
            taken = h.genel.ThreadCriticalSec.try_lock();
            // A lock that was taken has to be given back by the same thread before it ends; left
            // locked, it would turn later answers into False.
            if (taken) h.genel.ThreadCriticalSec.unlock();
        });
        // The thread writes taken through a reference, so it must be finished before the variable
        // is read and before this frame is left.
        probe.join();
        return pascal::Value::fromBool(taken);
    });
    // The lock is held after Enter, so Free answers False; it is given back by Leave, so the next
    // answer is True. The second Leave has no Enter to match and raises, which the except branch
    // turns into the third line.
    EXPECT_EQ(h.run(QString(), QStringLiteral("G.ThreadCriticalSec.Enter; Print(BoolToStr(Free, True));\n"
                                              "G.ThreadCriticalSec.Leave; Print(BoolToStr(Free, True));\n"
                                              "try G.ThreadCriticalSec.Leave; except Print('girilmedi'); end;")),
              (QStringList{QStringLiteral("False"), QStringLiteral("True"), QStringLiteral("girilmedi")}));
}

TEST(TemporaryTableState, ScriptsReadTheStatementListAndTheConnectionAndWriteTheStatement) {
    LibraryHost h;
    // The class has to be on the host's list before a script is compiled, since T is declared with
    // its name.
    h.host.RegisterClassList.push_back(&data::TRyTempData::staticMetaObject);
    data::TRyTempData temp;
    temp.SetDatabaseName(h.folder.home() + QStringLiteral("gecici.rydb"));
    temp.RY_SQL().Add(QStringLiteral("SELECT * FROM LISTE"));
    h.host.AddVariableObject(QStringLiteral("T"), QStringLiteral("TRyTempData"), &temp);
    // The assignment T.RY_SQL := L copies lines: L is freed straight after it, and the table's
    // list must still accept a further line. The connection reads as nil because the table has not
    // been opened yet.
    EXPECT_EQ(h.run(QStringLiteral("var L: TStringList;"),
                    QStringLiteral("Print(T.RY_SQL.Text); Print(BoolToStr(T.AdConnection = nil, True));\n"
                                   "L := TStringList.Create; L.Add('SELECT ID FROM LISTE'); T.RY_SQL := L; L.Free;\n"
                                   "T.RY_SQL.Add('ORDER BY ID');")),
              (QStringList{QStringLiteral("SELECT * FROM LISTE\r\n"), QStringLiteral("True")}));
    // The first statement is gone, so the assignment replaced the lines and did not append to
    // them. Each line in Text ends with \r\n, the last one too.
    EXPECT_EQ(temp.RY_SQL().Text(), QStringLiteral("SELECT ID FROM LISTE\r\nORDER BY ID\r\n"));
    // the table opens on its own connection, which the script then sees
    temp.RY_SQL().Clear();
    // Creating a field is enough to give the table its connection; no separate call to open it is
    // made.
    temp.CreateField(&db::TIntegerField::staticMetaObject, QStringLiteral("ID"), 0, -1);
    ASSERT_TRUE(temp.AdConnection());
    EXPECT_EQ(h.run(QString(), QStringLiteral("Print(T.AdConnection.DriverName + ' ' + "
                                              "BoolToStr(T.AdConnection.Connected, True));")),
              QStringList{QStringLiteral("SQLite True")});
    // the connection is the table's own: a script cannot put another there
    const QStringList assigned = h.run(QString(), QStringLiteral("T.AdConnection := nil;"));
    ASSERT_EQ(assigned.size(), 1);
    EXPECT_TRUE(assigned[0].contains(QLatin1String("read only"))) << assigned[0].toStdString();
}

// The field starts with one component, is switched to the host's by a script, then takes one that
// the script makes and frees. After that it must read as nil, in the script and in C++, and not as
// a stale pointer.
TEST(VersionCheckState, ScriptsReadAndWriteTheGeneralComponentOfTheVersionCheck) {
    LibraryHost h;
    h.host.RegisterClassList.push_back(&general::TRYSurumKontrol::staticMetaObject);
    general::TRYSurumKontrol check;
    general::TRyGenelCmp other;
    check.RyGenel = &other;
    h.host.AddVariableObject(QStringLiteral("S"), QStringLiteral("TRYSurumKontrol"), &check);
    EXPECT_EQ(h.run(QString(), QStringLiteral("if S.RyGenel <> G then Print('başka'); S.RyGenel := G;")),
              QStringList{QStringLiteral("başka")});
    EXPECT_EQ(check.RyGenel, &h.genel);
    // a component the script made and freed is not left behind in the field
    EXPECT_EQ(h.run(QStringLiteral("var O: TRyGenelCmp;"),
                    QStringLiteral("O := TRyGenelCmp.Create(nil); S.RyGenel := O; O.Free;\n"
                                   "Print(BoolToStr(S.RyGenel = nil, True));")),
              QStringList{QStringLiteral("True")});
    EXPECT_EQ(check.RyGenel, nullptr);
}

namespace {

// Neither the member of the script's object, nor the helper's views, nor a call text shows any of the secret.
void ExpectNeverReadBack(LibraryHost& h, const char* object, const char* member, const QString& secret) {
    const QString o = QString::fromLatin1(object), m = QString::fromLatin1(member);
    // Unlike the test of the general component, this one does not ask how a read fails. An error,
    // an empty value and no output pass alike, as long as the secret is in none of them.
    const QString reads[] = {QStringLiteral("Print(%1.%2);"),
                             QStringLiteral("Print(Helper(%1).Fields('%2').AsString);"),
                             QStringLiteral("Print(Helper(%1).Propertys('%2').AsString);"),
                             QStringLiteral("Print(VarToStr(Helper(%1).CallcPascal('%2')));")};
    for (const QString& r : reads) {
        const QString read = r.arg(o, m);
        const QString out = h.run(QString(), read).join(u'|');
        // A substring is searched, so a caller can pass a part shared by several values: parola
        // finds both ayri-parola and yeni-parola.
        EXPECT_FALSE(out.contains(secret)) << read.toStdString() << ": " << out.toStdString();
    }
}

} // namespace

TEST(VersionCheckState, TheFtpPasswordIsSetByScriptsButNeverReadBack) {
    // a password set apart from the built-in one, which the user name must not show either
    ScopedEnv password("MIRLET_FTP_PASSWORD", QStringLiteral("ayri-parola"));
    LibraryHost h;
    h.host.RegisterClassList.push_back(&general::TRYSurumKontrol::staticMetaObject);
    // Made after the environment variable is set: the next line finds the variable's value in
    // Password before anything has assigned one.
    general::TRYSurumKontrol check;
    ASSERT_EQ(check.Password, QStringLiteral("ayri-parola"));
    EXPECT_NE(check.UserName, check.Password);
    h.host.AddVariableObject(QStringLiteral("S"), QStringLiteral("TRYSurumKontrol"), &check);
    EXPECT_EQ(h.run(QString(), QStringLiteral("S.Password := 'yeni-parola'; Print(S.UserName);")),
              QStringList{QStringLiteral("kelvu")});
    EXPECT_EQ(check.Password, QStringLiteral("yeni-parola"));
    ExpectNeverReadBack(h, "S", "Password", QStringLiteral("parola"));
}

// TRyExcel follows the same rule: a script sets VeriSifre, C++ finds it through the getter, and
// the reads of ExpectNeverReadBack must not show it.
TEST(SpreadsheetState, TheDataPasswordIsSetByScriptsButNeverReadBack) {
    LibraryHost h;
    h.host.RegisterClassList.push_back(&data::TRyExcel::staticMetaObject);
    data::TRyExcel excel;
    h.host.AddVariableObject(QStringLiteral("E"), QStringLiteral("TRyExcel"), &excel);
    // SayfaNo is 1 on a new object. Being readable, it shows that the script got past the write of
    // the password.
    EXPECT_EQ(h.run(QString(), QStringLiteral("E.VeriSifre := 'hucre-parola'; Print(IntToStr(E.SayfaNo));")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(excel.VeriSifre(), QStringLiteral("hucre-parola"));
    ExpectNeverReadBack(h, "E", "VeriSifre", QStringLiteral("parola"));
}
