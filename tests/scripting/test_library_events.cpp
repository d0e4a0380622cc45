// Events by name over the library's real components: scripts bind their procedures to data-set, field, data
// source, grid and control events of any shape, call saved handlers and put the native handler back as it was.
// The data sets are queries on an embedded Firebird database.

#include "LibraryHost.h"
#include "controls/RySmartTabs.h"
#include "data/RYRXDBGrid.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "support/firebird/FirebirdFixture.h"

#include <gtest/gtest.h>

using namespace scripting;

namespace {

// The table is built once for the suite, while each test gets its own script host, connection,
// query and data source. SetUp wires the query to the connection and the source to the query, then
// hands both to the script as Q and S. It leaves the query closed, so a test decides which
// handlers are in place at the moment of opening. The rows are shared between tests, so a test
// that edits a record has to cancel the edit.
class LibraryEvents : public fbtest::FirebirdSuite {
public:
    static void SetUpTestSuite() {
        // The base set-up has to run first, because the statements below already use database().
        fbtest::FirebirdSuite::SetUpTestSuite();
        database().exec({QStringLiteral("CREATE TABLE OLAY (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(20))"),
                         QStringLiteral("INSERT INTO OLAY VALUES (1, 'Ankara')"),
                         QStringLiteral("INSERT INTO OLAY VALUES (2, 'Bursa')"),
                         QStringLiteral("INSERT INTO OLAY VALUES (3, 'Çorum')")});
    }

protected:
    libtest::LibraryHost h;
    data::TRyAdConnection conn;
    // conn is declared above these two because their initializers take its address.
    data::TRyAdQuery* q = new data::TRyAdQuery(&conn);
    db::TDataSource* source = new db::TDataSource(&conn);

    void SetUp() override {
        database().open(conn);
        q->SetConnection(&conn);
        // The order by ID fixes the walk the tests count on: Ankara, then Bursa, then Çorum.
        q->SQL().SetText(QStringLiteral("SELECT ID, AD FROM OLAY ORDER BY ID"));
        source->SetDataSet(q);
        h.host.AddVariableObject(QStringLiteral("Q"), QStringLiteral("TRyAdQuery"), q);
        h.host.AddVariableObject(QStringLiteral("S"), QStringLiteral("TDataSource"), source);
    }
    // Compiles the declarations and runs the statements (Run).
    QStringList script(const QString& decls, const QString& body) { return h.run(decls, body); }
};

// A native handler whose type can be told apart after it went through a script.
struct NativeScroll {
    // Not owned. Copies of the handler, in an event or saved by a script, write to the same list.
    QStringList* log;
    // Logs the record the data set stands on, so a log line shows when the handler ran as well as
    // that it ran.
    void operator()(db::TDataSet* ds) const {
        *log << QStringLiteral("native ") + ds->FieldByName(QStringLiteral("AD"))->AsString();
    }
};

} // namespace

TEST_F(LibraryEvents, ScriptProceduresTakeDataSetAndFieldEventsOfEveryShape) {
    // Q.Open stands before the bindings so that the fields exist to bind to, and so that the
    // scroll of opening is over before Kaydir is bound. That is why the expected output is empty.
    ASSERT_EQ(
        script(QStringLiteral(
                   "procedure Kaydir(DataSet: TDataSet); begin Print('scroll ' + DataSet.FieldByName('AD').AsString); "
                   "end;\n"
                   "procedure Yeni(DataSet: TDataSet); begin DataSet.FieldByName('ID').AsInteger := 9; end;\n"
                   "procedure Kontrol(Sender: TField); begin if Sender.AsString = 'hata' then "
                   "raise Exception.Create('geçersiz ad'); end;\n"
                   "procedure Metin(Sender: TField; var Text: string; DisplayText: Boolean);\n"
                   "begin if DisplayText then Text := '<' + Sender.AsString + '>'; end;\n"
                   "procedure Yaz(Sender: TField; const Text: string); begin Sender.AsString := UpperCase(Text); end;\n"
                   "procedure Degisti(Sender: TDataSource; Field: TField);\n"
                   "begin if Field <> nil then Print('change ' + Field.FieldName); end;\n"),
               QStringLiteral("Q.Open;\n"
                              "SetEventMethod(Q, 'AfterScroll', 'Kaydir');\n"
                              "SetEventMethod(Q, 'OnNewRecord', 'Yeni');\n"
                              "SetEventMethod(Q.FieldByName('AD'), 'OnValidate', 'Kontrol');\n"
                              "SetEventMethod(Q.FieldByName('AD'), 'OnGetText', 'Metin');\n"
                              "SetEventMethod(Q.FieldByName('AD'), 'OnSetText', 'Yaz');\n"
                              "SetEventMethod(S, 'OnDataChange', 'Degisti');")),
        QStringList());
    // Moves from Ankara to Bursa. A data change without a field is dropped by the nil check in
    // Degisti, so the scroll line is the one line printed.
    q->Next();
    EXPECT_EQ(h.out, QStringList{QStringLiteral("scroll Bursa")});
    db::TField* ad = q->FieldByName(QStringLiteral("AD"));
    // Metin fills its var Text for display; the brackets show that the value written in the script
    // came back to C++.
    EXPECT_EQ(ad->DisplayText(), QStringLiteral("<Bursa>"));
    // Appending fires OnNewRecord, where Yeni puts 9 into ID.
    q->Append();
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->AsInteger(), 9);
    // Drops whatever the append printed, so that the next comparison sees the text edit alone.
    h.out.clear();
    // The text goes through Yaz, which assigns the upper-case form: izmir becomes IZMIR. That
    // assignment is then validated by Kontrol, accepted, and announced by Degisti as a change of
    // AD.
    ad->SetText(QStringLiteral("izmir"));
    EXPECT_EQ(ad->AsString(), QStringLiteral("IZMIR"));
    EXPECT_EQ(h.out, QStringList{QStringLiteral("change AD")});
    try {
        // Assigned directly and not with SetText: Yaz would turn the word into HATA, which Kontrol
        // lets pass.
        ad->SetAsString(QStringLiteral("hata"));
        ADD_FAILURE() << "the script's validation let the value through";
    } catch (const rtl::Exception& e) {
        // The host puts its own heading in front and the script's text stays at the end. What
        // stands between them is not compared.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Script Hatası :\r\n"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("geçersiz ad"))) << e.Message().toStdString();
    }
    // Drops the appended record, so the shared table keeps its three rows.
    q->Cancel();
}

TEST_F(LibraryEvents, AFilterAndAGridTitleHandlerWriteTheirVarParametersBack) {
    data::TRYRXDBGrid grid;
    grid.SetDataSource(source);
    h.host.AddVariableObject(QStringLiteral("Grid"), QStringLiteral("TRYRXDBGrid"), &grid);
    // Both handlers are bound before Q.Open, so the filter already applies to the first fetch. Suz
    // writes to a var parameter; Baslik has none and just prints what it was given.
    ASSERT_EQ(script(QStringLiteral("procedure Suz(DataSet: TDataSet; var Accept: Boolean);\n"
                                    "begin Accept := DataSet.FieldByName('ID').AsInteger <> 2; end;\n"
                                    "procedure Baslik(Sender: TObject; ACol: Integer; Field: TField);\n"
                                    "begin Print(IntToStr(ACol) + ' ' + Field.FieldName); end;\n"),
                     QStringLiteral("SetEventMethod(Q, 'OnFilterRecord', 'Suz');\n"
                                    "SetEventMethod(Grid, 'OnTitleBtnClick', 'Baslik');\n"
                                    "Q.Filtered := True; Q.Open;")),
              QStringList());
    // Suz refuses ID 2, which leaves the records 1 and 3.
    EXPECT_EQ(q->RecordCount(), 2);
    q->Last();
    EXPECT_EQ(q->FieldByName(QStringLiteral("AD"))->AsString(), QStringLiteral("Çorum"));
    // An event without a handler cannot be called, so the test stops here if the binding failed.
    ASSERT_TRUE(grid.OnTitleBtnClick);
    grid.OnTitleBtnClick(&grid, 1, q->FieldByName(QStringLiteral("AD")));
    EXPECT_EQ(h.out, QStringList{QStringLiteral("1 AD")});
}

TEST_F(LibraryEvents, GetEventRestoreEventPutTheNativeHandlerBackExactly) {
    QStringList log;
    // Set before the script opens the query, so that opening already logs Ankara.
    q->AfterScroll = NativeScroll{&log};
    // GetEvent has to come before SetEventMethod; otherwise Eski would hold Kaydir itself and
    // ExecEvent would call it again. Eski is a global of the script because Kaydir and Coz use it
    // after the main block has ended.
    ASSERT_EQ(script(QStringLiteral("var Eski: TObject;\n"
                                    "procedure Kaydir(DataSet: TDataSet);\n"
                                    "begin Print('script'); ExecEvent(Eski, '', [DataSet]); end;\n"
                                    "procedure Coz; begin RestoreEvent(Eski); Eski.Free; end;\n"),
                     QStringLiteral("Q.Open;\n"
                                    "Eski := GetEvent(Q, 'AfterScroll');\n"
                                    "SetEventMethod(Q, 'AfterScroll', 'Kaydir');")),
              QStringList());
    q->Next();
    EXPECT_EQ(h.out, QStringList{QStringLiteral("script")});
    // opening ran the native handler, the scroll the script's, which called the saved one
    EXPECT_EQ(log, (QStringList{QStringLiteral("native Ankara"), QStringLiteral("native Bursa")}));
    // Coz restores first and frees afterwards, since the saved handler is held by Eski.
    h.host.PSScript().ExecuteFunction({}, QStringLiteral("Coz"));
    ASSERT_NE(q->AfterScroll.target<NativeScroll>(), nullptr); // the very handler, not a wrapper of it
    h.out.clear();
    q->Next();
    EXPECT_TRUE(h.out.isEmpty());
    EXPECT_EQ(log.last(), QStringLiteral("native Çorum"));
}

TEST_F(LibraryEvents, ExecEventCallsNativeEventsByNameWithTheirArguments) {
    controls::TRySmartTabs tabs;
    QStringList log;
    // The bool reference stands for a var parameter. The script passes the constant False, so
    // nothing reads the written value back; the log shows that the call arrived with index 2.
    tabs.OnCloseTab = [&log](QObject*, int index, bool& close) {
        log << QStringLiteral("close %1").arg(index);
        close = index > 0;
    };
    q->BeforePost = NativeScroll{&log};
    // Declared to the script as a plain TObject, so OnCloseTab has to be found through the object
    // itself and not through its declared type.
    h.host.AddVariableObject(QStringLiteral("Tabs"), QStringLiteral("TObject"), &tabs);
    // No record is posted here: BeforePost runs because ExecEvent calls it, on the second record.
    // AfterScroll has no handler in this test, so ExecNotifyEvent on it adds nothing to the log.
    EXPECT_EQ(script(QString(), QStringLiteral("Q.Open; Q.Next;\n"
                                               "ExecEvent(Q, 'BeforePost', [Q]);\n"
                                               "ExecEvent(Tabs, 'OnCloseTab', [Tabs, 2, False]);\n"
                                               "ExecNotifyEvent(Q, 'AfterScroll');")),
              QStringList());
    EXPECT_EQ(log, (QStringList{QStringLiteral("native Bursa"), QStringLiteral("close 2")}));
}
