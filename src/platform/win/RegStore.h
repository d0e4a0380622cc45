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
    // A symbolic link: its value "SymbolicLinkValue" (REG_LINK) names the key it stands for, as
    // "\Registry\Machine\..." or "\Registry\User\...".
    bool IsLink = false;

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

    // The key, or nullptr. The empty path is the root itself. Links are followed; a root with aliases is
    // looked up below each of them in turn.
    const RegKey* FindKey(HKEY root, const QString& path) const;
    // Makes `root` a view of other keys (e.g. HKEY_CURRENT_USER over HKEY_USERS\<user>): a path below it is
    // the first of `targets` under which it exists.
    void SetAlias(HKEY root, QList<std::pair<HKEY, QString>> targets);
    // Whether HKEY_LOCAL_MACHINE\SOFTWARE has a 32-bit view of its own (SOFTWARE\WOW6432Node): true for a
    // 64-bit machine, which the ".reg" store stands for.
    bool Has32BitView() const { return m_32BitView; }
    void Set32BitView(bool on) { m_32BitView = on; }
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
    const RegKey* FindBelow(const RegKey* key, const QStringList& parts, qsizetype from, int links) const;
    const RegKey* FindKey(HKEY root, const QString& path, int links) const;
    const RegKey* LinkTarget(const RegKey& link, int links) const;

    std::map<HKEY, RegKey> m_roots;
    std::map<HKEY, QList<std::pair<HKEY, QString>>> m_aliases;
    bool m_32BitView = true;
};

} // namespace win
