// Data set operations of the general component: memory data sets for the copies and field work, an embedded
// Firebird database for reopening by key, moving an entry form, deleting through scripts and custom fields.

#include "GeneralDbSupport.h"

#include "data/RYRXDBGrid.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "data/RyIBQuery.h"
#include "data/RyMemoryData.h"
#include "platform/db/ADMemTable.h"
#include "platform/db/Column.h"
#include "platform/db/ColumnTitle.h"
#include "platform/db/Firebird.h"
#include "platform/db/IBDataSet.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/StdCtrls.h"
#include "support/firebird/FirebirdFixture.h"

#include <QDir>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace data;

using general::TRyGenelCmp;

namespace {

// The data set is passed as owner, so callers use the returned pointer without deleting it. Name
// and size are set before SetDataSet attaches the field, and a size of 0 leaves the class's own
// default in place. Calling it on a closed data set, in the wanted order, fixes the order that
// FieldNames() later reports.
template <class F> F* AddField(db::TDataSet& ds, const QString& name, int size = 0) {
    auto* f = new F(&ds);
    f->SetFieldName(name);
    if (size > 0) f->SetSize(size);
    f->SetDataSet(&ds);
    return f;
}

// A memory table KOD (integer), ADI (text 20), TARIH (time stamp), TUTAR (float), NOTU (memo).
struct Stock {
    // Has to stay the first member: the field pointers below are initialised from it, and C++
    // initialises members in the order they are declared.
    db::TMemoryData ds;
    db::TField* kod = AddField<db::TIntegerField>(ds, "KOD");
    db::TField* adi = AddField<db::TStringField>(ds, "ADI", 20);
    db::TField* tarih = AddField<db::TSQLTimeStampField>(ds, "TARIH");
    db::TField* tutar = AddField<db::TFloatField>(ds, "TUTAR");
    db::TField* notu = AddField<db::TMemoField>(ds, "NOTU");
    // Opens the table on first use, so a test can add fields until its first Add. A time of 0 or
    // less leaves TARIH null and an empty note leaves NOTU null, which is how the tests get
    // records with empty values. After Post the new record is the current one, so a test with one
    // record can edit it at once.
    void Add(int k, const QString& a, double t, double amount, const QString& note = QString()) {
        if (!ds.Active()) ds.Open();
        ds.Append();
        kod->SetAsInteger(k);
        adi->SetAsString(a);
        if (t > 0) tarih->SetAsDateTime(t);
        tutar->SetAsFloat(amount);
        if (!note.isEmpty()) notu->SetAsString(note);
        ds.Post();
    }
};

} // namespace

// Walks one record through browse, edit and insert. DsKontrol answers whether the current state
// belongs to the set it is given, while DataSetDeleteEditKontrol answers true when work may go on
// and tells the user when an edit is in the way.
TEST(DataSets, StateChecksPostAndCancel) {
    TRyGenelCmp g;
    HookedMessages messages(g);
    Stock s;
    s.Add(1, "Vida", 0, 1);
    EXPECT_FALSE(g.DsKontrol(&s.ds, general::dksEditInsert));
    EXPECT_TRUE(g.DataSetDeleteEditKontrol(&s.ds, nullptr));
    s.ds.Edit();
    EXPECT_TRUE(g.DsKontrol(&s.ds, general::dksEdit));
    EXPECT_FALSE(g.DsKontrol(&s.ds, general::dksInsert));
    EXPECT_FALSE(g.DataSetDeleteEditKontrol(&s.ds, nullptr));
    // The list is compared whole, so it also shows that the earlier check in browse state added no
    // message.
    EXPECT_EQ(messages.texts, QStringList({"Öncelikle kaydı tamamlayınız."}));
    s.adi->SetAsString("Civata");
    // Cancelling drops the unposted "Civata", so the value read next is the one from the last
    // Post.
    g.DsCancel(&s.ds);
    EXPECT_EQ(s.adi->AsString(), "Vida");
    s.ds.Append();
    EXPECT_TRUE(g.DsKontrol(&s.ds, general::dksInsert));
    EXPECT_TRUE(g.DataSetDeleteEditKontrol(&s.ds, nullptr)); // inserting does not count
    s.kod->SetAsInteger(2);
    g.DsPost(&s.ds);
    EXPECT_EQ(s.ds.RecordCount(), 2);
    g.DsPost(&s.ds); // browsing: nothing
}

// AssignDsRecord matches fields by name and writes into the target's current record. It neither
// starts the edit nor posts it: the caller has to put the target into edit state first, or the
// call has no effect.
TEST(DataSets, AssignCopiesByNameIntoARecordBeingEdited) {
    TRyGenelCmp g;
    Stock from, to;
    const double when = rtl::EncodeDateTime(2024, 5, 1, 9, 30, 0, 0);
    // The time of 0 leaves TARIH null here while the target has a real one, so the copy below can
    // show that an empty source date does not wipe a filled one.
    from.Add(7, "Çivi 'İĞ'", 0, 2.5, "uzun not");
    to.Add(1, "Eski", when, 9);
    g.AssignDsRecord(&from.ds, &to.ds, {}); // browsing: nothing changes
    EXPECT_EQ(to.adi->AsString(), "Eski");
    to.ds.Edit();
    // Set after Edit and after Add has written 9, so the 9.0 expected below can only survive if
    // the copy passes over the field and does not fail on it.
    to.tutar->SetReadOnly(true);
    g.AssignDsRecord(&from.ds, &to.ds, {"KOD"});
    EXPECT_EQ(to.kod->AsInteger(), 1);          // named: left out
    EXPECT_EQ(to.adi->AsString(), "Çivi 'İĞ'"); // Unicode text whole
    EXPECT_EQ(to.tarih->AsDateTime(), when);    // a source date of 0 leaves the time stamp
    EXPECT_EQ(to.tutar->AsFloat(), 9.0);        // read-only: left
    EXPECT_EQ(to.notu->AsString(), "uzun not");
    to.tutar->SetReadOnly(false);
    // "kod" does not match KOD, so nothing is left out and the key 1 becomes 7. A caller that
    // writes an exclusion in the wrong case therefore overwrites the key.
    g.AssignDsRecord(&from.ds, &to.ds, {"kod"}); // names are compared exactly
    EXPECT_EQ(to.kod->AsInteger(), 7);

    // Duplicating leaves the named key empty for the key generator.
    g.DuplicateDsRecord(&to.ds, {"KOD"});
    // The copy is left unposted in insert state, so the caller can still fill the key. A null KOD
    // is what tells a new record from one that carries the old key 7.
    EXPECT_EQ(to.ds.State(), db::dsInsert);
    EXPECT_TRUE(to.kod->IsNull());
    EXPECT_EQ(to.adi->AsString(), "Çivi 'İĞ'");
    EXPECT_EQ(to.tarih->AsDateTime(), when);
}

TEST(DataSets, CloneIntoANewMemoryTableCopiesFieldsWholeAndAcceptedRecords) {
    TRyGenelCmp g;
    Stock s;
    s.tutar->SetDisplayFormat(",0.00");
    s.adi->SetDisplayLabel("Adı");
    const double when = rtl::EncodeDateTime(2023, 12, 31, 23, 59, 58, 0);
    // Odd records get a time stamp and even ones get none: record 5 has when + 5, record 2 has a
    // null TARIH. Both cases are used below.
    for (int i = 1; i <= 6; ++i)
        s.Add(i, QString("Stok ğ%1").arg(i), i % 2 ? when + i : 0, i * 1.25, QString("not %1").arg(i));
    // Puts the source in the middle, so that the copy of all records has to go back to the start
    // and then return to record 4.
    s.ds.SetRecNo(4);
    int copied = 0;
    // With no target given the function creates one, and the caller owns it, hence the unique_ptr.
    // The third argument asks for all records instead of the current one, and the list names
    // fields that are not even created in the new table. The first callback runs for each copied
    // record while it can still be written, the second decides from the source record whether it
    // is copied at all.
    std::unique_ptr<db::TDataSet> clone(g.DataSetClone(
        &s.ds, nullptr, true, false, {"NOTU"},
        [&](db::TDataSet* t) { ++copied, t->FieldByName("TUTAR")->SetAsFloat(-1); },
        [](bool& accept, db::TDataSet* src) { accept = src->FieldByName("KOD")->AsInteger() != 3; }));
    ASSERT_TRUE(dynamic_cast<db::TADMemTable*>(clone.get()));
    EXPECT_EQ(clone->FieldNames(), QStringList({"KOD", "ADI", "TARIH", "TUTAR"}));
    EXPECT_TRUE(qobject_cast<db::TSQLTimeStampField*>(clone->FieldByName("TARIH")));
    EXPECT_EQ(clone->FieldByName("ADI")->Size(), 20);
    EXPECT_EQ(clone->FieldByName("ADI")->DisplayLabel(), "Adı");
    EXPECT_EQ(clone->FieldByName("TUTAR")->DisplayFormat(), ",0.00");
    // Six source records less the one with KOD 3. The copy callback has the same count, so it does
    // not run for a refused record.
    EXPECT_EQ(clone->RecordCount(), 5);
    EXPECT_EQ(copied, 5);
    EXPECT_EQ(clone->RecNo(), 1);
    EXPECT_EQ(s.ds.RecNo(), 4); // the source is back where it was
    EXPECT_FALSE(s.ds.ControlsDisabled());
    // The clone holds the source records 1, 2, 4, 5 and 6, so its fourth row is KOD 5, an odd one
    // with a time stamp.
    clone->SetRecNo(4); // the fifth source record
    EXPECT_EQ(clone->FieldByName("ADI")->AsString(), "Stok ğ5");
    EXPECT_EQ(clone->FieldByName("TARIH")->AsDateTime(), when + 5);
    EXPECT_EQ(clone->FieldByName("TUTAR")->AsFloat(), -1.0);

    // One record into an existing target: its current record is overwritten, posted when asked.
    Stock target;
    target.Add(100, "Hedef", when, 0);
    // Record 2 has no time stamp, so the target's own one has to survive the copy.
    s.ds.SetRecNo(2);
    // When a target is given, that same pointer comes back, so the result must not be taken over
    // for deletion here as it was for the new table. With the fourth argument false the record
    // stays in edit state and Cancel can still undo it.
    EXPECT_EQ(g.DataSetClone(&s.ds, &target.ds, false, false, {"KOD"}), &target.ds);
    EXPECT_EQ(target.ds.State(), db::dsEdit);
    EXPECT_EQ(target.adi->AsString(), "Stok ğ2");
    EXPECT_EQ(target.tarih->AsDateTime(), when); // the source's date is empty
    EXPECT_EQ(target.kod->AsInteger(), 100);
    target.ds.Cancel();
    // Now nothing is excluded and the record is posted, so KOD changes from 100 to 2. The count
    // stays 1 because a single-record copy edits the current record and does not append.
    g.DataSetClone(&s.ds, &target.ds, false, true, {});
    EXPECT_EQ(target.ds.State(), db::dsBrowse);
    EXPECT_EQ(target.kod->AsInteger(), 2);
    EXPECT_EQ(target.ds.RecordCount(), 1);
}

TEST(DataSets, CloneFailuresEnableTheControlsAgain) {
    TRyGenelCmp g;
    Stock s;
    s.Add(1, "a", 0, 1);
    Stock target;
    target.Add(1, "b", 0, 1);
    // Made read-only after Add, which needs to write. The clone then fails once it has begun, and
    // both data sets must come out with their controls enabled, or bound controls would stop
    // following them.
    target.ds.SetReadOnly(true);
    EXPECT_THROW(g.DataSetClone(&s.ds, &target.ds, true, true, {}), rtl::Exception);
    EXPECT_FALSE(s.ds.ControlsDisabled());
    EXPECT_FALSE(target.ds.ControlsDisabled());
}

// A locate can scroll several times on its way. DsLocate takes the handler off for the search,
// puts it back and calls it once at the end, so detail data tied to it is loaded for the final
// record alone.
TEST(DataSets, LocateHoldsTheAfterScrollEventBackAndCallsItOnce) {
    TRyGenelCmp g;
    Stock s;
    for (int i = 1; i <= 3; ++i)
        s.Add(i, QString::number(i), 0, 0);
    int calls = 0;
    s.ds.AfterScroll = [&](db::TDataSet*) { ++calls; };
    EXPECT_TRUE(g.DsLocate(&s.ds, "KOD", {2}, false));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(s.kod->AsInteger(), 2);
    // A search without a hit calls the handler too: the count goes from 1 to 2 although no record
    // has KOD 9.
    EXPECT_FALSE(g.DsLocate(&s.ds, "KOD", {9}, false));
    EXPECT_EQ(calls, 2);
    // Several key fields are joined with semicolons, and the values follow in the same order.
    EXPECT_TRUE(g.DsLocate(&s.ds, "KOD;ADI", {3, "3"}, false));
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(s.ds.AfterScroll);

    // The opening half of a pair: it removes the handler, disables the controls and goes to the
    // first record. The caller must have kept the handler itself, since the closing half puts back
    // what it is handed.
    g.DataSetFirstBasla(&s.ds, true);
    EXPECT_FALSE(s.ds.AfterScroll);
    EXPECT_TRUE(s.ds.ControlsDisabled());
    EXPECT_EQ(s.ds.RecNo(), 1);
    // A second disable on top of the first. The closing call must still end with enabled controls,
    // so it has to undo more than one level.
    s.ds.DisableControls();
    g.DataSetFirstBitir(
        &s.ds, [&](db::TDataSet*) { calls += 10; }, true);
    // Three calls from the locates plus 10 from one run of the handler passed to the closing call.
    // The old counting handler is gone by then and adds nothing.
    EXPECT_EQ(calls, 13);
    EXPECT_FALSE(s.ds.ControlsDisabled());
    // With no handler to restore, the event stays empty and there is nothing to call.
    g.DataSetFirstBitir(&s.ds, nullptr, true);
    EXPECT_FALSE(s.ds.AfterScroll);
}

TEST(DataSets, FormatsAndOldValues) {
    TRyGenelCmp g;
    QString disp, edit;
    qint16 places = -1;
    // Builds a display format with thousands grouping and an edit format without it, each with a
    // second section for negative numbers. The places asked for come back through the third
    // argument.
    g.HassasiyetBul(disp, edit, places, 2);
    EXPECT_EQ(disp, ",0.00;-,0.00");
    EXPECT_EQ(edit, "0.00;-0.00");
    EXPECT_EQ(places, 2);
    // With no places the decimal point stays in the format, followed by no digits.
    g.HassasiyetBul(disp, edit, places, 0);
    EXPECT_EQ(disp, ",0.;-,0.");
    EXPECT_EQ(edit, "0.;-0.");
    // The formats stop at ten decimals although twelve are asked for, while the returned number of
    // places is still 12. Code that uses both must not expect them to agree above ten.
    g.HassasiyetBul(disp, edit, places, 12);
    EXPECT_EQ(edit, "0.0000000000;-0.0000000000");
    EXPECT_EQ(places, 12);

    Stock a, b;
    auto* para = AddField<db::TCurrencyField>(a.ds, "PARA");
    AddField<db::TCurrencyField>(b.ds, "PARA");
    // A null entry in the list is skipped, so callers may pass fields that a form does not have.
    g.FieldHassAyarla({a.tutar, para, nullptr}, disp, edit);
    EXPECT_EQ(a.tutar->DisplayFormat(), ",0.0000000000;-,0.0000000000");
    EXPECT_EQ(para->EditFormat(), edit);
    // Fields are paired by name. PARA has a format in the source and exists in both data sets, yet
    // stays without one in the target because its class is not the float field.
    g.HassasiyetKopyala(&a.ds, &b.ds);
    EXPECT_EQ(b.tutar->DisplayFormat(), a.tutar->DisplayFormat());
    EXPECT_EQ(b.ds.FieldByName("PARA")->DisplayFormat(), ""); // float fields only
    a.Add(5, "x", 0, 3.5);
    EXPECT_EQ(a.tutar->DisplayText(), "3,5000000000");

    a.ds.Append();
    a.kod->SetAsInteger(8);
    // A record being inserted has no old value. The second argument then decides the result: -1
    // gives the current value 8, 5 gives 0.
    EXPECT_EQ(g.FieldOldValueInt(a.kod, -1), 8); // no old value: the current one
    EXPECT_EQ(g.FieldOldValueInt(a.kod, 5), 0);
    a.ds.Post();
    a.ds.Edit();
    a.kod->SetAsInteger(9);
    // After Post and Edit there is an old value, so the posted 8 is returned and not the 9 just
    // typed.
    EXPECT_EQ(g.FieldOldValueInt(a.kod, -1), 8);
    a.adi->SetAsString("12");
    // The record in edit is the one appended above, whose ADI was not filled, so there is no
    // number in its old value. The result 0, not 12, shows that the newly typed text plays no
    // part.
    EXPECT_EQ(g.FieldOldValueInt(a.adi, 5), 0); // "x" is no number
}

TEST(DataSets, DateValuesAndFieldClasses) {
    TRyGenelCmp g;
    // A date of 0 becomes an invalid variant, which stands for an empty date, while a real date
    // passes through as the same number.
    EXPECT_FALSE(g.DBDateValueAktar(0).isValid());
    EXPECT_EQ(g.DBDateValueAktar(45000).toDouble(), 45000);
    Stock s;
    s.Add(1, "a", 45000.5, 0);
    s.ds.Edit();
    // The same rule applied to a field: a value that is not a positive date clears it, a positive
    // one is stored with its time part, here .25 for six in the morning.
    g.DBDateValueAktar2(s.tarih, -1);
    EXPECT_TRUE(s.tarih->IsNull());
    g.DBDateValueAktar2(s.tarih, 45001.25);
    EXPECT_EQ(s.tarih->AsDateTime(), 45001.25);
    s.ds.Cancel();

    EXPECT_EQ(TRyGenelCmp::StrToFieldClass("  tDateField "), &db::TDateField::staticMetaObject);
    EXPECT_EQ(TRyGenelCmp::StrToFieldClass("TWideMemoField"), &db::TWideMemoField::staticMetaObject);
    // Every field class of the framework, by its name in any case and with blanks around it.
    const char* const classes[] = {
        "TStringField",    "TSmallintField",  "TIntegerField",      "TWordField",     "TBooleanField",
        "TFloatField",     "TCurrencyField",  "TBCDField",          "TDateField",     "TTimeField",
        "TDateTimeField",  "TBytesField",     "TVarBytesField",     "TAutoIncField",  "TBlobField",
        "TMemoField",      "TGraphicField",   "TWideStringField",   "TLargeIntField", "TADTField",
        "TArrayField",     "TReferenceField", "TDataSetField",      "TVariantField",  "TInterfaceField",
        "TIDispatchField", "TGuidField",      "TSQLTimeStampField", "TFMTBcdField",   "TWideMemoField",
        "TLongWordField",  "TShortintField",  "TByteField",         "TExtendedField", "TSQLTimeStampOffsetField",
        "TSingleField",
    };
    for (const char* name : classes) {
        // Lower case and blanks around the name are both applied at once, so each class is looked
        // up in a form that differs from its declared name.
        const db::TFieldClass cls = TRyGenelCmp::StrToFieldClass(QString(" %1 ").arg(QString(name).toLower()));
        ASSERT_NE(cls, nullptr) << name;
        // The meta object's name may carry a namespace. Taking the part after the last "::" leaves
        // the bare class name to compare.
        EXPECT_EQ(QString(cls->className()).section("::", -1).compare(name, Qt::CaseInsensitive), 0) << name;
    }
    // Base classes that stand for no concrete column type, a class that is no field and an empty
    // name all give null, so callers have to check the result.
    for (const char* other : {"TForm", "TField", "TNumericField", "TObjectField", ""})
        EXPECT_EQ(TRyGenelCmp::StrToFieldClass(other), nullptr) << other;

    // Time stamps become dates at the same place.
    s.ds.Close();
    // The data set was closed first, since fields cannot be replaced on an open one. Afterwards
    // TARIH is a different object, so the pointer kept in s.tarih must not be used; the field is
    // looked up by name instead.
    g.DataSetTimeStampToDate(&s.ds, TRyGenelCmp::StrToFieldClass("TDateField"));
    EXPECT_EQ(s.ds.FieldNames(), QStringList({"KOD", "ADI", "TARIH", "TUTAR", "NOTU"}));
    EXPECT_TRUE(qobject_cast<db::TDateField*>(s.ds.FieldByName("TARIH")));
    s.ds.Open();
    Stock other;
    other.ds.Close();
    // Here a time stamp field is waiting to be replaced and there is no class to replace it with,
    // which is an error and not a silent skip.
    EXPECT_THROW(g.DataSetTimeStampToDate(&other.ds, nullptr), rtl::Exception);
}

TEST(DataSets, UnicodeFieldsReplaceTextAndMemoFieldsOfTheFormsDataSets) {
    TRyGenelCmp g;
    vcl::TObjectComponent form;
    // The data sets are owned by the form because FieldToUnicode finds them through the form's
    // components. Three cases follow: a closed query, an open table without records and an open
    // table with one.
    auto* q = new TRyAdQuery(&form);
    auto* text = AddField<db::TStringField>(*q, "ADI", 30);
    text->SetName("qADI");
    text->SetDisplayLabel("Adı");
    text->SetTag(4);
    text->SetRequired(true);
    int changes = 0;
    text->OnChange = [&](db::TField*) { ++changes; };
    AddField<db::TIntegerField>(*q, "KOD");
    AddField<db::TMemoField>(*q, "NOTU");
    auto* empty = new TRyMemoryData(&form);
    AddField<db::TStringField>(*empty, "X", 5);
    empty->Open();
    auto* filled = new db::TMemoryData(&form);
    auto* kept = AddField<db::TStringField>(*filled, "Y", 5);
    filled->Open();
    filled->Append();
    kept->SetAsString("v");
    filled->Post();

    g.FieldToUnicode(&form, false); // neither Unicode nor forced
    // The wide class can also be cast to the plain one, so the first cast alone would not tell
    // them apart. The second cast shows that the field was not converted.
    EXPECT_TRUE(qobject_cast<db::TStringField*>(q->FieldByName("ADI")) &&
                !qobject_cast<db::TWideStringField*>(q->FieldByName("ADI")));
    g.FieldToUnicode(&form, true);
    // Looked up again because the conversion makes a new field object. The text pointer belongs to
    // the replaced one and must not be used from here on.
    auto* wide = qobject_cast<db::TWideStringField*>(q->FieldByName("ADI"));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->Index(), 0);
    EXPECT_EQ(wide->Size(), 30);
    EXPECT_EQ(wide->Name(), "qADI");
    EXPECT_EQ(wide->DisplayLabel(), "Adı");
    EXPECT_EQ(wide->Tag(), 4);
    EXPECT_TRUE(wide->Required());
    EXPECT_TRUE(wide->OnChange);
    // The new field belongs to the form, although the one it replaces was created with the query
    // as owner.
    EXPECT_EQ(wide->Owner(), &form);
    EXPECT_TRUE(qobject_cast<db::TWideMemoField*>(q->FieldByName("NOTU")));
    EXPECT_EQ(q->FieldNames(), QStringList({"ADI", "KOD", "NOTU"}));
    // An open table without records has nothing to lose, so it can be closed for the exchange and
    // must be open again afterwards.
    EXPECT_TRUE(qobject_cast<db::TWideStringField*>(empty->FieldByName("X")));
    EXPECT_TRUE(empty->Active());
    EXPECT_EQ(filled->FieldByName("Y"), kept); // holds records: left alone
}

// Fields are replaced only on a closed data set: on an open one both operations refuse with the data set's error
// before they change anything, and the data set keeps its fields, its records and its place.
TEST(DataSets, FieldsOfAnOpenDataSetAreReplacedOnlyWhenClosed) {
    TRyGenelCmp g;
    vcl::TObjectComponent form;
    Stock s;
    s.ds.SetName("Stok");
    s.Add(1, "Vida", 45000.5, 2, "not");
    s.Add(2, "Somun", 45001.25, 3);
    // Moves to "Vida", so that the values checked after each refusal also show that the cursor has
    // not moved.
    s.ds.First();
    const QStringList names = s.ds.FieldNames();
    // The pointers are kept as well as the names, because a field replaced by another of the same
    // name would pass a check of names alone.
    const QList<db::TField*> fields = {s.kod, s.adi, s.tarih, s.tutar, s.notu};
    const struct {
        const char* what;
        std::function<void()> replace;
    } cases[] = {
        {"time stamps to dates", [&] { g.DataSetTimeStampToDate(&s.ds, TRyGenelCmp::StrToFieldClass("TDateField")); }},
        {"a text field to Unicode", [&] { g.FieldToUnicodeA(&form, s.ds.FieldByName("ADI"), true); }},
        {"a memo field to Unicode", [&] { g.FieldToUnicodeA(&form, s.ds.FieldByName("NOTU"), true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Caught by hand and not with EXPECT_THROW, because the text of the error matters too: it
        // begins with the data set's name set above.
        try {
            c.replace();
            ADD_FAILURE() << "no error";
        } catch (const rtl::EDatabaseError& e) {
            EXPECT_EQ(e.Message(), "Stok: Cannot perform this operation on an open dataset");
        }
        EXPECT_EQ(s.ds.FieldNames(), names);
        for (int i = 0; i < fields.size(); ++i)
            EXPECT_EQ(s.ds.Fields()[i], fields[i]) << i;
        ASSERT_TRUE(s.ds.Active());
        EXPECT_EQ(s.ds.RecordCount(), 2);
        EXPECT_EQ(s.ds.FieldByName("KOD")->AsInteger(), 1);
        EXPECT_EQ(s.ds.FieldByName("TARIH")->AsDateTime(), 45000.5);
        EXPECT_EQ(s.ds.FieldByName("ADI")->AsString(), "Vida");
    }
    // Nothing to replace: nothing refused.
    g.FieldToUnicodeA(&form, s.ds.FieldByName("KOD"), true);
    g.FieldToUnicodeA(&form, s.ds.FieldByName("ADI"), false);
    Stock dates;
    dates.ds.Close();
    // Deleting the field takes the column out of the closed table and leaves dates.tarih dangling.
    // The Add below therefore has to pass a time of 0, which keeps it from touching that pointer.
    delete dates.tarih;
    dates.Add(1, "a", 0, 0);
    // The table is open and the class is null, and both would be errors if there were a time stamp
    // to convert. Without one the call returns before either matters.
    g.DataSetTimeStampToDate(&dates.ds, nullptr);
    EXPECT_EQ(dates.ds.FieldNames(), QStringList({"KOD", "ADI", "TUTAR", "NOTU"}));

    // Closed, the same data set takes the new fields.
    s.ds.Close();
    g.DataSetTimeStampToDate(&s.ds, TRyGenelCmp::StrToFieldClass("TDateField"));
    g.FieldToUnicodeA(&form, s.ds.FieldByName("ADI"), true);
    EXPECT_EQ(s.ds.FieldNames(), names);
    EXPECT_TRUE(qobject_cast<db::TDateField*>(s.ds.FieldByName("TARIH")));
    EXPECT_TRUE(qobject_cast<db::TWideStringField*>(s.ds.FieldByName("ADI")));
}

TEST(DataSets, TextIntoRecordsAndPlaceholdersFromARecord) {
    TRyGenelCmp g;
    Stock s;
    s.ds.Open();
    // Splits the text at the separator into pieces of at most 12 characters and appends one record
    // for each, without cutting a word.
    g.StringToDataSet(&s.ds, "ADI", "Bir iki üç dört beş altı yedi sekiz dokuz on", " ", 12);
    QStringList lines;
    for (s.ds.First(); !s.ds.Eof(); s.ds.Next())
        lines << s.adi->AsString();
    for (const QString& l : lines)
        EXPECT_LE(l.size(), 12) << l;
    // Joining the records with the separator must give back the text exactly, so no word is lost,
    // doubled or moved.
    EXPECT_EQ(lines.join(' '), "Bir iki üç dört beş altı yedi sekiz dokuz on");
    // Three records could hold at most 36 characters plus the 2 blanks between them, 38 in all,
    // and the text has 44. Fewer than four would mean that the limit was broken.
    EXPECT_GE(lines.size(), 4);
    s.ds.Close();
    // Closing a memory table drops its records, so the count of 1 below belongs to the next call
    // alone.
    s.ds.Open();
    g.StringToDataSet(&s.ds, "ADI", "kısa", " ", 0); // the field's size
    EXPECT_EQ(s.ds.RecordCount(), 1);

    s.ds.Edit();
    s.tutar->SetAsFloat(12.5);
    s.adi->SetAsString("Vida");
    s.notu->SetAsString("çok\r\nsatır");
    s.ds.Post();
    // A placeholder is a field name in brackets, with blanks around it allowed and, after "#", a
    // number format before the name. Whatever names no field stays in the text as it is, brackets
    // and format included, and so do empty or unpaired brackets.
    EXPECT_EQ(g.StringToDataSetReplace("[#0.00;TUTAR] TL, [ ADI ] / [NOTU] [YOK] [] x] [#0;YOK]", &s.ds),
              "12,50 TL, Vida / çok\r\nsatır [YOK] [] x] [#0;YOK]");
    // The format contains a semicolon of its own between its positive and negative sections, so
    // the field name is what follows the last semicolon.
    EXPECT_EQ(g.StringToDataSetReplace("[#,0.00;-,0.00;TUTAR]", &s.ds), "12,50");
    // The inner pair is the placeholder and the outer brackets are kept as text.
    EXPECT_EQ(g.StringToDataSetReplace("[[ADI]]", &s.ds), "[Vida]");
}

TEST(DataSets, AssignObjectCopiesNamedPropertiesAndStopsAtTheFirstMissingOne) {
    TRyGenelCmp g;
    BoxRecorder boxes;
    vcl::TTimer source, a, b;
    source.SetInterval(250);
    source.SetEnabled(false);
    source.SetTag(7);
    // Property names are found in any case, as "interval" shows, and each target receives each
    // named property.
    g.AssignObject(&source, {&a, &b}, {"interval", "Enabled", "Tag"}, true);
    EXPECT_EQ(a.Interval(), 250);
    EXPECT_FALSE(b.Enabled());
    EXPECT_EQ(b.Tag(), 7);
    EXPECT_TRUE(boxes.boxes.empty());
    vcl::TTimer c;
    // The names are worked through in order and a missing one ends the operation without undoing
    // anything: Interval has been copied, Tag after it has not.
    g.AssignObject(&source, {&c}, {"Interval", "Caption", "Tag"}, true);
    EXPECT_EQ(c.Interval(), 250);
    EXPECT_EQ(c.Tag(), 0); // the operation ended at Caption
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Caption property not found.");
    // With the last argument false a missing property still ends the copy but shows no box, so the
    // count stays at 1.
    g.AssignObject(&source, {&c}, {"Caption"}, false);
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

namespace {

class FirebirdDataSets : public fbtest::FirebirdSuite {
protected:
    // Hides the base class's function of the same name, so that one has to be called by hand, and
    // first, before the tables can be created in its database. These tables are made once for the
    // suite; the custom-field definitions are not changed by the tests.
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        database().exec({
            "CREATE TABLE STOK (BLKODU INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(20), AKTIF INTEGER)",
            "CREATE TABLE OZELALANGRUP (BLKODU INTEGER NOT NULL PRIMARY KEY, MODUL VARCHAR(20))",
            "CREATE TABLE OZELALANTANIM (BLKODU INTEGER NOT NULL PRIMARY KEY, BLGRUPKODU INTEGER, UZUNLUK INTEGER, "
            "VERITIPI INTEGER, BASLIK VARCHAR(30), SECENEKLER VARCHAR(100))",
            "INSERT INTO OZELALANGRUP VALUES (1, 'STOK')",
            "INSERT INTO OZELALANGRUP VALUES (2, 'CARI')",
            "INSERT INTO OZELALANTANIM VALUES (11, 1, 15, 1, 'Renk', 'Kırmızı')",
            "INSERT INTO OZELALANTANIM VALUES (12, 1, 0, 2, 'Adet', NULL)",
            "INSERT INTO OZELALANTANIM VALUES (13, 1, 0, 3, 'Oran', NULL)",
            "INSERT INTO OZELALANTANIM VALUES (14, 1, 0, 4, 'Tarih', NULL)",
            "INSERT INTO OZELALANTANIM VALUES (15, 1, 0, 5, 'Saat', NULL)",
            "INSERT INTO OZELALANTANIM VALUES (16, 1, 0, 6, 'Küçük', NULL)",
            "INSERT INTO OZELALANTANIM VALUES (17, 1, 8, 8, 'Kod', NULL)",
            "INSERT INTO OZELALANTANIM VALUES (18, 1, 0, 0, 'Yok', NULL)",
            "INSERT INTO OZELALANTANIM VALUES (19, 1, 0, 9, 'Yok', NULL)",
            "INSERT INTO OZELALANTANIM VALUES (21, 2, 5, 1, 'Cari', NULL)",
            "INSERT INTO OZELALANTANIM VALUES (22, 2, 0, 4, 'Doğum Tarihi', NULL)",
            "INSERT INTO OZELALANTANIM VALUES (23, 2, 0, 5, 'Arama Saati', NULL)",
            "INSERT INTO OZELALANTANIM VALUES (24, 2, 10, 7, 'Bölge', 'Marmara' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
            "'Ege' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'İç Anadolu')",
            "CREATE TABLE CARI (BLKODU INTEGER NOT NULL PRIMARY KEY, UNVAN VARCHAR(30), OZELALANTANIM_21 VARCHAR(5), "
            "OZELALANTANIM_22 TIMESTAMP, OZELALANTANIM_23 TIMESTAMP, OZELALANTANIM_24 VARCHAR(10))",
            "INSERT INTO CARI VALUES (1, 'Ay Ltd.', 'X', '2000-01-02 00:00:00', '1899-12-30 09:30:00', 'Ege')",
        });
    }
    // STOK is emptied and filled again before each test, because several tests delete or change
    // its rows. Record 20 is the one with AKTIF 0.
    void SetUp() override {
        g.DatabaseType = general::dbtFirebird;
        database().exec({"DELETE FROM STOK", "INSERT INTO STOK VALUES (10, 'On', 1)",
                         "INSERT INTO STOK VALUES (20, 'Yirmi', 0)", "INSERT INTO STOK VALUES (30, 'Otuz', 1)",
                         "INSERT INTO STOK VALUES (40, 'Kırk', 1)"});
        ConfigureFirebird(con, database().path());
        con.Open();
        entry.SetConnection(&con);
        entry.SQL().SetText("SELECT * FROM STOK WHERE BLKODU = :BLKODU");
    }
    // Turns "no record" into key 0, which is not used by any row, so a move can be checked with
    // one number.
    qint64 Shown() { return entry.IsEmpty() ? 0 : entry.FieldByName("BLKODU")->AsLargeInt(); }

    TRyGenelCmp g;
    // Declared before the query that uses it, so the query is destroyed first, while its
    // connection still exists.
    TRyAdConnection con;
    TRyAdQuery entry; // the entry form's record
    // Plain components in place of the form's buttons: the move is chosen by which of the four the
    // sender is, not by what kind of control it is.
    vcl::TObjectComponent first, last, prior, next;
};

} // namespace

TEST_F(FirebirdDataSets, ReopeningByParametersInTheirOrder) {
    // The values go to the parameters by position, the data set is opened again, and the result
    // says whether it holds a record.
    EXPECT_TRUE(g.DataSetAcInt(&entry, {20}));
    EXPECT_EQ(entry.FieldByName("ADI")->AsString(), "Yirmi");
    EXPECT_FALSE(g.DataSetAcInt(&entry, {99}));
    // Two values for a statement with one parameter are refused, not cut short.
    EXPECT_THROW(g.DataSetAcInt(&entry, {1, 2}), rtl::Exception);

    TRyAdQuery two;
    two.SetConnection(&con);
    two.SQL().SetText("SELECT * FROM STOK WHERE AKTIF = :A AND ADI STARTING WITH :B");
    EXPECT_TRUE(g.DataSetAcInt(&two, {1, "O"}));
    // "On" and "Otuz" match. "Yirmi" fails on both conditions and "Kırk" on its first letter.
    EXPECT_EQ(two.RecordCount(), 2);
    EXPECT_EQ(two.Params()[1].DataType, db::TFieldType::ftString);
    // The switch changes only the type given to text parameters. It is turned back below so that
    // the rest of the test runs with plain text again.
    g.SetDBIsUnicode(true);
    EXPECT_TRUE(g.DataSetAcInt(&two, {1, "Kı"}));
    EXPECT_EQ(two.Params()[1].DataType, db::TFieldType::ftWideString);
    EXPECT_EQ(two.FieldByName("ADI")->AsString(), "Kırk");
    g.SetDBIsUnicode(false);

    int opens = 0;
    entry.AfterOpen = [&](db::TDataSet*) { ++opens; };
    EXPECT_TRUE(g.DataSetAcIntA(&entry, {30}, false));
    EXPECT_EQ(opens, 1);
    // The key asked for is already the one shown, so the query is not opened again. The open
    // counter is the sole sign of this, since the result is true either way; the last argument
    // forces the reopening.
    EXPECT_TRUE(g.DataSetAcIntA(&entry, {30}, false)); // already there
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(g.DataSetAcIntA(&entry, {30}, true));
    EXPECT_EQ(opens, 2);
    EXPECT_TRUE(g.DataSetAcIntA(&entry, {40}, false));
    EXPECT_EQ(opens, 3);

    db::TIBDatabase ib;
    ConfigureFirebird(ib, database().path());
    db::TIBDataSet ibds;
    ibds.SetDatabase(&ib);
    ibds.SelectSQL().SetText("SELECT * FROM STOK WHERE BLKODU = :K");
    // An eight-bit integer is passed on purpose: whatever the width of the number, the parameter
    // is expected to be given the float type.
    EXPECT_TRUE(g.DataSetAcIntIB(&ibds, {QVariant::fromValue<qint8>(20)}));
    EXPECT_EQ(ibds.Params()[0].DataType, db::TFieldType::ftFloat);
    EXPECT_EQ(ibds.FieldByName("ADI")->AsString(), "Yirmi");
    TRyIBQuery ibq;
    ibq.SetDatabase(&ib);
    ibq.SQL().SetText("SELECT * FROM STOK WHERE BLKODU > :K");
    EXPECT_TRUE(g.DataSetAcIntIB(&ibq, {25}));
    EXPECT_EQ(ibq.RecordCount(), 2);
    EXPECT_FALSE(g.DataSetAcIntIB(&ibq, {99}));
}

TEST_F(FirebirdDataSets, RefreshStaysOnTheRecord) {
    TRyAdQuery list;
    list.SetConnection(&con);
    list.SQL().SetText("SELECT BLKODU, ADI FROM STOK ORDER BY BLKODU");
    list.Open();
    list.Locate("BLKODU", 30);
    con.ExecSQL("UPDATE STOK SET ADI = 'Otuz!' WHERE BLKODU = 30");
    con.ExecSQL("INSERT INTO STOK VALUES (5, 'Beş', 1)");
    // The new row 5 moves record 30 from third to fourth place, so returning to the old row number
    // would land on 20. The refresh has to find the record again by its key.
    g.DataSetYenile(&list);
    EXPECT_EQ(list.RecordCount(), 5);
    EXPECT_EQ(list.FieldByName("ADI")->AsString(), "Otuz!");
}

TEST_F(FirebirdDataSets, MovingByKeySearchInTheTable) {
    HookedMessages messages(g);
    // With no list given, the neighbour is searched in table STOK by BLKODU, starting from the key
    // the entry query shows. The extra text is added to the search condition.
    auto move = [&](vcl::TComponent* sender, const QString& extra = QString()) {
        g.DsPriorNext(nullptr, &entry, sender, &first, &last, &prior, &next, nullptr, nullptr, "STOK", "BLKODU", extra);
        return Shown();
    };
    EXPECT_EQ(move(&first), 10);
    EXPECT_EQ(move(&next), 20);
    EXPECT_EQ(move(&next, "AND AKTIF = 1"), 30);
    EXPECT_EQ(move(&prior), 20);
    EXPECT_EQ(move(&last), 40);
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(move(&next), 40);
    // At the end the record stays and the user is told. The list is still exact here, so the five
    // moves before gave no message.
    EXPECT_EQ(messages.texts, QStringList({"Şu an son kayıttasınız."}));
    EXPECT_EQ(move(&first), 10);
    EXPECT_EQ(move(&prior), 10);
    EXPECT_EQ(messages.texts.last(), "Şu an ilk kayıttasınız.");
    // A failing search finds nothing.
    EXPECT_EQ(move(&next, "AND YOK = 1"), 10);
    // The condition names a column that does not exist. The error of the search does not reach the
    // caller; it counts as "no further record", with the same message as at the end of the table.
    EXPECT_EQ(messages.texts.last(), "Şu an son kayıttasınız.");

    // While the record is being edited nothing moves.
    entry.Edit();
    // The edit check comes before the search, so an unfinished edit is not lost by a move.
    EXPECT_EQ(move(&next), 10);
    EXPECT_EQ(messages.texts.last(), "Öncelikle kaydı tamamlayınız.");
    entry.Cancel();

    // An empty table has no first record either: the end is told.
    con.ExecSQL("DELETE FROM STOK");
    // Closed so that no record from before the delete is left to start from or to show.
    entry.Close();
    messages.texts.clear();
    move(&first);
    EXPECT_EQ(messages.texts, QStringList({"Şu an son kayıttasınız."}));
}

TEST_F(FirebirdDataSets, MovingThroughAListSkipsRecordsThatAreGone) {
    HookedMessages messages(g);
    vcl::TObjectComponent listForm;
    auto* list = new db::TMemoryData(&listForm); // the form's list of found records
    auto* key = AddField<db::TIntegerField>(*list, "BLKODU");
    list->Open();
    // Key 99 has no row in STOK, like a record deleted after the list was made, and sits between
    // two that exist.
    for (int k : {10, 99, 20, 30}) {
        list->Append();
        key->SetAsInteger(k);
        list->Post();
    }
    auto move = [&](vcl::TComponent* sender) {
        g.DsPriorNext(list, &entry, sender, &first, &last, &prior, &next, nullptr, nullptr, "STOK", "BLKODU", "");
        return Shown();
    };
    EXPECT_EQ(move(&first), 10);
    EXPECT_EQ(move(&prior), 10); // the first row of the list
    EXPECT_EQ(messages.texts, QStringList({"Şu an ilk kayıttasınız."}));
    // The list steps to 99, the entry query finds nothing, and the move goes on in the same
    // direction until a record opens. The list cursor must end on that same record, or the next
    // move would start from the wrong place.
    EXPECT_EQ(move(&next), 20); // 99 no longer exists
    EXPECT_EQ(key->AsInteger(), 20);
    EXPECT_EQ(move(&prior), 10);
    EXPECT_EQ(move(&last), 30);
    EXPECT_EQ(move(&next), 30);
    EXPECT_EQ(messages.texts.last(), "Şu an son kayıttasınız.");

    // The list's last rows are all gone: the record shown before comes back.
    con.ExecSQL("DELETE FROM STOK WHERE BLKODU IN (20, 30)");
    // List and entry form are both put back on 10. The move then tries 99, 20 and 30 without
    // finding a row, and has to restore both of them and not leave an empty form.
    list->Locate("BLKODU", 10);
    g.DataSetAcInt(&entry, {10});
    EXPECT_EQ(move(&next), 10);
    EXPECT_EQ(key->AsInteger(), 10);
    EXPECT_EQ(messages.texts.last(), "Şu an son kayıttasınız.");
}

TEST_F(FirebirdDataSets, DeletingThroughScriptsCommitsOrRollsBackBothDatabases) {
    const QString dir = QDir::tempPath() + "/mirlet-fb3-" + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(dir);
    db::fbCreateDatabase(dir + "/mh.fdb", "SYSDBA", QString());
    db::TADConnection mh;
    ConfigureFirebird(mh, dir + "/mh.fdb");
    mh.ExecSQL("CREATE TABLE FIS (ID INTEGER NOT NULL PRIMARY KEY)");
    mh.ExecSQL("INSERT INTO FIS VALUES (10)");
    // A separate connection, so the STOK count shows what was committed and not what is merely
    // pending in the connection that does the deleting.
    db::TADConnection reader;
    ConfigureFirebird(reader, database().path());
    auto stokRows = [&] { return reader.ExecSQLScalar("SELECT COUNT(*) FROM STOK").toInt(); };
    auto fisRows = [&] { return mh.ExecSQLScalar("SELECT COUNT(*) FROM FIS").toInt(); };

    g.DataSetAcInt(&entry, {10});
    rtl::TStringList one, two;
    one.Add("DELETE FROM STOK WHERE BLKODU = 10");
    two.Add("DELETE FROM FIS WHERE ID = 10");
    // This table does not exist, so the script fails after a valid delete. Since each database has
    // its own transaction, both have to be rolled back for the counts 4 and 1 to hold.
    two.Add("DELETE FROM FISX");
    EXPECT_THROW(g.DsKayitSil(&entry, &con, &mh, &one, &two), rtl::Exception);
    // The wait cursor has to be put back on the failing path too.
    EXPECT_EQ(vcl::ScreenCursor(), vcl::crDefault);
    EXPECT_EQ(stokRows(), 4);
    EXPECT_EQ(fisRows(), 1);
    EXPECT_TRUE(entry.Active());

    one.Add("DELETE FROM STOK WHERE BLKODU = 10");
    // The scripts have to be filled again because the failed call emptied the lists. Were the FISX
    // statement still in there, this call would fail like the first.
    two.Add("DELETE FROM FIS WHERE ID = 10");
    g.DsKayitSil(&entry, &con, &mh, &one, &two);
    // After a successful delete the entry query is closed, as its record is gone. After a failure
    // it stays open on the record.
    EXPECT_FALSE(entry.Active());
    EXPECT_EQ(stokRows(), 3);
    EXPECT_EQ(fisRows(), 0);

    // A connection that is not there deletes nothing, and says so.
    db::TADConnection closed;
    // Configured but not opened. The delete has to raise an error here and neither open the
    // connection itself nor pass in silence, which would look like success.
    ConfigureFirebird(closed, database().path());
    one.Add("DELETE FROM STOK");
    g.DataSetAcInt(&entry, {20});
    EXPECT_THROW(g.DsKayitSil(&entry, &closed, nullptr, &one, nullptr), rtl::Exception);
    EXPECT_TRUE(entry.Active());
    EXPECT_EQ(stokRows(), 3);
    // The database file must be released before its directory can be removed.
    mh.Close();
    QDir(dir).removeRecursively();
}

TEST_F(FirebirdDataSets, DetailRowsAreClearedWithoutTheQuestion) {
    TRyAdQuery detail;
    detail.SetConnection(&con);
    detail.SQL().SetText("SELECT * FROM STOK");
    detail.Open();
    // Starts true and turns false once a delete runs with SoruSor off. If no delete happened at
    // all it would stay true and the test would fail, so it also shows that the event was reached.
    bool askedDuringDelete = true;
    detail.BeforeDelete = [&](db::TDataSet*) { askedDuringDelete = askedDuringDelete && g.SoruSor; };
    g.DetayDsTemizle(&detail, true);
    EXPECT_FALSE(askedDuringDelete);
    // The question is switched off for the clearing alone and must be on again for the user's next
    // delete.
    EXPECT_TRUE(g.SoruSor);
    EXPECT_TRUE(detail.IsEmpty());
    // Counted in the table itself, so the rows are gone from the database and not just from the
    // open data set.
    EXPECT_EQ(con.ExecSQLScalar("SELECT COUNT(*) FROM STOK").toInt(), 0);
}

TEST_F(FirebirdDataSets, ARecordFromAnotherQueryIsAppended) {
    Stock s;
    s.ds.Open();
    TRyAdQuery target;
    target.SetConnection(&con);
    // Changes stay in the data set until they are applied, so the appended records do not reach
    // STOK.
    target.SetCachedUpdates(true);
    target.SQL().SetText("SELECT * FROM STOK");
    target.Open();
    // The query supplies the record and its column names decide where the values go, so a constant
    // such as 50 can be given as a new key. The target is left in insert state for the caller to
    // complete or cancel.
    g.ActiveAssignDsRecord(&con, &target, "SELECT 50 AS BLKODU, ADI, AKTIF FROM STOK WHERE BLKODU = 30", {"AKTIF"});
    EXPECT_EQ(target.State(), db::dsInsert);
    EXPECT_EQ(target.FieldByName("BLKODU")->AsInteger(), 50);
    EXPECT_EQ(target.FieldByName("ADI")->AsString(), "Otuz");
    EXPECT_TRUE(target.FieldByName("AKTIF")->IsNull());
    target.Cancel();
    db::TIBDatabase ib;
    ConfigureFirebird(ib, database().path());
    g.ActiveAssignDsRecord(&ib, &target, "SELECT ADI FROM STOK WHERE BLKODU = 40", {});
    EXPECT_EQ(target.FieldByName("ADI")->AsString(), "Kırk");
    target.Cancel();
    // The source query fails before the target is touched, so the target is not left with a
    // half-made new record.
    EXPECT_THROW(g.ActiveAssignDsRecord(&con, &target, "SELECT * FROM YOK", {}), rtl::Exception);
    EXPECT_EQ(target.State(), db::dsBrowse);
}

TEST_F(FirebirdDataSets, CustomFieldsOfAModuleAreAddedOnce) {
    TRyMemoryData memory;
    AddField<db::TIntegerField>(memory, "BLKODU");
    g.OzelAlanTanimCreate(&con, &memory, "STOK", nullptr);
    // The second call finds the fields by name and adds none. Without that check a form that
    // prepares its data set twice would get each column twice.
    g.OzelAlanTanimCreate(&con, &memory, "STOK", nullptr);
    // Definitions 18 and 19 have the types 0 and 9, which produce no field, and 21 to 24 belong to
    // the other module.
    EXPECT_EQ(memory.FieldNames(),
              QStringList({"BLKODU", "OZELALANTANIM_11", "OZELALANTANIM_12", "OZELALANTANIM_13", "OZELALANTANIM_14",
                           "OZELALANTANIM_15", "OZELALANTANIM_16", "OZELALANTANIM_17"}));
    db::TField* color = memory.FieldByName("OZELALANTANIM_11");
    EXPECT_TRUE(qobject_cast<db::TStringField*>(color) && !qobject_cast<db::TWideStringField*>(color));
    EXPECT_EQ(color->Size(), 15);
    EXPECT_EQ(color->DisplayLabel(), "Renk");
    EXPECT_EQ(color->Owner(), &memory);
    EXPECT_TRUE(qobject_cast<db::TIntegerField*>(memory.FieldByName("OZELALANTANIM_12")));
    EXPECT_TRUE(qobject_cast<db::TFloatField*>(memory.FieldByName("OZELALANTANIM_13")));
    EXPECT_TRUE(qobject_cast<db::TDateField*>(memory.FieldByName("OZELALANTANIM_14")));
    EXPECT_TRUE(qobject_cast<db::TTimeField*>(memory.FieldByName("OZELALANTANIM_15")));
    EXPECT_TRUE(qobject_cast<db::TSmallintField*>(memory.FieldByName("OZELALANTANIM_16")));
    memory.Open();
    memory.Append();
    memory.FieldByName("OZELALANTANIM_11")->SetAsString("Mavi");
    memory.Post();

    TRyAdQuery q; // a query takes time stamps for dates and times, and wide text on a Unicode database
    g.SetDBIsUnicode(true);
    // The whole text is taken as the name of a module, quote included. No group has that name, so
    // no field is added, and the count of 4 at the end shows that STOK kept its rows.
    g.OzelAlanTanimCreate(&con, &q, "CARI'; DELETE FROM STOK; --", nullptr);
    EXPECT_EQ(q.FieldCount(), 0);
    g.OzelAlanTanimCreate(&con, &q, "STOK", nullptr);
    g.SetDBIsUnicode(false);
    EXPECT_TRUE(qobject_cast<db::TWideStringField*>(q.FieldByName("OZELALANTANIM_11")));
    EXPECT_TRUE(qobject_cast<db::TSQLTimeStampField*>(q.FieldByName("OZELALANTANIM_14")));
    EXPECT_TRUE(qobject_cast<db::TSQLTimeStampField*>(q.FieldByName("OZELALANTANIM_15")));
    EXPECT_EQ(con.ExecSQLScalar("SELECT COUNT(*) FROM STOK").toInt(), 4);
}

// A module's custom fields come with grid columns (title, width, pick list; once however often it is called),
// and the sort combos show the titles of the custom-field query instead of the field names.
TEST_F(FirebirdDataSets, CustomFieldsGetGridColumnsAndTheirTitlesInTheSortCombos) {
    TRyAdQuery cari;
    cari.SetConnection(&con);
    cari.SQL().SetText("SELECT * FROM CARI");
    // Once a query has fields of its own it opens with just those, so the custom fields have to be
    // added before Open for their columns to be readable.
    AddField<db::TIntegerField>(cari, "BLKODU");
    AddField<db::TStringField>(cari, "UNVAN", 30);
    TRYRXDBGrid grid;
    g.OzelAlanTanimCreate(&con, &cari, "CARI", &grid);
    g.OzelAlanTanimCreate(&con, &cari, "CARI", &grid);
    ASSERT_EQ(grid.Columns().Count(), 4);
    // A width or row count of -1 means that the column's value is not checked. Dates get a width
    // of 70, times 55 and 99 drop-down rows.
    struct Column {
        const char *field, *title;
        int width, rows;
        QStringList pickList;
    } expected[] = {
        {"OZELALANTANIM_21", "Cari", -1, -1, {}},
        {"OZELALANTANIM_22", "Doğum Tarihi", 70, -1, {}},
        {"OZELALANTANIM_23", "Arama Saati", 55, 99, {}},
        {"OZELALANTANIM_24", "Bölge", -1, -1, {"Marmara", "Ege", "İç Anadolu"}},
    };
    for (int i = 0; i < 4; ++i) {
        const db::TColumn* c = grid.Columns()[i];
        const Column& e = expected[i];
        EXPECT_EQ(c->FieldName(), QString::fromUtf8(e.field)) << i;
        EXPECT_EQ(c->Title().Caption(), QString::fromUtf8(e.title)) << i;
        if (e.width >= 0) {
            EXPECT_EQ(c->Width(), e.width) << i;
        }
        if (e.rows >= 0) {
            EXPECT_EQ(c->DropDownRows(), e.rows) << i;
        }
        // The choices are stored as one text with line breaks and become one pick list entry per
        // line; a definition without choices gives an empty list.
        EXPECT_EQ(c->PickList, e.pickList) << i;
    }
    cari.Open();
    EXPECT_EQ(cari.FieldByName("OZELALANTANIM_24")->AsString(), "Ege");

    TRyAdQuery ozel;
    ozel.SetConnection(&con);
    ozel.SQL().SetText("SELECT BLKODU, BASLIK FROM OZELALANTANIM");
    ozel.Open();
    // Hands over the connection and the open query of definitions, from which the titles for the
    // combo are taken. It has to come before the combo is filled.
    g.SetComponent(nullptr, nullptr, nullptr, nullptr, &con, nullptr, &ozel, 0, nullptr, nullptr);
    vcl::TComboBox sort;
    g.FFormSiralamaComboAktar(&cari, {&sort});
    const QStringList items = sort.Items();
    // UNVAN is no custom field and has no title in that query, so it appears with table and field
    // name.
    for (const char* title : {"Cari", "Doğum Tarihi", "Arama Saati", "Bölge", "CARI.UNVAN"})
        EXPECT_TRUE(items.contains(QString::fromUtf8(title))) << title << ": " << items.join('|');
    EXPECT_FALSE(items.join('|').contains("OZELALANTANIM_")) << items.join('|');
    // The field names are kept beside the visible titles in a property of the combo, so sorting
    // can still use the real column behind a title.
    EXPECT_TRUE(sort.property("FieldList").toStringList().contains("CARI.OZELALANTANIM_24"));
}
