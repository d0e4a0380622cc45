// The web version check against a version-check service on 127.0.0.1: due or not, the hidden and the
// on-demand check, the update button, a service that is down or answers garbage, and the automatic check
// every few days by the per-machine settings file.

#include "GeneralTestSupport.h"

#include "general/RYSurumKontrol.h"
#include "general/RyGenelU.h"
#include "general/SurumKontrolU7.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "support/http/HttpTestServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSlider>
#include <gtest/gtest.h>

using namespace general;
using testhttp::Reply;

namespace {

// Each test drives a TRYSurumKontrol against the local server. Members are destroyed in reverse
// order, so the modal seam ends before the shown list and the user function its lambda reads.
class VersionCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The day is pinned because the automatic check counts days; with the real clock the
        // stored dates could not be compared.
        SetToday(2026, 12, 16);
        // The path must match to the character. The & in the program code has to arrive as %26,
        // since a bare & would end the prg parameter and earn a 404. The lambda reads answer when
        // a request comes in, so a test may change the reply after SetUp.
        server.SetHandler([this](const testhttp::Request& r) {
            return r.path == "/surum.php?prg=MRL%26X" ? Reply::Ok(answer, "text/html") : Reply::Status(404);
        });
        check.RyGenel = &cmp;
        check.ProgName = QStringLiteral("Mirlet Ön Muhasebe");
        check.ProgKod = QStringLiteral("MRL&X");
        check.ProgVers = QStringLiteral("s9.02.04");
        check.WebServicePage = server.Url("/surum.php");
    }
    // The clock is set through a free function and outlives the fixture, so it is put back for the
    // tests that follow.
    void TearDown() override { rtl::ResetClock(); }

    // Only the date varies; the hour stays 9:00, so two steps one date apart are exactly 24 hours
    // apart.
    static void SetToday(int y, int m, int d) {
        rtl::SetClock([=] { return rtl::EncodeDateTime(y, m, d, 9, 0, 0, 0); });
    }
    QString Settings() const { return QString::fromLatin1(ReadFile(check.AyarDosyasi())); }
    // The count is cumulative over the whole test, so later expectations include the earlier
    // requests.
    int Requests() const { return int(server.Requests().size()); }

    TempProgramFolder home;
    BoxRecorder boxes;
    ShellRecorder shell;
    testhttp::HttpTestServer server;
    // Fields are NAME=value, parted by <br>. This version is one step above the local s9.02.04 of
    // SetUp, so an update is due unless a test changes either side.
    QByteArray answer = "SURUM=9.02.05<br>DOWNLOADLINK=http://127.0.0.1/indir/mirlet.exe<br>";
    TRyGenelCmp cmp{nullptr};
    TRYSurumKontrol check{nullptr};
    // The forms shown modally, and what the user does with each.
    std::vector<TSurumKontrolF*> shown;
    // Left empty, the form counts as shown and closed at once without any input.
    std::function<void(TSurumKontrolF*)> user;
    // Stands in for the modal display and runs no event loop of its own. A user function that
    // waits for a timer or a network reply must therefore process events itself.
    ScopedSeam<vcl::TShowModalFunc> modal{vcl::SetShowModalFunc, [this](vcl::TForm* f) {
                                              auto* form = qobject_cast<TSurumKontrolF*>(f);
                                              shown.push_back(form);
                                              if (user) user(form);
                                          }};
};

} // namespace

// The result of Execute and the showing of the form must agree in each case. "abc" would sort
// above "9.0" as plain text, so its false shows that a version without digits is refused rather
// than compared.
TEST_F(VersionCheckTest, HiddenCheckShowsTheFormOnlyWhenAnUpdateIsDue) {
    struct Case {
        QByteArray reply;
        const char* local;
        bool due;
    } cases[] = {
        {"SURUM=9.02.05<br>DOWNLOADLINK=http://127.0.0.1/a.exe", "s9.02.04", true},
        {"SURUM=9.02.04<br>DOWNLOADLINK=http://127.0.0.1/a.exe", "s9.02.04", false},
        {"SURUM=9.01.09", "s9.02.04", false},
        // Only as many characters of the local text as the server's version has: "9.0" < "9.2".
        {"SURUM=9.2", "s9.02.04", true},
        {"SURUM=abc", "s9.02.04", false},
        {"<html>garbage</html>", "s9.02.04", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        answer = c.reply;
        // The fixture's list grows over the whole test; without clearing it the count would
        // include the forms of earlier cases.
        shown.clear();
        check.ProgVers = QString::fromLatin1(c.local);
        EXPECT_EQ(check.Execute(true), c.due);
        EXPECT_EQ(shown.size(), c.due ? 1u : 0u);
    }
    EXPECT_TRUE(boxes.boxes.empty());
    // A hidden check with no update due writes nothing.
    EXPECT_FALSE(QFileInfo::exists(check.AyarDosyasi()));
}

// In a hidden check the answer is already in when the form appears, so the waiting panel is gone
// and the user function needs no event loop.
TEST_F(VersionCheckTest, TheDueFormShowsTheFactsAndOpensTheDownloadAddress) {
    user = [](TSurumKontrolF* form) {
        EXPECT_EQ(form->LabelPAdi->Caption(), QStringLiteral("Mirlet Ön Muhasebe"));
        EXPECT_EQ(form->LabelPKodu->Caption(), QStringLiteral("MRL&X"));
        EXPECT_EQ(form->LabelPSurum->Caption(), QStringLiteral("9.02.05"));
        // The local version is shown without its leading "s", in the same shape as the server's.
        EXPECT_EQ(form->LabelKSurum->Caption(), QStringLiteral("9.02.04"));
        EXPECT_EQ(form->LabelDurum->Caption(), QStringLiteral("Güncelleme Yapılmalı."));
        EXPECT_TRUE(form->PanelGuncel->Visible());
        EXPECT_FALSE(form->PanelBekleme->Visible());
        // The click goes through the shell seam, which records the address instead of starting a
        // browser.
        form->ButtonGuncelle->click();
    };
    EXPECT_TRUE(check.Execute(true));
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened[0].toString(), QStringLiteral("http://127.0.0.1/indir/mirlet.exe"));
    // Closing the form keeps the automatic-check choices.
    EXPECT_TRUE(Settings().contains(QLatin1String("OTOKONTROL=False")));
    // The test wrote no settings file, so these are the starting choices: automatic check off,
    // seven days.
    EXPECT_TRUE(Settings().contains(QLatin1String("ARALIK=7")));
}

// A download field holding a local path must not reach the shell, or the server's reply could
// start a program. The news address is built from the form's GuncelProgKodu as id and from the
// local version, not the server's 9.03.00: "s9.02.04" becomes surum=02.04.
TEST_F(VersionCheckTest, AnAddressThatIsNoWebPageOpensTheNewsPageInstead) {
    ScopedEnv news("MIRLET_NEWS_SITE", QStringLiteral("https://haber.example"));
    answer = "SURUM=9.03.00<br>DOWNLOADLINK=/usr/bin/xterm";
    user = [](TSurumKontrolF* form) {
        // Must be set before the click, because the address is put together from it.
        form->GuncelProgKodu = QStringLiteral("12");
        form->ButtonGuncelle->click();
    };
    EXPECT_TRUE(check.Execute(true));
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened[0].toString(),
              QStringLiteral("https://haber.example/programlar/guncelhaber.php?id=12&surum=02.04"));
}

// Hiding the button changes only what the user sees: PanelTamam takes the place of PanelGuncel,
// the message follows the status after a blank, and Execute still returns true.
TEST_F(VersionCheckTest, WithoutTheUpdateButtonTheStatusCarriesTheMessage) {
    check.UpdateButtonVisible = false;
    check.UpdateMessageText = QStringLiteral("Yöneticinize başvurunuz.");
    user = [](TSurumKontrolF* form) {
        EXPECT_FALSE(form->PanelGuncel->Visible());
        EXPECT_TRUE(form->PanelTamam->Visible());
        EXPECT_EQ(form->LabelDurum->Caption(), QStringLiteral("Güncelleme Yapılmalı. Yöneticinize başvurunuz."));
    };
    EXPECT_TRUE(check.Execute(true));
}

TEST_F(VersionCheckTest, AServiceThatIsDownGivesNoUpdate) {
    // Nothing listens on this port, so the connection fails without depending on an outside
    // network.
    check.WebServicePage = QStringLiteral("http://127.0.0.1:%1/surum.php").arg(testhttp::ClosedPort());
    // Hidden: no message; the never-shown form still writes its choices when it closes.
    EXPECT_FALSE(check.Execute(true));
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(Settings().contains(QLatin1String("OTOKONTROL=False")));

    // On demand the user is told.
    user = [](TSurumKontrolF* form) {
        // The failing request is handled while events are processed, and the loop ends when the
        // form goes away by itself. The deadline keeps a form that stays open from hanging the
        // test run.
        const QDeadlineTimer deadline(60000);
        while (form->isVisible() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    EXPECT_FALSE(check.Execute(false));
    // The hidden run above left the list empty, so this one box belongs to the on-demand run.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              QStringLiteral("İstek zaman aşımına uğradı.\r\nLütfen internet bağlantınızı kontrol ediniz."));
}

TEST_F(VersionCheckTest, OnDemandTheTimerRunsTheCheckOnceTheFormIsShown) {
    // Makes the panel with the automatic-check choices visible on the form.
    check.OtoKontrol = true;
    // Interval 12 differs from the default 7, so the slider can show 12 only if the file was read
    // before the form appeared. The year line is one the form does not edit.
    WriteFile(check.AyarDosyasi(), "OTOKONTROL=True\r\nARALIK=12\r\nSONKONTROLYIL=2026\r\n");
    user = [](TSurumKontrolF* form) {
        EXPECT_TRUE(form->PanelOtoKontrol->Visible());
        EXPECT_TRUE(form->CheckBoxOtoKontrol->Checked());
        EXPECT_EQ(form->TrackBarOtoKontrol->value(), 12);
        EXPECT_EQ(form->LabelOtoKontrol->Caption(), QStringLiteral("12"));
        const QDeadlineTimer deadline(60000);
        // The waiting panel disappears once the answer has been handled; before that YeniSurumVar
        // says nothing about the server.
        while (form->PanelBekleme->Visible() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(form->YeniSurumVar);
        form->TrackBarOtoKontrol->setValue(20);
        form->CheckBoxOtoKontrol->SetChecked(false);
        form->ButtonKapat->click();
    };
    EXPECT_TRUE(check.Execute(false));
    EXPECT_EQ(Requests(), 1);
    // The whole file is compared: both choices are replaced in place, the year line survives, and
    // no day or month is added, so an on-demand check does not move the date of the last automatic
    // one.
    EXPECT_EQ(Settings(), QStringLiteral("OTOKONTROL=False\r\nARALIK=20\r\nSONKONTROLYIL=2026\r\n"));
}

// The form's action "Kapat" closes it, as both buttons do (the settings are written on every closing).
TEST_F(VersionCheckTest, TheKapatActionClosesTheForm) {
    check.OtoKontrol = true;
    user = [](TSurumKontrolF* form) {
        // The action is looked up by its component name, so renaming it breaks this test. The
        // ASSERT below leaves only the lambda, not the test.
        auto* kapat = dynamic_cast<vcl::TAction*>(form->FindComponent(QStringLiteral("Kapat")));
        ASSERT_NE(kapat, nullptr);
        const QDeadlineTimer deadline(60000);
        while (form->PanelBekleme->Visible() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // A value other than the default shows that closing through the action wrote the file.
        form->TrackBarOtoKontrol->setValue(9);
        EXPECT_TRUE(kapat->Execute());
        EXPECT_FALSE(form->isVisible());
    };
    EXPECT_TRUE(check.Execute(false));
    EXPECT_TRUE(Settings().contains(QLatin1String("ARALIK=9"))) << Settings();
}

TEST_F(VersionCheckTest, AutomaticCheckRunsEveryFewDays) {
    answer = "SURUM=9.02.04";
    // The steps build on each other through the settings file and must stay in this order. The
    // 22nd is six days after the 16th, so nothing is asked; the 23rd is the seventh day, asks and
    // becomes the new start, which makes the 30th the next.
    struct Step {
        int month, day;
        int requests;     // made so far
        const char* last; // the stored day of the last check
    } steps[] = {
        {12, 16, 0, "SONKONTROLGUN=16"}, // the new file delays the first check by seven days
        {12, 22, 0, "SONKONTROLGUN=16"}, {12, 23, 1, "SONKONTROLGUN=23"},
        {12, 24, 1, "SONKONTROLGUN=23"}, {12, 30, 2, "SONKONTROLGUN=30"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.day);
        SetToday(2026, s.month, s.day);
        check.OtoKontrolYap();
        EXPECT_EQ(Requests(), s.requests);
        EXPECT_TRUE(Settings().contains(QLatin1String(s.last))) << Settings();
    }
    EXPECT_TRUE(Settings().startsWith(QLatin1String("OTOKONTROL=True\r\nARALIK=7\r\n"))) << Settings();

    // Switched off: never checks.
    WriteFile(check.AyarDosyasi(),
              "OTOKONTROL=False\r\nARALIK=7\r\nSONKONTROLGUN=1\r\nSONKONTROLAY=1\r\nSONKONTROLYIL=2020\r\n");
    // The stored date is years back, so only OTOKONTROL=False holds the check off and the count
    // stays at 2.
    check.OtoKontrolYap();
    EXPECT_EQ(Requests(), 2);
    // Unreadable dates count from 1.1.1980.
    WriteFile(check.AyarDosyasi(), "OTOKONTROL=True\r\nARALIK=x\r\nSONKONTROLGUN=31\r\nSONKONTROLAY=2\r\n");
    // 31 February is no date and the year is missing, so the check is long overdue; the interval
    // "x" does not stop it either.
    check.OtoKontrolYap();
    EXPECT_EQ(Requests(), 3);
}

TEST_F(VersionCheckTest, TheGeneralComponentRunsAHiddenCheck) {
    // The component builds its own check, so the address comes from this variable and not from the
    // fixture's check object.
    ScopedEnv page("MIRLET_VERSION_SERVICE", server.Url("/surum.php"));
    EXPECT_TRUE(cmp.WebdeSurumKontrol(QStringLiteral("MRL&X"), QStringLiteral("Mirlet"), QStringLiteral("s9.02.04")));
    EXPECT_EQ(shown.size(), 1u);
    // The same version as the server's gives false, which shows that the result follows the
    // comparison and not merely a reachable service.
    EXPECT_FALSE(cmp.WebdeSurumKontrol(QStringLiteral("MRL&X"), QStringLiteral("Mirlet"), QStringLiteral("s9.02.05")));
}

// The check's form takes the caption of the application's main form, wherever the component sits.
TEST_F(VersionCheckTest, TheGeneralComponentsCheckTakesTheMainFormsCaption) {
    ScopedEnv page("MIRLET_VERSION_SERVICE", server.Url("/surum.php"));
    vcl::TForm main, list;
    main.SetCaption(QStringLiteral("Mirlet Ön Muhasebe"));
    list.SetCaption(QStringLiteral("Cari Liste"));
    vcl::SetApplicationMainForm(&main);
    QStringList captions;
    user = [&](TSurumKontrolF* form) { captions << form->Caption(); };
    vcl::TObjectComponent dataModule;
    // One component is owned by something that is not a form, the other by a form with its own
    // caption; neither owner may decide the caption.
    TRyGenelCmp onModule(&dataModule), onList(&list);
    for (TRyGenelCmp* g : {&onModule, &onList})
        EXPECT_TRUE(
            g->WebdeSurumKontrol(QStringLiteral("MRL&X"), QStringLiteral("Mirlet"), QStringLiteral("s9.02.04")));
    // The main form is application-wide state. It is cleared before the local form is destroyed,
    // or later tests would find a dangling pointer.
    vcl::SetApplicationMainForm(nullptr);
    EXPECT_EQ(captions, QStringList({"Mirlet Ön Muhasebe", "Mirlet Ön Muhasebe"}));
}
