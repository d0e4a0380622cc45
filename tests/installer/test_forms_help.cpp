/*
 * Checks the help menu, the pages and guides its topics open, the help text and the about box. A
 * test queues a handler with OnNextModal for the form it expects, then calls YardimGoster for the
 * menu or YardimKonusuAc to go straight to a topic by number. The handler works on the open form
 * and copies out what the test compares afterwards. Addresses handed to the shell are collected in
 * `opened`, and `ana.turkish` selects the language before the call.
 */
#include "FormsSupport.h"

#include "installer/AboutU.h"
#include "installer/YardimPopupU.h"
#include "installer/YardimU.h"
#include "platform/vcl/ExtCtrls.h"

#include <QKeyEvent>

using namespace installer;

namespace {

// Adds a fixed base address for the knowledge pages, so the expected links do not depend on the
// machine's environment.
class Help : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        // Kept in `env` because a local ScopedEnv would end with SetUp, before the test body runs.
        env.push_back(std::make_unique<ScopedEnv>("MIRLET_KB_SITE", QStringLiteral("https://kb.test/")));
    }

    // The main window's "Yardım" with the topic button of `tag` pressed in the menu; whether the menu came.
    bool ChooseTopic(int tag) {
        // Stays false when no menu appears, which the callers check.
        bool shown = false;
        OnNextModal<TYardimPopup>(
            [tag](TYardimPopup& popup) {
                // Buttons are found by tag, and a hidden one is not clicked. A topic missing from
                // the current menu therefore opens nothing, and the caller's count of opened
                // addresses fails.
                for (vcl::TButton* b : {popup.ButtonYardim, popup.ButtonmirYardim, popup.sButton1,
                                        popup.ButtonMir7Upgrade, popup.sButton2, popup.sButton3})
                    if (b->Tag() == tag && b->isVisible()) b->click();
            },
            &shown);
        YardimGoster(ana);
        return shown;
    }
};

// Topic 3 opens a different guide file in each language and topic 4 a different address. Topics 2
// and 6 are tried in Turkish only.
TEST_F(Help, TopicsOpenTheirPagesAndGuidesThroughTheShell) {
    // Built with fromLocalFile so that the expected text has the same file URL form as the opened
    // address.
    const QString guideTr = QUrl::fromLocalFile(home + QStringLiteral("/mirletkurulum.pdf")).toString();
    const QString guideEn = QUrl::fromLocalFile(home + QStringLiteral("/mirletinstallation.pdf")).toString();
    const struct {
        int tag;
        bool turkish;
        QString url;
    } cases[] = {
        {2, true, QStringLiteral("https://kb.test/tr/Home/Makale/3832-mirlet-9-programi-indirme-ve-kurulum-talimati")},
        {3, true, guideTr},
        {3, false, guideEn},
        {4, true, QStringLiteral("https://site.test/bilgibankasi")},
        {4, false, QStringLiteral("https://site.test/bilgibankasi/index.php?en//d")},
        {6, true,
         QStringLiteral("https://kb.test/tr/Home/Makale/3831-onceki-surumlerden-mirlet-9-programina-upgrade-islemi")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tag) + (c.turkish ? " tr" : " en"));
        // Each topic must open exactly one address, so the previous round's entry has to go.
        opened.clear();
        ana.turkish = c.turkish;
        EXPECT_TRUE(ChooseTopic(c.tag));
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].toString(), c.url);
    }
    // A missing guide is left to the shell: no message of the installer's own.
    EXPECT_TRUE(messages.empty());
}

TEST_F(Help, ClosingTheMenuWithoutAChoiceDoesNothing) {
    bool shown = false;
    int durum = 0;
    OnNextModal<TYardimPopup>(
        [&](TYardimPopup& popup) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&popup, &esc);
            // Esc has been handled by now, since sendEvent returns after delivery. -1 therefore
            // means that no topic was chosen.
            durum = popup.Durum;
        },
        &shown);
    YardimGoster(ana);
    EXPECT_TRUE(shown);
    EXPECT_EQ(durum, -1);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(Help, TheEnglishMenuShowsFourTopicsAndShrinksToThem) {
    // Index 0 is the Turkish round and index 1 the English one. If a handler never ran, its count
    // would stay 0 and fail against 6 or 4.
    int heights[2] = {0, 0};
    int counts[2] = {0, 0};
    int bottoms[2] = {0, 0};
    int hidden = 0;
    QString caption;
    for (int english = 0; english < 2; ++english) {
        ana.turkish = english == 0;
        OnNextModal<TYardimPopup>([&](TYardimPopup& popup) {
            heights[english] = popup.ClientHeight();
            bottoms[english] = popup.sButton3->Top() + popup.sButton3->Height();
            // A hidden button keeps its height, so the sum can be taken in both rounds; the
            // English one is what remains.
            hidden = popup.ButtonmirYardim->Height() + popup.ButtonMir7Upgrade->Height();
            caption = popup.Caption();
            for (vcl::TButton* b : {popup.ButtonYardim, popup.ButtonmirYardim, popup.sButton1, popup.ButtonMir7Upgrade,
                                    popup.sButton2, popup.sButton3})
                counts[english] += b->isVisible() ? 1 : 0;
        });
        YardimGoster(ana);
    }
    EXPECT_EQ(counts[0], 6);
    EXPECT_EQ(counts[1], 4);
    // Without this, two buttons of height 0 would let the next check pass although the form had
    // not shrunk.
    EXPECT_GT(hidden, 0);
    EXPECT_EQ(heights[0] - heights[1], hidden);
    // The last button ends where the form does.
    EXPECT_EQ(bottoms[0], heights[0]);
    EXPECT_EQ(bottoms[1], heights[1]);
    EXPECT_EQ(caption, ana.Caption());
}

// Memo1 is the visible text and MemoEN a hidden holder of the English one. In English both texts
// are equal, in Turkish they must differ.
TEST_F(Help, TheHelpTextFollowsTheInterfaceLanguage) {
    for (bool turkish : {true, false}) {
        SCOPED_TRACE(turkish ? "tr" : "en");
        ana.turkish = turkish;
        QString text, english, caption;
        OnNextModal<TYardimF>([&](TYardimF& help) {
            text = help.Memo1->Text();
            english = help.MemoEN->Text();
            caption = help.Caption();
            EXPECT_FALSE(help.MemoEN->isVisible());
        });
        YardimKonusuAc(ana, 1);
        EXPECT_EQ(caption, ana.Caption());
        EXPECT_EQ(text == english, !turkish);
        // Holds in both languages, and also rules out two empty texts that would pass as equal.
        EXPECT_TRUE(text.contains(QStringLiteral("Update Port")));
    }
}

TEST_F(Help, AboutBoxShowsTheProgramNameVersionAndNotice) {
    core::TFileSearch fs;
    fs.SetFilename(QStringLiteral(MIRLET_TEST_DATA "/forms_en.lng"));
    // A plain QObject is enough here: the translator is found through the property named
    // "FileSearch", not through a C++ type. `ana.fileSearch` is left unset.
    QObject genel;
    genel.setProperty("FileSearch", QVariant::fromValue<QObject*>(&fs));
    ana.genel = &genel;
    ana.about.SetTeam({QStringLiteral("Ekip 1"), QStringLiteral("Ekip 2")});

    for (const QString& notice : {QString(), QStringLiteral("Deneme sürümüdür.")}) {
        SCOPED_TRACE(notice.toStdString());
        ana.about.SetUyariMetni(notice);
        QString title, version, caption, panel, button, staff;
        // Starts true so that the round with an empty notice, which expects a hidden panel, cannot
        // pass on the initial value.
        bool panelShown = true;
        OnNextModal<TAboutF>([&](TAboutF& about) {
            title = about.LabelTitle->Caption();
            version = about.LabelVersion->Caption();
            caption = about.Caption();
            // Read while the box is open, because isVisible() is false for a child of a closed
            // window.
            panelShown = about.PanelUyari->isVisible();
            panel = about.PanelUyari->Caption();
            button = about.ButtonOK->Caption();
            staff = about.MemoEkip->Lines().join(u'|');
            about.LabelWeb->Click();
        });
        // Clearing after the handler is queued loses nothing: its click on the web label happens
        // only during the call below.
        opened.clear();
        YardimKonusuAc(ana, 5);
        EXPECT_EQ(title, QStringLiteral("KORVENTA Mirlet Kurulum"));
        EXPECT_EQ(version, QStringLiteral("s9.02.04"));
        EXPECT_EQ(caption, ana.Caption());
        EXPECT_EQ(panelShown, !notice.isEmpty());
        EXPECT_EQ(panel, notice);
        // Translated through the general component's translator.
        EXPECT_EQ(button, QStringLiteral("OK"));
        EXPECT_EQ(staff, QStringLiteral("Ekip 1|Ekip 2"));
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].toString(), QStringLiteral("https://site.test"));
    }
    // About() gives a different string from the version label in the box, so the two must not be
    // interchanged.
    EXPECT_EQ(ana.about.About(), QStringLiteral("s1.04"));
}

} // namespace
