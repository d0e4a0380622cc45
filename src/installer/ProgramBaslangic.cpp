#include "installer/ProgramBaslangic.h"

#include "core/HelperRy.h"
#include "core/HelperRy_Routines.h"
#include "platform/vcl/Dialogs.h"

namespace installer {

qint64 ProgramSurumSayisi(const QString& ASurumMetni) {
    return core::TStr(ASurumMetni).Left(8).ToNumber(0);
}

qint64 ExeSurumSayisi(const QString& AExePath) {
    const qint64 sayi = core::TStr(core::TUtils::ExeVersion(AExePath, QStringLiteral("ProductVersion"))).ToNumber(0);
    return qint64(qint32(quint32(quint64(sayi))));
}

bool VersionCheck(const QString& ABuiltInText, const QString& AExePath) {
    return ProgramSurumSayisi(ABuiltInText) == ExeSurumSayisi(AExePath);
}

bool BaslangicKontrolu(const QString& ABuiltInText, const QString& AExePath) {
    if (VersionCheck(ABuiltInText, AExePath)) return true;
    vcl::ShowMessage(QString::fromUtf8(SurumUyusmazligiMesaji));
    return false;
}

} // namespace installer
