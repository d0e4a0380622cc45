/*
 * Keeps named texts in memory and exchanges them with one INI section. RestoreValues and
 * SaveValues both go through OpenIni, which builds a new INI object from the current file name
 * while the storage is active, and then walk the item list. Reading or setting a single value
 * touches memory only, so SaveValues must be called for changes to reach the file. Encoded texts
 * stay complemented in memory and in the file; only StoredValue1 and SetStoredValue convert them.
 */
#include "controls/RyStorage.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/StrCase.h"
#include "platform/win/DriveMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace controls {

namespace {
const QString kStoredSection = QStringLiteral("RyStored");

// A value as the family's conversions read it back: numbers in the default (Turkish) format, Booleans as
// -1 and 0.
QString ValueText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return rtl::BoolToStr(v.toBool());
    case QMetaType::Double:
    case QMetaType::Float:
        return rtl::FloatToStr(v.toDouble());
    default:
        return v.toString();
    }
}
} // namespace

QString TStoredValue::DisplayName(int index) const {
    return Name.isEmpty() ? QStringLiteral("Item %1").arg(index) : Name;
}

TStoredValue& TStoredValues::Add(const QString& name, const QString& value, bool encode) {
    // The text is stored as given, so an encoded item expects it already complemented. The
    // returned reference can be relied on only until the next Add, Insert or Clear.
    m_items.push_back(TStoredValue{name, value, encode});
    return m_items.back();
}

TStoredValue& TStoredValues::Insert(int index) {
    if (index < 0 || index > Count()) throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *m_items.insert(m_items.begin() + index, TStoredValue{});
}

void TStoredValues::Clear() {
    m_items.clear();
}

int TStoredValues::IndexOf(const QString& Name) const {
    for (int i = 0; i < Count(); ++i) {
        if (rtl::AnsiCompareText(m_items[size_t(i)].Name, Name) == 0) return i;
    }
    return -1;
}

TRyStorage::TRyStorage(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner) {}

TRyStorage::~TRyStorage() {
    Destroying();
}

void TRyStorage::SetActive(bool value) {
    if (value == m_active) return;
    m_active = value;
    RestoreValues();
}

void TRyStorage::SetFileName(const QString& value) {
    if (value == m_fileName) return;
    m_fileName = value;
    RestoreValues();
}

QVariant TRyStorage::StoredValue1(const QString& Name) const {
    const int i = m_values.IndexOf(Name);
    if (i < 0) return QVariant(QString());
    const TStoredValue& item = m_values.Items(i);
    return QVariant(item.Encode ? EnDeCrypt(item.Value) : item.Value);
}

void TRyStorage::SetStoredValue(const QString& Name, const QVariant& Value) {
    const QString text = ValueText(Value);
    const int i = m_values.IndexOf(Name);
    if (i < 0) {
        m_values.Add(Name, text, false);
        return;
    }
    TStoredValue& item = m_values.Items(i);
    // In an encoded item "A" (0x0041) is kept as 0xFFBE.
    item.Value = item.Encode ? EnDeCrypt(text) : text;
}

void TRyStorage::OpenIni() {
    if (!m_active || m_fileName.isEmpty()) return;
    // Dropped before the folder check, so that a failure leaves no INI open instead of the one for
    // an earlier name.
    m_ini.reset();
    // The name as the family writes it ("\" between folders, a drive); a drive that is not mapped has no folder.
    const QString file = win::LocalPath(m_fileName);
    const QString folder = file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
    if (folder.isEmpty() || (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)))
        throw rtl::EInOutError(QStringLiteral("Unable to create directory"));
    // UTF-8; a line written in the ANSI code page (older programs of the family) is read as such and, unless its
    // value changes, keeps its bytes.
    m_ini = std::make_unique<rtl::TMemIniFile>(file, rtl::TextEncoding::UTF8);
}

void TRyStorage::RestoreValues() {
    OpenIni();
    if (!m_ini) return;
    for (int i = 0; i < m_values.Count(); ++i) {
        TStoredValue& item = m_values.Items(i);
        // The current value is the default, so an item whose key is not in the file keeps it. Keys
        // without an item are not picked up.
        item.Value = m_ini->ReadString(kStoredSection, item.Name, item.Value);
    }
}

void TRyStorage::SaveValues() {
    OpenIni();
    if (!m_ini) return;
    for (int i = 0; i < m_values.Count(); ++i) {
        const TStoredValue& item = m_values.Items(i);
        m_ini->WriteString(kStoredSection, item.Name, item.Value);
    }
    // WriteString changes only the INI object in memory; UpdateFile writes it to disk.
    m_ini->UpdateFile();
}

void TRyStorage::Loaded() {
    // Serves items added after FileName was set, which that setter's own restore could not reach.
    RestoreValues();
}

} // namespace controls
