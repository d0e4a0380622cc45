#pragma once
// The version stamp of our executables as the bytes of an ELF note section ".note.mirlet.version": namesz 7,
// descsz 32, type 1, "Mirlet" padded to 8, the text padded to 32. Tests add it with objcopy --add-section.

#include <QByteArray>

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
