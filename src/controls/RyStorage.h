#pragma once
// TRyStorage: a small set of named text values mirrored to the section "RyStored" of an INI file (UTF-8).
// Values marked Encode are kept with every UTF-16 code unit complemented.

#include "general/RyGenelU_Text.h"
#include "platform/vcl/Component.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace rtl {
class TMemIniFile;
}

namespace controls {

struct TStoredValue {
    QString Name;
    QString Value; // as the file holds it (complemented when Encode)
    bool Encode = false;
    // "Item n" for an item without a name.
    QString DisplayName(int index) const;
};

class TStoredValues {
public:
    int Count() const { return int(m_items.size()); }
    TStoredValue& Items(int index) { return m_items.at(size_t(index)); }
    const TStoredValue& Items(int index) const { return m_items.at(size_t(index)); }
    TStoredValue& Add(const QString& name = QString(), const QString& value = QString(), bool encode = false);
    TStoredValue& Insert(int index);
    void Clear();
    // Index of the first item of that name (case-insensitive), or -1.
    int IndexOf(const QString& Name) const;

private:
    std::vector<TStoredValue> m_items;
};

// Complements every UTF-16 code unit; its own inverse (the general component's operation).
using general::ops::EnDeCrypt;

class TRyStorage : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
public:
    explicit TRyStorage(vcl::TComponent* AOwner = nullptr);
    ~TRyStorage() override;

    TStoredValues& StoredValues() { return m_values; }
    bool Active() const { return m_active; }
    void SetActive(bool value);
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& value);

    // The value of the first item of that name, decoded; an empty string when there is none.
    Q_INVOKABLE QVariant StoredValue1(const QString& Name) const;
    // Sets the item's value (encoded when marked); a new unencoded item when there is none. Memory only.
    // Numbers are written in the default format settings, Booleans as -1 and 0.
    Q_INVOKABLE void SetStoredValue(const QString& Name, const QVariant& Value);
    Q_INVOKABLE void RestoreValues();
    Q_INVOKABLE void SaveValues();

protected:
    void Loaded() override;

private:
    // Opens the INI object when active with a file name; otherwise keeps the one open before.
    void OpenIni();

    TStoredValues m_values;
    std::unique_ptr<rtl::TMemIniFile> m_ini;
    bool m_active = true;
    QString m_fileName;
};

} // namespace controls
