// The skins as the user sees them: the settings file chooses a look that every form takes (palette and the
// shapes of the controls), tinted by hue and saturation; the form header paints the skin's "TOOLBAR" section;
// while a skin is active windows get their shadow and play the window animations.
#include "ControlsTestSupport.h"
#include "controls/RYFormHeader.h"
#include "controls/RyFormDisplayKit.h"
#include "controls/sSkinManagerRY.h"
#include "controls/sSkinStyle.h"

#include "Settle.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WindowEffects.h"
#include "support/ScopedEnv.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QStyle>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using controls::TsSkinManagerRY;

namespace {

// A settings folder of one computer whose file the test writes.
struct SkinFolder {
    QTemporaryDir dir;
    TsSkinManagerRY::TMachineNameFunc oldMachine =
        TsSkinManagerRY::SetMachineNameFunc([] { return QStringLiteral("KASA-PC"); });
    ~SkinFolder() { TsSkinManagerRY::SetMachineNameFunc(oldMachine); }
    void Write(const QString& text) {
        QFile f(dir.path() + "/Skin_KASA-PC.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    // A manager that loads the file, as the program's would.
    std::unique_ptr<TsSkinManagerRY> Load(const QString& text) {
        Write(text);
        auto m = std::make_unique<TsSkinManagerRY>();
        m->SetIniDizini(dir.path());
        return m;
    }
};

// Window effects forced on the offscreen platform for a scope, and switched off again.
struct EffectsOn {
    EffectsOn() { vcl::SetWindowEffectsPossible(true); }
    ~EffectsOn() {
        vcl::FinishWindowAnimations();
        vcl::SetWindowEffects({});
        vcl::SetWindowEffectsPossible(std::nullopt);
    }
};

// A small form with the controls a skin draws.
QImage RenderSample() {
    vcl::TForm form;
    form.resize(260, 150);
    auto* button = new vcl::TButton(&form, &form);
    button->SetCaption("Tamam");
    button->SetBounds(10, 10, 100, 28);
    auto* edit = new vcl::TEdit(&form, &form);
    edit->SetBounds(120, 10, 120, 24);
    auto* pages = new vcl::TPageControl(&form, &form);
    pages->SetBounds(10, 50, 240, 90);
    new vcl::TTabSheet(&form, pages);
    new vcl::TTabSheet(&form, pages);
    form.Show();
    Settle(2);
    return form.grab().toImage();
}

QColor PixelOf(QWidget* w, QPoint p) {
    return w->grab().toImage().pixelColor(p);
}

} // namespace

TEST(SkinLooks, TheSettingsFileGivesEveryFormTheChosenLook) {
    SkinFolder folder;
    const QString styleBefore = QApplication::style()->name();
    const QPalette paletteBefore = QApplication::palette();
    const QImage plain = RenderSample();
    std::vector<QImage> looks;
    for (const QString& name : TsSkinManagerRY::InternalSkins()) {
        auto m = folder.Load("[SKIN]\r\nACTIVE=1\r\nNAME=" + name + "\r\n");
        auto* style = qobject_cast<controls::TSkinStyle*>(QApplication::style());
        ASSERT_NE(style, nullptr) << name.toStdString();
        EXPECT_EQ(style->Look().Name, name);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), controls::LookOf(name).Window);
        EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), controls::LookOf(name).Highlight);
        EXPECT_TRUE(TsSkinManagerRY::SkinActive());
        looks.push_back(RenderSample());
        EXPECT_NE(looks.back(), plain) << name.toStdString();
    }
    ASSERT_EQ(looks.size(), 3u);
    EXPECT_NE(looks[0], looks[1]);
    EXPECT_NE(looks[1], looks[2]);
    EXPECT_NE(looks[0], looks[2]);

    // Switched off (or the manager gone), the application looks as before.
    auto off = folder.Load("[SKIN]\r\nACTIVE=0\r\nNAME=Office2013 (internal)\r\n");
    EXPECT_FALSE(TsSkinManagerRY::SkinActive());
    EXPECT_EQ(QApplication::style()->name(), styleBefore);
    EXPECT_EQ(QApplication::palette(), paletteBefore);
    EXPECT_EQ(RenderSample(), plain);
}

TEST(SkinLooks, HueSaturationAndFolderSkins) {
    SkinFolder folder;
    {
        auto m = folder.Load("[SKIN]\r\nACTIVE=1\r\nNAME=Windows 10 (internal)\r\nHUE=120\r\nSATURATION=-50\r\n");
        const controls::TSkinLook& look = controls::LookOf("Windows 10 (internal)");
        EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), controls::TintColor(look.Highlight, 120, -50));
        controls::TSkinSection toolbar;
        ASSERT_TRUE(TsSkinManagerRY::SkinSection("TOOLBAR", toolbar));
        EXPECT_EQ(toolbar.From, controls::TintColor(look.Toolbar.From, 120, -50));
        EXPECT_EQ(controls::TintColor(QColor(128, 128, 128), 120, 50), QColor(128, 128, 128)) << "greys stay grey";
    }
    // A skin file of the skin folder is listed but not read: it takes the first built-in look.
    auto m = folder.Load("[SKIN]\r\nACTIVE=1\r\nNAME=Mavi\r\n");
    EXPECT_EQ(TsSkinManagerRY::ActiveLook()->Name, "Topaz (internal)");
}

// Every built-in skin paints a panel of the section "DRAGBAR" and one of "SELECTION" (the installer's working row) in
// faces of their own, apart from the skin's window colour and light enough under the skin's text for what lies on
// them to stay legible; a plain panel keeps its colour.
TEST(SkinLooks, DragBarAndSelectionPanelsHaveFacesUnderEverySkin) {
    controls::InstallFormDisplayServices();
    SkinFolder folder;
    vcl::TForm form;
    form.resize(300, 90);
    QMap<QString, vcl::TPanel*> panels;
    int top = 0;
    for (const char* section : {"PANEL", "DRAGBAR", "SELECTION"}) {
        auto* p = new vcl::TPanel(&form, &form);
        p->SetBevelOuter(vcl::bvNone);
        p->SetBounds(0, top, 300, 30);
        p->SetSkinSection(QString::fromLatin1(section));
        panels[section] = p;
        top += 30;
    }
    form.FinishCreate();
    form.Show();
    for (const QString& skin : TsSkinManagerRY::InternalSkins()) {
        SCOPED_TRACE(skin.toStdString());
        auto m = folder.Load("[SKIN]\r\nACTIVE=1\r\nNAME=" + skin + "\r\n");
        const QColor plain = PixelOf(panels["PANEL"], {150, 15});
        const QColor text = QApplication::palette().color(QPalette::WindowText);
        for (const char* section : {"DRAGBAR", "SELECTION"}) {
            SCOPED_TRACE(section);
            controls::TSkinSection colours;
            ASSERT_TRUE(TsSkinManagerRY::SkinSection(section, colours));
            ASSERT_TRUE(colours.From.isValid());
            // Not the window's colour, which a row without a section shows.
            EXPECT_NE(PixelOf(panels[section], {150, 15}).name(), TsSkinManagerRY::ActiveLook()->Window.name());
            const QColor left = PixelOf(panels[section], {0, 15});
            EXPECT_LE(std::abs(left.red() - colours.From.red()) + std::abs(left.blue() - colours.From.blue()), 6);
            for (const QColor& face : {colours.From, colours.To})
                EXPECT_GE(std::abs(face.lightness() - text.lightness()), 110) << face.name().toStdString();
        }
        EXPECT_NE(PixelOf(panels["SELECTION"], {150, 15}), plain);
        EXPECT_NE(PixelOf(panels["SELECTION"], {150, 15}), PixelOf(panels["DRAGBAR"], {150, 15}));
    }
    general::FormDisplayServices() = {};
}

// A settings folder written the family's way ("\" between folders, a drive) is the folder it names: the computer's
// file there is read and written.
TEST(SkinLooks, AFamilyPathNamesTheSettingsFolder) {
    SkinFolder folder;
    ASSERT_TRUE(QDir(folder.dir.path()).mkpath("Ayar"));
    ScopedEnv drives("MIRLET_DRIVES", "C=" + folder.dir.path());
    const QString file = folder.dir.path() + "/Ayar/Skin_KASA-PC.ini";
    for (const QString& path : {QString(folder.dir.path() + "/Ayar\\"), QString("C:\\ayar")}) {
        SCOPED_TRACE(path.toStdString());
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("[SKIN]\r\nACTIVE=1\r\nNAME=Windows 10 (internal)\r\n");
        }
        auto m = std::make_unique<TsSkinManagerRY>();
        m->SetIniDizini(path);
        ASSERT_TRUE(TsSkinManagerRY::SkinActive());
        EXPECT_EQ(TsSkinManagerRY::ActiveLook()->Name, "Windows 10 (internal)");
        m->AyarKaydet("Topaz (internal)", 0, 0, QString(), false, false, false);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains("NAME=Topaz (internal)"));
        EXPECT_EQ(QDir(folder.dir.path()).entryList(QDir::Files), QStringList());
    }
    // A drive that is not mapped has no settings file: the defaults hold and saving raises, writing nothing elsewhere
    // (not at the root of the file system).
    const QString atRoot = QStringLiteral("/Skin_KASA-PC.ini");
    ASSERT_FALSE(QFile::exists(atRoot));
    auto m = std::make_unique<TsSkinManagerRY>();
    m->SetIniDizini("Q:\\ayar");
    EXPECT_FALSE(TsSkinManagerRY::SkinActive());
    EXPECT_EQ(m->SkinName(), "Topaz (internal)");
    EXPECT_THROW(m->AyarKaydet("Topaz (internal)", 0, 0, QString(), true, false, false), rtl::EFCreateError);
    EXPECT_FALSE(QFile::exists(atRoot));
    QFile::remove(atRoot);
}

TEST(SkinLooks, TheHeaderTakesTheSkinsToolbarSection) {
    SkinFolder folder;
    vcl::TForm form;
    form.resize(300, 60);
    auto* header = new controls::TRYFormHeader(&form, &form);
    header->SetTitle("MMMMMMMM");
    form.FinishCreate();
    EXPECT_EQ(header->SkinSection(), "TOOLBAR");
    form.Show();
    auto darkest = [](const QImage& img, QRect r) {
        QColor best(255, 255, 255);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (img.pixelColor(x, y).lightness() < best.lightness()) best = img.pixelColor(x, y);
        return best;
    };
    const QColor ownGradient = PixelOf(header, {3, 15});
    EXPECT_LT(std::abs(ownGradient.blue() - header->StartColor().blue()), 8) << "own gradient without a skin";

    auto m = folder.Load("[SKIN]\r\nACTIVE=1\r\nNAME=Office2013 (internal)\r\n");
    const controls::TSkinSection toolbar = controls::LookOf("Office2013 (internal)").Toolbar;
    const QImage img = header->grab().toImage();
    const QColor right = img.pixelColor(header->width() - 2, 15);
    EXPECT_LE(std::abs(right.blue() - toolbar.To.blue()) + std::abs(right.red() - toolbar.To.red()), 4)
        << "the section's colours, no gradient of its own";
    // The title is drawn in the section's font colour (dark blue), not in the header's white.
    const QColor title = darkest(img, QRect(10, 2, 120, 26));
    EXPECT_LT(title.lightness(), 150);
    EXPECT_GT(title.blue(), title.red());
}

namespace {

// A main form that styles the headers of the program as they load.
class StylingMainForm : public vcl::TForm {
    Q_OBJECT
    Q_PROPERTY(QObject* RYFormHeaderAyarla READ Styled WRITE Style)
public:
    QList<QObject*> styled;
    QObject* Styled() const { return styled.isEmpty() ? nullptr : styled.last(); }
    void Style(QObject* header) { styled << header; }
};

} // namespace

TEST(SkinLooks, TheMainFormStylesHeadersBeforeTheirOwner) {
    StylingMainForm main;
    StylingMainForm other;
    {
        auto* header = new controls::TRYFormHeader(&other, &other);
        other.FinishCreate();
        EXPECT_EQ(other.styled, QList<QObject*>{header}) << "no main form: the owner styles it";
    }
    other.styled.clear();
    // The application's main form, not the form the general component sits on.
    TempHome home;
    auto* genel = new general::TRyGenelCmp(&other);
    vcl::SetApplicationMainForm(&main);
    StylingMainForm third;
    auto* header = new controls::TRYFormHeader(&third, &third);
    third.FinishCreate();
    vcl::SetApplicationMainForm(nullptr);
    EXPECT_EQ(main.styled, QList<QObject*>{header});
    EXPECT_TRUE(other.styled.isEmpty());
    EXPECT_TRUE(third.styled.isEmpty());
    delete genel;
}

TEST(SkinLooks, BordersAndAnimationsFollowTheSettingsWhileTheSkinIsActive) {
    SkinFolder folder;
    {
        auto m = folder.Load("[SKIN]\r\nACTIVE=1\r\nEXTENDEDBORDERS=1\r\nWINDOWANIMATION=1\r\n");
        const vcl::TWindowEffects& e = vcl::WindowEffects();
        EXPECT_TRUE(e.Shadows);
        EXPECT_TRUE(e.FormShow && e.FormHide && e.DialogShow && e.DialogHide);
        m->SetExtendedBorders(false);
        EXPECT_FALSE(vcl::WindowEffects().Shadows);
        m->SetActive(false);
        EXPECT_FALSE(vcl::WindowEffects().FormShow) << "no skin, no effects";
    }
    auto m = folder.Load("[SKIN]\r\nACTIVE=1\r\nEXTENDEDBORDERS=0\r\nWINDOWANIMATION=0\r\n");
    const vcl::TWindowEffects& e = vcl::WindowEffects();
    EXPECT_FALSE(e.Shadows || e.FormShow || e.FormHide || e.DialogShow || e.DialogHide);
}

TEST(WindowEffects, ShadowsFollowTheirWindows) {
    EffectsOn on;
    vcl::TWindowEffects effects;
    effects.Shadows = true;
    vcl::SetWindowEffects(effects);
    vcl::TForm form;
    form.setGeometry(100, 100, 300, 200);
    form.Show();
    QWidget* shadow = vcl::ShadowOf(&form);
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_EQ(shadow->geometry(), form.frameGeometry().translated(7, 7));
    // Only the band beside and below the window is the shadow.
    EXPECT_FALSE(shadow->mask().contains(QPoint(10, 10)));
    EXPECT_TRUE(shadow->mask().contains(QPoint(shadow->width() - 6, shadow->height() / 2)));
    form.move(160, 130);
    EXPECT_EQ(shadow->geometry(), form.frameGeometry().translated(7, 7));
    form.showMaximized();
    EXPECT_FALSE(shadow->isVisible());
    form.showNormal();
    EXPECT_TRUE(shadow->isVisible());
    form.Hide();
    EXPECT_FALSE(shadow->isVisible());
    form.Show();
    vcl::SetWindowEffects({});
    EXPECT_FALSE(shadow->isVisible());
}

TEST(WindowEffects, FormsAndDialogsAnimateAsTheSettingsSay) {
    EffectsOn on;
    struct Case {
        const char* what;
        bool formShow, dialogShow, formHide, dialogHide;
        bool modal;
        int onShow, onHide;
    } cases[] = {
        {"form fades in and shrinks away", true, false, true, false, false, 1, 1},
        {"a form plays no dialog's animation", false, true, false, true, false, 0, 0},
        {"dialog slides in and rolls up", false, true, false, true, true, 1, 1},
        {"switched off", false, false, false, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        vcl::TWindowEffects e;
        e.FormShow = c.formShow;
        e.DialogShow = c.dialogShow;
        e.FormHide = c.formHide;
        e.DialogHide = c.dialogHide;
        vcl::SetWindowEffects(e);
        vcl::TForm form;
        form.resize(200, 120);
        int shown = -1, hidden = -1;
        if (c.modal) {
            ScopedModal user([&](vcl::TForm* f) {
                shown = vcl::RunningAnimations();
                vcl::FinishWindowAnimations();
                f->SetModalResult(vcl::mrOk);
            });
            form.ShowModal();
            hidden = vcl::RunningAnimations();
        } else {
            form.Show();
            shown = vcl::RunningAnimations();
            vcl::FinishWindowAnimations();
            form.Hide();
            hidden = vcl::RunningAnimations();
        }
        EXPECT_EQ(shown, c.onShow) << c.what;
        EXPECT_EQ(hidden, c.onHide) << c.what;
        vcl::FinishWindowAnimations();
        Settle(2);
        EXPECT_EQ(vcl::RunningAnimations(), 0) << c.what;
        EXPECT_TRUE(form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) << "no layer left: " << c.what;
    }
    // Dialogs that are not forms (message boxes, file dialogs) fade in as they show.
    vcl::TWindowEffects e;
    e.DialogShow = true;
    vcl::SetWindowEffects(e);
    QDialog box;
    box.setModal(true);
    box.show();
    EXPECT_EQ(vcl::RunningAnimations(), 1);
    vcl::FinishWindowAnimations();
    box.hide();
}

TEST(WindowEffects, ASkinChangeCrossFadesTheShownWindows) {
    EffectsOn on;
    SkinFolder folder;
    auto m = folder.Load("[SKIN]\r\nACTIVE=0\r\n");
    vcl::TForm form;
    form.resize(200, 120);
    form.Show();
    m->SetActive(true);
    EXPECT_EQ(vcl::RunningAnimations(), 1);
    vcl::FinishWindowAnimations();
    m->AnimEffects().SkinChanging = false; // as the hue bar does
    m->SetHueOffset(40);
    EXPECT_EQ(vcl::RunningAnimations(), 0);
    m->SetActive(false);
}

TEST(WindowEffects, NothingPlaysWhereWindowsAreNotSeen) {
    ASSERT_FALSE(vcl::WindowEffectsPossible()) << "the tests run offscreen";
    vcl::TWindowEffects all;
    all.FormShow = all.FormHide = all.DialogShow = all.DialogHide = all.Shadows = true;
    vcl::SetWindowEffects(all);
    vcl::TForm form;
    form.Show();
    form.Hide();
    EXPECT_EQ(vcl::RunningAnimations(), 0);
    EXPECT_EQ(vcl::ShadowOf(&form), nullptr);
    vcl::SetWindowEffects({});
}

#include "test_skin_looks.moc"
