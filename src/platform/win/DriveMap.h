#pragma once
// Drive letters over POSIX folders. Windows paths stay in their Windows form in settings and data; the
// environment variable MIRLET_DRIVES ("C=/srv/c;D=/srv/d") says which folder stands for each drive. Without it,
// while Wine is in use, the drives are those of the Wine prefix (win/Wine.h).

#include <QList>
#include <QString>
#include <QStringList>

namespace win {

inline constexpr char DriveMapVariable[] = "MIRLET_DRIVES";

class DriveMap {
public:
    DriveMap() = default;
    // "C=/srv/c;D=/srv/d"; entries without a single letter before "=" or without a folder are skipped.
    explicit DriveMap(const QString& mapping);
    // The map of MIRLET_DRIVES; when that is not set at all, the drives of the Wine prefix while Wine is in
    // use, else drive C alone, at DefaultDriveC().
    static DriveMap FromEnvironment();
    // The drives of a Wine prefix: its "dosdevices" links "c:" ... "z:" that lead to folders; drive C at
    // "drive_c" of a prefix that Wine has not made yet.
    static DriveMap FromWinePrefix(const QString& prefix);

    // The mapped letters, upper case, in alphabetical order.
    QStringList Letters() const;
    // The folder of a drive letter; empty when it is not mapped.
    QString Root(QChar letter) const;

    // "X:\a\b" (or with "/") as a POSIX path: each component is matched against what exists, ignoring
    // case; from the first one that matches nothing on, the rest stays as written. A trailing separator
    // is kept. Empty when the text is no drive path or its drive is not mapped.
    QString ToPosix(const QString& windowsPath) const;
    // A POSIX path under a mapped folder as "X:\a\b"; empty when it lies under none.
    QString ToWindows(const QString& posixPath) const;

private:
    void Add(QChar letter, const QString& root);

    struct Drive {
        QChar Letter;
        QString Root;
    };
    QList<Drive> m_drives;
};

// Drive C of a machine without a drive map: "Mirlet/C" in the user's data folder, made when first asked for.
QString DefaultDriveC();

// "X:\..." or "X:" (a drive path, not a UNC or POSIX one).
bool IsDrivePath(const QString& path);
// A drive path mapped through MIRLET_DRIVES; any other path with "\" as the folder separator turned into "/" (a
// network path, "\\server\share", stays unchanged).
QString LocalPath(const QString& path);

} // namespace win
