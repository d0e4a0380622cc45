// TRyExcel against a real headless LibreOffice that the tests start (once per test process, which each case
// is under CTest): cells of each format written and read back, enciphered cells, the write event, sheets,
// ranges, sizes and files; and the errors of a closed component and of a missing office.

#include "data/RyExcel.h"
#include "platform/office/CalcOffice.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Colors.h"

#include "support/HangGuard.h"
#include "support/ScopedEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>
#include <xlsxwriter.h>

using namespace data;

namespace {

QString MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const rtl::Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

// Ends the tests' office, also when an assertion ended the test early, and checks that nothing of it is
// left running.
class OfficeTest : public ::testing::Test {
protected:
    void TearDown() override {
        QList<qint64> pids;
        if (const auto office = office::CalcOffice::Current()) pids = office->ProcessIds();
        EXPECT_FALSE(pids.isEmpty()) << "the test started an office";
        excel.SetActive(false);
        other.SetActive(false);
        office::CalcOffice::ShutdownShared();
        for (const qint64 pid : pids)
            EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(pid))) << "process " << pid << " still runs";
    }
    QString File(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    HangGuard guard{"office test", 280};
    QTemporaryDir dir;
    TRyExcel excel;
    TRyExcel other;
};

} // namespace

TEST(RyExcel, ClosedComponentRaisesAndAMissingOfficeFailsTheOpen) {
    HangGuard guard("missing office", 60);
    QTemporaryDir dir;
    TRyExcel excel;
    EXPECT_EQ(MessageOf([&] { excel.GetStrValue(1, 1); }), QStringLiteral("Baglanti Kurulmadı..."));
    EXPECT_EQ(MessageOf([&] { excel.SetDeger2(1, 1, QStringLiteral("x")); }), QStringLiteral("Baglanti Kurulmadı..."));
    EXPECT_EQ(MessageOf([&] { excel.Save(); }), QStringLiteral("Baglanti Kurulmadı..."));
    EXPECT_EQ(MessageOf([&] { excel.IsActive(); }), QStringLiteral("Bağlantı Kurulamadı..."));

    ScopedEnv program("MIRLET_OFFICE", dir.filePath(QStringLiteral("yok/soffice")));
    const QString message =
        MessageOf([&] { excel.OpenFile(dir.filePath(QStringLiteral("a.xlsx")), QString(), 1, nullptr, OOExcel); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("LibreOffice başlatılamadı: "))) << message.toStdString();
    EXPECT_FALSE(excel.Active());
    EXPECT_EQ(MessageOf([&] { excel.GetStrValue(1, 1); }), QStringLiteral("Baglanti Kurulmadı..."));
}

TEST(RyExcel, SizesAndFileUrls) {
    EXPECT_EQ(TRyExcel::CalcSize(75), 2128);
    EXPECT_EQ(TRyExcel::CalcSize(0), 0);
    EXPECT_EQ(TRyExcel::FileUrl(QStringLiteral("/tmp/a b/Çizelge.xlsx")),
              QStringLiteral("file:///tmp/a%20b/%C3%87izelge.xlsx"));
    EXPECT_EQ(TRyExcel::FileUrl(QStringLiteral("file:///x/y.ods")), QStringLiteral("file:///x/y.ods"));
    ScopedEnv drives("MIRLET_DRIVES", QStringLiteral("C=/srv/c"));
    EXPECT_EQ(TRyExcel::FileUrl(QStringLiteral("C:\\Rapor\\a.xlsx")), QStringLiteral("file:///srv/c/Rapor/a.xlsx"));
}

TEST_F(OfficeTest, CellsOfEachFormatAndEncipheredCellsRoundTrip) {
    const QString file = File("hücreler.xlsx");
    excel.OpenFile(file, QString(), 1, nullptr, MSExcel);
    ASSERT_TRUE(excel.IsActive());
    EXPECT_TRUE(QFile::exists(file)) << "a new file is stored at once";

    struct Cell {
        THucreFormati format;
        const char* text;
        int numberFormat;
    };
    const Cell cells[] = {
        {hfMetin, "Çağrı İşleri şğü", 100},
        {hfTarih, "16-12-2026", 37},
        {hfPara, "1.234,56", 106},
        {hfSayi, "42", 0},
        {hfGenel, "genel", 100},
        {hfNone, "biçimsiz", 0},
    };
    for (int i = 0; i < int(std::size(cells)); ++i) {
        excel.SetDeger(1, i + 1, QString::fromUtf8(cells[i].text), cells[i].format, -1, QString(), 0, 0, hhNone, -1, -1,
                       -1);
    }
    for (int i = 0; i < int(std::size(cells)); ++i) {
        SCOPED_TRACE(cells[i].text);
        EXPECT_EQ(excel.GetStrValue(1, i + 1), QString::fromUtf8(cells[i].text));
        EXPECT_EQ(excel.CellProperty(1, i + 1, QStringLiteral("NumberFormat")).toInt(), cells[i].numberFormat);
    }

    // Texts that hold numbers are read through their digits.
    excel.SetDeger3(2, 2, QStringLiteral("12,5 kg"));
    EXPECT_EQ(excel.GetIntValue(2, 2), 125) << "decimal separators are skipped, the rest ends the number";
    excel.SetDeger3(2, 3, QStringLiteral("adet"));
    EXPECT_EQ(excel.GetIntValue(2, 3), 0);
    EXPECT_EQ(double(excel.GetExtValue(2, 3)), 0.0);

    // Alignment and font: each property as the office keeps it.
    excel.SetDeger(3, 1, QStringLiteral("biçimli"), hfMetin, 14, QStringLiteral("DejaVu Sans"), 0x0000FF, 0xFFCC00,
                   hhCenter, 1, 1, 1);
    EXPECT_EQ(excel.CellProperty(3, 1, QStringLiteral("ParaAdjust")).toInt(), 3);
    EXPECT_EQ(excel.CellProperty(3, 1, QStringLiteral("CharHeight")).toDouble(), 14.0);
    EXPECT_EQ(excel.CellProperty(3, 1, QStringLiteral("CharFontName")).toString(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(excel.CellProperty(3, 1, QStringLiteral("CharColor")).toInt(), 0xFF0000) << "TColor red";
    EXPECT_EQ(excel.CellProperty(3, 1, QStringLiteral("CellBackColor")).toInt(), 0x00CCFF);
    EXPECT_EQ(excel.CellProperty(3, 1, QStringLiteral("CharWeight")).toDouble(), 150.0);
    EXPECT_EQ(excel.CellProperty(3, 1, QStringLiteral("CharPosture")).toString(), QStringLiteral("ITALIC"));
    EXPECT_EQ(excel.CellProperty(3, 1, QStringLiteral("CharUnderline")).toInt(), 1);
    const struct {
        THucreHiza hiza;
        int adjust;
    } alignments[] = {{hhLeft, 0}, {hhRight, 1}, {hhCenter, 3}};
    for (const auto& a : alignments) {
        excel.SetHucreHiza(3, 2, a.hiza);
        EXPECT_EQ(excel.CellProperty(3, 2, QStringLiteral("ParaAdjust")).toInt(), a.adjust);
    }
    excel.SetFontBold(3, 1, false);
    excel.SetFontItalic(3, 1, false);
    excel.SetFontUnderline(3, 1, false);
    EXPECT_EQ(excel.CellProperty(3, 1, QStringLiteral("CharWeight")).toDouble(), 0.0);
    EXPECT_EQ(excel.CellProperty(3, 1, QStringLiteral("CharPosture")).toString(), QStringLiteral("NONE"));
    EXPECT_EQ(excel.CellProperty(3, 1, QStringLiteral("CharUnderline")).toInt(), 0);

    // Enciphered cells: the office holds the cipher text; the same password reads the text back.
    excel.SetVeriSifre(QStringLiteral("Gizli Şifre"));
    const QString secret = QStringLiteral("Müşteri: Ödeme ılık ĞÜŞİÖÇ 1.250,00");
    excel.SetDeger2(4, 1, secret);
    excel.SetValueEncrypt(4, 2, QStringLiteral("ikinci"));
    THucreOzellikRec props;
    props.Format = hfMetin;
    props.Font.Size = 11;
    excel.SetValue(4, 3, QStringLiteral("üçüncü"), props);
    EXPECT_EQ(excel.GetStrValue(4, 1), secret);
    EXPECT_EQ(excel.GetStrValue(4, 2), QStringLiteral("ikinci"));
    EXPECT_EQ(excel.GetStrValue(4, 3), QStringLiteral("üçüncü"));
    excel.SetVeriSifre(QString());
    EXPECT_NE(excel.GetStrValue(4, 1), secret);
    EXPECT_FALSE(excel.GetStrValue(4, 1).isEmpty());
    excel.SetVeriSifre(QStringLiteral("başka"));
    EXPECT_NE(excel.GetStrValue(4, 1), secret);
    excel.SetVeriSifre(QString());

    // The write event may change the properties and the value, or refuse the write.
    excel.OnSetValue = [](int sutun, int satir, THucreOzellikRec& p, QString& value, bool& yazilsin) {
        if (satir == 2) yazilsin = false;
        value = QStringLiteral("%1/%2 %3").arg(sutun).arg(satir).arg(value);
        p.Hiza = hhRight;
    };
    excel.SetValue(5, 1, QStringLiteral("olay"));
    excel.SetValue(5, 2, QStringLiteral("reddedilen"));
    EXPECT_EQ(excel.GetStrValue(5, 1), QStringLiteral("5/1 olay"));
    EXPECT_EQ(excel.CellProperty(5, 1, QStringLiteral("ParaAdjust")).toInt(), 1);
    EXPECT_EQ(excel.CellProperty(5, 1, QStringLiteral("CharFontName")).toString(), QStringLiteral("Tahoma"))
        << "the default cell properties";
    EXPECT_EQ(excel.GetStrValue(5, 2), QString());

    EXPECT_EQ(excel.UsedColums(), 5);
    EXPECT_EQ(excel.UsedRows(), 6);
}

// Numbers are written in the field's display format (the Excel form) or alone (the Calc form). The Excel form reads
// a cell's value, as Excel's automation does, and gives it as text in the program's (Turkish) format without
// grouping: a number as FloatToStr, a date as DateTimeToStr; the Calc form reads the text the cell shows.
TEST_F(OfficeTest, TheExcelFormReadsTheValueAndTheCalcFormTheShownText) {
    excel.OpenFile(File("sayilar.xlsx"), QString(), 1, nullptr, MSExcel);
    excel.SetDegerExt(1, 1, -1234.5L, QStringLiteral("#,##0.00"));
    excel.SetDegerExt(1, 2, 1234.0L, QStringLiteral("#,##0"));
    excel.SetDegerExt(1, 3, 7.25L, QStringLiteral("0.0 'kg'"));
    excel.SetDegerExt(1, 4, 7.25L, QString());
    excel.SetDegerExt(1, 5, 46007.5L, QString()); // 16.12.2025 12:00
    excel.SetHucreFormati(1, 5, hfTarih);
    excel.SetDegerExt(1, 6, 46007.0L, QString());
    excel.SetHucreFormati(1, 6, hfTarih);
    excel.SetDeger3(1, 7, QStringLiteral("1.234,50 TL"));
    excel.SetExcelTuru(OOExcel);
    excel.SetDegerExt(1, 9, -1234.5L, QStringLiteral("#,##0.00"));
    excel.SetExcelTuru(MSExcel);

    const struct {
        int row;
        const char *excelText, *calcText;
    } cells[] = {
        {1, "-1234,5", "-1.234,50"},
        {2, "1234", "1.234"},
        {3, "7,25", "7,3 kg"},
        {4, "7,25", "7,25"},
        {5, "16.12.2025 12:00:00", nullptr},
        {6, "16.12.2025", nullptr},
        {7, "1.234,50 TL", "1.234,50 TL"},
        {8, "", ""},
        {9, "-1234,5", "-1234,5"},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.row);
        excel.SetExcelTuru(MSExcel);
        EXPECT_EQ(excel.GetStrValue(1, c.row), QString::fromUtf8(c.excelText));
        excel.SetExcelTuru(OOExcel);
        if (c.calcText) {
            EXPECT_EQ(excel.GetStrValue(1, c.row), QString::fromUtf8(c.calcText));
        }
    }
    excel.SetExcelTuru(MSExcel);
    EXPECT_EQ(excel.GetIntValue(1, 2), 1234) << "a cell showing 1.234";
    EXPECT_EQ(double(excel.GetExtValue(1, 1)), -1234.5);
    EXPECT_EQ(double(excel.GetExtValue(1, 3)), 7.25);
    excel.SetExcelTuru(OOExcel);
    EXPECT_EQ(excel.GetIntValue(1, 2), 1) << "the Calc form reads the shown text";
}

// A workbook as Excel keeps it: the Excel form reads formulas by their results, truth values as True and False, an
// amount in a currency format as Excel's currency (four decimals) and a time as a date.
TEST_F(OfficeTest, TheExcelFormReadsFormulasTruthValuesAmountsAndTimesAsExcelGivesThem) {
    const QString file = File("excel.xlsx");
    lxw_workbook* book = workbook_new(file.toUtf8().constData());
    ASSERT_NE(book, nullptr);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    const auto format = [&](const char* code) {
        lxw_format* f = workbook_add_format(book);
        format_set_num_format(f, code);
        return f;
    };
    worksheet_write_formula_num(sheet, 0, 0, "=2*617", format("#,##0"), 1234);
    worksheet_write_formula_str(sheet, 1, 0, "=\"a\"&\"b\"", nullptr, "ab");
    worksheet_write_boolean(sheet, 2, 0, 1, nullptr);
    worksheet_write_boolean(sheet, 3, 0, 0, nullptr);
    worksheet_write_number(sheet, 4, 0, 1234.56789, format("#,##0.00 [$₺-41F]"));
    worksheet_write_number(sheet, 5, 0, 0.5, format("hh:mm"));
    worksheet_write_number(sheet, 6, 0, 0.125, format("0%"));
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    excel.OpenFile(file, QString(), 1, nullptr, MSExcel);
    const char* const expected[] = {"1234", "ab", "True", "False", "1234,5679", "30.12.1899 12:00:00", "0,125"};
    for (int row = 1; row <= int(std::size(expected)); ++row)
        EXPECT_EQ(excel.GetStrValue(1, row), QString::fromUtf8(expected[row - 1])) << "row " << row;
}

// After SaveAs the Excel form's document is the new file: a later Save writes there and leaves the original as it
// was. The Calc form stores a copy and goes on with its own file, which a later Save writes.
TEST_F(OfficeTest, SaveAsMakesTheNewFileTheExcelFormsDocumentAndACopyInTheCalcForm) {
    const struct {
        TExcelTuru kind;
        const char *prefix, *originalText, *copyText;
    } cases[] = {
        {MSExcel, "ms-", "ilk", "sonra"},
        {OOExcel, "oo-", "sonra", "ilk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        const QString original = dir.filePath(QString::fromUtf8(c.prefix) + QStringLiteral("asıl.xlsx"));
        const QString copy = dir.filePath(QString::fromUtf8(c.prefix) + QStringLiteral("yeni.xls"));
        excel.OpenFile(original, QString(), 1, nullptr, c.kind);
        excel.SetDeger3(1, 1, QStringLiteral("ilk"));
        excel.Save();
        excel.SaveAs(copy);
        excel.SetDeger3(1, 1, QStringLiteral("sonra"));
        excel.Save();
        excel.SetActive(false);

        for (const auto& [file, text] : {std::pair{original, c.originalText}, std::pair{copy, c.copyText}}) {
            SCOPED_TRACE(file.toStdString());
            other.OpenFile(file, QString(), 1, nullptr, c.kind);
            EXPECT_EQ(other.GetStrValue(1, 1), QString::fromUtf8(text));
            other.SetActive(false);
        }
    }
}

TEST_F(OfficeTest, FilesSheetsRangesAndSizes) {
    const QString file = File("rapor.xlsx");
    excel.OpenFile(file, QStringLiteral("parola"), 1, nullptr, MSExcel);
    excel.SetDeger2(1, 1, QStringLiteral("kayıtlı değer"));
    excel.SetDeger3(1, 2, QStringLiteral("düz"));

    excel.SetColumsWidth(1, 75);
    EXPECT_NEAR(excel.ColumnProperty(1, QStringLiteral("Width")).toInt(), 2128, 2);
    excel.SetRowsHeight(2, 20);
    EXPECT_NEAR(excel.RowProperty(2, QStringLiteral("Height")).toInt(), 567, 2);
    excel.SetAutoWidth();
    EXPECT_TRUE(excel.ColumnProperty(1, QStringLiteral("OptimalWidth")).toBool());

    excel.SetHucreBirlestir(QStringLiteral("B5"), QStringLiteral("C6"));
    EXPECT_TRUE(excel.IsMerged(2, 5, 3, 6));
    excel.SatirGruplandir(QStringLiteral("8"), QStringLiteral("10"));
    excel.SelectRows(QStringLiteral("3"), QStringLiteral("4"));
    EXPECT_EQ(excel.GetStrValue(1, 1), QStringLiteral("kayıtlı değer")) << "the office still answers";

    // Sheets: the Excel form adds one at SayfaNo; selecting makes it the current one.
    excel.AddSheet(QStringLiteral("Özet"));
    EXPECT_EQ(excel.SheetNames().first(), QStringLiteral("Özet"));
    excel.SayfaSec(QStringLiteral("Özet"));
    EXPECT_EQ(excel.WorkSheet(), QStringLiteral("Özet"));
    excel.SetDeger3(1, 1, QStringLiteral("özet hücresi"));
    excel.Save();
    excel.SetActive(false);

    // Reopened through the Calc form: what was stored is read back, the second sheet being the first one.
    other.OpenFile(file, QStringLiteral("parola"), 2, nullptr, OOExcel);
    EXPECT_EQ(other.GetStrValue(1, 1), QStringLiteral("kayıtlı değer"));
    other.SetVeriSifre(QString());
    EXPECT_EQ(other.GetStrValue(1, 2), QStringLiteral("düz"));
    EXPECT_TRUE(other.IsMerged(2, 5, 3, 6));
    other.AddSheet(QStringLiteral("yok")); // the Calc form does nothing
    EXPECT_EQ(other.SheetNames().size(), 2);
    other.SaveAs(File("kopya.xls"));
    EXPECT_TRUE(QFile::exists(File("kopya.xls")));
    other.DeleteSheet(1);
    EXPECT_EQ(other.SheetNames(), QStringList{other.WorkSheet()});
    other.SetActive(false);

    // A sheet that does not exist fails the open and leaves the component closed; a failed save closes it.
    const QString message = MessageOf([&] { excel.OpenFile(file, QString(), 9, nullptr, OOExcel); });
    EXPECT_TRUE(message.contains(QStringLiteral("9. sayfa bulunamadı (dosyada 2 sayfa var)"))) << message.toStdString();
    EXPECT_FALSE(excel.Active());
    excel.OpenFile(file, QString(), 1, nullptr, OOExcel);
    EXPECT_FALSE(MessageOf([&] { excel.SaveAs(file + QStringLiteral("/a.xlsx")); }).isEmpty());
    EXPECT_FALSE(excel.Active());
    excel.OpenFile(file, QString(), 1, nullptr, OOExcel);

    // An office that dies under an open component: the next call fails and leaves the component closed;
    // the next open starts a new office.
    const qint64 pid = office::CalcOffice::Current()->ProcessIds().first();
    ASSERT_GT(pid, 0);
    ::kill(pid_t(pid), SIGKILL);
    EXPECT_FALSE(MessageOf([&] { excel.GetStrValue(1, 1); }).isEmpty());
    EXPECT_FALSE(excel.Active());
    excel.OpenFile(file, QString(), 2, nullptr, OOExcel);
    EXPECT_EQ(excel.GetStrValue(1, 2), QStringLiteral("düz"));
}
