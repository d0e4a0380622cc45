#include "platform/vcl/GraphicsMetafile.h"

#include <QBuffer>
#include <QImageReader>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/gd.h>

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

QImage WindowsMetafileImage(const QByteArray& bytes, qsizetype length) {
    QByteArray data = bytes.left(length); // the reader wants a buffer it may write
    wmfAPI* api = nullptr;
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api) wmf_api_destroy(api);
        return {};
    }
    const std::unique_ptr<wmfAPI, wmf_error_t (*)(wmfAPI*)> owner(api, &wmf_api_destroy);
    wmfD_Rect box{};
    unsigned int width = 0, height = 0;
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(data.data()), long(data.size())) != wmf_E_None ||
        wmf_scan(api, 0, &box) != wmf_E_None ||
        wmf_display_size(api, &width, &height, kScreenDpi, kScreenDpi) != wmf_E_None)
        return {};
    if (width == 0 || height == 0 || width > unsigned(kLargestSide) || height > unsigned(kLargestSide)) return {};
    wmf_gd_t* gd = WMF_GD_GetData(api);
    gd->type = wmf_gd_png;
    gd->width = width;
    gd->height = height;
    gd->bbox = box;
    QByteArray png;
    gd->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    gd->sink.context = &png;
    gd->sink.function = &AppendToBuffer;
    if (wmf_play(api, 0, &box) != wmf_E_None) return {};
    return QImage::fromData(png, "PNG");
}

// The records of an enhanced metafile (each a type and a size, both 32 bits).
constexpr quint32 kEmrHeader = 1;
constexpr quint32 kEmrEof = 14;
constexpr quint32 kEmrLast = 122; // the highest record type
constexpr quint32 kEmfSignature = 0x464D4520;
constexpr qsizetype kEmfHeaderSize = 88;

// The length of the enhanced metafile the bytes begin with when it is whole, else 0: the header first with its
// signature, then records of at least 8 bytes in steps of 4 and of known types, up to the end-of-file record,
// which ends the length the header gives.
qsizetype EnhancedMetafileLength(const QByteArray& bytes) {
    if (bytes.size() < kEmfHeaderSize || DWord(bytes, 0) != kEmrHeader || DWord(bytes, 40) != kEmfSignature) return 0;
    const qsizetype length = DWord(bytes, 48);
    if (length > bytes.size()) return 0;
    qsizetype at = 0;
    while (length - at >= 8) {
        const quint32 type = DWord(bytes, at);
        const quint32 size = DWord(bytes, at + 4);
        if (type == 0 || type > kEmrLast || size < 8 || size % 4 != 0 || size > quint32(length - at)) return 0;
        if ((at == 0) != (type == kEmrHeader) || (at == 0 && size < kEmfHeaderSize)) return 0;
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
