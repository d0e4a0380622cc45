#pragma once
// A plain list report: a title and one column per field, one line per record, laid out on pages (headings on
// every page, a record never split across two), previewed or printed, and exported to CSV or text files.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPaintDevice;
class QWidget;

namespace db {
class TDataSet;
}

namespace report {

struct TQRListColumn {
    QString FieldName;
    QString Caption;
    int Width = 0; // in characters
    bool RightAligned = false;
};

// Where the report falls on pages of one size, in the units of the paint device.
struct TQRListLayout {
    // The drawing is scaled down by this so that the columns fit across the page.
    qreal Scale = 1;
    // Each column's width (unscaled): its characters, widened for its heading's widest word while the page has room.
    QList<qreal> Widths;
    QList<QStringList> Heading; // each column's heading lines: whole words; a word wider than its column elided
    qreal Padding = 0;          // blank space at each side of a cell
    qreal TitleHeight = 0, HeadingHeight = 0, LineHeight = 0;
    struct Page {
        int FirstRow = 0;
        int Rows = 0;
    };
    QList<Page> Pages;
};

class TQRListReport {
public:
    QString Title;
    int FontSize = 8;
    QList<TQRListColumn> Columns;
    QList<QStringList> Rows; // the display texts of each record, in column order

    // The layout on a device whose pages have `area` to print on (device units).
    TQRListLayout Layout(QPaintDevice* device, const QSizeF& area) const;
    // A cell's text on its one line: line breaks and tabs become blanks.
    static QString CellLine(const QString& text);
    // Prints the report on a printer or PDF writer.
    void Print(QPagedPaintDevice* device) const;
    // Shows the print preview modally over the window of `near` (none: the screen's middle), with its export.
    void PreviewModal(QWidget* near = nullptr);

    // The export filters: CSV (the heading line, then a line per record, fields separated by commas and quoted
    // where needed) and text (the title, then the columns at their widths in characters).
    QString CsvText() const;
    QString PlainText() const;
    // Writes the text export for a name ending in ".txt", the CSV one for any other, as UTF-8 with a byte-order
    // mark and CR LF; false when the file cannot be written.
    bool Export(const QString& fileName) const;

    using TPreviewFunc = std::function<void(TQRListReport& Report)>;
    // Replaces the preview (tests); returns the previous one. An empty function shows the real preview.
    static TPreviewFunc SetPreviewFunc(TPreviewFunc fn);
};

// Builds a list report of `DataSet` with the named fields (widths from their DisplayWidth, numbers to the right),
// walking every record from the first; the data set's position is kept. A name that is no field is a report
// expression (ReportExpression.h) over the record's fields, evaluated for every record, whose column is headed
// by the expression; one that does not read as an expression, or names what is neither a field nor a constant,
// raises as an unknown field name.
std::unique_ptr<TQRListReport> CreateListReport(db::TDataSet* DataSet, const QStringList& FieldNames,
                                                const QString& Title, int FontSize = 8);

// A window of `size` centred over `anchor`, kept inside `available` (a screen's free area).
QRect PlaceOver(const QRect& anchor, const QSize& size, const QRect& available);

} // namespace report
