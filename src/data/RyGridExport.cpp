// Exports of the data grid as text, XML and HTML; the record walk and the progress bar they share.

#include "data/RyGridExport.h"
#include "data/RyGridExport_Internal.h"

#include "core/SystemSettings.h"

#include "platform/db/Column.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Seams.h"
#include "platform/win/DriveMap.h"
#include "platform/win/Process.h"
#include "platform/win/Shell.h"
#include "platform/win/ShellAssoc.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>

namespace data {

namespace {

// This holder and the two below are function-local statics, built on first use, so a setter can
// run even during another file's static initialisation. They are returned by reference, which lets
// the setters swap the content in place.
TGridExportProgressFactory& ProgressFactory() {
    static TGridExportProgressFactory f;
    return f;
}
TGridExportCipher& Cipher() {
    static TGridExportCipher f;
    return f;
}
TGridExportOpener& Opener() {
    static TGridExportOpener f;
    return f;
}

// Each test reads its holder when it is called, so a function installed or removed later changes
// the answer.
const vcl::TSeam kExportSeams[] = {
    {"grid exports: the kit's progress bar", [] { return bool(ProgressFactory()); }},
    {"grid exports: cipher of protected exports", [] { return bool(Cipher()); }},
};

// The built-in progress bar: a plain bar over the status bar's text.
class PlainProgress : public IGridExportProgress {
public:
    // The widget is a child of the status bar, from x 230 to 2 pixels short of the right edge: a
    // bar 800 wide gives it a width of 568. A maximum of 0 makes the range 0 to 0, which Qt draws
    // as a busy indicator instead of a percentage.
    PlainProgress(vcl::TStatusBar* bar, const QString& statement, int max) : m_bar(new QProgressBar(bar)) {
        m_bar->setGeometry(230, 2, bar->width() - 232, bar->height() - 2);
        m_bar->setRange(0, std::max(max, 0));
        m_bar->setFormat(statement + QStringLiteral(" %p%"));
        m_bar->setValue(0);
        m_bar->show();
    }
    // The status bar deletes its children, so the widget may already be gone; the QPointer is then
    // null and the delete does nothing.
    ~PlainProgress() override { delete m_bar.data(); }
    // Positions past the maximum are ignored: with a maximum of 100 and 120 records, the bar stays
    // at its last accepted value.
    void SetPosition(int Position) override {
        if (m_bar && Position <= m_bar->maximum()) m_bar->setValue(Position);
    }

private:
    QPointer<QProgressBar> m_bar;
};

// Panel 1 must hold a bare whole number to serve as the maximum: "250" gives 250, while "3 / 250"
// or a bar with a single panel gives 0. The result can be null, without a status bar or by the
// factory's choice, so users must test it.
std::unique_ptr<IGridExportProgress> CreateProgress(vcl::TStatusBar* bar, const QString& statement) {
    if (!bar) return nullptr;
    bool ok = false;
    int max = bar->PanelCount() > 1 ? bar->Panels(1).Text.trimmed().toInt(&ok) : 0;
    if (!ok) max = 0;
    if (ProgressFactory()) return ProgressFactory()(bar, statement, max);
    return std::make_unique<PlainProgress>(bar, statement, max);
}

// The text under the bar drawn again.
void RedrawStatus(vcl::TStatusBar* bar) {
    // The walk passes its QPointer, which is null when the status bar was deleted while events
    // ran.
    if (!bar) return;
    if (bar->PanelCount() > 0)
        bar->SetPanelText(0, bar->Panels(0).Text);
    else
        bar->update();
}

QString Translate(TRYRXDBGrid* grid, const QString& text) {
    return GridGenelTranslate(gridexport::GenelOf(grid), text);
}

// A timestamp column gives two cells (date and time) in the text file.
bool IsSplitTimeStamp(const db::TField* f) {
    // The name test is case-sensitive and keeps the matching timestamp fields in a single cell.
    // The caption and the records both ask this function, which keeps their cells in step.
    return qobject_cast<const db::TSQLTimeStampField*>(f) && !f->FieldName().contains(QLatin1String("OZELALANTANIM_"));
}

// The cell text of the text, XML and HTML exports (mode 1: the text file).
QString CellText(const db::TField* f, bool textMode) {
    // A null, or a value not above 0, gives a lone TAB: two empty cells, so that the columns after
    // it keep their place. This branch returns before the TAB replacement below, because its TAB
    // is a real separator.
    if (textMode && IsSplitTimeStamp(f)) {
        const double v = f->IsNull() ? 0 : f->AsDateTime();
        if (v <= 0) return QStringLiteral("\t");
        const rtl::TFormatSettings& fs = rtl::DefaultFormatSettings();
        return rtl::FormatDateTime(fs.ShortDateFormat, v, fs) + QLatin1Char('\t') +
               rtl::FormatDateTime(fs.ShortTimeFormat, v, fs);
    }
    QString s = f->IsBlob() ? f->AsString() : f->DisplayText();
    // A TAB inside a value would start a new cell in the text file and push the rest of the row
    // one column to the right.
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return s;
}

bool IsTextField(const db::TField* f) {
    return f->DataType() == db::TFieldType::ftString || f->DataType() == db::TFieldType::ftWideString;
}

// One line of the text file, appended with its CR LF: the line's first TAB dropped; a CR LF, a lone CR and a
// lone LF each become one blank (a cell never breaks its line, and no character after a CR is lost); double
// quotes removed; "||" turned into a double quote; "₺" written "TL".
void AppendTextLine(QString& out, const QString& line) {
    // The caller puts a TAB before each cell, so the first one is surplus. Only that one is
    // dropped, which keeps an empty first cell in its column.
    const qsizetype n = line.size();
    qsizetype i = line.startsWith(QLatin1Char('\t')) ? 1 : 0;
    for (; i < n; ++i) {
        const QChar c = line.at(i);
        switch (c.unicode()) {
        case '\r':
            out += QLatin1Char(' ');
            if (i + 1 < n && line.at(i + 1) == QLatin1Char('\n')) ++i;
            break;
        case '\n':
            out += QLatin1Char(' ');
            break;
        case '"':
            break;
        case '|':
            // The doubled bar is the way to get a quote past the removal above: a||b comes out as
            // a"b. Of three bars in a row, the first two make the quote and the third is kept.
            if (i + 1 < n && line.at(i + 1) == QLatin1Char('|')) {
                out += QLatin1Char('"');
                ++i;
            } else {
                out += c;
            }
            break;
        case 0x20BA:
            out += QLatin1String("TL");
            break;
        default:
            out += c;
        }
    }
    out += QLatin1String("\r\n");
}

// The result suits element text only: inside a quoted attribute the restored double quotes would
// end the value.
QString HtmlEscaped(const QString& text) {
    return text.toHtmlEscaped().replace(QLatin1String("&quot;"), QLatin1String("\""));
}

bool SaveFile(const QString& name, const QByteArray& bytes) {
    return rtl::TrySaveBytesToFile(name, bytes);
}

// The mark is put in front as raw bytes, since toUtf8 writes none itself.
QByteArray Utf8WithBom(const QString& text) {
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// Hands a written file to its program; false when no program took it. The desktop's opener, which answers only
// when it ends, runs `notOpened` when it gives up.
bool OpenWritten(const QString& File, TGridExportOpen How, const std::function<void()>& notOpened) {
    // An installed opener replaces all the attempts below and does not receive `notOpened`; its
    // false result is what makes OpenFile tell the user.
    if (Opener()) return Opener()(File, How);
    if (How == TGridExportOpen::Calc) {
        const QStringList command = GridExportCalcCommand(File);
        // A program that does not start is not yet a failure: the next test does not match Calc,
        // so control falls through to ShellOpen.
        if (win::StartNoWait(command.front(), command.mid(1)).Started) return true;
    }
    if (How == TGridExportOpen::Spreadsheet) {
        // The desktop's spreadsheet program is the one of OpenDocument spreadsheets.
        const QStringList args = win::ExecArguments(win::DefaultAppCommand(QStringLiteral("ods")), File);
        // The emptiness test has to come first, because front() must not be called on an empty
        // list.
        if (!args.isEmpty() && win::StartNoWait(args.front(), args.mid(1)).Started) return true;
    }
    return win::ShellOpen(File, notOpened);
}

QString FailedWrite(const QString& name) {
    return QStringLiteral("Dosya yazılamadı: %1").arg(QDir::toNativeSeparators(name));
}

} // namespace

namespace gridexport {

// Gives null for a missing grid, data source or data set and for a closed data set. The exports
// call this before anything else that touches the grid, and their later steps use Grid without a
// test.
db::TDataSet* ActiveDataSet(TRYRXDBGrid* Grid) {
    if (!Grid || !Grid->DataSource()) return nullptr;
    db::TDataSet* ds = Grid->DataSource()->DataSet();
    return ds && ds->Active() ? ds : nullptr;
}

// Columns come in the grid's own order, and a visible one without a field is left out, so both
// pointers of an entry can be used untested. They are borrowed from the grid and its data set and
// must stay valid until the walk ends.
std::vector<Column> ExportColumns(TRYRXDBGrid* Grid) {
    std::vector<Column> r;
    for (int i = 0; i < Grid->Columns().Count(); ++i) {
        db::TColumn* c = Grid->Columns()[i];
        if (c->Visible() && c->Field()) r.push_back({c, c->Field()});
    }
    return r;
}

vcl::TComponent* GenelOf(TRYRXDBGrid* Grid) {
    vcl::TComponent* g = Grid ? Grid->RyGenel1() : nullptr;
    return g ? g : GridDefaultGenel();
}

QString LocalStem(const QString& DosyaAdi) {
    const QString stem = win::LocalPath(DosyaAdi);
    // A name that LocalPath turns into nothing is refused here, before any record is walked.
    if (stem.isEmpty() && !DosyaAdi.isEmpty()) throw rtl::Exception(FailedWrite(DosyaAdi));
    const QString folder = QFileInfo(stem).absolutePath();
    // The result of mkpath is not tested: if the folder cannot be made, the write that follows
    // fails and reports the file name.
    if (!QFileInfo::exists(folder)) QDir().mkpath(folder);
    return stem;
}

QString WriteNumbered(const QString& Stem, const QString& Suffix, const std::function<bool(const QString&)>& write) {
    for (int n = 1; n <= 1000; ++n) {
        const QString name = Stem + QString::number(n) + Suffix;
        const QFileInfo fi(name);
        // The lock file that the desktop's office programs keep beside a file they hold open.
        if (QFileInfo::exists(fi.absolutePath() + QStringLiteral("/.~lock.") + fi.fileName() + QLatin1Char('#')))
            continue;
        if (write(name)) return name;
    }
    return QString();
}

// The shell may report its failure after this call has returned, so `tell` is built beforehand and
// handed down; a false result runs it at once. A file that was not opened is no export error, and
// the caller still returns its name.
void OpenFile(TRYRXDBGrid* Grid, const QString& File, TGridExportOpen How) {
    // The file is there all the same: the user is told where, and that nothing opened it.
    const std::function<void()> tell = GridGenelNotOpenedLater(GenelOf(Grid), File);
    if (!OpenWritten(File, How, tell)) tell();
}

// XML 1.0 bars certain characters even inside a CDATA section, and a single one makes a parser
// reject the whole document. They are dropped, not replaced: "A", U+0001, "B" gives "AB".
QString XmlText(const QString& text) {
    QString r;
    r.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A proper surrogate pair is copied as a whole and the index steps over its second half. A
        // lone half falls to the test below and is dropped.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            r += c;
            r += text.at(++i);
        } else if ((u >= 0x20 && !c.isSurrogate() && u != 0xFFFE && u != 0xFFFF) || u == '\t' || u == '\n' ||
                   u == '\r') {
            r += c;
        }
    }
    return r;
}

} // namespace gridexport

using namespace gridexport;

// Handing the returned function back to the setter undoes the change, also when it is empty. The
// two setters below work the same way.
TGridExportProgressFactory SetGridExportProgressFactory(TGridExportProgressFactory factory) {
    return std::exchange(ProgressFactory(), std::move(factory));
}

TGridExportCipher SetGridExportCipher(TGridExportCipher cipher) {
    return std::exchange(Cipher(), std::move(cipher));
}

TGridExportOpener SetGridExportOpener(TGridExportOpener opener) {
    return std::exchange(Opener(), std::move(opener));
}

// The first entry is the program and the rest are its arguments, which is how OpenWritten splits
// the list.
QStringList GridExportCalcCommand(const QString& File) {
    return {core::settings::OfficeProgram(), QStringLiteral("--calc"),
            QStringLiteral("--infilter=Text - txt - csv (StarCalc):9,34,65535"), QStringLiteral("-o"), File};
}

QString GridExportPasswordWord() {
    return QStringLiteral("RYXLSPRO");
}

QString GridExportPasswordMarker() {
    return QStringLiteral("RYXLS!!113");
}

// This form passes true, so AfterScroll is detached; a caller of WalkRecords can choose to leave
// the handler in place.
void GridExportWalk(db::TDataSet* DataSet, vcl::TStatusBar* Bar, const QString& Statement,
                    const std::function<void()>& PerRecord) {
    WalkRecords(DataSet, Bar, Statement, PerRecord, true);
}

// The QPointers watch the status bar and the data set, because the events processed during the
// walk can run code that deletes either. The data set ends past its last record: the record that
// was current before the walk is not restored here.
void gridexport::WalkRecords(db::TDataSet* DataSet, vcl::TStatusBar* Bar, const QString& Statement,
                             const std::function<void()>& PerRecord, bool DetachAfterScroll) {
    QPointer<vcl::TStatusBar> bar(Bar);
    QPointer<db::TDataSet> ds(DataSet);
    std::unique_ptr<IGridExportProgress> progress = CreateProgress(Bar, Statement);
    // Left in place, the handler would run as the walk moves from record to record. When it is not
    // to be detached, `afterScroll` stays empty, which also skips the extra call at the end.
    const db::TDataSetNotifyEvent afterScroll =
        DetachAfterScroll ? std::exchange(DataSet->AfterScroll, nullptr) : db::TDataSetNotifyEvent();
    DataSet->DisableControls();
    // Runs on both ways out. The progress goes first, so that the status text is redrawn after the
    // bar has left it. The handler is put back after EnableControls, so a scroll event raised by
    // that call would not reach it. A deleted data set is left alone.
    auto restore = [&] {
        progress.reset();
        RedrawStatus(bar);
        if (!ds) return;
        ds->EnableControls();
        if (DetachAfterScroll) ds->AfterScroll = afterScroll;
    };
    try {
        QElapsedTimer clock;
        clock.start();
        int position = 0;
        DataSet->First();
        while (!DataSet->Eof()) {
            PerRecord();
            ++position;
            // The bar and pending events every tenth of a second: painting after each record would cost
            // more than the export. User input waits, so that nothing starts a second export meanwhile.
            if (clock.elapsed() >= 100) {
                if (progress) progress->SetPosition(position);
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                clock.restart();
                // Tested straight after the events, before Next could use a deleted object. The
                // exception passes through `restore`, which then skips the data set.
                if (!ds) throw rtl::Exception(QStringLiteral("Aktarım sırasında veri kümesi kapatıldı."));
            }
            DataSet->Next();
        }
        if (progress) progress->SetPosition(position);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    // A failed walk never gets here, because the catch block rethrows. The handler runs once the
    // controls are enabled and it is attached again, so it finds the data set in its normal state.
    if (afterScroll) afterScroll(DataSet);
}

// The whole text is built in memory, first the caption line and then one line per record, and is
// written only after the walk. An error on the way therefore leaves no partial file.
QString GridExportText(TRYRXDBGrid* Grid, const QString& DosyaAdi, int DosyaDurum, const QString& ExcelSifreStr) {
    if (DosyaDurum != 1 && DosyaDurum != 3) return GridExportWorkbook(Grid, DosyaAdi);
    db::TDataSet* ds = ActiveDataSet(Grid);
    if (!ds) return QString();
    const QString stem = LocalStem(DosyaAdi);
    const std::vector<Column> cols = ExportColumns(Grid);
    vcl::TComponent* genel = GenelOf(Grid);
    // A password of blanks only counts as none. Any other is used untrimmed, so " ab " keeps its
    // blanks.
    const QString password = ExcelSifreStr.trimmed().isEmpty() ? QString() : ExcelSifreStr;
    // Checked before the walk, so that a missing cipher gives an error and not an unprotected
    // file.
    if (!password.isEmpty() && !Cipher())
        throw rtl::Exception(QStringLiteral("Şifreli aktarım için şifreleme hizmeti yok."));
    auto encipher = [&](const QString& s) { return Cipher()(genel, s, password); };

    QString caption;
    for (const Column& c : cols) {
        const QString title = c.column->Title().Caption();
        caption += QLatin1Char('\t') + title;
        if (IsSplitTimeStamp(c.field)) {
            QString second = title;
            const QString tarihi = Translate(Grid, QStringLiteral("Tarihi"));
            // The time cell gets its own caption: with both words untranslated, "Fatura Tarihi" is
            // followed by "Fatura Saati". A title without the word is repeated unchanged. An empty
            // translation is excluded because indexOf would find it at 0 and the new word would be
            // inserted in front.
            const qsizetype at = second.indexOf(tarihi);
            if (at >= 0 && !tarihi.isEmpty())
                second.replace(at, tarihi.size(), Translate(Grid, QStringLiteral("Saati")));
            caption += QLatin1Char('\t') + second;
        }
    }
    // These two cells follow the last column and have no counterpart in the record lines. The
    // marker is not enciphered, so it can be recognised without the password.
    if (!password.isEmpty())
        caption +=
            QLatin1Char('\t') + encipher(GridExportPasswordWord()) + QLatin1Char('\t') + GridExportPasswordMarker();
    QString text;
    // Twelve characters per cell is only an estimate to save reallocations, and the extra row is
    // the caption: 100 records in 5 columns reserve 101 * 5 * 12 = 6060.
    text.reserve(qsizetype(ds->RecordCount() + 1) * qsizetype(cols.size()) * 12);
    AppendTextLine(text, caption);

    QString line;
    GridExportWalk(ds, Grid->StatusBar(), Translate(Grid, QStringLiteral("Excel e Aktarılıyor... ")), [&] {
        line.clear();
        for (const Column& c : cols) {
            QString cell = CellText(c.field, true);
            // The text 0123 becomes =||0123||, which AppendTextLine turns into ="0123". A
            // spreadsheet reads that as a formula giving text and keeps the leading zero. Number
            // fields are not wrapped.
            if (IsTextField(c.field) && cell.startsWith(QLatin1Char('0')))
                cell = QStringLiteral("=||") + cell + QStringLiteral("||");
            if (!password.isEmpty()) {
                // Date and time are enciphered apart, because a TAB enciphered along with them
                // would no longer separate two cells. For an empty timestamp both halves are empty
                // strings and still go through the cipher.
                if (IsSplitTimeStamp(c.field)) {
                    const qsizetype tab = cell.indexOf(QLatin1Char('\t'));
                    cell = encipher(cell.left(tab)) + QLatin1Char('\t') + encipher(cell.mid(tab + 1));
                } else {
                    cell = encipher(cell);
                }
            }
            line += QLatin1Char('\t');
            line += cell;
        }
        AppendTextLine(text, line);
    });

    QByteArray bytes;
    bytes.reserve((text.size() + 1) * 2);
    bytes.append("\xFF\xFE", 2);
    // The low byte goes first, to match the FF FE mark: "ş" (U+015F) is written as 5F 01.
    // Splitting by shifts gives this order whatever the processor's own byte order is.
    for (const QChar c : std::as_const(text)) {
        const char16_t u = c.unicode();
        bytes.append(char(u & 0xFF));
        bytes.append(char(u >> 8));
    }
    const QString name =
        WriteNumbered(stem, QStringLiteral(".txt"), [&](const QString& n) { return SaveFile(n, bytes); });
    // No numbered name could be written; the message gives the first one tried.
    if (name.isEmpty()) throw rtl::Exception(FailedWrite(stem + QStringLiteral("1.txt")));
    OpenFile(Grid, name, DosyaDurum == 3 ? TGridExportOpen::Calc : TGridExportOpen::Spreadsheet);
    return name;
}

QString GridExportXML(TRYRXDBGrid* Grid, const QString& DosyaAdi) {
    db::TDataSet* ds = ActiveDataSet(Grid);
    if (!ds) return QString();
    const QString stem = LocalStem(DosyaAdi);
    const std::vector<Column> cols = ExportColumns(Grid);
    // Element names: a field name whose characters XML does not take in a name gets "_" for them.
    std::vector<QString> names;
    // names[i] belongs to cols[i], so each column needs exactly one entry. A digit, "-" or "." is
    // accepted only after the first character: "2.STOK ADI" becomes "_.STOK_ADI". An empty name
    // becomes "_", since an element cannot go without one.
    for (const Column& c : cols) {
        QString n = c.field->FieldName();
        for (qsizetype i = 0; i < n.size(); ++i) {
            const QChar ch = n.at(i);
            const bool ok = ch.isLetter() || ch == QLatin1Char('_') ||
                            (i > 0 && (ch.isDigit() || ch == QLatin1Char('-') || ch == QLatin1Char('.')));
            if (!ok) n[i] = QLatin1Char('_');
        }
        names.push_back(n.isEmpty() ? QStringLiteral("_") : n);
    }
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<ROWS>\r\n");
    GridExportWalk(ds, Grid->StatusBar(), Translate(Grid, QStringLiteral("XML e Aktarılıyor...")), [&] {
        text += QLatin1String("<ROW>\r\n");
        // XmlText has to run before the replacement: dropping a barred character between "]]" and
        // ">" can form a new "]]>", which must still be split. "a]]>b" is written as "a]]", a
        // closed and reopened section, and ">b".
        for (size_t i = 0; i < cols.size(); ++i) {
            // A "]]>" inside the text closes the section and opens the next one after "]]".
            const QString cell =
                XmlText(CellText(cols[i].field, false)).replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
            text += QLatin1Char('<') + names[i] + QLatin1String("><![CDATA[") + cell + QLatin1String("]]></") +
                    names[i] + QLatin1String(">\r\n");
        }
        text += QLatin1String("</ROW>\r\n");
    });
    text += QLatin1String("</ROWS>\r\n");
    // The name is not numbered, so a second export under the same DosyaAdi aims at the same file,
    // and a failed write is an error at once.
    const QString name = stem + QStringLiteral(".xml");
    if (!SaveFile(name, Utf8WithBom(text))) throw rtl::Exception(FailedWrite(name));
    OpenFile(Grid, name, TGridExportOpen::Document);
    return name;
}

QString GridExportHTML(TRYRXDBGrid* Grid, const QString& DosyaAdi) {
    db::TDataSet* ds = ActiveDataSet(Grid);
    if (!ds) return QString();
    const QString stem = LocalStem(DosyaAdi);
    const std::vector<Column> cols = ExportColumns(Grid);
    // Put in for blanks only after the escaping; the other way round its "&" would be escaped too
    // and show up as text. It keeps runs of blanks visible, which HTML would otherwise collapse
    // into one.
    const QString nbsp = QStringLiteral("&nbsp");
    QString text = QStringLiteral(
        "<HTML>\r\n"
        "<STYLE TYPE=\"TEXT/CSS\"> TD {HEIGHT:12PX;FONT-FAMILY:TAHOMA;FONT-SIZE:12PX;BORDER-RIGHT:#000000 1px "
        "Solid;BORDER-BOTTOM:#000000 1px Solid}  .ALIGNRIGHT {TEXT-ALIGN : RIGHT} .ALIGNCENTER {TEXT-ALIGN:CENTER} "
        "</STYLE>\r\n"
        "<title>Rapor</title>\r\n"
        "<BODY>\r\n"
        "<TABLE BORDER= \"0\" CELLSPACING=\"0\" CELLPADDING=\"3\" style=\"BORDER-LEFT:#000000 1px "
        "Solid;BORDER-TOP:#000000 1px Solid\">\r\n"
        "<TR style=\"BACKGROUND=silver; color:black\">");
    for (const Column& c : cols)
        text += QLatin1String("<TD><strong>") +
                HtmlEscaped(c.column->Title().Caption()).replace(QLatin1Char(' '), nbsp) +
                QLatin1String("</strong></TD>");
    text += QLatin1String("</TR>\r\n");
    QString line;
    GridExportWalk(ds, Grid->StatusBar(), Translate(Grid, QStringLiteral("HTML e Aktarılıyor...")), [&] {
        line = QStringLiteral("<TR>");
        for (const Column& c : cols) {
            const QString cell = CellText(c.field, false);
            // A cell holding only blanks counts as empty and gets a single hard blank, without
            // regard to the column's alignment.
            if (cell.trimmed().isEmpty()) {
                line += QLatin1String("<TD>&nbsp</TD>");
                continue;
            }
            const vcl::TAlignment a = c.column->Alignment();
            line += a == vcl::taRightJustify ? QLatin1String("<TD class=ALIGNRIGHT>")
                    : a == vcl::taCenter     ? QLatin1String("<TD class=ALIGNCENTER>")
                                             : QLatin1String("<TD>");
            line += HtmlEscaped(cell).replace(QLatin1Char(' '), nbsp) + QLatin1String("</TD>");
        }
        // This covers the whole row, so cell texts lose their double quotes as well. The class
        // attributes above are written without quotes and survive it. The caption row is not built
        // in `line` and keeps its quotes.
        line.remove(QLatin1Char('"'));
        text += line + QLatin1String("</TR>\r\n");
    });
    text += QLatin1String("</TABLE>\r\n</BODY> </HTML>\r\n");
    const QString name = stem + QStringLiteral(".html");
    if (!SaveFile(name, Utf8WithBom(text))) throw rtl::Exception(FailedWrite(name));
    OpenFile(Grid, name, TGridExportOpen::Document);
    return name;
}

// Every cell carries its styles inline, so the text needs no style sheet where it is inserted. No
// file is written and nothing is opened; the caller receives the text.
QString GridExportMailHTML(TRYRXDBGrid* Grid) {
    db::TDataSet* ds = ActiveDataSet(Grid);
    if (!ds) return QString();
    const std::vector<Column> cols = ExportColumns(Grid);
    // The string ends by closing both the style attribute and the cell's opening tag, so it must
    // follow an attribute that is still open. Further properties go before it: a right-aligned
    // cell starts its style with text-align:right;height:12px.
    const QString cellStyle = QStringLiteral(
        "height:12px;font-family:Tahoma;font-size:12px;border-right:#000000 1px solid;border-bottom:#000000 1px "
        "solid\">");
    QStringList lines{QStringLiteral("<html>"), QStringLiteral("<title>Rapor</title>"), QStringLiteral("<body>"),
                      QStringLiteral("<table border= \"0\" cellspacing=\"0\" cellpadding=\"3\" "
                                     "style=\"border-left:#000000 1px solid;border-top:#000000 1px solid\">")};
    QString title = QStringLiteral("<tr style=\"background: silver; color:black;font-weight: bold\">");
    for (const Column& c : cols)
        title += QLatin1String("<td style=\"") + cellStyle + HtmlEscaped(c.column->Title().Caption()) +
                 QLatin1String("</td>");
    lines << title + QLatin1String("</tr>");
    GridExportWalk(ds, Grid->StatusBar(), Translate(Grid, QStringLiteral("HTML e Aktarılıyor...")), [&] {
        QString line = QStringLiteral("<tr>");
        for (const Column& c : cols) {
            const QString cell = CellText(c.field, false);
            if (cell.trimmed().isEmpty()) {
                line += QLatin1String("<td style=\"") + cellStyle + QLatin1String(" </td>");
                continue;
            }
            const vcl::TAlignment a = c.column->Alignment();
            line += a == vcl::taRightJustify ? QLatin1String("<td style=\"text-align:right;")
                    : a == vcl::taCenter     ? QLatin1String("<td style=\"text-align:center;")
                                             : QLatin1String("<td style=\"");
            // Blanks stay ordinary here, unlike in the HTML file, so long cells can wrap.
            line += cellStyle + HtmlEscaped(cell) + QLatin1String(" </td>");
        }
        lines << line;
    });
    lines << QStringLiteral("</table></body> </html>");
    return lines.join(QLatin1String("\r\n"));
}

// The file exports' returned names are dropped here, so a caller of these services learns of a
// failed write only through the exception. MailHTMLAktar alone passes its result on. The long
// double argument of ExcelAktar is not used.
void InstallGridExports(TRYRXDBGridServices& s) {
    s.ExcelAktar = [](TRYRXDBGrid* Grid, const QString& DosyaAdi, long double, quint16 DosyaDurum,
                      const QString& ExcelSifreStr) { GridExportText(Grid, DosyaAdi, DosyaDurum, ExcelSifreStr); };
    s.HTMLAktar = [](TRYRXDBGrid* Grid, const QString& DosyaAdi) { GridExportHTML(Grid, DosyaAdi); };
    s.MailHTMLAktar = [](TRYRXDBGrid* Grid) { return GridExportMailHTML(Grid); };
    s.ExportToXML = [](TRYRXDBGrid* Grid, const QString& DosyaAdi) { GridExportXML(Grid, DosyaAdi); };
    s.ExportFormattedXLS = [](TRYRXDBGrid* Grid, bool Detayli) {
        // Written in the program folder's TEMP folder; without a general component there is none to write in.
        const QString folder = GridGenelFolder(GenelOf(Grid), TGridFolder::Program);
        // The folder is joined without a separator and so has to end with one: "C:/RY/" gives the
        // stem "C:/RY/TEMP/Temp".
        if (!folder.isEmpty()) GridExportFormattedXlsx(Grid, Detayli, folder + QStringLiteral("TEMP/Temp"));
    };
}

} // namespace data
