#pragma once
// A machine for the installer: a program folder (MIRLET_HOME), drive C mapped to a temp folder that holds
// the family's root, the registry store copied from data/uninstall.reg, and product executables made by
// copying a small system binary and stamping its version note.

#include "support/ScopedEnv.h"
#include "support/fakesetup/VersionNote.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The whole file; empty when it cannot be read.
inline QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the file, making its folder first.
inline void WriteBytes(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

class InstallerMachine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        home = tmp.filePath(QStringLiteral("Mirlet/Kurulum"));
        family = tmp.filePath(QStringLiteral("c/KORVENTA/Mirlet9"));
        ASSERT_TRUE(QDir().mkpath(home));
        registry = tmp.filePath(QStringLiteral("registry.reg"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(MIRLET_TEST_DATA "/uninstall.reg"), registry));
        QFile::setPermissions(registry, QFile::ReadOwner | QFile::WriteOwner);
        env.push_back(std::make_unique<ScopedEnv>("MIRLET_HOME", home));
        env.push_back(std::make_unique<ScopedEnv>("MIRLET_DRIVES", QStringLiteral("C=") + tmp.filePath("c")));
        env.push_back(std::make_unique<ScopedEnv>("MIRLET_REGISTRY", registry));
        env.push_back(std::make_unique<ScopedEnv>("MIRLET_WEB_SITE", QStringLiteral("https://site.test")));

        // Registered and present; the folder's letter case differs from the catalogue's.
        Exe(family + QStringLiteral("/vuvuva/mticari9.exe"));
        Exe(family + QStringLiteral("/Hesap/mhesap9.exe"), "9.02.06");
        Exe(family + QStringLiteral("/Kurulum/runa9.exe"));
        // Present only in the 64-bit view's folder: not found there.
        Exe(family + QStringLiteral("/Konak/mkonak9.exe"), "9.02.00");
        // Not registered, present beside the installer's folder.
        Exe(Sibling(QStringLiteral("Personel/mpersonel9.exe")), "9.02.02");
        Exe(Sibling(QStringLiteral("Tezgah/mtezgah9.exe")));
    }

    QString Sibling(const QString& rel) const { return tmp.filePath(QStringLiteral("Mirlet/") + rel); }

    // A copy of a small binary, stamped with `version` when one is given.
    void Exe(const QString& path, const char* version = nullptr) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!version) return;
        const QByteArray note = MirletVersionNote(version);
        const QString noteFile = tmp.filePath(QStringLiteral("note.bin"));
        QFile f(noteFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(note);
        f.close();
        ASSERT_EQ(
            QProcess::execute(QStringLiteral("objcopy"), {QStringLiteral("--add-section"),
                                                          QStringLiteral(".note.mirlet.version=") + noteFile, path}),
            0);
    }

    // Appends text to the registry store (read again on every open).
    void AddToRegistry(const QByteArray& text) {
        QFile f(registry);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(text);
    }

    QTemporaryDir tmp;
    QString home, family, registry;
    std::vector<std::unique_ptr<ScopedEnv>> env;
};
