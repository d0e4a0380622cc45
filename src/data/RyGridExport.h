#pragma once
// Exports of the data grid: what it shows (its visible columns over every record of its data set) as a
// tab-separated text file for spreadsheets, an XML file, an HTML file, an HTML text for mail bodies, and
// formatted .xlsx workbooks. Every export walks the data set with its controls disabled and its AfterScroll
// handler detached, gives both back also when it fails, and shows its progress in the grid's status bar.
//
// One function per export; each does nothing (and returns an empty name) when the grid has no data source
// with an active data set. The file functions return the name of the file written.

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace db {
class TDataSet;
class TField;
} // namespace db

namespace vcl {
class TComponent;
class TStatusBar;
} // namespace vcl

namespace data {

class TRYRXDBGrid;
struct TRYRXDBGridServices;

// ---- the exports ----

// The tab-separated text file (UTF-16LE with byte-order mark, CR LF), DosyaAdi + n + ".txt" for the first n
// whose file can be written (a file a spreadsheet program holds open is skipped), opened in the spreadsheet
// program. DosyaDurum 1 or 3: the text file (1 for Excel, 3 for Calc: both go to the desktop's spreadsheet
// program here); any other value: the plain workbook (see GridExportWorkbook). ExcelSifreStr: optional
// password that enciphers every cell.
QString GridExportText(TRYRXDBGrid* Grid, const QString& DosyaAdi, int DosyaDurum = 1,
                       const QString& ExcelSifreStr = QString());
// The plain workbook: captions bold and centred in row 1, the field values from row 2, DosyaAdi + "0.xlsx"
// (replaced when it exists), opened in the spreadsheet program.
QString GridExportWorkbook(TRYRXDBGrid* Grid, const QString& DosyaAdi);
// DosyaAdi + ".xml" (UTF-8 with byte-order mark), opened through the shell.
QString GridExportXML(TRYRXDBGrid* Grid, const QString& DosyaAdi);
// DosyaAdi + ".html" (UTF-8 with byte-order mark), opened through the shell.
QString GridExportHTML(TRYRXDBGrid* Grid, const QString& DosyaAdi);
// The HTML text for a mail body (lines joined with CR LF); empty without an active data set.
QString GridExportMailHTML(TRYRXDBGrid* Grid);
// The formatted workbook: the grid (and, when Detailed, its header, detail and sub-total grids) with the
// grid's colours and fonts, DosyaAdi + n + ".xlsx" for the first n whose file can be written, opened through
// the shell. Returns the file name; empty when nothing was written.
QString GridExportFormattedXlsx(TRYRXDBGrid* Grid, bool Detailed, const QString& DosyaAdi);

// Makes these the ExcelAktar, HTMLAktar, MailHTMLAktar, ExportToXML and ExportFormattedXLS of the grid's
// services (TRYRXDBGrid::Services() starts with them).
void InstallGridExports(TRYRXDBGridServices& Services);

// ---- what the exports take from beside the data layer ----

// A progress bar shown in a status bar while an export runs; destroyed at the end.
class IGridExportProgress {
public:
    virtual ~IGridExportProgress() = default;
    virtual void SetPosition(int Position) = 0;
};
// Makes the progress bar of an export in `Bar` (Max from the bar's panel 1); null for none.
using TGridExportProgressFactory =
    std::function<std::unique_ptr<IGridExportProgress>(vcl::TStatusBar* Bar, const QString& Statement, int Max)>;
// The general component's MadSifrele (the grid's general component, or the default one).
using TGridExportCipher =
    std::function<QString(vcl::TComponent* Genel, const QString& DataStr, const QString& PasswordStr)>;
enum class TGridExportOpen { Spreadsheet, Calc, Document };
// Opens a written file: in the desktop's spreadsheet program (the text for Excel), in the office's Calc through
// its text import (the text for OpenOffice), or with the desktop's program of its type. False when no program
// took it: the export then tells the user where the file is.
using TGridExportOpener = std::function<bool(const QString& File, TGridExportOpen How)>;

// Each setter returns the function it replaces; an empty function restores the built-in one (a plain
// progress bar; no cipher, so a protected export fails; the desktop's programs).
TGridExportProgressFactory SetGridExportProgressFactory(TGridExportProgressFactory factory);
TGridExportCipher SetGridExportCipher(TGridExportCipher cipher);
TGridExportOpener SetGridExportOpener(TGridExportOpener opener);

// The two fixed values of a protected text file: the word enciphered into the caption line's token and the
// marker that ends that line.
// The command that opens a tab-separated UTF-16 text file in Calc: the office program (a setting), Calc's text
// import, the file opened for editing.
QStringList GridExportCalcCommand(const QString& File);
QString GridExportPasswordWord();
QString GridExportPasswordMarker();

// Walks every record of `DataSet` from the first: AfterScroll detached and controls disabled meanwhile; after
// each record the progress advances and pending events are processed now and then. At the end (also when
// `PerRecord` raises) both are given back; after a whole walk AfterScroll is called once when assigned.
void GridExportWalk(db::TDataSet* DataSet, vcl::TStatusBar* Bar, const QString& Statement,
                    const std::function<void()>& PerRecord);

} // namespace data
