// Temporary tables in a local SQLite file, and the form-open timing log kept in one.
#include "data/RyFormCreateTime.h"
#include "data/RyMemoryData.h"
#include "data/RyTempData.h"
#include "platform/db/MemData.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace data;

using namespace db;

namespace {

// These tests check TRyTempData, a data set whose rows live in a table of a local SQLite file.
// Opening it makes the table from the fields, keeps a table that fits, or makes it anew, depending
// on the DatabaseDelete and TableDelete switches and on the columns found. Results are read
// through the data set and also through separate connections to the same file, which see only what
// was committed. Each test works in its own temporary directory. The form timing log is checked
// against its file in the same way, while the lira sign test uses memory tables and a static
// switch.
class TempData : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // The test never makes the folder "sub", so the component has to create it when it opens the
    // file.
    QString file(const char* name = "sub/Temp.rydb") const { return m_dir.filePath(QLatin1String(name)); }

    // The CREATE TABLE text SQLite keeps for a table of a file.
    static QString storedCreate(const QString& path, const QString& table) {
        TADConnection c;
        c.SetDriverName("SQLite");
        c.Params().SetValues("Database", path);
        // Gives an empty text when the file has no such table, which the shared-file test relies
        // on.
        return c.ExecSQLScalar("SELECT SQL FROM SQLITE_MASTER WHERE NAME = :N", {table}).toString();
    }
    static int rowCount(const QString& path, const QString& table) {
        TADConnection c;
        c.SetDriverName("SQLite");
        c.Params().SetValues("Database", path);
        // The name is put between the quotes as it is, so a caller must double any quote inside
        // it.
        return c.ExecSQLScalar(QString("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt();
    }
    static void addFields(TRyTempData& t) {
        auto* id = new TIntegerField(&t);
        id->SetFieldName("ID");
        id->SetDataSet(&t);
        auto* ad = new TStringField(&t);
        ad->SetFieldName("AD");
        ad->SetSize(20);
        ad->SetDataSet(&t);
    }
    // ID is left unset on purpose: the table's autoincrement key supplies it.
    static void append(TRyTempData& t, const QString& ad) {
        t.Append();
        t.FieldByName("AD")->SetAsString(ad);
        t.Post();
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TempData, DefaultsAndTableMadeFromTheFields) {
    TRyTempData a, b;
    // Both switches are on by default, so a test that needs its rows after a reopen has to turn
    // them off first.
    EXPECT_EQ(a.DatabaseName(), ".\\DATA\\Temp.rydb");
    EXPECT_TRUE(a.DatabaseDelete());
    EXPECT_TRUE(a.TableDelete());
    EXPECT_TRUE(a.TableName().startsWith("TRyTempData_"));
    // The prefix is 12 characters long, so mid(12) leaves the running number, which goes up by one
    // for each new instance.
    EXPECT_EQ(b.TableName().mid(12).toInt(), a.TableName().mid(12).toInt() + 1);

    a.SetDatabaseName(file());
    // The generated number depends on how many instances the process has made, so a fixed name is
    // needed to compare the whole CREATE text.
    a.SetTableName("TRyTempData_1");
    addFields(a);
    a.Open();
    ASSERT_TRUE(a.Active());
    // SQLite keeps the statement as it was sent, so spacing counts too, including the two blanks
    // after INTEGER. The ID field becomes the autoincrement key without being marked as one.
    EXPECT_EQ(
        storedCreate(file(), "TRyTempData_1"),
        "CREATE TABLE \"TRyTempData_1\" (\"ID\" INTEGER  NOT NULL PRIMARY KEY AUTOINCREMENT, \"AD\" VARCHAR(20))");
    append(a, "bir");
    append(a, "iki");
    EXPECT_EQ(a.FieldByName("ID")->AsInteger(), 2);  // the key the file made
    EXPECT_EQ(rowCount(file(), "TRyTempData_1"), 2); // committed after each post
    a.Close();
    // Closing the data set also lets go of its connection, and so of the file.
    EXPECT_FALSE(a.AdConnection()->Connected());
    a.Open(); // TableDelete: a new empty table
    EXPECT_TRUE(a.IsEmpty());
}

// The two mappings agree except for the wide memo, which is NTEXT when a table is made at open and
// BLOB through CreateField.
TEST_F(TempData, ColumnTypesByFieldClass) {
    struct Case {
        TFieldClass cls;
        const char* type;       // at open, descendants matching
        const char* createType; // CreateField, exact class
    };
    const Case cases[] = {
        {FieldClassOf<TWideStringField>(), "NVARCHAR(7)", "NVARCHAR(7)"},
        {FieldClassOf<TStringField>(), "VARCHAR(7)", "VARCHAR(7)"},
        {FieldClassOf<TSmallintField>(), "INTEGER", "INTEGER"},
        {FieldClassOf<TAutoIncField>(), "INTEGER", "INTEGER"},
        {FieldClassOf<TLargeintField>(), "BIGINT", "BIGINT"},
        {FieldClassOf<TBooleanField>(), "BOOLEAN", "BOOLEAN"},
        {FieldClassOf<TCurrencyField>(), "FLOAT", "FLOAT"},
        {FieldClassOf<TFMTBCDField>(), "FLOAT", "FLOAT"},
        {FieldClassOf<TDateField>(), "DATE", "DATE"},
        {FieldClassOf<TTimeField>(), "TIME", "TIME"},
        {FieldClassOf<TDateTimeField>(), "DATETIME", "DATETIME"},
        {FieldClassOf<TSQLTimeStampField>(), "TIMESTAMP", "TIMESTAMP"},
        {FieldClassOf<TWideMemoField>(), "NTEXT", "BLOB"},
        {FieldClassOf<TMemoField>(), "BLOB", "BLOB"},
        {FieldClassOf<TGraphicField>(), "BLOB", "BLOB"},
    };
    for (const Case& c : cases) {
        TRyTempData t;
        TField* f = TField::Create(c.cls, &t);
        // A size is given to every class, yet it may show up only in the two text types.
        f->SetSize(7);
        EXPECT_EQ(TRyTempData::ColumnTypeOf(f), c.type) << c.cls->className();
        EXPECT_EQ(TRyTempData::CreateFieldDefinition(c.cls, "A B", 7), QString("\"A B\" ") + c.createType)
            << c.cls->className();
        delete f;
    }
    // A size of 0 leaves out the length instead of writing VARCHAR(0).
    EXPECT_EQ(TRyTempData::CreateFieldDefinition(FieldClassOf<TStringField>(), "AD", 0), "\"AD\" VARCHAR");
}

// Currency and BCD fields keep their four decimals in the FLOAT columns made for them.
TEST_F(TempData, CurrencyAndBcdValuesSurviveReopening) {
    TRyTempData t;
    t.SetDatabaseName(file());
    // With these two switches on, the second Open would start from an empty table and there would
    // be no row to compare. The generated table name stays the same, as it is the same instance.
    t.SetDatabaseDelete(false);
    t.SetTableDelete(false);
    auto* id = new TIntegerField(&t);
    id->SetFieldName("ID");
    id->SetDataSet(&t);
    auto* cur = new TCurrencyField(&t);
    cur->SetFieldName("TUTAR");
    cur->SetDataSet(&t);
    auto* bcd = new TBCDField(&t);
    bcd->SetFieldName("ORAN");
    bcd->SetDataSet(&t);
    t.Open();
    t.Append();
    // The raw value counts ten-thousandths, so this is -12345.6789, which uses all four decimals
    // and has to come back unchanged from a floating-point column.
    cur->SetAsCurrency(rtl::Currency::FromRaw(-123456789));
    bcd->SetAsFloat(2.5);
    t.Post();
    t.Close();
    t.Open();
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(cur->AsCurrency().Raw(), -123456789);
    // 2.5 in ten-thousandths is 25000.
    EXPECT_EQ(bcd->AsCurrency().Raw(), 25000);
    EXPECT_EQ(bcd->AsFloat(), 2.5);
}

TEST_F(TempData, WithoutFieldsAndTableTheDataSetStaysClosed) {
    TRyTempData t;
    t.SetDatabaseName(file());
    // With no fields and no table there is no structure to work from; Open returns without raising
    // and leaves the data set inactive.
    t.Open();
    EXPECT_FALSE(t.Active());
    t.EmptyDataSet(); // closed: nothing
}

TEST_F(TempData, RowsPersistAcrossReopeningAndProgramRuns) {
    // A new instance in each pass acts as a new run of the program. The counts go 0 and 1 in the
    // first pass, which ends with two rows, then 2 and 3 in the second, which ends with four.
    for (int run = 0; run < 2; ++run) {
        TRyTempData t;
        t.SetDatabaseName(file());
        t.SetDatabaseDelete(false);
        t.SetTableDelete(false);
        t.SetTableName("KALICI");
        addFields(t);
        t.Open();
        EXPECT_EQ(t.RecordCount(), run * 2);
        append(t, "a");
        t.Close();
        t.Open();
        EXPECT_EQ(t.RecordCount(), run * 2 + 1);
        append(t, "b");
    }
    // A field-less data set reads an existing table with the columns it finds.
    TRyTempData reader;
    reader.SetDatabaseName(file());
    // Left on, these switches would remove the very table the reader is to find.
    reader.SetDatabaseDelete(false);
    reader.SetTableDelete(false);
    reader.SetTableName("KALICI");
    reader.Open();
    ASSERT_TRUE(reader.Active());
    EXPECT_EQ(reader.RecordCount(), 4);
    EXPECT_EQ(reader.FieldNames(), QStringList({"ID", "AD"}));
}

TEST_F(TempData, AlteredAndRecreatedWhenTheStructureChanges) {
    TRyTempData t;
    t.SetDatabaseName(file());
    t.SetDatabaseDelete(false);
    t.SetTableDelete(false);
    t.SetTableName("DEGISEN");
    addFields(t);
    t.Open();
    append(t, "kalır");
    // A new column on the existing table: the rows stay.
    t.CreateField(FieldClassOf<TLargeintField>(), "TUTAR", 0, -1);
    // CreateField leaves the data set open, so the caller need not open it again.
    ASSERT_TRUE(t.Active());
    EXPECT_EQ(t.RecordCount(), 1);
    EXPECT_TRUE(storedCreate(file(), "DEGISEN").contains("\"TUTAR\" BIGINT"));
    t.Edit();
    // The value does not fit in 32 bits, so both the column and the field must be 64 bits wide.
    t.FieldByName("TUTAR")->SetAsLargeInt(9000000000);
    t.Post();

    // A data set whose field the table lacks drops and makes the table again, even without TableDelete.
    TRyTempData other;
    other.SetDatabaseName(file());
    other.SetDatabaseDelete(false);
    other.SetTableDelete(false);
    other.SetTableName("DEGISEN");
    addFields(other);
    auto* extra = new TFloatField(&other);
    extra->SetFieldName("ORAN");
    extra->SetDataSet(&other);
    // The other instance is about to drop this table, so the first one must not be holding it
    // open.
    t.Close();
    other.Open();
    // The row kept by the CreateField change is lost here: a field without a column leads to a new
    // table, not to an added column.
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_TRUE(storedCreate(file(), "DEGISEN").contains("\"ORAN\" FLOAT"));
}

TEST_F(TempData, TwoInstancesShareOneFileSafely) {
    // Both delete the file before connecting by default; the second must not pull it from under the first.
    TRyTempData a, b;
    for (TRyTempData* t : {&a, &b}) {
        t->SetDatabaseName(file());
        addFields(*t);
    }
    a.Open();
    append(a, "a1");
    // The first instance still has the file open, so this open may only add its own table to it.
    b.Open();
    append(b, "b1");
    append(a, "a2");
    // Rows a1 and a2 are both there, so the second open removed neither the file nor the first
    // instance's table.
    EXPECT_EQ(rowCount(file(), a.TableName()), 2);
    EXPECT_EQ(rowCount(file(), b.TableName()), 1);
    // One instance closing must leave the file usable for the one still connected.
    b.Close();
    append(a, "a3");
    EXPECT_EQ(rowCount(file(), a.TableName()), 3);
    a.Close();
    // Nobody holds the file now: the next open starts from a new file.
    a.Open();
    // Emptying its own table would leave the table of b in place; that b's table is gone shows the
    // whole file was replaced.
    EXPECT_TRUE(storedCreate(file(), b.TableName()).isEmpty());
}

TEST_F(TempData, QuotedNamesAndEmptying) {
    TRyTempData t;
    t.SetDatabaseName(file());
    // Quotes, a semicolon and a keyword in the name, and a reserved word as a column below, work
    // only if identifiers are quoted wherever they enter a statement.
    t.SetTableName("Tablo \"x\"; DROP");
    addFields(t);
    auto* f = new TStringField(&t);
    f->SetFieldName("SELECT");
    f->SetDataSet(&t);
    t.Open();
    t.Append();
    t.FieldByName("AD")->SetAsString("O'Brien");
    t.FieldByName("SELECT")->SetAsString("x");
    t.Post();
    // The helper does not escape, so the quotes of the name are doubled here.
    EXPECT_EQ(rowCount(file(), "Tablo \"\"x\"\"; DROP"), 1);
    t.EmptyDataSet();
    EXPECT_TRUE(t.Active());
    EXPECT_TRUE(t.IsEmpty());
    // The count still runs, so emptying removed the rows and kept the table.
    EXPECT_EQ(rowCount(file(), "Tablo \"\"x\"\"; DROP"), 0);
}

TEST_F(TempData, CopyStructureAndRecords) {
    TMemoryData src;
    auto add = [&src](TField* f, const char* name, int size) {
        f->SetFieldName(name);
        // Size is set only where one is given; 0 marks the fields that keep the default of their
        // class.
        if (size) f->SetSize(size);
        f->SetDataSet(&src);
    };
    add(new TAutoIncField(&src), "ID", 0);
    add(new TWideStringField(&src), "UNVAN", 30);
    add(new TDateField(&src), "TARIH", 0);
    add(new TCurrencyField(&src), "TUTAR", 0);
    src.Open();
    for (int i = 1; i <= 3; ++i) {
        src.Append();
        src.FieldByName("ID")->SetAsInteger(i);
        src.FieldByName("UNVAN")->SetAsString(QString("Ünvan %1").arg(i));
        src.FieldByName("TARIH")->SetAsDateTime(45000 + i);
        src.FieldByName("TUTAR")->SetAsFloat(i * 1.5);
        src.Post();
    }
    TRyTempData t;
    t.SetDatabaseName(file());
    t.SetTableName("KOPYA");
    // Takes over the fields of the source and also opens the new table, but copies no rows.
    t.CopyStructure(&src);
    ASSERT_TRUE(t.Active());
    EXPECT_EQ(t.FieldNames(), QStringList({"ID", "UNVAN", "TARIH", "TUTAR"}));
    EXPECT_TRUE(qobject_cast<TWideStringField*>(t.FieldByName("UNVAN")));
    EXPECT_EQ(t.FieldByName("UNVAN")->Size(), 30);
    EXPECT_TRUE(qobject_cast<TDateTimeField*>(t.FieldByName("TARIH")));
    const QString create = storedCreate(file(), "KOPYA");
    EXPECT_TRUE(create.contains("\"UNVAN\" NVARCHAR(30)")) << create.toStdString();

    // Passing true copies all source records. ID is left out, so the file makes its own keys.
    t.CopyRecord(nullptr, &src, true, {"ID"});
    ASSERT_EQ(t.RecordCount(), 3);
    t.First();
    EXPECT_EQ(t.FieldByName("UNVAN")->AsString(), "Ünvan 1");
    EXPECT_EQ(t.FieldByName("TARIH")->AsDateTime(), 45001);
    // With false only the current source record is copied, so this picks the third one.
    src.Last();
    int calls = 0;
    t.CopyRecord(
        [&](TDataSet* s, TDataSet* d, const QStringList& not_) {
            // The callback runs for the copied record while it can still be edited. Its "!"
            // survives into the stored row, so it must come after the plain field copy.
            ++calls;
            EXPECT_EQ(not_, QStringList({"TUTAR"}));
            d->FieldByName("UNVAN")->SetAsString(s->FieldByName("UNVAN")->AsString() + "!");
        },
        &src, false, {"TUTAR"});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t.RecordCount(), 4);
    // The data set stays on the row just added.
    EXPECT_EQ(t.FieldByName("UNVAN")->AsString(), "Ünvan 3!");
}

TEST_F(TempData, FormOpenTimingKeepsOneRowPerFormClass) {
    const QString path = file("TEMP/FormCreateTime.db");
    TRyFormCreateTimeLog log(path);
    log.Start("TCariF", 1000);
    log.End("TCariF", 1250);
    log.Start("TStokF", 2000);
    log.End("TStokF", 2100);
    // A second timing of a form already in the log must overwrite its row and not add another.
    log.Start("TCariF", 5000);
    log.End("TCariF", 5040);

    TADConnection c;
    c.SetDriverName("SQLite");
    c.Params().SetValues("Database", path);
    TADQuery q;
    q.SetConnection(&c);
    q.SQL().SetText("SELECT FORM_NAME, START_TIME, END_TIME, DIFF_TIME FROM FORMCREATE_TIME ORDER BY TEMPBLKODU");
    q.Open();
    // Three timings but two form classes, hence two rows. The log object is still alive, so what
    // it wrote must already be committed for this connection to see it.
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName("FORM_NAME")->AsString(), "TCariF");
    EXPECT_EQ(q.FieldByName("START_TIME")->AsLargeInt(), 5000);
    EXPECT_EQ(q.FieldByName("END_TIME")->AsLargeInt(), 5040);
    // 5040 - 5000 = 40 replaces the first difference of 250. TCariF still sorts first, so its row
    // kept its place.
    EXPECT_EQ(q.FieldByName("DIFF_TIME")->AsLargeInt(), 40);
    q.Next();
    EXPECT_EQ(q.FieldByName("FORM_NAME")->AsString(), "TStokF");
    EXPECT_EQ(q.FieldByName("DIFF_TIME")->AsLargeInt(), 100);
}

TEST(LiraSign, AccountFieldsShowTheSignWhenSwitchedOn) {
    struct Case {
        const char* field;
        bool memoryData; // shown by the memory table
    };
    // The switch is static and affects every memory table in the process, so it is turned off
    // again below.
    TRyMemoryData::ShowLiraSign = true;
    // MALIYET_HESAP holds the word HESAP but not at its start, so a plain search for the word
    // inside the name would wrongly show the sign.
    for (const Case c : {Case{"PARA_SIMGESI", true}, Case{"SIMGE", true}, Case{"HESAP_TURU", true},
                         Case{"MALIYET_HESAP", false}, Case{"ACIKLAMA", false}}) {
        TRyMemoryData m;
        auto* f = new TStringField(&m);
        f->SetFieldName(c.field);
        f->SetDataSet(&m);
        m.LoadedAll();
        m.Open();
        m.Append();
        f->SetAsString("TL");
        m.Post();
        // Only the displayed text is checked; the value set was TL in each case.
        EXPECT_EQ(f->DisplayText(), c.memoryData ? "₺" : "TL") << c.field;
    }
    TRyMemoryData::ShowLiraSign = false;
    TRyMemoryData off;
    auto* f = new TStringField(&off);
    f->SetFieldName("HESAP");
    f->SetDataSet(&off);
    off.LoadedAll();
    off.Open();
    off.Append();
    f->SetAsString("TL");
    EXPECT_EQ(f->DisplayText(), "TL");
}
