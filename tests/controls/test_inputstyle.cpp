/*
 * Checks the edits' context menu and the look a user can give each edit, from the dialog through
 * the INI file to the next form. StyleFixture provides the program folder and the general
 * component that decide where that file lies, and replaces the appearance dialog with a function,
 * so that a test's `user` callback plays the person at the screen. The tests name their edits,
 * hand the form to AddComponentContextMenu, raise the menu through the edit's signal, and then
 * compare the widget with the bytes of the file. TCustomContextMenu keeps its form and settings in
 * static state, which the fixture drops at the end of each test.
 */
#include "controls/CustomContextMenu.h"
#include "controls/K_PanelPopupFormU.h"
#include "controls/RyFiltreEdit.h"
#include "controls/RyFormDisplayKit.h"

#include "Settle.h"
#include "data/RYRXDBGrid.h"
#include "data/RySummaryFooter.h"
#include "general/RyGenelU.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/db/MemData.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/FontDialogs.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "support/BoxRecorder.h"
#include "support/FontDialogUser.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using controls::TCustomContextMenu;

namespace {

// A program folder, a default general component and a user who answers the appearance dialog.
struct StyleFixture {
    // Declared before the general component, so it is constructed first and destroyed after it.
    TempProgramFolder home;
    std::unique_ptr<general::TRyGenelCmp> genel = std::make_unique<general::TRyGenelCmp>();
    // Left empty, it makes the replaced dialog answer mrCancel.
    std::function<int(controls::TF_CCMenuF*)> user;
    QStringList titles;
    TCustomContextMenu::TPanelDialogFunc old;
    StyleFixture() {
        // The hook captures `this`, so it must not outlive the fixture; the function it replaces
        // is kept in `old` for the destructor. It hands the user the menu's form, whose controls
        // the appearance dialog shows, and notes the title of every call.
        old = TCustomContextMenu::SetPanelDialogFunc([this](vcl::TPanel*, const QString& title) {
            titles << title;
            return user ? user(TCustomContextMenu::Form()) : int(vcl::mrCancel);
        });
    }
    // The body runs before the members are destroyed, so the static menu state is finalized while
    // the folder and the general component still exist. The former dialog function goes back
    // before `this` becomes invalid.
    ~StyleFixture() {
        TCustomContextMenu::Finalize();
        TCustomContextMenu::SetPanelDialogFunc(old);
        Settle(4);
    }
    // Asked anew at each call, because the folder depends on the general component's current user.
    QString File() const { return genel->IniDizini() + "InputStyle.ini"; }
    // The name matters: it is the second half of the INI section in which the edit's look is kept.
    static vcl::TEdit* Edit(vcl::TForm* form, const QString& name) {
        auto* e = new vcl::TEdit(form, form);
        e->SetName(name);
        return e;
    }
    // Opens the menu on an edit and chooses "Görünüm Ayarı".
    void Appearance(vcl::TEdit* edit) {
        // A failed ASSERT leaves this helper but not the test that called it.
        vcl::TPopupMenu* menu = vcl::PopupMenuOf(edit);
        ASSERT_NE(menu, nullptr);
        // The signal stands in for a right click and tells the shared menu which edit it serves,
        // so it has to come before the action. The popup is closed again, and the action is
        // clicked directly.
        Q_EMIT edit->customContextMenuRequested(QPoint(2, 2));
        if (menu->Shown()) menu->Shown()->close();
        TCustomContextMenu::Form()->ActionGorunumAyari->Click();
    }
};

// A file that cannot be opened reads as empty, the same as an empty file; tests that care about
// the difference ask QFile::exists.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(CustomContextMenu, AppearanceIsStoredPerFormClassAndEditAndAppliedOnCreation) {
    StyleFixture s;
    vcl::TForm form;
    vcl::TEdit* edit = StyleFixture::Edit(&form, "EditAd");
    TCustomContextMenu::AddComponentContextMenu(&form);
    vcl::TPopupMenu* menu = vcl::PopupMenuOf(edit);
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    for (int i = 0; i < menu->Items()->Count(); ++i)
        captions << menu->Items()->Items(i)->Caption();
    EXPECT_EQ(captions, (QStringList{"Geri Al", "-", "Kes", "Kopyala", "Yapıştır", "Sil", "-", "Tümünü Seç", "-",
                                     "Görünüm Ayarı"}));
    s.user = [](controls::TF_CCMenuF* f) {
        QFont font("DejaVu Sans");
        font.setPointSize(14);
        font.setBold(true);
        font.setUnderline(true);
        // The dialog's controls are filled in as a user would leave them; nothing reaches the edit
        // or the file until mrOk is returned.
        f->FontDialog1->SetFont(font);
        f->FontDialog1->SetFontColor(QColor(128, 0, 0));
        // Red is the low byte of the stored number: 204 * 65536 + 255 * 256 + 255 = 13434879. The
        // text colour (128, 0, 0) is therefore simply 128.
        f->ColorSelectArkaPlan->SetColorValue(QColor(255, 255, 204));
        return vcl::mrOk;
    };
    s.Appearance(edit);
    EXPECT_EQ(s.titles, QStringList{"Görünüm Ayarı"});
    // The section is the form's class name, an underscore and the edit's name, so all forms of a
    // class share it.
    EXPECT_EQ(TCustomContextMenu::Form()->SectionName, "TForm_EditAd");
    // Colours as TColor numbers ($00BBGGRR), the style as bits (bold 1, underline 4).
    EXPECT_EQ(ReadAll(s.File()), QByteArray("[TForm_EditAd]\r\nCOLOR=13434879\r\nFONT_COLOR=128\r\nFONT_SIZE=14\r\n"
                                            "FONT_NAME=DejaVu Sans\r\nFONT_STYLE=5\r\n"));
    // The edit takes the look at once; another form of the class takes it when created.
    EXPECT_EQ(edit->Color(), QColor(255, 255, 204));
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(128, 0, 0));
    EXPECT_EQ(edit->font().pointSize(), 14);
    EXPECT_TRUE(edit->font().bold() && edit->font().underline() && !edit->font().italic());

    TCustomContextMenu::Finalize(); // read back from the file
    vcl::TForm second;
    vcl::TEdit* same = StyleFixture::Edit(&second, "EditAd");
    vcl::TEdit* other = StyleFixture::Edit(&second, "EditSoyad");
    // Taken before the menu is added, so it is the colour of an edit that no stored style has
    // touched.
    const QColor plain = other->Color();
    TCustomContextMenu::AddComponentContextMenu(&second);
    EXPECT_EQ(same->Color(), QColor(255, 255, 204));
    EXPECT_EQ(same->font().family(), QFont("DejaVu Sans").family());
    EXPECT_EQ(other->Color(), plain);
    // An edit of the same name on another form class keeps its own look.
    controls::TK_PanelPopupFormF popup;
    vcl::TEdit* namesake = StyleFixture::Edit(&popup, "EditAd");
    TCustomContextMenu::AddComponentContextMenu(&popup);
    EXPECT_NE(namesake->Color(), QColor(255, 255, 204));
    // The menu does not depend on a stored look: an edit without a section gets it too.
    EXPECT_NE(vcl::PopupMenuOf(namesake), nullptr);
}

TEST(CustomContextMenu, OkWithoutChangesWritesNothingAndCancelNothingEither) {
    StyleFixture s;
    vcl::TForm form;
    vcl::TEdit* edit = StyleFixture::Edit(&form, "EditKod");
    TCustomContextMenu::AddComponentContextMenu(&form);
    // The dialog is accepted with its controls untouched. No file is created, so the values
    // already shown do not count as a choice.
    s.user = [](controls::TF_CCMenuF*) { return vcl::mrOk; };
    s.Appearance(edit);
    EXPECT_FALSE(QFile::exists(s.File()));
    s.user = [](controls::TF_CCMenuF* f) {
        // A colour is really changed here, so the missing file shows that mrCancel discards it.
        f->ColorSelectArkaPlan->SetColorValue(Qt::red);
        return vcl::mrCancel;
    };
    s.Appearance(edit);
    EXPECT_FALSE(QFile::exists(s.File()));
    // Both calls reached the dialog; without this check a dialog that never opened would pass the
    // test as well.
    EXPECT_EQ(s.titles.size(), 2);
}

TEST(CustomContextMenu, OwnPopupMenusStaySwitchedOffUsersAndNoGeneralComponent) {
    {
        // The inner block ends the fixture's life, and with it the general component, which the
        // second half of the test needs to be gone.
        StyleFixture s;
        QFile f(s.File());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Both edits have the same stored colour, so their different outcome can come only from
        // EditB's own menu. 255 is pure red, the low byte.
        f.write("[TForm_EditA]\r\nCOLOR=255\r\n[TForm_EditB]\r\nCOLOR=255\r\n");
        f.close();
        vcl::TForm form;
        vcl::TEdit* a = StyleFixture::Edit(&form, "EditA");
        vcl::TEdit* b = StyleFixture::Edit(&form, "EditB");
        vcl::TPopupMenu own(&form);
        vcl::SetPopupMenu(b, &own);
        const QColor plainB = b->Color();
        TCustomContextMenu::AddComponentContextMenu(&form);
        EXPECT_EQ(a->Color(), QColor(255, 0, 0));
        EXPECT_EQ(vcl::PopupMenuOf(b), &own) << "an edit with its own menu keeps it";
        EXPECT_EQ(b->Color(), plainB) << "and gets no style";

        // Another user (another INI folder): the next form reads that user's file, where the feature is off.
        s.genel->LoginUserName = "AYSE";
        // File() now points into the new user's folder, so the first user's file is left as it
        // was.
        QFile off(s.File());
        ASSERT_TRUE(off.open(QIODevice::WriteOnly));
        // EditA has a stored colour here too, so its plain look below is due to ENABLED=0 and not
        // to a missing section.
        off.write("[STYLE_STATE]\r\nENABLED=0\r\n[TForm_EditA]\r\nCOLOR=255\r\n");
        off.close();
        vcl::TForm next;
        vcl::TEdit* c = StyleFixture::Edit(&next, "EditA");
        const QColor plainC = c->Color();
        TCustomContextMenu::AddComponentContextMenu(&next);
        // No Finalize was called in between: AddComponentContextMenu itself moves to the file of
        // the current user.
        EXPECT_EQ(TCustomContextMenu::StyleFileName(), s.File());
        EXPECT_FALSE(TCustomContextMenu::StyleEnabled());
        EXPECT_EQ(vcl::PopupMenuOf(c), nullptr) << "switched off: no menu";
        EXPECT_EQ(c->Color(), plainC) << "and no style";
    }
    // Precondition for the rest: a general component left by anything else would make the
    // following checks meaningless.
    ASSERT_EQ(general::DefaultGenelCmp(), nullptr);
    vcl::TForm form;
    vcl::TEdit* e = StyleFixture::Edit(&form, "EditX");
    // Without a general component no menu form is made, and adding the menu to a form quietly does
    // nothing.
    EXPECT_FALSE(TCustomContextMenu::Initalize());
    TCustomContextMenu::AddComponentContextMenu(&form);
    EXPECT_EQ(vcl::PopupMenuOf(e), nullptr);
    EXPECT_EQ(TCustomContextMenu::Form(), nullptr);
}

TEST(CustomContextMenu, DefaultLookErasesTheSectionAndAsksToReopen) {
    StyleFixture s;
    // Collects the message boxes, so the request to reopen the form can be read from `boxes`
    // below.
    BoxRecorder boxes;
    QFile f(s.File());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[TForm_EditA]\r\nCOLOR=255\r\n[TForm_EditB]\r\nCOLOR=65280\r\n");
    f.close();
    vcl::TForm form;
    vcl::TEdit* a = StyleFixture::Edit(&form, "EditA");
    TCustomContextMenu::AddComponentContextMenu(&form);
    // False also means that there was nothing left to create, since AddComponentContextMenu had
    // already made the form.
    EXPECT_TRUE(TCustomContextMenu::Initalize() == false) << "the form exists already";
    s.user = [](controls::TF_CCMenuF* f) {
        // The button does its work at once: the section is erased although the dialog is then
        // answered with mrCancel.
        f->BtnVarsayilan->Click();
        return vcl::mrCancel;
    };
    s.Appearance(a);
    // Exactly one section is gone; EditB's entry is kept byte for byte.
    EXPECT_EQ(ReadAll(s.File()), QByteArray("[TForm_EditB]\r\nCOLOR=65280\r\n"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Ayarların aktif olabilmesi için formu yeniden açınız.");
    EXPECT_EQ(a->Color(), QColor(255, 0, 0)) << "the look stays until the form is opened again";
}

TEST(CustomContextMenu, EditingCommandsActOnTheEditTheMenuWasOpenedOn) {
    StyleFixture s;
    vcl::TForm form;
    vcl::TEdit* edit = StyleFixture::Edit(&form, "EditA");
    vcl::TEdit* other = StyleFixture::Edit(&form, "EditB");
    edit->SetText("Ankara");
    other->SetText("İzmir");
    TCustomContextMenu::AddComponentContextMenu(&form);
    controls::TF_CCMenuF* f = TCustomContextMenu::Form();
    Q_EMIT edit->customContextMenuRequested(QPoint(2, 2));
    if (f->CustomPopupMenu->Shown()) f->CustomPopupMenu->Shown()->close();
    // Whether a command is enabled is settled when the menu is requested, and at that moment
    // nothing is selected.
    EXPECT_FALSE(f->EditCut1->Enabled()) << "nothing selected";
    // Selecting the text now does not refresh the commands, so the click on Cut that follows has
    // no effect and "Ankara" stays.
    f->EditSelectAll1->Click();
    f->EditCut1->Click(); // disabled when the menu opened
    EXPECT_EQ(edit->Text(), "Ankara");
    // The second request looks at the edit again, finds the whole text selected and enables
    // Delete.
    Q_EMIT edit->customContextMenuRequested(QPoint(2, 2));
    if (f->CustomPopupMenu->Shown()) f->CustomPopupMenu->Shown()->close();
    EXPECT_TRUE(f->EditDelete1->Enabled());
    f->EditDelete1->Click();
    EXPECT_EQ(edit->Text(), "");
    // Both edits share one menu, so a command that lost track of its edit would show up here.
    EXPECT_EQ(other->Text(), "İzmir");
}

TEST(CustomContextMenu, DialogButtonsUseTheFontAndColourDialogs) {
    StyleFixture s;
    vcl::TForm form;
    vcl::TEdit* edit = StyleFixture::Edit(&form, "EditA");
    TCustomContextMenu::AddComponentContextMenu(&form);
    // Stands in for the font dialog: it changes the font and colour it was given, and true means
    // the user accepted. The colour function below works the same way.
    auto oldFont = vcl::SetFontDialogFunc([](QFont& font, QColor& colour) {
        font.setItalic(true);
        colour = QColor(0, 0, 255);
        return true;
    });
    auto oldColour = vcl::SetColorDialogFunc([](QColor& colour) {
        colour = QColor(200, 230, 255);
        return true;
    });
    s.user = [](controls::TF_CCMenuF* f) {
        // Each button opens its dialog and takes over the result; the values are applied to the
        // edit and stored once mrOk is returned.
        f->BtnYaziGorunumu->Click();
        f->ColorSelectArkaPlan->Click();
        return vcl::mrOk;
    };
    s.Appearance(edit);
    // Both dialog functions are global, so they are put back as soon as they have been used.
    vcl::SetFontDialogFunc(oldFont);
    vcl::SetColorDialogFunc(oldColour);
    EXPECT_TRUE(edit->font().italic());
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_EQ(edit->Color(), QColor(200, 230, 255));
    const QByteArray file = ReadAll(s.File());
    // "COLOR=" also matches the end of "FONT_COLOR=", but the number belongs to the background
    // alone: 255 * 65536 + 230 * 256 + 200 = 16770760.
    EXPECT_TRUE(file.contains("COLOR=16770760\r\n")) << file.toStdString();      // $00FFE6C8
    EXPECT_TRUE(file.contains("FONT_COLOR=16711680\r\n")) << file.toStdString(); // $00FF0000
    // Italic is bit 2; neither bold (1) nor underline (4) was set.
    EXPECT_TRUE(file.contains("FONT_STYLE=2\r\n")) << file.toStdString();
}

// "Yazı Görünümü" opens the font dialog with the edit's text colour; the colour picked there is stored as the edit's
// FONT_COLOR and shown.
TEST(CustomContextMenu, TheFontDialogGivesTheTextColour) {
    StyleFixture s;
    vcl::TForm form;
    vcl::TEdit* edit = StyleFixture::Edit(&form, "EditA");
    TCustomContextMenu::AddComponentContextMenu(&form);
    FontDialogSeen seen;
    s.user = [&](controls::TF_CCMenuF* f) {
        // Arranged before the click, because the click is what opens the dialog. "Lac" is enough
        // to pick the colour named "Lacivert".
        OnNextFontDialog(seen, QStringLiteral("Lac"));
        f->BtnYaziGorunumu->Click();
        return vcl::mrOk;
    };
    s.Appearance(edit);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.colorName, QStringLiteral("Lacivert"));
    // Navy has its 128 in blue, the high byte of the stored number: 128 * 65536 = 8388608.
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(0, 0, 128));
    const QByteArray file = ReadAll(s.File());
    EXPECT_TRUE(file.contains("FONT_COLOR=8388608\r\n")) << file.toStdString(); // $00800000
}

// Date edits and the footer's calculator edits are edits too: they get the menu and their stored look; the
// footer's boxes get it as the footer makes them (the footer owns them).
TEST(CustomContextMenu, DateEditsAndFooterBoxesGetTheMenuAndTheirLook) {
    StyleFixture s;
    controls::InstallFormDisplayServices();
    QFile ini(s.File());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The footer's section carries the class of the box's owner, the footer, and not that of the
    // form; the name ends at the underscore.
    ini.write("[TForm_TarihEdit]\r\nCOLOR=65535\r\nFONT_SIZE=14\r\n[TRySummaryFooter_]\r\nCOLOR=255\r\n");
    ini.close();
    // Called after the file has been written, so the styles are there to be read.
    TCustomContextMenu::Initalize();

    vcl::TForm form;
    auto* date = new controls::TRyFiltreDateEdit(&form, &form);
    date->SetName("TarihEdit");
    db::TMemoryData ds;
    auto* tutar = new db::TFloatField(&ds);
    tutar->SetFieldName("TUTAR");
    tutar->SetDataSet(&ds);
    ds.Open();
    ds.Append();
    tutar->SetAsFloat(12.5);
    ds.Post();
    db::TDataSource src;
    src.SetDataSet(&ds);
    auto* grid = new data::TRYRXDBGrid(&form, &form);
    grid->SetName("Grid1");
    grid->SetDataSource(&src);
    form.resize(500, 300);
    grid->setGeometry(0, 40, 500, 260);
    // The footer does not exist yet at this point, so this call reaches the date edit but cannot
    // reach any footer box.
    TCustomContextMenu::AddComponentContextMenu(&form);

    vcl::TPopupMenu* menu = TCustomContextMenu::Form()->CustomPopupMenu;
    EXPECT_EQ(vcl::PopupMenuOf(date), menu);
    EXPECT_EQ(date->Color(), QColor(255, 255, 0)) << "COLOR 65535 is yellow in $BBGGRR";
    EXPECT_EQ(date->font().pointSize(), 14);

    form.Show();
    // The boxes are made now, after the form was processed, and must receive the menu and the red
    // colour on their own.
    grid->SetRy_SummaryFooter(true);
    Settle(2);
    data::TRyFooterCalcEdit* box = grid->GetSummaryFooterCalcEdit("TUTAR");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(vcl::PopupMenuOf(box), menu);
    EXPECT_EQ(box->Color(), QColor(255, 0, 0));

    // The menu's commands act on the date edit's text.
    date->SetDate(rtl::EncodeDate(2025, 3, 15));
    // Selected before the request, since the request decides which commands are enabled.
    date->selectAll(); // the menu enables Copy for a selection, as the edit actions do
    Q_EMIT date->customContextMenuRequested(QPoint(2, 2));
    if (menu->Shown()) menu->Shown()->close();
    EXPECT_TRUE(TCustomContextMenu::Form()->EditSelectAll1->Enabled());
    TCustomContextMenu::Form()->EditSelectAll1->Click();
    TCustomContextMenu::Form()->EditCopy1->Click();
    // Compared with the edit's own text, so the test does not depend on the date format.
    EXPECT_EQ(QApplication::clipboard()->text(), date->text());
}
