#pragma once
// The form placement store and its INI file: the form storage remembers where a form stood and how large it
// was, under its storage path in the INI storage attached to it.

#include "platform/vcl/Component.h"

#include <QPointer>
#include <QString>
#include <memory>

class QWidget;

namespace rtl {
class TMemIniFile;
}

namespace vcl {

enum TJvAppStorageLocation { flCustom, flUserFolder, flExeFile };

// An INI file as a store of values under paths ("Section\Key").
class TJvAppIniFileStorage : public TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
public:
    explicit TJvAppIniFileStorage(TComponent* AOwner = nullptr);
    ~TJvAppIniFileStorage() override;
    TJvAppStorageLocation Location = flCustom;
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& value);
    // Reads the file again (a missing file is an empty store).
    void Reload();
    QString ReadString(const QString& path, const QString& defaultValue) const;
    int ReadInteger(const QString& path, int defaultValue) const;
    void WriteString(const QString& path, const QString& value);
    void WriteInteger(const QString& path, int value);
    // Writes the file.
    void Flush();

private:
    std::unique_ptr<rtl::TMemIniFile> m_ini;
    QString m_fileName;
};

// Keeps the placement of its owner form in an INI storage.
class TJvFormStorage : public TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(QString AppStoragePath READ AppStoragePath WRITE SetAppStoragePath)
public:
    explicit TJvFormStorage(TComponent* AOwner = nullptr);
    TJvAppIniFileStorage* AppStorage() const { return m_storage; }
    void SetAppStorage(TJvAppIniFileStorage* value) { m_storage = value; }
    // Ends in "\"; the last part names the section of the placement.
    QString AppStoragePath() const { return m_path; }
    void SetAppStoragePath(const QString& value) { m_path = value; }
    // Moves and sizes the owner form as stored; nothing without a storage or stored placement.
    void RestoreFormPlacement();
    // Stores the owner form's placement and writes the file.
    void SaveFormPlacement();
    // A named value kept under the storage path; the default without a storage or value.
    QString StoredValue(const QString& name, const QString& defaultValue = QString()) const;
    // Keeps a named value under the storage path; false without a storage or its file. SaveStoredValues writes
    // the file.
    bool SetStoredValue(const QString& name, const QString& value);
    void SaveStoredValues();

private:
    QWidget* FormWidget() const;
    QString Key(const QString& name) const;
    QPointer<TJvAppIniFileStorage> m_storage;
    QString m_path;
};

} // namespace vcl
