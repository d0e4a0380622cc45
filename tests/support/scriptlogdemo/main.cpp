// A script host whose script logs 1,000 lines of three kinds into the script log window; the window stays up
// for the given number of seconds (6 by default), with the user standing on line 500. A language file given after
// the seconds is the general component's: the window then speaks that language.
#include "core/FileSearch.h"
#include "general/RyGenelU.h"
#include "platform/db/MemData.h"
#include "scripting/F_LogScrU.h"
#include "scripting/RyPascalScriptU.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    scripting::InitialiseScriptHostUnit();
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 6;
    general::TRyGenelCmp genel;
    core::TFileSearch language;
    if (argc > 2) {
        language.SetFilename(QString::fromLocal8Bit(argv[2]));
        genel.SetFileSearch(&language);
    }
    scripting::TRyPascalScript host;
    host.SetComponent(&genel, nullptr);
    host.FRegisterAllClass = true;
    const scripting::TCompileResult r = host.Compile(QStringLiteral(
        "procedure Run;\n"
        "var i: Integer;\n"
        "begin\n"
        "  for i := 1 to 1000 do\n"
        "    case i mod 3 of\n"
        "      0: AddLogScr('Bilgi', Format('Satır %d: stok kartı güncellendi.', [i]));\n"
        "      1: AddLogScr('Uyarı', Format('Satır %d: fiyat boş geçildi.' + #13#10 + 'Kontrol ediniz.', [i]));\n"
        "      2: AddLogScr('Hata', Format('Satır %d: kayıt bulunamadı.', [i]));\n"
        "    end;\n"
        "end;\n"));
    if (!r.Compile) {
        std::fprintf(stderr, "%s\n", qPrintable(r.HataMsg));
        return 1;
    }
    host.PSScript().ExecuteFunction({}, QStringLiteral("Run"));
    scripting::TF_LogScrF* log = scripting::TF_LogScrF::Instance();
    if (!log) return 1;
    log->Log_M->SetRecNo(500);
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
