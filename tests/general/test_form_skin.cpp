// Form display under the skins and with the kit's controls: bare panels painted as the skin's title bar, the skin
// reaching every shown form, calculator edits, the custom-field number filters and the comparisons of event
// filters.

#include "FormsTestSupport.h"
#include "GeneralTestSupport.h"

#include "controls/RYFormHeader.h"
#include "controls/RyFilterFormKit.h"
#include "controls/RyFiltreEdit.h"
#include "controls/RyFormDisplayKit.h"
#include "controls/sSkinManager.h"
#include "controls/sSkinManagerRY.h"
#include "general/RyFormBaseU.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"
#include "platform/db/Fields.h"
#include "platform/rtl/IniFile.h"
#include "platform/vcl/BaseEdits.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WindowEffects.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QStyle>
#include <gtest/gtest.h>

using general::TRyGenelCmp;

namespace {

// A card form with a bare panel (a bar), a panel with its raised outer bevel, one with an inner bevel, one with a
// border, the form header and a calculator edit.
class TKartF : public general::TRyFormBaseF {
    Q_OBJECT
public:
    explicit TKartF(vcl::TComponent* AOwner) : general::TRyFormBaseF(AOwner) {
        resize(420, 260);
        header = new controls::TRYFormHeader(this, this);
        header->SetName("RyFormHeader1");
        header->SetTitle("Stok Kartı");
        auto panel = [this](const char* name, int top) {
            auto* p = new vcl::TPanel(this, this);
            p->SetName(name);
            p->SetCaption(name);
            p->SetBounds(10, top, 380, 30);
            return p;
        };
        bar = panel("PanelBaslik", 40);
        bar->SetBevelOuter(vcl::bvNone);
        raised = panel("PanelUst", 80);
        inner = panel("PanelIc", 120);
        inner->SetBevelOuter(vcl::bvNone);
        inner->SetBevelInner(vcl::bvLowered);
        bordered = panel("PanelCerceve", 160);
        bordered->SetBevelOuter(vcl::bvNone);
        bordered->SetBorderStyle(vcl::bsSingle);
        calc = new vcl::TJvCalcEdit(this, this);
        calc->SetName("CalcTUTAR");
        calc->SetBounds(10, 200, 120, 21);
        FinishCreate();
    }
    controls::TRYFormHeader* header;
    vcl::TPanel* bar;
    vcl::TPanel* raised;
    vcl::TPanel* inner;
    vcl::TPanel* bordered;
    vcl::TJvCalcEdit* calc;
};

// The kit's services, and a skin that is switched off again at the end.
struct Skinned {
    Skinned() { controls::InstallFormDisplayServices(); }
    ~Skinned() { manager.SetActive(false); }
    controls::TsSkinManager manager;
};

// The colour in the middle of a widget's left edge, as it paints itself.
QColor LeftColour(QWidget* w) {
    return w->grab().toImage().pixelColor(2, w->height() / 2);
}

// Colours alike but for the rounding of a gradient.
bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

} // namespace

// Bare panels (no border, no inner and no outer bevel) take the skin section "BARTITLE": under a skin they are
// painted as its title bar, the others as panels.
TEST(GeneralFormSkin, BarePanelsArePaintedAsTheSkinsTitleBar) {
    TempProgramFolder home;
    Skinned skin;
    MainWindow main;
    vcl::TForm* form = nullptr;
    main.genel->FormGoster(general::TFormClass::Of<TKartF>(), form, true, false);
    auto* kart = dynamic_cast<TKartF*>(form);
    ASSERT_NE(kart, nullptr);
    EXPECT_EQ(kart->bar->SkinSection(), "BARTITLE");
    for (vcl::TPanel* p : {kart->raised, kart->inner, kart->bordered})
        EXPECT_EQ(p->SkinSection(), "PANEL") << p->Name();
    EXPECT_EQ(kart->header->SkinSection(), "TOOLBAR");

    // Without a skin the bar looks like any panel.
    EXPECT_EQ(LeftColour(kart->bar), LeftColour(kart->raised));

    skin.manager.SetActive(true);
    const controls::TSkinLook* look = controls::TsSkinManager::ActiveLook();
    ASSERT_NE(look, nullptr);
    ASSERT_TRUE(look->TitleBar.From.isValid());
    EXPECT_TRUE(Near(LeftColour(kart->bar), look->TitleBar.From)) << LeftColour(kart->bar).name();
    EXPECT_FALSE(Near(LeftColour(kart->raised), look->TitleBar.From)) << LeftColour(kart->raised).name();
    delete form;
}

// Under an active skin every panel without an outer bevel gets a raised one as the form is shown (a bare panel
// still takes the title bar's section first); without a skin the bevels stay as designed.
TEST(GeneralFormSkin, PanelsWithoutAnOuterBevelGetARaisedOneUnderASkin) {
    TempProgramFolder home;
    Skinned skin;
    MainWindow main;
    for (const bool active : {false, true}) {
        skin.manager.SetActive(active);
        vcl::TForm* form = nullptr;
        main.genel->FormGoster(general::TFormClass::Of<TKartF>(), form, true, false);
        auto* kart = dynamic_cast<TKartF*>(form);
        ASSERT_NE(kart, nullptr);
        const vcl::TBevelCut expected = active ? vcl::bvRaised : vcl::bvNone;
        for (vcl::TPanel* p : {kart->bar, kart->inner, kart->bordered})
            EXPECT_EQ(p->BevelOuter(), expected) << p->Name() << (active ? " skinned" : " plain");
        EXPECT_EQ(kart->bar->SkinSection(), "BARTITLE");
        EXPECT_EQ(kart->raised->BevelOuter(), vcl::bvRaised);
        EXPECT_EQ(kart->inner->BevelInner(), vcl::bvLowered);
        EXPECT_EQ(kart->header->BevelOuter(), vcl::bvLowered);
        delete form;
    }
}

// The skin is the application's style and palette: every window takes it, child forms and their child windows
// as well as forms of their own, without a skin provider on each.
TEST(GeneralFormSkin, TheSkinReachesEveryShownForm) {
    TempProgramFolder home;
    Skinned skin;
    skin.manager.SetActive(true);
    const controls::TSkinLook* look = controls::TsSkinManager::ActiveLook();
    ASSERT_NE(look, nullptr);
    MainWindow main;
    vcl::TForm* child = nullptr;
    main.genel->FormGoster(general::TFormClass::Of<TKartF>(), child, true, false);
    ASSERT_NE(child, nullptr);
    TRyGenelCmp loose;
    vcl::TForm* alone = nullptr;
    loose.FormGoster(general::TFormClass::Of<TKartF>(), alone, true, false);
    ASSERT_NE(alone, nullptr);
    ASSERT_EQ(vcl::MDIClient(general::HostForm(&loose)), nullptr);
    for (QWidget* w : {static_cast<QWidget*>(child), static_cast<QWidget*>(vcl::MDIChildWindow(child)),
                       static_cast<QWidget*>(alone)}) {
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(qobject_cast<controls::TSkinStyle*>(w->style())) << w->metaObject()->className();
        EXPECT_EQ(w->palette().color(QPalette::Window), look->Window) << w->metaObject()->className();
    }
    delete alone;
    delete child;
}

// ControlsEnabled switches the windowed controls placed directly on the parent. Without a skin it also colours
// those with a colour of their own (not check boxes, not push buttons); under a skin the skin paints them.
TEST(GeneralFormSkin, ControlsEnabledColoursOnlyWithoutASkin) {
    TempProgramFolder home;
    Skinned skin;
    TRyGenelCmp g;
    for (const bool active : {false, true}) {
        SCOPED_TRACE(active ? "skinned" : "plain");
        skin.manager.SetActive(active);
        vcl::TForm form;
        auto* panel = new vcl::TPanel(&form, &form);
        auto* inner = new vcl::TPanel(&form, panel);
        const struct {
            vcl::TControl* control;
            bool switched, coloured;
        } cases[] = {
            {new vcl::TEdit(&form, panel), true, !active},   {inner, true, !active},
            {new vcl::TCheckBox(&form, panel), true, false}, {new vcl::TButton(&form, panel), true, false},
            {new vcl::TLabel(&form, panel), false, false},  // drawn on its parent, no window of its own
            {new vcl::TEdit(&form, inner), false, false},   // not directly on the parent
            {new vcl::TEdit(nullptr, panel), false, false}, // owned by another
        };
        for (const auto& c : cases)
            c.control->SetColor(Qt::magenta);
        g.ControlsEnabled(panel, false);
        for (const auto& c : cases) {
            QWidget* w = c.control->Widget();
            SCOPED_TRACE(w->metaObject()->className());
            EXPECT_EQ(w->isEnabledTo(w->parentWidget()), !c.switched);
            EXPECT_EQ(c.control->Color(),
                      c.coloured ? QApplication::palette().color(QPalette::Button) : QColor(Qt::magenta));
        }
        g.ControlsEnabled(panel, true);
        EXPECT_TRUE(cases[0].control->Widget()->isEnabled());
        EXPECT_EQ(cases[0].control->Color(),
                  active ? QColor(Qt::magenta) : QApplication::palette().color(QPalette::Base));
    }
}

// Closing a panel form under a skin with window animations, set as the program sets them (the skin manager's
// settings file), plays no hide animation: the panel form is modal, and modal windows hide as dialogs. Both hide
// animations are back afterwards.
TEST(GeneralFormSkin, APanelFormClosesWithoutTheSkinsAnimation) {
    TempProgramFolder home;
    controls::InstallFormDisplayServices();
    TRyGenelCmp g;
    const auto oldMachine = controls::TsSkinManagerRY::SetMachineNameFunc([] { return QStringLiteral("KASA-PC"); });
    WriteFile(home.home() + "Skin_KASA-PC.ini",
              "[SKIN]\r\nACTIVE=1\r\nNAME=Office2013 (internal)\r\nWINDOWANIMATION=1\r\n");
    controls::TsSkinManagerRY skin;
    skin.SetIniDizini(home.home());
    ASSERT_TRUE(skin.Active());
    ASSERT_TRUE(vcl::WindowEffects().DialogHide);
    vcl::SetWindowEffectsPossible(true);
    vcl::TForm owner;
    auto* panel = new vcl::TPanel(&owner, &owner);
    panel->SetBounds(0, 0, 200, 100);
    bool dialogHideWhileShown = true;
    {
        ScopedSeam modal(vcl::SetShowModalFunc, [&](vcl::TForm* f) {
            EXPECT_TRUE(f->isModal());
            dialogHideWhileShown = vcl::WindowEffects().DialogHide || vcl::WindowEffects().FormHide;
            vcl::FinishWindowAnimations(); // the form's show animation
            f->SetModalResult(vcl::mrCancel);
        });
        EXPECT_EQ(g.PanelFormGoster(panel, "Seçenekler", true, true, false), vcl::mrCancel);
    }
    EXPECT_FALSE(dialogHideWhileShown);
    EXPECT_EQ(vcl::RunningAnimations(), 0); // nothing shrinks away
    EXPECT_TRUE(vcl::WindowEffects().DialogHide);
    EXPECT_TRUE(vcl::WindowEffects().FormHide);
    vcl::FinishWindowAnimations();
    vcl::SetWindowEffectsPossible(std::nullopt);
    skin.SetActive(false);
    controls::TsSkinManagerRY::SetMachineNameFunc(oldMachine);
}

// A shown form's calculator edits show all their decimal places, also while editing.
TEST(GeneralFormSkin, CalculatorEditsShowTheirDecimalPlaces) {
    TempProgramFolder home;
    MainWindow main;
    vcl::TForm* form = nullptr;
    main.genel->FormGoster(general::TFormClass::Of<TKartF>(), form, true, false);
    auto* calc = dynamic_cast<TKartF*>(form)->calc;
    EXPECT_TRUE(calc->DecimalPlacesAlwaysShown());
    EXPECT_TRUE(calc->FormatOnEditing());
    calc->SetValue(1234.5);
    EXPECT_EQ(calc->text(), "1.234,50");
    calc->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(calc->text(), "1.234,50");
    delete form;
}

namespace {

// A list form with the custom-field box.
class TOzelF : public vcl::TForm {
    Q_OBJECT
public:
    TOzelF() : vcl::TForm(nullptr) {
        resize(400, 300);
        ozel = new vcl::TScrollBox(this, this);
        ozel->SetName("SCRL_OZEL");
        ozel->SetBounds(0, 0, 380, 280);
        FinishCreate();
    }
    vcl::TScrollBox* ozel;
};

} // namespace

// The number filters of custom fields: two decimals and ",0.00" for floating-point fields, no decimals for
// whole numbers; every decimal place shows, and the display format stays while editing.
TEST(GeneralFormSkin, CustomFieldNumberFiltersTakeTheirDecimalsAndFormats) {
    TempProgramFolder home;
    controls::InstallFilterFormServices();
    TRyGenelCmp genel;
    TOzelF form;
    genel.FFormOzelFiltreCreate("Tutar", "S.TUTAR", db::TFieldType::ftFloat, form.ozel, {}, "");
    genel.FFormOzelFiltreCreate("Adet", "S.ADET", db::TFieldType::ftInteger, form.ozel, {}, "");
    genel.FFormOzelFiltreCreate("Kayıt", "S.ID", db::TFieldType::ftLargeint, form.ozel, {}, "");
    const struct {
        const char* name;
        int decimals;
        const char* format;
        const char* zero;
        const char* value;
    } cases[] = {
        {"RyFiltreCalc_S_TUTAR_", 2, ",0.00", "0,00", "1.234,50"},
        {"RyFiltreCalc_S_ADET_", 0, ",0.##", "0", "1.235"},
        {"RyFiltreCalc_S_ID_", 0, ",0.##", "0", "1.235"},
    };
    form.show();
    for (const auto& c : cases) {
        for (const char* end : {"1", "2"}) {
            const QString name = QString::fromLatin1(c.name) + QLatin1String(end);
            auto* edit = dynamic_cast<controls::TRyFiltreCalcEdit*>(form.FindComponent(name));
            ASSERT_NE(edit, nullptr) << name;
            EXPECT_EQ(edit->DecimalPlaces(), c.decimals) << name;
            EXPECT_EQ(edit->DisplayFormat(), c.format) << name;
            EXPECT_TRUE(edit->DecimalPlacesAlwaysShown()) << name;
            EXPECT_TRUE(edit->FormatOnEditing()) << name;
            EXPECT_EQ(edit->text(), c.zero) << name;
            edit->SetValue(1234.5);
            EXPECT_EQ(edit->text(), c.value) << name;
            edit->setFocus();
            QApplication::processEvents();
            EXPECT_EQ(edit->text(), c.value) << name << " while editing";
        }
    }
}

namespace {

// An event filter whose comparison and separator the user chose.
class TTutarFiltre : public controls::TRyFiltreCustom {
    Q_OBJECT
    Q_PROPERTY(bool F_Customized MEMBER F_Customized)
    Q_PROPERTY(int F_FilterType MEMBER F_FilterType)
    Q_PROPERTY(QChar F_Ayirac MEMBER F_Ayirac)
public:
    using controls::TRyFiltreCustom::TRyFiltreCustom;
    bool F_Customized = true;
    int F_FilterType = 0;
    QChar F_Ayirac;
};

class TFiltreF : public vcl::TForm {
    Q_OBJECT
public:
    TFiltreF() : vcl::TForm(nullptr) {
        tutar = new TTutarFiltre(this);
        tutar->SetName("FiltreTUTAR");
        FinishCreate();
    }
    TTutarFiltre* tutar;
};

} // namespace

// The comparison files keep the comparisons of event filters too.
TEST(GeneralFormSkin, TheComparisonsOfEventFiltersAreStoredAndRestored) {
    TempProgramFolder home;
    TRyGenelCmp genel;
    {
        TFiltreF form;
        form.tutar->F_FilterType = 7;
        form.tutar->F_Ayirac = QLatin1Char(';');
        genel.FFormOzellestirmeKaydet(&form, "3");
    }
    const rtl::TMemIniFile ini(genel.IniDizini() + "FilterCustCriter3.ini");
    EXPECT_EQ(ini.ReadString("TFiltreF", "FiltreTUTAR", ""), "7");
    EXPECT_EQ(ini.ReadString("TFiltreF_Ayirac", "FiltreTUTAR", ""), "59");

    TFiltreF again;
    genel.FFormOzellestirmeYukle(&again, "3");
    EXPECT_EQ(again.tutar->F_FilterType, 7);
    EXPECT_EQ(again.tutar->F_Ayirac, QLatin1Char(';'));
}

#include "test_form_skin.moc"
