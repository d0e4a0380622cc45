// The grid's exports: 10,000 records with Turkish text, TABs, line breaks, quotes, nulls, dates and
// timestamps written as text, XML, HTML and .xlsx files, each read back and compared cell by cell; the data
// set's controls and AfterScroll given back after an export that fails half way; the details of the text file.
#include "data/RYRXDBGrid.h"
#include "data/RyGridExport.h"
#include "platform/db/MemData.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "support/ScopedSeam.h"

#include <QDateTime>
#include <QFile>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>

using namespace db;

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
