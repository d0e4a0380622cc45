// The grid's exports: 10,000 records with Turkish text, TABs, line breaks, quotes, nulls, dates and
// timestamps written as text, XML, HTML and .xlsx files, each read back and compared cell by cell; the data
// set's controls and AfterScroll given back after an export that fails half way; the details of the text file.
#include "data/RYRXDBGrid.h"
#include "data/RyGridExport.h"
#include "platform/db/Column.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "support/BoxRecorder.h"
#include "support/FakeOpener.h"
#include "support/OpenedFiles.h"
#include "support/ScopedEnv.h"
#include "support/ScopedSeam.h"

#include "GridGenelStandIn.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>

using namespace db;
using namespace data;

namespace {

const QString kTurkish = QStringLiteral("Şeker ğüşıöç İĞÜŞÖÇ");

// The values of record i (from 0); a null is an invalid QVariant.
QVariant adOf(int i) {
    if (i % 7 == 6) return {};
    switch (i % 6) {
    case 0:
        return QString(kTurkish + QString(" %1\tsekme").arg(i));
    case 1:
        return QString("Satır %1\r\nikinci satır").arg(i);
    case 2:
        return QString("Yüzde \"%1\" indirim").arg(i);
    case 3:
        return QString("00%1").arg(i);
    case 4:
        return QString("Fiyat %1 ₺ <b>&amp;</b> ]]> son").arg(i);
    default:
        return QString("  ");
    }
}
QVariant aciklamaOf(int i) {
    if (i % 5 == 4) return {};
    return i % 2 ? QString("Not %1\nalt satır\ryeni\tson").arg(i) : QString("Açıklama %1").arg(i);
}
QVariant tutarOf(int i) {
    if (i % 9 == 8) return {};
    return (i % 3 == 0 ? -1 : 1) * (i * 12.5 + 0.25);
}
// Days since 1899-12-30.
double tarihOf(int i) {
    return 45000 + i % 400;
}
QVariant kayitOf(int i) {
    if (i % 11 == 10) return {};
    return 44000 + i % 300 + double((i * 7) % 1440) / 1440.0;
}

QDateTime fromDays(double days) {
    const qint64 ms = qRound64(days * 86400000.0);
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).addMSecs(ms);
}

struct Data {
    TMemoryData ds;
    TDataSource src;
    TIntegerField* kodu;
    TStringField* ad;
    TMemoField* aciklama;
    TFloatField* tutar;
    TDateField* tarih;
    TSQLTimeStampField* kayit;
    TSQLTimeStampField* ozel;
    explicit Data(int records) {
        auto add = [this](auto* f, const char* name) {
            f->SetFieldName(name);
            f->SetDataSet(&ds);
            return f;
        };
        kodu = add(new TIntegerField(&ds), "KODU");
        ad = add(new TStringField(&ds), "AD");
        ad->SetSize(200);
        aciklama = add(new TMemoField(&ds), "ACIKLAMA");
        tutar = add(new TFloatField(&ds), "TUTAR");
        tutar->SetDisplayFormat("#,##0.00;-#,##0.00");
        tarih = add(new TDateField(&ds), "TARIH");
        kayit = add(new TSQLTimeStampField(&ds), "KAYIT");
        kayit->SetDisplayLabel("Kayıt Tarihi");
        ozel = add(new TSQLTimeStampField(&ds), "OZELALANTANIM_ZAMAN");
        ds.Open();
        ds.DisableControls();
        for (int i = 0; i < records; ++i) {
            ds.Append();
            kodu->SetAsInteger(i + 1);
            if (QVariant v = adOf(i); v.isValid()) ad->SetAsString(v.toString());
            if (QVariant v = aciklamaOf(i); v.isValid()) aciklama->SetAsString(v.toString());
            if (QVariant v = tutarOf(i); v.isValid()) tutar->SetAsFloat(v.toDouble());
            tarih->SetAsDateTime(tarihOf(i));
            if (QVariant v = kayitOf(i); v.isValid()) {
                kayit->SetAsDateTime(v.toDouble());
                ozel->SetAsDateTime(v.toDouble());
            }
            ds.Post();
        }
        ds.First();
        ds.EnableControls();
        src.SetDataSet(&ds);
    }
};

struct GridHost {
    vcl::TForm form;
    TRYRXDBGrid* grid;
    explicit GridHost(TDataSource* src, const QStringList& fields) {
        grid = new TRYRXDBGrid(&form, &form);
        for (const QString& name : fields) {
            TColumn* c = grid->Columns().Add();
            c->SetFieldName(name);
        }
        grid->SetDataSource(src);
        form.FinishCreate();
    }
};

const QStringList kAllFields = {"KODU", "AD", "ACIKLAMA", "TUTAR", "TARIH", "KAYIT", "OZELALANTANIM_ZAMAN"};

// The texts the data layer shows for each record: [record][field].
std::vector<QStringList> displayTexts(Data& d, bool memoWhole) {
    std::vector<QStringList> r;
    d.ds.First();
    while (!d.ds.Eof()) {
        QStringList row;
        for (const QString& n : kAllFields) {
            TField* f = d.ds.FieldByName(n);
            row << (memoWhole && f->IsBlob() ? f->AsString() : f->DisplayText());
        }
        r.push_back(row);
        d.ds.Next();
    }
    d.ds.First();
    return r;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a line of the text file makes of a cell: line breaks as blanks, no double quotes, "₺" as "TL".
QString textCell(QString s) {
    s.replace('\t', ' ').replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ').remove('"');
    return s.replace(QString("₺"), "TL");
}

// No exports open anything in the tests; the files opened are recorded.
struct Opened {
    std::vector<std::pair<QString, TGridExportOpen>> files;
    ScopedSeam<TGridExportOpener> seam{SetGridExportOpener, [this](const QString& f, TGridExportOpen how) {
                                           files.emplace_back(f, how);
                                           return true;
                                       }};
};

// The cells of the first sheet of an .xlsx file, read from its XML: (row, column) from 0 -> value, whether it
// is a number (a blank cell is none), and its style index.
struct XlsxCell {
    QString text;
    bool number = false;
    int style = 0;
};
using XlsxSheet = std::map<std::pair<int, int>, XlsxCell>;

QByteArray zipEntry(const QString& path, const char* name) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    QByteArray r;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, name, 0)) {
            r.resize(qsizetype(st.size));
            if (zip_fread(f, r.data(), st.size) != zip_int64_t(st.size)) r.clear();
            zip_fclose(f);
        }
    }
    zip_close(z);
    return r;
}

XlsxSheet readXlsx(const QString& path) {
    QStringList shared;
    QXmlStreamReader ss(zipEntry(path, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"si")
            shared << ss.readElementText(QXmlStreamReader::IncludeChildElements);
    XlsxSheet cells;
    QXmlStreamReader x(zipEntry(path, "xl/worksheets/sheet1.xml"));
    std::pair<int, int> at;
    XlsxCell cell;
    QString type;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"c") {
            const QString ref = x.attributes().value("r").toString();
            int col = 0, i = 0;
            for (; i < ref.size() && ref[i].isLetter(); ++i)
                col = col * 26 + (ref[i].unicode() - 'A' + 1);
            at = {ref.mid(i).toInt() - 1, col - 1};
            type = x.attributes().value("t").toString();
            cell = XlsxCell{};
            cell.style = x.attributes().value("s").toInt();
            cells[at] = cell;
        } else if (x.isStartElement() && (x.name() == u"v" || x.name() == u"is")) {
            QString v = x.readElementText(QXmlStreamReader::IncludeChildElements);
            if (type == "s") v = shared.value(v.toInt());
            cells[at].text = v;
            cells[at].number = type.isEmpty() || type == "n";
        }
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return cells;
}

TEST(GridExport, TenThousandRecordsReadBackCellByCell) {
    constexpr int N = 10000;
    Data d(N);
    GridHost host(&d.src, kAllFields);
    QTemporaryDir dir;
    Opened opened;
    const auto shown = displayTexts(d, false);
    const auto whole = displayTexts(d, true);
    const QString stem = dir.path() + "/TEMP/Temp";

    // Text file: UTF-16LE with BOM, CR LF, the timestamp column in two cells.
    const QString txt = GridExportText(host.grid, stem, 1);
    EXPECT_EQ(txt, stem + "1.txt");
    const QByteArray raw = readFile(txt);
    ASSERT_TRUE(raw.startsWith("\xFF\xFE"));
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData() + 2), (raw.size() - 2) / 2);
    QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), N + 2);
    EXPECT_EQ(lines.takeLast(), "");
    EXPECT_EQ(lines[0], "KODU\tAD\tACIKLAMA\tTUTAR\tTARIH\tKayıt Tarihi\tKayıt Saati\tOZELALANTANIM_ZAMAN");
    for (int i = 0; i < N; ++i) {
        const QStringList cells = lines[i + 1].split('\t');
        ASSERT_EQ(cells.size(), 8) << i;
        const QStringList& s = shown[size_t(i)];
        const QString ad = textCell(s[1]);
        QStringList expected{s[0], ad.startsWith('0') ? "=\"" + ad + "\"" : ad, textCell(whole[size_t(i)][2]), s[3],
                             s[4]};
        if (QVariant k = kayitOf(i); k.isValid()) {
            const QDateTime t = fromDays(k.toDouble());
            expected << t.toString("dd.MM.yyyy") << t.toString("hh:mm");
        } else {
            expected << ""
                     << "";
        }
        expected << textCell(s[6]);
        ASSERT_EQ(cells, expected) << "record " << i;
    }
    EXPECT_TRUE(text.contains("Fiyat 4 TL"));

    // XML: every cell text back as it was (TABs as blanks; the parser reads line breaks as LF).
    const QString xml = GridExportXML(host.grid, stem);
    QXmlStreamReader x(readFile(xml));
    int record = -1, field = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        if (x.name() == u"ROW") {
            ++record;
            field = 0;
        } else if (x.name() != u"ROWS") {
            ASSERT_LT(field, kAllFields.size());
            EXPECT_EQ(x.name().toString(), kAllFields[field]);
            QString e = whole[size_t(record)][field];
            e.replace('\t', ' ').replace("\r\n", "\n").replace('\r', '\n');
            ASSERT_EQ(x.readElementText(), e) << "record " << record << " field " << field;
            ++field;
        }
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    EXPECT_EQ(record, N - 1);

    // HTML: one row per record, texts escaped; blanks written "&nbsp", double quotes removed.
    const QString html = GridExportHTML(host.grid, stem);
    const QString page = QString::fromUtf8(readFile(html).mid(3));
    static const QRegularExpression rowRe("<TR>(.*?)</TR>", QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cellRe("<TD[^>]*>(.*?)</TD>", QRegularExpression::DotMatchesEverythingOption);
    int r = 0;
    for (auto m = rowRe.globalMatch(page); m.hasNext(); ++r) {
        const QString row = m.next().captured(1);
        int c = 0;
        for (auto cm = cellRe.globalMatch(row); cm.hasNext(); ++c) {
            const QString got = cm.next().captured(1);
            QString e = whole[size_t(r)][c];
            e.replace('\t', ' ').remove('"');
            if (e.trimmed().isEmpty()) {
                ASSERT_EQ(got, "&nbsp") << r << "," << c;
                continue;
            }
            QString back = got;
            back.replace("&nbsp", " ").replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
            ASSERT_EQ(back, e) << "record " << r << " field " << c;
        }
        ASSERT_EQ(c, kAllFields.size());
    }
    EXPECT_EQ(r, N);

    // Formatted .xlsx: captions, numbers as numbers, texts whole (line breaks as LF), nulls empty.
    const QString xlsx = GridExportFormattedXlsx(host.grid, false, stem);
    EXPECT_EQ(xlsx, stem + "1.xlsx");
    const XlsxSheet sheet = readXlsx(xlsx);
    for (int c = 0; c < kAllFields.size(); ++c)
        EXPECT_EQ(sheet.at({0, c}).text, c == 5 ? "Kayıt Tarihi" : kAllFields[c]);
    for (int i = 0; i < N; ++i) {
        const int row = i + 1;
        EXPECT_EQ(sheet.at({row, 0}).text, QString::number(i + 1));
        ASSERT_TRUE(sheet.at({row, 0}).number);
        for (int c : {1, 2, 4, 5, 6}) {
            QString e = whole[size_t(i)][c];
            e.replace("\r\n", "\n").replace('\r', '\n');
            ASSERT_FALSE(sheet.at({row, c}).number);
            ASSERT_EQ(sheet.at({row, c}).text, e) << "record " << i << " field " << c;
        }
        const XlsxCell& tutar = sheet.at({row, 3});
        if (QVariant v = tutarOf(i); v.isValid()) {
            ASSERT_TRUE(tutar.number);
            ASSERT_DOUBLE_EQ(tutar.text.toDouble(), v.toDouble()) << i;
        } else {
            ASSERT_TRUE(tutar.text.isEmpty()) << i;
        }
    }
    // The empty row after the records.
    EXPECT_EQ(sheet.count({N + 1, 0}), 0u);

    ASSERT_EQ(opened.files.size(), 4u);
    EXPECT_EQ(opened.files[0], std::make_pair(txt, TGridExportOpen::Spreadsheet));
    EXPECT_EQ(opened.files[1], std::make_pair(xml, TGridExportOpen::Document));
    EXPECT_EQ(opened.files[3], std::make_pair(xlsx, TGridExportOpen::Document));
}

} // namespace

namespace {

using Export = std::function<void(TRYRXDBGrid*, const QString&)>;
const std::vector<std::pair<const char*, Export>> kExports = {
    {"text", [](TRYRXDBGrid* g, const QString& s) { GridExportText(g, s, 1); }},
    {"workbook", [](TRYRXDBGrid* g, const QString& s) { GridExportText(g, s, 2); }},
    {"xml", [](TRYRXDBGrid* g, const QString& s) { GridExportXML(g, s); }},
    {"html", [](TRYRXDBGrid* g, const QString& s) { GridExportHTML(g, s); }},
    {"mail", [](TRYRXDBGrid* g, const QString&) { GridExportMailHTML(g); }},
};

// A grid whose data set's AfterScroll counts its calls, in a form with a status bar ("Kayıt", "1000").
struct WalkHost {
    Data d{1000};
    GridHost host{&d.src, kAllFields};
    vcl::TStatusBar* bar = new vcl::TStatusBar(nullptr, &host.form);
    int afterScroll = 0;
    WalkHost() {
        bar->AddPanel("Kayıt", 100);
        bar->AddPanel("1000", 100);
        bar->resize(600, 20);
        host.grid->SetStatusBar(bar);
        d.ds.AfterScroll = [this](TDataSet*) { ++afterScroll; };
    }
};

// What the progress factory was asked for, and whether the bar is still there.
struct ProgressLog {
    struct Bar : IGridExportProgress {
        ProgressLog* log;
        explicit Bar(ProgressLog* l) : log(l) { ++log->alive; }
        ~Bar() override { --log->alive; }
        void SetPosition(int p) override { log->position = p; }
    };
    QString statement;
    int max = -1, alive = 0, position = 0;
    ScopedSeam<TGridExportProgressFactory> seam{SetGridExportProgressFactory,
                                                [this](vcl::TStatusBar*, const QString& s, int m) {
                                                    statement = s;
                                                    max = m;
                                                    return std::make_unique<Bar>(this);
                                                }};
};

TEST(GridExport, WalkShowsProgressAndGivesBackControlsAndAfterScroll) {
    for (const auto& [name, run] : kExports) {
        SCOPED_TRACE(name);
        WalkHost w;
        QTemporaryDir dir;
        Opened opened;
        ProgressLog progress;
        // During the walk: controls disabled, AfterScroll detached, the bar alive.
        int seen = 0;
        bool disabled = true, detached = true, barShown = true;
        w.d.kodu->OnGetText = [&](TField* f, QString& t, bool) {
            ++seen;
            disabled = disabled && w.d.ds.ControlsDisabled();
            detached = detached && !w.d.ds.AfterScroll;
            barShown = barShown && progress.alive == 1;
            t = QString::number(f->AsInteger());
        };
        run(w.host.grid, dir.path() + "/Temp");
        EXPECT_GE(seen, 1000);
        EXPECT_TRUE(disabled && detached && barShown);
        EXPECT_EQ(progress.max, 1000);
        EXPECT_EQ(progress.position, 1000);
        EXPECT_EQ(progress.alive, 0);
        EXPECT_FALSE(w.d.ds.ControlsDisabled());
        // Given back and called once for the data set.
        EXPECT_EQ(w.afterScroll, 1);
        ASSERT_TRUE(w.d.ds.AfterScroll);
    }
}

TEST(GridExport, FailureHalfWayGivesBackControlsAndAfterScroll) {
    for (const auto& [name, run] : kExports) {
        SCOPED_TRACE(name);
        WalkHost w;
        QTemporaryDir dir;
        Opened opened;
        w.d.kodu->OnGetText = [](TField* f, QString& t, bool) {
            if (f->AsInteger() == 500) throw rtl::Exception("okunamadı");
            t = QString::number(f->AsInteger());
        };
        EXPECT_THROW(run(w.host.grid, dir.path() + "/Temp"), rtl::Exception);
        EXPECT_FALSE(w.d.ds.ControlsDisabled());
        // The built-in progress bar is gone, the status text stays.
        EXPECT_TRUE(w.bar->findChildren<QProgressBar*>().isEmpty());
        EXPECT_EQ(w.bar->Panels(0).Text, "Kayıt");
        ASSERT_TRUE(w.d.ds.AfterScroll);
        w.d.ds.AfterScroll(&w.d.ds);
        EXPECT_EQ(w.afterScroll, 1);
        EXPECT_TRUE(opened.files.empty());
        // Nothing half written is left.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty())
            << QDir(dir.path()).entryList(QDir::Files).join(",").toStdString();
    }
}

} // namespace

namespace {

// Two records: a code that is text, an integer, an amount (right-aligned), a timestamp.
struct Small {
    TMemoryData ds;
    TDataSource src;
    TStringField* kod = new TStringField(&ds);
    TIntegerField* sayi = new TIntegerField(&ds);
    TFloatField* tutar = new TFloatField(&ds);
    TSQLTimeStampField* zaman = new TSQLTimeStampField(&ds);
    Small() {
        kod->SetFieldName("KOD");
        kod->SetDisplayLabel("Stok Kodu");
        sayi->SetFieldName("SAYI");
        tutar->SetFieldName("TUTAR");
        tutar->SetDisplayFormat("0.00");
        zaman->SetFieldName("ZAMAN");
        zaman->SetDisplayLabel("İşlem Tarihi");
        for (TField* f : std::initializer_list<TField*>{kod, sayi, tutar, zaman})
            f->SetDataSet(&ds);
        ds.Open();
        ds.Append();
        kod->SetAsString("0042 \"A\" <x>&]]>");
        sayi->SetAsInteger(42);
        tutar->SetAsFloat(1.5);
        zaman->SetAsDateTime(45292.5); // 01.01.2024 12:00
        ds.Post();
        ds.Append();
        kod->SetAsString(" ");
        sayi->SetAsInteger(7);
        ds.Post();
        ds.First();
        src.SetDataSet(&ds);
    }
};

QString utf16File(const QString& path) {
    const QByteArray raw = readFile(path);
    if (!raw.startsWith("\xFF\xFE")) return "no BOM";
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData() + 2), (raw.size() - 2) / 2);
}

TEST(GridExport, SmallGridFilesLineByLine) {
    Small s;
    GridHost host(&s.src, {"KOD", "SAYI", "TUTAR", "ZAMAN"});
    QTemporaryDir dir;
    Opened opened;
    const QString stem = dir.path() + "/Temp";

    // Text: leading zeros of a text kept as a formula, quotes removed, the empty timestamp as two cells.
    EXPECT_EQ(utf16File(GridExportText(host.grid, stem, 3)), "Stok Kodu\tSAYI\tTUTAR\tİşlem Tarihi\tİşlem Saati\r\n"
                                                             "=\"0042 A <x>&]]>\"\t42\t1,50\t01.01.2024\t12:00\r\n"
                                                             " \t7\t\t\t\r\n");

    const QByteArray bom("\xEF\xBB\xBF");
    EXPECT_EQ(readFile(GridExportXML(host.grid, stem)),
              bom + "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<ROWS>\r\n<ROW>\r\n"
                    "<KOD><![CDATA[0042 \"A\" <x>&]]]]><![CDATA[>]]></KOD>\r\n<SAYI><![CDATA[42]]></SAYI>\r\n"
                    "<TUTAR><![CDATA[1,50]]></TUTAR>\r\n<ZAMAN><![CDATA[01.01.2024 12:00:00]]></ZAMAN>\r\n</ROW>\r\n"
                    "<ROW>\r\n<KOD><![CDATA[ ]]></KOD>\r\n<SAYI><![CDATA[7]]></SAYI>\r\n<TUTAR><![CDATA[]]></TUTAR>\r\n"
                    "<ZAMAN><![CDATA[]]></ZAMAN>\r\n</ROW>\r\n</ROWS>\r\n");

    const QString html = QString::fromUtf8(readFile(GridExportHTML(host.grid, stem)).mid(3));
    const QStringList lines = html.split("\r\n");
    ASSERT_EQ(lines.size(), 11) << html.toStdString();
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines[5], "<TR style=\"BACKGROUND=silver; color:black\"><TD><strong>Stok&nbspKodu</strong></TD>"
                        "<TD><strong>SAYI</strong></TD><TD><strong>TUTAR</strong></TD>"
                        "<TD><strong>İşlem&nbspTarihi</strong></TD></TR>");
    EXPECT_EQ(lines[6], "<TR><TD>0042&nbspA&nbsp&lt;x&gt;&amp;]]&gt;</TD><TD class=ALIGNRIGHT>42</TD>"
                        "<TD class=ALIGNRIGHT>1,50</TD><TD>01.01.2024&nbsp12:00:00</TD></TR>");
    EXPECT_EQ(lines[7], "<TR><TD>&nbsp</TD><TD class=ALIGNRIGHT>7</TD><TD>&nbsp</TD><TD>&nbsp</TD></TR>");
    EXPECT_EQ(lines[8], "</TABLE>");
    EXPECT_EQ(lines[9], "</BODY> </HTML>");

    const QString td = "<td style=\"height:12px;font-family:Tahoma;font-size:12px;border-right:#000000 1px solid;"
                       "border-bottom:#000000 1px solid\">";
    const QString right = "<td style=\"text-align:right;height:12px;font-family:Tahoma;font-size:12px;"
                          "border-right:#000000 1px solid;border-bottom:#000000 1px solid\">";
    EXPECT_EQ(GridExportMailHTML(host.grid),
              "<html>\r\n<title>Rapor</title>\r\n<body>\r\n<table border= \"0\" cellspacing=\"0\" cellpadding=\"3\" "
              "style=\"border-left:#000000 1px solid;border-top:#000000 1px solid\">\r\n"
              "<tr style=\"background: silver; color:black;font-weight: bold\">" +
                  td + "Stok Kodu</td>" + td + "SAYI</td>" + td + "TUTAR</td>" + td + "İşlem Tarihi</td></tr>\r\n" +
                  "<tr>" + td + "0042 \"A\" &lt;x&gt;&amp;]]&gt; </td>" + right + "42 </td>" + right + "1,50 </td>" +
                  td + "01.01.2024 12:00:00 </td>\r\n" + "<tr>" + td + " </td>" + right + "7 </td>" + td + " </td>" +
                  td + " </td>\r\n</table></body> </html>");
}

TEST(GridExport, TextFileNumberingAndPassword) {
    Small s;
    GridHost host(&s.src, {"KOD", "SAYI"});
    QTemporaryDir dir;
    Opened opened;
    const QString stem = dir.path() + "/Temp";
    // Temp1.txt held open by the spreadsheet program (its lock file beside it): Temp2.txt is written.
    QFile lock(dir.path() + "/.~lock.Temp1.txt#");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    EXPECT_EQ(GridExportText(host.grid, stem, 1), stem + "2.txt");

    // Without a cipher a protected export is refused; with one, every cell is enciphered.
    EXPECT_THROW(GridExportText(host.grid, stem, 1, "gizli"), rtl::Exception);
    ScopedSeam<TGridExportCipher> cipher(
        SetGridExportCipher,
        [](vcl::TComponent*, const QString& d, const QString& p) -> QString { return "<" + p + ":" + d + ">"; });
    EXPECT_EQ(utf16File(GridExportText(host.grid, stem, 1, " gizli ")),
              QString("Stok Kodu\tSAYI\t< gizli :" + GridExportPasswordWord() + ">\t" + GridExportPasswordMarker() +
                      "\r\n< gizli :=\"0042 A <x>&]]>\">\t< gizli :42>\r\n< gizli : >\t< gizli :7>\r\n"));
    // Nothing at all without an active data set.
    s.ds.Close();
    EXPECT_EQ(GridExportText(host.grid, stem, 1), "");
    EXPECT_EQ(GridExportMailHTML(host.grid), "");
    EXPECT_EQ(GridExportFormattedXlsx(host.grid, false, stem), "");
}

} // namespace

namespace {

// The look of a cell style of an .xlsx file: fill colour (RGB, empty for none), bold, number format code.
struct XlsxStyle {
    QString fill;
    bool bold = false;
    QString numFormat;
};

std::vector<XlsxStyle> readStyles(const QString& path) {
    QXmlStreamReader x(zipEntry(path, "xl/styles.xml"));
    std::map<int, QString> numFmts = {{0, ""}, {1, "0"}, {2, "0.00"}};
    std::vector<bool> fontBold;
    std::vector<QString> fills;
    std::vector<XlsxStyle> styles;
    QString section;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        const auto n = x.name();
        const auto a = x.attributes();
        if (n == u"numFmt") {
            numFmts[a.value("numFmtId").toInt()] = a.value("formatCode").toString();
        } else if (n == u"fonts" || n == u"fills" || n == u"cellXfs" || n == u"cellStyleXfs") {
            section = n.toString();
        } else if (section == "fonts" && n == u"font") {
            fontBold.push_back(false);
        } else if (section == "fonts" && n == u"b") {
            fontBold.back() = true;
        } else if (section == "fills" && n == u"fill") {
            fills.push_back("");
        } else if (section == "fills" && n == u"fgColor") {
            fills.back() = a.value("rgb").toString().right(6);
        } else if (section == "cellXfs" && n == u"xf") {
            styles.push_back({fills.at(a.value("fillId").toUInt()), fontBold.at(a.value("fontId").toUInt()),
                              numFmts[a.value("numFmtId").toInt()]});
        }
    }
    return styles;
}

// A grid of its own data set: NAME and a few records, with a data set for the rows.
struct NamedGrid {
    TMemoryData ds;
    TDataSource src;
    std::unique_ptr<GridHost> host;
    NamedGrid(const QString& prefix, int records) {
        auto* ad = new TStringField(&ds);
        ad->SetFieldName("AD");
        ad->SetDataSet(&ds);
        auto* tutar = new TFloatField(&ds);
        tutar->SetFieldName("TUTAR");
        tutar->SetDisplayFormat("#,##0.000;-#,##0.000");
        tutar->SetDataSet(&ds);
        ds.Open();
        for (int i = 0; i < records; ++i) {
            ds.Append();
            ad->SetAsString(prefix + QString::number(i + 1));
            tutar->SetAsFloat(i + 0.125);
            ds.Post();
        }
        ds.First();
        src.SetDataSet(&ds);
        host = std::make_unique<GridHost>(&src, QStringList{"AD", "TUTAR"});
    }
    TRYRXDBGrid* grid() const { return host->grid; }
};

TEST(GridExport, FormattedWorkbookWithHeaderDetailAndSubTotalGrids) {
    NamedGrid master("M", 2), header("H", 1), detail("D", 2), subTotal("S", 1), empty("E", 0);
    auto add = [&](NamedGrid& g, TRYDBGridDGType type) {
        TDetailGrid* d = master.grid()->RY_DetailGrid().Add();
        d->SetGrid(g.grid());
        d->SetGridType(type);
    };
    add(header, dgtHeader);
    add(empty, dgtHeader);
    add(detail, dgtDetail);
    add(subTotal, dgtSubTotal);
    // A detail that lists its master again is not written inside itself.
    TDetailGrid* back = detail.grid()->RY_DetailGrid().Add();
    back->SetGrid(master.grid());
    back->SetGridType(dgtDetail);
    // AfterScroll stays attached (details follow their master's record); controls are enabled again.
    int scrolled = 0;
    master.ds.AfterScroll = [&](TDataSet*) { ++scrolled; };
    master.grid()->Columns()[0]->Title().SetColor(vcl::clYellow);
    TGridFont bold = master.grid()->Columns()[0]->Title().Font();
    bold.Font.setBold(true);
    master.grid()->Columns()[0]->Title().SetFont(bold);
    QTemporaryDir dir;
    Opened opened;
    const QString stem = dir.path() + "/TEMP/Temp";

    auto column = [](const XlsxSheet& s, int col, int rows) {
        QStringList r;
        for (int row = 0; row < rows; ++row)
            r << (s.count({row, col}) ? s.at({row, col}).text : "-");
        return r;
    };
    const QString plain = GridExportFormattedXlsx(master.grid(), false, stem);
    EXPECT_EQ(column(readXlsx(plain), 0, 4), QStringList({"AD", "M1", "M2", "-"}));

    const QString detailed = GridExportFormattedXlsx(master.grid(), true, stem);
    // The file of the first export is written again (no program holds it open).
    EXPECT_EQ(detailed, plain);
    const XlsxSheet s = readXlsx(detailed);
    // Header grid, the master's title, each master row followed by the detail grid one column to the right,
    // an empty row, the sub-total grid; the grid without records writes nothing.
    EXPECT_EQ(column(s, 0, 18), QStringList({"AD", "H1", "-", "AD", "M1", "-", "-", "-", "-", "M2", "-", "-", "-", "-",
                                             "-", "AD", "S1", "-"}));
    EXPECT_EQ(column(s, 1, 15), QStringList({"TUTAR", "0.125", "-", "TUTAR", "0.125", "AD", "D1", "D2", "-", "1.125",
                                             "AD", "D1", "D2", "-", "-"}));
    EXPECT_EQ(s.at({6, 2}).text, "0.125");
    EXPECT_GE(scrolled, 4);
    EXPECT_FALSE(master.ds.ControlsDisabled());
    EXPECT_FALSE(detail.ds.ControlsDisabled());

    // Looks: the title's own colour and font; the alternate colour on every second record; three decimals
    // from the display format.
    const std::vector<XlsxStyle> styles = readStyles(detailed);
    auto style = [&](int row, int col) { return styles.at(size_t(s.at({row, col}).style)); };
    EXPECT_EQ(style(3, 0).fill, "FFFF00");
    EXPECT_TRUE(style(3, 0).bold);
    EXPECT_EQ(style(3, 1).fill, "");
    EXPECT_FALSE(style(3, 1).bold);
    EXPECT_EQ(style(4, 0).fill, "D2E9FF");
    EXPECT_FALSE(style(4, 0).bold);
    EXPECT_EQ(style(9, 0).fill, "");
    EXPECT_EQ(style(4, 1).numFormat, "0.000");
    EXPECT_EQ(opened.files.back(), std::make_pair(detailed, TGridExportOpen::Document));
}

TEST(GridExport, PlainWorkbookCaptionsAndNumbers) {
    Small s;
    GridHost host(&s.src, {"KOD", "SAYI", "TUTAR", "ZAMAN"});
    QTemporaryDir dir;
    Opened opened;
    const QString name = GridExportText(host.grid, dir.path() + "/Temp", 2);
    EXPECT_EQ(name, dir.path() + "/Temp0.xlsx");
    const XlsxSheet sheet = readXlsx(name);
    const std::vector<XlsxStyle> styles = readStyles(name);
    EXPECT_EQ(sheet.at({0, 0}).text, "Stok Kodu");
    EXPECT_TRUE(styles.at(size_t(sheet.at({0, 0}).style)).bold);
    EXPECT_EQ(sheet.at({1, 0}).text, "0042 \"A\" <x>&]]>");
    EXPECT_TRUE(sheet.at({1, 1}).number);
    EXPECT_EQ(sheet.at({1, 1}).text, "42");
    EXPECT_EQ(sheet.at({1, 2}).text, "1.5");
    // A display format without ";" gives no decimals.
    EXPECT_EQ(styles.at(size_t(sheet.at({1, 2}).style)).numFormat, "0");
    // The timestamp as a date serial, nulls left empty.
    EXPECT_EQ(sheet.at({1, 3}).text, "45292.5");
    EXPECT_EQ(sheet.count({2, 2}), 0u);
    // Written again over the same name.
    EXPECT_EQ(GridExportText(host.grid, dir.path() + "/Temp", 0), name);
}

} // namespace

namespace {

TEST(GridExport, XmlElementNamesAndTextsAlwaysParse) {
    TMemoryData ds;
    auto* f = new TStringField(&ds);
    f->SetFieldName("1 AD<x>");
    f->SetDataSet(&ds);
    ds.Open();
    ds.Append();
    f->SetAsString(QString("a\x01"
                           "b]]>c") +
                   QChar(0xFFFF));
    ds.Post();
    TDataSource src;
    src.SetDataSet(&ds);
    GridHost host(&src, {"1 AD<x>"});
    QTemporaryDir dir;
    Opened opened;
    QXmlStreamReader x(readFile(GridExportXML(host.grid, dir.path() + "/Temp")));
    QStringList seen;
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() != u"ROWS" && x.name() != u"ROW")
            seen << x.name().toString() + "=" + x.readElementText();
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    EXPECT_EQ(seen, QStringList({"__AD_x_=ab]]>c"}));
}

} // namespace

namespace {

TEST(GridExport, TheOpenOfficeTextOpensInCalcAndTheExcelTextInTheSpreadsheetProgram) {
    Small s;
    GridHost host(&s.src, {"KOD", "SAYI"});
    QTemporaryDir dir;
    Opened opened;
    const QString excel = GridExportText(host.grid, dir.path() + "/Temp", 1);
    const QString calc = GridExportText(host.grid, dir.path() + "/Temp", 3);
    ASSERT_EQ(opened.files.size(), 2u);
    EXPECT_EQ(opened.files[0], std::make_pair(excel, TGridExportOpen::Spreadsheet));
    EXPECT_EQ(opened.files[1], std::make_pair(calc, TGridExportOpen::Calc));
    // Calc opens the tab-separated UTF-16 text through its own import, whatever the file's ending says.
    ScopedEnv office("MIRLET_OFFICE", "/opt/ofis/soffice");
    EXPECT_EQ(GridExportCalcCommand("/tmp/a b.txt"),
              QStringList({"/opt/ofis/soffice", "--calc", "--infilter=Text - txt - csv (StarCalc):9,34,65535", "-o",
                           "/tmp/a b.txt"}));
}

// Every export that hands its file to the desktop, on a desktop without default programs and without an office
// program: every file goes to the desktop's opener.
struct DesktopExports {
    Small s;
    GridHost host{&s.src, {"KOD", "SAYI", "TUTAR"}};
    GridGenelStandIn genel;
    QTemporaryDir dir;
    ScopedEnv config{"XDG_CONFIG_HOME", dir.path() + "/config"};
    ScopedEnv configDirs{"XDG_CONFIG_DIRS", dir.path() + "/none"};
    ScopedEnv data{"XDG_DATA_HOME", dir.path() + "/data"};
    ScopedEnv dataDirs{"XDG_DATA_DIRS", dir.path() + "/none"};
    ScopedEnv office{"MIRLET_OFFICE", dir.path() + "/ofis-yok/soffice"};
    const QString stem = dir.path() + "/Aktarim/Temp";
    struct Export {
        const char* what;
        std::function<QString()> run;
    };
    const std::vector<Export> exports{
        {"text for Excel", [this] { return GridExportText(host.grid, stem, 1); }},
        {"text for Calc", [this] { return GridExportText(host.grid, stem, 3); }},
        {"XML", [this] { return GridExportXML(host.grid, stem); }},
        {"HTML", [this] { return GridExportHTML(host.grid, stem); }},
        {"workbook", [this] { return GridExportText(host.grid, stem, 0); }},
        {"formatted workbook", [this] { return GridExportFormattedXlsx(host.grid, false, stem); }},
    };
    // The box that tells where the file is and that no program opened it.
    static QString NotOpened(const QString& file) {
        return "tr:Uyarı|tr:Dosya yazıldı:\r\n" + QDir::toNativeSeparators(file) +
               "\r\n\r\ntr:Dosyayı açacak bir program bulunamadı.|30";
    }
};

// Where nothing opens the file (no spreadsheet program, no office, an opener that finds no program), the user is
// told, through the translator, that the file was written, where, and that no program opened it. A file that opens
// is not reported.
TEST(GridExport, AWrittenFileThatNoProgramOpensIsReportedWithItsPlace) {
    DesktopExports d;
    OpenedFiles desktop;
    for (const auto& c : d.exports)
        for (const bool open : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (open ? ", opened" : ", nothing opens it"));
            desktop.Reset(open);
            const QString file = c.run();
            ASSERT_TRUE(QFile::exists(file));
            EXPECT_EQ(desktop.handed, QStringList{file});
            if (open)
                EXPECT_EQ(desktop.boxes, QStringList());
            else
                EXPECT_EQ(desktop.boxes, QStringList{DesktopExports::NotOpened(file)});
        }
}

// On the usual desktop xdg-open takes every file, ends with an error when it finds no program for it, and may run
// the program it found in the foreground until that ends. The exports never wait for it: the user is told where the
// file is when the opener gives up, whenever that is, and nothing is said while the program runs or after it.
TEST(GridExport, AFileTheDesktopsOpenerGivesUpOnIsReportedWhenTheOpenerEnds) {
    DesktopExports d;
    FakeOpener opener;
    BoxRecorder boxes;
    QStringList told;
    int runs = 0;
    for (const auto& e : d.exports)
        for (const int code : {3, 4, 0}) {
            SCOPED_TRACE(std::string(e.what) + ", the opener ends with " + std::to_string(code));
            opener.Next(code);
            const QString file = e.run();
            opener.Settle(++runs);
            EXPECT_EQ(opener.Targets().value(runs - 1), file);
            if (code != 0) told << DesktopExports::NotOpened(file);
            EXPECT_EQ(boxes.Lines(), told);
        }
    // A held opener: the export is back while it runs, and nothing is said while it runs or after it ends well.
    opener.Next(0, true);
    QString held;
    {
        HangGuard guard("an export whose opener runs on");
        held = GridExportHTML(d.host.grid, d.stem);
        ProcessEventsUntil([&] { return opener.Targets().size() == runs + 1; });
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(opener.Targets().back(), held);
    EXPECT_EQ(boxes.Lines(), told);
    opener.Release();
    opener.Settle(++runs);
    EXPECT_EQ(boxes.Lines(), told);

    // The grid's own general component goes while the opener runs and then gives up: the default one tells.
    auto own = std::make_unique<vcl::TObjectComponent>(nullptr);
    d.host.grid->SetRyGenel1(own.get());
    opener.Next(3, true);
    const QString late = GridExportHTML(d.host.grid, d.stem);
    own.reset();
    d.genel.translatedFor.clear();
    opener.Release();
    opener.Settle(++runs);
    EXPECT_EQ(boxes.Lines(), told << DesktopExports::NotOpened(late));
    EXPECT_EQ(d.genel.translatedFor, QList<const vcl::TComponent*>(3, &d.genel.component));
}

// File names as the family writes them, with "\" between folders or on a drive, name the file in its folder: the
// grid's layout is saved and loaded there, and each export writes its file there.
TEST(GridFiles, FamilyPathsNameTheFileInItsFolder) {
    Small s;
    GridHost host(&s.src, {"KOD", "SAYI"});
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Rapor/Aylik/";
    ASSERT_TRUE(QDir().mkpath(folder));
    ScopedEnv drives("MIRLET_DRIVES", "C=" + dir.path());
    Opened opened;
    const struct {
        const char* what;
        QString stem;
    } paths[] = {
        {"folders after \\", dir.path() + "/Rapor\\Aylik\\"},
        {"drive path", "C:\\rapor\\AYLIK\\"},
    };
    for (const auto& p : paths) {
        SCOPED_TRACE(p.what);
        opened.files.clear();
        QFile::remove(folder + "Izgara.agr");
        TColumn* sayi = host.grid->Columns()[1];
        sayi->SetWidth(77);
        host.grid->Save(p.stem + "Izgara.ini");
        EXPECT_TRUE(QFile::exists(folder + "Izgara.agr"));
        sayi->SetWidth(20);
        host.grid->Load(p.stem + "Izgara.ini");
        EXPECT_EQ(sayi->Width(), 77);
        host.grid->HTMLAktar(p.stem + "Rapor");
        host.grid->ExportToXML(p.stem + "Rapor");
        host.grid->ExcelAktar(p.stem + "Temp", 0, 1, QString());
        QStringList files;
        for (const auto& [file, how] : opened.files)
            files << file;
        EXPECT_EQ(files, QStringList({folder + "Rapor.html", folder + "Rapor.xml", folder + "Temp1.txt"}));
        for (const QString& file : files)
            EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
        QStringList misnamed;
        for (QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            if (const QString name = it.next(); name.contains(u'\\')) misnamed << name;
        EXPECT_EQ(misnamed, QStringList());
    }
}

} // namespace
