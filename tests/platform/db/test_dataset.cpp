// The data-set model on a memory data set: events, navigation, bookmarks, locate, index, filter, controls.
#include "platform/db/DataSetModel.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/vcl/Component.h"

#include <QPointer>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using namespace db;

namespace {

// A memory data set with ID (integer) and AD (string 20) and rows given as (id, name).
struct People {
    // Owns the fields made in the constructor and frees them when it goes, so id and ad below are
    // plain pointers that must not be deleted by a test.
    TMemoryData ds;
    TIntegerField* id;
    TStringField* ad;
    // Fields join before Open, ID first, so ID is column 0 and AD column 1 in a grid model. Each
    // row goes through the normal Append and Post, and the closing First leaves every test
    // starting on the first row given. Without rows the data set is simply open and empty.
    explicit People(std::initializer_list<std::pair<int, const char*>> rows = {}) {
        id = new TIntegerField(&ds);
        id->SetFieldName("ID");
        id->SetDataSet(&ds);
        ad = new TStringField(&ds);
        ad->SetFieldName("AD");
        ad->SetSize(20);
        ad->SetDataSet(&ds);
        ds.Open();
        for (const auto& [i, n] : rows) {
            ds.Append();
            id->SetAsInteger(i);
            ad->SetAsString(QString::fromUtf8(n));
            ds.Post();
        }
        ds.First();
    }
    // Lists AD in the order and with the filter now in force, by walking the real cursor. The
    // bookmark brings the current record back afterwards, which lets callers check the position
    // after calling this; an empty bookmark is not followed.
    QStringList names() {
        QStringList r;
        const TBookmark bm = ds.GetBookmark();
        ds.DisableControls();
        ds.First();
        while (!ds.Eof()) {
            r << ad->AsString();
            ds.Next();
        }
        if (bm) ds.GotoBookmark(bm);
        ds.EnableControls();
        return r;
    }
};

// Records the name of each event as it fires, so a test can compare a whole sequence: a missing,
// extra or misplaced event all make the lists differ.
struct EventLog {
    QStringList log;
    void attach(TDataSet& ds) {
        // Makes one handler per event. The inner lambda copies the pointer n, because the handler
        // runs long after this call has returned; the names are string literals, so the pointer
        // stays valid.
        auto rec = [this](const char* n) { return [this, n](TDataSet*) { log << n; }; };
        ds.BeforeOpen = rec("BeforeOpen");
        ds.AfterOpen = rec("AfterOpen");
        ds.BeforeClose = rec("BeforeClose");
        ds.AfterClose = rec("AfterClose");
        ds.BeforeInsert = rec("BeforeInsert");
        ds.AfterInsert = rec("AfterInsert");
        ds.BeforeEdit = rec("BeforeEdit");
        ds.AfterEdit = rec("AfterEdit");
        ds.BeforePost = rec("BeforePost");
        ds.AfterPost = rec("AfterPost");
        ds.BeforeCancel = rec("BeforeCancel");
        ds.AfterCancel = rec("AfterCancel");
        ds.BeforeDelete = rec("BeforeDelete");
        ds.AfterDelete = rec("AfterDelete");
        ds.BeforeScroll = rec("BeforeScroll");
        ds.AfterScroll = rec("AfterScroll");
        ds.OnNewRecord = rec("OnNewRecord");
    }
};

} // namespace

// Runs the steps on one data set without resetting it, so each starts from the records and
// position the one before it left. Reordering or inserting a step can change what the later ones
// see.
TEST(DataSetModel, EventsInFrameworkOrder) {
    People p({{1, "A"}, {2, "B"}});
    EventLog ev;
    // Attached after the rows are in, so the inserts of the set-up are not logged.
    ev.attach(p.ds);
    struct Step {
        const char* name;
        std::function<void()> run;
        QStringList expected;
    };
    const Step steps[] = {
        {"append+post",
         [&] {
             p.ds.Append();
             p.id->SetAsInteger(3);
             p.ds.Post();
         },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforePost", "AfterPost"}},
        {"edit+cancel",
         [&] {
             p.ds.Edit();
             p.ds.Cancel();
         },
         {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}},
        {"next with a pending edit posts first",
         [&] {
             p.ds.First();
             // First fires a scroll pair of its own; it is dropped here so that the expected list
             // begins with BeforeEdit.
             ev.log.clear();
             p.ds.Edit();
             p.ad->SetAsString("X");
             // The edit of record 1 is still open here. Its post events must come before the
             // scroll events, which shows the change is stored before the cursor leaves the
             // record.
             p.ds.Next();
         },
         {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
        {"delete", [&] { p.ds.Delete(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"close+open",
         [&] {
             p.ds.Close();
             p.ds.Open();
         },
         {"BeforeClose", "AfterClose", "BeforeOpen", "AfterOpen"}},
    };
    for (const Step& s : steps) {
        ev.log.clear();
        s.run();
        EXPECT_EQ(ev.log, s.expected) << s.name;
    }
    // An empty memory data set opens without a scroll; one with rows scrolls once after opening.
    p.ds.Append();
    p.id->SetAsInteger(9);
    p.ds.Post();
    ev.log.clear();
    p.ds.First();
    EXPECT_EQ(ev.log, QStringList({"BeforeScroll", "AfterScroll"}));
}

TEST(DataSetModel, NavigationFlags) {
    People p({{1, "A"}, {2, "B"}, {3, "C"}});
    EXPECT_TRUE(p.ds.Bof());
    EXPECT_FALSE(p.ds.Eof());
    p.ds.Last();
    EXPECT_TRUE(p.ds.Eof());
    EXPECT_EQ(p.ds.RecNo(), 3);
    // From record 3 the first two calls reach record 1; the third has nowhere left to go, and Bof
    // is checked only after it.
    p.ds.Prior();
    p.ds.Prior();
    p.ds.Prior();
    EXPECT_TRUE(p.ds.Bof());
    EXPECT_EQ(p.id->AsInteger(), 1);
    // MoveBy returns the distance really covered: from record 1 of 3, a request for 5 moves 2 and
    // ends at Eof.
    EXPECT_EQ(p.ds.MoveBy(5), 2);
    EXPECT_TRUE(p.ds.Eof());
    EXPECT_EQ(p.ds.RecordCount(), 3);
    // An unknown name throws here, whereas FindField gives null for one.
    EXPECT_THROW(p.ds.FieldByName("YOK"), rtl::EDatabaseError);
    EXPECT_THROW(p.ad->SetAsString("x"), rtl::EDatabaseError); // browse state
}

// A bookmark must name a record and not a position. Bora is third as inserted but second under
// both sort orders, so a remembered row number would lead to the wrong record.
TEST(DataSetModel, BookmarksSurviveResorting) {
    People p({{3, "Cem"}, {1, "Ayşe"}, {2, "Bora"}});
    p.ds.Locate("ID", 2);
    const TBookmark bora = p.ds.GetBookmark();
    // The suffix ":D" sorts descending: Cem, Bora, Ayşe.
    p.ds.SetIndexFieldNames("AD:D");
    EXPECT_EQ(p.names(), QStringList({"Cem", "Bora", "Ayşe"}));
    EXPECT_EQ(p.ad->AsString(), "Bora"); // the current record stays
    // Leaves Bora first, since the cursor already stands there and GotoBookmark would otherwise
    // have nothing to prove.
    p.ds.First();
    p.ds.GotoBookmark(bora);
    EXPECT_EQ(p.id->AsInteger(), 2);
    EXPECT_EQ(p.ds.RecNo(), 2);
    p.ds.SetIndexFieldNames("ID");
    EXPECT_EQ(p.names(), QStringList({"Ayşe", "Bora", "Cem"}));
    p.ds.GotoBookmark(bora);
    EXPECT_EQ(p.ad->AsString(), "Bora");
    // A deleted record's bookmark is no longer valid.
    p.ds.Delete();
    EXPECT_FALSE(p.ds.BookmarkValid(bora));
    EXPECT_THROW(p.ds.GotoBookmark(bora), rtl::EDatabaseError);
}

TEST(DataSetModel, LocateOptions) {
    People p({{1, "İSTANBUL"}, {2, "ırmak"}, {3, "Izmir"}});
    struct Case {
        const char* key;
        TLocateOptions o;
        int found; // id, 0 = not found
    };
    const Case cases[] = {
        {"istanbul", loCaseInsensitive, 1},
        {"istanbul", 0, 0},
        {"İST", loPartialKey, 1},
        {"ist", loPartialKey | loCaseInsensitive, 1},
        {"IRMAK", loCaseInsensitive, 2},
        {"izm", loPartialKey | loCaseInsensitive, 0}, // Turkish: "I" lowers to "ı", not "i"
        {"Izm", loPartialKey, 3},
    };
    for (const Case& c : cases) {
        // Gives every case the same start, so a match left by the case before cannot pass for this
        // one's result.
        p.ds.First();
        const bool ok = p.ds.Locate("AD", QString::fromUtf8(c.key), c.o);
        EXPECT_EQ(ok, c.found != 0) << c.key;
        if (c.found) {
            EXPECT_EQ(p.id->AsInteger(), c.found) << c.key;
        }
    }
    // Several fields are separated by semicolons and take their values in the same order. All of
    // them must match: the next line fails on the name although ID 3 exists.
    EXPECT_TRUE(p.ds.Locate("ID;AD", QVariantList{3, "Izmir"}));
    EXPECT_FALSE(p.ds.Locate("ID;AD", QVariantList{3, "Ankara"}));
    EXPECT_EQ(p.ds.Lookup("ID", 2, "AD").toString(), QString::fromUtf8("ırmak"));
}

// Each case sets an expression, switches filtering on and lists what is left. The cases cover
// comparison, a trailing * as prefix match, brackets with NOT, a doubled quote standing for one
// apostrophe, and LIKE with % on both sides for text found anywhere.
TEST(DataSetModel, FilterExpressionsAndEvent) {
    People p({{1, "Ali"}, {2, "Veli"}, {3, "Ayşe"}, {4, "O'Brien"}});
    struct Case {
        const char* filter;
        QStringList names;
    };
    const Case cases[] = {
        {"ID > 2", {"Ayşe", "O'Brien"}},
        {"AD = 'A*'", {"Ali", "Ayşe"}},
        {"(ID = 1 OR ID = 2) AND NOT AD = 'Veli'", {"Ali"}},
        {"AD = 'O''Brien'", {"O'Brien"}},
        {"AD LIKE '%e%'", {"Veli", "Ayşe", "O'Brien"}},
    };
    for (const Case& c : cases) {
        p.ds.SetFilter(c.filter);
        p.ds.SetFiltered(true);
        EXPECT_EQ(p.names(), c.names) << c.filter;
        // Switched off again so that the next expression is set on an unfiltered data set.
        p.ds.SetFiltered(false);
    }
    // Filtering is off at this point, so the incomplete expression is rejected when it is set and
    // not when records are first tested.
    EXPECT_THROW(p.ds.SetFilter("ID >"), rtl::EDatabaseError);
    p.ds.SetFilter("");
    // The handler answers through accept, which is passed by reference. Even IDs stay: 2 and 4,
    // hence Veli and O'Brien.
    p.ds.OnFilterRecord = [&](TDataSet* ds, bool& accept) { accept = ds->FieldByName("ID")->AsInteger() % 2 == 0; };
    p.ds.SetFiltered(true);
    EXPECT_EQ(p.names(), QStringList({"Veli", "O'Brien"}));
}

// Text goes in and comes out in Turkish form: a comma before the decimals, points between
// thousands, day before month. The value, the display text and the value before an edit are
// checked apart from each other.
TEST(DataSetModel, FieldConversionsAndFormats) {
    TMemoryData ds;
    auto* n = new TBCDField(&ds);
    n->SetFieldName("N");
    n->SetScale(2);
    n->SetDataSet(&ds);
    auto* f = new TFloatField(&ds);
    f->SetFieldName("F");
    // The part after the semicolon is the pattern for negative numbers.
    f->SetDisplayFormat(",0.00;-,0.00");
    f->SetDataSet(&ds);
    auto* d = new TDateField(&ds);
    d->SetFieldName("D");
    d->SetDataSet(&ds);
    auto* b = new TBooleanField(&ds);
    b->SetFieldName("B");
    b->SetDataSet(&ds);
    auto* s = new TStringField(&ds);
    s->SetFieldName("S");
    s->SetSize(3);
    s->SetRequired(true);
    s->SetDataSet(&ds);
    ds.Open();
    ds.Append();
    n->SetAsString("1234567890123,45");
    f->SetAsFloat(1234.5);
    d->SetAsString("29.02.2024");
    b->SetAsBoolean(true);
    EXPECT_THROW(ds.Post(), rtl::EDatabaseError); // S is required
    // The refused Post leaves the new record open with its values, so filling in S is enough for
    // the second Post to succeed.
    s->SetAsString("abcdef");
    ds.Post();
    EXPECT_EQ(n->AsString(), "1234567890123,45");
    // The raw currency value counts ten-thousandths: 1234567890123.45 times 10000.
    EXPECT_EQ(n->AsCurrency().Raw(), Q_INT64_C(12345678901234500));
    EXPECT_EQ(f->DisplayText(), "1.234,50");
    EXPECT_EQ(d->AsString(), "29.02.2024");
    EXPECT_EQ(b->AsString(), "True");
    EXPECT_EQ(s->AsString(), "abc"); // cut to the field's size
    // Replaces only the display text. AsString still gives the stored "abc", which is why the
    // handler can read it to decide what to show.
    s->OnGetText = [](TField* sender, QString& text, bool) {
        text = sender->AsString() == "abc" ? "₺" : sender->AsString();
    };
    EXPECT_EQ(s->DisplayText(), "₺");
    ds.Edit();
    // The sum is slightly above 0.3 in binary floating point; the scale of 2 rounds it, and the
    // text carries no trailing zero.
    n->SetAsFloat(0.1 + 0.2);
    EXPECT_EQ(n->AsString(), "0,3");
    // While the edit is open, OldValue still gives what the record held before it.
    EXPECT_EQ(n->OldValue().toDouble(), 1234567890123.45);
    ds.Cancel();
    EXPECT_EQ(n->AsString(), "1234567890123,45");
}

// Between DisableControls and EnableControls the model must stay silent and keep its old row
// count, then catch up with a single reset instead of one signal per change.
TEST(DataSetModel, DisableControlsSilencesTheGridModel) {
    People p({{1, "A"}, {2, "B"}});
    TDataSource src;
    src.SetDataSet(&p.ds);
    TDataSetTableModel model(&src);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "AD");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "B");

    // The spies are connected after the first checks, so they count only what follows.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy moves(&model, &TDataSetTableModel::currentRecordChanged);
    p.ds.DisableControls();
    for (int i = 3; i <= 50; ++i) {
        p.ds.Append();
        p.id->SetAsInteger(i);
        p.ad->SetAsString(QString("N%1").arg(i));
        p.ds.Post();
    }
    p.ds.First();
    p.ds.Edit();
    p.ad->SetAsString("Z");
    p.ds.Post();
    // 48 records were added and one edited, yet none of the three signals may have been sent.
    EXPECT_EQ(resets.count() + changes.count() + moves.count(), 0);
    EXPECT_EQ(model.rowCount(), 2); // unchanged until controls are enabled
    p.ds.EnableControls();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 50);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "Z");
    EXPECT_EQ(model.data(model.index(49, 0)).toString(), "50");
    // Reading cells does not move the current record.
    EXPECT_EQ(p.ds.RecNo(), 1);
    p.ds.Next();
    // The count runs from the start of the spy, so this also shows that enabling the controls sent
    // no move of its own.
    EXPECT_EQ(moves.count(), 1);
}

TEST(DataSetModel, CachedUpdatesLogAndCancel) {
    People p({{1, "A"}, {2, "B"}});
    // Switched on after the rows are posted, so the two starting records are not counted as
    // pending changes.
    p.ds.SetCachedUpdates(true);
    p.ds.Edit();
    p.ad->SetAsString("A2");
    p.ds.Post();
    p.ds.Append();
    p.id->SetAsInteger(3);
    p.ds.Post();
    p.ds.Locate("ID", 2);
    p.ds.Delete();
    EXPECT_TRUE(p.ds.UpdatesPending());
    // One edit, one insert and one delete make three logged changes.
    EXPECT_EQ(p.ds.ChangeCount(), 3);
    p.ds.CancelUpdates();
    EXPECT_FALSE(p.ds.UpdatesPending());
    // Cancelling undoes all three kinds: A2 is A again, record 3 is gone and the deleted B is back
    // in its place.
    EXPECT_EQ(p.names(), QStringList({"A", "B"}));
}

// ReadRecord lets the callback read the fields as if the given record were current, then puts the
// real position back without firing scroll events. It counts from 0 while RecNo counts from 1, so
// index 0 is seen as "1:A".
TEST(DataSetModel, ReadRecordPeeksWithoutMoving) {
    People p({{1, "A"}, {2, "B"}, {3, "C"}});
    p.ds.Next(); // on B
    int scrolls = 0;
    p.ds.AfterScroll = [&](TDataSet*) { ++scrolls; };
    QStringList seen;
    for (int i = 0; i < 3; ++i)
        p.ds.ReadRecord(i, [&] { seen << QString("%1:%2").arg(p.ds.RecNo()).arg(p.ad->AsString()); });
    EXPECT_EQ(seen, QStringList({"1:A", "2:B", "3:C"}));
    EXPECT_EQ(p.ds.RecNo(), 2);
    EXPECT_EQ(scrolls, 0);

    // The record in edit reads its buffer; others read what is stored.
    p.ds.Edit();
    p.ad->SetAsString("X");
    seen.clear();
    for (int i = 0; i < 3; ++i)
        p.ds.ReadRecord(i, [&] { seen << p.ad->AsString(); });
    EXPECT_EQ(seen, QStringList({"A", "X", "C"}));
    EXPECT_EQ(p.ad->AsString(), "X");
    p.ds.Cancel();

    // An exception inside leaves the current record readable as before.
    EXPECT_THROW(p.ds.ReadRecord(2, [] { throw rtl::Exception("x"); }), rtl::Exception);
    EXPECT_EQ(p.ad->AsString(), "B");
    EXPECT_EQ(p.ds.RecNo(), 2);

    // InsertPosition is the zero-based row where the pending record will stand, or -1 when none is
    // being inserted. Insert goes before the current record, B at index 1, giving 1; Append goes
    // after all three, giving 3.
    EXPECT_EQ(p.ds.InsertPosition(), -1);
    p.ds.Insert();
    EXPECT_EQ(p.ds.InsertPosition(), 1);
    p.ds.Cancel();
    p.ds.Append();
    EXPECT_EQ(p.ds.InsertPosition(), 3);
    p.ds.Cancel();
}

TEST(DataSetModel, DisplayFormatChangeReachesTheControls) {
    TMemoryData ds;
    auto* f = new TFloatField(&ds);
    f->SetFieldName("T");
    f->SetDataSet(&ds);
    f->SetDisplayFormat("0.00"); // closed: nothing to tell
    ds.Open();
    TDataSource src;
    src.SetDataSet(&ds);
    int changes = 0;
    // Set after the source is connected, so the count starts with the format change below.
    src.OnDataChange = [&](TDataSource*, TField*) { ++changes; };
    f->SetDisplayFormat("#,##0.00");
    EXPECT_EQ(changes, 1);
    f->SetDisplayFormat("#,##0.00"); // unchanged
    EXPECT_EQ(changes, 1);
}

// A data set frees the fields it holds when it goes, whoever owns them: a field without owner is not
// lost, and one owned elsewhere leaves its owner's list (else the owner would free it a second time).
TEST(DataSetModel, FreedDataSetFreesItsFieldsWhoeverOwnsThem) {
    vcl::TObjectComponent owner(nullptr);
    // On the heap so that it can be freed before the owner, whose component list is checked
    // afterwards.
    auto* ds = new TMemoryData;
    auto* loose = new TIntegerField(nullptr);
    loose->SetFieldName("ID");
    loose->SetDataSet(ds);
    auto* owned = new TStringField(&owner);
    owned->SetFieldName("AD");
    owned->SetDataSet(ds);
    // A QPointer turns null when its object is destroyed, so the test can tell that the fields are
    // gone without touching freed memory.
    QPointer<QObject> looseAlive(loose), ownedAlive(owned);
    ASSERT_EQ(owner.ComponentCount(), 1);

    delete ds;
    EXPECT_TRUE(looseAlive.isNull());
    EXPECT_TRUE(ownedAlive.isNull());
    EXPECT_EQ(owner.ComponentCount(), 0);
}

// Some values sit where a wrong storage type would show: 200 does not fit a signed byte,
// 4000000000 does not fit a signed 32-bit integer, and the byte array has a zero in the middle,
// hence its explicit length.
TEST(DataSetModel, EveryFieldClassJoinsAMemoryDataSetAndKeepsItsValue) {
    struct Case {
        TFieldClass cls;
        QVariant value;
    };
    const Case cases[] = {
        {FieldClassOf<TShortintField>(), -100},
        {FieldClassOf<TByteField>(), 200},
        {FieldClassOf<TLongWordField>(), Q_INT64_C(4000000000)},
        {FieldClassOf<TSingleField>(), 1.5},
        {FieldClassOf<TExtendedField>(), 12345.678},
        {FieldClassOf<TSQLTimeStampOffsetField>(), 45000.5},
        {FieldClassOf<TBytesField>(), QByteArray("\x01\x00\x02", 3)},
        {FieldClassOf<TVarBytesField>(), QByteArray("ab")},
        {FieldClassOf<TGuidField>(), QString("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")},
        {FieldClassOf<TVariantField>(), QString("değer")},
        {FieldClassOf<TInterfaceField>(), QByteArray("i")},
        {FieldClassOf<TIDispatchField>(), QByteArray("d")},
        {FieldClassOf<TADTField>(), QByteArray("adt")},
        {FieldClassOf<TArrayField>(), QByteArray("dizi")},
        {FieldClassOf<TDataSetField>(), QByteArray("ds")},
        {FieldClassOf<TReferenceField>(), QByteArray("ref")},
    };
    TMemoryData ds;
    // Runs parallel to cases: fields[i] belongs to cases[i], and the last two checks pick fields 2
    // and 5 by their place in that table.
    std::vector<TField*> fields;
    for (const Case& c : cases) {
        TField* f = TField::Create(c.cls, &ds);
        ASSERT_NE(f, nullptr) << c.cls->className();
        // The data type must lead back to the same class, so no two of these classes can share a
        // type.
        EXPECT_EQ(TField::ClassForType(f->DataType()), c.cls) << c.cls->className();
        f->SetFieldName(QString("F%1").arg(fields.size()));
        f->SetDataSet(&ds);
        fields.push_back(f);
    }
    ds.Open();
    ds.Append();
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i]->SetValue(cases[i].value);
    ds.Post();
    // Moves to the stored record, so the values compared are those that went through Post.
    ds.First();
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i]->Value(), cases[i].value) << cases[i].cls->className();
    EXPECT_EQ(fields[2]->DisplayText(), "4000000000");
    EXPECT_EQ(fields[5]->AsDateTime(), 45000.5);
}

// Fields are found by name as the Turkish locale compares texts ignoring case, the first of a name, after any
// change of the list or of a name.
TEST(DataSetModel, FieldsAreFoundByNameAfterEveryChangeOfTheList) {
    TMemoryData ds;
    auto add = [&ds](const char* name) {
        auto* f = new TStringField(&ds);
        f->SetFieldName(QString::fromUtf8(name));
        f->SetDataSet(&ds);
        return f;
    };
    TField* id = add("ID");
    TField* ad = add("AD");
    // Equal to "AD" when case is ignored, so two fields answer to one name and their order in the
    // list decides which is found.
    TField* ad2 = add("Ad");
    TField* sehir = nullptr;
    struct Step {
        const char* name;
        std::function<void()> change;
        // Holds the address of the variable and not the field itself, because sehir is still null
        // when the table is built and is filled only by the "added" step.
        std::vector<std::pair<const char*, TField**>> found; // name looked for, field expected (null: none)
    };
    // Gives the cases that expect no field an address whose content is null.
    TField* none = nullptr;
    // Each step builds on the list left by the one before. Renaming the first AD uncovers the
    // second, and taking that one off leaves none. Dotless "ıd" finds ID but "id" does not, as its
    // capital is İ.
    const Step steps[] = {
        {"as made", [] {}, {{"ıd", &id}, {"id", &none}, {"aD", &ad}, {"SEHIR", &none}}},
        {"renamed", [&] { ad->SetFieldName("UNVAN"); }, {{"ad", &ad2}, {"unvan", &ad}}},
        {"moved", [&] { ds.MoveField(ad2, 0); }, {{"AD", &ad2}, {"ID", &id}}},
        {"added", [&] { sehir = add("ŞEHİR"); }, {{"şehir", &sehir}, {"SEHIR", &none}}},
        {"taken off", [&] { ad2->SetDataSet(nullptr); }, {{"AD", &none}, {"UNVAN", &ad}}},
        {"freed", [&] { delete ad; }, {{"UNVAN", &none}, {"ŞEHİR", &sehir}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        for (const auto& [name, expected] : s.found)
            EXPECT_EQ(ds.FindField(QString::fromUtf8(name)), *expected) << name;
    }
    delete ad2;
}
