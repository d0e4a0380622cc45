#pragma once
// Drive letters over POSIX folders. Windows paths stay in their Windows form in settings and data; the
// environment variable MIRLET_DRIVES ("C=/srv/c;D=/srv/d") says which folder stands for each drive.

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
    // The map of MIRLET_DRIVES; when that is not set at all, drive C alone, at DefaultDriveC().
    static DriveMap FromEnvironment();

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
// A drive path mapped through MIRLET_DRIVES; any other path unchanged.
QString LocalPath(const QString& path);

} // namespace win
