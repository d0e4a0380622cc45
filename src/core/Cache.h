#pragma once
// String-keyed settings cache with per-key change procedures, stored as a JSON file beside the
// executable (nested objects flattened to dotted keys).
//
// Value kinds: bool, qint64, double, rtl::Currency, QString; an invalid QVariant is "empty".

#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace core {

class TCacheBase;
using ICache = std::shared_ptr<TCacheBase>;
using TProc = std::function<void(const QVariant&)>;

class TCacheBase : public std::enable_shared_from_this<TCacheBase> {
public:
    explicit TCacheBase(bool save);
    virtual ~TCacheBase();
    TCacheBase(const TCacheBase&) = delete;
    TCacheBase& operator=(const TCacheBase&) = delete;

    // A plain in-memory cache without file operations.
    static ICache New();

    QVariant Get(const QString& key, const QVariant& defaultValue = QVariant()) const;
    // Runs the procedures registered for `key` with `value` (before storing), then stores it.
    ICache Add(const QString& key, const QVariant& value);
    ICache Remove(const QString& key);
    std::pair<QString, QVariant> ExtractPair(const QString& key);
    bool TryGetValue(const QString& key, QVariant& value) const;
    bool TryAdd(const QString& key, const QVariant& value);
    bool ContainsKey(const QString& key) const { return m_dic.contains(key); }
    bool ContainsValue(const QVariant& value) const;
    void Clear() { m_dic.clear(); }
    int Count() const { return int(m_dic.size()); }
    // `name` identifies the subscriber: registering the same name for the same key replaces.
    void RegisterEvent(const QString& name, const QString& configName, TProc proc);

    virtual void SaveFile(const QString& fileName, const QString& path);
    void SaveFile() { SaveFile(m_fileName, m_pathName); }
    virtual bool LoadFile(const QString& fileName, const QString& path);
    bool LoadFile() { return LoadFile(m_fileName, m_pathName); }

    QString ConfigFile() const { return m_fileName; }
    void SetConfigFile(const QString& f) { m_fileName = f; }
    QString PathName() const { return m_pathName; }
    void SetPathName(const QString& p) { m_pathName = p; }
    bool AutoSave() const { return m_autoSave; }
    void SetAutoSave(bool on) { m_autoSave = on; }
    const QMap<QString, QVariant>& Dic() const { return m_dic; }

protected:
    QMap<QString, QVariant> m_dic;
    QMap<QString, QMap<QString, TProc>> m_dicEvent;
    QString m_fileName;
    QString m_pathName;
    bool m_autoSave;
};

class TCacheVariant : public TCacheBase {
public:
    using TCacheBase::TCacheBase;
    ~TCacheVariant() override;
    using TCacheBase::LoadFile;
    using TCacheBase::SaveFile;
    void SaveFile(const QString& fileName, const QString& path) override;
    bool LoadFile(const QString& fileName, const QString& path) override;
};

// The settings cache proper: created and loaded on first use, written back when released.
ICache SettingsCache();
// The in-memory table of the secret store; never loaded or saved.
ICache KeyStoreCache();
// Releases both process-wide instances (the in-memory one first), which saves the settings cache. Answers why the
// settings cache could not be written (its file then keeps its old content), empty when it was or had nothing to
// write.
QString ReleaseCaches();

} // namespace core
