// The field data link: what a data-aware control is told, and when its value goes into the field.
#include "platform/db/DataSource.h"
#include "platform/db/FieldDataLink.h"
#include "platform/db/MemData.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

// A memory data set with one string field KOD and two rows, a source and a link with counters.
struct Bound {
    TMemoryData ds;
    TStringField* kod;
    TDataSource source;
    TFieldDataLink link;
    int dataChanges = 0, editingChanges = 0, updates = 0;
    QString written = "X";
    Bound() {
        kod = new TStringField(&ds);
        kod->SetFieldName("KOD");
        kod->SetSize(10);
        kod->SetDataSet(&ds);
        ds.Open();
        for (const char* v : {"A", "B"}) {
            ds.Append();
            kod->SetAsString(v);
            ds.Post();
        }
        ds.First();
        source.SetDataSet(&ds);
        link.OnDataChange = [this] { ++dataChanges; };
        link.OnEditingChange = [this] { ++editingChanges; };
        link.OnUpdateData = [this] {
            ++updates;
            link.Field()->SetAsString(written);
        };
        link.SetFieldName("KOD");
        link.SetDataSource(&source);
        dataChanges = 0;
    }
};

} // namespace

TEST(FieldDataLink, FollowsTheRecordAndTheEditingState) {
    Bound b;
    EXPECT_EQ(b.link.Field(), b.kod);
    b.ds.Next();
    EXPECT_EQ(b.dataChanges, 1);
    EXPECT_FALSE(b.link.Editing());
    EXPECT_TRUE(b.link.Edit());
    EXPECT_EQ(b.ds.State(), dsEdit);
    EXPECT_EQ(b.editingChanges, 1);
    b.ds.Cancel();
    EXPECT_FALSE(b.link.Editing());
    EXPECT_EQ(b.editingChanges, 2);

    // Closed: no field; a read-only link never starts editing.
    b.link.SetReadOnly(true);
    EXPECT_FALSE(b.link.Edit());
    EXPECT_EQ(b.ds.State(), dsBrowse);
    b.ds.Close();
    EXPECT_EQ(b.link.Field(), nullptr);
}

TEST(FieldDataLink, AModifiedValueGoesInBeforePostAndOnlyThen) {
    Bound b;
    b.link.Edit();
    b.ds.Post(); // nothing was modified: no update asked for
    EXPECT_EQ(b.updates, 0);

    b.link.Edit();
    b.link.Modified();
    b.written = "YENİ";
    b.ds.Post();
    EXPECT_EQ(b.updates, 1);
    EXPECT_EQ(b.kod->AsString(), "YENİ");

    // Showing the record again drops the control's change.
    b.link.Edit();
    b.link.Modified();
    b.link.Reset();
    b.ds.Post();
    EXPECT_EQ(b.updates, 1);

    // A change of another field does not reach the control; one of its own field does and clears the mark.
    b.link.Edit();
    b.link.Modified();
    const int before = b.dataChanges;
    b.kod->SetAsString("C");
    EXPECT_EQ(b.dataChanges, before + 1);
    EXPECT_FALSE(b.link.IsModified());
}

TEST(FieldDataLink, AFreedSourceLeavesTheLinkEmpty) {
    TFieldDataLink link;
    {
        Bound b;
        link.SetDataSource(&b.source);
        link.SetFieldName("KOD");
        EXPECT_NE(link.Field(), nullptr);
    }
    EXPECT_EQ(link.DataSource(), nullptr);
    EXPECT_EQ(link.Field(), nullptr);
    EXPECT_FALSE(link.Edit());
}
