/*
 * Answers registry reads from a store loaded afresh for each open or existence check. A path
 * passes through ResolvePath, which makes it root-relative, then ViewPath, which may redirect it
 * to the 32-bit view, and then the store's FindKey. A successful OpenKey keeps the store together
 * with a pointer to the key inside it, and the value and name readers work on that snapshot until
 * the next successful open or CloseKey.
 */
#include "platform/win/Registry.h"

#include "platform/rtl/Environment.h"
#include "platform/win/RegStore.h"
#include "platform/win/Wine.h"
#include "platform/win/WineRegistry.h"

#include <QtEndian>

namespace win {

namespace {

// The 32-bit view of HKEY_LOCAL_MACHINE\SOFTWARE\X is HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432Node\X on a
// machine that has one.
QString ViewPath(const RegStore& store, HKEY root, quint32 access, const QString& path) {
    QStringList parts = SplitKeyPath(path);
    // Asking for the 32-bit view turns "SOFTWARE\X" into "SOFTWARE\WOW6432Node\X", and "SOFTWARE"
    // alone into "SOFTWARE\WOW6432Node". A path already below WOW6432Node stays as it is, so the
    // node is not inserted twice.
    if (root == HKEY_LOCAL_MACHINE && (access & KEY_WOW64_32KEY) && store.Has32BitView() && !parts.isEmpty() &&
        SameRegName(parts[0], QStringLiteral("SOFTWARE")) &&
        (parts.size() == 1 || !SameRegName(parts[1], QStringLiteral("WOW6432Node"))))
        parts.insert(1, QStringLiteral("WOW6432Node"));
    return parts.join(u'\\');
}

// The ".reg" store of MIRLET_REGISTRY; else, while Wine is in use, the prefix's registry; else an empty one.
std::shared_ptr<const RegStore> LoadStore() {
    const QString path = RegistryStorePath();
    if (path.isEmpty() && WineInUse()) return LoadWinePrefixRegistry(WinePrefix());
    return RegStore::Load(path);
}

[[noreturn]] void InvalidType(const QString& name) {
    throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}

} // namespace

QString RegistryStorePath() {
    return rtl::GetEnvironmentVariable(RegistryPathVariable);
}

TRegistry::TRegistry(quint32 access) : m_access(access) {}

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY root) {
    // The open key and its path belong to the old root, so they are dropped before the root
    // changes.
    CloseKey();
    m_root = root;
}

QString TRegistry::ResolvePath(const QString& key) const {
    if (key.startsWith(u'\\') || !m_key) return SplitKeyPath(key).join(u'\\');
    // m_path holds the path before any 32-bit redirection, so ViewPath can be applied to the
    // joined result with the current access flags.
    return SplitKeyPath(m_path + u'\\' + key).join(u'\\');
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
    Q_UNUSED(canCreate); // the store is read-only: a missing key is never made
    const QString path = ResolvePath(key);
    auto store = LoadStore();
    const RegKey* found = store->FindKey(m_root, ViewPath(*store, m_root, m_access, path));
    // A failed open leaves the previous key, path and store in place.
    if (!found) return false;
    // The key points into the store, so both are replaced together; keeping the store here is what
    // keeps m_key valid.
    m_store = std::move(store);
    m_key = found;
    m_path = path;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key) {
    return OpenKey(key, false);
}

void TRegistry::CloseKey() {
    m_key = nullptr;
    m_store.reset();
    m_path.clear();
}

bool TRegistry::KeyExists(const QString& key) const {
    const auto store = LoadStore();
    return store->FindKey(m_root, ViewPath(*store, m_root, m_access, ResolvePath(key))) != nullptr;
}

const RegValue* TRegistry::FindValue(const QString& name) const {
    return m_key ? m_key->FindValue(name) : nullptr;
}

bool TRegistry::ValueExists(const QString& name) const {
    return FindValue(name) != nullptr;
}

bool TRegistry::HasSubKeys() const {
    return m_key && !m_key->SubKeys.empty();
}

QStringList TRegistry::GetKeyNames() const {
    QStringList names;
    if (m_key)
        for (const RegKey& k : m_key->SubKeys)
            names << k.Name;
    return names;
}

QStringList TRegistry::GetValueNames() const {
    QStringList names;
    if (m_key)
        for (const RegValue& v : m_key->Values)
            names << v.Name;
    return names;
}

TRegDataType TRegistry::GetDataType(const QString& name) const {
    const RegValue* v = FindValue(name);
    if (!v) return rdUnknown;
    switch (v->Type) {
    case REG_SZ:
        return rdString;
    case REG_EXPAND_SZ:
        return rdExpandString;
    case REG_DWORD:
        return rdInteger;
    case REG_BINARY:
        return rdBinary;
    default:
        return rdUnknown;
    }
}

int TRegistry::GetDataSize(const QString& name) const {
    const RegValue* v = FindValue(name);
    return v ? int(v->Data.size()) : -1;
}

QString TRegistry::ReadString(const QString& name) const {
    const RegValue* v = FindValue(name);
    if (!v) return QString();
    if (v->Type != REG_SZ && v->Type != REG_EXPAND_SZ) InvalidType(name);
    return RegStore::DataToString(v->Data);
}

int TRegistry::ReadInteger(const QString& name) const {
    const RegValue* v = FindValue(name);
    // Size is tested before type, so an 8-byte REG_QWORD fails here and not as an invalid type.
    if (!v || v->Data.size() > 4) throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
    if (v->Type != REG_DWORD) InvalidType(name);
    QByteArray bytes = v->Data;
    // Short data is padded with high zero bytes: 34 12 becomes 34 12 00 00, read as 0x1234. Empty
    // data reads as 0.
    bytes.resize(4, '\0');
    return qFromLittleEndian<qint32>(bytes.constData());
}

QStringList TRegistry::ReadMultiSz(const QString& name) const {
    const RegValue* v = FindValue(name);
    if (!v) return QStringList();
    if (v->Type != REG_MULTI_SZ) InvalidType(name);
    // NUL-separated texts; the list ends at the first empty one.
    QStringList list;
    QByteArray rest = v->Data;
    while (!rest.isEmpty()) {
        const QString item = RegStore::DataToString(rest);
        if (item.isEmpty()) break;
        list << item;
        // Skips the text and its NUL in UTF-16 units: "ab" takes (2 + 1) * 2 = 6 bytes. When the
        // last NUL is absent, mid() runs past the end and returns empty data, which ends the loop.
        rest = rest.mid((item.size() + 1) * 2);
    }
    return list;
}

} // namespace win
