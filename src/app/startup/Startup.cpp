#include "app/startup/Startup.h"

#include "controls/K_DSA_MesajU.h"
#include "controls/RyAdminUserU.h"
#include "controls/RyCustomDialogsU.h"
#include "controls/RyDGEditors.h"
#include "controls/RyFilterFormKit.h"
#include "controls/RyFormDisplayKit.h"
#include "core/Cache.h"
#include "core/FileSearch.h"
#include "core/HelperRy.h"
#include "core/RyDebugViewerLib.h"
#include "core/SystemSettings.h"
#include "data/RyFormCreateTime.h"
#include "edocument/EDocumentUnits.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Grid.h"
#include "general/RyGenelU_ReportFuncs.h"
#include "gridchart/RyGrfRaporTasarim.h"
#include "installer/AnaFormArayuz.h"
#include "installer/ProgramBaslangic.h"
#include "platform/report/ReportFunctions.h"
#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/Remotable.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FamilyStyle.h"
#include "platform/vcl/Seams.h"
#include "scripting/RyPascalScriptU.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace startup {

namespace {

// The units' initialisations, in the order the library's units run them.
void InitialiseUnits() {
    core::InstallDebugTraceSwitch();
    core::CreateKeyStore();
    general::ops::RegisterReportFunctions(report::QRFunctionLibrary());
    controls::InitialiseAdminUserUnit();
    scripting::InitialiseScriptHostUnit();
    // the e-document units' types are registered when the SOAP registries are first reached
    soap::DeferRegistration(&edocument::RegisterUnits);
}

// A text of the platform's own dialogs: the language file's line while the default general component's translator
// holds a file of another language than Turkish, else the Turkish text.
QString DialogText(const QString& turkish) {
    general::TRyGenelCmp* genel = general::DefaultGenelCmp();
    core::TFileSearch* translator = genel ? genel->FileSearch() : nullptr;
    if (!translator || translator->IsBaseLanguage()) return turkish;
    const QString found = translator->Find(genel->LangStrEncode(turkish), false);
    return found.isEmpty() ? turkish : genel->LangStrDecode(found);
}

// What the modules above lend the modules below them.
void InstallServices() {
    vcl::SetDialogTextFunc(&DialogText);
    general::SetFormCreateTimeWriter(&data::TRyFormCreateTimeLog::Write);
    general::SetOzelDiyalogFunc(&controls::ShowMessageDialog);
    general::SetDSAMesajFunc(&controls::ShowDSAMesaj);
    controls::InstallFormDisplayServices();
    controls::InstallFilterFormServices();
    general::RegisterGridServices();
    controls::RegisterGridParts();
    gridchart::InstallGridChart();
}

// Tests that run the program read its messages from standard output instead of a window.
void MessagesToStdout() {
    vcl::SetMessageBoxFunc([](const QString& text, const QString& caption, unsigned) {
        std::printf("MessageBox[%s]: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
        std::fflush(stdout);
        return vcl::IDOK;
    });
}

// Qt's texts that its Turkish translations lack, leave in English or render wrongly, in the dialogs the program
// shows (file, folder, font, colour, print and page set-up). Installed after Qt's translator, it is asked first and
// answers only these.
class TQtEksikCeviriler : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        static const QHash<QByteArray, QString> texts = [] {
            const struct {
                const char* context;
                const char* source;
                const char* turkish;
            } table[] = {
                // the kinds of entries in the file dialog's list
                {"QAbstractFileIconProvider", "Drive", "Sürücü"},
                {"QAbstractFileIconProvider", "Folder", "Klasör"},
                {"QAbstractFileIconProvider", "Unknown", "Bilinmiyor"},
                // the font dialog: its effect, the italic style apart from the oblique one, the writing systems
                {"QFontDialog", "Stri&keout", "Üs&tü çizili"},
                {"QFontDatabase", "Italic", "İtalik"},
                {"QFontDatabase", "Bengali", "Bengalce"},
                {"QFontDatabase", "Gujarati", "Guceratça"},
                {"QFontDatabase", "Oriya", "Oriyaca"},
                {"QFontDatabase", "Telugu", "Teluguca"},
                {"QFontDatabase", "Kannada", "Kannadaca"},
                {"QFontDatabase", "Malayalam", "Malayalamca"},
                {"QFontDatabase", "Sinhala", "Seylanca"},
                {"QFontDatabase", "Lao", "Laoca"},
                {"QFontDatabase", "Myanmar", "Birmanca"},
                {"QFontDatabase", "Khmer", "Kmerce"},
                {"QFontDatabase", "Ogham", "Ogam"},
                // the colour dialog's value of hue, saturation and value
                {"QColorDialog", "&Val:", "&Değer:"},
                // a page's orientation
                {"QPageSetupWidget", "Portrait", "Dikey"},
                {"QPageSetupWidget", "Landscape", "Yatay"},
                {"QPageSetupWidget", "Reverse portrait", "Ters dikey"},
                {"QPageSetupWidget", "Reverse landscape", "Ters yatay"},
                {"QPrintPreviewDialog", "Portrait", "Dikey"},
                {"QPrintPreviewDialog", "Landscape", "Yatay"},
            };
            QHash<QByteArray, QString> h;
            for (const auto& t : table)
                h.insert(QByteArray(t.context) + '\0' + t.source, QString::fromUtf8(t.turkish));
            return h;
        }();
        if (!context || !sourceText) return QString();
        return texts.value(QByteArray(context) + '\0' + sourceText);
    }
    bool isEmpty() const override { return false; }
};

void TurkishForQt() {
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // The translators live as long as the application.
    if (std::unique_ptr<QTranslator> translator = installer::QtCevirileriniYukle())
        translator.release()->setParent(QCoreApplication::instance());
    QCoreApplication::installTranslator(new TQtEksikCeviriler(QCoreApplication::instance()));
}

int SoapClassCount() {
    int n = 0;
    for (const soap::TRemotableTypeRegistry::TypeEntry& e : soap::RemTypeRegistry().Entries())
        if (e.Info->Kind == soap::TTypeKind::Class && e.Info->UnitName && *e.Info->UnitName) ++n;
    return n;
}

} // namespace

void Startup() {
    static bool done = false;
    if (done) return;
    done = true;
    InitialiseUnits();
    InstallServices();
    if (core::settings::TestMessagesToStdout()) MessagesToStdout();
    if (TurkishInterface()) TurkishForQt();
    // The family's look: scroll bar thumbs that cannot be taken for their track.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setStyle(vcl::NewFamilyStyle());
}

void Shutdown() {
    const QString error = core::ReleaseCaches();
    if (error.isEmpty()) return;
    vcl::MessageBox(QStringLiteral("Ayarlar dosyası yazılamadı, dosya eski hâliyle bırakıldı.\r\n") + error,
                    QGuiApplication::applicationDisplayName(), vcl::MB_OK | vcl::MB_ICONERROR);
}

bool TurkishInterface() {
    return !QFileInfo::exists(installer::ProgramKlasoru() + QStringLiteral("language.lng"));
}

QStringList StartupReport() {
    QStringList lines;
    for (const vcl::TSeamInfo& seam : vcl::Seams())
        lines << QStringLiteral("seam %1: %2")
                     .arg(seam.Name, seam.Installed() ? QStringLiteral("installed") : QStringLiteral("missing"));
    lines << QStringLiteral("soap ports: %1").arg(soap::InvRegistry().Ports().size());
    lines << QStringLiteral("soap classes: %1").arg(SoapClassCount());
    QStringList functions;
    for (const char* name : {"STRINGREPLACE", "YAZIILE"})
        if (report::QRFunctionLibrary().Find(QString::fromLatin1(name))) functions << QString::fromLatin1(name);
    lines << QStringLiteral("report functions: %1").arg(functions.join(u' '));
    lines << QStringLiteral("locale: %1").arg(QLocale().name());
    lines << QStringLiteral("qt texts: %1").arg(QCoreApplication::translate("QPlatformTheme", "OK"));
    lines << QStringLiteral("native dialogs: %1")
                 .arg(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs) ? QStringLiteral("off")
                                                                                   : QStringLiteral("on"));
    return lines;
}

bool AllSeamsInstalled() {
    for (const vcl::TSeamInfo& seam : vcl::Seams())
        if (!seam.Installed()) return false;
    return true;
}

bool RunStartupReport(int& exitCode) {
    if (core::settings::StartupCheck() != QLatin1String("report")) return false;
    std::printf("%s\n", StartupReport().join(u'\n').toUtf8().constData());
    std::fflush(stdout);
    exitCode = AllSeamsInstalled() ? 0 : 1;
    return true;
}

void WatchFirstPaint(QWidget* window) {
    if (!window || core::settings::StartupCheck() != QLatin1String("paint")) return;
    // Once the first paint of the window is done: "painted" on standard output, and the event loop ends.
    class Watcher : public QObject {
    public:
        using QObject::QObject;

    protected:
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && !m_seen) {
                m_seen = true;
                QTimer::singleShot(0, QCoreApplication::instance(), [] {
                    std::printf("painted\n");
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                });
            }
            return false;
        }

    private:
        bool m_seen = false;
    };
    window->installEventFilter(new Watcher(window));
}

} // namespace startup
