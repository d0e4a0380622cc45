#pragma once
// Version stamps of executables: the VS_VERSIONINFO resource of a Windows (PE) file, and for our own
// ELF program the note section ".note.mirlet.version" written at build time, which carries its
// ProductVersion.

#include <QList>
#include <QPair>
#include <QString>

namespace win {

// Our ELF note: owner name "Mirlet", this type, the version text NUL-terminated as its descriptor.
inline constexpr char VersionNoteSection[] = ".note.mirlet.version";
inline constexpr char VersionNoteOwner[] = "Mirlet";
inline constexpr quint32 VersionNoteType = 1;

struct VersionInfo {
    bool Found = false; // the file has a version resource (or our note)
    // The fixed file information of a PE resource (each a pair of 16-bit numbers).
    quint32 FileVersionMS = 0, FileVersionLS = 0, ProductVersionMS = 0, ProductVersionLS = 0;
    QString LanguageKey;                    // the first string table's key, e.g. "041F04E6"
    QList<QPair<QString, QString>> Strings; // its values in file order

    // A string of the first table by name (compared ignoring ASCII case); empty when absent.
    QString Value(const QString& name) const;
    QString ProductVersion() const { return Value(QStringLiteral("ProductVersion")); }
    QString FileVersion() const { return Value(QStringLiteral("FileVersion")); }
};

// Reads the version of a PE or ELF file; a drive path is mapped through the drive map. Nothing found
// (Found false) for other files, files without a version and damaged ones.
VersionInfo FileVersionInfo(const QString& path);

} // namespace win
