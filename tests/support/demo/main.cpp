// mirlet_demo INSTALLER: a whole client run with no network. Makes a scratch folder with a program folder, an
// empty registry store and drive C, serves "/setupfiles.json" and three setups (fakesetup) from a Control
// Panel server on 127.0.0.1, and runs the installer as a client of it. Prints what the setups were given.

#include "support/http/HttpTestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

bool Write(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (app.arguments().size() != 2) {
        out << "usage: mirlet_demo PATH-OF-THE-INSTALLER" << Qt::endl;
        return 2;
    }
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/mirlet-demo-XXXXXX"));
    scratch.setAutoRemove(qEnvironmentVariable("MIRLET_DEMO_KEEP").isEmpty());
    const QString home = scratch.filePath(QStringLiteral("Mirlet/Kurulum"));
    const QString drive = scratch.filePath(QStringLiteral("c"));
    const QString registry = scratch.filePath(QStringLiteral("registry.reg"));
    const QString log = scratch.filePath(QStringLiteral("setup.log"));
    const QString products = scratch.filePath(QStringLiteral("products.txt"));
    QDir().mkpath(home);
    QDir().mkpath(drive);

    QFile setup(QStringLiteral(FAKESETUP_PATH));
    if (!setup.open(QIODevice::ReadOnly)) {
        out << "fakesetup is missing: " << setup.fileName() << Qt::endl;
        return 1;
    }
    const QByteArray fake = setup.readAll();

    testhttp::HttpTestServer panel;
    panel.Route("/setupfiles.json",
                testhttp::Reply::Ok(R"({"mar9setup": "9.02.04", "mck9setup": "9.02.04", "mpr9setup": "9.02.04"})",
                                    "application/json"));
    for (const char* name : {"/mar9setup.exe", "/mck9setup.exe", "/mpr9setup.exe"})
        panel.Route(name, testhttp::Reply::Ok(fake));

    const bool ok =
        Write(registry, "Windows Registry Editor Version 5.00\r\n\r\n") &&
        Write(products, "mar9setup.exe|Vuvuva|mticari9.exe|KORVENTA Mirlet Vuvuva 9_is1|9.02.04|ok\n"
                        "mck9setup.exe|Mutfak|mmutfak9.exe|KORVENTA Mirlet Mutfak 9_is1|9.02.04|ok\n"
                        "mpr9setup.exe|Personel|mpersonel9.exe|KORVENTA Mirlet Personel 9_is1|9.02.04|ok\n") &&
        Write(home + QStringLiteral("/settings.ini"),
              "[RyStored]\r\nINSTALLTYPE=2\r\nSURUCU=C\r\nKPIP=127.0.0.1\r\nKPGUNCELLEMEPORT=" +
                  QByteArray::number(panel.Port()) + "\r\n");
    if (!ok) {
        out << "cannot write the scratch folder " << scratch.path() << Qt::endl;
        return 1;
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MIRLET_HOME"), home);
    env.insert(QStringLiteral("MIRLET_REGISTRY"), registry);
    env.insert(QStringLiteral("MIRLET_DRIVES"), QStringLiteral("C=") + drive);
    env.insert(QStringLiteral("MIRLET_COUNTER_SITE"), panel.Url(QStringLiteral("/sayac")));
    env.insert(QStringLiteral("FAKESETUP_LOG"), log);
    env.insert(QStringLiteral("FAKESETUP_PRODUCTS"), products);
    out << "Scratch folder: " << scratch.path() << "\nControl Panel server: " << panel.Url() << "\n"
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
    QDirIterator it(drive, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << "  " << QDir(drive).relativeFilePath(it.next()) << Qt::endl;
    return installer.exitCode();
}
