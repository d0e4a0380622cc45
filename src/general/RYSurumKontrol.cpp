/*
 * Runs a version check through a TSurumKontrolF form and decides from a per-machine settings file
 * whether an automatic one is due. Execute copies the component's fields into a fresh form, starts
 * its steps, then takes back the download address and the verdict. OtoKontrolYap compares the date
 * in the file with today, calls Execute hidden and stores the new date. WebdeSurumKontrol makes a
 * hidden check with a temporary component.
 */
#include "general/RYSurumKontrol.h"

#include "general/RyGenelU.h"
#include "general/SurumKontrolU7.h"

#include "core/SystemSettings.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/DriveMap.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <memory>

namespace general {

namespace {

// Missing, blank or non-numeric text gives the fallback; a number that parses is returned
// unchecked, even zero or negative.
int IntValue(const rtl::TStringList& list, const char* key, int fallback) {
    bool ok = false;
    const int n = list.Values(QString::fromLatin1(key)).trimmed().toInt(&ok);
    return ok ? n : fallback;
}

// Three plain numbers under separate keys keep the stored date independent of the user's date
// format.
void StoreToday(rtl::TStringList& list) {
    int year = 0, month = 0, day = 0;
    rtl::DecodeDate(rtl::Date(), year, month, day);
    list.SetValues(QStringLiteral("SONKONTROLGUN"), QString::number(day));
    list.SetValues(QStringLiteral("SONKONTROLAY"), QString::number(month));
    list.SetValues(QStringLiteral("SONKONTROLYIL"), QString::number(year));
}

void Save(const rtl::TStringList& list, const QString& file) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    list.SaveToFile(file, rtl::TextEncoding::Ansi);
}

} // namespace

TRYSurumKontrol::TRYSurumKontrol(vcl::TComponent* AOwner)
    : vcl::TObjectComponent(AOwner), Host(core::settings::FtpHost()), UserName(core::settings::FtpUserName()),
      Password(core::settings::FtpPassword()), GetFileName(QStringLiteral("version.dll")),
      LCompany(QStringLiteral("KORVENTA Yazılım")), WebServicePage(core::settings::VersionServicePage()) {}

TRYSurumKontrol::~TRYSurumKontrol() = default;

// Empty while no general component is set; OtoKontrolYap then gives up before touching a file.
QString TRYSurumKontrol::AyarDosyasi() const {
    if (!RyGenel) return QString();
    return QStringLiteral("%1guncellemeayar_%2.ini").arg(RyGenel->IniDizini(), RyGenel->GetMachine());
}

bool TRYSurumKontrol::Execute(bool GizliKontrol) {
    const auto form = std::make_unique<TSurumKontrolF>(nullptr);
    form->ASurumKontrol = this;
    form->RyGenel = RyGenel;
    form->SetCaption(Caption);
    form->Image1->SetPicture(Picture);
    form->ProgName = ProgName;
    form->ProgKod = ProgKod;
    form->ProgVers = ProgVers;
    form->DwnlAdres = DwnlAdres;
    form->WebServicePage = WebServicePage;
    form->AyarDosyasi = AyarDosyasi();
    form->FUpdateButtonVisible = UpdateButtonVisible;
    form->FUpdateMessageText = UpdateMessageText;
    form->PanelOtoKontrol->SetVisible(OtoKontrol);
    if (GizliKontrol) {
        form->ShowStep();
        form->CheckStep();
        if (form->YeniSurumVar) form->ShowModal();
    } else {
        // The raw pointer stays valid because the form lives until Execute returns, after
        // ShowModal has ended.
        form->OnShow = [f = form.get()](QObject*) { f->ShowStep(); };
        form->ShowModal();
    }
    // Both results must be read here, as the form is freed on return.
    DwnlAdres = form->DwnlAdres;
    return form->YeniSurumVar;
}

// The file's OTOKONTROL entry switches this check; the OtoKontrol member only decides whether the
// form shows its panel.
void TRYSurumKontrol::OtoKontrolYap() {
    const QString name = AyarDosyasi();
    if (name.isEmpty()) return;
    const QString file = win::LocalPath(name);
    rtl::TStringList settings;
    try {
        if (QFileInfo::exists(file)) {
            settings.LoadFromFile(file);
        } else {
            // A first run counts today as the last check, so with ARALIK=7 the first hidden check
            // comes seven days later.
            settings.Add(QStringLiteral("OTOKONTROL=True"));
            settings.Add(QStringLiteral("ARALIK=7"));
            StoreToday(settings);
            Save(settings, file);
        }
    } catch (const rtl::Exception&) {
        return;
    }
    // The match is exact: "true", "1" or a missing entry all mean off.
    if (settings.Values(QStringLiteral("OTOKONTROL")) != QLatin1String("True")) return;
    rtl::TDateTime last = 0;
    // An impossible date such as 31 February falls back to 1980, which makes the check due at any
    // ordinary interval.
    if (!rtl::TryEncodeDate(IntValue(settings, "SONKONTROLYIL", 1980), IntValue(settings, "SONKONTROLAY", 1),
                            IntValue(settings, "SONKONTROLGUN", 1), last))
        last = rtl::EncodeDate(1980, 1, 1);
    // Last check on the 1st with ARALIK=7: on the 7th the difference is 6 and nothing happens, on
    // the 8th it is 7 and the check runs. A stored date in the future gives a negative difference
    // and waits.
    if (std::floor(rtl::Date() - last) < IntValue(settings, "ARALIK", 7)) return;
    // The answer is ignored and the date stored either way; an exception leaves the old date, so
    // the check stays due.
    Execute(true);
    // The form may have written its own values meanwhile.
    try {
        if (QFileInfo::exists(file)) settings.LoadFromFile(file);
        StoreToday(settings);
        Save(settings, file);
    } catch (const rtl::Exception&) {
    }
}

// Ignores the automatic check's interval and stores no check date itself.
bool TRyGenelCmp::WebdeSurumKontrol(const QString& aProgKodu, const QString& aProgAdi, const QString& aVersiyon) {
    vcl::TForm* main = vcl::ApplicationMainForm();
    const auto check = std::make_unique<TRYSurumKontrol>(nullptr);
    check->RyGenel = this;
    check->Caption = main ? main->Caption() : QString();
    check->SaveFileName = IniDizini() + QStringLiteral("Vers.kva");
    check->ProgName = aProgAdi;
    check->ProgKod = aProgKodu;
    check->ProgVers = aVersiyon;
    return check->Execute(true);
}

} // namespace general
