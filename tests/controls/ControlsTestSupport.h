#pragma once
// Seams for the controls' tests: modal forms answered by the test, a temporary program folder.

#include "core/FileSearch.h"
#include "platform/vcl/Forms.h"
#include "support/ScopedEnv.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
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
    ScopedEnv home{"MIRLET_HOME", dir.path()};
};

// The first child of `form` of class T with that name.
template <class T> T* Child(QObject* form, const QString& name) {
    return form->findChild<T*>(name);
}

// Types `keys` one by one into the widget that has the focus, as a user does.
inline void TypeKeys(const char* keys) {
    for (const char* k = keys; *k; ++k)
        QTest::keyClick(QApplication::focusWidget(), *k);
}

// A language file of `lines` ("Turkish text=translation" after a first line that is never read) in a temporary
// folder, and the translator reading it.
struct TempLanguage {
    QTemporaryDir dir;
    core::TFileSearch fs;
    explicit TempLanguage(const QString& lines) {
        const QString file = dir.path() + QStringLiteral("/english.lng");
        QFile f(file);
        if (f.open(QIODevice::WriteOnly)) f.write(lines.toUtf8());
        f.close();
        fs.SetFilename(file);
    }
};
