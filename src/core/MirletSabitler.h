#pragma once
// TSabitler: the values that identify the running program within the family.

#include <QString>
#include <QVariant>

namespace core {

class TSabitler {
public:
    // Frees the current process-wide instance, if any, and becomes it. Made with new: the instance of the moment
    // is freed when the application object goes.
    TSabitler(const QString& appKod, const QString& versiyon, quint8 mirletVersion);
    ~TSabitler();
    TSabitler(const TSabitler&) = delete;
    TSabitler& operator=(const TSabitler&) = delete;

    quint8 MirletVersion() const { return m_mirletVersion; }
    void SetMirletVersion(quint8 v) { m_mirletVersion = v; }
    QString Versiyon() const { return m_versiyon; }
    void SetVersiyon(const QString& v) { m_versiyon = v; }
    QString VersiyonExe() const { return m_versiyonExe; }
    void SetVersiyonExe(const QString& v) { m_versiyonExe = v; }
    QString AppKod() const { return m_appKod; }
    bool IsLogin() const { return m_isLogin; }
    void SetIsLogin(bool on) { m_isLogin = on; }

    // 0 VersiyonInt, 1 VersiyonExeInt, 10 AppKodFull, 11 ABKPRTServer, 12 IsDebug, 13 FolderLog,
    // 14 FolderTemp; an empty variant for any other index.
    QVariant GetByIndex(int index);
    QVariant VersiyonInt() { return GetByIndex(0); }
    QVariant VersiyonExeInt() { return GetByIndex(1); }
    QVariant AppKodFull() { return GetByIndex(10); }
    QVariant ABKPRTServer() { return GetByIndex(11); }
    QVariant IsDebug() { return GetByIndex(12); }
    QVariant FolderLog() { return GetByIndex(13); }
    QVariant FolderTemp() { return GetByIndex(14); }

private:
    quint8 m_mirletVersion;
    QString m_versiyon;
    QString m_versiyonExe;
    QString m_appKod;
    int m_versiyonInt = 0;
    int m_versiyonExeInt = 0;
    bool m_isLogin = false;
};

// The process-wide instance; created empty on first use when no host made one.
TSabitler& Sabitler();
// Frees the process-wide instance; it runs by itself when the application object goes (unit finalisation).
void ReleaseSabitler();

} // namespace core
