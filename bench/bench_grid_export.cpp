// The grid's text and .xlsx exports of 100,000 records x 10 columns, each beside a bare loop that walks the same
// data set and writes the same cells (the display texts joined by TABs into a UTF-16 file; the same values into
// a workbook through libxlsxwriter). The exports should stay within 3 times their bare loop.
#include "BenchApplication.h"
#include "data/RYRXDBGrid.h"
#include "data/RyGridExport.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/vcl/Forms.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

using namespace data;

namespace {

// Also the factor in each SetItemsProcessed call, so the reported rate is records per second, not
// cells.
constexpr int kRecords = 100000;

QApplication& app() {
    return BenchApplication();
}

// Ten columns: codes, Turkish names, amounts, dates, timestamps and notes.
struct Fixture {
    // The application before any widget.
    struct App {
        // Members are constructed in the order they are declared, so appFirst has to stay above
        // form: Qt aborts when a widget is created without an application object.
        App() { app(); }
    } appFirst;
    db::TMemoryData ds;
    db::TDataSource src;
    vcl::TForm form;
    TRYRXDBGrid* grid = nullptr;
    QTemporaryDir dir;
    Fixture() {
        // Returns the base TField pointer whatever the field's class, which is why the two
        // SetDisplayFormat calls below cast back to TFloatField.
        auto add = [this](db::TField* f, const char* name) {
            f->SetFieldName(name);
            f->SetDataSet(&ds);
            return f;
        };
        auto* kod = add(new db::TIntegerField(&ds), "KOD");
        auto* stok = add(new db::TStringField(&ds), "STOK_KODU");
        auto* ad = add(new db::TStringField(&ds), "AD");
        ad->SetSize(60);
        auto* miktar = add(new db::TIntegerField(&ds), "MIKTAR");
        auto* fiyat = add(new db::TFloatField(&ds), "FIYAT");
        static_cast<db::TFloatField*>(fiyat)->SetDisplayFormat("#,##0.00;-#,##0.00");
        auto* tutar = add(new db::TFloatField(&ds), "TUTAR");
        static_cast<db::TFloatField*>(tutar)->SetDisplayFormat("#,##0.00;-#,##0.00");
        auto* tarih = add(new db::TDateField(&ds), "TARIH");
        auto* kayit = add(new db::TSQLTimeStampField(&ds), "KAYIT_ZAMANI");
        auto* depo = add(new db::TStringField(&ds), "DEPO");
        auto* aciklama = add(new db::TStringField(&ds), "ACIKLAMA");
        aciklama->SetSize(100);
        ds.Open();
        ds.DisableControls();
        for (int i = 0; i < kRecords; ++i) {
            ds.Append();
            kod->SetAsInteger(i + 1);
            // Codes with leading zeros: record 7 gets "007". The 5,000 distinct codes come round
            // 20 times in 100,000 records.
            stok->SetAsString(QString("00%1").arg(i % 5000));
            ad->SetAsString(QString("Ürün çeşidi %1 şişe").arg(i));
            miktar->SetAsInteger(i % 97);
            fiyat->SetAsFloat(i * 0.37);
            // The integer product is formed first and stays below 96 * 100,000, well within an
            // int. Record 100 has quantity 3 and price 37, so the amount is 111.
            tutar->SetAsFloat((i % 97) * i * 0.37);
            tarih->SetAsDateTime(45000 + i % 365);
            // The fraction is the minute of the day: record 720 gets 45355.5, which is noon.
            // Without the cast to double the integer division would give 0 for each record.
            kayit->SetAsDateTime(45000 + i % 365 + double(i % 1440) / 1440.0);
            // Awkward cells on purpose: every third record holds a TAB inside DEPO, and ACIKLAMA
            // holds quotes and a line break except in every fourth record, where it is left unset.
            depo->SetAsString(i % 3 ? "Merkez Depo" : "Şube\tDepo");
            if (i % 4) aciklama->SetAsString(QString("Not \"%1\"\r\nikinci satır").arg(i));
            ds.Post();
        }
        ds.First();
        ds.EnableControls();
        src.SetDataSet(&ds);
        grid = new TRYRXDBGrid(&form, &form);
        for (const QString& n : ds.FieldNames())
            grid->Columns().Add()->SetFieldName(n);
        grid->SetDataSource(&src);
        form.FinishCreate();
        // This opener ignores the file it is given and reports success, so no other program is
        // started from it during a measurement.
        SetGridExportOpener([](const QString&, TGridExportOpen) { return true; });
    }
};

// Built on the first call and shared by the four benchmarks, each of which calls it before its
// timed loop. It is never deleted, so its form and data set are not torn down at program exit.
Fixture& fixture() {
    static Fixture* f = new Fixture;
    return *f;
}

void BM_ExportText(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // The file's removal is timed too, as it is in the bare loops, so the two sides carry the
        // same extra cost.
        const QString name = GridExportText(f.grid, f.dir.path() + "/Temp", 1);
        QFile::remove(name);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// The same cells as display texts, joined by TABs and CR LF, saved as UTF-16 with BOM.
void BM_BareText(benchmark::State& state) {
    Fixture& f = fixture();
    const int n = f.ds.FieldCount();
    for (auto _ : state) {
        QString text;
        // The walk moves the shared data set's cursor and leaves it at the end, so each pass has
        // to begin with First.
        for (f.ds.First(); !f.ds.Eof(); f.ds.Next()) {
            for (int c = 0; c < n; ++c) {
                if (c) text += QLatin1Char('\t');
                text += f.ds.Fields()[c]->DisplayText();
            }
            text += QLatin1String("\r\n");
        }
        QFile out(f.dir.path() + "/bare.txt");
        out.open(QIODevice::WriteOnly);
        // The length is given because these are raw bytes, the little-endian byte order mark.
        // utf16() yields the machine's own byte order, so the mark fits on little-endian machines.
        out.write("\xFF\xFE", 2);
        // size() counts UTF-16 units of two bytes each, hence the doubling.
        out.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        out.close();
        QFile::remove(out.fileName());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_ExportXlsx(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        const QString name = GridExportFormattedXlsx(f.grid, false, f.dir.path() + "/Temp");
        QFile::remove(name);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// The same values into a workbook: numbers for number fields, display texts else; no formats.
void BM_BareXlsx(benchmark::State& state) {
    Fixture& f = fixture();
    const int n = f.ds.FieldCount();
    for (auto _ : state) {
        const QByteArray path = QFile::encodeName(f.dir.path() + "/bare.xlsx");
        lxw_workbook_options options{};
        // In this mode the library keeps only the current row in memory, so cells must be written
        // row by row from the top; a row already passed can't be written again.
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        lxw_row_t row = 0;
        for (int c = 0; c < n; ++c)
            worksheet_write_string(sheet, row, lxw_col_t(c), f.ds.Fields()[c]->FieldName().toUtf8().constData(),
                                   nullptr);
        for (f.ds.First(); !f.ds.Eof(); f.ds.Next()) {
            // Row 0 holds the field names, so the row advances before the cells are written: the
            // first record lands in row 1.
            ++row;
            for (int c = 0; c < n; ++c) {
                db::TField* fld = f.ds.Fields()[c];
                if (qobject_cast<db::TNumericField*>(fld))
                    worksheet_write_number(sheet, row, lxw_col_t(c), fld->AsFloat(), nullptr);
                else
                    worksheet_write_string(sheet, row, lxw_col_t(c), fld->DisplayText().toUtf8().constData(), nullptr);
            }
        }
        // The .xlsx file is put together only here and the book is freed, so the call belongs
        // inside the timed loop, and neither book nor sheet may be used after it.
        workbook_close(book);
        QFile::remove(QFile::decodeName(path));
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

} // namespace

BENCHMARK(BM_BareText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond);
