// How the data set keeps its rows: 32-bit columns that widen when a larger value comes, texts read in one
// block and changed ones kept aside, and the view of every row that becomes a list when rows are inserted in
// the middle, deleted, filtered or sorted. Each state is read back whole.
#include "data/RyAdQuery.h"
#include "platform/db/ADConnection.h"
#include "platform/db/MemData.h"
#include "support/firebird/FirebirdFixture.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

class DataSetStorage : public fbtest::FirebirdSuite {
protected:
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        database().exec({"CREATE TABLE S (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(20), ADET SMALLINT)",
                         "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 6) DO BEGIN "
                         "INSERT INTO S VALUES (:I, 'ad ' || :I, :I * 10); I = I + 1; END END"});
    }
    void SetUp() override {
        database().open(con);
        q.SetConnection(&con);
        q.SQL().SetText("SELECT ID, AD, ADET FROM S ORDER BY ID");
        q.SetCachedUpdates(true); // changes stay in the data set
        q.Open();
    }
    // "ID:AD:ADET" of every record in view order.
    QStringList rows() {
        QStringList out;
        for (int i = 0; i < q.RecordCount(); ++i)
            out << q.CellText(i, 0) + ":" + q.CellText(i, 1) + ":" + q.CellText(i, 2);
        return out;
    }
    TADConnection con;
    TADQuery q;
};

TEST_F(DataSetStorage, ValuesBeyondTheColumnsTypeAndChangedTextsKeepEveryOtherCell) {
    EXPECT_EQ(rows(), (QStringList{"1:ad 1:10", "2:ad 2:20", "3:ad 3:30", "4:ad 4:40", "5:ad 5:50", "6:ad 6:60"}));
    // A value wider than 32 bits in an INTEGER column, a longer and an empty text in the middle.
    q.SetRecNo(2);
    q.Edit();
    q.FieldByName("ID")->SetAsLargeInt(Q_INT64_C(5000000000));
    q.FieldByName("AD")->SetAsString("çok daha uzun bir ad");
    q.Post();
    q.SetRecNo(4);
    q.Edit();
    q.FieldByName("AD")->SetAsString("");
    q.FieldByName("ADET")->SetAsInteger(-32768);
    q.Post();
    EXPECT_EQ(rows(), (QStringList{"1:ad 1:10", "5000000000:çok daha uzun bir ad:20", "3:ad 3:30", "4::-32768",
                                   "5:ad 5:50", "6:ad 6:60"}));
    // A row appended at the end, one inserted in the middle, one deleted.
    q.Last();
    q.Append();
    q.FieldByName("ID")->SetAsInteger(7);
    q.FieldByName("AD")->SetAsString("yedi");
    q.Post();
    q.SetRecNo(3);
    q.Insert();
    q.FieldByName("ID")->SetAsInteger(8);
    q.FieldByName("AD")->SetAsString("sekiz");
    q.Post();
    q.SetRecNo(1);
    q.Delete();
    EXPECT_EQ(rows(), (QStringList{"5000000000:çok daha uzun bir ad:20", "8:sekiz:", "3:ad 3:30", "4::-32768",
                                   "5:ad 5:50", "6:ad 6:60", "7:yedi:"}));
    // Sorted and filtered views of the same rows, and back.
    q.SetIndexFieldNames("AD");
    EXPECT_EQ(rows().first(), "4::-32768");
    EXPECT_EQ(rows().last(), "7:yedi:");
    q.SetIndexFieldNames("");
    q.SetFilter("ADET >= 30");
    q.SetFiltered(true);
    EXPECT_EQ(rows(), (QStringList{"3:ad 3:30", "5:ad 5:50", "6:ad 6:60"}));
    q.SetFiltered(false);
    EXPECT_EQ(rows().size(), 7);
    // Cancelled changes give back what was read.
    q.CancelUpdates();
    EXPECT_EQ(rows(), (QStringList{"1:ad 1:10", "2:ad 2:20", "3:ad 3:30", "4:ad 4:40", "5:ad 5:50", "6:ad 6:60"}));
    EXPECT_TRUE(q.Locate("ID", 4));
    EXPECT_EQ(q.RecNo(), 4);
}

TEST(DataSetStorageMemory, AppendedRowsKeepTheirTextsAndOrder) {
    TMemoryData ds;
    auto* ad = new TStringField(&ds);
    ad->SetFieldName("AD");
    ad->SetSize(50);
    ad->SetDataSet(&ds);
    ds.Open();
    QStringList want;
    for (int i = 0; i < 50; ++i) {
        ds.Append();
        ad->SetAsString(QString("kayıt %1").arg(i));
        ad->SetAsString(QString("satır %1").arg(i)); // written twice before the post
        ds.Post();
        want << QString("satır %1").arg(i);
    }
    ds.First();
    ds.Insert(); // before the first record
    ad->SetAsString("en başta");
    ds.Post();
    want.prepend("en başta");
    QStringList got;
    for (ds.First(); !ds.Eof(); ds.Next())
        got << ad->AsString();
    EXPECT_EQ(got, want);
}

} // namespace
