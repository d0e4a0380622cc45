#pragma once
// A main window for the installer's small forms (captions, translator, an in-memory settings store, the
// about component), the message-box and shell seams recorded, and a way to drive a modal form.

#include "InstallerFixture.h"

#include "core/FileSearch.h"
#include "installer/AnaFormArayuz.h"
#include "installer/RYAbout.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Shell.h"

#include <QApplication>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>

class FakeAnaForm : public installer::TAnaFormArayuz {
public:
    QString Caption() const override { return QStringLiteral("KORVENTA Mirlet Kurulum s9.02.04"); }
    core::TFileSearch* FileSearch1() const override { return fileSearch; }
    bool TurkceArayuz() const override { return turkish; }
    QString StoredValue(const QString& AName) const override { return values.value(AName.toUpper()); }
    void SetStoredValue(const QString& AName, const QString& AValue) override { values[AName.toUpper()] = AValue; }
    void SaveValues() override {
        ++saves;
        saved = values;
    }
    installer::TRYAbout* RYAbout1() override { return &about; }
    QObject* InstallerGenelCmp() const override { return genel; }

    core::TFileSearch* fileSearch = nullptr;
    bool turkish = true;
    QMap<QString, QString> values;
    QMap<QString, QString> saved;
    int saves = 0;
    installer::TRYAbout about;
    QObject* genel = nullptr;
};

struct ShownMessage {
    QString text;
    unsigned flags;
    QString caption;
};

class FormsTest : public InstallerMachine {
protected:
    void SetUp() override {
        InstallerMachine::SetUp();
        oldBox = vcl::SetMessageBoxFunc([this](const QString& text, const QString& caption, unsigned flags) {
            messages.push_back({text, flags, caption});
            return vcl::IDOK;
        });
        oldShell = win::SetShellOpenHandler([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override {
        vcl::SetMessageBoxFunc(oldBox);
        win::SetShellOpenHandler(oldShell);
    }

    // Shows `form` modally and runs `act` inside its modal loop; once what `act` queued has run, a form
    // still open is closed and `stillOpen` says so. Answers the modal result.
    static int RunModal(vcl::TForm& form, const std::function<void()>& act, bool* stillOpen = nullptr) {
        QTimer::singleShot(0, &form, [&form, act, stillOpen] {
            act();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            if (stillOpen) *stillOpen = form.isVisible();
            if (form.isVisible()) form.Close();
        });
        return form.ShowModal();
    }

    // Runs `act` on the first shown top-level form of class T once the next modal loop runs; a form it
    // leaves open is closed. `found` says whether there was one.
    template <class T> static void OnNextModal(std::function<void(T&)> act, bool* found = nullptr) {
        QTimer::singleShot(0, [act, found] {
            QPointer<T> form;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) form = t;
            if (found) *found = !form.isNull();
            if (!form) return;
            act(*form);
            QCoreApplication::processEvents();
            if (form && form->isVisible()) form->Close();
        });
    }

    FakeAnaForm ana;
    std::vector<ShownMessage> messages;
    QList<QUrl> opened;
    vcl::TMessageBoxFunc oldBox;
    win::ShellOpenHandler oldShell;
};
