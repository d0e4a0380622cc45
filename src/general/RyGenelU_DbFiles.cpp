// Files kept in the database: a file stored (zlib-compressed or as it is) into the blob of an attachment
// record with its name, size and owner key, given back (to a picture control, a program or a file), named
// text blocks inside a text blob, and the number of a record's files on an action's picture.

#include "general/RyGenelU_DbFiles.h"

#include "core/SystemSettings.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_DbSeam.h"
#include "general/RyGenelU_Forms.h"
#include "platform/db/ADConnection.h"
#include "platform/db/ADQuery.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrCase.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/DriveMap.h"
#include "platform/win/ShellAssoc.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <optional>
#include <zlib.h>

namespace general {

namespace {

constexpr int kZlibBlock = 1024;
constexpr int kStoredNameLength = 75;

// Runs `data` through a zlib stream (`step` deflates or inflates) in blocks of 1024 bytes; false unless the
// stream came to its end.
template <typename Step> bool Pump(z_stream& z, const QByteArray& data, Step step, QByteArray& out) {
    char block[kZlibBlock];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    int rc;
    do {
        z.next_out = reinterpret_cast<Bytef*>(block);
        z.avail_out = sizeof block;
        rc = step(&z);
        out.append(block, qsizetype(sizeof block - z.avail_out));
    } while (rc == Z_OK);
    return rc == Z_STREAM_END;
}

// The zlib format (header, DEFLATE data, Adler-32) at zlib's default level.
QByteArray Compress(const QByteArray& data) {
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) throw rtl::Exception(QStringLiteral("zlib"));
    QByteArray out;
    const bool done = Pump(
        z, data, [](z_stream* s) { return deflate(s, Z_FINISH); }, out);
    deflateEnd(&z);
    if (!done) throw rtl::Exception(QStringLiteral("Sıkıştırma hatası"));
    return out;
}

QByteArray Decompress(const QByteArray& data) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw rtl::Exception(QStringLiteral("zlib"));
    QByteArray out;
    const bool done = Pump(
        z, data, [](z_stream* s) { return inflate(s, Z_NO_FLUSH); }, out);
    inflateEnd(&z);
    if (!done) throw rtl::Exception(QStringLiteral("Sıkıştırılmış dosya açılamadı: veri zlib biçiminde değil"));
    return out;
}

QString LowerSuffix(const QString& name) {
    const QString file = QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : file.mid(dot).toLower();
}

// The name without folder, Windows separators included.
QString BaseName(const QString& name) {
    return QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
}

// A file name handed out from the database as one name in one folder: no folder parts, no "..".
QString SafeFileName(const QString& name) {
    const QString base = BaseName(name);
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String("..") || base.contains(QChar(0)))
        throw rtl::EArgumentException(QStringLiteral("Geçersiz dosya adı: ") + name);
    return base;
}

QByteArray ReadWhole(const QString& path) {
    QFile f(path);
    rtl::OpenForReading(f);
    return f.readAll();
}

void WriteWhole(const QString& path, const QByteArray& bytes) {
    QString reason;
    if (!rtl::TrySaveBytesToFile(path, bytes, &reason))
        throw rtl::EFCreateError(QStringLiteral("\"%1\" dosyası yazılamadı: %2").arg(path, reason));
}

// The picture file as JPEG in `dest`.
void ConvertToJpeg(const QString& source, const QString& dest) {
    QImage image(source);
    if (image.isNull()) throw rtl::Exception(QStringLiteral("Tanınmayan resim formatı: ") + source);
    if (!image.save(dest, "JPG")) throw rtl::EFCreateError(QStringLiteral("\"%1\" dosyası yazılamadı").arg(dest));
}

// A folder of its own in the temporary folder for the copies made while a file is stored; it goes with them.
class WorkFolder {
public:
    explicit WorkFolder(const QString& temporaryFolder) : m_base(temporaryFolder) {}
    // The folder, made at the first call.
    QString Path() {
        if (!m_dir) {
            QDir().mkpath(m_base);
            m_dir.emplace(m_base + QStringLiteral("ekle-XXXXXX"));
            if (!m_dir->isValid())
                throw rtl::EFCreateError(
                    QStringLiteral("\"%1\" klasöründe geçici klasör açılamadı: %2").arg(m_base, m_dir->errorString()));
        }
        return m_dir->path() + QLatin1Char('/');
    }

private:
    QString m_base;
    std::optional<QTemporaryDir> m_dir;
};

// The record a file was handed out from, found again after the user's program ran (the wait lets the user and
// the program move, change, close or free it): the field and its data set still there, the record at its place,
// holding the file as it was handed out.
class OpenedRecord {
public:
    OpenedRecord(db::TBlobField* field, const QByteArray& blob)
        : m_field(field), m_dataSet(field->DataSet()), m_inserting(m_dataSet->State() == db::dsInsert),
          m_bookmark(m_dataSet->GetBookmark()), m_blob(blob) {}
    // The field on that record, made current again; null when the record is gone.
    db::TBlobField* Find() const {
        if (!m_field || !m_dataSet || m_field->DataSet() != m_dataSet || !m_dataSet->Active()) return nullptr;
        if (m_inserting) {
            if (m_dataSet->State() != db::dsInsert) return nullptr;
        } else {
            if (!m_dataSet->BookmarkValid(m_bookmark)) return nullptr;
            if (m_dataSet->GetBookmark() != m_bookmark) m_dataSet->GotoBookmark(m_bookmark);
        }
        return m_field->AsBytes() == m_blob ? m_field.data() : nullptr;
    }

private:
    QPointer<db::TBlobField> m_field;
    QPointer<db::TDataSet> m_dataSet;
    bool m_inserting;
    db::TBookmark m_bookmark;
    QByteArray m_blob;
};

bool ZippedInRecord(const db::TDataSet* ds, bool honourUnzippedMark) {
    const db::TField* zipped = ds->FindField(QStringLiteral("ZIPLI_DOSYA"));
    bool compressed = !zipped || zipped->AsInteger() == 1;
    if (honourUnzippedMark && compressed)
        if (const db::TField* mark = ds->FindField(QStringLiteral("OZELKODU"));
            mark && mark->AsString() == QLatin1String("UNZIPPED"))
            compressed = false;
    return compressed;
}

// The connection behind the attachments component: a connection, a query's, or its "Connection" property.
db::TADConnection* AttachmentsConnection(QObject* holder) {
    if (auto* c = qobject_cast<db::TADConnection*>(holder)) return c;
    if (auto* q = qobject_cast<db::TADQuery*>(holder)) return q->Connection();
    return holder ? qobject_cast<db::TADConnection*>(holder->property("Connection").value<QObject*>()) : nullptr;
}

} // namespace

namespace ops {

QImage FileCountBadge(const QImage& picture, int count) {
    QImage badge = picture.isNull() ? QImage(32, 32, QImage::Format_ARGB32_Premultiplied)
                                    : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) badge.fill(Qt::transparent);
    QPainter painter(&badge);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QString text = QString::number(count);
    const int w = metrics.horizontalAdvance(text);
    const int b = w > 13 ? w + 8 : 14;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    painter.drawEllipse(QRect(QPoint(32 - b, 0), QPoint(31, 13)));
    painter.setPen(Qt::white);
    painter.drawText(QPoint(32 - w - (b - w) / 2, metrics.ascent()), text); // top-left at y 0
    return badge;
}

} // namespace ops

void TRyGenelCmp::GDBAddEditFile(const QString& FileName, const QString& BagKodu, db::TBlobField* Field, bool AddEdit,
                                 int KapasiteSiniri, bool DosyayiZiple, const QString& DosyaBoyutFIELD,
                                 int ImageMaxWidth, bool ASetDosyaAdi) {
    Q_UNUSED(DosyaBoyutFIELD); // the size always goes to DOSYA_KAPASITE
    db::TDataSet* ds = Field->DataSet();
    // The converted and scaled copies go to the temporary folder: the user's folder may be read-only, and is
    // left as it was.
    WorkFolder work(TempFileDizini());
    const QString stamp = rtl::FormatDateTime(QStringLiteral("yyyymmddhhnnss"), rtl::Now());
    const QString file = win::LocalPath(FileName);
    QString source = file;
    const bool bitmap = LowerSuffix(FileName) == QLatin1String(".bmp");
    if (bitmap) {
        source = work.Path() + stamp + QStringLiteral(".jpg");
        ConvertToJpeg(file, source);
    }
    if (ImageMaxWidth > 0 && FileIsPicture(FileName) && LowerSuffix(FileName) != QLatin1String(".gif")) {
        const QString scaled = work.Path() + stamp + QStringLiteral("_2") + LowerSuffix(source);
        if (SaveScaledImage(ImageMaxWidth, ImageMaxWidth, source, scaled, nullptr, false)) source = scaled;
    }
    const QByteArray content = ReadWhole(source);
    const QByteArray stored = DosyayiZiple ? Compress(content) : content;
    if (AddEdit && KapasiteSiniri > 0 && stored.size() / 1024 > KapasiteSiniri) {
        MesajBilgi(_(QStringLiteral("Maksimum %d KB boyutunda dosya ekleyebilirsiniz."))
                       .replace(QLatin1String("%d"), QString::number(KapasiteSiniri)),
                   1, nullptr);
        return;
    }
    if (!ds->Active()) ds->Open();
    if (AddEdit)
        ds->Insert();
    else
        ds->Edit();
    Field->SetAsBytes(stored);
    if (ASetDosyaAdi) {
        if (db::TField* nameField = ds->FindField(QStringLiteral("DOSYAADI"))) {
            QString name = BaseName(FileName);
            if (bitmap) name = QFileInfo(name).completeBaseName() + QStringLiteral(".jpg");
            if (name.size() > kStoredNameLength) {
                const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
                name = name.left(71) + (dot < 0 ? QString() : name.mid(dot));
            }
            nameField->SetAsString(name);
        }
    }
    if (!BagKodu.isEmpty())
        if (db::TField* key = ds->FindField(QStringLiteral("BAGKODU"))) key->SetAsString(BagKodu);
    if (db::TField* size = ds->FindField(QStringLiteral("DOSYA_KAPASITE"))) size->SetAsInteger(int(content.size()));
    if (db::TField* zipped = ds->FindField(QStringLiteral("ZIPLI_DOSYA"))) zipped->SetAsInteger(DosyayiZiple ? 1 : 0);
    ds->Post();
}

void TRyGenelCmp::GDBFileLoad(const QString& FileName, QObject* Image, db::TBlobField* Field, bool SaveAfterLoad,
                              bool Open, const QString& ShellCommand) {
    const QString suffix = LowerSuffix(FileName);
    const bool picture = FileIsPicture(FileName);
    const bool document = suffix == QLatin1String(".pdf");
    const QString handedOut = Open ? TempFileDizini() + SafeFileName(FileName) : QString();
    const QByteArray blob = Field->AsBytes();
    const QByteArray bytes = ZippedInRecord(Field->DataSet(), true) ? Decompress(blob) : blob;
    if (Open) WriteWhole(handedOut, bytes);
    if ((picture || document) && Image) {
        if (auto* image = qobject_cast<vcl::TImage*>(Image)) {
            image->SetPicture(QPixmap()); // the old picture goes first
            QBuffer stream;
            stream.setData(bytes);
            stream.open(QIODevice::ReadOnly);
            if (const TRyGraphic* graphic = GraphicFromStream(&stream))
                image->SetPicture(QPixmap::fromImage(graphic->Image));
        } else if (auto* blobField = qobject_cast<db::TBlobField*>(Image)) {
            blobField->SetAsBytes(bytes);
        }
    }
    if (!Open) return;
    const QString shownName = QFileInfo(handedOut).fileName();
    const win::ShellVerb verb = win::VerbOf(ShellCommand);
    const auto cannotOpen = [&] {
        MesajBilgi(verb == win::ShellVerb::Print
                       ? _(QStringLiteral("\"%1\" dosyası yazıcıya gönderilemedi.")).arg(shownName)
                       : _(QStringLiteral("\"%1\" dosyasını açabilecek bir program başlatılamadı.")).arg(shownName),
                   1, nullptr);
    };
    if (!SaveAfterLoad) {
        if (!win::ShellExecuteVerb(handedOut, QString(), ShellCommand, core::settings::SpoolCommand())) cannotOpen();
        return;
    }
    const OpenedRecord opened(Field, blob);
    const QPointer<TRyGenelCmp> self(this);
    const QPointer<QWidget> mainForm = vcl::ApplicationMainForm();
    if (mainForm) mainForm->setEnabled(false);
    const bool started = win::ShellExecuteVerbAndWait(handedOut, ShellCommand, core::settings::SpoolCommand());
    if (mainForm) mainForm->setEnabled(true);
    if (!self) return; // the component went while the program ran
    if (!started) {
        cannotOpen();
        return;
    }
    // A print or a look at the folder changes nothing that could be stored back.
    if (verb != win::ShellVerb::Open && verb != win::ShellVerb::Edit) return;
    // An opener that hands the file to a program already running (or to the desktop's handler) ends before the
    // user has edited anything: the user says when the editing is done.
    const auto changed = [&] {
        QFile file(handedOut);
        return file.open(QIODevice::ReadOnly) && file.readAll() != bytes;
    };
    if (!changed() &&
        MesajYESNO(
            _(QStringLiteral("\"%1\" dosyası düzenlemeniz için açıldı.^MDüzenlemeyi bitirip dosyayı "
                             "kaydettikten sonra \"Evet\" düğmesine basınız.^MDeğişiklikler kayda aktarılsın mı?"))
                .arg(shownName),
            vcl::MB_DEFBUTTON1, vcl::MB_ICONQUESTION) != vcl::IDYES)
        return;
    // "Evet" before the editor saved: asked again, so a save made after it is not lost.
    while (!changed())
        if (MesajYESNO(_(QStringLiteral("\"%1\" dosyasında bir değişiklik bulunamadı.^MDosyayı kaydettikten sonra "
                                        "\"Evet\", değişiklik yapmayacaksanız \"Hayır\" düğmesine basınız."))
                           .arg(shownName),
                       vcl::MB_DEFBUTTON1, vcl::MB_ICONQUESTION) != vcl::IDYES)
            return;
    db::TBlobField* field = opened.Find();
    if (!field) {
        MesajBilgi(_(QStringLiteral("\"%1\" dosyasının açıldığı kayıt bulunamadı (kayıt değişmiş, silinmiş ya da liste "
                                    "kapanmış).^MDeğişiklikler kayda aktarılmadı; dosyanın düzenlenmiş hali \"%2\" "
                                    "olarak duruyor."))
                       .arg(shownName, handedOut),
                   1, nullptr);
        return;
    }
    GDBAddEditFile(handedOut, QString(), field, false, 0, true, QString(), 0, true);
}

void TRyGenelCmp::GDBFileSaveAs(const QString& FileName, db::TBlobField* Field, const QString& SaveFileName) {
    QString target = win::LocalPath(SaveFileName);
    if (target.isEmpty()) {
        vcl::TFileDialogRequest request;
        request.Save = true;
        request.FileName = FileName;
        request.DefaultExt = LowerSuffix(FileName).mid(1);
        if (!vcl::PromptForFileName(request, target) || target.isEmpty()) return;
    }
    const QByteArray blob = Field->AsBytes();
    WriteWhole(target, ZippedInRecord(Field->DataSet(), false) ? Decompress(blob) : blob);
}

QString TRyGenelCmp::BlobGetPart(db::TBlobField* BlobField, const QString& BlockName) {
    return StringGetPart(BlobField->AsString(), BlockName);
}

void TRyGenelCmp::BlobSetPart(db::TBlobField* BlobField, const QString& BlockName, const QString& Value) {
    db::TDataSet* ds = BlobField->DataSet();
    if (ds->State() != db::dsEdit && ds->State() != db::dsInsert) ds->Edit();
    BlobField->SetAsString(StringSetPart(BlobField->AsString(), BlockName, Value));
}

void TRyGenelCmp::MakeFileImageIcon(QObject* RyDBDosya, const QString& BagKodu, QObject* aAction, QObject* aImageList,
                                    int aDefaultIndex, int aRecordCount) {
    int index = aDefaultIndex;
    try {
        int count = aRecordCount;
        if (count <= 0) {
            db::TADConnection* connection = AttachmentsConnection(RyDBDosya);
            count = connection
                        ? dbseam::OpenScalar(connection, QStringLiteral("SELECT COUNT(*) FROM DOSYA WHERE BAGKODU=") +
                                                             rtl::QuotedStr(BagKodu))
                              .toInt()
                        : 0;
        }
        if (count > 0) {
            if (!FileImageIconList) FileImageIconList = std::make_unique<rtl::TStringList>();
            const QString key = QString::number(count);
            if (FileImageIconList->IndexOfName(key) >= 0) {
                bool ok = false;
                index = FileImageIconList->Values(key).toInt(&ok);
                if (!ok) index = aDefaultIndex;
            } else if (aImageList) {
                QPixmap base;
                int added = -1;
                if (QMetaObject::invokeMethod(aImageList, "Image", Q_RETURN_ARG(QPixmap, base),
                                              Q_ARG(int, aDefaultIndex)) &&
                    QMetaObject::invokeMethod(
                        aImageList, "Add", Q_RETURN_ARG(int, added),
                        Q_ARG(QPixmap, QPixmap::fromImage(ops::FileCountBadge(base.toImage(), count)))) &&
                    added >= 0) {
                    FileImageIconList->SetValues(key, QString::number(added));
                    index = added;
                }
            }
        }
    } catch (const std::exception&) {
        index = aDefaultIndex;
    }
    if (aAction) aAction->setProperty("ImageIndex", index);
}

} // namespace general
