// The general component's custom-button dialog and switch-off message, answered through the modal seam.
#include "ControlsTestSupport.h"
#include "controls/K_DSA_MesajU.h"
#include "controls/RyCustomDialogsU.h"
#include "controls/sBitBtnRY.h"
#include "general/RyGenelU.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/StdCtrls.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// The program's installation of the two forms, undone afterwards.
struct InstalledForms {
    // Each setter installs a function and returns the one it replaces, so these initializers
    // install and save in one step; the destructor puts the old ones back even when a test returns
    // early.
    general::TOzelDiyalogFunc oldDialog = general::SetOzelDiyalogFunc(&controls::ShowMessageDialog);
    general::TDSAMesajFunc oldDSA = general::SetDSAMesajFunc(&controls::ShowDSAMesaj);
    ~InstalledForms() {
        general::SetOzelDiyalogFunc(oldDialog);
        general::SetDSAMesajFunc(oldDSA);
    }
};

} // namespace

TEST(GeneralDialogs, OzelDiyalogAnswersTheClickedResultAndNamesABlankCaption) {
    InstalledForms forms;
    general::TRyGenelCmp genel;
    bool hooked = false;
    // The flag shows whether the dialog passes through the message hook; it must stay false.
    genel.SetOnMessageHook([&](bool&, general::TMesajHookType, const QString&, int&) { hooked = true; });
    QString caption;
    // This runs for both dialogs below; the second has no "Aktar" button, so nothing is clicked
    // there.
    ScopedModal user([&](vcl::TForm* form) {
        caption = form->Caption();
        for (auto* b : form->findChildren<vcl::TButton*>())
            if (b->Caption() == "Aktar") b->click();
    });
    // Captions and results pair by position: "Aktar" is first in its list, so clicking it answers
    // 100, while "Aktarma" stands for 200.
    EXPECT_EQ(
        genel.OzelDiyalog(vcl::mtConfirmation, "  ", "Fatura aktarılsın mı?", {"Aktar", "Aktarma"}, {100, 200}, 200),
        100);
    QString title = QGuiApplication::applicationDisplayName();
    if (title.isEmpty()) title = QCoreApplication::applicationName();
    EXPECT_EQ(caption, title + " Soru");
    EXPECT_FALSE(hooked);
    // A given caption stays; no button clicked: -1.
    EXPECT_EQ(genel.OzelDiyalog(vcl::mtWarning, "Aktarım", "x", {"Tamam"}, {1}, 1), -1);
    EXPECT_EQ(caption, "Aktarım");
    EXPECT_EQ(user.shown, 2);
}

TEST(GeneralDialogs, DSAMesajGosterShowsOnceWhenSwitchedOff) {
    InstalledForms forms;
    TempHome home;
    general::TRyGenelCmp genel;
    genel.LoginUserName = "AHMET";
    // The cast is unchecked and relies on the installed function showing this form; the box is
    // ticked before the button is clicked.
    ScopedModal user([](vcl::TForm* form) {
        auto* f = static_cast<controls::TK_DSA_MesajF*>(form);
        f->CheckDSA->SetChecked(true);
        f->RyWinButton1->click();
    });
    genel.DSAMesajGoster("Günlük yedek alınmadı.", "YEDEK_UYARI", false, 0);
    // The same key again: the count below stays at 1 because the first answer switched this
    // message off.
    genel.DSAMesajGoster("Günlük yedek alınmadı.", "YEDEK_UYARI", false, 0);
    EXPECT_EQ(user.shown, 1);
    EXPECT_TRUE(QFile::exists(genel.IniDizini() + "DSA.ini"));
}

TEST(GeneralDialogs, WithoutTheFormsInstalledTheCallFailsLoudly) {
    // Passing null uninstalls the form. The checks below are EXPECT, not ASSERT, so a failure
    // still reaches the two restoring calls at the end.
    auto oldDialog = general::SetOzelDiyalogFunc(nullptr);
    auto oldDSA = general::SetDSAMesajFunc(nullptr);
    general::TRyGenelCmp genel;
    EXPECT_THROW(genel.OzelDiyalog(vcl::mtWarning, "a", "b", {}, {}, 0), rtl::Exception);
    EXPECT_THROW(genel.DSAMesajGoster("a", "b", false, 0), rtl::Exception);
    general::SetOzelDiyalogFunc(oldDialog);
    general::SetDSAMesajFunc(oldDSA);
}
