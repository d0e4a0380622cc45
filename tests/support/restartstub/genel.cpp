// genelrestartstub: the test tool of the general component's restart. Each run appends "run <number of
// arguments>" to the file named by RESTARTSTUB_LOG. The first run (empty file) then restarts the program
// through the general component, after removing its own file when RESTARTSTUB_REMOVE is set; a message box
// appends "message <text>" (line breaks as "|"), the silent abort "abort". The exit handlers of a normal end
// append "exit handler".

#include "RunLog.h"
#include "general/RyGenelU.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Dialogs.h"

#include <QApplication>
#include <QFile>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    bool first = false;
    if (!runlog::Start(argc, first)) return 2;
    if (!first) return 0;
    vcl::SetMessageBoxFunc([](const QString& text, const QString&, unsigned) {
        runlog::Append("message " + QString(text).replace(QLatin1String("\r\n"), QLatin1String("|")).toUtf8());
        return vcl::IDOK;
    });
    general::TRyGenelCmp genel;
    if (!qEnvironmentVariableIsEmpty("RESTARTSTUB_REMOVE")) QFile::remove(QCoreApplication::applicationFilePath());
    try {
        genel.ApplicationRestart();
    } catch (const rtl::EAbort&) {
        runlog::Append("abort");
    }
    return 0;
}
