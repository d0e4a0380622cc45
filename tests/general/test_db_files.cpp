// Files kept in the database: stored and given back byte for byte on an embedded Firebird attachments table,
// compressed as zlib, with their names, sizes and marks; size limits, pictures, opening and editing, text
// blocks in a blob, and the badge with a record's number of files.

#include "GeneralTestSupport.h"

#include "general/RyGenelU.h"
#include "general/RyGenelU_DbFiles.h"
#include "platform/db/ADConnection.h"
#include "platform/db/ADQuery.h"
#include "platform/db/MemData.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "support/Forked.h"
#include "support/Metafiles.h"
#include "support/ScopedEnv.h"
#include "support/ScopedSeam.h"
#include "support/firebird/FirebirdFixture.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <sys/mount.h>
#include <vector>
#include <zlib.h>

using general::TRyGenelCmp;

namespace {

QByteArray Inflate(const QByteArray& stored) {
    // Room for 4 MB (4 << 20 bytes). A larger content makes uncompress fail, and the marker text
    // is returned.
    QByteArray out(4 << 20, Qt::Uninitialized);
    uLongf size = uLongf(out.size());
    // On entry size is the room in the buffer; on success zlib sets it to the real length, to
    // which the buffer is then cut. On failure the marker text makes a comparison fail with
    // something readable.
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(stored.constData()),
                   uLong(stored.size())) != Z_OK)
        return "<not zlib>";
    out.resize(qsizetype(size));
    return out;
}

// Makes a field of type F in code for a data set without a table behind it. The callers add their
// fields before they open the data set.
template <class F> F* AddField(db::TDataSet& ds, const char* name) {
    auto* f = new F(&ds);
    f->SetFieldName(QString::fromLatin1(name));
    f->SetDataSet(&ds);
    return f;
}

// Bytes that do not compress.
QByteArray Noise(int size) {
    // The seed is fixed, so two calls with the same size give the same bytes. The size limit test
    // relies on this when it compares the stored file with a second Noise(150 * 1024).
    QByteArray out(size, Qt::Uninitialized);
    QRandomGenerator generator(26);
    for (char& c : out)
        c = char(generator.bounded(256));
    return out;
}

// A small file system holding the given files, mounted read-only as a CD or a share is; only where the test may
// mount file systems (Mounted() tells).
class ReadOnlyFolder {
public:
    // The order matters: the file system is mounted writable, filled, and then remounted
    // read-only, after which the files could no longer be written.
    explicit ReadOnlyFolder(const std::map<QString, QByteArray>& files) {
        const QByteArray path = QFile::encodeName(m_dir.path());
        // Mounting needs a privilege that a test run often lacks. On failure the object stays
        // empty and Mounted() answers false; it does not throw.
        m_mounted = m_dir.isValid() && ::mount("tmpfs", path.constData(), "tmpfs", 0, "size=1m") == 0;
        if (!m_mounted) return;
        for (const auto& [name, bytes] : files)
            WriteFile(Path(name), bytes);
        // If this second step fails, the folder is still writable and Mounted() is false, yet the
        // destructor unmounts it because m_mounted is set.
        m_readOnly = ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFolder() {
        // Runs before m_dir is destroyed, so the temporary folder is no longer a mount point when
        // it is removed. MNT_DETACH lets the unmount succeed even while a file in it is still
        // open.
        if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time.
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Mounted() const { return m_mounted && m_readOnly; }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_readOnly = false;
};

// Fixture with one attachments table for the suite, and a fresh connection, query and temporary
// folder for each test.
class AttachmentsTable : public fbtest::FirebirdSuite {
protected:
    static void SetUpTestSuite() {
        fbtest::FirebirdSuite::SetUpTestSuite();
        // The 75 characters of DOSYAADI are the limit to which long file names are cut.
        // ZIPLI_DOSYA is 1 for a compressed blob and 0 for a plain one.
        database().exec({"CREATE TABLE DOSYA (ID INTEGER NOT NULL PRIMARY KEY, BAGKODU VARCHAR(20), "
                         "DOSYAADI VARCHAR(75), DOSYA_KAPASITE INTEGER, ZIPLI_DOSYA SMALLINT, OZELKODU VARCHAR(20), "
                         "DOSYA BLOB SUB_TYPE 0, ACIKLAMA BLOB SUB_TYPE TEXT)"});
    }
    void SetUp() override {
        database().open(con);
        // The table outlives a single test, so rows left by the test before are removed here.
        con.ExecSQL(QStringLiteral("DELETE FROM DOSYA"));
        query.SetConnection(&con);
        query.SQL().SetText(QStringLiteral("SELECT * FROM DOSYA ORDER BY ID"));
        // ID is a required primary key that the storing methods are not given, so the query fills
        // it for each new record. Rising keys together with ORDER BY ID make the newest record the
        // last one.
        query.OnNewRecord = [this](db::TDataSet* ds) { ds->FieldByName("ID")->SetAsInteger(++lastId); };
        // Stops the clock at 2024-03-01 09:08:07, so names made from the time can be foretold,
        // such as 20240301090807.jpg.
        rtl::SetClock([] { return rtl::EncodeDateTime(2024, 3, 1, 9, 8, 7, 0); });
    }
    void TearDown() override {
        // The clock is set for the whole process; without this, later tests would go on seeing the
        // fixed time.
        rtl::ResetClock();
        query.Close();
        con.Close();
    }
    // Looks the field up at each call, so no pointer is carried over a closed query. The result is
    // null if the column is not a blob field.
    db::TBlobField* Blob() { return qobject_cast<db::TBlobField*>(query.FieldByName("DOSYA")); }
    QString File(const QString& name, const QByteArray& bytes) {
        const QString path = tmp.path() + QStringLiteral("/belgeler/") + name;
        WriteFile(path, bytes);
        return path;
    }
    // The stored record read again from the server.
    void Reread() {
        query.Close();
        query.Open();
        query.Last();
    }

    // The desktop's default program of text files: a desktop entry that starts `program` with the file. An
    // empty `program`: text files have no default program.
    void DefaultTextProgram(const QString& program) {
        // The earlier overrides are dropped before new ones are set, so two sets for the same
        // variables do not overlap.
        desktop.clear();
        // A new folder per call (desktop1, desktop2, ...) keeps the entries of an earlier call
        // from being found.
        const QString root = tmp.path() + QStringLiteral("/desktop") + QString::number(++desktops);
        desktop.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", root + QStringLiteral("/config")));
        // This folder is not created, so no system-wide default programs come into play.
        desktop.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_DIRS", root + QStringLiteral("/none")));
        desktop.push_back(std::make_unique<ScopedEnv>("XDG_DATA_HOME", root + QStringLiteral("/data")));
        // The system's MIME types, without its programs.
        desktop.push_back(std::make_unique<ScopedEnv>("XDG_DATA_DIRS", root + QStringLiteral("/share")));
        // The folder has to exist before the link can be made in it.
        QDir().mkpath(root + QStringLiteral("/share"));
        QFile::link(QStringLiteral("/usr/share/mime"), root + QStringLiteral("/share/mime"));
        if (program.isEmpty()) return;
        // The default is named by its desktop entry, so this name and the file name under
        // applications below must stay the same.
        WriteFile(root + QStringLiteral("/config/mimeapps.list"),
                  "[Default Applications]\ntext/plain=mirlet-duzenle.desktop\n");
        // The opener replaces %f with the path of the file, which a script then receives as $1.
        WriteFile(root + QStringLiteral("/data/applications/mirlet-duzenle.desktop"),
                  ("[Desktop Entry]\nType=Application\nName=Duzenle\nExec=" + program + " %f\n").toUtf8());
    }
    // A shell script that runs `body` with the file's path as $1.
    QString Script(const QString& name, const QByteArray& body) {
        const QString path = tmp.path() + QStringLiteral("/bin/") + name;
        WriteFile(path, "#!/bin/sh\n" + body);
        // Without the owner's execute right the script could not be started as a program.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    TempProgramFolder home;
    QTemporaryDir tmp;
    db::TADConnection con;
    db::TADQuery query;
    // Starts at 0 in each test, since gtest makes a new fixture object per test, and goes on
    // rising when a test empties the table midway.
    int lastId = 0;
    TRyGenelCmp genel;
    BoxRecorder boxes;
    // The environment set by DefaultTextProgram, held until its next call or the end of the
    // fixture.
    std::vector<std::unique_ptr<ScopedEnv>> desktop;
    int desktops = 0;
};

} // namespace

TEST_F(AttachmentsTable, AFileIsStoredCompressedWithItsNameAndGivenBackByteForByte) {
    // Mixes what could get damaged on the way: multi-byte letters, a CR LF pair and arbitrary
    // bytes. The 20,000 equal characters make sure that the compressed form is smaller, although
    // the 5,000 noise bytes do not shrink.
    const QByteArray content = "Sözleşme metni: ğüşiöç ĞÜŞİÖÇ\r\n" + Noise(5000) + QByteArray(20000, 'x');
    const QString path = File(QStringLiteral("Sözleşme 2024.pdf"), content);
    query.Open();
    // The arguments after the blob, as the tests use them: true adds a record and false replaces
    // the current one's file; a size limit in KB, 0 for none; whether to compress; a text left
    // empty in these tests; a picture width, 0 for no scaling; and whether to store the file's
    // name.
    genel.GDBAddEditFile(path, QStringLiteral("CARI-7"), Blob(), true, 0, true, QString(), 0, true);
    Reread();
    EXPECT_EQ(query.FieldByName("DOSYAADI")->AsString(), QStringLiteral("Sözleşme 2024.pdf"));
    EXPECT_EQ(query.FieldByName("BAGKODU")->AsString(), QStringLiteral("CARI-7"));
    // The size of the file itself, not of the compressed blob.
    EXPECT_EQ(query.FieldByName("DOSYA_KAPASITE")->AsInteger(), content.size());
    EXPECT_EQ(query.FieldByName("ZIPLI_DOSYA")->AsInteger(), 1);
    const QByteArray stored = Blob()->AsBytes();
    EXPECT_EQ(quint8(stored[0]), 0x78); // a zlib header
    EXPECT_LT(stored.size(), content.size());
    EXPECT_EQ(Inflate(stored), content);

    const QString copy = tmp.path() + QStringLiteral("/kopya.pdf");
    // With a target path given, the file is written there without a dialog.
    genel.GDBFileSaveAs(QStringLiteral("Sözleşme 2024.pdf"), Blob(), copy);
    EXPECT_EQ(ReadFile(copy), content);
    db::TMemoryData target;
    auto* picture = new db::TBlobField(&target);
    picture->SetFieldName(QStringLiteral("RESIM"));
    picture->SetDataSet(&target);
    target.Open();
    // The target must be in insert or edit state, since loading assigns to its field.
    target.Append();
    // The two flags ask for storing an edited file back and for opening it. With both false the
    // bytes just go into the target field, inflated first.
    genel.GDBFileLoad(QStringLiteral("Sözleşme 2024.pdf"), picture, Blob(), false, false, QStringLiteral("open"));
    EXPECT_EQ(picture->AsBytes(), content);

    // Stored as it is: the blob holds the file, marked as not compressed.
    genel.GDBAddEditFile(path, QString(), Blob(), true, 0, false, QString(), 0, true);
    Reread();
    EXPECT_EQ(Blob()->AsBytes(), content);
    EXPECT_EQ(query.FieldByName("ZIPLI_DOSYA")->AsInteger(), 0);
    // An empty link code is stored as NULL and not as an empty text.
    EXPECT_TRUE(query.FieldByName("BAGKODU")->IsNull());
    genel.GDBFileSaveAs(QString(), Blob(), copy + QStringLiteral("2"));
    // ZIPLI_DOSYA is 0 for this record, so the blob is written out without inflating; trying to
    // inflate it would fail.
    EXPECT_EQ(ReadFile(copy + QStringLiteral("2")), content);
}

TEST_F(AttachmentsTable, TheSizeLimitCountsTheStoredBytesWhenAdding) {
    query.Open();
    // 150 KB of one letter is over the limit of 100 KB as a file but far below it once compressed,
    // so it is accepted without a message.
    const QString compressible = File(QStringLiteral("rapor.txt"), QByteArray(150 * 1024, 'a'));
    genel.GDBAddEditFile(compressible, QString(), Blob(), true, 100, true, QString(), 0, true);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(query.RecordCount(), 1);

    const QString noise = File(QStringLiteral("arşiv.bin"), Noise(150 * 1024));
    // Noise stays at about 150 KB after compression, so this one is refused.
    genel.GDBAddEditFile(noise, QString(), Blob(), true, 100, true, QString(), 0, true);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Maksimum 100 KB boyutunda dosya ekleyebilirsiniz."));
    EXPECT_EQ(query.RecordCount(), 1);
    // Back in browse state with the count unchanged: the refusal leaves no half-made record behind
    // that a later post would save.
    EXPECT_EQ(query.State(), db::dsBrowse);

    // Passing false replaces the file of the current record, the one with rapor.txt, so the count
    // stays 1 although the file is over the limit.
    genel.GDBAddEditFile(noise, QString(), Blob(), false, 100, true, QString(), 0, true); // editing: no limit
    Reread();
    EXPECT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(Inflate(Blob()->AsBytes()), Noise(150 * 1024));
    EXPECT_EQ(boxes.boxes.size(), 1u);

    // A missing file is an exception for the caller and not a message box.
    EXPECT_THROW(genel.GDBAddEditFile(tmp.path() + QStringLiteral("/yok.txt"), QString(), Blob(), true, 0, true,
                                      QString(), 0, true),
                 rtl::EFOpenError);
}

TEST_F(AttachmentsTable, LongNamesAreCutKeepingTheExtension) {
    query.Open();
    // 76 + 4 = 80 characters, 5 more than the column holds. The stem is cut to 71, so that with
    // ".pdf" the name is exactly 75 long.
    const QString name = QString(76, QLatin1Char('u')) + QStringLiteral(".pdf"); // 80 characters
    genel.GDBAddEditFile(File(name, "pdf"), QString(), Blob(), true, 0, true, QString(), 0, true);
    // With the last argument false the content is stored but the name column stays NULL.
    genel.GDBAddEditFile(File(QStringLiteral("adsız.doc"), "doc"), QString(), Blob(), true, 0, true, QString(), 0,
                         false);
    Reread();
    // The rows come in ID order, so the first one is the long name and the next one the file
    // stored without a name.
    query.First();
    EXPECT_EQ(query.FieldByName("DOSYAADI")->AsString(), QString(71, QLatin1Char('u')) + QStringLiteral(".pdf"));
    query.Next();
    EXPECT_TRUE(query.FieldByName("DOSYAADI")->IsNull());
}

TEST_F(AttachmentsTable, PicturesAreConvertedAndScaledThroughTemporaryFiles) {
    query.Open();
    const QString bmp = File(QStringLiteral("tarama.bmp"), PictureBytes(40, 30, "BMP"));
    // A BMP becomes a JPEG even though no width is given, and the stored name takes the new
    // extension.
    genel.GDBAddEditFile(bmp, QString(), Blob(), true, 0, false, QString(), 0, true);
    Reread();
    EXPECT_EQ(query.FieldByName("DOSYAADI")->AsString(), QStringLiteral("tarama.jpg"));
    const QByteArray jpeg = Blob()->AsBytes();
    // FF D8 is the marker that opens a JPEG stream.
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8")) << jpeg.left(4).toHex().constData();
    // The size is that of the converted picture and not of the BMP on disk.
    EXPECT_EQ(query.FieldByName("DOSYA_KAPASITE")->AsInteger(), jpeg.size());

    const QString png = File(QStringLiteral("logo.png"), PictureBytes(400, 200, "PNG"));
    genel.GDBAddEditFile(png, QString(), Blob(), true, 0, true, QString(), 100, true);
    Reread();
    const QImage scaled = QImage::fromData(Inflate(Blob()->AsBytes()), "PNG");
    // Width 400 is brought down to 100 and the height follows in proportion, 200 to 50. The
    // picture stays a PNG.
    EXPECT_EQ(scaled.size(), QSize(100, 50));
    EXPECT_EQ(query.FieldByName("DOSYAADI")->AsString(), QStringLiteral("logo.png"));

    // A picture format that is not scaled is stored as it is.
    const QString gif = File(QStringLiteral("kayan.wmf"), "WMF!");
    // The four bytes are no real picture, so they come back unchanged only if the width of 100 is
    // ignored for this extension.
    genel.GDBAddEditFile(gif, QString(), Blob(), true, 0, true, QString(), 100, true);
    Reread();
    EXPECT_EQ(Inflate(Blob()->AsBytes()), QByteArray("WMF!"));

    // Only the given files are left in their folder (the temporary ones, named by the clock, are gone).
    EXPECT_EQ(QDir(tmp.path() + QStringLiteral("/belgeler")).entryList(QDir::Files),
              (QStringList{"kayan.wmf", "logo.png", "tarama.bmp"}));
}

// A path written with "\" between its folders, as scripts write it after the program folder, names the file that is
// stored (as it is, converted or scaled) and the file a stored one is saved as.
TEST_F(AttachmentsTable, PathsWithBackslashesBetweenFoldersNameTheirFiles) {
    query.Open();
    const QByteArray pdf = "%PDF " + Noise(300);
    File(QStringLiteral("Sözleşme.pdf"), pdf);
    File(QStringLiteral("tarama.bmp"), PictureBytes(40, 30, "BMP"));
    File(QStringLiteral("logo.png"), PictureBytes(400, 200, "PNG"));
    // On Linux a backslash is an ordinary character in a file name. Used as it stands, this path
    // would mean a file directly in tmp whose name begins with "belgeler\", which the last check
    // of the test would find.
    const QString folder = tmp.path() + QStringLiteral("/belgeler\\");
    const struct {
        const char* name;
        int maxWidth;
        const char* stored;
        // Used twice per case: on the blob read back from the server and on the file saved from
        // it.
        std::function<void(const QByteArray&)> check;
    } cases[] = {
        {"Sözleşme.pdf", 0, "Sözleşme.pdf", [&](const QByteArray& bytes) { EXPECT_EQ(bytes, pdf); }},
        {"tarama.bmp", 0, "tarama.jpg",
         [](const QByteArray& bytes) { EXPECT_EQ(QImage::fromData(bytes, "JPG").size(), QSize(40, 30)); }},
        {"logo.png", 100, "logo.png",
         [](const QByteArray& bytes) { EXPECT_EQ(QImage::fromData(bytes, "PNG").size(), QSize(100, 50)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        genel.GDBAddEditFile(folder + name, QString(), Blob(), true, 0, true, QString(), c.maxWidth, true);
        Reread();
        EXPECT_EQ(query.FieldByName("DOSYAADI")->AsString(), QString::fromUtf8(c.stored));
        c.check(Inflate(Blob()->AsBytes()));
        const QString copy = QStringLiteral("kopya-") + QString::fromUtf8(c.stored);
        // The target is written with the backslash but read back with "/", so the file must have
        // landed in the real folder.
        genel.GDBFileSaveAs(name, Blob(), folder + copy);
        c.check(ReadFile(tmp.path() + QStringLiteral("/belgeler/") + copy));
    }
    // nothing was written under a name that holds a "\"
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList());
}

// The converted and scaled copies are made in the temporary folder: the user's folder is left as it was, a file of
// the user's that has a copy's name (the clock's) included, and a picture in a read-only folder is stored.
TEST_F(AttachmentsTable, PictureCopiesAreMadeInTheTemporaryFolder) {
    query.Open();
    const QString bmp = File(QStringLiteral("tarama.bmp"), PictureBytes(40, 30, "BMP"));
    const QString png = File(QStringLiteral("logo.png"), PictureBytes(400, 200, "PNG"));
    // These are the names that the fixed clock gives to the temporary copies. Copies made beside
    // the original would overwrite them.
    const QString usersJpeg = File(QStringLiteral("20240301090807.jpg"), "kullanıcının dosyası");
    const QString usersPng = File(QStringLiteral("20240301090807_2.png"), "kullanıcının resmi");
    // Asks for both steps on one file: the BMP is converted to JPEG, then brought to the width of
    // 60, although its 40 pixels are already below that.
    genel.GDBAddEditFile(bmp, QString(), Blob(), true, 0, false, QString(), 60, true);
    Reread();
    EXPECT_EQ(QImage::fromData(Blob()->AsBytes(), "JPG").size(), QSize(60, 50)) << "converted, then scaled";
    genel.GDBAddEditFile(png, QString(), Blob(), true, 0, false, QString(), 100, true);
    Reread();
    EXPECT_EQ(QImage::fromData(Blob()->AsBytes(), "PNG").size(), QSize(100, 50));
    EXPECT_EQ(ReadFile(usersJpeg), QStringLiteral("kullanıcının dosyası").toUtf8());
    EXPECT_EQ(ReadFile(usersPng), QStringLiteral("kullanıcının resmi").toUtf8());
    EXPECT_EQ(QDir(tmp.path() + QStringLiteral("/belgeler")).entryList(QDir::Files),
              (QStringList{"20240301090807.jpg", "20240301090807_2.png", "logo.png", "tarama.bmp"}));
    EXPECT_TRUE(QDir(genel.TempFileDizini()).isEmpty()) << "the copies go when stored";

    const ReadOnlyFolder readOnly({{QStringLiteral("tarama.bmp"), PictureBytes(40, 30, "BMP")},
                                   {QStringLiteral("logo.png"), PictureBytes(400, 200, "PNG")}});
    // The checks above have run by now; where mounting is not permitted, just the rest is skipped.
    // Mounted() also covers a failed read-only remount, with which the rest would prove nothing.
    if (!readOnly.Mounted()) GTEST_SKIP() << "no read-only folder can be mounted here";
    genel.GDBAddEditFile(readOnly.Path(QStringLiteral("tarama.bmp")), QString(), Blob(), true, 0, true, QString(), 0,
                         true);
    Reread();
    EXPECT_EQ(QImage::fromData(Inflate(Blob()->AsBytes()), "JPG").size(), QSize(40, 30));
    EXPECT_EQ(query.FieldByName("DOSYAADI")->AsString(), QStringLiteral("tarama.jpg"));
    genel.GDBAddEditFile(readOnly.Path(QStringLiteral("logo.png")), QString(), Blob(), true, 0, true, QString(), 100,
                         true);
    Reread();
    EXPECT_EQ(QImage::fromData(Inflate(Blob()->AsBytes()), "PNG").size(), QSize(100, 50));
    EXPECT_TRUE(QDir(genel.TempFileDizini()).isEmpty());
}

TEST_F(AttachmentsTable, CompressionMarksDecideHowEachReaderReadsTheBlob) {
    query.Open();
    // Builds by hand a record whose two marks disagree: the bytes are plain, ZIPLI_DOSYA says
    // compressed, and OZELKODU says UNZIPPED.
    query.Append();
    Blob()->SetAsBytes("düz içerik");
    query.FieldByName("ZIPLI_DOSYA")->SetAsInteger(1);
    query.FieldByName("OZELKODU")->SetAsString(QStringLiteral("UNZIPPED"));
    query.Post();

    db::TMemoryData target;
    auto* into = new db::TBlobField(&target);
    into->SetFieldName(QStringLiteral("RESIM"));
    into->SetDataSet(&target);
    target.Open();
    target.Append();
    genel.GDBFileLoad(QStringLiteral("a.pdf"), into, Blob(), false, false, QString());
    EXPECT_EQ(into->AsBytes(), QByteArray("düz içerik")); // the mark wins for loading
    // The saving method believes ZIPLI_DOSYA, tries to inflate plain bytes and fails.
    EXPECT_THROW(genel.GDBFileSaveAs(QStringLiteral("a.pdf"), Blob(), tmp.path() + QStringLiteral("/a.pdf")),
                 rtl::Exception); // saving reads only ZIPLI_DOSYA
    // The failure comes before a file is left at the target path.
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/a.pdf")));

    // A data set without the column reads every blob as compressed.
    db::TADQuery bare;
    bare.SetConnection(&con);
    // The same record without its mark columns. With neither mark to go by, the plain bytes are
    // taken as compressed, and the load throws.
    bare.SQL().SetText(QStringLiteral("SELECT ID, DOSYA FROM DOSYA"));
    bare.Open();
    EXPECT_THROW(genel.GDBFileLoad(QStringLiteral("a.pdf"), into,
                                   qobject_cast<db::TBlobField*>(bare.FieldByName("DOSYA")), false, false, QString()),
                 rtl::Exception);
}

TEST_F(AttachmentsTable, OpeningHandsTheFileOutUnderItsOwnNameOnly) {
    query.Open();
    genel.GDBAddEditFile(File(QStringLiteral("not.txt"), "ilk hali"), QString(), Blob(), true, 0, true, QString(), 0,
                         true);
    ShellRecorder shell;
    // The stored name tries to climb two folders up. Just its last part is used, so the file lands
    // directly in the temporary folder.
    genel.GDBFileLoad(QStringLiteral("..\\..\\not.txt"), nullptr, Blob(), false, true, QStringLiteral("open"));
    const QString handedOut = genel.TempFileDizini() + QStringLiteral("not.txt");
    EXPECT_EQ(ReadFile(handedOut), QByteArray("ilk hali"));
    EXPECT_EQ(shell.opened, QList<QUrl>{QUrl::fromLocalFile(handedOut)});
    // Nothing usable as a file name is left of "..", so the call is refused and does not write to
    // the parent folder.
    EXPECT_THROW(genel.GDBFileLoad(QStringLiteral(".."), nullptr, Blob(), false, true, QString()),
                 rtl::EArgumentException);

    // A picture goes into the picture control.
    genel.GDBAddEditFile(File(QStringLiteral("foto.png"), PictureBytes(20, 10, "PNG")), QString(), Blob(), true, 0,
                         true, QString(), 0, true);
    // A picture control takes the decoded picture, where a blob field takes the bytes.
    vcl::TImage image;
    genel.GDBFileLoad(QStringLiteral("foto.png"), &image, Blob(), false, false, QString());
    EXPECT_EQ(image.Picture().size(), QSize(20, 10));
}

// Stored metafiles show in a picture control: a Windows metafile, and an enhanced one, which programs also save
// under ".wmf"; what no reader takes leaves the control empty rather than with the picture before it.
TEST_F(AttachmentsTable, StoredMetafilesShowInThePictureControl) {
    query.Open();
    const QByteArray emf = metafiles::EnhancedMetafile(QSize(90, 60))
                               .NullPen()
                               .SolidBrush(1, QColor(0, 128, 0))
                               .Rectangle(QRect(0, 0, 90, 60))
                               .Bytes();
    QImage green(90, 60, QImage::Format_ARGB32);
    green.fill(QColor(0, 128, 0));
    vcl::TImage image;
    for (const auto& [name, bytes] : {std::pair{QStringLiteral("kroki.wmf"), metafiles::WindowsMetafile()},
                                      std::pair{QStringLiteral("logo.wmf"), emf}}) {
        genel.GDBAddEditFile(File(name, bytes), QString(), Blob(), true, 0, true, QString(), 0, true);
        // Empties the control first, so a picture left from the round before can't pass for a
        // loaded one.
        image.SetPicture(QPixmap());
        genel.GDBFileLoad(name, &image, Blob(), false, false, QString());
        ASSERT_FALSE(image.Picture().isNull()) << name.toStdString();
    }
    QString why;
    // The loop ends with logo.wmf, so the control now shows the enhanced metafile, which must look
    // like the plain green area.
    EXPECT_TRUE(metafiles::SamePicture(image.Picture().toImage(), green, 24, &why)) << why.toStdString();

    // Cuts the enhanced metafile after 100 bytes, so its header is there but the drawing is not
    // complete. The control still shows the green picture at this point, which is what must
    // disappear.
    genel.GDBAddEditFile(File(QStringLiteral("bozuk.wmf"), emf.left(100)), QString(), Blob(), true, 0, true, QString(),
                         0, true);
    genel.GDBFileLoad(QStringLiteral("bozuk.wmf"), &image, Blob(), false, false, QString());
    EXPECT_TRUE(image.Picture().isNull());
}

TEST_F(AttachmentsTable, AnEditedFileIsStoredBackWhenItsProgramEnds) {
    query.Open();
    // Stored uncompressed on purpose for the check: ZIPLI_DOSYA turns from 0 to 1 when the edited
    // file is stored back.
    genel.GDBAddEditFile(File(QStringLiteral("mektup.txt"), "Sayın müşterimiz,"), QString(), Blob(), true, 0, false,
                         QString(), 0, true);
    // The desktop's editor of text files: a program that adds a line and ends.
    DefaultTextProgram(Script(QStringLiteral("duzenle"), "printf '\\nSaygılarımızla' >> \"$1\"\n"));

    // Returns after the editor has ended, so the record can be read again straight away.
    genel.GDBFileLoad(QStringLiteral("mektup.txt"), nullptr, Blob(), true, true, QStringLiteral("edit"));
    Reread();
    EXPECT_EQ(Inflate(Blob()->AsBytes()), QStringLiteral("Sayın müşterimiz,\nSaygılarımızla").toUtf8());
    EXPECT_EQ(query.FieldByName("ZIPLI_DOSYA")->AsInteger(), 1);
    EXPECT_EQ(query.FieldByName("DOSYAADI")->AsString(), QStringLiteral("mektup.txt"));
}

// Only a changed file is stored back. Where the opener ends before the user could edit (it handed the file to a
// program already running, or to the desktop's handler), the user is asked to say when the editing is done;
// a program that cannot start, or a desktop's opener that finds none, is told.
TEST_F(AttachmentsTable, EditingStoresOnlyAChangedFileAndWaitsForTheUserWhereTheOpenerDidNot) {
    const QString question = QStringLiteral("\"mektup.txt\" dosyası düzenlemeniz için açıldı.\r\nDüzenlemeyi bitirip "
                                            "dosyayı kaydettikten sonra \"Evet\" düğmesine basınız.\r\nDeğişiklikler "
                                            "kayda aktarılsın mı?");
    const QString unchanged = QStringLiteral("\"mektup.txt\" dosyasında bir değişiklik bulunamadı.\r\nDosyayı "
                                             "kaydettikten sonra \"Evet\", değişiklik yapmayacaksanız \"Hayır\" "
                                             "düğmesine basınız.");
    const QString cannotOpen = QStringLiteral("\"mektup.txt\" dosyasını açabilecek bir program başlatılamadı.");
    const QString handOn = Script(QStringLiteral("devret"), "exit 0\n");
    // DesktopsOpener: xdg-open itself, in a session without a desktop, where it opens the file's address with
    // the program in BROWSER and ends when that ends, or with an error when that fails.
    enum Opener { Program, Desktop, DesktopRefuses, DesktopsOpener };
    // One row per way an edit can go: who opens the file, when it changes, which questions are
    // asked and what the record holds afterwards.
    const struct {
        const char* what;
        Opener opener;
        QString program; // the default program of text files (Program), the one in BROWSER (DesktopsOpener)
        bool saveAfterLoad;
        // A question beyond this list is answered with No, which ends the asking; the extra text
        // then makes the comparison with boxes fail.
        QList<int> answers;           // to the questions, one after the other
        QByteArray editInTheMeantime; // appended while the last question is open
        QStringList boxes;
        QByteArray stored; // empty: the record keeps the file as it was
    } cases[] = {
        {"edited by its program",
         Program,
         Script(QStringLiteral("ekle"), "printf ' Saygılar' >> \"$1\"\n"),
         true,
         {vcl::IDYES},
         "",
         {},
         "Sayın müşterimiz, Saygılar"},
        {"closed without a change",
         Program,
         Script(QStringLiteral("kapat"), "exit 0\n"),
         true,
         {vcl::IDYES, vcl::IDNO},
         "",
         {question, unchanged},
         ""},
        {"handed on, saved only after the first answer",
         Program,
         handOn,
         true,
         {vcl::IDYES, vcl::IDYES},
         " Saygılar",
         {question, unchanged},
         "Sayın müşterimiz, Saygılar"},
        {"handed on, edited, done",
         Program,
         handOn,
         true,
         {vcl::IDYES},
         " Saygılar",
         {question},
         "Sayın müşterimiz, Saygılar"},
        {"handed on, edited, not wanted", Program, handOn, true, {vcl::IDNO}, " Saygılar", {question}, ""},
        {"desktop's handler, edited, done",
         Desktop,
         QString(),
         true,
         {vcl::IDYES},
         " Saygılar",
         {question},
         "Sayın müşterimiz, Saygılar"},
        {"no such program",
         Program,
         tmp.path() + QStringLiteral("/bin/yok"),
         true,
         {vcl::IDYES},
         " Saygılar",
         {cannotOpen},
         ""},
        {"desktop's handler refuses", DesktopRefuses, QString(), true, {vcl::IDYES}, " Saygılar", {cannotOpen}, ""},
        {"only opened, desktop's handler refuses",
         DesktopRefuses,
         QString(),
         false,
         {vcl::IDYES},
         "",
         {cannotOpen},
         ""},
        {"desktop's opener, edited by its program",
         DesktopsOpener,
         Script(QStringLiteral("tarayici-ekle"), "printf ' Saygılar' >> \"${1#file://}\"\n"),
         true,
         {vcl::IDYES},
         "",
         {},
         "Sayın müşterimiz, Saygılar"},
        {"desktop's opener hands on, edited, done",
         DesktopsOpener,
         handOn,
         true,
         {vcl::IDYES},
         " Saygılar",
         {question},
         "Sayın müşterimiz, Saygılar"},
        {"desktop's opener finds no program",
         DesktopsOpener,
         Script(QStringLiteral("tarayici-yok"), "exit 1\n"),
         true,
         {vcl::IDYES},
         " Saygılar",
         {cannotOpen},
         ""},
    };
    // Takes away what marks a running desktop session. xdg-open then falls back on the program in
    // BROWSER and does not hand the file to the desktop of whoever runs the test.
    std::vector<std::unique_ptr<ScopedEnv>> noDesktop;
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "DBUS_SESSION_BUS_ADDRESS",
          "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG"})
        noDesktop.push_back(std::make_unique<ScopedEnv>(name, std::nullopt));
    const QString handedOut = genel.TempFileDizini() + QStringLiteral("mektup.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        query.Close();
        con.ExecSQL(QStringLiteral("DELETE FROM DOSYA"));
        query.Open();
        // Each case starts from a new, uncompressed record, so ZIPLI_DOSYA still being 0
        // afterwards means that nothing was stored back.
        genel.GDBAddEditFile(File(QStringLiteral("mektup.txt"), "Sayın müşterimiz,"), QString(), Blob(), true, 0, false,
                             QString(), 0, true);
        // The other kinds of opener get no default program, since with one the file would not
        // reach the desktop's handler.
        DefaultTextProgram(c.opener == Program ? c.program : QString());
        std::optional<ScopedSeam<win::ShellOpenHandler>> shell;
        std::optional<ScopedEnv> browser;
        // In the DesktopsOpener cases the shell seam stays untouched, so the real xdg-open runs.
        // Otherwise the replaced handler answers true for Desktop alone, and false means that it
        // could not open the file.
        if (c.opener == DesktopsOpener)
            browser.emplace("BROWSER", c.program);
        else
            shell.emplace(win::SetShellOpenHandler, [&](const QUrl&) { return c.opener == Desktop; });
        QStringList asked;
        ScopedSeam<vcl::TMessageBoxFunc> box(
            vcl::SetMessageBoxFunc, [&](const QString& text, const QString&, unsigned) {
                asked << text;
                const int n = int(asked.size());
                QFile file(handedOut);
                // Changes the file while the last expected question is open, before it is
                // answered. With the answers Yes, Yes the first check therefore finds no change
                // and the second one does. In the cases where no program starts, this edit must
                // not reach the record.
                if (n == c.answers.size() && !c.editInTheMeantime.isEmpty() && file.open(QIODevice::Append))
                    file.write(c.editInTheMeantime);
                return n <= c.answers.size() ? c.answers[n - 1] : vcl::IDNO;
            });

        genel.GDBFileLoad(QStringLiteral("mektup.txt"), nullptr, Blob(), c.saveAfterLoad, true, QStringLiteral("edit"));
        EXPECT_EQ(asked, c.boxes);
        Reread();
        if (c.stored.isEmpty()) {
            // Both the mark and the bytes are compared: a file stored back unchanged would still
            // show up as 1.
            EXPECT_EQ(query.FieldByName("ZIPLI_DOSYA")->AsInteger(), 0); // not stored back
            EXPECT_EQ(Blob()->AsBytes(), QByteArray("Sayın müşterimiz,"));
        } else {
            EXPECT_EQ(query.FieldByName("ZIPLI_DOSYA")->AsInteger(), 1);
            EXPECT_EQ(Inflate(Blob()->AsBytes()), c.stored);
        }
    }
}

// While the user's program runs, the application's main form is disabled, wherever the component sits. The
// edited file goes back into the record it came from, whichever record is current then; where that record is gone
// (deleted, closed, freed with its list, or its file changed meanwhile) the user is told and nothing is stored.
// Each case runs in a child process: a freed list once took the process with it.
TEST_F(AttachmentsTable, AnEditedFileGoesBackIntoTheRecordItCameFrom) {
    // The editor of text files: it ends, having added its line, once the test says so (or gives up after 30 s).
    DefaultTextProgram(Script(QStringLiteral("bekle"),
                              "i=0\nwhile [ ! -e \"$1.bitti\" ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done\n"
                              "printf ' Saygılar' >> \"$1\"\n"));
    const QString handedOut = genel.TempFileDizini() + QStringLiteral("mektup.txt");
    const QString gone = QStringLiteral("\"mektup.txt\" dosyasının açıldığı kayıt bulunamadı (kayıt değişmiş, "
                                        "silinmiş ya da liste kapanmış).\r\nDeğişiklikler kayda aktarılmadı; dosyanın "
                                        "düzenlenmiş hali \"%1\" olarak duruyor.")
                             .arg(handedOut);
    const struct {
        const char* what;
        // Takes the pointer by reference, so that the case which frees the list can also set it to
        // null for the code that follows.
        std::function<void(db::TMemoryData*&)> meanwhile;
        QString expected; // the main form while the program ran, then the records' files and the current record
    } cases[] = {
        {"nothing else happens", [](db::TMemoryData*&) {},
         "disabled | 1: Sayın müşterimiz, Saygılar | 2: İkinci | current 1 | "},
        {"another record became current", [](db::TMemoryData*& list) { list->Locate("ID", 2); },
         "disabled | 1: Sayın müşterimiz, Saygılar | 2: İkinci | current 1 | "},
        {"the record was deleted", [](db::TMemoryData*& list) { list->Delete(); },
         "disabled | 2: İkinci | current 2 | " + gone},
        {"its file was changed",
         [](db::TMemoryData*& list) {
             list->Edit();
             list->FieldByName("DOSYA")->SetAsString(QStringLiteral("Başka"));
             list->Post();
         },
         "disabled | 1: Başka | 2: İkinci | current 1 | " + gone},
        {"the list was closed", [](db::TMemoryData*& list) { list->Close(); }, "disabled | closed | " + gone},
        {"the list was freed",
         [](db::TMemoryData*& list) {
             delete list;
             list = nullptr;
         },
         "disabled | freed | " + gone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The marker is a real file and outlives the child process of the case before. Left there,
        // it would let the editor end before the test has acted.
        QFile::remove(handedOut + QStringLiteral(".bitti"));
        // What the child changes in memory, the recorded boxes included, does not reach the
        // parent, so each case starts with none. Its findings come back as the returned text.
        const ForkedResult r = RunForked([&]() -> QString {
            vcl::TForm main;
            vcl::SetApplicationMainForm(&main);
            auto* list = new db::TMemoryData;
            for (const char* name : {"ID", "ZIPLI_DOSYA"})
                AddField<db::TIntegerField>(*list, name);
            AddField<db::TStringField>(*list, "DOSYAADI");
            auto* blob = AddField<db::TBlobField>(*list, "DOSYA");
            list->Open();
            int id = 0;
            // The handler is set after opening and numbers the records 1 and 2 in the order they
            // are stored.
            list->OnNewRecord = [&id](db::TDataSet* ds) { ds->FieldByName("ID")->SetAsInteger(++id); };
            genel.GDBAddEditFile(File(QStringLiteral("mektup.txt"), "Sayın müşterimiz,"), QString(), blob, true, 0,
                                 false, QString(), 0, true);
            genel.GDBAddEditFile(File(QStringLiteral("ikinci.txt"), "İkinci"), QString(), blob, true, 0, false,
                                 QString(), 0, true);
            // Storing the second file left its record current, so the test goes back to the one
            // whose file is to be edited.
            list->Locate("ID", 1);
            QString seen;
            // Fires once events are processed, which happens while GDBFileLoad waits for the
            // editor. The marker is written after meanwhile has run, so the list has already
            // changed when the program ends.
            QTimer::singleShot(0, [&] {
                seen = main.isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled");
                c.meanwhile(list);
                WriteFile(handedOut + QStringLiteral(".bitti"), "");
            });
            genel.GDBFileLoad(QStringLiteral("mektup.txt"), nullptr, blob, true, true, QStringLiteral("edit"));
            if (!main.isEnabled()) seen += QStringLiteral(", left disabled");
            // The null test comes first, because a freed list must not be asked whether it is
            // active.
            if (!list) {
                seen += QStringLiteral(" | freed");
            } else if (!list->Active()) {
                seen += QStringLiteral(" | closed");
            } else {
                // Read before the loop, which moves through the records. In the case where record
                // 2 became current, 1 is expected here: storing back returns to the record the
                // file came from.
                const int current = list->FieldByName("ID")->AsInteger();
                // Sorted by key, so the text to compare does not depend on the order of the
                // records.
                QMap<int, QString> files; // by key
                for (list->First(); !list->Eof(); list->Next()) {
                    // A record that was stored back is compressed, one left alone is not, so the
                    // mark has to be read for each.
                    const QByteArray bytes = list->FieldByName("ZIPLI_DOSYA")->AsInteger() == 1
                                                 ? Inflate(list->FieldByName("DOSYA")->AsBytes())
                                                 : list->FieldByName("DOSYA")->AsBytes();
                    files[list->FieldByName("ID")->AsInteger()] = QString::fromUtf8(bytes);
                }
                for (auto it = files.cbegin(); it != files.cend(); ++it)
                    seen += QStringLiteral(" | %1: %2").arg(it.key()).arg(it.value());
                seen += QStringLiteral(" | current %1").arg(current);
            }
            QStringList told;
            for (const BoxRecorder::Box& b : boxes.boxes)
                told << b.text;
            return seen + QStringLiteral(" | ") + told.join(u'/');
        });
        // A crash in the child is reported as a failure of this case, and the remaining cases
        // still run.
        if (!r.ok()) {
            ADD_FAILURE() << r.failure() << "\n" << r.output;
            continue;
        }
        EXPECT_EQ(r.output, c.expected);
        if (c.expected.endsWith(gone)) {
            // Where nothing could be stored, the user's work must survive in the handed-out file,
            // whose path the message names.
            EXPECT_EQ(ReadFile(handedOut), QStringLiteral("Sayın müşterimiz, Saygılar").toUtf8()) << "the edit stays";
        }
    }
}

TEST_F(AttachmentsTable, SaveAsAsksForTheFileWhenNoneIsGiven) {
    query.Open();
    genel.GDBAddEditFile(File(QStringLiteral("fatura.xml"), "<Fatura/>"), QString(), Blob(), true, 0, true, QString(),
                         0, true);
    vcl::TFileDialogRequest asked;
    // Empty stands for a cancelled dialog. The function below holds it by reference, so setting it
    // later changes the answer.
    QString answer;
    const vcl::TFileDialogFunc previous = vcl::SetFileDialogFunc([&](const vcl::TFileDialogRequest& r, QString& file) {
        asked = r;
        file = answer;
        return !answer.isEmpty();
    });
    // An empty target path is what brings up the dialog. After a cancel the call simply returns.
    genel.GDBFileSaveAs(QStringLiteral("fatura.xml"), Blob(), QString()); // cancelled
    EXPECT_TRUE(asked.Save);
    EXPECT_EQ(asked.FileName, QStringLiteral("fatura.xml"));
    // The extension offered comes from the stored file name, without its dot.
    EXPECT_EQ(asked.DefaultExt, QStringLiteral("xml"));
    answer = tmp.path() + QStringLiteral("/seçilen.xml");
    genel.GDBFileSaveAs(QStringLiteral("fatura.xml"), Blob(), QString());
    // The dialog function is shared by the process and refers to local variables of this test, so
    // the former one must be back before they go out of scope.
    vcl::SetFileDialogFunc(previous);
    EXPECT_EQ(ReadFile(answer), QByteArray("<Fatura/>"));
}

// The shell verb of the call decides: "print" hands the file out to the print system, not to its program. A print
// changes nothing that could be stored back, so nobody is asked about edits; a job the print system does not take
// is told as such.
TEST_F(AttachmentsTable, TheShellVerbPrintsTheHandedOutFile) {
    query.Open();
    genel.GDBAddEditFile(File(QStringLiteral("fatura.pdf"), "%PDF-1.4"), QString(), Blob(), true, 0, false, QString(),
                         0, true);
    // Stands in for the spooler: it writes its arguments, one per line, into a file beside itself,
    // here bin/lp.args.
    const QString spooler = Script(QStringLiteral("lp"), "printf '%s\\n' \"$@\" > \"$0.args\"\n");
    const QString refuses = Script(QStringLiteral("lp-reddeder"), "echo 'no default destination' >&2\nexit 1\n");
    const ScopedEnv noMailcap("MAILCAPS", QString());
    const QString handedOut = genel.TempFileDizini() + QStringLiteral("fatura.pdf");
    const QString notPrinted = QStringLiteral("\"fatura.pdf\" dosyası yazıcıya gönderilemedi.");
    const struct {
        QString spooler;
        bool saveAfterLoad;
        QStringList boxes;
    } cases[] = {
        {spooler, false, {}},
        {spooler, true, {}},
        {refuses, false, {notPrinted}},
        {refuses, true, {notPrinted}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spooler.toStdString() + (c.saveAfterLoad ? " and store back" : ""));
        // Removes the arguments noted in the round before, which would otherwise pass for those of
        // this one.
        QFile::remove(spooler + QStringLiteral(".args"));
        boxes.boxes.clear();
        // Would agree to a question about edits if one came, so a wrongly offered store back would
        // be carried out and seen below.
        boxes.answer = vcl::IDYES;
        const ScopedEnv command("MIRLET_SPOOL_COMMAND", c.spooler);
        ShellRecorder shell;
        genel.GDBFileLoad(QStringLiteral("fatura.pdf"), nullptr, Blob(), c.saveAfterLoad, true,
                          QStringLiteral("print"));
        if (c.spooler == spooler) {
            // One line holding the path means that the command was given the file as its single
            // argument.
            EXPECT_EQ(ReadFile(spooler + QStringLiteral(".args")), (handedOut + QLatin1Char('\n')).toUtf8());
        }
        // The shell's opener was not used: printing goes through the spool command.
        EXPECT_EQ(shell.opened, QList<QUrl>());
        QStringList shown;
        for (const BoxRecorder::Box& b : boxes.boxes)
            shown << b.text;
        EXPECT_EQ(shown, c.boxes);
        Reread();
        EXPECT_EQ(Blob()->AsBytes(), QByteArray("%PDF-1.4")); // not stored back
    }
}

TEST_F(AttachmentsTable, TextBlocksLiveInATextBlob) {
    query.Open();
    query.Append();
    query.Post();
    auto* notes = qobject_cast<db::TBlobField*>(query.FieldByName("ACIKLAMA"));
    genel.BlobSetPart(notes, QStringLiteral("ADRES"), QStringLiteral("Kordon 1\r\nİzmir"));
    // The first write puts the posted record into edit state by itself; posting is left to the
    // caller.
    EXPECT_EQ(query.State(), db::dsEdit);
    // Goes into the same blob during the same edit and must leave the block written before it as
    // it was.
    genel.BlobSetPart(notes, QStringLiteral("NOT"), QStringLiteral("ara"));
    query.Post();
    Reread();
    // The query was closed and opened by Reread, so the field is looked up anew.
    notes = qobject_cast<db::TBlobField*>(query.FieldByName("ACIKLAMA"));
    EXPECT_EQ(genel.BlobGetPart(notes, QStringLiteral("ADRES")), QStringLiteral("Kordon 1\r\nİzmir"));
    EXPECT_EQ(genel.BlobGetPart(notes, QStringLiteral("NOT")), QStringLiteral("ara"));
    // A block that does not exist reads as an empty text and is not an error.
    EXPECT_EQ(genel.BlobGetPart(notes, QStringLiteral("YOK")), QString());
}

namespace {

// An image list and an action as the component sees them: through their invokable members and properties.
class StubImageList : public QObject {
    Q_OBJECT
public:
    QList<QPixmap> images;
    // An index out of range gives a null pixmap, where operator[] would assert.
    Q_INVOKABLE QPixmap Image(int index) const { return images.value(index); }
    // Returns the position of the new picture, which the component puts into the action as its
    // ImageIndex.
    Q_INVOKABLE int Add(const QPixmap& picture) {
        images << picture;
        return int(images.size()) - 1;
    }
};

class StubAction : public QObject {
    Q_OBJECT
    Q_PROPERTY(int ImageIndex MEMBER ImageIndex)
public:
    // -1 is no position in the list, so an index that was set can be told from the initial state.
    int ImageIndex = -1;
};

} // namespace

TEST_F(AttachmentsTable, TheNumberOfARecordsFilesBecomesABadgeMadeOncePerCount) {
    // The link code is C'1, with its quote doubled for SQL. The calls below pass it plain, so a
    // count of 3 shows that the quote is handled on the way to the server.
    for (int i = 0; i < 3; ++i)
        con.ExecSQL(QStringLiteral("INSERT INTO DOSYA (ID, BAGKODU) VALUES (%1, 'C''1')").arg(100 + i));
    StubImageList list;
    QPixmap base(32, 32);
    base.fill(Qt::white);
    // Positions 0 and 1 are taken by plain pictures, so the first badge made lands at 2.
    list.images << base << base;
    StubAction action;

    // The last two arguments are the picture to start from, which is also the index shown without
    // files, and a known count. With 0 for the count, the rows with this code are counted.
    genel.MakeFileImageIcon(&con, QStringLiteral("C'1"), &action, &list, 1, 0);
    EXPECT_EQ(action.ImageIndex, 2);
    ASSERT_EQ(list.images.size(), 3);
    const QImage badge = list.images[2].toImage();
    EXPECT_EQ(badge.pixelColor(2, 20), QColor(Qt::white)); // the picture itself
    EXPECT_GT(badge.pixelColor(20, 6).red(), 200);         // the badge at the top right, left of the digit
    EXPECT_LT(badge.pixelColor(20, 6).green(), 60);

    // The count 3 comes ready-made here, and the picture drawn for it before is used again, so the
    // list does not grow.
    genel.MakeFileImageIcon(&query, QStringLiteral("C'1"), &action, &list, 1, 3); // same count: made before
    EXPECT_EQ(action.ImageIndex, 2);
    EXPECT_EQ(list.images.size(), 3);
    // With a count given, no connection is needed. 9 and 10 each add a picture, at positions 3 and
    // 4.
    genel.MakeFileImageIcon(nullptr, QString(), &action, &list, 1, 9);
    genel.MakeFileImageIcon(nullptr, QString(), &action, &list, 1, 10);
    EXPECT_EQ(action.ImageIndex, 4);
    EXPECT_NE(list.images[3].toImage(), list.images[4].toImage());
    genel.MakeFileImageIcon(&con, QStringLiteral("YOK"), &action, &list, 1, 0); // no files
    EXPECT_EQ(action.ImageIndex, 1);
    // Neither a source nor a count: the action falls back to the plain picture, here 0.
    genel.MakeFileImageIcon(nullptr, QString(), &action, &list, 0, 0);
    EXPECT_EQ(action.ImageIndex, 0);

    db::TADConnection broken;
    broken.SetDriverName("IB");
    // No database exists at this path, so connecting fails. The badge is a decoration, and the
    // failure must not reach the caller.
    broken.Params().SetValues("Database", tmp.path() + QStringLiteral("/yok.fdb"));
    genel.MakeFileImageIcon(&broken, QStringLiteral("C1"), &action, &list, 1, 0); // errors give the default
    EXPECT_EQ(action.ImageIndex, 1);
}

TEST(FileCountBadge, WideCountsWidenTheBadge) {
    // Even without a picture below it the badge comes on a 32 x 32 image, whose remaining area is
    // transparent.
    const QImage one = general::ops::FileCountBadge(QImage(), 5);
    const QImage many = general::ops::FileCountBadge(QImage(), 12345);
    EXPECT_EQ(one.size(), QSize(32, 32));
    // At the right edge a badge of 14 covers x from 18 to 31 (32 - 14 = 18), so x = 10 stays
    // clear. Five digits widen it to the left beyond that point.
    EXPECT_EQ(one.pixelColor(10, 7).alpha(), 0); // a single digit: the badge is 14 wide
    EXPECT_GT(many.pixelColor(10, 7).red(), 200);
    EXPECT_EQ(one.pixelColor(20, 25).alpha(), 0); // nothing below the badge
}

#include "test_db_files.moc"
