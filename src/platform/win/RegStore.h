#pragma once
// The registry store: keys and values as the text of a Windows ".reg" export ("Windows Registry Editor
// Version 5.00", UTF-16LE with BOM or UTF-8). Reading applies the file the way an import does, so
// "[-key]" and "name"=- remove what came before. Data is kept as the raw bytes the registry holds.

#include "platform/win/Registry.h"

#include <QByteArray>
#include <QList>
#include <map>
#include <vector>

namespace win {

struct RegValue {
    QString Name; // "" for the default value
    quint32 Type = REG_NONE;
    QByteArray Data;
};

struct RegKey {
    QString Name;
    QList<RegValue> Values;      // in the order they were set
    std::vector<RegKey> SubKeys; // in the order the registry enumerates them

    const RegKey* FindSubKey(const QString& name) const;
    const RegValue* FindValue(const QString& name) const;
};

// Key and value names compare with only the ASCII letters folded ("(Şube)" matches "(ŞUBE)", not "(şube)").
bool SameRegName(const QString& a, const QString& b);

// "HKEY_LOCAL_MACHINE" (or "HKLM") and the others; false for an unknown name.
bool ParseRootKey(const QString& name, HKEY* root);
QString RootKeyName(HKEY root);
// "HKEY_LOCAL_MACHINE\SOFTWARE\X" into its root and the path below it; false for an unknown root.
bool SplitFullKeyPath(const QString& fullPath, HKEY* root, QString* path);
// The path's components; empty components (doubled or outer backslashes) are dropped.
QStringList SplitKeyPath(const QString& path);

class RegStore {
public:
    RegStore(); // the five root keys, empty

    // The store of the file; an empty store when the file is missing or is no registry export.
    static std::shared_ptr<const RegStore> Load(const QString& fileName);

    // Applies a ".reg" text as an import does. False (and nothing changed) when the header is wrong;
    // lines that do not read are skipped.
    bool Import(const QByteArray& bytes, QString* error = nullptr);
    // The whole store as Windows exports it: UTF-16LE with BOM, CR LF, hex lines wrapped with "\".
    QByteArray Export() const;

    // The key, or nullptr. The empty path is the root itself.
    const RegKey* FindKey(HKEY root, const QString& path) const;
    // The key, created with its parents when missing; the root must be one of the five.
    RegKey& CreateKey(HKEY root, const QString& path);
    // Removes the key with everything below it; false when it does not exist.
    bool DeleteKey(HKEY root, const QString& path);
    void SetValue(HKEY root, const QString& path, const QString& name, quint32 type, const QByteArray& data);
    bool DeleteValue(HKEY root, const QString& path, const QString& name);

    // Data as the registry stores it: UTF-16LE with a closing NUL; a little-endian DWORD.
    static QByteArray StringData(const QString& text);
    static QByteArray DwordData(quint32 value);
    // UTF-16LE data up to its first NUL.
    static QString DataToString(const QByteArray& data);

private:
    std::map<HKEY, RegKey> m_roots;
};

} // namespace win
