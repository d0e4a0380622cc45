/*
 * Turns the records of a data set into a table that can be previewed, printed or saved as CSV or
 * plain text. CreateListReport makes a column from each field name or expression and copies every
 * record into strings, so later steps no longer need the data set. Layout measures those strings'
 * columns for one device and divides the rows into pages. Print lays out again for its own device,
 * and the preview calls Print whenever it needs pages. Export skips Layout and writes the strings
 * directly.
 */
#include "platform/report/ListReport.h"

#include "platform/report/ReportExpression.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/Dialogs.h"

#include <QAction>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <cmath>
#include <stdexcept>

namespace report {

namespace {

// Holds the process-wide replacement for the preview dialog. It is empty until SetPreviewFunc
// fills it, and PreviewModal tests for that.
TQRListReport::TPreviewFunc& PreviewSeam() {
    static TQRListReport::TPreviewFunc fn;
    return fn;
}

// Layout measures with these fonts and Print draws with them, so both must build them from the
// same FontSize. A size of 0 or less means 8 points, which makes the title 12.
struct ReportFonts {
    QFont body, heading, title;
    explicit ReportFonts(int size) {
        body.setPointSizeF(size > 0 ? size : 8);
        heading = body;
        heading.setBold(true);
        title = body;
        title.setPointSizeF(body.pointSizeF() * 1.5);
        title.setBold(true);
    }
};

// Any run of white space, line breaks included, separates words. A blank caption gives an empty
// list, for which HeadingLines still returns one line.
QStringList Words(const QString& caption) {
    return caption.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The heading's words on as few lines as fit `width`; a single word wider than the column is elided, never
// broken.
QStringList HeadingLines(const QString& caption, const QFontMetricsF& m, qreal width) {
    QStringList lines;
    QString line;
    for (const QString& raw : Words(caption)) {
        const QString word = m.horizontalAdvance(raw) > width ? m.elidedText(raw, Qt::ElideRight, width) : raw;
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The first word of a line is taken without measuring, as it was already elided to fit.
        // With a width of 60, a space of 4 and words of 30, 25 and 20, the first two share a line
        // (59) and the third starts the next.
        if (line.isEmpty() || m.horizontalAdvance(joined) <= width) {
            line = joined;
        } else {
            lines << line;
            line = word;
        }
    }
    // A blank caption still yields one empty line, so every column has at least one heading line.
    if (!line.isEmpty() || lines.isEmpty()) lines << line;
    return lines;
}

// A CSV field: quoted when it holds the separator, a quote or a line break.
QString CsvField(const QString& s) {
    // The line break tests matter for captions, which come here unchanged; cell texts have already
    // passed through CellLine. Quotes inside the field are doubled, so a"b becomes "a""b".
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')) &&
        !s.contains(QLatin1Char('\r')))
        return s;
    return QLatin1Char('"') + QString(s).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// `s` cut or padded to `width` characters.
QString FixedWidth(const QString& s, int width, bool right) {
    // Cutting comes first, so the result is exactly `width` characters long and the columns of
    // PlainText stay in line.
    const QString cut = s.left(width);
    return right ? cut.rightJustified(width, QLatin1Char(' ')) : cut.leftJustified(width, QLatin1Char(' '));
}

} // namespace

QString TQRListReport::CellLine(const QString& text) {
    QString line = text;
    // The pair is replaced before the single characters, otherwise a Windows line break would
    // leave two spaces instead of one.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : line)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t')) c = QLatin1Char(' ');
    return line;
}

// All sizes are in device units before scaling. Print applies Scale to the painter, so nothing
// here may be multiplied by it.
TQRListLayout TQRListReport::Layout(QPaintDevice* device, const QSizeF& area) const {
    const ReportFonts fonts(FontSize);
    const QFontMetricsF body(fonts.body, device), heading(fonts.heading, device), title(fonts.title, device);
    TQRListLayout l;
    l.Padding = body.averageCharWidth() / 2;
    qreal total = 0;
    for (const TQRListColumn& c : Columns) {
        // A column's width in characters becomes a length through the average character, plus
        // padding on both sides. With an average of 10, 5 characters need 50 + 10 = 60. A width of
        // 0 or less counts as one character.
        const qreal w = std::max(1, c.Width) * body.averageCharWidth() + 2 * l.Padding;
        l.Widths << w;
        total += w;
    }
    // A heading word wider than its column widens the column while the page has room across.
    for (int i = 0; i < Columns.size() && total < area.width(); ++i) {
        qreal word = 0;
        for (const QString& w : Words(Columns[i].Caption))
            word = std::max(word, heading.horizontalAdvance(w));
        // Room is given out from left to right until the page is full. A word of 70 with a padding
        // of 5 needs 81, one unit of it spare; a column of 60 grows by 21, or by 15 if only 15 are
        // left.
        const qreal grow = std::min(word + 2 * l.Padding + 1 - l.Widths[i], area.width() - total);
        if (grow <= 0) continue;
        l.Widths[i] += grow;
        total += grow;
    }
    // Headings are broken into lines only after the widening, because the breaks depend on the
    // final widths.
    for (int i = 0; i < Columns.size(); ++i)
        l.Heading << HeadingLines(Columns[i].Caption, heading, l.Widths[i] - 2 * l.Padding);
    // Widening stops at the page width, so only the columns' own widths can lead here. A total of
    // 1200 on a page of 900 gives a scale of 0.75.
    if (total > area.width() && total > 0) l.Scale = area.width() / total;
    int headingLines = 1;
    for (const QStringList& h : l.Heading)
        headingLines = std::max(headingLines, int(h.size()));
    l.LineHeight = std::ceil(body.height() * 1.2);
    // The extra 0.4 of a body line leaves space under the heading for the rule that Print draws
    // there.
    l.HeadingHeight = std::ceil(headingLines * heading.height() * 1.2 + body.height() * 0.4);
    l.TitleHeight = Title.isEmpty() ? 0 : std::ceil(title.height() * 1.6);
    // A reduced page holds more: 1000 units at a scale of 0.8 have room for 1250 unscaled ones.
    const qreal height = area.height() / l.Scale;
    int row = 0;
    // The loop runs at least once, so a report without rows still gets a page with title and
    // heading.
    do {
        const qreal room = height - l.HeadingHeight - (l.Pages.isEmpty() ? l.TitleHeight : 0);
        // At least one row goes on each page, or the loop would never end on a page too low for a
        // line. With a height of 1000, heading 100, title 50 and lines of 20, the first page takes
        // 42 rows and the later ones 45.
        const int fit = std::max(1, int(std::floor(room / l.LineHeight)));
        const int n = std::min(fit, int(Rows.size()) - row);
        l.Pages << TQRListLayout::Page{row, n};
        row += n;
    } while (row < Rows.size());
    return l;
}

void TQRListReport::Print(QPagedPaintDevice* device) const {
    if (!device) return;
    const QSizeF area = device->pageLayout().paintRectPixels(device->logicalDpiX()).size();
    const TQRListLayout l = Layout(device, area);
    const ReportFonts fonts(FontSize);
    const QFontMetricsF body(fonts.body, device), heading(fonts.heading, device);
    qreal total = 0;
    for (qreal w : l.Widths)
        total += w;
    // The title is centred across the page, not over a narrow table. The page width is divided by
    // the scale because the painter multiplies it again.
    const qreal width = std::max(total, area.width() / l.Scale);
    QPainter p(device);
    for (int i = 0; i < l.Pages.size(); ++i) {
        // The painter already starts on the first page, so a new one is begun only before the
        // second and later pages.
        if (i > 0) device->newPage();
        // Without this and the restore below, the scale would build up from page to page: 0.8,
        // then 0.64.
        p.save();
        p.scale(l.Scale, l.Scale);
        qreal y = 0;
        if (i == 0 && l.TitleHeight > 0) {
            p.setFont(fonts.title);
            p.drawText(QRectF(0, 0, width, l.TitleHeight), Qt::AlignHCenter | Qt::AlignVCenter, Title);
            y = l.TitleHeight;
        }
        p.setFont(fonts.heading);
        qreal x = 0;
        const qreal headingLine = std::ceil(heading.height() * 1.2);
        for (int c = 0; c < Columns.size(); ++c) {
            const Qt::Alignment align = Columns[c].RightAligned ? Qt::AlignRight : Qt::AlignLeft;
            for (int k = 0; k < l.Heading[c].size(); ++k)
                p.drawText(QRectF(x + l.Padding, y + k * headingLine, l.Widths[c] - 2 * l.Padding, headingLine),
                           align | Qt::AlignVCenter, l.Heading[c][k]);
            x += l.Widths[c];
        }
        y += l.HeadingHeight;
        p.setPen(QPen(Qt::black, std::max(1.0, body.height() / 12)));
        // The rule lies in the middle of the gap Layout reserved, 0.2 of a body line above the
        // first row.
        p.drawLine(QPointF(0, y - body.height() * 0.2), QPointF(total, y - body.height() * 0.2));
        p.setPen(Qt::black);
        p.setFont(fonts.body);
        const TQRListLayout::Page& page = l.Pages[i];
        for (int r = page.FirstRow; r < page.FirstRow + page.Rows; ++r) {
            x = 0;
            for (int c = 0; c < Columns.size(); ++c) {
                const qreal w = l.Widths[c] - 2 * l.Padding;
                // value(c) gives an empty text when a row has fewer cells than there are columns.
                // A text too wide for its column ends in an ellipsis and does not run into the
                // next one.
                const QString text = body.elidedText(CellLine(Rows[r].value(c)), Qt::ElideRight, w);
                p.drawText(QRectF(x + l.Padding, y, w, l.LineHeight),
                           (Columns[c].RightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
                x += l.Widths[c];
            }
            y += l.LineHeight;
        }
        p.restore();
    }
}

// The captions form the first record, and each record ends with CR LF. The title is left out, so
// that the file holds nothing but the table.
QString TQRListReport::CsvText() const {
    QString out;
    QStringList fields;
    for (const TQRListColumn& c : Columns)
        fields << CsvField(c.Caption);
    out += fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
    for (const QStringList& row : Rows) {
        fields.clear();
        for (int c = 0; c < Columns.size(); ++c)
            fields << CsvField(CellLine(row.value(c)));
        out += fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    return out;
}

QString TQRListReport::PlainText() const {
    QString out = Title + QLatin1String("\r\n\r\n");
    QStringList cells, rules;
    for (const TQRListColumn& c : Columns) {
        // The same minimum of one character applies to the heading, the dashes and the cells,
        // which keeps the three aligned.
        const int w = std::max(1, c.Width);
        cells << FixedWidth(c.Caption, w, c.RightAligned);
        rules << QString(w, QLatin1Char('-'));
    }
    out += cells.join(QLatin1Char(' ')) + QLatin1String("\r\n") + rules.join(QLatin1Char(' ')) + QLatin1String("\r\n");
    for (const QStringList& row : Rows) {
        cells.clear();
        for (int c = 0; c < Columns.size(); ++c)
            cells << FixedWidth(CellLine(row.value(c)), std::max(1, Columns[c].Width), Columns[c].RightAligned);
        out += cells.join(QLatin1Char(' ')) + QLatin1String("\r\n");
    }
    return out;
}

// Only the suffix "txt", in any case, selects plain text; every other name gets CSV. The three
// bytes in front are the UTF-8 byte order mark, by which spreadsheet programs recognise the
// encoding of the Turkish letters. A false result means the file was not written.
bool TQRListReport::Export(const QString& fileName) const {
    const bool text = QFileInfo(fileName).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
    return rtl::TrySaveBytesToFile(fileName, QByteArray("\xEF\xBB\xBF") + (text ? PlainText() : CsvText()).toUtf8());
}

void TQRListReport::PreviewModal(QWidget* near) {
    // A function that has been set replaces the whole dialog, so no printer or window is created.
    if (PreviewSeam()) {
        PreviewSeam()(*this);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // Columns wider than a portrait page go across a landscape one.
    if (Layout(&printer, printer.pageLayout().paintRectPixels(printer.resolution()).size()).Scale < 1)
        printer.setPageOrientation(QPageLayout::Landscape);
    QWidget* window = near ? near->window() : nullptr;
    QPrintPreviewDialog dialog(&printer, window);
    dialog.setWindowTitle(Title);
    const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        // On an available area of 1920 by 1080 the dialog becomes 1000 by 972.
        const QSize size(std::min(available.width() * 9 / 10, 1000), available.height() * 9 / 10);
        dialog.resize(size);
        dialog.move(PlaceOver(window ? window->frameGeometry() : available, size, available).topLeft());
    }
    // The export button goes on the dialog's own tool bar; if none is found, the preview opens
    // without it.
    if (auto* bar = dialog.findChild<QToolBar*>()) {
        bar->addSeparator();
        QAction* save =
            bar->addAction(dialog.style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Dışa Aktar"));
        save->setToolTip(QStringLiteral("CSV veya metin dosyası olarak kaydet"));
        // The function keeps a pointer to this report, which is sound because exec below returns
        // only after the dialog is closed.
        QObject::connect(save, &QAction::triggered, &dialog, [this] {
            vcl::TFileDialogRequest request;
            request.Save = true;
            request.Title = QStringLiteral("Dışa Aktar");
            request.Filter = QStringLiteral("CSV Dosyası (*.csv)|*.csv|Metin Dosyası (*.txt)|*.txt");
            request.DefaultExt = QStringLiteral("csv");
            request.FileName = Title;
            QString name;
            if (!vcl::PromptForFileName(request, name)) return;
            // The suffix decides the format in Export, so a name without one is given ".csv" to
            // match what is written.
            if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".csv");
            if (!Export(name))
                vcl::MessageBox(QStringLiteral("\"%1\" dosyası yazılamadı.").arg(name), QStringLiteral("Hata"),
                                vcl::MB_ICONERROR);
        });
    }
    // Connected before exec, so that the first preview already has its pages. Each request lays
    // out and draws the report again, which lets a changed paper size or orientation take effect.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter* p) { Print(p); });
    dialog.exec();
}

// Hands back the previous function so that the caller can put it back later. Setting an empty one
// brings the dialog back.
TQRListReport::TPreviewFunc TQRListReport::SetPreviewFunc(TPreviewFunc fn) {
    TPreviewFunc old = std::move(PreviewSeam());
    PreviewSeam() = std::move(fn);
    return old;
}

namespace {

// A field's value as an expression sees it.
TQREvResult FieldValue(const db::TField* f) {
    if (qobject_cast<const db::TIntegerField*>(f) || qobject_cast<const db::TLargeintField*>(f))
        return TQREvResult::Int(f->AsLargeInt());
    if (qobject_cast<const db::TNumericField*>(f)) return TQREvResult::Double(f->AsFloat());
    if (qobject_cast<const db::TBooleanField*>(f)) return TQREvResult::Bool(f->AsBoolean());
    return TQREvResult::String(f->AsString());
}

// One column of the report: a field, or an expression over the record's fields.
struct Source {
    db::TField* field = nullptr;
    std::shared_ptr<TQREvaluator> expression;
};

} // namespace

std::unique_ptr<TQRListReport> CreateListReport(db::TDataSet* DataSet, const QStringList& FieldNames,
                                                const QString& Title, int FontSize) {
    if (!DataSet) throw std::invalid_argument("list report without a data set");
    auto report = std::make_unique<TQRListReport>();
    report->Title = Title;
    report->FontSize = FontSize;
    QList<Source> sources;
    for (const QString& name : FieldNames) {
        Source source;
        // A field of that name wins over reading the text as an expression.
        source.field = DataSet->FindField(name);
        if (!source.field) {
            source.expression = std::make_shared<TQREvaluator>();
            if (!source.expression->Prepare(name)) DataSet->FieldByName(name); // raises: neither field nor expression
            for (const QString& used : source.expression->Names())
                if (QRFunctionLibrary().Constant(used).isEmpty()) DataSet->FieldByName(used); // raises when unknown
        }
        sources << source;
        if (const db::TField* f = source.field)
            report->Columns << TQRListColumn{f->FieldName(), f->DisplayLabel(), f->DisplayWidth(),
                                             qobject_cast<const db::TNumericField*>(f) != nullptr};
        else
            report->Columns << TQRListColumn{QString(), name, int(name.size()), false};
    }
    // A closed data set still gives a report with its columns, only without rows.
    if (!DataSet->Active()) return report;
    const db::TBookmark where = DataSet->GetBookmark();
    // The destructor returns the data set to its former record on every way out, also when an
    // expression throws halfway through. It first checks that the data set is still open and the
    // bookmark still valid.
    struct Back {
        db::TDataSet* ds;
        db::TBookmark bm;
        ~Back() {
            if (ds->Active() && ds->BookmarkValid(bm)) ds->GotoBookmark(bm);
        }
    } back{DataSet, where};
    // Reads the record the data set stands on at the moment of the call, so one lookup serves the
    // whole walk. An empty result means that the name is not a field.
    const TQREvaluator::TNameLookup fields = [DataSet](const QString& name) -> std::optional<TQREvResult> {
        if (const db::TField* f = DataSet->FindField(name)) return FieldValue(f);
        return std::nullopt;
    };
    QList<bool> numbers(sources.size(), true); // an expression column whose every value is a number goes right
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
        QStringList line;
        for (int c = 0; c < sources.size(); ++c) {
            if (sources[c].field) {
                line << sources[c].field->DisplayText();
                continue;
            }
            const TQREvResult value = sources[c].expression->Value(fields);
            // One value that is not a number settles the column for good: 1, 2.5 and "x" leave it
            // aligned left.
            numbers[c] =
                numbers[c] && (value.Kind == TQREvResultType::resInt || value.Kind == TQREvResultType::resDouble);
            line << ResultText(value);
            TQRListColumn& column = report->Columns[c];
            // An expression has no display width, so its column starts at the length of its text
            // and grows to the longest value, counted as CellLine will print it.
            column.Width = std::max(column.Width, int(TQRListReport::CellLine(line.back()).size()));
        }
        report->Rows << line;
    }
    // Without rows no value was ever tested and the flags are still true, hence the extra test.
    for (int c = 0; c < sources.size(); ++c)
        if (!sources[c].field) report->Columns[c].RightAligned = numbers[c] && !report->Rows.isEmpty();
    return report;
}

// Right and bottom are corrected before left and top, so a rectangle larger than the available
// area keeps its upper left corner visible. If 1000 wide and centred near 1800 on a screen ending
// at 1919, it is moved to 920 through 1919.
QRect PlaceOver(const QRect& anchor, const QSize& size, const QRect& available) {
    QRect r(QPoint(0, 0), size);
    r.moveCenter(anchor.center());
    if (r.right() > available.right()) r.moveRight(available.right());
    if (r.bottom() > available.bottom()) r.moveBottom(available.bottom());
    if (r.left() < available.left()) r.moveLeft(available.left());
    if (r.top() < available.top()) r.moveTop(available.top());
    return r;
}

} // namespace report
