#include "platform/vcl/GraphicsMetafile.h"

#include <QBuffer>
#include <QImageReader>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/defs.h>
#include <libwmf/gd.h>
#include <libwmf/ipa.h>
#include <libwmf/macro.h>

namespace vcl {

namespace {

constexpr int kScreenDpi = 96;
constexpr int kLargestSide = 10000;

quint16 Word(const QByteArray& bytes, qsizetype at) {
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

quint32 DWord(const QByteArray& bytes, qsizetype at) {
    return quint32(Word(bytes, at)) | quint32(Word(bytes, at + 2)) << 16;
}

bool Drawable(int width, int height) {
    return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide;
}

// The length of the Windows metafile the bytes begin with when it is whole, else 0: the placeable header (its key
// first) if any, the header (nine words, version 1 or 3), then records of at least three words, none larger than
// the header's largest record nor running past the bytes, up to the end record. The reader sizes its buffers by
// the header, so a header that claims more than the bytes hold is refused.
qsizetype WindowsMetafileLength(const QByteArray& bytes) {
    qsizetype at = bytes.startsWith(QByteArrayView("\xD7\xCD\xC6\x9A", 4)) ? 22 : 0;
    if (bytes.size() - at < 18) return 0;
    if ((Word(bytes, at) != 1 && Word(bytes, at) != 2) || Word(bytes, at + 2) != 9 ||
        (Word(bytes, at + 4) != 0x0100 && Word(bytes, at + 4) != 0x0300))
        return 0;
    const quint32 largest = DWord(bytes, at + 12); // in words
    at += 18;
    if (largest < 3 || qint64(largest) * 2 > bytes.size() - at) return 0;
    while (bytes.size() - at >= 6) {
        const quint32 words = DWord(bytes, at);
        const quint16 function = Word(bytes, at + 4);
        if (words < 3 || words > largest || qint64(words) * 2 > bytes.size() - at) return 0;
        at += qsizetype(words) * 2;
        if (function == 0) return at;
    }
    return 0;
}

int AppendToBuffer(void* context, char* data, int length) {
    static_cast<QByteArray*>(context)->append(data, length);
    return length;
}

using WmfApi = std::unique_ptr<wmfAPI, wmf_error_t (*)(wmfAPI*)>;

// A Windows metafile opened by the reader on a device: the frame of what it draws (in the reader's units) and its
// size in pixels at screen resolution.
struct WmfPicture {
    WmfApi api{nullptr, &wmf_api_destroy};
    wmfD_Rect box{};
    unsigned int width = 0, height = 0;
};

// Opens and scans the bytes (which the reader keeps and may write); no api when the reader refuses them or when the
// picture is too large.
WmfPicture OpenWindowsMetafile(QByteArray& data, void (*device)(wmfAPI*)) {
    WmfPicture picture;
    wmfAPI* api = nullptr;
    wmfAPI_Options options{};
    options.function = device;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    const bool created = wmf_api_create(&api, flags, &options) == wmf_E_None;
    WmfApi owner(api, &wmf_api_destroy);
    if (!created || wmf_mem_open(api, reinterpret_cast<unsigned char*>(data.data()), long(data.size())) != wmf_E_None ||
        wmf_scan(api, 0, &picture.box) != wmf_E_None ||
        wmf_display_size(api, &picture.width, &picture.height, kScreenDpi, kScreenDpi) != wmf_E_None ||
        !Drawable(int(std::min(picture.width, unsigned(kLargestSide + 1))),
                  int(std::min(picture.height, unsigned(kLargestSide + 1)))))
        return picture;
    picture.api = std::move(owner);
    return picture;
}

// What drawing a Windows metafile costs, in about the pixels that the drawing writes, counted before it is drawn
// by playing the metafile on a device that only counts, at the scale of the real drawing: the picture itself by
// its pixels (ten each, for making, encoding and decoding it), a fill by the pixels it covers, a stroke by the
// pen's footprint at every pixel of its length (the drawing stamps the pen there), a bitmap by the pixels it is
// read into (ten each: it is read for counting and again for drawing, and read slowly) and drawn over, a text by
// its glyphs' pixels. About a second's drawing is allowed.
constexpr double kCostPerPicturePixel = 10;
constexpr double kCostPerBitmapPixel = 10;
constexpr double kCostLimit = 1.25e8;

struct WmfCost {
    double left = 0, top = 0, sx = 0, sy = 0, width = 0, height = 0;
    double total = 0;
};

WmfCost& CostOf(wmfAPI* api) {
    return *static_cast<WmfCost*>(api->device_data);
}

// Anything drawn in a frame of no width or height would be divided by it: such a picture is refused.
void AddCost(WmfCost& c, double cost) {
    c.total += std::isfinite(c.sx) && std::isfinite(c.sy) ? cost : HUGE_VAL;
}

// The pixels along a line, no more than the picture's width and height together (the drawing clips it).
double LineSteps(const WmfCost& c, const wmfD_Coord& from, const wmfD_Coord& to) {
    const double steps = std::hypot((to.x - from.x) * c.sx, (to.y - from.y) * c.sy) + 1;
    return steps < c.width + c.height ? steps : c.width + c.height;
}

// The pixels along the four sides of a rectangle.
double RectangleSteps(const WmfCost& c, const wmfD_Coord& tl, const wmfD_Coord& br) {
    return 2 * (LineSteps(c, tl, {br.x, tl.y}) + LineSteps(c, tl, {tl.x, br.y}));
}

// The pixels that the pen stamps at each step; none without a pen.
double PenFootprint(const WmfCost& c, const wmfDC* dc) {
    if (!dc || !dc->pen || WMF_PEN_STYLE(dc->pen) == PS_NULL) return 0;
    return std::max(1.0, std::ceil(WMF_PEN_WIDTH(dc->pen) * c.sx)) *
           std::max(1.0, std::ceil(WMF_PEN_HEIGHT(dc->pen) * c.sy));
}

bool BrushFills(const wmfDC* dc) {
    return dc && dc->brush && dc->brush->lbStyle != BS_NULL;
}

// The pixels of the picture inside the rectangle of the two corners.
double CoveredPixels(const WmfCost& c, const wmfD_Coord& a, const wmfD_Coord& b) {
    const auto span = [](double from, double to, double origin, double scale, double size) {
        const double low = std::max((std::min(from, to) - origin) * scale, 0.0);
        const double high = std::min((std::max(from, to) - origin) * scale, size);
        return high >= low ? high - low + 1 : 0.0;
    };
    return span(a.x, b.x, c.left, c.sx, c.width) * span(a.y, b.y, c.top, c.sy, c.height);
}

// A closed or open run of points: its outline, and when filled the pixels of its frame and, on every row, a look
// at each edge.
void CountPointRun(wmfAPI* api, const wmfDC* dc, const wmfD_Coord* points, unsigned count, bool closed) {
    WmfCost& c = CostOf(api);
    if (count == 0) return;
    const double pen = PenFootprint(c, dc);
    wmfD_Coord low = points[0], high = points[0];
    for (unsigned i = 0; i < count; ++i) {
        if (i + 1 < count || closed) AddCost(c, LineSteps(c, points[i], points[(i + 1) % count]) * pen);
        low = {std::min(low.x, points[i].x), std::min(low.y, points[i].y)};
        high = {std::max(high.x, points[i].x), std::max(high.y, points[i].y)};
    }
    if (closed && BrushFills(dc)) {
        const double area = CoveredPixels(c, low, high);
        AddCost(c, area + area / std::max(1.0, (high.x - low.x) * c.sx) * count);
    }
}

// A shape within a frame: a rectangle's four sides, or an ellipse's outline, and the frame's pixels when filled.
void CountFramedShape(wmfAPI* api, const wmfDC* dc, const wmfD_Coord& tl, const wmfD_Coord& br, bool rounded) {
    WmfCost& c = CostOf(api);
    const double pen = PenFootprint(c, dc);
    if (rounded)
        AddCost(c, M_PI * (std::abs(br.x - tl.x) * c.sx + std::abs(br.y - tl.y) * c.sy) / 2 * pen + pen);
    else
        AddCost(c, RectangleSteps(c, tl, br) * pen);
    if (BrushFills(dc)) AddCost(c, CoveredPixels(c, tl, br));
}

void CostDevice(wmfAPI* api) {
    api->device_data = wmf_malloc(api, sizeof(WmfCost));
    if (!api->device_data) return;
    new (api->device_data) WmfCost();
    auto* fr = static_cast<wmfFunctionReference*>(api->function_reference);
    const auto nothing = [](wmfAPI*) {};
    fr->device_open = fr->device_close = fr->device_begin = fr->device_end = nothing;
    fr->udata_init = fr->udata_copy = fr->udata_set = fr->udata_free = [](wmfAPI*, wmfUserData_t*) {};
    fr->region_clip = [](wmfAPI* api, wmfPolyRectangle_t* r) { AddCost(CostOf(api), r->count); };
    fr->flood_interior = fr->flood_exterior = [](wmfAPI* api, wmfFlood_t*) {
        WmfCost& c = CostOf(api);
        AddCost(c, 2 * c.width * c.height);
    };
    fr->draw_pixel = [](wmfAPI* api, wmfDrawPixel_t*) { AddCost(CostOf(api), 1); };
    fr->draw_line = [](wmfAPI* api, wmfDrawLine_t* l) {
        const wmfD_Coord points[] = {l->from, l->to};
        CountPointRun(api, l->dc, points, 2, false);
    };
    fr->poly_line = [](wmfAPI* api, wmfPolyLine_t* p) { CountPointRun(api, p->dc, p->pt, p->count, false); };
    fr->draw_polygon = [](wmfAPI* api, wmfPolyLine_t* p) { CountPointRun(api, p->dc, p->pt, p->count, true); };
    fr->draw_polypolygon = [](wmfAPI* api, wmfPolyPoly_t* p) {
        for (unsigned i = 0; i < p->npoly; ++i)
            CountPointRun(api, p->dc, p->pt[i], p->count[i], true);
    };
    fr->draw_rectangle = [](wmfAPI* api, wmfDrawRectangle_t* r) {
        CountFramedShape(api, r->dc, r->TL, r->BR, false);
        if (r->width > 0 || r->height > 0) CountFramedShape(api, r->dc, r->TL, r->BR, true);
    };
    fr->draw_ellipse = fr->draw_arc = fr->draw_pie =
        fr->draw_chord = [](wmfAPI* api, wmfDrawArc_t* a) { CountFramedShape(api, a->dc, a->TL, a->BR, true); };
    fr->rop_draw = [](wmfAPI* api, wmfROP_Draw_t* r) {
        AddCost(CostOf(api), CoveredPixels(CostOf(api), r->TL, r->BR));
    };
    fr->region_paint = [](wmfAPI* api, wmfPolyRectangle_t* r) {
        for (unsigned i = 0; i < r->count; ++i)
            AddCost(CostOf(api), CoveredPixels(CostOf(api), r->TL[i], r->BR[i]));
    };
    fr->region_frame = [](wmfAPI* api, wmfPolyRectangle_t* r) {
        WmfCost& c = CostOf(api);
        const double border = std::max(1.0, std::ceil(r->width * c.sx)) * std::max(1.0, std::ceil(r->height * c.sy));
        for (unsigned i = 0; i < r->count; ++i)
            AddCost(c, RectangleSteps(c, r->TL[i], r->BR[i]) * border);
    };
    // Bitmaps are read as for the drawing: the reader draws only those it could read.
    fr->bmp_read = [](wmfAPI* api, wmfBMP_Read_t* r) {
        wmf_ipa_bmp_read(api, r);
        AddCost(CostOf(api), kCostPerBitmapPixel * r->bmp.width * r->bmp.height);
    };
    fr->bmp_free = [](wmfAPI* api, wmfBMP* bmp) { wmf_ipa_bmp_free(api, bmp); };
    fr->bmp_draw = [](wmfAPI* api, wmfBMP_Draw_t* b) {
        const wmfD_Coord end{float(b->pt.x + b->crop.w * b->pixel_width), float(b->pt.y + b->crop.h * b->pixel_height)};
        AddCost(CostOf(api), 3 * CoveredPixels(CostOf(api), b->pt, end));
    };
    fr->draw_text = [](wmfAPI* api, wmfDrawText_t* t) {
        WmfCost& c = CostOf(api);
        const double glyph = std::abs(t->font_height * c.sy);
        AddCost(c, double(t->str ? std::strlen(t->str) : 0) * glyph * std::max(1.0, glyph * t->font_ratio));
    };
}

// Whether the picture can be drawn in about a second: its cost, counted on a device that draws nothing.
bool Affordable(const QByteArray& bytes, qsizetype length) {
    QByteArray data = bytes.left(length);
    const WmfPicture picture = OpenWindowsMetafile(data, &CostDevice);
    if (!picture.api || !picture.api->device_data) return false;
    WmfCost& c = CostOf(picture.api.get());
    c.left = picture.box.TL.x;
    c.top = picture.box.TL.y;
    c.width = picture.width;
    c.height = picture.height;
    const double frameWidth = double(picture.box.BR.x) - picture.box.TL.x;
    const double frameHeight = double(picture.box.BR.y) - picture.box.TL.y;
    c.sx = frameWidth > 0 ? c.width / frameWidth : HUGE_VAL;
    c.sy = frameHeight > 0 ? c.height / frameHeight : HUGE_VAL;
    c.total = kCostPerPicturePixel * c.width * c.height;
    wmfD_Rect box = picture.box;
    return wmf_play(picture.api.get(), 0, &box) == wmf_E_None && c.total <= kCostLimit;
}

QImage WindowsMetafileImage(const QByteArray& bytes, qsizetype length) {
    if (!Affordable(bytes, length)) return {};
    QByteArray data = bytes.left(length); // the reader wants a buffer it may write
    WmfPicture picture = OpenWindowsMetafile(data, &wmf_gd_function);
    if (!picture.api) return {};
    wmf_gd_t* gd = WMF_GD_GetData(picture.api.get());
    gd->type = wmf_gd_png;
    gd->width = picture.width;
    gd->height = picture.height;
    gd->bbox = picture.box;
    QByteArray png;
    gd->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    gd->sink.context = &png;
    gd->sink.function = &AppendToBuffer;
    if (wmf_play(picture.api.get(), 0, &picture.box) != wmf_E_None) return {};
    return QImage::fromData(png, "PNG");
}

// The records of an enhanced metafile (each a type and a size, both 32 bits).
constexpr quint32 kEmrHeader = 1;
constexpr quint32 kEmrEof = 14;
constexpr quint32 kEmrLast = 122; // the highest record type
constexpr quint32 kEmfSignature = 0x464D4520;
constexpr qsizetype kEmfHeaderSize = 88;

// Whether the header's description lies inside the header: the converter reads its count of UTF-16 units from
// where it begins, or up to a NUL when the count is 0.
bool DescriptionInsideHeader(const QByteArray& bytes) {
    const quint64 headerSize = DWord(bytes, 4), count = DWord(bytes, 60), offset = DWord(bytes, 64);
    if (count > 0) return offset + 2 * count <= headerSize;
    for (quint64 at = offset; at + 2 <= headerSize; at += 2)
        if (Word(bytes, qsizetype(at)) == 0) return true;
    return false;
}

// The length of the enhanced metafile the bytes begin with when it is whole, else 0: the header first with its
// signature and its description inside it, then records of at least 8 bytes in steps of 4 and of known types, up
// to the end-of-file record, which ends the length the header gives.
qsizetype EnhancedMetafileLength(const QByteArray& bytes) {
    if (bytes.size() < kEmfHeaderSize || DWord(bytes, 0) != kEmrHeader || DWord(bytes, 40) != kEmfSignature) return 0;
    const qsizetype length = DWord(bytes, 48);
    if (length > bytes.size()) return 0;
    qsizetype at = 0;
    while (length - at >= 8) {
        const quint32 type = DWord(bytes, at);
        const quint32 size = DWord(bytes, at + 4);
        if (type == 0 || type > kEmrLast || size < 8 || size % 4 != 0 || size > quint32(length - at)) return 0;
        if ((at == 0) != (type == kEmrHeader) ||
            (at == 0 && (size < kEmfHeaderSize || !DescriptionInsideHeader(bytes))))
            return 0;
        at += size;
        if (type == kEmrEof) return at == length ? length : 0;
    }
    return 0;
}

// The picture's size in pixels: its frame (hundredths of a millimetre) at screen resolution, or, without a frame,
// its bounds (pixels of the device it was made on, both edges inside).
QSize EnhancedMetafileSize(const QByteArray& bytes) {
    const auto side = [&](qsizetype from, qsizetype to) {
        return qint64(qint32(DWord(bytes, to))) - qint32(DWord(bytes, from));
    };
    const qint64 frameWidth = side(24, 32), frameHeight = side(28, 36);
    if (frameWidth > 0 && frameHeight > 0)
        return QSize(int(std::min<qint64>(std::llround(frameWidth * kScreenDpi / 2540.0), kLargestSide + 1)),
                     int(std::min<qint64>(std::llround(frameHeight * kScreenDpi / 2540.0), kLargestSide + 1)));
    return QSize(int(std::clamp<qint64>(side(8, 16) + 1, 0, kLargestSide + 1)),
                 int(std::clamp<qint64>(side(12, 20) + 1, 0, kLargestSide + 1)));
}

// Whether every url() in the text names a part of the document itself.
bool OnlyInnerUrls(QStringView text) {
    for (qsizetype at = text.indexOf(u"url("); at >= 0; at = text.indexOf(u"url(", at + 4)) {
        const QStringView target = text.mid(at + 4).trimmed();
        if (!target.startsWith(u'#') && !target.startsWith(u"'#") && !target.startsWith(u"\"#")) return false;
    }
    return true;
}

// Whether the SVG refers only to itself and to data it carries. The converter writes a metafile's texts into the
// SVG unescaped, so a metafile could otherwise have Qt SVG read a file of its choosing.
bool SelfContained(const QByteArray& svg) {
    QXmlStreamReader xml(svg);
    int styles = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"style") ++styles;
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                const QStringView value = a.value().trimmed();
                if (a.name() == u"href" && !value.startsWith(u'#') && !value.startsWith(u"data:")) return false;
                if (!OnlyInnerUrls(value)) return false;
            }
        } else if (xml.isEndElement() && xml.name() == u"style") {
            --styles;
        } else if (xml.isCharacters() && styles > 0 && !OnlyInnerUrls(xml.text())) {
            return false;
        }
    }
    return !xml.hasError();
}

QImage EnhancedMetafileImage(const QByteArray& bytes, qsizetype length) {
    const QSize size = EnhancedMetafileSize(bytes);
    if (!Drawable(size.width(), size.height())) return {};
    QByteArray data = bytes.left(length); // the converter wants a buffer it may write
    generatorOptions options{};
    char noNamespace[] = "";
    options.nameSpace = noNamespace;
    options.svgDelimiter = true;
    options.emfplus = false; // the plain records, as the system draws them
    char* out = nullptr;
    size_t outLength = 0;
    const int rc = emf2svg(data.data(), size_t(data.size()), &out, &outLength, &options);
    const std::unique_ptr<char, void (*)(void*)> owner(out, &std::free);
    if (rc != 1 || !out || outLength == 0) return {};
    const QByteArray document(out, qsizetype(outLength));
    if (!SelfContained(document)) return {};
    QBuffer svg;
    svg.setData(document);
    svg.open(QIODevice::ReadOnly);
    QImageReader reader(&svg, "svg");
    reader.setDecideFormatFromContent(false);
    reader.setScaledSize(size);
    return reader.read();
}

} // namespace

QImage MetafileImage(const QByteArray& bytes, bool* enhanced) {
    if (enhanced) *enhanced = false;
    if (const qsizetype length = WindowsMetafileLength(bytes)) return WindowsMetafileImage(bytes, length);
    const qsizetype length = EnhancedMetafileLength(bytes);
    if (length == 0) return {};
    if (enhanced) *enhanced = true;
    return EnhancedMetafileImage(bytes, length);
}

} // namespace vcl
