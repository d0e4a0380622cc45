// The message form that the user can switch off, and its "DSA.ini".
#include "ControlsTestSupport.h"
#include "controls/K_DSA_MesajU.h"
#include "controls/sBitBtnRY.h"
#include "general/RyGenelU.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/StdCtrls.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using controls::ShowDSAMesaj;
using controls::TK_DSA_MesajF;

namespace {

// Runs ShowDSAMesaj against a temporary home and checks both the form and what it leaves in
// "DSA.ini". Show installs a ScopedModal, makes the call and tells whether a form came up, while
// the test's callback plays the user. The choice is stored per message name in the [DSA] section:
// 0 suppresses the message, 1 keeps it. Since the file outlasts a call, several Show calls in one
// test build on each other. The member home comes before genel so that it is constructed first and
// destroyed last.
struct DSAFixture : ::testing::Test {
    TempHome home;
    general::TRyGenelCmp genel;
    QString IniPath() { return genel.IniDizini() + "DSA.ini"; }
    void WriteIni(const QByteArray& bytes) {
        QFile f(IniPath());
        // ASSERT_TRUE leaves only this helper on failure; the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray ReadIni() {
        QFile f(IniPath());
        // The marker keeps a file that cannot be opened apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // Shows the message once; `user` acts on the form. Answers whether the form was shown.
    bool Show(const QString& name, std::function<void(TK_DSA_MesajF*)> user, int seconds = 0, bool autoClose = false) {
        ScopedModal modal([&](vcl::TForm* f) { user(static_cast<TK_DSA_MesajF*>(f)); });
        ShowDSAMesaj(&genel, "Yedek alınmadı.", name, seconds, autoClose);
        // A suppressed message leaves the count at 0, and then `user` has not run either.
        return modal.shown == 1;
    }
};

void PressOk(TK_DSA_MesajF* f) {
    f->RyWinButton1->click();
}

} // namespace

TEST_F(DSAFixture, AFirstMessageIsShownAndTheChoiceIsKeptPerName) {
    // Both flags start at the opposite of what is expected, so a callback that never runs fails
    // the test.
    bool focusedOk = false, countdownShown = true;
    QString text;
    int clientHeight = 0;
    EXPECT_TRUE(Show("YEDEK", [&](TK_DSA_MesajF* f) {
        text = f->LabelMesaj->Caption();
        focusedOk = f->focusWidget() == f->RyWinButton1;
        countdownShown = f->LabelOTOKAPAT->Visible();
        clientHeight = f->ClientHeight();
        EXPECT_FALSE(f->JvTimer1->Enabled());
        EXPECT_EQ(f->CheckDSA->Caption(), "Bu mesajı bir daha gösterme");
        EXPECT_FALSE(f->CheckDSA->Checked());
        PressOk(f);
    }));
    EXPECT_EQ(text, "Yedek alınmadı.");
    EXPECT_TRUE(focusedOk);
    EXPECT_FALSE(countdownShown);
    EXPECT_LT(clientHeight, 167) << "the countdown's row goes";
    EXPECT_EQ(ReadIni(), "[DSA]\r\nYEDEK=1\r\n");

    // Ticked: switched off, and from then on neither shown nor written.
    EXPECT_TRUE(Show("YEDEK", [](TK_DSA_MesajF* f) {
        f->CheckDSA->SetChecked(true);
        PressOk(f);
    }));
    EXPECT_EQ(ReadIni(), "[DSA]\r\nYEDEK=0\r\n");
    // YEDEK=0 is in the file now, so no form comes up and PressOk is not called.
    EXPECT_FALSE(Show("YEDEK", PressOk));
    EXPECT_EQ(ReadIni(), "[DSA]\r\nYEDEK=0\r\n");
    // Another name is its own.
    EXPECT_TRUE(Show("GUNCELLEME", [](TK_DSA_MesajF* f) { f->Close(); }));
    // Closing without OK also stores 1, and the entry of the other name stays as it was.
    EXPECT_EQ(ReadIni(), "[DSA]\r\nYEDEK=0\r\nGUNCELLEME=1\r\n");
}

TEST_F(DSAFixture, TheCountdownClosesTheFormAndATickedBoxStillSwitchesItOff) {
    QStringList labels;
    bool closed = false;
    EXPECT_TRUE(Show(
        "SAYAC",
        [&](TK_DSA_MesajF* f) {
            EXPECT_TRUE(f->JvTimer1->Enabled());
            EXPECT_EQ(f->JvTimer1->Interval(), 1000);
            EXPECT_TRUE(f->LabelOTOKAPAT->Caption().isEmpty());
            for (int tick = 0; tick < 3 && f->isVisible(); ++tick) {
                // The box is ticked only before the last tick, so the stored 0 proves that it is
                // read when the countdown closes the form, not earlier.
                if (tick == 2) f->CheckDSA->SetChecked(true);
                // The handler is called directly, so the test does not wait for real seconds.
                // Starting from 3, the three calls show 2, 1 and 0, and the last one closes the
                // form.
                f->JvTimer1->OnTimer(f->JvTimer1);
                labels << f->LabelOTOKAPAT->Caption();
            }
            closed = !f->isVisible() && !f->JvTimer1->Enabled();
        },
        3, true));
    EXPECT_EQ(labels, QStringList({"2 saniye sonra pencere kapanacaktır.", "1 saniye sonra pencere kapanacaktır.",
                                   "0 saniye sonra pencere kapanacaktır."}));
    EXPECT_TRUE(closed);
    EXPECT_EQ(ReadIni(), "[DSA]\r\nSAYAC=0\r\n");
}

TEST_F(DSAFixture, ShortCountdownsCloseAtTheFirstTick) {
    // Closing on exactly 0 would work for 1 but let 0 and -2 count on below zero.
    for (int seconds : {1, 0, -2}) {
        int ticks = 0;
        EXPECT_TRUE(Show(
            "KISA",
            [&](TK_DSA_MesajF* f) {
                // The limit of 5 ends the loop if the form never closes.
                while (f->isVisible() && ticks < 5) {
                    f->JvTimer1->OnTimer(f->JvTimer1);
                    ++ticks;
                }
            },
            seconds, true));
        EXPECT_EQ(ticks, 1) << seconds;
    }
}

TEST_F(DSAFixture, OddAndDamagedFilesDecideAsTheProfileFunctionsRead) {
    struct Case {
        QByteArray file;
        bool shown;
    };
    // Only a value that reads as the number 0 suppresses the message: "00" and "$0" do, whatever
    // the letter case, the spaces around it or the line ends. Empty, non-numeric or missing values
    // show it. Of two entries for one key the first counts, so A=1 before A=0 shows it. The binary
    // case states its length because it contains zero bytes, which would end a plain string early.
    const Case cases[] = {
        {"[DSA]\r\nA=0\r\n", false},
        {"[dsa]\r\na=0\r\n", false},
        {"[DSA]\r\nA = 0 \r\n", false},
        {"[DSA]\r\nA=00\r\n", false},
        {"[DSA]\r\nA=$0\r\n", false},
        {"\xEF\xBB\xBF[DSA]\r\nA=0\r\n", false},
        {"[DSA]\nA=0", false},
        {"[DSA]\r\nA=1\r\n", true},
        {"[DSA]\r\nA=-1\r\n", true},
        {"[DSA]\r\nA=true\r\n", true},
        {"[DSA]\r\nA=\r\n", true},
        {"[DSA]\r\nA=1\r\nA=0\r\n", true},
        {"A=0\r\n", true},
        {"[Other]\r\nA=0\r\n", true},
        {"[DSA]\r\n;A=0\r\n", true},
        {QByteArray("\x00\xFF\x01[DSA\x00]\r\nA\x00=0", 15), true},
        {"", true},
    };
    for (const Case& c : cases) {
        WriteIni(c.file);
        EXPECT_EQ(Show("A", PressOk), c.shown) << c.file.toStdString();
        if (c.shown) {
            // Even a damaged file must hold the new choice afterwards; what became of its other
            // content is left open.
            EXPECT_TRUE(ReadIni().contains("A=1")) << c.file.toStdString();
        }
    }
}

TEST_F(DSAFixture, AnUnwritableFileIsReportedNotFatal) {
    // mkpath cannot make a folder where a file of that name exists.
    QFile::remove(IniPath());
    ASSERT_TRUE(QDir().mkpath(IniPath())); // a folder where the file should be
    QStringList errors;
    auto old = vcl::SetExceptionHandler([&](std::exception_ptr e) { errors << vcl::ExceptionMessage(e); });
    EXPECT_TRUE(Show("A", PressOk));
    // The handler refers to the local `errors`, so the old one is put back before that list goes
    // out of scope.
    vcl::SetExceptionHandler(old);
    EXPECT_EQ(errors.size(), 1);
}

// The form is centred on the application's main form, wherever the general component sits.
TEST_F(DSAFixture, TheFormIsCentredOnTheApplicationsMainForm) {
    vcl::TForm main;
    main.setGeometry(40, 30, 500, 400);
    main.Show();
    vcl::SetApplicationMainForm(&main);
    QRect placed;
    EXPECT_TRUE(Show("YER", [&](TK_DSA_MesajF* f) {
        // Shown explicitly so that the form has its final place before its frame is read.
        f->Show();
        placed = f->frameGeometry();
        f->Close();
    }));
    // `main` is a local, so the application must not keep pointing to it after the test.
    vcl::SetApplicationMainForm(nullptr);
    // manhattanLength adds the horizontal and vertical offsets, so one pixel of rounding in each
    // direction is allowed.
    EXPECT_LE((placed.center() - main.frameGeometry().center()).manhattanLength(), 2)
        << placed.x() << "," << placed.y() << " in " << main.frameGeometry().x() << "," << main.frameGeometry().y();
}
