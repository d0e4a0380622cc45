/*
 * Exercises the skin manager against a per-computer settings file in a temporary folder, with the
 * machine name and the running of its dialog replaced by hooks. The fixture comes first so that
 * the hooks are in place; a test may then write the file, and SetIniDizini makes a manager load
 * it. Customize reaches the test's `user` callback through the runner, so the checks on the open
 * dialog run inside that call. An active skin alters the palette of the whole application, so
 * tests that activate one switch it off or destroy the manager before they end.
 */
#include "controls/RySkinSettingU.h"
#include "controls/sSkinManagerRY.h"

#include "Settle.h"
#include "general/RyGenelU.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtti/ObjectHandles.h"
#include "platform/vcl/Messages.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using controls::TRySkinSettingF;
using controls::TsSkinManagerRY;

namespace {

// A user folder, a computer name and a dialog that acts as the user.
struct SkinFixture {
    QTemporaryDir dir;
    // The hook reads this at each call, so changing it in mid-test makes managers loaded
    // afterwards act as another computer.
    QString machine = "MUHASEBE-PC";
    TsSkinManagerRY::TMachineNameFunc oldMachine;
    // May stay empty: the dialog is then shown and hidden with no action.
    std::function<void(TRySkinSettingF*)> user;
    int dialogs = 0;
    TsSkinManagerRY::TDialogRunner oldRunner;
    SkinFixture() {
        oldMachine = TsSkinManagerRY::SetMachineNameFunc([this] { return machine; });
        // No modal loop runs here. Clicks made by `user` are handled directly, and whatever they
        // leave in ModalResult goes back to the caller.
        oldRunner = TsSkinManagerRY::SetDialogRunner([this](TRySkinSettingF* d) {
            ++dialogs;
            d->show(); // FormShow fills the dialog from the manager
            if (user) user(d);
            d->hide();
            return d->ModalResult();
        });
    }
    // Both hooks capture this fixture, so they must be gone before its members are.
    ~SkinFixture() {
        TsSkinManagerRY::SetMachineNameFunc(oldMachine);
        TsSkinManagerRY::SetDialogRunner(oldRunner);
    }
    QString Folder() const { return dir.path() + "/"; }
    // Call it before SetIniDizini, with `machine` already set, since the name is built from it.
    // The file closes when `f` goes out of scope, so a manager loaded next finds the whole text.
    void Write(const QString& text) {
        QFile f(Folder() + "Skin_" + machine + ".ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
};

} // namespace

TEST(TsSkinManagerRY, WithoutAFileTheDefaultsAreTakenAndTheDialogShowsThem) {
    SkinFixture s;
    TsSkinManagerRY m;
    EXPECT_FALSE(m.DefaultActive());
    m.SetIniDizini(s.dir.path()); // a trailing separator is added
    EXPECT_EQ(m.GetFileName(), s.Folder() + "Skin_MUHASEBE-PC.ini");
    EXPECT_FALSE(m.Active());
    EXPECT_EQ(m.SkinName(), "Topaz (internal)");
    EXPECT_EQ(m.SkinDirectory(), "C:\\KORVENTA\\SKINS");
    s.user = [](TRySkinSettingF* d) {
        EXPECT_EQ(d->ComboTEMA->Text(), "Topaz (internal)");
        EXPECT_FALSE(d->CheckTema->Checked());
        EXPECT_EQ(d->DirEditTEMA->Text(), "C:\\KORVENTA\\SKINS");
        EXPECT_TRUE(d->DirEditTEMA->ReadOnly());
        EXPECT_TRUE(d->sBitBtn1->Default() && d->sBitBtn1->Cancel());
        EXPECT_EQ(d->sBitBtn2->ModalResult(), vcl::mrOk);
        EXPECT_EQ(d->sTrackBar1->maximum(), 360);
        EXPECT_EQ(d->sTrackBar1->tickInterval(), 36);
        EXPECT_EQ(d->sTrackBar2->minimum(), -100);
    };
    m.Customize();
    // Also proves that the callback ran; its expectations would otherwise be skipped unnoticed.
    EXPECT_EQ(s.dialogs, 1);
    EXPECT_FALSE(QFile::exists(m.GetFileName())) << "looking writes nothing";

    TsSkinManagerRY on;
    // Set before the folder is given: with no file to load, this value decides whether the skin is
    // active.
    on.SetDefaultActive(true);
    on.SetIniDizini(s.Folder());
    EXPECT_TRUE(on.Active());
    on.SetActive(false);
}

TEST(TsSkinManagerRY, TamamStoresTheSevenKeysPerComputer) {
    SkinFixture s;
    TsSkinManagerRY m;
    m.SetIniDizini(s.Folder());
    s.user = [](TRySkinSettingF* d) {
        d->sTrackBar1->setValue(120);
        d->sTrackBar2->setValue(-40);
        d->CheckAnimation->SetChecked(true);
        d->CheckBoxExtendedBorder->SetChecked(true);
        d->sBitBtn1->Click();
        EXPECT_EQ(d->ModalResult(), vcl::mrOk);
    };
    m.Customize();
    // Read back from disk apart from the manager. The empty default makes a missing key fail, as
    // each expected value has text.
    const rtl::TMemIniFile ini(m.GetFileName());
    EXPECT_EQ(ini.ReadString("SKIN", "NAME", ""), "Topaz (internal)");
    EXPECT_EQ(ini.ReadString("SKIN", "HUE", ""), "120");
    EXPECT_EQ(ini.ReadString("SKIN", "SATURATION", ""), "-40");
    EXPECT_EQ(ini.ReadString("SKIN", "SKINDIR", ""), "C:\\KORVENTA\\SKINS");
    EXPECT_EQ(ini.ReadString("SKIN", "ACTIVE", ""), "0");
    EXPECT_EQ(ini.ReadString("SKIN", "WINDOWANIMATION", ""), "1");
    EXPECT_EQ(ini.ReadString("SKIN", "EXTENDEDBORDERS", ""), "1");

    // Another computer sharing the folder keeps its own file.
    s.machine = "KASA-PC";
    TsSkinManagerRY other;
    other.SetIniDizini(s.Folder());
    EXPECT_EQ(other.HueOffset(), 0);
    EXPECT_FALSE(QFile::exists(other.GetFileName()));
    s.machine = "MUHASEBE-PC";
    // A new manager, so the values can only come from the file and not from what `m` still holds.
    TsSkinManagerRY again;
    again.SetIniDizini(s.Folder());
    EXPECT_EQ(again.HueOffset(), 120);
    EXPECT_EQ(again.Saturation(), -40);
    EXPECT_TRUE(again.ExtendedBorders());
}

TEST(TsSkinManagerRY, KapatUndoesWhatWasNotStored) {
    SkinFixture s;
    s.Write("[SKIN]\r\nACTIVE=1\r\nHUE=30\r\n");
    TsSkinManagerRY m;
    m.SetIniDizini(s.Folder());
    EXPECT_TRUE(m.Active());
    EXPECT_EQ(m.HueOffset(), 30);
    // Stays -1 if the dialog callback never runs. The value has to be caught while the dialog is
    // open, because the hue is back at 30 after Customize.
    int hueWhileOpen = -1;
    s.user = [&](TRySkinSettingF* d) {
        EXPECT_EQ(d->sTrackBar1->value(), 30);
        d->sTrackBar1->setValue(200);
        hueWhileOpen = m.HueOffset();
        EXPECT_EQ(d->sLabel1->Caption(), "200");
        d->CheckTema->SetChecked(false);
        EXPECT_FALSE(m.Active()) << "every change takes effect at once";
        // This button carries mrOk as well, so the result doesn't show the undo; the manager's
        // values after Customize do.
        d->sBitBtn2->Click();
    };
    m.Customize();
    EXPECT_EQ(hueWhileOpen, 200);
    EXPECT_EQ(m.HueOffset(), 30);
    EXPECT_TRUE(m.Active());
    m.SetActive(false);
}

TEST(TsSkinManagerRY, LoadedWindowAnimationSwitchesAllFour) {
    SkinFixture s;
    for (const char* value : {"1", "0"}) {
        s.Write(QString("[SKIN]\r\nWINDOWANIMATION=%1\r\n").arg(value));
        TsSkinManagerRY m;
        m.SetIniDizini(s.Folder());
        const bool on = QString(value) == "1";
        const controls::TacAnimEffects& a = m.AnimEffects();
        // Two checks, so that a mixed state fails. With "0" and FormShow alone left on, this line
        // still passes, but the next finds that not all four are off.
        EXPECT_EQ(a.FormShow && a.FormHide && a.DialogShow && a.DialogHide, on) << value;
        EXPECT_EQ(!a.FormShow && !a.FormHide && !a.DialogShow && !a.DialogHide, !on) << value;
        EXPECT_EQ(QApplication::isEffectEnabled(Qt::UI_AnimateMenu), on) << value;
    }
}

TEST(TsSkinManagerRY, AnActiveSkinTintsThePaletteAndGivesItBack) {
    const QPalette before = QApplication::palette();
    {
        TsSkinManagerRY m;
        m.SetHueOffset(180);
        m.SetActive(true);
        // Read from the look itself, before tinting. A hue of 210 turned by 180 gives 390, which
        // wraps to 30.
        const QColor skin = controls::LookOf(m.SkinName()).Highlight; // the skin's own colour, turned
        const QColor now = QApplication::palette().color(QPalette::Highlight);
        // Qt reports hue -1 for a grey, which would make the hue comparison meaningless.
        ASSERT_GT(skin.hsvSaturation(), 0);
        EXPECT_EQ(now.hsvHue(), (skin.hsvHue() + 180) % 360);
        m.SetSaturation(-100);
        EXPECT_EQ(QApplication::palette().color(QPalette::Highlight).hsvSaturation(), 0);
        m.SetActive(false);
        EXPECT_EQ(QApplication::palette(), before);
        // Activated again so that the destructor, not SetActive(false), has to give the palette
        // back.
        m.SetActive(true);
    } // freed while active
    EXPECT_EQ(QApplication::palette(), before);
}

TEST(TsSkinManagerRY, SkinNamesComeFromTheFolderToo) {
    QTemporaryDir skins;
    // Opening for writing creates an empty file, which is enough here: the names come from file
    // and folder names. A folder counts when it holds skin.ini, so "Bos" stays out.
    QFile(skins.path() + "/Mavi.asz").open(QIODevice::WriteOnly);
    QDir(skins.path()).mkpath("Yesil");
    QFile(skins.path() + "/Yesil/skin.ini").open(QIODevice::WriteOnly);
    QDir(skins.path()).mkpath("Bos");
    QFile(skins.path() + "/notlar.txt").open(QIODevice::WriteOnly);
    TsSkinManagerRY m;
    m.SetSkinDirectory(skins.path());
    const QStringList names = m.GetSkinNames();
    EXPECT_TRUE(names.contains("Topaz (internal)"));
    EXPECT_TRUE(names.contains("Mavi"));
    EXPECT_TRUE(names.contains("Yesil"));
    EXPECT_FALSE(names.contains("Bos"));
    EXPECT_FALSE(names.contains("notlar"));
}

TEST(TsSkinManagerRY, Message5144OpensTheSettingsDialog) {
    TempProgramFolder home;
    SkinFixture s;
    general::TRyGenelCmp genel;
    TsSkinManagerRY m;
    m.SetRyGenel1(&genel);
    m.SetIniDizini(genel.IniDizini());
    TRySkinSettingF* seen = nullptr;
    // Kept only to show that a dialog arrived; it isn't used after the runner returns.
    s.user = [&](TRySkinSettingF* d) { seen = d; };
    vcl::PostMessage(genel.Handle(), general::WM_GENEL_SKINCUSTOMIZE, vcl::WPARAM(rtti::HandleOf(&m)), 0);
    EXPECT_EQ(s.dialogs, 0) << "posted: the dialog opens when the message arrives";
    Settle(4);
    EXPECT_EQ(s.dialogs, 1);
    ASSERT_NE(seen, nullptr);
    // A handle that names nothing (or no skin manager) opens nothing.
    vcl::PostMessage(genel.Handle(), general::WM_GENEL_SKINCUSTOMIZE, vcl::WPARAM(rtti::NewHandle()), 0);
    // A valid handle, but of an object that isn't a skin manager.
    vcl::PostMessage(genel.Handle(), general::WM_GENEL_SKINCUSTOMIZE, vcl::WPARAM(rtti::HandleOf(&genel)), 0);
    // Both messages must be delivered before the count is checked, or it would be 1 merely because
    // they were still waiting.
    Settle(4);
    EXPECT_EQ(s.dialogs, 1);
}
