/*
 * Decides at start-up whether the program may run, by comparing the number in its built-in version
 * text with the one in the executable's version stamp, and loads Qt's Turkish texts.
 */
#include "installer/ProgramBaslangic.h"

#include "core/HelperRy.h"
#include "core/HelperRy_Routines.h"
#include "installer/AnaFormArayuz.h"
#include "platform/vcl/Dialogs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace installer {

qint64 ProgramSurumSayisi(const QString& ASurumMetni) {
    return core::TStr(ASurumMetni).Left(8).ToNumber(0);
}

qint64 ExeSurumSayisi(const QString& AExePath) {
    const qint64 sayi = core::TStr(core::TUtils::ExeVersion(AExePath, QStringLiteral("ProductVersion"))).ToNumber(0);
    // Keeps the low 32 bits and reads them as signed: 3000000000 becomes -1294967296.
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

std::unique_ptr<QTranslator> QtCevirileriniYukle() {
    if (QFileInfo::exists(ProgramKlasoru() + QStringLiteral("language.lng"))) return nullptr;
    auto translator = std::make_unique<QTranslator>();
    // The application does not own an installed translator; if either step fails, the unique_ptr
    // frees it here.
    if (!translator->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}

} // namespace installer
