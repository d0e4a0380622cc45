// Record files and XML exchange: the record file's exact text, its reading rules, a round trip of every
// field type from an embedded Firebird table, the XML document of a data set and the XML table loader.

#include "GeneralTestSupport.h"

#include "data/RyMemoryData.h"
#include "general/RyGenelU.h"
#include "platform/db/ADConnection.h"
#include "platform/db/ADQuery.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "support/firebird/FirebirdFixture.h"

#include <QDomDocument>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace data;

using general::TRyGenelCmp;

namespace {

// The name and size are set before SetDataSet attaches the field. A size of 0 means SetSize is not
// called, so the field class keeps its own default. The name goes through Latin-1, which is enough
// for the ASCII names used here.
template <class F> F* AddRecordField(db::TDataSet& ds, const char* name, int size = 0) {
    auto* f = new F(&ds);
    f->SetFieldName(QString::fromLatin1(name));
    if (size) f->SetSize(size);
    f->SetDataSet(&ds);
    return f;
}

// A memory table with one field of each kind the record file tells apart.
void Structure(db::TDataSet& ds) {
    // The order of these calls is the order of the keys in the saved text, and TwoRecords spells
    // that order out. Adding or moving a field here means changing TwoRecords as well.
    AddRecordField<db::TIntegerField>(ds, "ID");
    AddRecordField<db::TStringField>(ds, "ADI", 60);
    AddRecordField<db::TMemoField>(ds, "NOTLAR");
    AddRecordField<db::TFloatField>(ds, "TUTAR");
    AddRecordField<db::TCurrencyField>(ds, "FIYAT");
    AddRecordField<db::TBooleanField>(ds, "AKTIF");
    AddRecordField<db::TDateField>(ds, "TARIH");
    AddRecordField<db::TDateTimeField>(ds, "ZAMAN");
}

// Values are set by field name, so the data set must be open and have all eight fields of
// Structure. Dates go in as day numbers: 45292 is 1 January 2024, and the fraction is the time of
// day, so 45292.75 is 18:00 on that day.
void AppendRow(db::TDataSet& ds, int id, const QString& name, const QString& notes, double amount, double price,
               bool active, double date, double when) {
    ds.Append();
    ds.FieldByName("ID")->SetAsInteger(id);
    ds.FieldByName("ADI")->SetAsString(name);
    ds.FieldByName("NOTLAR")->SetAsString(notes);
    ds.FieldByName("TUTAR")->SetAsFloat(amount);
    ds.FieldByName("FIYAT")->SetAsFloat(price);
    ds.FieldByName("AKTIF")->SetAsBoolean(active);
    ds.FieldByName("TARIH")->SetAsDateTime(date);
    ds.FieldByName("ZAMAN")->SetAsDateTime(when);
    ds.Post();
}

class RecordFile : public ::testing::Test {
protected:
    void SetUp() override {
        Structure(table);
        table.Open();
        // The texts hold one of each character that matters to the file: blanks, which are saved
        // as ^B, a CR LF pair, saved as ^M, and a tab, which stays a tab. The Turkish letters show
        // that the encoding holds.
        AppendRow(table, 1, "Ağaç İşleri", "ilk satır\r\nikinci\tsekme", 12.5, 1234.5678, true, 45292, 45292.75);
        table.Append();
        table.FieldByName("ID")->SetAsInteger(2); // everything else null
        table.Post();
    }
    QTemporaryDir tmp;
    TRyMemoryData table;
    TRyGenelCmp genel;
};

// The exact text for the two records of the fixture. Sections are numbered from 1, each field has
// a key in field order, a null field leaves nothing after "=", and a blank line closes every
// record, the last one included.
const QString TwoRecords = QStringLiteral("[RecNo1]\r\nID=1\r\nADI=Ağaç^Bİşleri\r\nNOTLAR=ilk^Bsatır^Mikinci\tsekme\r\n"
                                          "TUTAR=12.5\r\nFIYAT=1234.5678\r\nAKTIF=1\r\nTARIH=45292\r\n"
                                          "ZAMAN=45292.75\r\n\r\n"
                                          "[RecNo2]\r\nID=2\r\nADI=\r\nNOTLAR=\r\nTUTAR=\r\nFIYAT=\r\nAKTIF=\r\n"
                                          "TARIH=\r\nZAMAN=\r\n\r\n");

} // namespace

TEST_F(RecordFile, TextOfEveryRecordAndTheFileWithItsMark) {
    // The cursor starts on record 2, yet the text has to begin with record 1, and RecNo must still
    // be 2 afterwards.
    table.Last();
    EXPECT_EQ(genel.JvMemorySaveToFile(&table, QString(), true), TwoRecords);
    EXPECT_EQ(table.RecNo(), 2); // back where it was
    // An empty file name means that the text is only returned and no file is written.
    EXPECT_TRUE(QDir(tmp.path()).isEmpty());

    const QString file = tmp.path() + QStringLiteral("/kayit.ini");
    // The file already holds a foreign section. Since the whole file is compared below, "[eski]"
    // must be gone: saving replaces the content and does not merge into it.
    WriteFile(file, "[eski]\r\nçöp=1\r\n");
    EXPECT_EQ(genel.JvMemorySaveToFile(&table, file, true), TwoRecords);
    // The three bytes in front are the UTF-8 byte order mark. They belong to the file only; the
    // returned text compared one line earlier does not have them.
    EXPECT_EQ(ReadFile(file), "\xEF\xBB\xBF" + TwoRecords.toUtf8());

    table.First();
    // With false as the last argument only the current record is written. The section call cuts
    // TwoRecords in front of "[RecNo2]", which leaves the first record together with its closing
    // blank line.
    EXPECT_EQ(genel.JvMemorySaveToFile(&table, QString(), false), TwoRecords.section(QStringLiteral("[RecNo2]"), 0, 0));
    table.Last();
    // The section number is the position of the record in the table, so a single record saved from
    // position 2 is still called RecNo2.
    EXPECT_TRUE(genel.JvMemorySaveToFile(&table, QString(), false).startsWith(QLatin1String("[RecNo2]\r\nID=2\r\n")));
}

TEST_F(RecordFile, ReadingRestoresTheValuesAndSkipsWhatDoesNotFit) {
    TRyMemoryData copy;
    Structure(copy);
    copy.Open();
    // This row must disappear: the load below is told to empty the table first, so the count has
    // to be 2 and not 3.
    AppendRow(copy, 99, "silinecek", "", 0, 0, false, 1, 1);
    const QString file = tmp.path() + QStringLiteral("/kayit.ini");
    genel.JvMemorySaveToFile(&table, file, true);
    // The empty third argument makes the loader read the file; when it holds a text, the text is
    // used and the file is not.
    genel.JvMemoryLoadFromFile(&copy, file, QString(), true);
    ASSERT_EQ(copy.RecordCount(), 2);
    EXPECT_EQ(copy.RecNo(), 1);
    // Saving the loaded copy must give the same text again, which checks all eight fields of both
    // records in one comparison.
    EXPECT_EQ(genel.JvMemorySaveToFile(&copy, QString(), true), TwoRecords);
    copy.First();
    // The escapes are undone on reading: ^B is a blank again and ^M the full CR LF pair, not a
    // lone line feed.
    EXPECT_EQ(copy.FieldByName("NOTLAR")->AsString(), QStringLiteral("ilk satır\r\nikinci\tsekme"));
    EXPECT_DOUBLE_EQ(copy.FieldByName("ZAMAN")->AsDateTime(), 45292.75);
    copy.Next();
    // "ADI=" with nothing after it leaves the field null instead of setting an empty text.
    EXPECT_TRUE(copy.FieldByName("ADI")->IsNull());

    // A text given wins over the file; sections of any name, keys of no field and values that do not
    // convert are passed over, the rest of the record goes on; without emptying, records are added.
    genel.JvMemoryLoadFromFile(&copy, file,
                               QStringLiteral("[Kayit]\r\nID=7\r\nYOK=1\r\nTUTAR=on iki\r\nADI=Çınar\r\n"
                                              "TARIH=45000\r\nAKTIF=evet\r\n"),
                               false);
    // Two records from the file plus the one from the text. The file still exists and holds two
    // records, so a count of 5 would mean that both sources had been read.
    ASSERT_EQ(copy.RecordCount(), 3);
    copy.Last();
    EXPECT_EQ(copy.FieldByName("ID")->AsInteger(), 7);
    EXPECT_EQ(copy.FieldByName("ADI")->AsString(), QStringLiteral("Çınar"));
    // "on iki" is no number, so TUTAR stays null, while ADI and TARIH, which come after it in the
    // text, are still set.
    EXPECT_TRUE(copy.FieldByName("TUTAR")->IsNull());
    EXPECT_DOUBLE_EQ(copy.FieldByName("TARIH")->AsDateTime(), 45000);
    // "evet" is not taken as true. The check passes for a null field as well as for a stored
    // false.
    EXPECT_FALSE(copy.FieldByName("AKTIF")->AsBoolean());

    // No file and no text: nothing is read; the table is emptied when asked, as before any reading.
    genel.JvMemoryLoadFromFile(&copy, tmp.path() + QStringLiteral("/yok.ini"), QStringLiteral("  "), false);
    // The text passed is two blanks, which counts as no text, and the missing file raises no
    // error. The XML loader differs here: it throws when its file is missing.
    EXPECT_EQ(copy.RecordCount(), 3);
    genel.JvMemoryLoadFromFile(&copy, tmp.path() + QStringLiteral("/yok.ini"), QStringLiteral("  "), true);
    EXPECT_EQ(copy.RecordCount(), 0);
}

// "&" is data in a record file: kept when written, read back as it was; files written without it read as before.
TEST_F(RecordFile, AmpersandsAreKept) {
    TRyMemoryData copy;
    Structure(copy);
    copy.Open();
    // The ampersands stand alone between blanks, doubled, and at the start of a line, the places
    // where a caption-style reading of "&" would drop or merge them.
    AppendRow(copy, 5, "Ali & Veli", "A&&B\r\n&Kaydet", 1, 1, true, 1, 1);
    const QString text = genel.JvMemorySaveToFile(&copy, QString(), false);
    // The expected piece runs from the break before ADI to the break after NOTLAR, so it fixes
    // both whole lines and their order, not just the presence of an ampersand.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nADI=Ali^B&^BVeli\r\nNOTLAR=A&&B^M&Kaydet\r\n"))) << text;

    // The text was taken from this same table before the call empties it, so it can serve as the
    // source. The added second record has two ^B in a row and no ampersand, and must come back
    // with two blanks.
    genel.JvMemoryLoadFromFile(&copy, QString(), text + QStringLiteral("[RecNo2]\r\nID=6\r\nADI=Ali^B^BVeli\r\n"),
                               true);
    ASSERT_EQ(copy.RecordCount(), 2);
    EXPECT_EQ(copy.FieldByName("ADI")->AsString(), QStringLiteral("Ali & Veli"));
    EXPECT_EQ(copy.FieldByName("NOTLAR")->AsString(), QStringLiteral("A&&B\r\n&Kaydet"));
    copy.Next();
    EXPECT_EQ(copy.FieldByName("ADI")->AsString(), QStringLiteral("Ali  Veli"));
}

namespace {

// A Firebird table with a column of every kind, Turkish text and nulls included.
class RecordFileFirebird : public fbtest::FirebirdSuite {
protected:
    // GoogleTest calls this once for the whole suite, so both tests share the table; they only
    // read from it. The base set-up runs first because the statements need its database.
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        // Record 1 holds values that are easy to damage: 9007199254740993 is 2^53 + 1, which a
        // double cannot hold, so a detour through floating point would change it. Record 2 holds
        // zeros and empty texts, and record 3 nothing but its key, so that zero, empty and null
        // can be told apart.
        database().exec({
            "CREATE TABLE KAYIT (ID INTEGER NOT NULL PRIMARY KEY, KISA SMALLINT, BUYUK BIGINT, ADI VARCHAR(60), "
            "NOTLAR BLOB SUB_TYPE TEXT, TUTAR DOUBLE PRECISION, FIYAT NUMERIC(15,4), AKTIF BOOLEAN, TARIH DATE, "
            "SAAT TIME, ZAMAN TIMESTAMP)",
            "INSERT INTO KAYIT VALUES (1, -7, 9007199254740993, 'Şükrü Öğüt = ''Ağa''', "
            "'çok  boşluklu' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'satır ^ işareti', -0.000125, 12345678901.2345, "
            "TRUE, '2024-02-29', '23:59:58', '1999-12-31 08:07:06.500')",
            "INSERT INTO KAYIT VALUES (2, 0, 0, '', '', 0, 0, FALSE, '1900-01-01', '00:00:00', '1899-12-30 00:00:00')",
            "INSERT INTO KAYIT (ID) VALUES (3)",
        });
    }
    void SetUp() override {
        // The connection has to be open before the query can use it. ORDER BY ID fixes the record
        // order on which the XML test relies when it picks items by position.
        database().open(con);
        query.SetConnection(&con);
        query.SQL().SetText(QStringLiteral("SELECT * FROM KAYIT ORDER BY ID"));
        query.Open();
    }
    // Declared before the query on purpose of lifetime: members are destroyed in reverse order, so
    // the query goes first and never outlives the connection it points to.
    db::TADConnection con;
    db::TADQuery query;
    TRyGenelCmp genel;
};

} // namespace

TEST_F(RecordFileFirebird, EveryFieldTypeRoundTrips) {
    QTemporaryDir tmp;
    const QString file = tmp.path() + QStringLiteral("/kayit.ini");
    genel.JvMemorySaveToFile(&query, file, true);

    TRyMemoryData copy;
    // The copy takes its fields from the query, so the loader converts each text into the same
    // field type the value came from.
    copy.CopyStructure(&query);
    genel.JvMemoryLoadFromFile(&copy, file, QString(), true);
    ASSERT_EQ(copy.RecordCount(), query.RecordCount());
    // Both cursors move in step from the first record, and the loop watches only the copy. That is
    // enough because the record counts were asserted equal above.
    query.First();
    for (copy.First(); !copy.Eof(); copy.Next(), query.Next()) {
        for (const db::TField* f : query.Fields()) {
            const db::TField* c = copy.FieldByName(f->FieldName());
            SCOPED_TRACE(QString(f->FieldName() + QStringLiteral(" of record ") + query.FieldByName("ID")->AsString())
                             .toStdString());
            // The skip covers null and empty text alike, because the file writes both as nothing.
            // The type check below is left out for these values too.
            if (f->AsString().isEmpty()) { // an empty text is written as nothing and read as null
                EXPECT_TRUE(c->AsString().isEmpty());
                continue;
            }
            EXPECT_EQ(c->DataType(), f->DataType());
            // A date such as 1999-12-31 is day 36525. Its five digits leave ten after the point,
            // and 1e-10 of a day is about 0.009 ms. Both sides are therefore rounded to whole
            // milliseconds, 86400000 to a day, before they are compared.
            if (c->DataType() == db::TFieldType::ftTime || c->DataType() == db::TFieldType::ftTimeStamp) {
                // Day numbers are written with 15 digits: exact to well below a millisecond.
                EXPECT_EQ(qRound64(c->AsDateTime() * 86400000), qRound64(f->AsDateTime() * 86400000));
            } else {
                // All other types must match exactly, including the 64-bit integer and the decimal
                // column.
                EXPECT_EQ(c->Value(), f->Value());
            }
        }
    }
    // The file as the family writes it: floats with ".", dates as day numbers, blanks and breaks escaped.
    const QString text = QString::fromUtf8(ReadFile(file));
    // The break on both sides makes this match the complete line, so an exponent or extra digits
    // would fail.
    EXPECT_TRUE(text.contains(QLatin1String("\r\nTUTAR=-0.000125\r\n"))) << text;
    // 1 January 2024 is day 45292, and 29 February comes 59 days later: 45351.
    EXPECT_TRUE(text.contains(QLatin1String("\r\nTARIH=45351\r\n"))) << text;
    // Every blank becomes its own ^B, so two in a row stay two. The caret in the text is written
    // as it is: blank, caret, blank gives ^B, ^ and ^B, together ^B^^B.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nNOTLAR=çok^B^Bboşluklu^Msatır^B^^Bişareti\r\n"))) << text;
    EXPECT_TRUE(text.contains(QLatin1String("\r\nAKTIF=1\r\n"))) << text;
    EXPECT_TRUE(text.contains(QLatin1String("\r\nFIYAT=12345678901.2345\r\n"))) << text; // a decimal column too
}

TEST_F(RecordFileFirebird, XmlOfEveryFieldType) {
    rtl::TStringList xml;
    ASSERT_TRUE(genel.DataSetToXml(&query, &xml, general::dbtFirebird));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(xml.Text()));
    const QDomElement items = doc.documentElement();
    EXPECT_EQ(items.tagName(), QStringLiteral("ITEMS"));
    // The item number counts from 0 in ID order, so item 0 is record 1. Float and decimal values
    // stand in quotes and their zero is written as NULL, while an integer zero stays "0". Dates
    // have an English month, no leading zeros and no milliseconds. A time carries the day
    // 30.Dec.1899, and a time value of day number 0, such as 00:00:00, is written as NULL. A null
    // text gives an empty element, not NULL.
    struct Case {
        int item;
        const char *field, *text;
    } cases[] = {
        {0, "ID", "1"},
        {0, "KISA", "-7"},
        {0, "BUYUK", "9007199254740993"},
        {0, "ADI", "Şükrü Öğüt = 'Ağa'"},
        {0, "NOTLAR", "çok  boşluklu\nsatır ^ işareti"}, // a reader sees a line break as LF
        {0, "TUTAR", "'-0.000125'"},
        {0, "FIYAT", "'12345678901.2345'"},
        {0, "TARIH", "29.Feb.2024 0.0.0"},
        {0, "SAAT", "30.Dec.1899 23.59.58"},
        {0, "ZAMAN", "31.Dec.1999 8.7.6"},
        {1, "KISA", "0"},
        {1, "TUTAR", "NULL"},
        {1, "FIYAT", "NULL"},
        {1, "SAAT", "NULL"},
        {1, "ZAMAN", "NULL"},
        {2, "ADI", ""},
        {2, "TUTAR", "NULL"},
        {2, "TARIH", "NULL"},
    };
    for (const Case& c : cases) {
        QDomElement item = items.firstChildElement(QStringLiteral("ITEM"));
        for (int i = 0; i < c.item; ++i)
            item = item.nextSiblingElement(QStringLiteral("ITEM"));
        const QDomElement value = item.firstChildElement(QString::fromLatin1(c.field));
        // text() of a missing element is empty too, so without this check the case that expects ""
        // for ADI would pass even if the element were not there.
        ASSERT_FALSE(value.isNull()) << c.field;
        EXPECT_EQ(value.text(), QString::fromUtf8(c.text)) << c.item << " " << c.field;
    }
}

// Field names that are no XML names are written as valid element names (a character that may not stand
// there as "_x" + four hex digits + "_"), and the table loader reads them back to the same field names.
TEST(DataSetXmlNames, EveryFieldNameGivesAWellFormedDocumentAndReadsBack) {
    // Each pair is a field name and its element name. "$" is U+0024 and becomes _x0024_; a digit
    // or "-" is escaped at the start, where a name may not begin with it. In A_x0024_B only the
    // underscore that opens the apparent escape is replaced, by _x005F_, while A_xB has no four
    // hex digits after the x and stays as it is.
    const struct {
        const char *field, *element;
    } cases[] = {
        {"ADI", "ADI"},
        {"RDB$X", "RDB_x0024_X"},
        {"1A", "_x0031_A"},
        {"A B", "A_x0020_B"},
        {"-X", "_x002D_X"},
        {"A:B", "A_x003A_B"},
        {"A_x0024_B", "A_x005F_x0024_B"}, // a name that looks like an escape keeps its underscore
        {"A_xB", "A_xB"},
        {"ŞEHİR.ADI", "ŞEHİR.ADI"},
        {"T<>&\"'", "T_x003C__x003E__x0026__x0022__x0027_"},
    };
    TRyMemoryData table;
    for (const auto& c : cases) {
        // AddRecordField is not used here because it reads names as Latin-1, which would garble
        // the UTF-8 bytes of ŞEHİR.ADI.
        auto* f = new db::TStringField(&table);
        f->SetFieldName(QString::fromUtf8(c.field));
        f->SetSize(10);
        f->SetDataSet(&table);
    }
    table.Open();
    table.Append();
    // Each value carries the position of its field, d0, d1 and so on, so a value that lands in the
    // wrong field can be recognised.
    for (int i = 0; i < table.FieldCount(); ++i)
        table.Fields()[i]->SetAsString(QStringLiteral("d%1").arg(i));
    table.Post();

    TRyGenelCmp genel;
    rtl::TStringList xml;
    ASSERT_TRUE(genel.DataSetToXml(&table, &xml, general::dbtFirebird));
    QDomDocument doc;
    QString error;
    ASSERT_TRUE(doc.setContent(xml.Text(), &error)) << error.toStdString() << "\n" << xml.Text().toStdString();
    QStringList elements;
    // The path goes from the root to its first ITEM and from there to the first field element; the
    // loop then collects the siblings in document order.
    for (QDomElement e = doc.documentElement().firstChildElement().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        elements << e.tagName();
    QStringList expected, fields;
    for (const auto& c : cases) {
        expected << QString::fromUtf8(c.element);
        fields << QString::fromUtf8(c.field);
    }
    EXPECT_EQ(elements, expected);

    QTemporaryDir tmp;
    const QString file = tmp.path() + QStringLiteral("/veri.xml");
    // The loader looks for a table element inside a named parent, so ITEMS is wrapped in AKTARIM.
    // The XML declaration may stand only at the very start of a document, so everything up to the
    // first "?>" is cut off before wrapping.
    WriteFile(file, ("<AKTARIM>" + xml.Text().section(QStringLiteral("?>"), 1) + "</AKTARIM>").toUtf8());
    TRyMemoryData back;
    QString last;
    // No document is handed over here: the loader accepts a null pointer and still fills the
    // table.
    genel.CreateXMLToDataSet(nullptr, file, &back, QStringLiteral("AKTARIM"), QStringLiteral("ITEMS"), last);
    ASSERT_TRUE(back.Active());
    EXPECT_EQ(back.FieldNames(), fields);
    // RDB$X is the second field, position 1, so its value is d1.
    EXPECT_EQ(back.FieldByName(QStringLiteral("RDB$X"))->AsString(), QStringLiteral("d1"));
}

namespace {

class XmlTable : public ::testing::Test {
protected:
    // The file name is fixed, so a second call in the same test overwrites the first file. The
    // name also turns up in the text that the loader puts into "last".
    QString File(const QByteArray& xml) {
        const QString path = tmp.path() + QStringLiteral("/cariler.xml");
        WriteFile(path, xml);
        return path;
    }
    QTemporaryDir tmp;
    TRyMemoryData table;
    TRyGenelCmp genel;
    QDomDocument doc;
    // A starting value that no load produces, so a test can tell whether the loader has touched
    // it.
    QString last = QStringLiteral("önceki");
};

// The two records differ in their fields: UNVAN is only in the first, BOS and IL only in the
// second. BOS is an empty element, and the two KOD texts have different lengths.
const QByteArray Cariler = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<AKTARIM><VERI><CARILER>\n"
                           "  <CARI><KOD>C1</KOD><UNVAN>Ağaoğlu &amp; Oğulları</UNVAN></CARI>\n"
                           "  <CARI><KOD>C10</KOD><BOS/><IL>İzmir</IL></CARI>\n"
                           "</CARILER></VERI></AKTARIM>\n";

} // namespace

TEST_F(XmlTable, RecordsAndTextFieldsComeFromTheFile) {
    const QString file = File(Cariler);
    genel.CreateXMLToDataSet(&doc, file, &table, QStringLiteral("VERI"), QStringLiteral("CARILER"), last);
    // The loader builds this from the file name without its folder, the parent name and the table
    // name, joined by underscores.
    EXPECT_EQ(last, QStringLiteral("cariler.xml_VERI_CARILER"));
    ASSERT_TRUE(table.Active());
    // The fields are the union over all records in order of first appearance: KOD and UNVAN from
    // the first record, then BOS and IL from the second.
    EXPECT_EQ(table.FieldNames(), (QStringList{"KOD", "UNVAN", "BOS", "IL"}));
    // The size is that of the longest text in any record: "C10" gives 3 although the first record
    // has only "C1".
    EXPECT_EQ(table.FieldByName("KOD")->Size(), 3);
    // Counted in characters after &amp; has become "&": 7 + 1 + 1 + 1 + 8 = 18.
    EXPECT_EQ(table.FieldByName("UNVAN")->Size(), 18);
    EXPECT_EQ(table.FieldByName("BOS")->Size(), 0);
    ASSERT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(table.FieldByName("UNVAN")->AsString(), QStringLiteral("Ağaoğlu & Oğulları"));
    table.Next();
    EXPECT_EQ(table.FieldByName("IL")->AsString(), QStringLiteral("İzmir"));
    // The caller's document receives the whole file, not just the part that was loaded.
    EXPECT_EQ(doc.documentElement().tagName(), QStringLiteral("AKTARIM"));

    // Loading again replaces the fields; the document element may be the parent itself.
    genel.CreateXMLToDataSet(&doc, file, &table, QStringLiteral("AKTARIM"), QStringLiteral("VERI"), last);
    EXPECT_EQ(last, QStringLiteral("cariler.xml_AKTARIM_VERI"));
    EXPECT_EQ(table.FieldNames(), QStringList{"CARI"}); // one record, CARILER, whose fields are its CARI elements
    EXPECT_EQ(table.RecordCount(), 1);
}

TEST_F(XmlTable, WithoutTheParentOrTableNothingLoads) {
    const QString file = File(Cariler);
    const struct { const char *parent, *node; } cases[] = {{"", "CARILER"}, {"YOK", "CARILER"}, {"VERI", "YOK"}};
    for (const auto& c : cases) {
        // Every round starts with a successful load, so the table has four fields to lose and the
        // checks below show that the failed call removed them.
        genel.CreateXMLToDataSet(&doc, file, &table, QStringLiteral("VERI"), QStringLiteral("CARILER"), last);
        ASSERT_EQ(table.FieldCount(), 4);
        // The successful load has just changed this text, so it is set back before the call that
        // must leave it alone.
        last = QStringLiteral("önceki");
        genel.CreateXMLToDataSet(&doc, file, &table, QString::fromLatin1(c.parent), QString::fromLatin1(c.node), last);
        EXPECT_FALSE(table.Active()) << c.parent << "/" << c.node;
        EXPECT_EQ(table.FieldCount(), 0);
        EXPECT_EQ(last, QStringLiteral("önceki"));
    }
    genel.CreateXMLToDataSet(&doc, file, &table, QStringLiteral("VERI"), QString(), last); // no table name: nothing
    EXPECT_EQ(last, QStringLiteral("önceki"));

    // A missing file is reported by an exception, unlike a missing parent or table element. The
    // failure after the call catches the case in which nothing is thrown.
    try {
        genel.CreateXMLToDataSet(&doc, tmp.path() + QStringLiteral("/yok.xml"), &table, QStringLiteral("VERI"),
                                 QStringLiteral("CARILER"), last);
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Gerekli XML dosyası bulunamadı.\r\nRequired XML file not found.\r\n\"") +
                                   tmp.path() + QStringLiteral("/yok.xml\""));
    }
    // A document type declaration is refused quietly.
    genel.CreateXMLToDataSet(&doc,
                             File("<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><VERI><CARILER>"
                                  "<CARI><A>&e;</A></CARI></CARILER></VERI>"),
                             &table, QStringLiteral("VERI"), QStringLiteral("CARILER"), last);
    // The table had no fields before this call either, so 0 means that nothing was loaded from the
    // file.
    EXPECT_EQ(table.FieldCount(), 0);
    EXPECT_EQ(last, QStringLiteral("önceki"));
}

// Only a real document type declaration is refused: a page in a CDATA value loads, a declaration in a UTF-16
// file does not.
TEST_F(XmlTable, OnlyARealDocumentTypeDeclarationIsRefused) {
    // Inside CDATA the characters <!DOCTYPE are plain text, so the loader must not refuse a file
    // merely because they occur in it.
    genel.CreateXMLToDataSet(&doc,
                             File("<VERI><CARILER><CARI><SAYFA><![CDATA[<!DOCTYPE html><html/>]]></SAYFA></CARI>"
                                  "</CARILER></VERI>"),
                             &table, QStringLiteral("VERI"), QStringLiteral("CARILER"), last);
    ASSERT_TRUE(table.Active());
    EXPECT_EQ(table.FieldByName("SAYFA")->AsString(), QStringLiteral("<!DOCTYPE html><html/>"));

    last = QStringLiteral("önceki");
    // In UTF-16 each of these characters takes two bytes, so a search for the plain bytes of
    // <!DOCTYPE would not find the declaration.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    genel.CreateXMLToDataSet(&doc,
                             File(utf16.encode(QStringLiteral("<!DOCTYPE x [<!ENTITY e \"gizli\">]><VERI><CARILER>"
                                                              "<CARI><A>&e;</A></CARI></CARILER></VERI>"))),
                             &table, QStringLiteral("VERI"), QStringLiteral("CARILER"), last);
    // SAYFA comes from the load before. A refused declaration leaves the table as it was, whereas
    // a missing parent or table element clears its fields.
    EXPECT_EQ(table.FieldNames(), QStringList{"SAYFA"}); // refused before the table is touched
    EXPECT_EQ(last, QStringLiteral("önceki"));
}

// Extended fields are float fields: written through the SQL number literal as float and currency fields are.
TEST(DataSetXmlNumbers, ExtendedFieldsAreWrittenAsFloatFields) {
    TRyMemoryData table;
    const auto add = [&](db::TField* f, const char* name) {
        f->SetFieldName(QString::fromLatin1(name));
        f->SetDataSet(&table);
    };
    // One field of each float class side by side; every record gives all three the same value, so
    // any difference in the XML comes from the class.
    add(new db::TFloatField(&table), "FLOAT");
    add(new db::TCurrencyField(&table), "PARA");
    add(new db::TExtendedField(&table), "EXT");
    table.Open();
    // All three values are exact in binary, so rounding plays no part in the expected texts. The
    // zero is there because it is written as NULL.
    for (const double value : {12.5, 0.0, -0.125}) {
        table.Append();
        for (int i = 0; i < table.FieldCount(); ++i)
            table.Fields()[i]->SetAsFloat(value);
        table.Post();
    }
    TRyGenelCmp genel;
    rtl::TStringList xml;
    ASSERT_TRUE(genel.DataSetToXml(&table, &xml, general::dbtFirebird));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(xml.Text()));
    // One expected text per record, valid for all three fields. value() returns an empty string
    // past the end of the list instead of failing hard, and the count after the loop catches
    // missing or surplus records.
    const QStringList expected = {"'12.5'", "NULL", "'-0.125'"};
    int record = 0;
    for (QDomElement item = doc.documentElement().firstChildElement(); !item.isNull();
         item = item.nextSiblingElement(), ++record)
        for (const char* field : {"FLOAT", "PARA", "EXT"})
            EXPECT_EQ(item.firstChildElement(QString::fromLatin1(field)).text(), expected.value(record))
                << field << " of record " << record;
    EXPECT_EQ(record, 3);
}
