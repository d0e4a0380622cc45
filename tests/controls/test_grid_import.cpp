// The grid menu's spreadsheet import end to end: a workbook written here, read through the menu's own
// spreadsheet component over a headless LibreOffice that the test starts, into a grid over a memory table.

#include "GridMenuTestSupport.h"

#include "data/RyExcel.h"
#include "data/RyGridExport.h"
#include "platform/office/CalcOffice.h"
#include "platform/vcl/StdCtrls.h"

#include "support/HangGuard.h"
#include "support/ScopedSeam.h"

#include <QFile>
#include <QSpinBox>
#include <xlsxwriter.h>

using namespace data;
using namespace db;
using namespace controls;

namespace {

// Sheet 1 "Başlıklı": a header row and three typed rows (one with empty cells); sheet 2 "Başlıksız": two rows.
void WriteWorkbook(const QString& file) {
    lxw_workbook* book = workbook_new(file.toUtf8().constData());
    ASSERT_NE(book, nullptr);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_worksheet* first = workbook_add_worksheet(book, "Başlıklı");
    const char* titles[] = {"Ad", "Adet", "Fiyat", "Tarih"};
    for (int c = 0; c < 4; ++c)
        worksheet_write_string(first, 0, lxw_col_t(c), titles[c], nullptr);
    struct Row {
        const char* ad;
        double adet;
        double fiyat; // < 0: empty cell
        lxw_datetime tarih;
    } rows[] = {{"Çay ışığı", 5, 12.5, {2026, 3, 1, 0, 0, 0}},
                {"Şeker \"küp\"", 120, 0.75, {2025, 12, 31, 0, 0, 0}},
                {"Tuz", 7, -1, {0, 0, 0, 0, 0, 0}}};
    lxw_row_t r = 1;
    for (Row& row : rows) {
        worksheet_write_string(first, r, 0, row.ad, nullptr);
        worksheet_write_number(first, r, 1, row.adet, nullptr);
        if (row.fiyat >= 0) worksheet_write_number(first, r, 2, row.fiyat, nullptr);
        if (row.tarih.year) worksheet_write_datetime(first, r, 3, &row.tarih, date);
        ++r;
    }
    lxw_worksheet* second = workbook_add_worksheet(book, "Başlıksız");
    worksheet_write_string(second, 0, 0, "Un", nullptr);
    worksheet_write_number(second, 0, 1, 2, nullptr);
    worksheet_write_number(second, 0, 2, 1234.5, nullptr);
    worksheet_write_string(second, 1, 0, "Süt", nullptr);
    worksheet_write_number(second, 1, 1, 3, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

struct ImportGrid : MenuGridBase {
    HangGuard guard{"spreadsheet import", 280};
    TStringField* ad;
    TIntegerField* adet;
    TFloatField* fiyat;
    TDateField* tarih;
    QString book;

    ImportGrid() {
        ad = AddField<TStringField>("AD");
        adet = AddField<TIntegerField>("ADET");
        fiyat = AddField<TFloatField>("FIYAT");
        tarih = AddField<TDateField>("TARIH");
        ds.Open();
        ds.Append();
        ad->SetAsString("Eski kayıt");
        ds.Post();
        ShowGrid();
        book = home.dir.filePath("Ürünler.xlsx");
        WriteWorkbook(book);
    }
    ~ImportGrid() {
        QList<qint64> pids;
        if (const auto office = office::CalcOffice::Current()) pids = office->ProcessIds();
        popup.reset();
        office::CalcOffice::ShutdownShared();
        for (const qint64 pid : pids)
            EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(pid))) << "process " << pid << " still runs";
    }
    // The menu opened on the grid, then its "Excel' den Aktar"; `user` answers the import panel.
    int runImport(const std::function<void(vcl::TForm*)>& user) {
        ScopedModal modal(user);
        EXPECT_NE(openMenu(), nullptr);
        EXPECT_TRUE(form().ExceldenAktar1->Visible());
        closeMenu();
        form().ExceldenAktar1->Click();
        return modal.shown;
    }

    // "Tamam" of the panel with the file, sheet, kind and header box given.
    void ok(vcl::TForm* panel, const QString& file, int page, int kind, bool header) {
        Child<vcl::TEdit>(panel, "FilenameEditExcel")->setText(file);
        Child<QSpinBox>(panel, "SpinEditExcelPage")->setValue(page);
        form().RadioGroupExcelType->SetItemIndex(kind);
        form().RadioGroupExcelTypeClick(form().RadioGroupExcelType);
        Child<vcl::TCheckBox>(panel, "CheckBASLIK")->setChecked(header);
        messages.clear();
        Child<vcl::TButton>(panel, "sBitBtnRY6")->Click();
    }

    QStringList rows() {
        QStringList out;
        ds.First();
        while (!ds.Eof()) {
            QStringList r;
            for (TField* f : std::initializer_list<TField*>{ad, adet, fiyat, tarih})
                r << (f->IsNull() ? QStringLiteral("<null>") : f->AsString());
            out << r.join('|');
            ds.Next();
        }
        return out;
    }
};

TEST(GridImport, MenuImportReadsTypedRowsWithAndWithoutHeaderAndRefusesBadInput) {
    ImportGrid t;
    const QStringList before = t.rows();

    // A file that is not there, then a sheet that is not there: a Turkish message, the data set as it was and the
    // panel still open; then the first sheet with its header row.
    int result = -1;
    EXPECT_EQ(t.runImport([&](vcl::TForm* panel) {
        EXPECT_EQ(t.form().ListBoxAktarimList->count(), 4);
        EXPECT_EQ(t.form().ListBoxAktarimList->item(1)->text(), "B-) ADET");

        const QString missing = t.home.dir.filePath("yok.xlsx");
        t.ok(panel, missing, 1, 0, true);
        EXPECT_EQ(t.messages, QStringList{"Lütfen excel dosyası seçiniz."});
        EXPECT_FALSE(QFile::exists(missing)) << "the import makes no file";
        EXPECT_NE(panel->ModalResult(), vcl::mrOk);

        t.ok(panel, t.book, 9, 0, true);
        ASSERT_EQ(t.messages.size(), 1);
        EXPECT_TRUE(t.messages[0].startsWith("Programda bir hatayla karşılaşıldı!..\r\n"))
            << t.messages[0].toStdString();
        EXPECT_TRUE(t.messages[0].contains("9. sayfa bulunamadı (dosyada 2 sayfa var)."))
            << t.messages[0].toStdString();
        EXPECT_EQ(t.rows(), before);
        EXPECT_NE(panel->ModalResult(), vcl::mrOk);

        t.ok(panel, t.book, 1, 0, true);
        EXPECT_EQ(t.messages, QStringList{"İşlem tamamlandı."});
        result = panel->ModalResult();
    }),
              1);
    EXPECT_EQ(result, vcl::mrOk);
    EXPECT_EQ(t.rows(), (QStringList{"Eski kayıt|<null>|<null>|<null>", "Çay ışığı|5|12,5|01.03.2026",
                                     "Şeker \"küp\"|120|0,75|31.12.2025", "Tuz|7|<null>|<null>"}));
    EXPECT_FALSE(t.ds.ControlsDisabled());
    EXPECT_EQ(t.ds.State(), dsBrowse);
    EXPECT_FALSE(t.form().RyExcel1->Active()) << "the spreadsheet is closed after the import";

    // The second sheet has no header: every row is a record (read as OpenOffice, the choice kept for next time).
    EXPECT_EQ(t.runImport([&](vcl::TForm* panel) {
        EXPECT_EQ(t.form().RadioGroupExcelType->ItemIndex(), 0);
        EXPECT_TRUE(Child<vcl::TCheckBox>(panel, "CheckBASLIK")->isChecked());
        t.ok(panel, t.book, 2, 1, false);
        EXPECT_EQ(t.messages, QStringList{"İşlem tamamlandı."});
    }),
              1);
    EXPECT_EQ(t.form().RyExcel1->ExcelTuru(), OOExcel);
    QStringList after = t.rows();
    ASSERT_EQ(after.size(), 6);
    EXPECT_EQ(after.mid(4), (QStringList{"Un|2|1234,5|<null>", "Süt|3|<null>|<null>"}));

    // The first sheet read without its header: "Adet" is no number; the error names the row and the column and
    // no record is added.
    EXPECT_EQ(t.runImport([&](vcl::TForm* panel) {
        EXPECT_EQ(t.form().RadioGroupExcelType->ItemIndex(), 1);
        EXPECT_FALSE(Child<vcl::TCheckBox>(panel, "CheckBASLIK")->isChecked());
        t.ok(panel, t.book, 1, 1, false);
        ASSERT_EQ(t.messages.size(), 1);
        EXPECT_TRUE(t.messages[0].endsWith("Satır : 1 - Sütun : 2")) << t.messages[0].toStdString();
        EXPECT_NE(panel->ModalResult(), vcl::mrOk);
        // The file named the family's way ("\" between folders) is the workbook: it is opened, and its sheet 9 is
        // missing.
        QString family = t.book;
        family[family.lastIndexOf(u'/')] = u'\\';
        t.ok(panel, family, 9, 1, false);
        ASSERT_EQ(t.messages.size(), 1);
        EXPECT_TRUE(t.messages[0].contains("9. sayfa bulunamadı (dosyada 2 sayfa var)."))
            << t.messages[0].toStdString();
        EXPECT_NE(panel->ModalResult(), vcl::mrOk);
        panel->SetModalResult(vcl::mrCancel);
    }),
              1);
    EXPECT_EQ(t.rows(), after);
    EXPECT_EQ(t.ds.State(), dsBrowse);
    EXPECT_FALSE(t.ds.ControlsDisabled());
    EXPECT_FALSE(t.form().RyExcel1->Active());
}

// The formatted workbook the grid exports, read back through the office by the menu's import: every cell of
// every record comes back as it went (Turkish letters, quotes, a line break, empty cells, dates, decimals).
TEST(GridImport, TheGridsOwnWorkbookComesBackThroughTheOfficeCellByCell) {
    ImportGrid t;
    const ScopedSeam<TGridExportOpener> noOpen{SetGridExportOpener,
                                               [](const QString&, TGridExportOpen) { return true; }};
    struct Row {
        const char* ad;
        int adet;     // < 0: null
        double fiyat; // < 0: null
        QDate tarih;
    };
    const Row rows[] = {{"Çağrı Işık Öğün Şükrü", 1, 0.5, QDate(2026, 2, 28)},
                        {"\"Tırnaklı\" 'metin' & <etiket>", 250, 1234567.25, QDate(1999, 12, 31)},
                        {"İki\nsatır", -1, -1, QDate()},
                        {"", 0, 0, QDate(2024, 2, 29)}};
    t.ds.First();
    t.ds.Delete();
    for (const Row& r : rows) {
        t.ds.Append();
        if (*r.ad) t.ad->SetAsString(QString::fromUtf8(r.ad));
        if (r.adet >= 0) t.adet->SetAsInteger(r.adet);
        if (r.fiyat >= 0) t.fiyat->SetAsFloat(r.fiyat);
        if (r.tarih.isValid()) t.tarih->SetAsString(r.tarih.toString(QStringLiteral("dd.MM.yyyy")));
        t.ds.Post();
    }
    const QStringList exported = t.rows();
    ASSERT_EQ(exported.size(), 4);
    const QString file = GridExportFormattedXlsx(t.grid.get(), false, t.home.dir.filePath("Disa"));
    ASSERT_TRUE(QFile::exists(file));
    t.ds.First();
    while (!t.ds.Eof())
        t.ds.Delete();

    EXPECT_EQ(t.runImport([&](vcl::TForm* panel) {
        t.ok(panel, file, 1, 0, true);
        EXPECT_EQ(t.messages, QStringList{"İşlem tamamlandı."});
    }),
              1);
    EXPECT_EQ(t.rows(), exported);
}

} // namespace
