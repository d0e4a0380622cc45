/*
 * Builds small PE and ELF files byte by byte and checks what FileVersionInfo reads back from them.
 * Writer is the base: the block builders nest into a version resource that BuildPe wraps in
 * headers, and the note builders feed BuildElf. The fixture stores the bytes in a temporary
 * folder, since the reader takes a path. Offsets inside the builders are fixed numbers that depend
 * on the order and size of what was written before, so a changed field moves everything after it.
 * The last test works on the running test program itself and needs objcopy.
 */
#include "platform/win/DriveMap.h"
#include "platform/win/VersionInfo.h"
#include "support/ScopedEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <random>

using namespace win;

namespace {

// ---- little byte writers, from the file format rules ----

class Writer {
public:
    // PadTo and Align4 count from the start of this buffer. A piece aligned on its own therefore
    // stays aligned only when it is placed at a multiple of 4 in the outer buffer.
    QByteArray bytes;
    Writer& U8(quint8 v) { return Raw(QByteArray(1, char(v))); }
    Writer& U16(quint16 v, bool be = false) { return Int(v, 2, be); }
    Writer& U32(quint32 v, bool be = false) { return Int(v, 4, be); }
    Writer& U64(quint64 v, bool be = false) { return Int(v, 8, be); }
    Writer& Raw(const QByteArray& b) {
        bytes += b;
        return *this;
    }
    // Writes the UTF-16 code units in little-endian order, then a zero unit, so a text of n units
    // takes 2n + 2 bytes.
    Writer& Utf16z(const QString& s) {
        for (QChar c : s)
            U16(c.unicode());
        return U16(0);
    }
    // Only grows the buffer: when it is already longer than size, nothing is cut and later offsets
    // would be off.
    Writer& PadTo(qsizetype size) {
        if (bytes.size() < size) bytes.append(size - bytes.size(), '\0');
        return *this;
    }
    // Rounds up to a multiple of 4: 30 bytes become 32, and 32 stay 32.
    Writer& Align4() { return PadTo((bytes.size() + 3) & ~qsizetype(3)); }
    void Put32(qsizetype at, quint32 v) { qToLittleEndian(v, bytes.data() + at); }
    // Overwrites bytes that are already there, so at + 2 must not pass the end of the buffer.
    void Put16(qsizetype at, quint16 v) { qToLittleEndian(v, bytes.data() + at); }

private:
    Writer& Int(quint64 v, int n, bool be) {
        // Takes the lowest byte of v after a shift. For 0x0102 in two bytes, big-endian shifts by
        // 8 then 0 and gives 01 02; little-endian shifts by 0 then 8 and gives 02 01.
        for (int i = 0; i < n; ++i)
            bytes.append(char(v >> (8 * (be ? n - 1 - i : i))));
        return *this;
    }
};

// One version-resource block: wLength, wValueLength, wType, key, padding, value, padding, children.
QByteArray VerBlock(const QString& key, quint16 type, const QByteArray& value, quint16 valueLength,
                    const QList<QByteArray>& children = {}) {
    Writer w;
    // The length is written as 0 and filled in at the end, when the children are known. For
    // "Translation" the header and key take 6 + 24 = 30 bytes, padding makes 32, and the 4-byte
    // value ends the block at 36.
    w.U16(0).U16(valueLength).U16(type).Utf16z(key).Align4().Raw(value);
    for (const QByteArray& child : children)
        w.Align4().Raw(child);
    // Includes the padding between children but none after the last one; the parent adds that. The
    // field has 16 bits, so a block must stay below 65536 bytes.
    w.Put16(0, quint16(w.bytes.size()));
    return w.bytes;
}

QByteArray VerString(const QString& name, const QString& value) {
    Writer v;
    v.Utf16z(value);
    return VerBlock(name, 1, v.bytes, quint16(value.size() + 1));
}

// The two string tables disagree on ProductVersion, so a reader that takes the second one shows up
// as "1.0".
QByteArray VersionResource() {
    Writer fixed;
    fixed.U32(0xFEEF04BD).U32(0x00010000).U32(0x00090002).U32(0x00040000).U32(0x00090002).U32(0x00040001);
    fixed.U32(0x3F).U32(0).U32(0x00040004).U32(1).U32(0).U32(0).U32(0);
    const QByteArray turkish = VerBlock(QStringLiteral("041F04E6"), 1, {}, 0,
                                        {VerString(QStringLiteral("CompanyName"), QStringLiteral("KORVENTA")),
                                         VerString(QStringLiteral("FileVersion"), QStringLiteral("9.2.4.0")),
                                         VerString(QStringLiteral("ProductVersion"), QStringLiteral(" 9.02.04 ")),
                                         VerString(QStringLiteral("Comments"), QString())});
    const QByteArray english = VerBlock(QStringLiteral("040904B0"), 1, {}, 0,
                                        {VerString(QStringLiteral("ProductVersion"), QStringLiteral("1.0"))});
    Writer translation;
    // The same pair as in the first table's key: 1254 is 0x04E6.
    translation.U16(0x041F).U16(1254);
    const QByteArray var = VerBlock(QStringLiteral("VarFileInfo"), 1, {}, 0,
                                    {VerBlock(QStringLiteral("Translation"), 0, translation.bytes, 4)});
    return VerBlock(QStringLiteral("VS_VERSION_INFO"), 0, fixed.bytes, 52,
                    {VerBlock(QStringLiteral("StringFileInfo"), 1, {}, 0, {turkish, english}), var});
}

// A PE image with one section ".rsrc" (RVA 0x1000, file offset 0x200) holding the resource tree
// type -> name -> language -> data, with an icon type listed before the version type.
QByteArray BuildPe(bool pe32Plus, bool withResources = true) {
    const quint32 rva = 0x1000;
    Writer rs;
    // A directory header is 16 bytes and each entry 8. The root with two entries thus ends at
    // 0x20, the next directory at 0x38 and the last at 0x50, which are the offsets written below.
    auto dir = [&](quint16 ids) { rs.U32(0).U32(0).U16(4).U16(0).U16(0).U16(ids); };
    dir(2);
    rs.U32(3).U32(0x80000000u | 0x20);  // RT_ICON -> the name directory too (never followed)
    rs.U32(16).U32(0x80000000u | 0x20); // RT_VERSION
    dir(1);                             // at 0x20
    // The high bit marks an offset to another directory; the language entry below lacks it and so
    // points to a data entry.
    rs.U32(1).U32(0x80000000u | 0x38);
    dir(1); // at 0x38
    rs.U32(0x041F).U32(0x50);
    const QByteArray ver = VersionResource();
    // Directory offsets count from the start of the resources, but the data entry holds an RVA,
    // hence the added section address.
    rs.U32(rva + 0x60).U32(quint32(ver.size())).U32(1254).U32(0); // data entry at 0x50
    rs.PadTo(0x60).Raw(ver);

    Writer w;
    w.Raw("MZ").PadTo(0x3C).U32(0x40).PadTo(0x40);
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    w.Raw(QByteArray("PE\0\0", 4));
    const quint16 optSize = pe32Plus ? 112 + 16 * 8 : 96 + 16 * 8;
    w.U16(pe32Plus ? 0x8664 : 0x14C).U16(1).U32(0).U32(0).U32(0).U16(optSize).U16(0x0102);
    const qsizetype opt = w.bytes.size();
    // The directory count stands at 108 in PE32+ and at 92 in PE32, right before the sixteen
    // directory entries.
    w.U16(pe32Plus ? 0x20B : 0x10B).PadTo(opt + (pe32Plus ? 108 : 92)).U32(16);
    for (int i = 0; i < 16; ++i) {
        // Entry 2 is the resource directory. Without it the section and its tree are still
        // written, so the reader must not find them by the section name.
        if (i == 2 && withResources)
            w.U32(rva).U32(quint32(rs.bytes.size()));
        else
            w.U32(0).U32(0);
    }
    // Raw data is padded to whole 0x200 units: 0x201 bytes would take 0x400.
    const quint32 raw = quint32((rs.bytes.size() + 0x1FF) & ~0x1FF);
    w.Raw(QByteArray(".rsrc\0\0\0", 8)).U32(quint32(rs.bytes.size())).U32(rva).U32(raw).U32(0x200);
    w.U32(0).U32(0).U16(0).U16(0).U32(0x40000040);
    w.PadTo(0x200).Raw(rs.bytes).PadTo(0x200 + raw);
    return w.bytes;
}

// A note section as the linker lays it out: namesz, descsz, type, name, descriptor (each padded to 4).
QByteArray Note(const QByteArray& owner, quint32 type, const QByteArray& desc, bool be = false) {
    Writer w;
    // The name size counts the terminator but neither size counts padding: "GNU" with 20 bytes
    // gives 4 and 20, and the note takes 12 + 4 + 20 = 36 bytes.
    w.U32(quint32(owner.size() + 1), be).U32(quint32(desc.size()), be).U32(type, be);
    w.Raw(owner + '\0').Align4().Raw(desc).Align4();
    return w.bytes;
}

// The version must fit in 32 bytes; "9.02.07" gets 25 zeros after it.
QByteArray VersionNote(const QByteArray& version, bool be = false) {
    QByteArray desc = version;
    desc.append(32 - desc.size(), '\0'); // the fixed descriptor size of our build
    return Note(QByteArray(VersionNoteOwner), VersionNoteType, desc, be);
}

// A minimal ELF file: header, a name table, a foreign note and the version note, then the section headers.
QByteArray BuildElf(bool is64, bool be, const QByteArray& version) {
    // The count 31 takes in the literal's own terminator, so the names start at 1, 11 and 31, the
    // numbers given to the section headers below.
    const QByteArray names = QByteArray("\0.shstrtab\0.note.gnu.build-id\0", 31) + VersionNoteSection + '\0';
    const QByteArray foreign = Note("GNU", 3, QByteArray(20, '\x5A'), be);
    const QByteArray note = VersionNote(version, be);
    const qsizetype ehsize = is64 ? 64 : 52, shentsize = is64 ? 64 : 40;
    Writer w;
    w.Raw("\x7F"
          "ELF")
        .U8(is64 ? 2 : 1)
        .U8(be ? 2 : 1)
        .U8(1)
        .PadTo(16);
    w.U16(2, be).U16(is64 ? 62 : 3, be).U32(1, be);
    const qsizetype namesOff = ehsize, foreignOff = (namesOff + names.size() + 3) & ~3;
    const qsizetype noteOff = foreignOff + foreign.size(), shoff = noteOff + note.size();
    // Addresses, offsets and sizes are 8 bytes wide in ELF64 and 4 in ELF32; the order is the same.
    auto word = [&](quint64 v) -> Writer& { return is64 ? w.U64(v, be) : w.U32(quint32(v), be); };
    word(0), word(0), word(quint64(shoff)); // entry, program headers, section headers
    // The last two values are the number of sections and the index of the one holding the names;
    // both follow the section calls at the end.
    w.U32(0, be).U16(quint16(ehsize), be).U16(0, be).U16(0, be).U16(quint16(shentsize), be).U16(4, be).U16(1, be);
    w.PadTo(namesOff).Raw(names).PadTo(foreignOff).Raw(foreign).Raw(note);
    auto section = [&](quint32 name, quint32 type, qsizetype off, qsizetype size) {
        w.U32(name, be).U32(type, be);
        word(0), word(0), word(quint64(off)), word(quint64(size)); // flags, address, offset, size
        w.U32(0, be).U32(0, be);                                   // link, info
        word(4), word(0);                                          // alignment, entry size
    };
    section(0, 0, 0, 0);
    section(1, 3, namesOff, names.size());
    section(11, 7, foreignOff, foreign.size());
    section(31, 7, noteOff, note.size());
    return w.bytes;
}

class VersionInfoTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = tmp.filePath(name);
        QFile f(path);
        // WriteOnly alone empties an existing file, so reusing a name leaves no tail of a longer
        // one. The file is closed on return, before the reader opens it.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir tmp;
};

TEST_F(VersionInfoTest, PeVersionResourceGivesTheFirstLanguage) {
    for (bool plus : {false, true}) {
        const VersionInfo info = FileVersionInfo(Write(QStringLiteral("mhesap9.exe"), BuildPe(plus)));
        ASSERT_TRUE(info.Found) << plus;
        EXPECT_EQ(info.LanguageKey, QStringLiteral("041F04E6"));
        EXPECT_EQ(info.ProductVersion(), QStringLiteral(" 9.02.04 ")); // as stored; callers trim
        EXPECT_EQ(info.FileVersion(), QStringLiteral("9.2.4.0"));
        // Names are looked up without regard to case.
        EXPECT_EQ(info.Value(QStringLiteral("companyname")), QStringLiteral("KORVENTA"));
        EXPECT_EQ(info.Value(QStringLiteral("Comments")), QString());
        // Counts the empty Comments too.
        EXPECT_EQ(info.Strings.size(), 4);
        EXPECT_EQ(info.FileVersionMS, 0x00090002u);
        EXPECT_EQ(info.FileVersionLS, 0x00040000u);
        EXPECT_EQ(info.ProductVersionLS, 0x00040001u);
    }
    // Read through a drive path as the catalogue keeps it.
    ScopedEnv env(DriveMapVariable, QStringLiteral("C=") + tmp.path());
    // The file on disk is in lower case, so both the drive and the letter case have to be
    // resolved.
    EXPECT_EQ(FileVersionInfo(QStringLiteral("C:\\MHESAP9.EXE")).FileVersion(), QStringLiteral("9.2.4.0"));
}

TEST_F(VersionInfoTest, FilesWithoutAVersionOrDamagedOnesGiveNothing) {
    const QByteArray pe = BuildPe(false);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"no resource directory", BuildPe(false, false)},
        {"cut inside the version block", pe.left(0x200 + 0x70)},
        {"cut inside the resource tree", pe.left(0x200 + 0x24)},
        {"cut inside the headers", pe.left(0x90)},
        {"not an executable", QByteArray(4096, 'x')},
        {"empty", QByteArray()},
        {"ELF without our note", BuildElf(true, false, "9.02.04").replace(VersionNoteSection, ".note.other.xxxxxx")},
    };
    // A damaged file may still yield some strings, but not all four and no product version. The
    // cut at 0x270, for example, leaves 16 bytes of the version block.
    for (const auto& c : cases) {
        const VersionInfo info = FileVersionInfo(Write(QStringLiteral("f.bin"), c.bytes));
        EXPECT_EQ(info.ProductVersion(), QString()) << c.what;
        EXPECT_TRUE(info.Strings.isEmpty() || info.Strings.size() < 4) << c.what;
    }
    EXPECT_FALSE(FileVersionInfo(Write(QStringLiteral("g.bin"), BuildPe(false, false))).Found);

    // Bytes changed at random (a fixed seed) in headers, tables and blocks are read without a fault.
    std::mt19937 random(20240305);
    // Each round starts from the intact bytes, so damage does not add up. The result is ignored:
    // getting through all 900 files is the check.
    for (const QByteArray& original : {pe, BuildPe(true), BuildElf(true, false, "9.02.04")}) {
        for (int round = 0; round < 300; ++round) {
            QByteArray bytes = original;
            for (int i = 0; i < 4; ++i)
                bytes[random() % bytes.size()] = char(random());
            FileVersionInfo(Write(QStringLiteral("m.bin"), bytes));
        }
    }
    EXPECT_FALSE(FileVersionInfo(tmp.filePath(QStringLiteral("missing.exe"))).Found);
}

// Only the integers change with the byte order; the version text is the same bytes in all four
// files.
TEST_F(VersionInfoTest, ElfNoteInEachClassAndByteOrder) {
    for (bool is64 : {false, true}) {
        for (bool be : {false, true}) {
            const VersionInfo info = FileVersionInfo(Write(QStringLiteral("prog"), BuildElf(is64, be, "9.02.07")));
            EXPECT_TRUE(info.Found) << is64 << be;
            EXPECT_EQ(info.ProductVersion(), QStringLiteral("9.02.07")) << is64 << be;
        }
    }
}

TEST_F(VersionInfoTest, OurBuildCarriesItsVersionAndACopyCanBeRestamped) {
    const QString self = QCoreApplication::applicationFilePath();
    EXPECT_EQ(FileVersionInfo(self).ProductVersion(), QStringLiteral(MIRLET_STAMPED_VERSION));

    const QString copy = tmp.filePath(QStringLiteral("MirletSetup"));
    // The sections are changed in a copy, as this program is running from the original.
    ASSERT_TRUE(QFile::copy(self, copy));
    const QString note = Write(QStringLiteral("note.bin"), VersionNote("9.02.05"));
    // The new content is a whole note, header included, not just the version text. A missing
    // objcopy gives a nonzero result and fails here.
    ASSERT_EQ(QProcess::execute(QStringLiteral("objcopy"), {QStringLiteral("--update-section"),
                                                            QLatin1String(VersionNoteSection) + u'=' + note, copy}),
              0);
    EXPECT_EQ(FileVersionInfo(copy).ProductVersion(), QStringLiteral("9.02.05"));

    ASSERT_EQ(QProcess::execute(QStringLiteral("objcopy"),
                                {QStringLiteral("--remove-section"), QLatin1String(VersionNoteSection), copy}),
              0);
    EXPECT_FALSE(FileVersionInfo(copy).Found);
}

} // namespace
