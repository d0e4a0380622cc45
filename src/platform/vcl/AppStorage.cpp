/*
 * Keeps a form's placement and named values in an INI file that is held in memory. The form
 * storage joins its own path and a name, and the INI storage splits the result into section and
 * key. Reads see only loaded content, so Reload has to come first unless a write has already
 * loaded the file. Changes stay in memory until Flush.
 */
#include "platform/vcl/AppStorage.h"

#include "platform/rtl/IniFile.h"
#include "platform/vcl/Control.h"

#include <QWidget>

namespace vcl {

namespace {

// "A\B\Key" -> section "A\B", key "Key".
void SplitPath(const QString& path, QString& section, QString& key) {
    // The last backslash is the cut: "App\Main\Width" gives section "App\Main" and key "Width".
    const int cut = int(path.lastIndexOf(QLatin1Char('\\')));
    section = cut < 0 ? QString() : path.left(cut);
    key = cut < 0 ? path : path.mid(cut + 1);
}

} // namespace

TJvAppIniFileStorage::TJvAppIniFileStorage(TComponent* AOwner) : TObjectComponent(AOwner) {}

TJvAppIniFileStorage::~TJvAppIniFileStorage() = default;

void TJvAppIniFileStorage::SetFileName(const QString& value) {
    m_fileName = value;
    // The loaded content belongs to the former file name; until Reload or the next write, reads
    // answer their defaults.
    m_ini.reset();
}

void TJvAppIniFileStorage::Reload() {
    m_ini.reset();
    if (!m_fileName.isEmpty()) m_ini = std::make_unique<rtl::TMemIniFile>(m_fileName);
}

QString TJvAppIniFileStorage::ReadString(const QString& path, const QString& defaultValue) const {
    if (!m_ini) return defaultValue;
    QString section, key;
    SplitPath(path, section, key);
    return m_ini->ReadString(section, key, defaultValue);
}

int TJvAppIniFileStorage::ReadInteger(const QString& path, int defaultValue) const {
    bool ok = false;
    // Text that is not wholly a number counts as missing: " 12 " reads as 12, "12px" gives the
    // default.
    const int v = ReadString(path, QString()).trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

void TJvAppIniFileStorage::WriteString(const QString& path, const QString& value) {
    if (!m_ini) Reload();
    if (!m_ini) return;
    QString section, key;
    SplitPath(path, section, key);
    m_ini->WriteString(section, key, value);
}

void TJvAppIniFileStorage::WriteInteger(const QString& path, int value) {
    WriteString(path, QString::number(value));
}

void TJvAppIniFileStorage::Flush() {
    if (m_ini) m_ini->UpdateFile();
}

TJvFormStorage::TJvFormStorage(TComponent* AOwner) : TObjectComponent(AOwner) {}

QWidget* TJvFormStorage::FormWidget() const {
    return Owner() ? qobject_cast<QWidget*>(Owner()->AsObject()) : nullptr;
}

QString TJvFormStorage::Key(const QString& name) const {
    QString path = m_path;
    // Without this, "App\Main\" and "Width" would join with two backslashes, and SplitPath would
    // leave one at the end of the section name.
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path.isEmpty() ? name : path + QLatin1Char('\\') + name;
}

void TJvFormStorage::RestoreFormPlacement() {
    QWidget* form = FormWidget();
    if (!form || !m_storage) return;
    const int w = m_storage->ReadInteger(Key(QStringLiteral("Width")), -1);
    const int h = m_storage->ReadInteger(Key(QStringLiteral("Height")), -1);
    // The default of -1 marks a missing size, so a placement without both sizes leaves the form
    // untouched, while a missing Left or Top keeps the current position.
    if (w <= 0 || h <= 0) return;
    const int l = m_storage->ReadInteger(Key(QStringLiteral("Left")), form->x());
    const int t = m_storage->ReadInteger(Key(QStringLiteral("Top")), form->y());
    if (auto* c = ControlOf(form))
        c->SetBounds(l, t, w, h);
    else
        form->setGeometry(l, t, w, h);
}

void TJvFormStorage::SaveFormPlacement() {
    QWidget* form = FormWidget();
    if (!form || !m_storage) return;
    m_storage->WriteInteger(Key(QStringLiteral("Left")), form->x());
    m_storage->WriteInteger(Key(QStringLiteral("Top")), form->y());
    m_storage->WriteInteger(Key(QStringLiteral("Width")), form->width());
    m_storage->WriteInteger(Key(QStringLiteral("Height")), form->height());
    m_storage->Flush();
}

QString TJvFormStorage::StoredValue(const QString& name, const QString& defaultValue) const {
    if (!m_storage) return defaultValue;
    return m_storage->ReadString(Key(name), defaultValue);
}

bool TJvFormStorage::SetStoredValue(const QString& name, const QString& value) {
    // Without a file name WriteString would drop the value silently, so the caller is told here.
    if (!m_storage || m_storage->FileName().isEmpty()) return false;
    m_storage->WriteString(Key(name), value);
    return true;
}

void TJvFormStorage::SaveStoredValues() {
    if (m_storage) m_storage->Flush();
}

} // namespace vcl
