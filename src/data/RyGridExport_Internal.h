#pragma once
// What the export files share: the grid's exported columns, its general component, and the file helpers.

#include "data/RYRXDBGrid.h"
#include "data/RyGridExport.h"

#include <QString>
#include <vector>

namespace data::gridexport {

// A visible column of the grid that has a field.
struct Column {
    db::TColumn* column;
    db::TField* field;
};

// The data set of the grid when it is active; null otherwise.
db::TDataSet* ActiveDataSet(TRYRXDBGrid* Grid);
std::vector<Column> ExportColumns(TRYRXDBGrid* Grid);
// The grid's general component, else the default one.
vcl::TComponent* GenelOf(TRYRXDBGrid* Grid);
// The stem of an export's file names as the caller wrote it ("\" between folders, a drive) as a local path, its
// folder made when it does not exist. A drive that is not mapped raises: there is no place to write.
QString LocalStem(const QString& DosyaAdi);
// Stem + n + suffix for the first n = 1, 2, ... whose file `write` manages to write: a file that a spreadsheet
// program of this desktop holds open (its lock file beside it) is skipped. Empty when none could be written.
QString WriteNumbered(const QString& Stem, const QString& Suffix, const std::function<bool(const QString&)>& write);
// GridExportWalk; AfterScroll stays attached when DetachAfterScroll is false (the formatted export, whose
// detail grids follow their master's record).
void WalkRecords(db::TDataSet* DataSet, vcl::TStatusBar* Bar, const QString& Statement,
                 const std::function<void()>& PerRecord, bool DetachAfterScroll);
// Opens a written file through the export's opener; when no program takes it, a message box tells the user (in
// the language of the grid's general component) that the file was written, where, and that nothing opened it.
void OpenFile(TRYRXDBGrid* Grid, const QString& File, TGridExportOpen How);
// `text` without the characters that XML 1.0 cannot hold (controls other than TAB, LF and CR, lone surrogates,
// U+FFFE and U+FFFF).
QString XmlText(const QString& text);

} // namespace data::gridexport
