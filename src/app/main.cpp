#include "app/startup/Startup.h"
#include "installer/AnaFormArayuz.h"
#include "installer/AnaFormU.h"
#include "installer/ProgramBaslangic.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Guard.h"

#include <QApplication>
#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    startup::Startup();
    if (int exitCode = 0; startup::RunStartupReport(exitCode)) return exitCode;

    if (!installer::BaslangicKontrolu(installer::ProgramSurumMetni(), QCoreApplication::applicationFilePath()))
        return 0;
    // A main window that could not be made whole has shown its error: the program ends instead of showing it.
    std::unique_ptr<installer::TAnaFormF> AnaFormF;
    if (!vcl::Guarded([&] { AnaFormF = std::make_unique<installer::TAnaFormF>(); }) || !AnaFormF->Hazir()) return 1;
    vcl::SetApplicationMainForm(AnaFormF.get());
    startup::WatchFirstPaint(AnaFormF.get());
    AnaFormF->show();
    const int exitCode = app.exec();
    // The window and what it owns go first; the settings cache is written back after them.
    AnaFormF.reset();
    startup::Shutdown();
    return exitCode;
}
