/*
 * Checks where MesajBilgi and MesajBilgiB put a message: in the balloon wired through
 * SetComponent, in a box, or with the hook. The balloon needs a wired hint, a widget to point at
 * and a kind other than 1; otherwise the box is used, unless an accepting hook takes the message
 * first.
 */
#include "GeneralTestSupport.h"

#include "general/RyGenelU.h"
#include "platform/vcl/BalloonHint.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <QApplication>
#include <gtest/gtest.h>

using general::TRyGenelCmp;

TEST(GeneralMessages, MesajBilgiOnAControlShowsABalloonUnlessBoxesAreForced) {
    TempProgramFolder home;
    vcl::TForm form;
    auto* edit = new vcl::TEdit(&form, &form);
    form.Show();
    QObject notAWidget;
    struct Case {
        const char* what;
        int kind;
        QObject* control;
        bool withBalloon;
        bool balloonShown;
    } cases[] = {
        {"a control and a balloon", 0, edit, true, true},
        {"kind 1 always uses the box", 1, edit, true, false},
        {"other kinds use the balloon", 2, edit, true, true},
        {"no control", 0, nullptr, true, false},
        {"a control that is no widget", 0, &notAWidget, true, false},
        {"no balloon wired", 0, edit, false, false},
    };
    for (const Case& c : cases) {
        BoxRecorder boxes;
        TRyGenelCmp g;
        vcl::TJvBalloonHint balloon;
        g.SetComponent(c.withBalloon ? &balloon : nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                       nullptr, nullptr);
        g.MesajBilgi("Kayıt bulunamadı.", c.kind, c.control);
        EXPECT_EQ(balloon.ShowingHint(), c.balloonShown) << c.what;
        // Exactly one of the two shows the message: no box with a balloon, one box without.
        EXPECT_EQ(boxes.boxes.size(), c.balloonShown ? 0u : 1u) << c.what;
        if (c.balloonShown) {
            EXPECT_EQ(balloon.Description(), "Kayıt bulunamadı.");
            EXPECT_EQ(balloon.Title(), "Bilgi");
            EXPECT_EQ(balloon.Icon(), vcl::ikInformation);
            EXPECT_EQ(balloon.HideAfter(), 5000);
            EXPECT_EQ(balloon.HintControl(), edit);
        }
        // Hides the hint before it and its component are destroyed at the end of the round.
        balloon.HideHint();
    }
}

TEST(GeneralMessages, MesajBilgiBUsesTheComponentsKindAndAHookTakesTheBalloonToo) {
    TempProgramFolder home;
    vcl::TForm form;
    auto* edit = new vcl::TEdit(&form, &form);
    BoxRecorder boxes;
    TRyGenelCmp g;
    vcl::TJvBalloonHint balloon;
    g.SetComponent(&balloon, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr);
    // MesajBilgiB takes no kind argument; it uses this field, and 1 forces the box.
    g.MesajTipi = 1;
    g.MesajBilgiB("kutu", edit);
    EXPECT_FALSE(balloon.ShowingHint());
    EXPECT_EQ(boxes.boxes.size(), 1u);
    g.SetOnMessageHook([](bool& accept, general::TMesajHookType, const QString&, int&) { accept = true; });
    g.MesajBilgi("balon", 0, edit);
    EXPECT_FALSE(balloon.ShowingHint());
    // Still the one box from the call before: the hook took the message, although balloon and
    // control were both there.
    EXPECT_EQ(boxes.boxes.size(), 1u);
    // A balloon freed after wiring is not used.
    auto* gone = new vcl::TJvBalloonHint;
    // Removing the hook lets the next message through again, which must then fall back to a second
    // box.
    g.SetOnMessageHook(nullptr);
    g.SetComponent(gone, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr);
    delete gone;
    g.MesajBilgi("kutu", 0, edit);
    EXPECT_EQ(boxes.boxes.size(), 2u);
}
