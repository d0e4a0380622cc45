// Writes the seed corpus of the zippassword target into the folder given: archives made by the general
// component's ZipFiles with and without passwords, and with libzip archives it never makes (traditional
// encryption, one entry encrypted of two, unsafe names, a link), each behind its flags byte and password.
// Run: zippassword_seeds fuzz/corpus/zippassword

#include "general/RyGenelU.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <zip.h>

using general::TRyGenelCmp;

namespace {

// Points at a local of main, which sets it before the first call of Tmp; the folder is deleted
// when main returns.
QTemporaryDir* g_tmp;

QString Tmp(const QString& name) {
    return g_tmp->path() + u'/' + name;
}

// Makes the missing parent folders first. A write cut short counts as a failure like a file that
// does not open, and ends the program with 1.
void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An aggregate: the seed table fills it by position and may stop early, so the order of the fields
// matters. {"gizli.txt", "bize", "doğru"} gets AES-256 and no link.
struct Item {
    QByteArray name, data;
    QByteArray password; // empty: not encrypted
    // Used only with a password; the 0 given for the link entry never reaches libzip.
    zip_uint16_t method = ZIP_EM_AES_256;
    bool symlink = false;
};

// An archive libzip makes of `items`.
QByteArray LibZip(const std::vector<Item>& items) {
    const QString path = Tmp(QStringLiteral("libzip.zip"));
    // ZIP_CREATE opens an archive that already exists, so the entries of an earlier call would
    // stay in it.
    QFile::remove(path);
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE, &error);
    for (const Item& item : items) {
        // The last argument 0 leaves the buffer with the caller. libzip does not copy it, so the
        // items must live until zip_close has read them.
        zip_source_t* src = zip_source_buffer(z, item.data.constData(), zip_uint64_t(item.data.size()), 0);
        const zip_int64_t index = zip_file_add(z, item.name.constData(), src, ZIP_FL_ENC_UTF_8);
        if (!item.password.isEmpty())
            zip_file_set_encryption(z, zip_uint64_t(index), item.method, item.password.constData());
        // The Unix mode sits in the upper 16 bits of the attributes. 0120777 is a symbolic link
        // with all permissions, and the entry's data is then the path it points to.
        if (item.symlink) zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
    }
    // The archive is written only here, so it can be read back only after this call.
    if (zip_close(z) < 0) {
        std::fprintf(stderr, "libzip: %s\n", zip_strerror(z));
        std::exit(1);
    }
    return Read(path);
}

// An archive ZipFiles makes of the pattern list.
QByteArray Zipped(TRyGenelCmp& genel, const QStringList& specs, const QString& password, bool folders) {
    const QString path = Tmp(QStringLiteral("genel.zip"));
    QFile::remove(path);
    if (genel.ZipFiles(specs, path, password, folders) != TRyGenelCmp::zrOK) {
        std::fprintf(stderr, "ZipFiles failed\n");
        std::exit(1);
    }
    return Read(path);
}

// The bits the fuzz target reads above the five of the password's length. It makes the round trip
// only when both bits of 0xC0 are set.
enum Flags { Folders = 0x20, RoundTrip = 0xC0 };

// The input: the flags byte with the password's length, the password, the archive.
QByteArray Seed(unsigned flags, const QByteArray& password, const QByteArray& archive) {
    // The length counts UTF-8 bytes and must stay below 32, or it would run into the flag bits.
    // Folders and RoundTrip with the 7 bytes of Gizli*1 give 0x20 | 0xC0 | 7 = 0xE7.
    return QByteArray(1, char(flags | unsigned(password.size()))) + password + archive;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zippassword_seeds FOLDER\n");
        return 2;
    }
    QTemporaryDir tmp;
    g_tmp = &tmp;
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    TRyGenelCmp genel(nullptr);

    Write(Tmp(QStringLiteral("veri/rapor.txt")), "aylık rapor\n");
    // The explicit length is needed: the data starts with a zero byte, where a plain literal would
    // end.
    Write(Tmp(QStringLiteral("veri/alt/kayıt.dat")), QByteArray("\x00\x01\x02\xFF", 4));
    QDir().mkpath(Tmp(QStringLiteral("veri/boş")));
    const QByteArray gizli = QByteArrayLiteral("Gizli*1");
    const QByteArray folders = Zipped(genel, {Tmp(QStringLiteral("veri"))}, QString::fromUtf8(gizli), true);
    // Without folder names, from a file pattern and a folder, so both kinds of list item are used.
    const QByteArray flat = Zipped(genel, {Tmp(QStringLiteral("veri/*.txt")), Tmp(QStringLiteral("veri/alt"))},
                                   QString::fromUtf8(gizli), false);
    const QByteArray plain = Zipped(genel, {Tmp(QStringLiteral("veri"))}, QString(), true);

    // The password in a seed is the one the target will try, not always the one its archive was
    // made with: three seeds differ on purpose. In unsafe-parent a harmless entry comes first, so
    // unpacking before all names are checked would leave a file behind. Its second name goes down
    // one folder and up two, ending one above the target.
    const struct {
        const char* name;
        QByteArray bytes;
    } seeds[] = {
        {"aes-folders", Seed(Folders | RoundTrip, gizli, folders)},
        {"aes-flat", Seed(0, gizli, flat)},
        {"aes-wrong-password", Seed(Folders, QByteArray("başka"), folders)},
        {"aes-no-password", Seed(Folders, QByteArray(), folders)},
        {"plain", Seed(Folders | RoundTrip, QByteArray(), plain)},
        {"traditional", Seed(Folders, QByteArrayLiteral("Eski#1"),
                             LibZip({{"klasör/yedek.txt", "eski paket", "Eski#1", ZIP_EM_TRAD_PKWARE}}))},
        {"one-of-two-encrypted", Seed(Folders, QByteArrayLiteral("yanlış"),
                                      LibZip({{"açık.txt", "herkese", {}}, {"gizli.txt", "bize", "doğru"}}))},
        {"unsafe-parent", Seed(Folders, gizli, LibZip({{"iyi.txt", "x", gizli}, {"a/../../kötü.txt", "x", gizli}}))},
        {"unsafe-absolute", Seed(0, QByteArray(), LibZip({{"/tmp/kötü.txt", "x", {}}}))},
        {"unsafe-link", Seed(Folders, QByteArray(), LibZip({{"bağ", "/etc/passwd", {}, 0, true}}))},
    };
    // The name becomes the file name, so a second run into the same folder replaces the seeds
    // instead of adding to them.
    for (const auto& s : seeds)
        Write(out + u'/' + QString::fromLatin1(s.name), s.bytes);
    std::printf("%d seeds written to %s\n", int(std::size(seeds)), qPrintable(out));
    return 0;
}
