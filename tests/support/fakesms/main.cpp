// The SMS sender program of the tests (see CMakeLists.txt). It also keeps its arguments in "SMS/args.txt".

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

} // namespace

// Needs "TOPLUSMS_SILENT" as the first argument and a file name in the SMS folder as the second.
// The first line of that file picks the outcome, so "HATA" on a later line has no effect.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QDir exchange(QDir::current().filePath(QStringLiteral("SMS")));
    Write(exchange.filePath(QStringLiteral("args.txt")), args.join(QLatin1Char('\n')).toUtf8());
    // Without a second argument the path is the folder itself, which does not open as a file, so
    // the run ends in the error branch.
    QFile message(exchange.filePath(args.value(1)));
    const QByteArray text = message.open(QIODevice::ReadOnly) ? message.readLine() : QByteArray();
    if (args.value(0) != QLatin1String("TOPLUSMS_SILENT") || text.isEmpty()) {
        Write(exchange.filePath(QStringLiteral("smserror.txt")), "DESCRIPTION=Dosya okunamadi\r\n");
    } else if (text.contains("BEKLE")) {
        // 600 pauses of 100 ms make a minute, after which no result file is written.
        for (int i = 0; i < 600; ++i)
            QThread::msleep(100);
    } else if (text.contains("HATA")) {
        // "Kontör" in the ANSI code page.
        Write(exchange.filePath(QStringLiteral("smserror.txt")), "ID=7\r\nDESCRIPTION=Kont\xf6r yetersiz\r\n");
    } else {
        Write(exchange.filePath(QStringLiteral("smsok.txt")), "OK\r\n");
    }
    return 0;
}
