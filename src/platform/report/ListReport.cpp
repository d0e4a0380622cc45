#include "platform/report/ListReport.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextTable>
#include <stdexcept>

namespace report {

namespace {

TQRListReport::TPreviewFunc& PreviewSeam() {
    static TQRListReport::TPreviewFunc fn;
    return fn;
}

} // namespace

std::unique_ptr<QTextDocument> TQRListReport::Document(qreal pageWidth) const {
    auto doc = std::make_unique<QTextDocument>();
    QFont font = doc->defaultFont();
    font.setPointSize(FontSize > 0 ? FontSize : 8);
    doc->setDefaultFont(font);
    if (pageWidth > 0) doc->setTextWidth(pageWidth);
    QTextCursor cursor(doc.get());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextCharFormat titleFormat;
    titleFormat.setFontPointSize(font.pointSizeF() * 1.5);
    titleFormat.setFontWeight(QFont::Bold);
    cursor.setBlockFormat(centred);
    cursor.insertText(Title, titleFormat);
    if (Columns.isEmpty()) return doc;

    QTextTableFormat tableFormat;
    tableFormat.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    tableFormat.setCellPadding(1);
    tableFormat.setCellSpacing(0);
    tableFormat.setHeaderRowCount(1);
    const qreal charWidth = QFontMetricsF(font).averageCharWidth();
    QList<QTextLength> widths;
    for (const TQRListColumn& c : Columns)
        widths << QTextLength(QTextLength::FixedLength, std::max(1, c.Width) * charWidth + 2);
    tableFormat.setColumnWidthConstraints(widths);
    QTextTable* table = cursor.insertTable(int(Rows.size()) + 1, int(Columns.size()), tableFormat);
    QTextCharFormat headFormat;
    headFormat.setFontWeight(QFont::Bold);
    for (int c = 0; c < Columns.size(); ++c)
        table->cellAt(0, c).firstCursorPosition().insertText(Columns[c].Caption, headFormat);
    for (int r = 0; r < Rows.size(); ++r)
        for (int c = 0; c < Columns.size() && c < Rows[r].size(); ++c)
            table->cellAt(r + 1, c).firstCursorPosition().insertText(Rows[r][c]);
    return doc;
}

void TQRListReport::Print(QPagedPaintDevice* device) const {
    if (!device) return;
    const QRectF page = device->pageLayout().paintRect(QPageLayout::Point);
    const std::unique_ptr<QTextDocument> doc = Document(page.width());
    doc->setPageSize(page.size());
    doc->print(device);
}

void TQRListReport::PreviewModal() {
    if (PreviewSeam()) {
        PreviewSeam()(*this);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer);
    dialog.setWindowTitle(Title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter* p) { Print(p); });
    dialog.exec();
}

TQRListReport::TPreviewFunc TQRListReport::SetPreviewFunc(TPreviewFunc fn) {
    TPreviewFunc old = std::move(PreviewSeam());
    PreviewSeam() = std::move(fn);
    return old;
}

std::unique_ptr<TQRListReport> CreateListReport(db::TDataSet* DataSet, const QStringList& FieldNames,
                                                const QString& Title, int FontSize) {
    if (!DataSet) throw std::invalid_argument("list report without a data set");
    auto report = std::make_unique<TQRListReport>();
    report->Title = Title;
    report->FontSize = FontSize;
    QList<db::TField*> fields;
    for (const QString& name : FieldNames) {
        db::TField* f = DataSet->FieldByName(name); // raises on an unknown name
        fields << f;
        report->Columns << TQRListColumn{f->FieldName(), f->DisplayLabel(), f->DisplayWidth()};
    }
    if (!DataSet->Active()) return report;
    const db::TBookmark where = DataSet->GetBookmark();
    struct Back {
        db::TDataSet* ds;
        db::TBookmark bm;
        ~Back() {
            if (ds->Active() && ds->BookmarkValid(bm)) ds->GotoBookmark(bm);
        }
    } back{DataSet, where};
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
        QStringList line;
        for (const db::TField* f : fields)
            line << f->DisplayText();
        report->Rows << line;
    }
    return report;
}

} // namespace report
