// The chart report's definitions, statements and in-memory grouping.

#include "data/RYRXDBGrid.h"
#include "data/RyMemoryData.h"
#include "general/RyGenelU.h"
#include "gridchart/RyGrafikU.h"
#include "gridchart/RyGridGrfRapor.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Forms.h"

#include "GridChartTestSupport.h"
#include "support/Forked.h"
#include "support/ScopedEnv.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gridchart;

namespace {

// Reads raw bytes with no text mode, so "\r\n" line ends stay in the comparison. A file that can't
// be opened gives "<missing>" instead of empty bytes, so a failed expectation shows the
// difference.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// TARIH (date and time), SUBE (text), TUTAR (float), MIKTAR (integer, may be null).
struct Satislar {
    data::TRyMemoryData ds;
    // The fields are added before Open, and their order is the column order of the data set.
    Satislar() {
        AddField<db::TDateTimeField>(ds, "TARIH");
        AddField<db::TStringField>(ds, "SUBE");
        AddField<db::TFloatField>(ds, "TUTAR");
        AddField<db::TIntegerField>(ds, "MIKTAR");
        ds.Open();
    }
    // A null miktar leaves MIKTAR unassigned after Append, so the posted row holds a real null and
    // not 0. The grouping tests rely on that difference.
    void Row(double tarih, const QString& sube, double tutar, QVariant miktar) {
        ds.Append();
        ds.FieldByName("TARIH")->SetAsDateTime(tarih);
        ds.FieldByName("SUBE")->SetAsString(sube);
        ds.FieldByName("TUTAR")->SetAsFloat(tutar);
        if (!miktar.isNull()) ds.FieldByName("MIKTAR")->SetAsInteger(miktar.toInt());
        ds.Post();
    }
};

// Rows of a result table as text: label | values.
QStringList Rows(db::TDataSet* t) {
    // Walks the data set from its first row to the end, so it moves the cursor. Nulls become
    // "<null>", which keeps them apart from an empty text or a 0. With a group column and two
    // values a row reads like "Merkez|12|2".
    QStringList out;
    for (t->First(); !t->Eof(); t->Next()) {
        QStringList cells;
        for (db::TField* f : t->Fields())
            cells << (f->IsNull() ? QStringLiteral("<null>") : f->DisplayText());
        out << cells.join(QLatin1Char('|'));
    }
    t->First();
    return out;
}

// Sets the report up directly, without a definitions file. kind is -1 for plain grouping by value,
// and each pair in values is a field name with its operation, 1 for a sum and 2 for a count. Names
// are resolved against ds here, so the fields must exist in it before the call. A name that ds
// lacks is still put in the list.
void Define(TRyGridGrfRapor& r, db::TDataSet* ds, const QString& group, int kind,
            const std::vector<std::pair<QString, int>>& values) {
    r.SourceDS = ds;
    r.GroupField.GrupFieldName = group;
    r.GroupField.SourceField = GrfSourceField(ds, group);
    r.AnalizTipi = kind;
    // Clearing the list lets one report be defined again several times within a test without
    // keeping the values of the previous definition.
    r.VerilerList.clear();
    for (const auto& [name, op] : values) {
        auto v = std::make_unique<TVeri>();
        v->FieldName = name;
        v->Islem_Turu = op;
        v->SourceField = GrfSourceField(ds, name);
        r.VerilerList.push_back(std::move(v));
    }
}

} // namespace

// Each value starts with the report's name up to the first "=", followed by the group field, the
// value items as field=operation=colour, and the analysis kind as [ANALIZGUN]=n. The cases check
// what is kept from each part and what is put in its place when a part can't be read.
TEST(GrfTanim, ItemsAreReadByTheRulesOfTheFile) {
    struct Case {
        const char* value;
        const char* group;
        int kind;
        QStringList values; // name:op:colour
    };
    const Case cases[] = {
        {"X=STOK_KODU,TUTAR=1=255,MIKTAR=2=65280,[ANALIZGUN]=-1", "STOK_KODU", -1, {"TUTAR:1:255", "MIKTAR:2:65280"}},
        // not numbers: a sum in colour 255, no analysis
        {"X=STOK_KODU,TUTAR=a=b,[ANALIZGUN]=x", "STOK_KODU", -1, {"TUTAR:1:255"}},
        // blanks around parts, an empty item between the values and the analysis kind, an alias
        {" Rapor = T.TARIH , T.TUTAR = 2 = 16711680 ,, [ANALIZGUN] = 6 ", "T.TARIH", 6, {"T.TUTAR:2:16711680"}},
        {"X=GRUP", "GRUP", -1, {}},
        {"", "", -1, {}},
    };
    for (const Case& c : cases) {
        const TGrfTanim t = ParseGrfTanim(QString::fromUtf8(c.value));
        EXPECT_EQ(t.GrupFieldName, QString::fromLatin1(c.group)) << c.value;
        EXPECT_EQ(t.AnalizTipi, c.kind) << c.value;
        QStringList got;
        // The values are flattened to text so that one comparison covers their number, order,
        // names, operations and colours.
        for (const auto& d : t.Degerler)
            got << QStringLiteral("%1:%2:%3").arg(d.FieldName).arg(d.Islem_Turu).arg(d.Color);
        EXPECT_EQ(got, c.values) << c.value;
    }
}

// Covers the life of a definitions file: two reports saved, both saved again, read back through a
// report object, and one deleted. The byte comparisons pin the layout: a section with an empty
// name, "\r\n" line ends, the report name both as the key and as the start of the value, and an
// empty item before [ANALIZGUN].
TEST(GrfTanim, FileWrittenAndReadBackByteForByte) {
    QTemporaryDir dir;
    const QString file = dir.filePath("Form1_Grid1.ini");
    TGrfTanim satis{QStringLiteral("T.TARIH"), 2, {{"TUTAR", 1, 255}, {"MIKTAR", 2, 65280}}};
    TGrfTanim stok{QStringLiteral("STOK_KODU"), -1, {{"TUTAR", 2, 255}}};
    // A fresh file, as the designer writes it.
    GrfTanimKaydet(file, QString(), QStringLiteral("Satış"), satis);
    // The first save has to match the test data, where this report sums TUTAR in colour 16711680,
    // so the initial count in colour 255 is replaced before it is written.
    stok.Degerler[0] = {"TUTAR", 1, 16711680};
    GrfTanimKaydet(file, QString(), QStringLiteral("Stok"), stok);
    EXPECT_EQ(ReadBytes(file), ReadBytes(QStringLiteral(MIRLET_TEST_DATA "/Form1_Grid1.ini")));
    // Saving drops the key of the old name and adds the new one at the end of the section, also under the same
    // name.
    GrfTanimKaydet(file, QStringLiteral("Satış"), QStringLiteral("Yeni"), satis);
    GrfTanimKaydet(file, QStringLiteral("Stok"), QStringLiteral("Stok"), stok);
    // The order follows from the two saves. The file starts as Satış, Stok; renaming Satış to Yeni
    // gives Stok, Yeni; saving Stok under its own name moves it behind Yeni.
    EXPECT_EQ(ReadBytes(file), QByteArray("[]\r\nYeni=Yeni=T.TARIH,TUTAR=1=255,MIKTAR=2=65280,,[ANALIZGUN]=2\r\n"
                                          "Stok=Stok=STOK_KODU,TUTAR=1=16711680,,[ANALIZGUN]=-1\r\n"));

    // Read back through the report: names, group field, kind and values.
    Satislar s;
    TRyGridGrfRapor r;
    r.SetComponent(nullptr, &s.ds, nullptr, QStringLiteral(MIRLET_TEST_DATA "/Form1_Grid1.ini"));
    EXPECT_EQ(r.RaporAdlari(), QStringList({QStringLiteral("Satış"), QStringLiteral("Stok")}));
    rtl::TStringList names;
    r.RaporStringsYukle(&names);
    EXPECT_EQ(names.Count(), 2);
    r.IniFileYukle(QStringLiteral("Satış"));
    const TGrfTanim t = r.Tanim();
    // The definitions are compared through their text, which covers the group field, the analysis
    // kind and the values with their colours in one step.
    EXPECT_EQ(GrfTanimText(QStringLiteral("Satış"), t), GrfTanimText(QStringLiteral("Satış"), satis));
    EXPECT_EQ(r.AnalizTipi, 2);
    ASSERT_EQ(r.VerilerList.size(), 2u);
    // Loading a report also resolves its value names to the fields of the data set given to
    // SetComponent, so that call has to come before IniFileYukle.
    EXPECT_EQ(r.VerilerList[0]->SourceField, s.ds.FieldByName("TUTAR"));
    EXPECT_EQ(r.VerilerList[1]->Islem_Turu, 2);
    // "T.TARIH" is found by the part before the dot only when a field is named "T": not here.
    EXPECT_EQ(r.GroupField.SourceField, nullptr);

    // Deleting a report removes its key.
    QFile::copy(QStringLiteral(MIRLET_TEST_DATA "/Form1_Grid1.ini"), dir.filePath("copy.ini"));
    // QFile::copy carries over the permissions of the source. RaporSil has to write the copy, so
    // write permission is set even if the test data is read-only.
    QFile(dir.filePath("copy.ini")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The report is pointed at the copy before the deletion, so the shared test data that other
    // tests read stays as it is.
    r.SetComponent(nullptr, &s.ds, nullptr, dir.filePath("copy.ini"));
    r.RaporSil(QStringLiteral("Satış"));
    EXPECT_EQ(r.RaporAdlari(), QStringList{QStringLiteral("Stok")});
}

// A definitions file named as the family writes it ("\" between folders, a drive) is the file in its folder: its
// reports are listed, read and deleted there.
TEST(GrfTanim, AFamilyPathNamesTheDefinitionsFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Ayar/Grafik")));
    const QString file = dir.filePath(QStringLiteral("Ayar/Grafik/Form1_Grid1.ini"));
    // Maps drive C to the temporary folder while this test runs, so "C:\\ayar\\..." leads into
    // dir.
    ScopedEnv drives("MIRLET_DRIVES", QStringLiteral("C=") + dir.path());
    Satislar s;
    // The first path mixes "/" and "\\" after a native folder. The second has a drive and folder
    // names in another letter case, so "ayar\\GRAFIK" must be matched to the existing
    // "Ayar/Grafik".
    for (const QString& path : {QString(dir.path() + QStringLiteral("/Ayar\\Grafik\\Form1_Grid1.ini")),
                                QStringLiteral("C:\\ayar\\GRAFIK\\Form1_Grid1.ini")}) {
        SCOPED_TRACE(path.toStdString());
        // QFile::copy does not overwrite an existing file, and the previous pass has deleted a
        // report from this one, so it is removed first and each path starts with both reports.
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(QStringLiteral(MIRLET_TEST_DATA "/Form1_Grid1.ini"), file));
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        TRyGridGrfRapor r;
        r.SetComponent(nullptr, &s.ds, nullptr, path);
        EXPECT_EQ(r.RaporAdlari(), QStringList({QStringLiteral("Satış"), QStringLiteral("Stok")}));
        r.IniFileYukle(QStringLiteral("Stok"));
        EXPECT_EQ(r.GroupField.GrupFieldName, QStringLiteral("STOK_KODU"));
        r.RaporSil(QStringLiteral("Satış"));
        EXPECT_EQ(r.RaporAdlari(), QStringList{QStringLiteral("Stok")});
        EXPECT_EQ(ReadBytes(file), QByteArray("[]\r\nStok=Stok=STOK_KODU,TUTAR=1=16711680,,[ANALIZGUN]=-1\r\n"));
        // No file may appear directly in the top folder. Where "\\" is an ordinary character in
        // file names, a path taken literally would create a file there called
        // "Ayar\\Grafik\\Form1_Grid1.ini".
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
}

// Checks the exact text of the grouped statement. The aggregate list is built once and reused, and
// the cases vary the grouping expression, which has to be the same in SELECT and GROUP BY.
TEST(GrfStatement, GroupedStatementPerKindAndServer) {
    const QString a = GrfAggregateList({{"TUTAR", 1}, {"MIKTAR", 2}});
    EXPECT_EQ(a, QStringLiteral("SUM(TUTAR) TUTAR,COUNT(MIKTAR) MIKTAR"));
    // The aggregate keeps the qualified name, while the alias is the part after the dot, so the
    // result column is called TUTAR.
    EXPECT_EQ(GrfAggregateList({{"T.TUTAR", 1}}), QStringLiteral("SUM(T.TUTAR) TUTAR"));
    struct Case {
        int kind;
        TGrfSunucu server;
        const char* group;
        const char* expected;
    };
    // Kind -1 groups by the field itself. Kinds 0 and 2 go through ANALIZGUNBUL with the kind as
    // its first argument, and for SQL Server the date is wrapped in COALESCE(TARIH,0). Kinds 6 and
    // 7 use the server's own hour and weekday functions, EXTRACT on Firebird and DATEPART on SQL
    // Server. Grouping by "T.TARIH" still gives a column called TARIH.
    const Case cases[] = {
        {-1, TGrfSunucu::Firebird, "STOK_KODU",
         "SELECT STOK_KODU, SUM(TUTAR) TUTAR,COUNT(MIKTAR) MIKTAR FROM STOK S GROUP BY STOK_KODU"},
        {2, TGrfSunucu::Firebird, "T.TARIH",
         "SELECT ANALIZGUNBUL(2,T.TARIH) AS TARIH, SUM(TUTAR) TUTAR,COUNT(MIKTAR) MIKTAR FROM STOK S GROUP BY "
         "ANALIZGUNBUL(2,T.TARIH)"},
        {0, TGrfSunucu::SQLServer, "TARIH",
         "SELECT ANALIZGUNBUL(0,COALESCE(TARIH,0)) As TARIH, SUM(TUTAR) TUTAR,COUNT(MIKTAR) MIKTAR FROM STOK S GROUP "
         "BY ANALIZGUNBUL(0,COALESCE(TARIH,0))"},
        {6, TGrfSunucu::Firebird, "TARIH",
         "SELECT EXTRACT(HOUR FROM TARIH) AS TARIH, SUM(TUTAR) TUTAR,COUNT(MIKTAR) MIKTAR FROM STOK S GROUP BY "
         "EXTRACT(HOUR FROM TARIH)"},
        {6, TGrfSunucu::SQLServer, "TARIH",
         "SELECT DATEPART(HOUR, TARIH) AS TARIH, SUM(TUTAR) TUTAR,COUNT(MIKTAR) MIKTAR FROM STOK S GROUP BY "
         "DATEPART(HOUR, TARIH)"},
        {7, TGrfSunucu::Firebird, "TARIH",
         "SELECT EXTRACT(WEEKDAY FROM TARIH) AS TARIH, SUM(TUTAR) TUTAR,COUNT(MIKTAR) MIKTAR FROM STOK S GROUP BY "
         "EXTRACT(WEEKDAY FROM TARIH)"},
        {7, TGrfSunucu::SQLServer, "TARIH",
         "SELECT DATEPART(WEEKDAY, TARIH) AS TARIH, SUM(TUTAR) TUTAR,COUNT(MIKTAR) MIKTAR FROM STOK S GROUP BY "
         "DATEPART(WEEKDAY, TARIH)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GrfGroupStatement(c.kind, c.server, QString::fromLatin1(c.group), a, QStringLiteral("STOK S")),
                  QString::fromLatin1(c.expected))
            << c.kind;
}

// A name from a definition goes through two steps: GrfSourceField looks for a field by its name or
// origin, then GrfSqlName decides which spelling may go into a statement. An empty result means
// that the name is not used in SQL.
TEST(GrfStatement, OnlyNamesOfTheDataSetsFieldsReachTheStatement) {
    Satislar s;
    s.ds.FieldByName("TUTAR")->SetOrigin(QStringLiteral("SATIS.TUTAR"));
    // This origin matches the last case letter for letter, so the field can be found by it. The
    // name is still refused, because finding a field is not enough: the text must also be an
    // identifier.
    s.ds.FieldByName("SUBE")->SetOrigin(QStringLiteral("X.SUBE) FROM Y; --"));
    struct Case {
        const char* defined;
        const char* sqlName; // "" when the name never reaches SQL
    };
    const Case cases[] = {
        {"TUTAR", "TUTAR"},
        {"SATIS.TUTAR", "SATIS.TUTAR"},       // named by its origin
        {"tutar", "TUTAR"},                   // the field's own spelling
        {"TUTAR) FROM RDB$DATABASE; --", ""}, // typed text is no field
        {"YOK", ""},                          // no such field
        {"X.SUBE) FROM Y; --", ""},           // an origin that is no identifier
    };
    for (const Case& c : cases) {
        db::TField* f = GrfSourceField(&s.ds, QString::fromLatin1(c.defined));
        EXPECT_EQ(GrfSqlName(f, QString::fromLatin1(c.defined)), QString::fromLatin1(c.sqlName)) << c.defined;
    }
}

// A period key begins with the digit of its kind, followed by the year and the parts that place
// the period within it. Keys of different kinds therefore differ in their first character, and
// within one kind the text order of the keys is the order in time.
TEST(GrfKeys, PeriodKeysHoursAndWeekdays) {
    const double d = rtl::EncodeDate(2024, 1, 1) + rtl::EncodeTime(9, 30, 0, 0); // a Monday
    EXPECT_EQ(GrfPeriodKey(0, d), QStringLiteral("020240101"));
    EXPECT_EQ(GrfPeriodKey(1, d), QStringLiteral("120240101"));
    // 30 December 2024 is a Monday and belongs to the ISO week that starts 2025, so the key has
    // the year 2025. Taking the calendar year would split that week into two groups.
    EXPECT_EQ(GrfPeriodKey(1, rtl::EncodeDate(2024, 12, 30)), QStringLiteral("120250101")); // week 1 of 2025
    EXPECT_EQ(GrfPeriodKey(2, d), QStringLiteral("2202401"));
    // August falls in the third quarter, so kind 3 gives "3", "2024" and "3".
    EXPECT_EQ(GrfPeriodKey(3, rtl::EncodeDate(2024, 8, 5)), QStringLiteral("320243"));
    EXPECT_EQ(GrfPeriodKey(4, rtl::EncodeDate(2024, 8, 5)), QStringLiteral("420242"));
    EXPECT_EQ(GrfPeriodKey(5, d), QStringLiteral("52024"));
    // A date value of 0 has no period and gives an empty key, not a key for the day that 0 stands
    // for.
    EXPECT_EQ(GrfPeriodKey(2, 0), QString());
    // The report's own numbering has Monday as 1. GrfServerWeekday converts a server's number to
    // it before the name is looked up, so Monday arrives as 2 from SQL Server and still becomes
    // "Pazartesi".
    EXPECT_EQ(GrfWeekday(d), 1);
    EXPECT_EQ(GrfWeekdayName(GrfWeekday(d)), QStringLiteral("Pazartesi"));
    // Firebird counts 0 Sunday to 6 Saturday; SQL Server 1 Sunday to 7 Saturday.
    EXPECT_EQ(GrfWeekdayName(GrfServerWeekday(TGrfSunucu::Firebird, 0)), QStringLiteral("Pazar"));
    EXPECT_EQ(GrfWeekdayName(GrfServerWeekday(TGrfSunucu::Firebird, 6)), QStringLiteral("Cumartesi"));
    EXPECT_EQ(GrfWeekdayName(GrfServerWeekday(TGrfSunucu::SQLServer, 1)), QStringLiteral("Pazar"));
    EXPECT_EQ(GrfWeekdayName(GrfServerWeekday(TGrfSunucu::SQLServer, 2)), QStringLiteral("Pazartesi"));
    EXPECT_EQ(GrfHourLabel(9), QStringLiteral("09:00 - 09:59"));
}

// Groups the same four rows by text, hour, weekday and month with one report object, so each
// definition must fully replace the result of the one before.
TEST(GrfMemory, GroupsByValueHourAndWeekdayWithLabels) {
    Satislar s;
    // 1 January 2024 is a Monday. Dates are counted in days, so adding 1 gives Tuesday and adding
    // 6 gives Sunday, 7 January.
    const double mon = rtl::EncodeDate(2024, 1, 1), tue = mon + 1, sun = mon + 6;
    // The time is the fraction of a day added to the date. The 15 minutes check that an hour group
    // takes in times that are not on the full hour.
    auto at = [](double day, int h) { return day + rtl::EncodeTime(h, 15, 0, 0); };
    s.Row(at(mon, 9), "Merkez", 10.5, 1);
    s.Row(at(tue, 9), "şube", 4, QVariant());
    s.Row(at(sun, 14), "Merkez", 1.5, 3);
    s.Row(at(sun, 9), "Şube", 2, 5);
    TRyGridGrfRapor r;
    r.GrfShowing = false;

    Define(r, &s.ds, "SUBE", -1, {{"TUTAR", 1}, {"MIKTAR", 2}});
    ASSERT_NE(r.SonucOlustur(), nullptr);
    // The source is an in-memory data set without a query, so the rows are grouped here and not by
    // a server.
    EXPECT_FALSE(r.SunucuSonucu());
    // Sorted case-insensitively; in memory a count adds 1 for every row, null or not (the row of "şube").
    EXPECT_EQ(Rows(r.DescDs()), QStringList({"Merkez|12|2", "şube|4|1", "Şube|2|1"}));

    Define(r, &s.ds, "TARIH", 6, {{"TUTAR", 1}, {"MIKTAR", 2}});
    ASSERT_NE(r.SonucOlustur(), nullptr);
    // With an hour analysis the labels are in a column of their own, GRUPFIELD, because a text
    // like "09:00 - 09:59" does not fit the date field that is grouped.
    EXPECT_EQ(r.EtiketAlani(), QStringLiteral("GRUPFIELD"));
    EXPECT_EQ(r.DescDs()->FieldByName("GRUPFIELD")->DisplayLabel(), QStringLiteral("Gruplama"));
    // The three rows at 9 o'clock fall on different days but share one group: 10.5 + 4 + 2 = 16.5,
    // with a count of 3.
    EXPECT_EQ(Rows(r.DescDs()), QStringList({"09:00 - 09:59|16,5|3", "14:00 - 14:59|1,5|1"}));

    Define(r, &s.ds, "TARIH", 7, {{"MIKTAR", 1}});
    ASSERT_NE(r.SonucOlustur(), nullptr);
    // Tuesday's one row has no MIKTAR, so its sum is null and not 0, while Sunday adds 3 + 5 = 8.
    // The groups follow the week; by their names "Pazar" would come first.
    EXPECT_EQ(Rows(r.DescDs()), QStringList({"Pazartesi|1", "Salı|<null>", "Pazar|8"}));

    // Without a general component a period shows its key.
    Define(r, &s.ds, "TARIH", 2, {{"TUTAR", 1}});
    ASSERT_NE(r.SonucOlustur(), nullptr);
    // The four rows are in January 2024, so they form one group with 10.5 + 4 + 1.5 + 2 = 18.
    EXPECT_EQ(Rows(r.DescDs()), QStringList({"2202401|18"}));
    // The source is back on its first row.
    EXPECT_EQ(s.ds.RecNo(), 1);
}

TEST(GrfMemory, TextGroupsAndReportNamesSortInTheLocalesOrder) {
    // The order of the texts depends on the locale, so Turkish is set for this test, whatever the
    // machine uses.
    const ScopedLocale tr(QLocale(QLocale::Turkish, QLocale::Turkey));
    Satislar s;
    for (const char* sube : {"Eskişehir", "Çorum", "ısparta", "Ankara", "İzmir", "çanakkale"})
        s.Row(rtl::EncodeDate(2024, 1, 1), QString::fromUtf8(sube), 1, 1);
    TRyGridGrfRapor r;
    Define(r, &s.ds, "SUBE", -1, {{"TUTAR", 1}});
    ASSERT_NE(r.SonucOlustur(), nullptr);
    // Ordered by character codes, Çorum, çanakkale, İzmir and ısparta would come after Eskişehir.
    // The Turkish order puts ç between c and d, and dotless ı before dotted i, so ısparta stands
    // before İzmir.
    EXPECT_EQ(Rows(r.DescDs()),
              QStringList({"Ankara|1", "çanakkale|1", "Çorum|1", "Eskişehir|1", "ısparta|1", "İzmir|1"}));

    QTemporaryDir dir;
    const QString file = dir.filePath("Form1_Grid1.ini");
    for (const char* name : {"Ödemeler", "Satışlar", "Çekler", "Iskonto", "İadeler"})
        GrfTanimKaydet(file, QString(), QString::fromUtf8(name),
                       TGrfTanim{QStringLiteral("SUBE"), -1, {{"TUTAR", 1, 255}}});
    r.SetComponent(nullptr, &s.ds, nullptr, file);
    EXPECT_EQ(r.RaporAdlari(), QStringList({"Çekler", "Iskonto", "İadeler", "Ödemeler", "Satışlar"}));
}

TEST(GrfMemory, PeriodLabelsThroughTheGeneralComponent) {
    // Declared before the general component, so the temporary folder outlives it.
    TempProgramFolder home;
    general::TRyGenelCmp g;
    Satislar s;
    s.Row(rtl::EncodeDate(2024, 3, 5), "A", 1, 1);
    s.Row(rtl::EncodeDate(2024, 1, 9), "A", 2, 1);
    TRyGridGrfRapor r;
    r.SetRyGenel = &g;
    Define(r, &s.ds, "TARIH", 2, {{"TUTAR", 1}});
    ASSERT_NE(r.SonucOlustur(), nullptr);
    // The groups are ordered by their period and not by the label: January is first although March
    // was added first and "2024-Mart" would come before "2024-Ocak" as text.
    EXPECT_EQ(Rows(r.DescDs()), QStringList({"2024-Ocak|2", "2024-Mart|1"}));
}

TEST(GrfRun, NoRowsAndMissingFieldsEndWithTheMessages) {
    TempProgramFolder home;
    general::TRyGenelCmp g;
    QStringList messages;
    // Collects the message texts so the test can compare them after each run.
    g.SetOnMessageHook([&](bool& accept, general::TMesajHookType, const QString& text, int&) {
        messages << text;
        accept = true;
    });
    Satislar s;
    TRyGridGrfRapor r;
    r.SetRyGenel = &g;
    Define(r, &s.ds, "SUBE", -1, {{"TUTAR", 1}});
    // The definition is valid but the data set has no rows, so the run ends with the message about
    // missing records.
    r.Onizleme(nullptr);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Listelenmiş kayıt bulunamadı.")});

    // A definition naming a field the data set no longer has is not run.
    s.Row(rtl::EncodeDate(2024, 1, 1), "A", 1, 1);
    messages.clear();
    // TUTAR exists and SILINMIS does not. One missing value field is enough to stop the whole
    // report; it is not drawn with the values that remain.
    Define(r, &s.ds, "SUBE", -1, {{"TUTAR", 1}, {"SILINMIS", 1}});
    bool shown = false;
    // OnAfterGrfForm would set the flag if the run got as far as the chart form.
    r.OnAfterGrfForm = [&](TRyGrafikF*) { shown = true; };
    r.Onizleme(nullptr);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Programda bir hatayla karşılaşıldı!..")});
    EXPECT_FALSE(shown);
    EXPECT_EQ(r.SonucOlustur(), nullptr);
}

// The grid's query closed and opened again, with two columns now in front of the report's: the fields the query
// made itself are new, and the report groups, sums and counts its own fields by their names, by the server's
// statement and in memory (a one-line statement keeps ORDER BY in its FROM part, which the server refuses).
TEST(GrfRun, AReopenedQueryIsGroupedByTheReportsOwnFields) {
    QTemporaryDir dir;
    const struct {
        const char* what;
        const char* before;
        const char* after;
        bool server;
    } cases[] = {
        {"by the server", "SELECT SUBE, TUTAR, ADET\r\nFROM SATIS",
         "SELECT FIYAT, ISKONTO, SUBE, TUTAR, ADET\r\nFROM SATIS", true},
        {"in memory", "SELECT SUBE, TUTAR, ADET FROM SATIS ORDER BY SUBE",
         "SELECT FIYAT, ISKONTO, SUBE, TUTAR, ADET FROM SATIS ORDER BY SUBE", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The query work runs in a forked process and returns its findings as text. The
        // expectations are checked in the parent, where a failed run is reported with its reason.
        const ForkedResult run = RunForked([&] {
            SatisSorgusu satis(dir.filePath(QStringLiteral("satis.db")), QString::fromLatin1(c.before));
            const QString file = dir.filePath(QStringLiteral("Form1_Grid1.ini"));
            GrfTanimKaydet(file, QString(), QStringLiteral("R"),
                           TGrfTanim{QStringLiteral("SUBE"), -1, {{"TUTAR", 1, 255}, {"ADET", 2, 65280}}});
            TRyGridGrfRapor r;
            r.SetComponent(nullptr, &satis.q, nullptr, file);
            r.IniFileYukle(QStringLiteral("R"));
            r.GrfShowing = false;
            QStringList out;
            // The definition is loaded once, before the loop. The second pass reopens the query
            // without calling SetComponent or IniFileYukle again, so the report has to find the
            // new field objects by itself.
            for (int run = 0; run < 2; ++run) {
                if (run == 1) satis.Reopen(QString::fromLatin1(c.after));
                data::TRyMemoryData* t = r.SonucOlustur();
                out << (t ? Rows(t).join(QLatin1Char(' ')) : QStringLiteral("<none>"))
                    << (r.SunucuSonucu() ? QStringLiteral("server") : QStringLiteral("memory"));
            }
            return out.join(QStringLiteral(" / "));
        });
        ASSERT_TRUE(run.ok()) << run.failure().toStdString();
        // Both passes must give the same rows: Ankara with 150 over two rows and Bursa with 55
        // over one. Fields taken by position would give other columns after reopening, since FIYAT
        // and ISKONTO then stand first.
        const QString once = QStringLiteral("Ankara|150|2 Bursa|55|1 / ") +
                             (c.server ? QStringLiteral("server") : QStringLiteral("memory"));
        EXPECT_EQ(run.output, QString(once + QStringLiteral(" / ") + once));
    }
}

// A count is a number whatever it counts: over a date, a time, a date and time, a timestamp or a text, the result
// column holds the number of rows (5 and 30 here), and the chart draws those numbers.
TEST(GrfRun, ACountOverAnyFieldIsANumber) {
    data::TRyMemoryData ds;
    AddField<db::TStringField>(ds, "SUBE");
    AddField<db::TDateTimeField>(ds, "ZAMAN");
    AddField<db::TDateField>(ds, "GUN");
    AddField<db::TTimeField>(ds, "SAAT");
    AddField<db::TSQLTimeStampField>(ds, "KAYIT");
    AddField<db::TStringField>(ds, "NOTLAR");
    ds.Open();
    // The first 5 rows go to group A and the other 30 to group B, which gives the two counts
    // expected below.
    for (int i = 0; i < 35; ++i) {
        ds.Append();
        ds.FieldByName("SUBE")->SetAsString(i < 5 ? QStringLiteral("A") : QStringLiteral("B"));
        for (const char* name : {"ZAMAN", "GUN", "KAYIT"})
            ds.FieldByName(QString::fromLatin1(name))->SetAsDateTime(rtl::EncodeDate(2024, 1, 1) + i);
        // There are 35 rows but 24 hours, so the hour wraps around to stay a valid time.
        ds.FieldByName("SAAT")->SetAsDateTime(rtl::EncodeTime(i % 24, 0, 0, 0));
        ds.FieldByName("NOTLAR")->SetAsString(QStringLiteral("not %1").arg(i));
        ds.Post();
    }
    TRyGridGrfRapor r;
    const QStringList counted = {"ZAMAN", "GUN", "SAAT", "KAYIT", "NOTLAR"};
    std::vector<std::pair<QString, int>> values;
    for (const QString& name : counted)
        values.emplace_back(name, 2);
    Define(r, &ds, "SUBE", -1, values);
    QStringList drawn;
    // Takes the place of the modal display, so Onizleme runs through without a user. The chart
    // form is examined here, while it is open, and mrOk then closes it.
    const vcl::TShowModalFunc old = vcl::SetShowModalFunc([&](vcl::TForm* form) {
        if (auto* f = dynamic_cast<TRyGrafikF*>(form)) {
            for (const TGrfSeri& s : f->CizimVerisi().Seriler) {
                QStringList points;
                for (double v : s.Degerler)
                    points << QString::number(v);
                drawn << s.Baslik + QLatin1Char('=') + points.join(QLatin1Char(','));
            }
            QStringList numbers;
            for (const QString& name : counted) {
                // Checks the type of the columns behind the form's grid as well. A count kept in a
                // date or text field would be listed with " no number" after its name.
                db::TField* f2 = f->RYRXDBGrid1->DataSource()->DataSet()->FindField(name);
                numbers << (f2 && dynamic_cast<db::TNumericField*>(f2) ? name : name + QStringLiteral(" no number"));
            }
            drawn << numbers.join(QLatin1Char(' '));
        }
        form->SetModalResult(vcl::mrOk);
    });
    r.Onizleme(nullptr);
    // The previous function is put back before the test ends, because the lambda refers to local
    // variables of this test.
    vcl::SetShowModalFunc(old);
    // Each series holds the count of A and then of B. The series are ordered by title, while the
    // last entry lists the numeric fields in the order of the definition.
    EXPECT_EQ(drawn, QStringList({"GUN=5,30", "KAYIT=5,30", "NOTLAR=5,30", "SAAT=5,30", "ZAMAN=5,30",
                                  "ZAMAN GUN SAAT KAYIT NOTLAR"}));
    ASSERT_NE(r.SonucOlustur(), nullptr);
    EXPECT_EQ(Rows(r.DescDs()), QStringList({"A|5|5|5|5|5", "B|30|30|30|30|30"}));
}
