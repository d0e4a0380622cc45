/*
 * Builds the installer's fixed texts, captions and translations, and gives the main-window
 * interface its shared default behaviour. A caption is put together by AnaFormBasligi and BetaEki
 * from one version text, while translated texts pass through DilCevir to a TFileSearch.
 * MesajBilgiExit and FormCevir get the general component and the translator from the interface's
 * virtual getters, so what the implementing window returns decides how they act.
 */
#include "installer/AnaFormArayuz.h"

#include "core/AppPaths.h"
#include "core/FileSearch.h"
#include "core/HelperRy.h"
#include "core/HelperRy_Routines.h"
#include "core/SystemSettings.h"
#include "general/RyGenelU.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

#include <QGuiApplication>
#include <QWidget>

namespace installer {

QString UreticiAdi() {
    return QStringLiteral("KORVENTA");
}
QString UrunAdi() {
    return QStringLiteral("Mirlet Kurulum");
}
QString ProgramSurumMetni() {
    return QStringLiteral("s9.02.04");
}

QString ProgramKlasoru() {
    return core::ProgramFolder() + QLatin1Char('/');
}

QString BilgiBankasiSitesi() {
    return core::settings::KnowledgeBaseSite();
}

QString SurucuHarfi(const QString& AValue) {
    if (AValue.size() != 1) return QString();
    const QChar c = AValue.at(0).toUpper();
    return c >= u'A' && c <= u'Z' ? QString(c) : QString();
}

// With nothing loaded the text returns before any encoding, so its line breaks and accelerator
// marks stay as they were.
QString DilCevir(core::TFileSearch* AFileSearch, const QString& AText) {
    if (!AFileSearch || AFileSearch->DataLength() == 0) return AText;
    const QString kod = core::TUtils::EncodeLineBreak(AText, QStringLiteral("^M"));
    QString cevap = AFileSearch->Find(kod, true);
    cevap.replace(QLatin1String("^M"), QLatin1String("\r\n"));
    return cevap;
}

QString BetaEki(const QString& ASurumMetni) {
    if (ASurumMetni.size() != 11) return QString();
    return QStringLiteral(" (Beta-%1)").arg(ASurumMetni.right(2));
}

QString AnaFormBasligi(const QString& ASurumMetni) {
    return UreticiAdi() + u' ' + UrunAdi() + u' ' + core::TStr(ASurumMetni).Left(8).Value + BetaEki(ASurumMetni);
}

TAnaFormArayuz::~TAnaFormArayuz() = default;

void TAnaFormArayuz::MesajBilgiExit(const QString& AMesaj, QWidget* AControl) {
    // A null or an object of another class makes the cast yield null, so the default component is
    // tried before the plain box.
    general::TRyGenelCmp* genel = qobject_cast<general::TRyGenelCmp*>(InstallerGenelCmp());
    if (!genel) genel = general::DefaultGenelCmp();
    if (genel) {
        // The general component's message: its hook, its caption; it aborts unless a hook took the message.
        genel->MesajBilgiExitB(true, AMesaj, AControl);
    } else {
        if (AControl) AControl->setFocus();
        vcl::MessageBox(
            AMesaj, QGuiApplication::applicationDisplayName() + QStringLiteral(" - ") + Cevir(QStringLiteral("Bilgi")),
            vcl::MB_OK | vcl::MB_ICONINFORMATION);
    }
    // A refused entry always ends the action, also when a host's hook took the message.
    rtl::Abort();
}

void TAnaFormArayuz::FormCevir(vcl::TForm* AForm) const {
    if (core::TFileSearch* fs = FileSearch1()) fs->DilDosyasiYukle(AForm, false);
}

} // namespace installer
