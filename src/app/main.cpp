#include "controls/K_DSA_MesajU.h"
#include "controls/RyCustomDialogsU.h"
#include "controls/RyFilterFormKit.h"
#include "controls/RyFormDisplayKit.h"
#include "core/RyDebugViewerLib.h"
#include "core/SystemSettings.h"
#include "data/RyFormCreateTime.h"
#include "general/RyGenelU.h"
#include "installer/AnaFormArayuz.h"
#include "installer/AnaFormU.h"
#include "installer/ProgramBaslangic.h"
#include "platform/vcl/Dialogs.h"

#include <QApplication>
#include <QTranslator>
#include <cstdio>
#include <memory>

using namespace data;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    core::InstallDebugTraceSwitch();
    // Tests that run the program read its messages from standard output instead of a window.
    if (core::settings::TestMessagesToStdout())
        vcl::SetMessageBoxFunc([](const QString& text, const QString& caption, unsigned) {
            std::printf("MessageBox[%s]: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
            std::fflush(stdout);
            return vcl::IDOK;
        });

    if (!installer::BaslangicKontrolu(installer::ProgramSurumMetni(), QCoreApplication::applicationFilePath()))
        return 0;

    // The general component's form-open timing log goes to the program folder's temporary table.
    general::SetFormCreateTimeWriter(&TRyFormCreateTimeLog::Write);
    // The general component's custom-button dialog and the message that can be switched off.
    general::SetOzelDiyalogFunc(&controls::ShowMessageDialog);
    general::SetDSAMesajFunc(&controls::ShowDSAMesaj);
    // Form display's tab bars, style menu, form header and popup panel form.
    controls::InstallFormDisplayServices();
    controls::InstallFilterFormServices();

    const std::unique_ptr<QTranslator> qtCevirileri = installer::QtCevirileriniYukle();
    installer::TAnaFormF AnaFormF;
    AnaFormF.show();
    return app.exec();
}
