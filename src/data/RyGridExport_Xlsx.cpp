// The workbook exports of the data grid, written as .xlsx files with libxlsxwriter.

#include "data/RyGridExport.h"
#include "data/RyGridExport_Internal.h"

#include "platform/db/ColumnTitle.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Colors.h"

#include <QFile>
#include <QHash>
#include <xlsxwriter.h>

namespace data {

using namespace gridexport;

namespace {

// The longest text a cell takes.
constexpr qsizetype MaxCellText = 32767;

QString WorkbookError(const QString& name, lxw_error error) {
    return QStringLiteral("Excel dosyası yazılamadı: %1 (%2)").arg(name, QString::fromUtf8(lxw_strerror(error)));
}

// The mask drops the alpha byte, so opaque red 0xFFFF0000 becomes 0xFF0000. An invalid colour
// becomes 0 and therefore ends as black.
lxw_color_t Rgb(vcl::TColor color) {
    const QColor c = vcl::ColorFromTColor(color);
    const lxw_color_t rgb = c.isValid() ? lxw_color_t(c.rgb() & 0xFFFFFF) : 0;
    // Zero means "no colour" to the library.
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb;
}

// One workbook with a sheet, its formats made once per distinct look, and the widths its texts need.
class Book {
public:
    explicit Book(const QString& name) : m_name(name) {
        // In constant memory mode the library lets go of a row once a later one begins, so callers
        // must write rows from top to bottom; a cell of an earlier row can no longer be placed.
        lxw_workbook_options options{};
        // Rows go out as they are written: memory stays flat whatever the record count.
        options.constant_memory = LXW_TRUE;
        const QByteArray path = QFile::encodeName(name);
        m_book = workbook_new_opt(path.constData(), &options);
        if (!m_book) throw rtl::Exception(WorkbookError(name, LXW_ERROR_CREATING_XLSX_FILE));
        m_sheet = workbook_add_worksheet(m_book, nullptr);
    }
    // A handle still set here means Close was not reached, for instance because an exception left
    // the export midway. The library's memory is released through workbook_close, and the
    // half-written file that this call produces is removed. After Close the handle is null and the
    // file stays.
    ~Book() {
        if (m_book) {
            workbook_close(m_book);
            QFile::remove(m_name);
        }
    }
    // Writes the file; raises when it cannot.
    void Close() {
        // Widths are known only after the texts have been written, so they are set last, just
        // before the library assembles the file. Two characters of padding are added and the
        // result is capped: 12 gives 14, 255 gives 100. A column without an entry keeps the
        // default width.
        for (auto it = m_widths.cbegin(); it != m_widths.cend(); ++it)
            worksheet_set_column(m_sheet, lxw_col_t(it.key()), lxw_col_t(it.key()), std::min(it.value() + 2, 100.0),
                                 nullptr);
        // The handle is cleared before the result is examined, because workbook_close frees the
        // workbook even when it fails; the destructor must not close it a second time after the
        // throw below.
        const lxw_error e = workbook_close(std::exchange(m_book, nullptr));
        if (e != LXW_NO_ERROR) {
            QFile::remove(m_name);
            throw rtl::Exception(WorkbookError(m_name, e));
        }
    }

    // The key of the format cache. A field added here joins the equality by itself, but Format
    // must also apply it, or two looks that differ would get identical formats. Leaving it out of
    // qHash costs collisions, not wrong matches.
    struct Look {
        vcl::TColor fontColor = vcl::clWindowText;
        vcl::TColor fill = vcl::clNone; // clNone: no fill
        bool bold = false;
        QString fontName;
        QString numFormat;
        bool centred = false;
        bool operator==(const Look&) const = default;
        friend size_t qHash(const Look& l, size_t seed = 0) {
            return qHashMulti(seed, l.fontColor, l.fill, l.bold, l.fontName, l.numFormat, l.centred);
        }
    };
    // Cells with an equal look share one format, so a returned format must not be changed
    // afterwards. The workbook owns it: the pointer is valid until the book is closed.
    lxw_format* Format(const Look& look) {
        if (lxw_format* f = m_formats.value(look)) return f;
        lxw_format* f = workbook_add_format(m_book);
        format_set_font_color(f, Rgb(look.fontColor));
        if (look.fill != vcl::clNone) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, Rgb(look.fill));
        }
        if (look.bold) format_set_bold(f);
        if (!look.fontName.isEmpty()) format_set_font_name(f, look.fontName.toUtf8().constData());
        if (!look.numFormat.isEmpty()) format_set_num_format(f, look.numFormat.toUtf8().constData());
        if (look.centred) format_set_align(f, LXW_ALIGN_CENTER);
        m_formats.insert(look, f);
        return f;
    }

    void String(int row, int col, const QString& text, lxw_format* format) {
        // Line breaks as the spreadsheet keeps them: one LF.
        QString clean = XmlText(text);
        // The pair is replaced before the lone CR; in the other order "a\r\nb" would end up with
        // two line breaks.
        clean.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // The library refuses a longer text with an error, which Check would turn into the end of
        // the export, so the tail is dropped instead.
        clean.truncate(MaxCellText);
        Check(worksheet_write_string(m_sheet, Row(row), lxw_col_t(col), clean.toUtf8().constData(), format));
        Width(col, clean.size());
    }
    // The cell holds the bare value, whose shown length depends on its format, so the caller
    // passes the length that the column width must allow for.
    void Number(int row, int col, double value, lxw_format* format, qsizetype shownLength) {
        Check(worksheet_write_number(m_sheet, Row(row), lxw_col_t(col), value, format));
        Width(col, shownLength);
    }
    void Blank(int row, int col, lxw_format* format) {
        Check(worksheet_write_blank(m_sheet, Row(row), lxw_col_t(col), format));
    }

private:
    // Rows count from 0, so a row equal to LXW_ROW_MAX is already one too many. The exception
    // leaves the export, and the book's destructor then removes the file.
    lxw_row_t Row(int row) const {
        if (row >= LXW_ROW_MAX)
            throw rtl::Exception(
                QStringLiteral("Excel sayfasına sığmayacak kadar çok satır var (en çok %1).").arg(LXW_ROW_MAX));
        return lxw_row_t(row);
    }
    void Check(lxw_error e) const {
        if (e != LXW_NO_ERROR) throw rtl::Exception(WorkbookError(m_name, e));
    }
    void Width(int col, qsizetype length) {
        // The longest line of the text.
        double& w = m_widths[col];
        // A new entry starts at 0 and grows to the largest length seen, held to 255, the widest
        // column Excel accepts.
        w = std::max(w, double(std::min<qsizetype>(length, 255)));
    }

    QString m_name;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    QHash<Look, lxw_format*> m_formats;
    QMap<int, double> m_widths;
};

// The number format of a float field: "0." with as many decimals as its display format shows before ";".
QString FloatFormat(const QString& displayFormat) {
    // For "#,##0.00;-#,##0.00" the dot is at 5 and the semicolon at 8, which gives two decimals
    // and "0.00". At least one decimal is kept, so "0.;" gives "0.0". Without a dot or a semicolon
    // the result is empty and the cell keeps the general format.
    const qsizetype dot = displayFormat.indexOf(QLatin1Char('.'));
    const qsizetype semi = displayFormat.indexOf(QLatin1Char(';'));
    if (dot < 0 || semi < 0) return QString();
    const qsizetype decimals = std::clamp<qsizetype>(semi - dot - 1, 1, 9);
    return QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

bool IsIntegerField(const db::TField* f) {
    return qobject_cast<const db::TIntegerField*>(f) || qobject_cast<const db::TLargeintField*>(f);
}

bool IsMemoField(const db::TField* f) {
    return f->DataType() == db::TFieldType::ftMemo || f->DataType() == db::TFieldType::ftWideMemo;
}

// The formatted export of one grid and, when detailed, the grids around it; R is the row of the whole export.
class FormattedWriter {
public:
    FormattedWriter(Book& book, bool detailed) : m_book(book), m_detailed(detailed) {}

    // Writes the header grids, the captions, the records with their detail grids, an empty row and
    // the subtotal grids, calling itself for each nested grid. All of them advance the same R: a
    // header grid with one record and no grids of its own takes rows 0 and 1, leaves row 2 empty,
    // and the captions of its master land on row 3. A grid without records writes nothing, not
    // even captions.
    void Write(TRYRXDBGrid* grid, int offset) {
        db::TDataSet* ds = ActiveDataSet(grid);
        if (!ds || ds->IsEmpty()) return;
        // Must be read before the push below, after which the path is never empty.
        const bool top = m_path.empty();
        m_path.push_back(grid);
        if (m_detailed) WriteDetails(grid, dgtHeader, offset);
        const std::vector<Column> cols = ExportColumns(grid);
        for (size_t k = 0; k < cols.size(); ++k) {
            const db::TColumnTitle& title = cols[k].column->Title();
            Book::Look look;
            look.fontColor = title.Font().Color;
            // A title in the button-face colour counts as not coloured and gets no fill.
            if (title.Color() != vcl::clBtnFace) look.fill = title.Color();
            look.bold = title.Font().Font.bold();
            look.fontName = title.Font().Font.family();
            m_book.String(R, offset + int(k), title.Caption(), m_book.Format(look));
        }
        ++R;
        // Progress for the grid exported; the grids around it are written in its steps.
        WalkRecords(
            ds, top ? grid->StatusBar() : nullptr,
            top ? GridGenelTranslate(GenelOf(grid), QStringLiteral("Excel e Aktarılıyor... ")) : QString(),
            [&] {
                for (size_t k = 0; k < cols.size(); ++k)
                    WriteCell(grid, cols[k], offset + int(k));
                // R moves on before the details are written, so they start below their master's
                // cells, one column further right. Moving it afterwards would put both on the same
                // row.
                ++R;
                if (m_detailed) WriteDetails(grid, dgtDetail, offset + 1);
            },
            false);
        ++R;
        if (m_detailed) WriteDetails(grid, dgtSubTotal, offset);
        m_path.pop_back();
    }

    // The next row to write, counted from 0. It must never go back, since the rows behind it may
    // already have left memory.
    int R = 0;

private:
    // The check looks at the current path, not at all grids written so far: a detail grid has to
    // appear again under each record of its master, with the rows that belong to that record.
    void WriteDetails(TRYRXDBGrid* grid, TRYDBGridDGType type, int offset) {
        TDetailGrids& details = grid->RY_DetailGrid();
        for (int i = 0; i < details.Count(); ++i) {
            TDetailGrid* d = details.Items(i);
            // A grid listed under itself, or under one of its own details, would never end.
            if (d->GridType() == type && d->Grid() &&
                std::find(m_path.begin(), m_path.end(), d->Grid()) == m_path.end())
                Write(d->Grid(), offset);
        }
    }

    void WriteCell(TRYRXDBGrid* grid, const Column& c, int col) {
        // Works on a copy, so neither this reset nor the handler below changes the column's own
        // font. The column's bold is dropped; a cell becomes bold when OnGetCellParams asks for
        // it.
        db::TGridFont font = c.column->Font();
        font.Font.setBold(false);
        vcl::TColor background = c.column->Color();
        if (grid->OnGetCellParams) grid->OnGetCellParams(grid, c.field, font, background, false);
        Book::Look look;
        look.fontColor = font.Color;
        // White and the window colour are left unfilled, because a filled cell would hide the
        // sheet's gridlines.
        if (background != vcl::clWhite && background != vcl::clWindow) look.fill = background;
        look.bold = font.Font.bold();
        look.fontName = font.Font.family();
        const db::TField* f = c.field;
        // Numbers go out as numbers so that the sheet can calculate with them. An integer field
        // with an OnGetText handler is the exception: its handler may show something other than
        // the number, so the displayed text is written. Float fields stay numeric even with such a
        // handler.
        if (qobject_cast<const db::TFloatField*>(f)) {
            look.numFormat = FloatFormat(f->DisplayFormat());
            WriteNumber(col, f, f->IsNull() ? 0 : f->AsFloat(), look);
        } else if (IsIntegerField(f) && !f->OnGetText) {
            look.numFormat = QStringLiteral("0");
            WriteNumber(col, f, f->IsNull() ? 0 : double(f->AsLargeInt()), look);
        } else {
            m_book.String(R, col, IsMemoField(f) ? f->AsString() : f->DisplayText(), m_book.Format(look));
        }
    }

    // A null number leaves the cell empty (with its look), not 0.
    void WriteNumber(int col, const db::TField* f, double value, const Book::Look& look) {
        if (f->IsNull())
            m_book.Blank(R, col, m_book.Format(look));
        else
            m_book.Number(R, col, value, m_book.Format(look), f->DisplayText().size());
    }

    Book& m_book;
    bool m_detailed;
    // The grids whose records are being written, outermost first.
    std::vector<TRYRXDBGrid*> m_path;
};

} // namespace

QString GridExportFormattedXlsx(TRYRXDBGrid* Grid, bool Detailed, const QString& DosyaAdi) {
    if (!ActiveDataSet(Grid)) return QString();
    const QString stem = LocalStem(DosyaAdi);
    QString error;
    const QString name = WriteNumbered(stem, QStringLiteral(".xlsx"), [&](const QString& n) {
        // A name whose file cannot be made is passed over; other failures end the export.
        QFile probe(n);
        // The library creates its file when the workbook is closed, after the records have been
        // walked. Probing first finds an unusable name before that work is done. Opening for
        // writing also empties a file that already has this name.
        if (!probe.open(QIODevice::WriteOnly)) return false;
        probe.close();
        Book book(n);
        FormattedWriter(book, Detailed).Write(Grid, 0);
        // Without this call the book's destructor would treat the export as abandoned and delete
        // the file. Write errors also surface here, as exceptions.
        book.Close();
        return true;
    });
    if (name.isEmpty())
        throw rtl::Exception(WorkbookError(stem + QStringLiteral("1.xlsx"), LXW_ERROR_CREATING_XLSX_FILE));
    OpenFile(Grid, name, TGridExportOpen::Document);
    return name;
}

QString GridExportWorkbook(TRYRXDBGrid* Grid, const QString& DosyaAdi) {
    db::TDataSet* ds = ActiveDataSet(Grid);
    if (!ds) return QString();
    const QString stem = LocalStem(DosyaAdi);
    const QString name = stem + QStringLiteral("0.xlsx");
    // The name is fixed, with "0" after the stem, so each export replaces the one before it
    // instead of taking the next number.
    QFile::remove(name);
    const std::vector<Column> cols = ExportColumns(Grid);
    Book book(name);
    Book::Look captionLook;
    captionLook.bold = true;
    captionLook.centred = true;
    lxw_format* captionFormat = book.Format(captionLook);
    // Runs parallel to cols: the record loop below picks a cell's format by the same index.
    std::vector<lxw_format*> formats;
    for (size_t c = 0; c < cols.size(); ++c) {
        book.String(0, int(c), cols[c].column->Title().Caption(), captionFormat);
        const db::TField* f = cols[c].field;
        Book::Look look;
        if (f->DataType() == db::TFieldType::ftFloat || f->DataType() == db::TFieldType::ftInteger) {
            // The decimals of the display format: up to ten characters after its first "." and before a ";".
            QString s = f->DisplayFormat();
            // For "#,##0.00;-#,##0.00" the ten characters after the dot begin with "00;", so the
            // decimals are "00" and the format is "0.00". An empty display format sets no number
            // format.
            const qsizetype dot = s.indexOf(QLatin1Char('.'));
            s = s.mid(dot + 1, 10);
            const qsizetype semi = s.indexOf(QLatin1Char(';'));
            const QString decimals = semi < 0 ? QString() : s.left(semi);
            if (!s.isEmpty())
                look.numFormat = decimals.isEmpty() ? QStringLiteral("0") : QStringLiteral("0.") + decimals;
        } else if (f->DataType() == db::TFieldType::ftDate) {
            look.numFormat = QStringLiteral("dd.mm.yyyy");
        } else if (f->DataType() == db::TFieldType::ftDateTime || f->DataType() == db::TFieldType::ftTimeStamp) {
            // Excel reads mm as minutes when it follows hh, and as the month elsewhere.
            look.numFormat = QStringLiteral("dd.mm.yyyy hh:mm:ss");
        }
        formats.push_back(book.Format(look));
    }
    // Row 0 holds the captions.
    int row = 1;
    GridExportWalk(ds, Grid->StatusBar(), GridGenelTranslate(GenelOf(Grid), QStringLiteral("Excel e Aktarılıyor... ")),
                   [&] {
                       for (size_t c = 0; c < cols.size(); ++c) {
                           const db::TField* f = cols[c].field;
                           // A null field leaves its cell unwritten, without a format, where the
                           // formatted export writes a blank cell with its look.
                           if (f->IsNull()) continue;
                           switch (f->DataType()) {
                           case db::TFieldType::ftSmallint:
                           case db::TFieldType::ftInteger:
                           case db::TFieldType::ftWord:
                           case db::TFieldType::ftLargeint:
                           case db::TFieldType::ftAutoInc:
                           case db::TFieldType::ftFloat:
                           case db::TFieldType::ftCurrency:
                           case db::TFieldType::ftBCD:
                           case db::TFieldType::ftFMTBcd:
                               book.Number(row, int(c), f->AsFloat(), formats[c], f->DisplayText().size());
                               break;
                           case db::TFieldType::ftDate:
                           case db::TFieldType::ftDateTime:
                           case db::TFieldType::ftTimeStamp:
                               // The date goes out as a number of days, and the column's format
                               // makes it readable. 19 is the length of "dd.mm.yyyy hh:mm:ss".
                               book.Number(row, int(c), f->AsDateTime(), formats[c], 19);
                               break;
                           default:
                               book.String(row, int(c), f->AsString(), formats[c]);
                           }
                       }
                       ++row;
                   });
    // Must come before the file is opened, since the finished workbook does not exist until then;
    // a failure raises and nothing is opened.
    book.Close();
    OpenFile(Grid, name, TGridExportOpen::Document);
    return name;
}

} // namespace data
