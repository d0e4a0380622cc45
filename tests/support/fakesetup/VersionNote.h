#pragma once
// The version stamp of our executables as the bytes of an ELF note section ".note.mirlet.version": namesz 7,
// descsz 32, type 1, "Mirlet" padded to 8, the text padded to 32. Tests add it with objcopy --add-section.

#include <QByteArray>
#include <QtEndian>

inline QByteArray MirletVersionNote(const QByteArray& version) {
    QByteArray note;
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            note.append(char((v >> (8 * i)) & 0xFF));
    };
    u32(7);
    u32(32);
    u32(1);
    note.append("Mirlet\0\0", 8);
    QByteArray desc = version.left(31);
    desc.append(32 - desc.size(), '\0');
    note.append(desc);
    return note;
}

// A minimal 64-bit little-endian ELF file whose only sections are the section names and our version note.
inline QByteArray ElfWithVersionNote(const QByteArray& version) {
    const QByteArray names("\0.shstrtab\0.note.mirlet.version\0", 32);
    QByteArray note(12, '\0');
    qToLittleEndian<quint32>(7, note.data());
    qToLittleEndian<quint32>(quint32(version.size() + 1), note.data() + 4);
    qToLittleEndian<quint32>(1, note.data() + 8);
    note += QByteArray("Mirlet\0\0", 8);
    QByteArray desc = version + '\0';
    while (desc.size() % 4)
        desc += '\0';
    note += desc;

    QByteArray elf(64, '\0');
    elf[0] = 0x7F, elf[1] = 'E', elf[2] = 'L', elf[3] = 'F', elf[4] = 2, elf[5] = 1, elf[6] = 1;
    const qint64 namesOff = elf.size();
    elf += names;
    const qint64 noteOff = elf.size();
    elf += note;
    while (elf.size() % 8)
        elf += '\0';
    const qint64 shoff = elf.size();
    QByteArray sections(3 * 64, '\0');
    auto section = [&](int i, quint32 name, quint32 type, quint64 off, quint64 size) {
        char* h = sections.data() + i * 64;
        qToLittleEndian<quint32>(name, h);
        qToLittleEndian<quint32>(type, h + 4);
        qToLittleEndian<quint64>(off, h + 0x18);
        qToLittleEndian<quint64>(size, h + 0x20);
    };
    section(1, 1, 3, quint64(namesOff), quint64(names.size()));
    section(2, 11, 7, quint64(noteOff), quint64(note.size()));
    elf += sections;
    qToLittleEndian<quint64>(quint64(shoff), elf.data() + 0x28);
    qToLittleEndian<quint16>(64, elf.data() + 0x34);
    qToLittleEndian<quint16>(64, elf.data() + 0x3A);
    qToLittleEndian<quint16>(3, elf.data() + 0x3C);
    qToLittleEndian<quint16>(1, elf.data() + 0x3E);
    return elf;
}
