// mirlet_demo INSTALLER: a whole client run with no network. Makes a scratch folder with a program folder, serves
// "/setupfiles.json" and three setups from a Control Panel server on 127.0.0.1, and runs the installer as a client
// of it. Prints what the setups were given and the files they installed.
//
// With Wine on the machine the setups are the 32-bit Windows setup winsetup.exe, as the family's setups are (its
// 64-bit twin where the machine runs no 32-bit programs), run through Wine in a 64-bit prefix of the scratch folder
// (its registry and drive C are the installer's); without it they are fakesetup, with an empty registry store and a
// drive C folder. MIRLET_DEMO_KEEP keeps the scratch folder. A language file given after the installer goes beside
// it as "language.lng": the installer then speaks that language.

#include "platform/win/Wine.h"
#include "support/http/HttpTestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

bool Write(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Runs a program of Wine's with the demo's environment until it ends.
bool RunWine(const QProcessEnvironment& env, const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, args);
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (app.arguments().size() != 2 && app.arguments().size() != 3) {
        out << "usage: mirlet_demo PATH-OF-THE-INSTALLER [LANGUAGE-FILE]" << Qt::endl;
        return 2;
    }
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/mirlet-demo-XXXXXX"));
    scratch.setAutoRemove(qEnvironmentVariable("MIRLET_DEMO_KEEP").isEmpty());
    const QString home = scratch.filePath(QStringLiteral("Mirlet/Kurulum"));
    const QString log = scratch.filePath(QStringLiteral("setup.log"));
    const QString products = scratch.filePath(QStringLiteral("products.txt"));
    QDir().mkpath(home);
    const QString wine = win::WineRunner();
    const QString wineserver = win::WineServerProgram();
    // Wine's 32-bit part runs the family's 32-bit setups; where this machine runs no 32-bit programs (or the part
    // is missing) the setups are the 64-bit twin.
    const bool wine32 = win::Wine32BitRuns();
    const QString winSetup =
        QStringLiteral(WINSETUP_DIR) + (wine32 ? QStringLiteral("/winsetup.exe") : QStringLiteral("/winsetup64.exe"));
    const bool throughWine = !wine.isEmpty() && !wineserver.isEmpty() && QFileInfo::exists(winSetup);
    if (throughWine && !wine32)
        out << "This machine runs no 32-bit programs through Wine: the setups are 64-bit Windows programs." << Qt::endl;

    QFile setup(throughWine ? winSetup : QString::fromUtf8(FAKESETUP_PATH));
    if (!setup.open(QIODevice::ReadOnly)) {
        out << "the setup program is missing: " << setup.fileName() << Qt::endl;
        return 1;
    }
    const QByteArray fake = setup.readAll();

    testhttp::HttpTestServer panel;
    panel.Route("/setupfiles.json",
                testhttp::Reply::Ok(R"({"mar9setup": "9.02.05", "mck9setup": "9.02.05", "mpr9setup": "9.02.05"})",
                                    "application/json"));
    for (const char* name : {"/mar9setup.exe", "/mck9setup.exe", "/mpr9setup.exe"})
        panel.Route(name, testhttp::Reply::Ok(fake));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MIRLET_HOME"), home);
    env.insert(QStringLiteral("MIRLET_COUNTER_SITE"), panel.Url(QStringLiteral("/sayac")));
    env.insert(QStringLiteral("FAKESETUP_LOG"), log);
    env.insert(QStringLiteral("FAKESETUP_PRODUCTS"), products);
    QString drive;
    bool ok =
        Write(products, "mar9setup.exe|Vuvuva|mticari9.exe|KORVENTA Mirlet Vuvuva 9_is1|9.02.05|ok\n"
                        "mck9setup.exe|Mutfak|mmutfak9.exe|KORVENTA Mirlet Mutfak 9_is1|9.02.05|ok\n"
                        "mpr9setup.exe|Personel|mpersonel9.exe|KORVENTA Mirlet Personel 9_is1|9.02.05|ok\n") &&
        Write(home + QStringLiteral("/settings.ini"),
              "[RyStored]\r\nINSTALLTYPE=2\r\nSURUCU=C\r\nKPIP=127.0.0.1\r\nKPGUNCELLEMEPORT=" +
                  QByteArray::number(panel.Port()) + "\r\n") &&
        (app.arguments().size() < 3 || QFile::copy(app.arguments().at(2), home + QStringLiteral("/language.lng")));
    if (throughWine) {
        const QString prefix = scratch.filePath(QStringLiteral("wineprefix"));
        drive = prefix + QStringLiteral("/drive_c");
        env.insert(QStringLiteral("WINEPREFIX"), prefix);
        env.insert(QStringLiteral("WINEARCH"), QStringLiteral("win64"));
        env.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
        env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        env.insert(QStringLiteral("MIRLET_WINE"), wine);
        env.remove(QStringLiteral("MIRLET_REGISTRY"));
        env.remove(QStringLiteral("MIRLET_DRIVES"));
        out << "Making the Wine prefix " << prefix << " (Wine takes a while the first time)..." << Qt::endl;
        ok = ok && RunWine(env, wine, {QStringLiteral("wineboot"), QStringLiteral("-i")}) &&
             RunWine(env, wineserver, {QStringLiteral("-w")});
    } else {
        const QString registry = scratch.filePath(QStringLiteral("registry.reg"));
        drive = scratch.filePath(QStringLiteral("c"));
        QDir().mkpath(drive);
        ok = ok && Write(registry, "Windows Registry Editor Version 5.00\r\n\r\n");
        env.insert(QStringLiteral("MIRLET_REGISTRY"), registry);
        env.insert(QStringLiteral("MIRLET_DRIVES"), QStringLiteral("C=") + drive);
        env.insert(QStringLiteral("MIRLET_WINE"), QString());
    }
    if (!ok) {
        out << "cannot prepare the scratch folder " << scratch.path() << Qt::endl;
        return 1;
    }
    out << "Scratch folder: " << scratch.path() << "\nControl Panel server: " << panel.Url() << "\n"
        << (throughWine ? (wine32 ? "The setups are 32-bit Windows programs, run through Wine.\n"
                                  : "The setups are 64-bit Windows programs, run through Wine.\n")
                        : "")
        << "The installer runs as a client: press \"İşleme Başla\" to install the three offered products." << Qt::endl;

    QProcess installer;
    installer.setProcessEnvironment(env);
    installer.setProcessChannelMode(QProcess::ForwardedChannels);
    installer.start(app.arguments().at(1), {});
    if (!installer.waitForStarted()) {
        out << "cannot start " << app.arguments().at(1) << Qt::endl;
        return 1;
    }
    installer.waitForFinished(-1);

    QFile f(log);
    out << "Setups started:" << Qt::endl;
    if (f.open(QIODevice::ReadOnly)) out << QString::fromUtf8(f.readAll()).replace(u'\t', u' ');
    out << "Files installed under drive C:" << Qt::endl;
    QDirIterator it(drive + QStringLiteral("/KORVENTA"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << "  " << QDir(drive).relativeFilePath(it.next()) << Qt::endl;
    if (throughWine) RunWine(env, wineserver, {QStringLiteral("-k")}); // nothing of Wine's outlives the scratch folder
    return installer.exitCode();
}
