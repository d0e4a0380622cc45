// The graphics import's drawing part: pens, brushes, canvases, bitmaps and pictures over Qt's painting, pictures
// read and written through files and streams, and the image control that shows a picture.

#include "platform/pascal_imports/GraphicsObjects.h"
#include "platform/pascal_imports/ImportSupport.h"
#include "platform/pascal_imports/StandardImports.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>

namespace psimports {

bool TGraphicData::Load(QIODevice& device) {
    QImageReader reader(&device);
    // Asked for before the read moves the device on.
    const QByteArray format = reader.format();
    QImage read = reader.read();
    // Checked before any member is assigned, so a failed read leaves pixels and format as they
    // were and tells nobody.
    if (read.isNull()) return false;
    // Files may hold indexed or other formats that QPainter cannot draw on; 32 bits per pixel lets
    // canvases paint on whatever was loaded. Alpha is kept only where the file has it.
    Image = read.convertToFormat(read.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    Format = format.toUpper();
    Changed();
    return true;
}

// An empty format falls back to the picture's own, which is what happens for a file name whose
// extension FormatOfFile does not know.
bool TGraphicData::Save(QIODevice& device, const QByteArray& format) const {
    return QImageWriter(&device, format.isEmpty() ? Format : format).write(Image);
}

QByteArray TGraphicData::FormatOfFile(const QString& fileName) {
    // The supported formats are listed in lower case, so the suffix is lowered for the lookup and
    // raised for the result: "photo.PNG" is looked up as "png" and gives "PNG".
    const QByteArray suffix = QFileInfo(fileName).suffix().toLower().toLatin1();
    return QImageWriter::supportedImageFormats().contains(suffix) ? suffix.toUpper() : QByteArray();
}

namespace {

// The picture of a TPicture object; a TImage's tells the control after every change.
struct TPictureData {
    // Shared, because scripts can hold the graphic or its canvas longer than the TPicture they
    // took it from.
    std::shared_ptr<TGraphicData> Graphic = std::make_shared<TGraphicData>();
};

// The picture a TImage shows, kept with the control.
class TImagePicture : public QObject {
public:
    // Being a child of the control, it is deleted with it. It starts from the picture the control
    // already shows and from then on passes each change of the graphic to the control.
    explicit TImagePicture(vcl::TImage* image) : QObject(image), m_image(image) {
        Picture->Graphic->OnChange = [this] { show(); };
        Picture->Graphic->Image = image->Picture().toImage();
        m_shown = image->Picture().cacheKey();
    }
    static std::shared_ptr<TPictureData> Of(vcl::TImage* image) {
        auto* held = image->findChild<TImagePicture*>(QString(), Qt::FindDirectChildrenOnly);
        if (!held) held = new TImagePicture(image);
        // the control's picture set from elsewhere is taken over
        if (held->m_image && held->m_image->Picture().cacheKey() != held->m_shown) {
            // The image is replaced without calling Changed, since the control already shows this
            // picture. The graphic object itself stays, so canvases and references that scripts
            // hold see the new pixels.
            held->Picture->Graphic->Image = held->m_image->Picture().toImage();
            held->m_shown = held->m_image->Picture().cacheKey();
        }
        return held->Picture;
    }
    std::shared_ptr<TPictureData> Picture = std::make_shared<TPictureData>();

private:
    void show() {
        if (!m_image) return;
        m_image->SetPicture(QPixmap::fromImage(Picture->Graphic->Image));
        // The key is that of the pixmap just set; without it Of would take the control's own
        // picture for one set from elsewhere and convert it back.
        m_shown = m_image->Picture().cacheKey();
    }
    QPointer<vcl::TImage> m_image;
    qint64 m_shown = 0;
};

// ---- values ----

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

// Indexed by the ordinals of TPenStyle, so the order must follow the enumeration. Qt has no style
// for psInsideFrame; it shares the solid line with psSolid.
const Qt::PenStyle kPenStyles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine,  Qt::DashDotLine,
                                   Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
// Indexed by the ordinals of TBrushStyle in the same way, eight entries for eight values.
const Qt::BrushStyle kBrushStyles[] = {Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,   Qt::VerPattern,
                                       Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};

// Searches from the front, so the first of equal entries wins: a pen set to psInsideFrame (6)
// becomes a solid line and reads back as psSolid (0). A Qt style missing from the table also reads
// as 0.
template <class Q, size_t N> qint64 ordinalOf(const Q (&table)[N], Q value) {
    for (size_t i = 0; i < N; ++i)
        if (table[i] == value) return qint64(i);
    return 0;
}
// An ordinal outside the table, negative ones included, gives the first entry, which is the solid
// style in both tables.
template <class Q, size_t N> Q styleOf(const Q (&table)[N], qint64 ordinal) {
    return ordinal >= 0 && ordinal < qint64(N) ? table[ordinal] : table[0];
}

Value color(const QColor& c) {
    return Int(vcl::TColorFromColor(c));
}
QColor colorOf(const Value& v) {
    return vcl::ColorFromTColor(vcl::TColor(v.i()));
}

// A TRect record: Left, Top, Right, Bottom (right and bottom edges not included).
QRect rectOf(const Value& v) {
    const pascal::ArrayData* a = v.agg();
    // Anything that is not a record of at least four fields becomes a null rectangle instead of an
    // error.
    if (!a || a->items.size() < 4) return QRect();
    // QRect's two-point constructor includes the second corner, hence the minus one: a TRect of 0,
    // 0, 10, 5 ends at (9, 4) and is 10 wide and 5 high.
    return QRect(QPoint(int(a->items[0].i()), int(a->items[1].i())),
                 QPoint(int(a->items[2].i()) - 1, int(a->items[3].i()) - 1));
}
// Stores the edges as given, right and bottom still outside the rectangle, in the field order that
// rectOf reads.
Value rectValue(int left, int top, int right, int bottom) {
    auto* a = new pascal::ArrayData;
    a->items = {Int(left), Int(top), Int(right), Int(bottom)};
    return Value::fromAgg(a);
}
QPoint pointOf(const Value& v) {
    const pascal::ArrayData* a = v.agg();
    // A value without two fields counts as the origin.
    return a && a->items.size() >= 2 ? QPoint(int(a->items[0].i()), int(a->items[1].i())) : QPoint();
}
Value pointValue(const QPoint& p) {
    auto* a = new pascal::ArrayData;
    a->items = {Int(p.x()), Int(p.y())};
    return Value::fromAgg(a);
}
// An argument that is no array gives an empty polygon; each element goes through pointOf, so the
// number of points always matches the array.
QPolygon polygonOf(NativeCall& c, int i) {
    QPolygon out;
    if (const pascal::ArrayData* a = c[i].agg())
        for (const Value& item : a->items)
            out << pointOf(item);
    return out;
}

// ---- natives of script objects ----

std::shared_ptr<TGraphicData> graphicArg(NativeCall& c, const Value& v) {
    // A TPicture may stand wherever a graphic is expected; its inner graphic is used then.
    if (auto g = SharedOf<TGraphicData>(v)) return g;
    if (auto p = SharedOf<TPictureData>(v)) return p->Graphic;
    // No return follows, so this relies on raiseError leaving the function by an exception.
    c.exec->raiseError(pascal::erNullPointer, QStringLiteral("TGraphic"));
}

std::shared_ptr<TGraphicData> graphic(NativeCall& c) {
    return graphicArg(c, c.self);
}
TPictureData& picture(NativeCall& c) {
    return *SelfShared<TPictureData>(c);
}
TCanvasData& canvas(NativeCall& c) {
    return *SelfShared<TCanvasData>(c);
}

// The canvas of a picture (made once, kept with it); the script's reference keeps the picture alive.
Value wrapCanvas(NativeCall& c, const std::shared_ptr<TGraphicData>& g) {
    // Kept with the picture, so pen, brush, font and pen position last from one use of the Canvas
    // property to the next. The canvas points back with a plain pointer, which holds because the
    // picture owns it.
    if (!g->Canvas) g->Canvas = std::make_unique<TCanvasData>(g.get());
    // This shared pointer points to the canvas but counts references of the picture; the canvas
    // itself stays owned by the unique_ptr.
    return WrapShared(c, QStringLiteral("TCanvas"), std::shared_ptr<TCanvasData>(g, g->Canvas.get()));
}

// A part of an object that its script object keeps alive (a canvas's pen).
template <class Part, class Whole> Value wrapPart(NativeCall& c, const char* className, Part Whole::*member) {
    auto whole = SharedOf<Whole>(c.self);
    if (!whole) c.exec->raiseError(pascal::erNullPointer, QString::fromLatin1(className));
    // Points into the whole object while sharing its count. A script that keeps Canvas.Pen in a
    // variable thus keeps the canvas, and through it the picture, and changes to the pen act on
    // the canvas directly.
    return WrapShared(c, QString::fromLatin1(className), std::shared_ptr<Part>(whole, &(whole.get()->*member)));
}

// Paints on the canvas's picture and tells it; nothing for a picture without pixels.
template <class F> void paint(TCanvasData& cv, F&& draw, bool withPen = true, bool withBrush = true) {
    QImage& image = cv.Target->Image;
    // A new bitmap without a size ends here: nothing is drawn and no change is reported.
    if (image.isNull()) return;
    {
        // The painter lives in its own block so that it has finished with the image before Changed
        // runs, where a TImage turns that image into a pixmap.
        QPainter p(&image);
        p.setPen(withPen ? cv.Pen : QPen(Qt::NoPen));
        p.setBrush(withBrush ? cv.Brush : QBrush(Qt::NoBrush));
        p.setFont(cv.Font.Font);
        draw(p);
    }
    cv.Target->Changed();
}

// A rectangle from corner to corner, the right and bottom edges left out (as the framework draws).
QRect shapeRect(NativeCall& c, int first) {
    return QRect(QPoint(int(c[first].i()), int(c[first + 1].i())),
                 QPoint(int(c[first + 2].i()) - 1, int(c[first + 3].i()) - 1));
}

// An outlined shape: the pen drawn inside the rectangle.
QRect outlineRect(const TCanvasData& cv, const QRect& r) {
    // QPainter's drawRect with a one-pixel pen covers one pixel more than the rectangle's size.
    // Rectangle(0, 0, 10, 10) arrives 10 wide, is cut to 9, and the outline then covers pixels 0
    // to 9. Without a pen only the fill is drawn and the full size is right.
    return cv.Pen.style() == Qt::NoPen ? r : r.adjusted(0, 0, -1, -1);
}

// Negative sizes count as 0, and an unchanged size returns early without telling the picture's
// listener.
void resize(TGraphicData& g, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (g.Image.width() == width && g.Image.height() == height) return;
    // The new image has no alpha channel. The old picture is painted at the upper left over white,
    // so added area is white, what lies beyond the new size is cut off and transparent pixels
    // blend with white.
    QImage sized(width, height, QImage::Format_RGB32);
    sized.fill(Qt::white);
    if (!g.Image.isNull()) QPainter(&sized).drawImage(0, 0, g.Image);
    g.Image = sized;
    g.Changed();
}

void loadFile(TGraphicData& g, const QString& name) {
    // The converted name serves to open the file; messages keep the name the script gave.
    QFile f(LocalFileName(name));
    rtl::OpenFile(f, QIODevice::ReadOnly, name);
    // Load reports failure by its result, and here it becomes an exception the script sees; the
    // picture still has its former content.
    if (!g.Load(f)) throw rtl::Exception(QStringLiteral("\"%1\" dosyası bir resim olarak okunamadı.").arg(name));
}

void saveFile(const TGraphicData& g, const QString& name) {
    QString reason;
    // The extension picks the format, so saving a bitmap as "a.png" writes PNG without changing
    // the picture's own Format. With an extension Qt cannot write, the own format is used.
    const auto write = [&](QIODevice& f) { return g.Save(f, TGraphicData::FormatOfFile(name)); };
    if (!rtl::TrySaveFile(LocalFileName(name), write, &reason))
        throw rtl::EFCreateError(rtl::CreateErrorText(name, reason));
}

void loadStream(NativeCall& c, TGraphicData& g, const Value& stream) {
    if (!g.Load(StreamDeviceOf(c, stream))) throw rtl::Exception(QStringLiteral("Resim verisi okunamadı."));
}

void saveStream(NativeCall& c, const TGraphicData& g, const Value& stream) {
    // A stream has no name to take a format from, so the picture is written in its own.
    if (!g.Save(StreamDeviceOf(c, stream))) throw rtl::Exception(QStringLiteral("Stream write error"));
}

// ---- classes ----

void registerPenAndBrush(TPSPascalCompiler& x) {
    // Gives the pen itself, not a copy. For Canvas.Pen that is the member inside the canvas, so a
    // property set here counts for the next drawing.
    auto pen = [](NativeCall& c) -> QPen& { return *SelfShared<QPen>(c); };
    ClassBuilder(x, "TPen", "TGraphicsObject")
        .method("constructor Create",
                [](NativeCall& c) { return WrapShared(c, c.cls->name, std::make_shared<QPen>(Qt::black)); })
        .prop(
            "Color", "TColor", [pen](NativeCall& c) { return color(pen(c).color()); },
            [pen](NativeCall& c) {
                pen(c).setColor(colorOf(c[0]));
                return None();
            })
        .prop(
            "Width", "Integer", [pen](NativeCall& c) { return Int(std::max(1, pen(c).width())); },
            [pen](NativeCall& c) {
                // Kept at 1 or more because Qt treats width 0 as a cosmetic pen; the getter
                // applies the same lower bound.
                pen(c).setWidth(int(std::max<qint64>(1, c[0].i())));
                return None();
            })
        .prop(
            "Style", "TPenStyle", [pen](NativeCall& c) { return Int(ordinalOf(kPenStyles, pen(c).style())); },
            [pen](NativeCall& c) {
                pen(c).setStyle(styleOf(kPenStyles, c[0].i()));
                return None();
            });
    // As with the pen, a reference to the brush the script object shares, so Canvas.Brush changes
    // the canvas's own.
    auto brush = [](NativeCall& c) -> QBrush& { return *SelfShared<QBrush>(c); };
    ClassBuilder(x, "TBrush", "TGraphicsObject")
        .method("constructor Create",
                [](NativeCall& c) { return WrapShared(c, c.cls->name, std::make_shared<QBrush>(Qt::white)); })
        .prop(
            "Color", "TColor", [brush](NativeCall& c) { return color(brush(c).color()); },
            [brush](NativeCall& c) {
                brush(c).setColor(colorOf(c[0]));
                return None();
            })
        .prop(
            "Style", "TBrushStyle", [brush](NativeCall& c) { return Int(ordinalOf(kBrushStyles, brush(c).style())); },
            [brush](NativeCall& c) {
                brush(c).setStyle(styleOf(kBrushStyles, c[0].i()));
                return None();
            });
}

// The drawing methods go through paint, which supplies the canvas's tools, skips a picture without
// pixels and reports one change for each call. Pixels writes to the image directly and has to do
// the last two itself.
void registerCanvas(TPSPascalCompiler& x) {
    ClassBuilder(x, "TCanvas", "TPersistent")
        .prop("Pen", "TPen", [](NativeCall& c) { return wrapPart(c, "TPen", &TCanvasData::Pen); })
        .prop("Brush", "TBrush", [](NativeCall& c) { return wrapPart(c, "TBrush", &TCanvasData::Brush); })
        .prop(
            "Font", "TFont", [](NativeCall& c) { return pascal::WrapQObject(*c.exec, FontView(&canvas(c).Font)); },
            [](NativeCall& c) {
                AssignFont(c, FontView(&canvas(c).Font));
                return None();
            })
        .prop(
            "PenPos", "TPoint", [](NativeCall& c) { return pointValue(canvas(c).PenPos); },
            [](NativeCall& c) {
                canvas(c).PenPos = pointOf(c[0]);
                return None();
            })
        .prop(
            "Pixels", "TColor Integer Integer",
            [](NativeCall& c) {
                const QImage& image = canvas(c).Target->Image;
                const QPoint at(int(c[0].i()), int(c[1].i()));
                // Reading outside the picture gives -1 instead of an error.
                return image.valid(at) ? color(image.pixelColor(at)) : Int(-1);
            },
            [](NativeCall& c) {
                TCanvasData& cv = canvas(c);
                const QPoint at(int(c[0].i()), int(c[1].i()));
                // Writing outside the picture is ignored and reports no change; this also covers a
                // picture without pixels, where no point is valid.
                if (!cv.Target->Image.valid(at)) return None();
                cv.Target->Image.setPixelColor(at, colorOf(c[2]));
                cv.Target->Changed();
                return None();
            })
        .method("procedure MoveTo(X, Y: Integer)",
                [](NativeCall& c) {
                    canvas(c).PenPos = QPoint(int(c[0].i()), int(c[1].i()));
                    return None();
                })
        .method("procedure LineTo(X, Y: Integer)",
                [](NativeCall& c) {
                    TCanvasData& cv = canvas(c);
                    const QPoint to(int(c[0].i()), int(c[1].i()));
                    paint(cv, [&](QPainter& p) { p.drawLine(cv.PenPos, to); });
                    // The position moves on even when the picture has no pixels and nothing was
                    // drawn, so a chain of LineTo calls keeps its course.
                    cv.PenPos = to;
                    return None();
                })
        .method("procedure Rectangle(X1, Y1, X2, Y2: Integer)",
                [](NativeCall& c) {
                    TCanvasData& cv = canvas(c);
                    paint(cv, [&](QPainter& p) { p.drawRect(outlineRect(cv, shapeRect(c, 0))); });
                    return None();
                })
        .method("procedure Ellipse(X1, Y1, X2, Y2: Integer)",
                [](NativeCall& c) {
                    TCanvasData& cv = canvas(c);
                    paint(cv, [&](QPainter& p) { p.drawEllipse(outlineRect(cv, shapeRect(c, 0))); });
                    return None();
                })
        .method("procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer)",
                [](NativeCall& c) {
                    TCanvasData& cv = canvas(c);
                    paint(cv, [&](QPainter& p) {
                        // X3 and Y3 are the full width and height of the corner ellipse while Qt
                        // takes radii: 20 becomes 10.
                        p.drawRoundedRect(outlineRect(cv, shapeRect(c, 0)), double(c[4].i()) / 2, double(c[5].i()) / 2);
                    });
                    return None();
                })
        .method("procedure Polygon(Points: array of TPoint)",
                [](NativeCall& c) {
                    const QPolygon points = polygonOf(c, 0);
                    paint(canvas(c), [&](QPainter& p) { p.drawPolygon(points); });
                    return None();
                })
        .method("procedure Polyline(Points: array of TPoint)",
                [](NativeCall& c) {
                    const QPolygon points = polygonOf(c, 0);
                    // A polyline stays open and is never filled, hence paint without the brush;
                    // Polygon above closes the shape and fills it.
                    paint(
                        canvas(c), [&](QPainter& p) { p.drawPolyline(points); }, true, false);
                    return None();
                })
        .method("procedure FillRect(const Rect: TRect)",
                [](NativeCall& c) {
                    TCanvasData& cv = canvas(c);
                    const QRect r = rectOf(c[0]);
                    // Fills by the brush alone, without an outline, so the rectangle from rectOf
                    // needs no further shrinking.
                    paint(cv, [&](QPainter& p) { p.fillRect(r, cv.Brush); });
                    return None();
                })
        .method("procedure FrameRect(const Rect: TRect)",
                [](NativeCall& c) {
                    TCanvasData& cv = canvas(c);
                    const QRect r = rectOf(c[0]);
                    paint(cv, [&](QPainter& p) {
                        // The frame takes the brush's colour and a one-pixel line; the canvas's
                        // pen plays no part. The rectangle is cut by one for the same reason as in
                        // outlineRect.
                        p.setPen(QPen(cv.Brush.color()));
                        p.setBrush(Qt::NoBrush);
                        p.drawRect(r.adjusted(0, 0, -1, -1));
                    });
                    return None();
                })
        .method("procedure TextOut(X, Y: Integer; const Text: string)",
                [](NativeCall& c) {
                    TCanvasData& cv = canvas(c);
                    const QFontMetrics fm(cv.Font.Font);
                    // The box is measured with the canvas's font, the same one paint sets, so
                    // background and text fit each other.
                    const QRect r(int(c[0].i()), int(c[1].i()), fm.horizontalAdvance(c[2].s()), fm.height());
                    paint(cv, [&](QPainter& p) {
                        // A bsClear brush has Qt's NoBrush style and leaves the background visible
                        // behind the text.
                        if (cv.Brush.style() != Qt::NoBrush) p.fillRect(r, cv.Brush);
                        p.setPen(cv.Font.FontColor);
                        p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, c[2].s());
                    });
                    // The pen position ends just after the text. QRect's right() is the last pixel
                    // inside: text at X 5 with width 30 has right() 34, and the next text starts
                    // at 35.
                    cv.PenPos = QPoint(r.right() + 1, r.top());
                    return None();
                })
        .method("procedure TextRect(const Rect: TRect; X, Y: Integer; const Text: string)",
                [](NativeCall& c) {
                    TCanvasData& cv = canvas(c);
                    const QRect clip = rectOf(c[0]);
                    paint(cv, [&](QPainter& p) {
                        // Fills the whole rectangle, not just the area behind the text, so the
                        // former content of a cell is erased.
                        if (cv.Brush.style() != Qt::NoBrush) p.fillRect(clip, cv.Brush);
                        p.setClipRect(clip);
                        p.setPen(cv.Font.FontColor);
                        // Drawing at a point takes the baseline, while Y is the top of the text,
                        // so the font's ascent is added: Y 10 with an ascent of 12 draws at 22.
                        // Unlike TextOut, the pen position stays.
                        p.drawText(QPoint(int(c[1].i()), int(c[2].i()) + QFontMetrics(cv.Font.Font).ascent()),
                                   c[3].s());
                    });
                    return None();
                })
        .method("function TextWidth(const Text: string): Integer",
                [](NativeCall& c) { return Int(QFontMetrics(canvas(c).Font.Font).horizontalAdvance(c[0].s())); })
        .method("function TextHeight(const Text: string): Integer",
                [](NativeCall& c) { return Int(QFontMetrics(canvas(c).Font.Font).height()); })
        .method("procedure Draw(X, Y: Integer; Graphic: TGraphic)",
                [](NativeCall& c) {
                    // Taken as a QImage of its own before painting starts. Images share pixels
                    // until one is written to, so this is cheap, and a picture can be drawn on its
                    // own canvas.
                    const QImage source = graphicArg(c, c[2])->Image;
                    paint(canvas(c), [&](QPainter& p) { p.drawImage(QPoint(int(c[0].i()), int(c[1].i())), source); });
                    return None();
                })
        .method("procedure StretchDraw(const Rect: TRect; Graphic: TGraphic)",
                [](NativeCall& c) {
                    const QImage source = graphicArg(c, c[1])->Image;
                    const QRect r = rectOf(c[0]);
                    // Qt scales the source to fill the rectangle; its proportions are not kept.
                    paint(canvas(c), [&](QPainter& p) { p.drawImage(r, source); });
                    return None();
                })
        .method("procedure CopyRect(const Dest: TRect; Canvas: TCanvas; const Source: TRect)", [](NativeCall& c) {
            // The plain pointer outlives the temporary shared pointer; the argument value still
            // holds the canvas during the call.
            TCanvasData* from = SharedOf<TCanvasData>(c[1]).get();
            if (!from) c.exec->raiseError(pascal::erNullPointer, QStringLiteral("TCanvas"));
            // The part is copied out before painting, so source and target may be the same canvas
            // with overlapping rectangles. When their sizes differ, the part is scaled to the
            // target.
            const QImage source = from->Target->Image.copy(rectOf(c[2]));
            const QRect r = rectOf(c[0]);
            paint(canvas(c), [&](QPainter& p) { p.drawImage(r, source); });
            return None();
        });
}

// Members every picture class has: size, loading and saving.
void graphicMembers(ClassBuilder& b, std::function<std::shared_ptr<TGraphicData>(NativeCall&)> of) {
    // The accessor says where the graphic is: the object itself for TGraphic, the inner one for
    // TPicture. Each lambda captures it by value because it runs long after the registration has
    // returned.
    b.prop(
         "Width", "Integer", [of](NativeCall& c) { return Int(of(c)->Image.width()); },
         [of](NativeCall& c) {
             auto g = of(c);
             resize(*g, int(c[0].i()), g->Image.height());
             return None();
         })
        .prop(
            "Height", "Integer", [of](NativeCall& c) { return Int(of(c)->Image.height()); },
            [of](NativeCall& c) {
                auto g = of(c);
                resize(*g, g->Image.width(), int(c[0].i()));
                return None();
            })
        .method("procedure LoadFromFile(const FileName: string)",
                [of](NativeCall& c) {
                    loadFile(*of(c), c[0].s());
                    return None();
                })
        .method("procedure SaveToFile(const FileName: string)",
                [of](NativeCall& c) {
                    saveFile(*of(c), c[0].s());
                    return None();
                })
        .method("procedure LoadFromStream(Stream: TStream)",
                [of](NativeCall& c) {
                    loadStream(c, *of(c), c[0]);
                    return None();
                })
        .method("procedure SaveToStream(Stream: TStream)", [of](NativeCall& c) {
            saveStream(c, *of(c), c[0]);
            return None();
        });
}

void registerPictures(TPSPascalCompiler& x) {
    ClassBuilder graphicClass(x, "TGraphic", "TPersistent");
    // Registered on the base class, so TBitmap and TJPEGImage below inherit these members and add
    // little more than their constructors.
    graphicMembers(graphicClass, [](NativeCall& c) { return graphic(c); });
    graphicClass.prop("Empty", "Boolean", [](NativeCall& c) { return Bool(graphic(c)->Image.isNull()); })
        .method("procedure Assign(Source: TPersistent)", [](NativeCall& c) {
            auto g = graphic(c);
            // Only the pixels are taken; the format stays. A TJPEGImage assigned from a bitmap is
            // still written to a stream as JPEG.
            g->Image = graphicArg(c, c[0])->Image;
            g->Changed();
            return None();
        });
    ClassBuilder(x, "TBitmap", "TGraphic")
        .method("constructor Create",
                [](NativeCall& c) { return WrapShared(c, c.cls->name, std::make_shared<TGraphicData>()); })
        .prop("Canvas", "TCanvas", [](NativeCall& c) { return wrapCanvas(c, graphic(c)); })
        .method("procedure SetSize(AWidth, AHeight: Integer)", [](NativeCall& c) {
            // Sets both dimensions in one step, so the listener is told once at most.
            resize(*graphic(c), int(c[0].i()), int(c[1].i()));
            return None();
        });

    // a picture kept in the JPEG format
    ClassBuilder(x, "TJPEGImage", "TGraphic").method("constructor Create", [](NativeCall& c) {
        auto g = std::make_shared<TGraphicData>();
        // Holds until a picture is loaded, when Load replaces it by the format that was read.
        g->Format = "JPEG";
        return WrapShared(c, c.cls->name, g);
    });

    ClassBuilder pictureClass(x, "TPicture", "TPersistent");
    pictureClass.method("constructor Create",
                        [](NativeCall& c) { return WrapShared(c, c.cls->name, std::make_shared<TPictureData>()); });
    graphicMembers(pictureClass, [](NativeCall& c) { return picture(c).Graphic; });
    pictureClass
        .prop(
            "Graphic", "TGraphic",
            [](NativeCall& c) { return WrapShared(c, QStringLiteral("TBitmap"), picture(c).Graphic); },
            [](NativeCall& c) {
                // The graphic is changed in place and never exchanged for another object: its
                // canvas, its OnChange and the references scripts hold all belong to this one.
                TGraphicData& g = *picture(c).Graphic;
                // A value that is no object, such as nil, empties the picture.
                g.Image = c[0].kind() == Value::Obj ? graphicArg(c, c[0])->Image : QImage();
                g.Changed();
                return None();
            })
        .prop(
            "Bitmap", "TBitmap",
            [](NativeCall& c) { return WrapShared(c, QStringLiteral("TBitmap"), picture(c).Graphic); },
            [](NativeCall& c) {
                TGraphicData& g = *picture(c).Graphic;
                g.Image = c[0].kind() == Value::Obj ? graphicArg(c, c[0])->Image : QImage();
                // A picture set through Bitmap is written as BMP from now on, whereas the Graphic
                // property and Assign leave the format alone.
                g.Format = "BMP";
                g.Changed();
                return None();
            })
        .method("procedure Assign(Source: TPersistent)", [](NativeCall& c) {
            TGraphicData& g = *picture(c).Graphic;
            g.Image = c[0].kind() == Value::Obj ? graphicArg(c, c[0])->Image : QImage();
            g.Changed();
            return None();
        });
}

void registerImage(TPSPascalCompiler& x) {
    auto image = [](NativeCall& c) { return SelfAs<vcl::TImage>(c); };
    ClassBuilder(x, "TImage", "TGraphicControl")
        .prop(
            "Picture", "TPicture",
            [image](NativeCall& c) { return WrapShared(c, QStringLiteral("TPicture"), TImagePicture::Of(image(c))); },
            [image](NativeCall& c) {
                // The control keeps its own picture object and takes over only the pixels of the
                // one assigned; Changed then passes them to the control.
                auto held = TImagePicture::Of(image(c));
                held->Graphic->Image = c[0].kind() == Value::Obj ? graphicArg(c, c[0])->Image : QImage();
                held->Graphic->Changed();
                return None();
            })
        .prop("Canvas", "TCanvas",
              [image](NativeCall& c) {
                  auto held = TImagePicture::Of(image(c));
                  // Without pixels paint would draw nothing, so an empty picture first becomes a
                  // white one of the control's present size. A picture that exists keeps its size,
                  // whatever the control's.
                  if (held->Graphic->Image.isNull()) resize(*held->Graphic, image(c)->width(), image(c)->height());
                  return wrapCanvas(c, held->Graphic);
              })
        .qprop("Stretch", "Boolean")
        .qprop("Center", "Boolean")
        .qprop("Proportional", "Boolean");
    RegisterComponentFactory(QStringLiteral("TImage"), [](vcl::TComponent* owner) { return new vcl::TImage(owner); });
}

// One list serves both DeclareRoutines at compile time and BindRoutines at run time, so a routine
// added here is declared and bound alike.
const std::vector<RoutineDef>& canvasRoutines() {
    static const std::vector<RoutineDef> list = {
        {"function Rect(ALeft, ATop, ARight, ABottom: Integer): TRect;",
         [](NativeCall& c) { return rectValue(int(c[0].i()), int(c[1].i()), int(c[2].i()), int(c[3].i())); }},
        {"function Bounds(ALeft, ATop, AWidth, AHeight: Integer): TRect;",
         [](NativeCall& c) {
             // Turns a size into edges: Bounds(10, 20, 30, 40) gives Left 10, Top 20, Right 40,
             // Bottom 60.
             return rectValue(int(c[0].i()), int(c[1].i()), int(c[0].i() + c[2].i()), int(c[1].i() + c[3].i()));
         }},
    };
    return list;
}

} // namespace

void ImportCanvas(TPSPascalCompiler& x) {
    // The names must stand in the order of the C++ enumerations and of the style tables, since
    // scripts pass plain ordinals.
    AddEnumOnce(x, "TPenStyle", "(psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame)");
    AddEnumOnce(x, "TBrushStyle",
                "(bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross)");
    // Each record is added only when the compiler does not know the name yet. Field order matters:
    // rectOf and pointOf read the fields by position.
    for (const auto& [name, decl] : {std::pair{"TPoint", "record X, Y: Integer; end"},
                                     std::pair{"TRect", "record Left, Top, Right, Bottom: Integer; end"}})
        if (!x.FindType(QString::fromLatin1(name))) x.AddTypeS(QString::fromLatin1(name), QString::fromLatin1(decl));
    // Comes after the records because both routines return a TRect.
    DeclareRoutines(x, canvasRoutines());
    ClassBuilder(x, "TGraphic", "TPersistent"); // declared first: the canvas draws graphics
    registerPenAndBrush(x);
    registerCanvas(x);
    registerPictures(x);
}

void ImportImage(TPSPascalCompiler& x) {
    // The properties registered here name TPicture and TCanvas, which ImportCanvas declares.
    registerImage(x);
}

void BindCanvas(TPSExec& x) {
    BindRoutines(x, canvasRoutines());
}

// Accepts a graphic, a TPicture or a TImage control. In contrast to graphicArg it raises nothing:
// any other value gives null, which the caller has to check.
std::shared_ptr<TGraphicData> GraphicOf(const Value& v) {
    if (auto g = SharedOf<TGraphicData>(v)) return g;
    if (auto p = SharedOf<TPictureData>(v)) return p->Graphic;
    // Going through Of also takes over a picture that was set on the control from elsewhere since
    // the last access.
    if (auto* image = qobject_cast<vcl::TImage*>(pascal::QObjectOf(v))) return TImagePicture::Of(image)->Graphic;
    return nullptr;
}

} // namespace psimports
