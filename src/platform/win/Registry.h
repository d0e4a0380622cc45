#pragma once
// Read-only registry in the manner of TRegistry, over a store kept as the text of a Windows ".reg"
// export, or, when the environment variable MIRLET_REGISTRY names no such store and Wine is in use, over
// the registry files of the Wine prefix (win/WineRegistry.h). The store is read again on every open (the
// prefix's files when one of them has changed), so values written by another process while we run are
// seen at the next open.

#include "platform/rtl/Exceptions.h"

#include <QStringList>
#include <memory>

namespace win {

using HKEY = quint32;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;

// Access rights; only the view flags change what is read.
inline constexpr quint32 KEY_QUERY_VALUE = 0x0001;
inline constexpr quint32 KEY_SET_VALUE = 0x0002;
inline constexpr quint32 KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr quint32 KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr quint32 KEY_NOTIFY = 0x0010;
inline constexpr quint32 KEY_WOW64_64KEY = 0x0100;
inline constexpr quint32 KEY_WOW64_32KEY = 0x0200;
inline constexpr quint32 KEY_READ = 0x20019;
inline constexpr quint32 KEY_WRITE = 0x20006;
inline constexpr quint32 KEY_ALL_ACCESS = 0xF003F;

// Value types as the registry numbers them.
inline constexpr quint32 REG_NONE = 0;
inline constexpr quint32 REG_SZ = 1;
inline constexpr quint32 REG_EXPAND_SZ = 2;
inline constexpr quint32 REG_BINARY = 3;
inline constexpr quint32 REG_DWORD = 4;
inline constexpr quint32 REG_LINK = 6;
inline constexpr quint32 REG_MULTI_SZ = 7;
inline constexpr quint32 REG_QWORD = 11;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

class ERegistryException : public rtl::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "ERegistryException"; }
};

class RegStore;
struct RegKey;
struct RegValue;

// Name of the environment variable that holds the store's path.
inline constexpr char RegistryPathVariable[] = "MIRLET_REGISTRY";
// The store's path as the setting names it; empty for none (the Wine prefix's registry while Wine is in
// use, else an empty registry).
QString RegistryStorePath();

class TRegistry {
public:
    explicit TRegistry(quint32 access = KEY_ALL_ACCESS);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const { return m_root; }
    void SetRootKey(HKEY root); // closes the open key
    quint32 Access() const { return m_access; }
    void SetAccess(quint32 access) { m_access = access; }
    // Path of the open key below the root, as it was asked for (without a leading backslash).
    QString CurrentPath() const { return m_path; }
    bool HasOpenKey() const { return m_key != nullptr; }

    // A path that begins with "\" is taken from the root, any other from the open key (or the root when
    // none is open). Keys are never created: OpenKey with canCreate answers false for a missing key.
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    // Whether the key exists, with the same path rules; the open key stays open.
    bool KeyExists(const QString& key) const;

    // Reads of the open key. The default value has the empty name ("@" in the store).
    bool ValueExists(const QString& name) const;
    bool HasSubKeys() const;
    QStringList GetKeyNames() const;
    QStringList GetValueNames() const;
    TRegDataType GetDataType(const QString& name) const;
    // Size of the value's data in bytes; -1 when there is no such value.
    int GetDataSize(const QString& name) const;
    // REG_SZ and REG_EXPAND_SZ (unexpanded) text up to its first NUL; "" for a missing value;
    // ERegistryException for a value of another type.
    QString ReadString(const QString& name) const;
    // REG_DWORD; ERegistryException for a missing value or another type.
    int ReadInteger(const QString& name) const;
    // REG_MULTI_SZ as its list of texts; ERegistryException for another type.
    QStringList ReadMultiSz(const QString& name) const;

private:
    QString ResolvePath(const QString& key) const;
    const RegValue* FindValue(const QString& name) const;

    HKEY m_root = HKEY_CURRENT_USER;
    quint32 m_access;
    QString m_path;
    std::shared_ptr<const RegStore> m_store;
    const RegKey* m_key = nullptr;
};

} // namespace win
