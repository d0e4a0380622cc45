// The install and download loop: TInstallerList::StartInstall walks the ticked rows, TAppPanel::Download
// fetches, copies or installs one product.

#include "core/HelperRy.h"
#include "core/SystemSettings.h"
#include "general/RyGenelU.h"
#include "installer/AnaFormArayuz.h"
#include "installer/Installer.h"
#include "platform/rtl/StrCase.h"
#include "platform/rtl/SysError.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/DriveMap.h"
#include "platform/win/FileCopy.h"
#include "platform/win/Process.h"
#include "platform/win/Wine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>
#include <QUrl>
#include <cerrno>
#include <cstdlib>
#include <exception>

namespace installer {

namespace {

// Download adds this to the row's height and Bitir takes it off again, so both must use the same
// value.
constexpr int IlerlemeYuksekligi = 30;

TProgramBitir& ProgramBitir() {
    static TProgramBitir proc = [](int code) { std::exit(code); };
    return proc;
}

// An information message through the general component (a plain box when there is none).
void Bilgi(const QString& AText) {
    if (general::TRyGenelCmp* genel = general::DefaultGenelCmp())
        genel->MesajBilgi(AText);
    else
        vcl::ShowMessage(AText);
}

// A path ending in a slash is already a folder; any other is taken as a file and gives its parent.
// Temp/setup/ stays as it is and Temp/a.exe gives the full path of Temp/. Empty stays empty, which
// tells Bitir to delete nothing.
QString Klasoru(const QString& APath) {
    if (APath.isEmpty()) return QString();
    if (APath.endsWith(u'/')) return APath;
    return QFileInfo(APath).absolutePath() + u'/';
}

// Downloaded and unpacked setups carry no execute bit of their own.
void CalistirilabilirYap(const QString& AFile) {
    QFile::setPermissions(AFile, QFile::permissions(AFile) | QFile::ExeOwner | QFile::ReadOwner);
}

} // namespace

// ---- safe forms ----

QString KurulumParametreleri(bool AHizli, bool AFirebird, const QString& ASurucu) {
    // The quotes are for SplitParameters, which Kur uses to turn this text into arguments. Quick
    // mode with FireBird present and drive C gives /RUN=false /NOCANCEL /SILENT, then /MERGETASKS,
    // then a /DIR that starts with C:.
    QString text = QStringLiteral("/RUN=false");
    if (AHizli) text += QStringLiteral(" /NOCANCEL /SILENT");
    if (AFirebird) text += QStringLiteral(" /MERGETASKS=\"!fbserver\"");
    text += QStringLiteral(" /DIR=\"") + ASurucu + QStringLiteral(":\\KORVENTA\\Mirlet9\"");
    return text;
}

bool ZipKurulumu(const QString& AAdres) {
    // The last path component: the query and the fragment are no part of the file's name.
    QString path = AAdres.left(AAdres.indexOf(u'#'));
    // When the sign is absent indexOf gives -1, and left(-1) returns the whole text. Both cuts
    // must precede the search for the last slash: setup/a.ZIP?x=/b.exe#t shrinks to setup/a.ZIP
    // and counts as a zip, though the uncut text has a later slash.
    path = path.left(path.indexOf(u'?'));
    return path.mid(path.lastIndexOf(u'/') + 1).endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}

QString TempKlasoru() {
    return core::TUtils::ExeRelativeFolder(0) + QStringLiteral("Temp/");
}

bool TempIcindeSil(const QString& AFolder) {
    const QString temp = QFileInfo(TempKlasoru()).canonicalFilePath();
    const QFileInfo target(AFolder);
    // A link is never followed: its own place must be inside, and so must what it resolves to.
    if (temp.isEmpty() || target.isSymLink() || !target.isDir()) return false;
    const QString resolved = target.canonicalFilePath();
    // The added slash keeps out neighbours that merely share the beginning, such as Temp2 beside
    // Temp.
    if (resolved != temp && !resolved.startsWith(temp + u'/')) return false;
    return QDir(resolved).removeRecursively();
}

QString SayacSitesi() {
    return core::settings::CounterSite();
}

TProgramBitir SetProgramBitir(TProgramBitir AProc) {
    TProgramBitir previous = ProgramBitir();
    // An empty AProc restores std::exit, so Kur can call the stored function without testing it.
    ProgramBitir() = AProc ? std::move(AProc) : [](int code) { std::exit(code); };
    return previous;
}

// ---- the loop ----

void TInstallerList::StartInstall() {
    // A second start during a run does nothing. The flag also stops ProgramListesiYukle and
    // ProgramListesiBirak from freeing this list under the loop.
    if (FCalisiyor) return;
    FCalisiyor = true;
    TKurulumPenceresi* pencere = Baglam.Pencere;
    if (pencere) pencere->StartEvent(true);
    Iptal = false;
    DownloadFolder.clear();
    FTotalDownload = 0;
    FTotalInstall = 0;
    FKopyalanamayan.clear();
    int index = 0;

    // Run as a lambda so that each early return, for no folder, a bad drive or a cancel, still
    // reaches the closing steps below it.
    [&] {
        if (FDownloadMode) {
            const QString folder = core::SelectFolder(Baglam.Ceviri(QStringLiteral("Download Klasörü Seçiniz")),
                                                      QString(), core::fdoPickFolders | core::fdoCreatePrompt);
            if (folder.isEmpty()) return;
            // Indir appends the file name directly to this text, so it must end with a separator.
            DownloadFolder = SonAyrac(folder);
        } else if (SurucuHarfi(pencere ? pencere->Surucu() : QStringLiteral("C")).isEmpty()) {
            // Reported once here, because Kur returns without a message when the drive is
            // unusable. Without a window both places take C.
            Bilgi(Baglam.Ceviri(QStringLiteral("Kurulum sürücüsü geçersiz (SURUCU tek harf olmalı). "
                                               "Lütfen kurulum tipini yeniden seçiniz.")));
            return;
        }
        // A copy: the keys stay as they were when the run began.
        const QStringList keys = LastList;
        for (const QString& key : keys) {
            // A cancel ends the run before the next product and skips the summary messages too.
            if (Iptal) return;
            TAppInfo* app = Find(key);
            if (!app) continue;
            // The row can be deleted while Download waits; the pointer then turns null and the
            // steps after it are skipped.
            QPointer<TAppPanel> panel = Panel(app);
            try {
                if (panel && panel->CheckProcess->Checked()) panel->Download();
                if (pencere) pencere->KaydirmaKonumu(50 * index);
                if (panel) panel->CheckProcess->SetChecked(false);
            } catch (...) {
                // an error of one product is dropped; the loop goes on
            }
            // Stands outside the try block, so a product that failed still moves the scroll
            // position on for the next one.
            ++index;
        }
        if (FTotalInstall + FTotalDownload == 0 && FKopyalanamayan.isEmpty())
            Bilgi(Baglam.Ceviri(QStringLiteral("Yapılacak herhangi bir yükleme veya güncelleme işlemi bulunamadı.")));
        if (FDownloadMode && FKopyalanamayan.isEmpty())
            Bilgi(Baglam.Ceviri(QStringLiteral("İndirme işlemi tamamlandı.")));
        if (!FKopyalanamayan.isEmpty())
            Bilgi(Baglam.Ceviri(QStringLiteral("Şu kurulum dosyaları indirme klasörüne kopyalanamadı:")) +
                  QStringLiteral("\r\n") + FKopyalanamayan.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") +
                  Baglam.Ceviri(QStringLiteral("Klasör:")) + u' ' + DownloadFolder);
    }();

    // Cleared before the window is told, so that from StartEvent(false) on the list no longer
    // counts as busy. Nothing of the list is read after that call.
    FCalisiyor = false;
    if (pencere) {
        pencere->KaydirmaKonumu(0);
        pencere->StartEvent(false);
    }
}

// ---- one product ----

void TAppPanel::Download() {
    // Wraps one product: widens the row, runs Indir and, outside download mode, Kur, then lets
    // Bitir undo the changes. Each step after a wait first asks self whether the row still exists.
    if (!CheckProcess->Checked()) return;
    auto* list = dynamic_cast<TInstallerList*>(AppInfo->AppList);
    if (!list) return;
    QPointer<TAppPanel> self(this);

    // The skin paints the row as a drag bar while it downloads and as a selection while it installs.
    const QString kendiBolumu = SkinSection();
    SetSkinSection(QStringLiteral("DRAGBAR"));
    AProgres->setVisible(true);
    LabelHiz->SetVisible(true);
    LabelDownload->SetVisible(true);
    SetHeight(Height() + IlerlemeYuksekligi);
    FDownloadAdres = URL();

    // Kur fills this by reference, so Bitir knows the folder to delete even after an exception. It
    // stays empty in download mode and after a failed download, and Temp is then left alone.
    QString P;
    try {
        if (Indir(*list) && self && !list->IndirmeModu()) Kur(*list, P);
    } catch (...) {
        if (self) Bitir(P, kendiBolumu);
        throw;
    }
    if (self) Bitir(P, kendiBolumu);
}

bool TAppPanel::Indir(TInstallerList& AList) {
    const QString target = DownloadFile();
    const QString url = URL();
    // A file already in Temp is reused, and the counter is called just when a download is about to
    // be tried. An empty target also enters here and ends in the error message, without a download
    // attempt.
    if (target.isEmpty() || !QFileInfo::exists(target)) {
        QPointer<TAppPanel> self(this);
        core::TUtils::StrGetHttp(SayacSitesi() + QStringLiteral("/module/api/programapi/runcounter?prog_kodu=") +
                                 QString::fromLatin1(QUrl::toPercentEncoding(AppInfo->AppKod())));
        if (!self) return false;
        // The callback holds its own guarded pointer, because progress may still arrive after the
        // row is gone.
        const bool ok = !target.isEmpty() &&
                        core::TUtils::DownloadFile(url, target, [self](qint64 total, qint64 count, quint8 percent) {
                            if (!self) return;
                            self->LabelHiz->SetCaption(core::TUtils::FormatBytes(count, true) + QStringLiteral("\r\n") +
                                                       core::TUtils::FormatBytes(total, true));
                            self->AProgres->setValue(percent);
                        });
        if (!self) return false;
        if (!ok) {
            vcl::ShowMessage(Baglam().Ceviri(QStringLiteral("Dosya İndirilemedi")) + QStringLiteral("\r\n") + url);
            return false;
        }
    }
    if (AList.IndirmeModu()) {
        // A file of that name already there stays, and counts as copied.
        const QString name = QFileInfo(target).fileName();
        const int error = win::CopyFileNoReplace(target, win::LocalPath(AList.DownloadFolder + name));
        if (error == 0 || error == EEXIST)
            ++AList.FTotalDownload;
        else
            AList.FKopyalanamayan << name + QStringLiteral(": ") + Baglam().Ceviri(rtl::SysErrorMessage(error));
    }
    // Also true after a failed copy: that failure waits in FKopyalanamayan for the message at the
    // end of StartInstall.
    return true;
}

bool TAppPanel::Kur(TInstallerList& AList, QString& P) {
    QPointer<TAppPanel> self(this);
    const TKurulumBaglami& baglam = Baglam();
    Yazi(LabelDownload, baglam.Ceviri(QStringLiteral("Kuruluyor...")));
    // Set before the first early return, so that a cancel or a failed unpacking still has this
    // folder removed by Bitir.
    P = TempKlasoru() + QStringLiteral("setup/");
    QDir().mkpath(P);
    if (AList.Iptal) return false;

    const QString setup = DownloadFile();
    const QString unpackMessage =
        baglam.Ceviri(QStringLiteral("Kur dosyası açılırken hata meydana geldi. Dosya bozulmuş olabilir."));
    if (ZipKurulumu(FDownloadAdres)) {
        bool unpacked = false;
        try {
            unpacked = core::TUtils::ZipUnpack(setup, P);
        } catch (const std::exception&) {
            unpacked = false;
        }
        QString found;
        if (unpacked) {
            // Looks at the top level of the folder only, and letter case counts, so Setup.exe is
            // not found. There is no break: of a_setup.exe and b_setup.exe the later name wins.
            const QStringList files = QDir(P).entryList(QDir::Files, QDir::Name);
            for (const QString& name : files)
                if (name.contains(QLatin1String("setup.exe"))) found = P + name;
        }
        if (found.isEmpty()) {
            // Not unpacked, or nothing in it to start.
            Bilgi(unpackMessage);
            return false;
        }
        // What P names decides what Bitir deletes. Here it is a file in Temp/setup/, so that
        // folder goes and the downloaded zip stays in Temp.
        P = found;
    } else {
        // The setup lies directly in Temp, so Bitir removes the whole Temp folder with it.
        P = setup;
    }
    SetSkinSection(QStringLiteral("SELECTION"));
    CalistirilabilirYap(P);

    TKurulumPenceresi* pencere = baglam.Pencere;
    const bool hizli = pencere && pencere->HizliKurulum();
    const QString title = LabelProgramAdi->Caption();
    if (rtl::SameText(AppInfo->AppKodSaf(), QLatin1String(KodKurulum))) {
        Bilgi(baglam.Ceviri(
            QStringLiteral("Tamam butonuna bastıktan sonra Mirlet Kurulum programı kendisini güncelleyecek.")));
        const QStringList args =
            hizli ? QStringList{QStringLiteral("/NOCANCEL"), QStringLiteral("/SILENT")} : QStringList();
        // Not waited for, because this process ends as soon as the new one has started. The return
        // after ProgramBitir is reached only when a replacement function comes back.
        const win::ProcessResult started = win::StartProgramNoWait(P, args);
        if (started.Started) {
            ProgramBitir()(0);
            return true;
        }
        Bilgi(baglam.Ceviri(QStringLiteral("Kurulum programı başlatılamadı.")) + QStringLiteral("\r\n") + title +
              QStringLiteral("\r\n") + started.ErrorText);
        return false;
    }

    const QString surucu = SurucuHarfi(pencere ? pencere->Surucu() : QStringLiteral("C"));
    if (surucu.isEmpty()) return false; // refused with its message before the loop
    // FireBird is looked for anew for each product, so one installed earlier in the same run is
    // taken into account.
    const QStringList args =
        win::SplitParameters(KurulumParametreleri(hizli, core::TUtils::FireBirdIsInstall(), surucu));
    const win::ProcessResult result = win::StartProgramAndWait(P, args);
    if (!self) return false;

    // Success needs all three: started, not crashed, exit code 0. The messages below tell a setup
    // that never started from one that ended badly.
    const bool ok = result.Started && !result.Crashed && result.ExitCode == 0;
    if (!ok) {
        const QString why = !result.Started ? baglam.Ceviri(QStringLiteral("Kurulum programı başlatılamadı."))
                                            : baglam.Ceviri(QStringLiteral("Kurulum programı hata ile sonlandı.")) +
                                                  QStringLiteral(" (") + QString::number(result.ExitCode) + u')';
        Bilgi(why + QStringLiteral("\r\n") + title);
        if (!self) return false;
    }
    // Read again after a failure too, so the row shows what is really installed. Only when that
    // equals the selected version do the tick and the warning picture go.
    AppInfo->KurulumSonrasiOku();
    Yazi(LabelInstalled,
         AppInfo->Versiyon.FVersiyon.isEmpty() ? QStringLiteral("Bilinmiyor...") : AppInfo->Versiyon.FVersiyon);
    if (SelectVersiyon().FVersiyonInt == AppInfo->Versiyon.FVersiyonInt) {
        CheckProcess->SetVisible(false);
        ResimGoster(0);
    }
    // A setup that ran counts, whatever its result: its failure has been reported above.
    ++AList.FTotalInstall;
    return ok;
}

// Undoes what Download did to the row; ABolum is the skin section saved there before the first
// change. TempIcindeSil refuses a folder outside Temp, so a wrong P deletes nothing elsewhere.
void TAppPanel::Bitir(const QString& P, const QString& ABolum) {
    SetSkinSection(ABolum);
    SetHeight(Height() - IlerlemeYuksekligi);
    AProgres->setVisible(false);
    LabelHiz->SetVisible(false);
    LabelDownload->SetVisible(false);
    const QString folder = Klasoru(P);
    if (!folder.isEmpty()) TempIcindeSil(folder);
}

} // namespace installer
