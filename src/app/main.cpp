#include "app/startup/Startup.h"
#include "installer/AnaFormArayuz.h"
#include "installer/AnaFormU.h"
#include "installer/ProgramBaslangic.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    startup::Startup();
    if (int exitCode = 0; startup::RunStartupReport(exitCode)) return exitCode;

    if (!installer::BaslangicKontrolu(installer::ProgramSurumMetni(), QCoreApplication::applicationFilePath()))
        return 0;
    installer::TAnaFormF AnaFormF;
    startup::WatchFirstPaint(&AnaFormF);
    AnaFormF.show();
    const int exitCode = app.exec();
    startup::Shutdown();
    return exitCode;
}
