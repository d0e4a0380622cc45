// Pictures: a full-size viewer, conversion to JPEG, scaled copies and pictures of unknown format from streams.
// The format is always read from the bytes; a file's extension only says which pictures an operation accepts.

#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/GraphicsMetafile.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/DriveMap.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QScreen>
#include <map>

namespace general {

namespace {

QString DamagedText(const QString& file) {
    return QStringLiteral("Resim dosyası bozuk veya okunamadı: %1").arg(file);
}

// The picture in the bytes, in any readable format; a null image when there is none or it is damaged.
QImage DecodePicture(const QByteArray& bytes, QByteArray* formatOut = nullptr) {
    // The format is found from the bytes and then fixed for the reader. Data without a known
    // format, data that PictureDataComplete turns down and a failed read all end in a null image,
    // which LoadPictureFile turns into an exception.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format.isEmpty() || !PictureDataComplete(bytes, format)) return {};
    buffer.seek(0);
    QImageReader reader(&buffer, format);
    // The format is settled by now, so the reader must not look at the content again and choose
    // another.
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (formatOut) *formatOut = format;
    return image;
}

// A file that cannot be opened and content that cannot be decoded raise the same message, so a
// caller that gets an image back can rely on it not being null.
QImage LoadPictureFile(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) throw rtl::Exception(DamagedText(file));
    QImage image = DecodePicture(f.readAll());
    if (image.isNull()) throw rtl::Exception(DamagedText(file));
    return image;
}

} // namespace

// A quick look at start and end marks, made before decoding because a reader may return a partly
// filled image for data that is cut short. Passing it does not prove that the picture decodes, so
// callers still test the decoded image for null.
bool PictureDataComplete(const QByteArray& data, const QByteArray& format) {
    if (format == "jpeg" || format == "jpg") {
        // The end mark has to follow the last scan. In a file cut inside its main scan, an
        // embedded thumbnail may still bring an FF D9 of its own, but that one lies before the
        // main FF DA, so eoi > sos fails. A missing mark gives -1 and fails as well.
        const qsizetype sos = data.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
        const qsizetype eoi = data.lastIndexOf(QByteArrayView("\xFF\xD9", 2));
        return data.startsWith(QByteArrayView("\xFF\xD8", 2)) && sos > 0 && eoi > sos;
    }
    if (format == "png") return data.startsWith("\x89PNG") && data.contains("IEND");
    if (format == "ico") return data.startsWith(QByteArrayView("\0\0\1\0", 4));
    if (format == "gif") {
        if (!data.startsWith("GIF8")) return false;
        // Zero padding after the trailer ";" is skipped. More than 13 bytes must remain, because
        // the 6-byte signature and the 7-byte screen descriptor come before any image data.
        qsizetype end = data.size();
        while (end > 0 && data[end - 1] == '\0')
            --end;
        return end > 13 && data[end - 1] == ';';
    }
    if (format == "bmp" || format == "dib") {
        if (data.size() < 6 || !data.startsWith("BM")) return false;
        // The declared file size stands in bytes 2 to 5, lowest byte first: 36 00 0C 00 is
        // 0x000C0036, or 786486 bytes. Longer data passes, shorter data is a cut file.
        const quint32 size = quint8(data[2]) | quint32(quint8(data[3])) << 8 | quint32(quint8(data[4])) << 16 |
                             quint32(quint8(data[5])) << 24;
        return quint64(data.size()) >= size;
    }
    return true;
}

namespace {

// The modal viewer: the picture centred and proportional; `fit` scales it to the window both ways.
void ShowPictureViewer(const TRyGenelCmp* g, const QPixmap& picture, bool fit) {
    vcl::TForm form;
    form.resize(100, 100);
    if (vcl::TForm* main = HostForm(g)) form.SetCaption(main->Caption());
    const QRect work = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                        : QRect(0, 0, 1024, 768);
    // The limits are set before the picture's size is applied further down, so that a huge picture
    // does not outgrow the work area and a tiny one still gets a usable window.
    form.setMaximumSize(work.size());
    form.setMinimumSize(300, 300);
    auto* image = new vcl::TImage(&form, &form);
    image->SetName(QStringLiteral("Image1"));
    image->SetAlign(vcl::alClient);
    image->SetCenter(true);
    image->SetProportional(true);
    image->SetStretch(fit);
    image->SetPicture(picture);
    // A one-pixel button that takes no focus: as the Cancel button it answers Esc, and its modal
    // result ends ShowModal.
    auto* cancel = new vcl::TButton(&form, &form);
    cancel->SetBounds(0, 0, 1, 1);
    cancel->SetCancel(true);
    cancel->SetModalResult(vcl::mrCancel);
    cancel->setFocusPolicy(Qt::NoFocus);
    form.SetClientWidth(picture.width());
    form.SetClientHeight(picture.height());
    // Uses the form's own size, so it has to follow the client sizing.
    form.move(work.center() - QPoint(form.width() / 2, form.height() / 2));
    form.SetBorderStyle(vcl::bsSingle);
    form.FinishCreate();
    form.ShowModal();
}

// Writes the picture in `format` through a temporary file; a file that cannot be written raises EFCreateError in the
// user's words. Quality 100 and progressive scans for JPEG where `best`.
void WritePicture(const QString& fileName, const QImage& image, const QByteArray& format, bool best = false) {
    rtl::SaveFile(fileName, [&](QIODevice& file) {
        QImageWriter writer(&file, format);
        if (best && format == "jpeg") {
            writer.setQuality(100);
            writer.setProgressiveScanWrite(true);
        }
        return writer.write(image);
    });
}

} // namespace

void TRyGenelCmp::FotoGoster(vcl::TImage* Image) {
    if (Image) ShowPictureViewer(this, Image->Picture(), false);
}

void TRyGenelCmp::FotoGoster32(vcl::TImage* Image) {
    if (Image) ShowPictureViewer(this, Image->Picture(), true);
}

// A missing file or an extension outside the list is reported to the user and leaves JPG as it
// was; a listed file that does not decode raises an exception instead.
void TRyGenelCmp::ConvertToJPG(const QString& ResYolu, QImage& JPG) {
    const QString file = win::LocalPath(ResYolu);
    if (!QFileInfo::exists(file)) {
        MesajBilgi(_(QStringLiteral("Resim dosyası bulunamadı.")), 1);
        return;
    }
    const QString ext = QFileInfo(file).suffix().toLower();
    static const QStringList known = {QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("jpg"),
                                      QStringLiteral("jpeg"), QStringLiteral("png")};
    if (!known.contains(ext)) {
        MesajBilgi(_(QStringLiteral("Tanınmayan resim formatı.")), 1);
        return;
    }
    // RGB32 carries no alpha channel, which JPEG could not store.
    JPG = LoadPictureFile(file).convertToFormat(QImage::Format_RGB32);
}

void TRyGenelCmp::ConvertToJPG2(const QString& OrgFile, const QString& DestFile) {
    // A missing source ends quietly here, ahead of the message ConvertToJPG would show.
    if (!QFileInfo::exists(win::LocalPath(OrgFile))) return;
    QImage jpg;
    ConvertToJPG(OrgFile, jpg);
    // Still null when ConvertToJPG refused the extension; DestFile is then left untouched.
    if (jpg.isNull()) return;
    WritePicture(win::LocalPath(DestFile), jpg, "jpeg");
}

bool TRyGenelCmp::SaveScaledImage(int aMaxWidth, int aMaxHeight, const QString& InputFile, const QString& OutputFile,
                                  QObject* OutputGraphic, bool ShowException, QImage* OutputPicture) {
    const QString input = win::LocalPath(InputFile);
    const QString output = win::LocalPath(OutputFile);
    const QString ext = QFileInfo(input).suffix().toLower();
    static const QStringList accepted = {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                         QStringLiteral("png")};
    if (aMaxWidth == 0 || aMaxHeight == 0 || !accepted.contains(ext)) return false;
    // A picture scaled onto itself is replaced only by its scaled copy.
    const bool ontoItself = QFileInfo(output) == QFileInfo(input);
    // An older output goes first, so that a failed run does not leave it behind looking like the
    // new result.
    if (!output.trimmed().isEmpty() && !ontoItself) QFile::remove(output);
    try {
        const QImage source = LoadPictureFile(input);
        const int w = source.width();
        const int h = source.height();
        int tw, th;
        // The longer side takes its limit and the other follows the ratio: 4000x3000 with a width
        // of 800 gives 800x600. Smaller pictures grow the same way, 100x50 becoming 800x400, and a
        // square one goes by the height. qint64 keeps the product from overflowing.
        if (w > h) {
            tw = aMaxWidth;
            th = int(qint64(aMaxWidth) * h / w);
        } else {
            th = aMaxHeight;
            tw = int(qint64(aMaxHeight) * w / h);
        }
        // Neither side falls below 50: 4000x100 at width 800 gives a height of 20, raised to 50.
        // The ratio is then lost, which is why scaled() is told to ignore it.
        tw = std::max(tw, 50);
        th = std::max(th, 50);
        const QImage scaled = source.scaled(tw, th, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!output.trimmed().isEmpty()) {
            // Chosen by the input's extension, not by the output's name.
            const QByteArray format = ext == QLatin1String("bmp")   ? "bmp"
                                      : ext == QLatin1String("png") ? "png"
                                                                    : "jpeg";
            WritePicture(output, scaled, format, true);
        }
        // Reached after the file is written, so a failed write leaves both outputs unset. An
        // OutputGraphic that is not a TImage is passed over.
        if (auto* image = dynamic_cast<vcl::TImage*>(OutputGraphic)) image->SetPicture(QPixmap::fromImage(scaled));
        if (OutputPicture) *OutputPicture = scaled;
        return true;
    } catch (const rtl::Exception& e) {
        // Raised anew with the message alone, so callers see rtl::Exception and not a derived type
        // such as EFCreateError.
        if (ShowException) throw rtl::Exception(e.Message());
        return false;
    }
}

// The result points into a static map with one entry per tried format, so the caller must not
// delete it, and the next stream of the same format overwrites it. EMF and WMF share one entry.
// Null means that the stream was absent or closed, or that no format fitted.
TRyGraphic* TRyGenelCmp::GraphicFromStream(QIODevice* Stream) {
    static std::map<QByteArray, TRyGraphic> graphics;
    if (!Stream) return nullptr;
    if (!Stream->isOpen()) return nullptr;
    Stream->seek(0);
    const QByteArray bytes = Stream->readAll();
    // Tried in this order; the bitmap last.
    static const char* const formats[] = {"jpeg", "metafile", "ico", "gif", "png", "bmp"};
    for (const char* f : formats) {
        const QByteArray format(f);
        if (format == "metafile") {
            bool enhanced = false;
            QImage image = vcl::MetafileImage(bytes, &enhanced);
            if (image.isNull()) continue;
            TRyGraphic& g = graphics[format];
            g.Format = enhanced ? "emf" : "wmf";
            g.Image = std::move(image);
            return &g;
        }
        // A format that fails at this or a later step leaves the bytes to the next one in the
        // list.
        if (!PictureDataComplete(bytes, format)) continue;
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        reader.setDecideFormatFromContent(false);
        if (!reader.canRead()) continue;
        QImage image = reader.read();
        if (image.isNull()) continue;
        TRyGraphic& g = graphics[format];
        g.Format = format;
        g.Image = std::move(image);
        return &g;
    }
    return nullptr;
}

} // namespace general
