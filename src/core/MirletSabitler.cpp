/*
 * Keeps one process-wide object with the program's code and versions, reached through g_current.
 * Constructing an instance replaces the current one, the destructor clears the pointer, and
 * Sabitler() makes an empty instance on demand. GetByIndex derives its answers from the fields,
 * the settings cache or the program folder.
 */
#include "core/MirletSabitler.h"

#include "core/AppPaths.h"
#include "core/Cache.h"
#include "core/SystemSettings.h"

#include <QCoreApplication>

namespace core {

namespace {
TSabitler* g_current = nullptr;

// Drops everything but the digits and joins them: "1.2.30" gives 1230.
int DigitsNumber(const QString& text) {
    QString digits;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    return digits.toInt(); // 0 when empty or out of range
}
} // namespace

TSabitler::TSabitler(const QString& appKod, const QString& versiyon, quint8 mirletVersion)
    : m_mirletVersion(mirletVersion), m_versiyon(versiyon), m_appKod(appKod) {
    // The unit's finalisation: the instance of the moment goes with the application.
    static const bool finalised = (qAddPostRoutine(ReleaseSabitler), true);
    Q_UNUSED(finalised);
    delete g_current; // the previous instance unregisters itself
    g_current = this;
}

TSabitler::~TSabitler() {
    // Only the registered instance clears the pointer.
    if (g_current == this) g_current = nullptr;
}

QVariant TSabitler::GetByIndex(int index) {
    switch (index) {
    case 0:
        if (m_versiyonInt == 0) m_versiyonInt = DigitsNumber(m_versiyon);
        return m_versiyonInt;
    case 1:
        if (m_versiyonExeInt == 0) m_versiyonExeInt = DigitsNumber(m_versiyonExe);
        return m_versiyonExeInt;
    case 10:
        // Version 0 means no suffix; code "AB" with version 3 gives "AB3".
        return m_mirletVersion ? QString(m_appKod + QString::number(m_mirletVersion)) : m_appKod;
    case 11:
        return SettingsCache()->Get(QStringLiteral("ABK.PRTServer"), settings::PortalApiBase());
    case 12:
        return SettingsCache()->Get(QStringLiteral("debug"), false);
    case 13:
        return QString(ProgramFolder() + QStringLiteral("/Logs/"));
    case 14:
        return QString(ProgramFolder() + QStringLiteral("/TEMP/"));
    default:
        return QVariant();
    }
}

TSabitler& Sabitler() {
    // The constructor stores the new object in g_current, so the result needs no assignment.
    if (!g_current) new TSabitler(QString(), QString(), 0);
    return *g_current;
}

void ReleaseSabitler() {
    // The destructor resets g_current, so a second call deletes null and does nothing.
    delete g_current;
}

} // namespace core
