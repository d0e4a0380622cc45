/*
 * Reads version data out of a program file, either from a note section in an ELF file or from the
 * version resource in a PE file. FileVersionInfo maps the file, tries the ELF reader first and the
 * PE reader second, and both go through Bytes, whose checked numeric reads turn an offset outside
 * the file into 0. The readers lean on that: a zero fails the next signature, size or count test.
 * The result holds copies, so it outlives the mapping.
 */
#include "platform/win/VersionInfo.h"

#include "platform/rtl/StrCase.h"
#include "platform/win/DriveMap.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace win {

namespace {

// Bounds-checked little- or big-endian reads from a mapped file.
class Bytes {
public:
    Bytes(const uchar* data, qint64 size) : m_data(data), m_size(size) {}
    qint64 Size() const { return m_size; }
    // Compares against the space left instead of computing off + len, which could overflow with
    // offsets taken from the file.
    bool Has(qint64 off, qint64 len) const { return off >= 0 && len >= 0 && off <= m_size && len <= m_size - off; }
    quint64 Read(qint64 off, int len, bool bigEndian = false) const {
        if (!Has(off, len)) return 0;
        quint64 v = 0;
        for (int i = 0; i < len; ++i) {
            // Takes the most significant byte first in either order: bytes 34 12 read as
            // little-endian give 0x1234, as big-endian 0x3412.
            const quint64 b = m_data[off + (bigEndian ? i : len - 1 - i)];
            v = (v << 8) | b;
        }
        return v;
    }
    quint16 U16(qint64 off, bool be = false) const { return quint16(Read(off, 2, be)); }
    quint32 U32(qint64 off, bool be = false) const { return quint32(Read(off, 4, be)); }
    quint64 U64(qint64 off, bool be = false) const { return Read(off, 8, be); }
    // The one access without a bounds check: callers must have tested the range with Has.
    const uchar* At(qint64 off) const { return m_data + off; }
    // UTF-16LE text from `off` up to a NUL or `end`; `next` is past the NUL.
    QString Utf16(qint64 off, qint64 end, qint64* next = nullptr) const {
        QString s;
        // Clamped to the file, so a block length that claims too much cannot lead past the
        // mapping. A single odd byte at the end is ignored.
        end = std::min(end, m_size);
        while (off + 2 <= end) {
            const char16_t c = U16(off);
            off += 2;
            if (c == 0) break;
            s += QChar(c);
        }
        if (next) *next = off;
        return s;
    }

private:
    const uchar* m_data;
    qint64 m_size;
};

// ---- ELF: the note section ----

bool ReadElfNote(const Bytes& b, VersionInfo* info) {
    if (!b.Has(0, 16) || b.U32(0, true) != 0x7F454C46u) return false;
    // Byte 4 of the header gives the word size (1: 32-bit, 2: 64-bit) and byte 5 the byte order
    // (1: little, 2: big). Each field offset and read below depends on these two.
    const bool is64 = b.At(4)[0] == 2;
    const bool be = b.At(5)[0] == 2;
    if ((!is64 && b.At(4)[0] != 1) || (!be && b.At(5)[0] != 1)) return false;
    const quint64 shoff = is64 ? b.U64(0x28, be) : b.U32(0x20, be);
    const quint16 shentsize = b.U16(is64 ? 0x3A : 0x2E, be);
    quint64 shnum = b.U16(is64 ? 0x3C : 0x30, be);
    quint32 shstrndx = b.U16(is64 ? 0x3E : 0x32, be);
    // Also prepares the clamp of shnum below: the entry size cannot be zero there, and the file
    // size minus shoff stays positive.
    if (shoff == 0 || shentsize < (is64 ? 64 : 40) || shoff >= quint64(b.Size())) return false;
    struct Section {
        quint32 Name, Type, Link;
        quint64 Offset, Size;
    };
    auto section = [&](quint64 i) {
        const qint64 h = qint64(shoff + i * shentsize);
        return is64 ? Section{b.U32(h, be), b.U32(h + 4, be), b.U32(h + 0x28, be), b.U64(h + 0x18, be),
                              b.U64(h + 0x20, be)}
                    : Section{b.U32(h, be), b.U32(h + 4, be), b.U32(h + 0x18, be), b.U32(h + 0x10, be),
                              b.U32(h + 0x14, be)};
    };
    // Extended numbering keeps large counts in section 0.
    if (shnum == 0) shnum = section(0).Size;
    // 0xFFFF is the escape value for a string table index that does not fit in 16 bits.
    if (shstrndx == 0xFFFF) shstrndx = section(0).Link;
    // Limits the count to the headers that fit in the file: 1000 claimed entries of 64 bytes with
    // 640 bytes left become 10. This bounds the loop and keeps each header read inside the file.
    shnum = std::min<quint64>(shnum, (quint64(b.Size()) - shoff) / shentsize);
    if (shstrndx >= shnum) return false;
    const Section strtab = section(shstrndx);
    const QByteArray wanted(VersionNoteSection);
    for (quint64 i = 0; i < shnum; ++i) {
        const Section s = section(i);
        const qint64 nameOff = qint64(strtab.Offset + s.Name);
        // One byte more than the name is needed because the comparison includes the terminating
        // NUL; a longer section name with the same beginning must not match. NOBITS sections
        // occupy no bytes in the file.
        if (s.Type == 8 /* SHT_NOBITS */ || s.Name >= strtab.Size || !b.Has(nameOff, wanted.size() + 1) ||
            !b.Has(qint64(s.Offset), qint64(s.Size)))
            continue;
        if (memcmp(b.At(nameOff), wanted.constData(), wanted.size() + 1) != 0) continue;
        // Notes: namesz, descsz, type, then the name and the descriptor, each padded to 4 bytes.
        qint64 off = qint64(s.Offset);
        const qint64 end = off + qint64(s.Size);
        while (off + 12 <= end) {
            const quint32 namesz = b.U32(off, be), descsz = b.U32(off + 4, be), type = b.U32(off + 8, be);
            const qint64 name = off + 12;
            // Rounds up to a multiple of 4: a name of 5 bytes takes 8, one of 8 bytes stays 8.
            const qint64 desc = name + ((qint64(namesz) + 3) & ~qint64(3));
            const qint64 next = desc + ((qint64(descsz) + 3) & ~qint64(3));
            // A note that runs past its section ends the walk through this section; the search
            // goes on with the next one.
            if (next > end) break;
            const QByteArray owner(reinterpret_cast<const char*>(b.At(name)), namesz);
            if (type == VersionNoteType && owner == QByteArray(VersionNoteOwner, sizeof(VersionNoteOwner))) {
                QByteArray text(reinterpret_cast<const char*>(b.At(desc)), descsz);
                // The descriptor may carry a terminator or padding, so the text stops at its first
                // NUL.
                text.truncate(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0'));
                info->Found = true;
                info->Strings = {{QStringLiteral("ProductVersion"), QString::fromUtf8(text)}};
                return true;
            }
            off = next;
        }
    }
    return false;
}

// ---- PE: the RT_VERSION resource ----

struct VerBlock {
    // First offset after the block, never beyond the end of the enclosing block.
    qint64 End = 0;
    quint16 ValueLength = 0;
    QString Key;
    qint64 Value = 0; // where the value begins (aligned)
};

// Finds the version resource and decodes its nested blocks. Read must set m_sections and m_nsec
// before RvaToOffset works, and m_res before SubDirectory does. The object keeps only a reference
// to the Bytes, which must outlive it.
class PeVersionReader {
public:
    explicit PeVersionReader(const Bytes& b) : b(b) {}

    bool Read(VersionInfo* info) {
        if (!b.Has(0, 64) || b.U16(0) != 0x5A4D) return false;
        const qint64 pe = b.U32(0x3C);
        if (b.U32(pe) != 0x00004550) return false;
        const qint64 coff = pe + 4;
        const quint16 nsec = b.U16(coff + 2);
        const quint16 optSize = b.U16(coff + 16);
        const qint64 opt = coff + 20;
        const quint16 magic = b.U16(opt);
        if (magic != 0x10B && magic != 0x20B) return false;
        // The data directories follow the fixed part of the optional header, which is 96 bytes
        // long in PE32 (0x10B) and 112 in PE32+ (0x20B). The directory count is the 4 bytes just
        // before them.
        const qint64 dirs = opt + (magic == 0x10B ? 96 : 112);
        const quint32 count = b.U32(dirs - 4);
        // Resources are directory number 2, so at least three entries of 8 bytes must exist and
        // lie within the optional header.
        if (count <= 2 || dirs + 3 * 8 > opt + optSize) return false;
        m_sections = opt + optSize;
        m_nsec = nsec;
        qint64 avail = 0;
        m_res = RvaToOffset(b.U32(dirs + 2 * 8), &avail);
        if (m_res < 0) return false;
        // Type RT_VERSION (16), then the first name and the first language.
        qint64 dir = SubDirectory(m_res, 16);
        if (dir < 0) return false;
        dir = SubDirectory(dir, -1);
        if (dir < 0 || !b.Has(dir, 16) || b.U16(dir + 12) + b.U16(dir + 14) == 0) return false;
        // The first entry follows the 16-byte directory header, and its target is the second half
        // of the entry. A set high bit would mean one more directory level where the data entry is
        // expected.
        const quint32 entry = b.U32(dir + 16 + 4);
        if (entry & 0x80000000u) return false;
        const qint64 data = m_res + entry;
        // Directory targets count from m_res, but the data entry holds an address in the loaded
        // image, which has to go through the section table again.
        const qint64 ver = RvaToOffset(b.U32(data), &avail);
        if (ver < 0) return false;
        return ReadVersionInfo(ver, ver + std::min<qint64>(b.U32(data + 4), avail), info);
    }

private:
    qint64 RvaToOffset(quint32 rva, qint64* avail) const {
        for (quint16 i = 0; i < m_nsec; ++i) {
            const qint64 h = m_sections + qint64(i) * 40;
            if (!b.Has(h, 40)) break;
            const quint32 va = b.U32(h + 12), raw = b.U32(h + 16), ptr = b.U32(h + 20);
            // Only the part of a section that is stored in the file counts. With a section at
            // 0x3000 stored at 0x1200, address 0x3010 gives offset 0x1210. `avail` receives the
            // stored bytes left from there, cut at the file's end.
            if (rva >= va && rva - va < raw) {
                const qint64 off = qint64(ptr) + (rva - va);
                if (!b.Has(off, 1)) return -1;
                *avail = std::min<qint64>(raw - (rva - va), b.Size() - off);
                return off;
            }
        }
        return -1;
    }

    // The subdirectory of the entry with this id (-1: the first entry of any name); -1 when none.
    qint64 SubDirectory(qint64 dir, int id) const {
        if (!b.Has(dir, 16)) return -1;
        // Entries with names come first, then those with ids; the two counts together give the
        // number of entries.
        const int n = b.U16(dir + 12) + b.U16(dir + 14);
        for (int i = 0; i < n; ++i) {
            const qint64 e = dir + 16 + qint64(i) * 8;
            if (!b.Has(e, 8)) return -1;
            const quint32 name = b.U32(e), target = b.U32(e + 4);
            // The high bit marks an entry identified by a string, which cannot match a numeric id.
            if (id >= 0 && ((name & 0x80000000u) || name != quint32(id))) continue;
            // The high bit of the target marks a subdirectory; an entry that leads straight to
            // data gives -1.
            return (target & 0x80000000u) ? m_res + (target & 0x7FFFFFFF) : -1;
        }
        return -1;
    }

    // Padding counts from the start of the version resource, not of the file: 38 bytes after base
    // becomes 40.
    qint64 Align(qint64 off, qint64 base) const { return base + ((off - base + 3) & ~qint64(3)); }

    // wLength, wValueLength, wType, the key, padding, then the value.
    bool ReadBlock(qint64 off, qint64 limit, qint64 base, VerBlock* blk) const {
        if (off + 6 > limit || !b.Has(off, 6)) return false;
        const quint16 length = b.U16(off);
        // The smallest length accepted also guarantees progress: End lies at least 6 bytes after
        // `off`, so the loops over sibling blocks cannot stand still.
        if (length < 6) return false;
        blk->End = std::min(off + length, limit);
        blk->ValueLength = b.U16(off + 2);
        qint64 next = 0;
        blk->Key = b.Utf16(off + 6, blk->End, &next);
        blk->Value = Align(next, base);
        return true;
    }

    bool ReadVersionInfo(qint64 base, qint64 limit, VersionInfo* info) const {
        VerBlock root;
        if (!ReadBlock(base, limit, base, &root) || root.Key != QLatin1String("VS_VERSION_INFO")) return false;
        info->Found = true;
        // 52 bytes is the size of the fixed version record, and the signature confirms it. Without
        // it the four numbers keep their defaults and the strings are still read.
        if (root.ValueLength >= 52 && b.U32(root.Value) == 0xFEEF04BDu) {
            info->FileVersionMS = b.U32(root.Value + 8);
            info->FileVersionLS = b.U32(root.Value + 12);
            info->ProductVersionMS = b.U32(root.Value + 16);
            info->ProductVersionLS = b.U32(root.Value + 20);
        }
        for (qint64 off = Align(root.Value + root.ValueLength, base); off < root.End;) {
            VerBlock child;
            if (!ReadBlock(off, root.End, base, &child)) break;
            // Other children, such as VarFileInfo, are passed over. Only the first string table is
            // read, so Strings holds one language.
            if (child.Key == QLatin1String("StringFileInfo")) {
                VerBlock table;
                if (ReadBlock(child.Value, child.End, base, &table)) ReadStringTable(table, base, info);
                break;
            }
            off = Align(child.End, base);
        }
        return true;
    }

    void ReadStringTable(const VerBlock& table, qint64 base, VersionInfo* info) const {
        info->LanguageKey = table.Key;
        for (qint64 off = table.Value; off < table.End;) {
            VerBlock str;
            // A damaged entry ends the table; the strings read before it are kept.
            if (!ReadBlock(off, table.End, base, &str)) break;
            // The value runs to the block's end (its length is counted in characters by some tools
            // and in bytes by others), cut at its NUL.
            const QString value = str.ValueLength ? b.Utf16(str.Value, str.End) : QString();
            info->Strings.append({str.Key, value});
            off = Align(str.End, base);
        }
    }

    const Bytes& b;
    qint64 m_sections = 0;
    quint16 m_nsec = 0;
    qint64 m_res = -1;
};

} // namespace

QString VersionInfo::Value(const QString& name) const {
    // The first match wins when a name occurs twice. An absent name and an empty value give the
    // same answer.
    for (const auto& [key, value] : Strings)
        if (rtl::SameText(key, name)) return value;
    return QString();
}

VersionInfo FileVersionInfo(const QString& path) {
    VersionInfo info;
    QFile f(LocalPath(path));
    // 64 bytes is the length of the DOS header that starts a PE file; the test also keeps an empty
    // file from being mapped.
    if (!f.open(QIODevice::ReadOnly) || f.size() < 64) return info;
    const uchar* data = f.map(0, f.size());
    if (!data) return info;
    const Bytes bytes(data, f.size());
    if (!ReadElfNote(bytes, &info)) {
        // Each failed attempt leaves a fresh result, so Found and the strings never mix two
        // formats.
        info = VersionInfo();
        if (!PeVersionReader(bytes).Read(&info)) info = VersionInfo();
    }
    f.unmap(const_cast<uchar*>(data));
    return info;
}

} // namespace win
