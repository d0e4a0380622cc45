#pragma once
// A plain list report: a title and one column per field, one line per record, laid out as a table in a
// text document that can be previewed or printed.

#include <QFont>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <functional>
#include <memory>

class QPagedPaintDevice;

namespace db {
class TDataSet;
}

namespace report {

struct TQRListColumn {
    QString FieldName;
    QString Caption;
    int Width = 0; // in characters
};

class TQRListReport {
public:
    QString Title;
    int FontSize = 8;
    QList<TQRListColumn> Columns;
    QList<QStringList> Rows; // the display texts of each record, in column order

    // The report as a document of the given page width in points (0: no page width).
    std::unique_ptr<QTextDocument> Document(qreal pageWidth = 0) const;
    // Prints the report on a printer or PDF writer.
    void Print(QPagedPaintDevice* device) const;
    // Shows the print preview modally.
    void PreviewModal();

    using TPreviewFunc = std::function<void(TQRListReport& Report)>;
    // Replaces the preview (tests); returns the previous one. An empty function shows the real preview.
    static TPreviewFunc SetPreviewFunc(TPreviewFunc fn);
};

// Builds a list report of `DataSet` with the named fields (widths from their DisplayWidth), walking every
// record from the first; the data set's position is kept. Unknown field names raise.
std::unique_ptr<TQRListReport> CreateListReport(db::TDataSet* DataSet, const QStringList& FieldNames,
                                                const QString& Title, int FontSize = 8);

} // namespace report
