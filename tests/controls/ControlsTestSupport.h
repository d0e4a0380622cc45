#pragma once
// Seams for the controls' tests: modal forms answered by the test, a temporary program folder.

#include "platform/vcl/Forms.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

// Every modal form goes to `fn` (the user) while the object lives; counts the forms shown.
struct ScopedModal {
    vcl::TShowModalFunc old;
    int shown = 0;
    explicit ScopedModal(std::function<void(vcl::TForm*)> fn) {
        old = vcl::SetShowModalFunc([this, fn](vcl::TForm* form) {
            ++shown;
            fn(form);
        });
    }
    ~ScopedModal() { vcl::SetShowModalFunc(old); }
    ScopedModal(const ScopedModal&) = delete;
    ScopedModal& operator=(const ScopedModal&) = delete;
};

// MIRLET_HOME in a temporary folder for the life of the object.
struct TempHome {
    QTemporaryDir dir;
    QByteArray old;
    bool had;
    TempHome() : had(qEnvironmentVariableIsSet("MIRLET_HOME")) {
        old = qgetenv("MIRLET_HOME");
        qputenv("MIRLET_HOME", dir.path().toUtf8());
    }
    ~TempHome() {
        if (had)
            qputenv("MIRLET_HOME", old);
        else
            qunsetenv("MIRLET_HOME");
    }
};

// The first child of `form` of class T with that name.
template <class T> T* Child(QObject* form, const QString& name) {
    return form->findChild<T*>(name);
}
