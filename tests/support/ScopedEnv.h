#pragma once
// Sets or unsets an environment variable for the life of the object and puts the former state back, also
// when a failed assertion ends the test early.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value) : ScopedEnv(name) { qputenv(m_name.constData(), value.toUtf8()); }
    // Unsets the variable for the object's life.
    ScopedEnv(const char* name, std::nullopt_t) : ScopedEnv(name) { qunsetenv(m_name.constData()); }
    ~ScopedEnv() {
        if (m_old)
            qputenv(m_name.constData(), *m_old);
        else
            qunsetenv(m_name.constData());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    explicit ScopedEnv(const char* name) : m_name(name) {
        if (qEnvironmentVariableIsSet(name)) m_old = qgetenv(name);
    }

    QByteArray m_name;
    std::optional<QByteArray> m_old;
};
