// The message dialog with the caller's button captions and results.
#include "ControlsTestSupport.h"
#include "controls/RyCustomDialogsU.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using controls::CreateMessageDialog;
using controls::ShowMessageDialog;
using controls::TMessageForm;

namespace {

// Checks the message dialog in two ways. Layout, default-button and clipboard tests build a form
// and inspect it without running it modally, while the result tests run ShowMessageDialog and act
// on the open form through a ScopedModal. That ScopedModal must exist before the call, which
// returns only once the dialog has ended. Captions and results are parallel lists, and the default
// is named by its result value, not by its position.
std::unique_ptr<TMessageForm> Build(vcl::TMsgDlgType type, const QString& msg, const QStringList& captions,
                                    const QList<int>& results, int def) {
    return std::unique_ptr<TMessageForm>(CreateMessageDialog(type, "Başlık", msg, captions, results, def));
}

// Callers index this list by caption position, so they depend on the buttons being created in
// caption order.
QList<vcl::TButton*> Buttons(QWidget* form) {
    return form->findChildren<vcl::TButton*>();
}

// Clicks the button with that caption.
std::function<void(vcl::TForm*)> Click(const QString& caption) {
    // The caption is captured by value because the returned function runs after Click has
    // returned, when a temporary passed in is already gone. Without a match nothing is clicked.
    return [caption](vcl::TForm* form) {
        for (vcl::TButton* b : Buttons(form))
            if (b->Caption() == caption) b->click();
    };
}

} // namespace

TEST(CustomDialog, ButtonsInARowWithTheirResultsAndTheDefault) {
    // The last argument, 7, is a result: it matches the second entry of {6, 7, 2}, so "Kaydetme"
    // becomes the default.
    auto form =
        Build(vcl::mtConfirmation, "Kayıt değişti. Kaydedilsin mi?", {"&Kaydet", "Kaydetme", "Vazgeç"}, {6, 7, 2}, 7);
    EXPECT_EQ(form->Caption(), "Başlık");
    // Before any choice the result is already -1, the value ShowMessageDialog gives for a dialog
    // that is just closed.
    EXPECT_EQ(form->FModalResult, -1);
    const auto buttons = Buttons(form.get());
    ASSERT_EQ(buttons.size(), 3);
    const QList<int> tags{int(buttons[0]->Tag()), int(buttons[1]->Tag()), int(buttons[2]->Tag())};
    EXPECT_EQ(tags, QList<int>({6, 7, 2}));
    EXPECT_FALSE(buttons[0]->Default());
    EXPECT_TRUE(buttons[1]->Default());
    EXPECT_FALSE(buttons[2]->Default());

    // One row, equal widths and spacing, centred in the client area, below the text and the icon.
    const int width = buttons[0]->Width();
    const int gap = buttons[1]->Left() - (buttons[0]->Left() + width);
    for (auto* b : buttons) {
        EXPECT_EQ(b->Width(), width);
        EXPECT_EQ(b->Top(), buttons[0]->Top());
    }
    EXPECT_EQ(buttons[2]->Left() - (buttons[1]->Left() + width), gap);
    EXPECT_GT(gap, 0);
    // Three buttons have two gaps between them. With a width of 75, a gap of 10 and a client width
    // of 400 the group is 245, and (400 - 245) / 2 gives 77; the tolerance of 1 allows for that
    // rounding.
    const int group = 3 * width + 2 * gap;
    EXPECT_NEAR(buttons[0]->Left(), (form->ClientWidth() - group) / 2, 1);
    const auto* image = Child<vcl::TImage>(form.get(), "Image");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->BoundsRect().size(), QSize(32, 32));
    ASSERT_NE(form->Message, nullptr);
    EXPECT_EQ(form->Message->Name(), "Message");
    // QRect::right() is the last covered pixel, so an icon at 10 with width 32 ends at 41 and a
    // label from 42 on passes.
    EXPECT_GT(form->Message->Left(), image->BoundsRect().right());
    EXPECT_GT(buttons[0]->Top(), std::max(image->BoundsRect().bottom(), form->Message->BoundsRect().bottom()));
    EXPECT_LE(buttons[0]->BoundsRect().bottom(), form->ClientHeight());
    // The label holds the whole text.
    const QRect need =
        QFontMetrics(form->Message->font())
            .boundingRect(QRect(0, 0, form->Message->Width(), 10000), Qt::TextWordWrap, form->Message->Caption());
    // The height of 10000 only gives the wrapped text room; what counts is the height it needs at
    // the label's real width.
    EXPECT_LE(need.height(), form->Message->Height());
}

TEST(CustomDialog, ResultIsTheClickedButtonsOrMinusOneWhenClosed) {
    const QStringList captions{"Evet", "Hayır"};
    {
        ScopedModal user(Click("Hayır"));
        EXPECT_EQ(ShowMessageDialog(vcl::mtWarning, "", "Silinsin mi?", captions, {10, 20}, 10), 20);
    }
    {
        ScopedModal user([](vcl::TForm* form) { form->Close(); });
        EXPECT_EQ(ShowMessageDialog(vcl::mtWarning, "", "Silinsin mi?", captions, {10, 20}, 10), -1);
    }
    {
        // A button whose result is 0 ends the dialog too.
        ScopedModal user(Click("Evet"));
        // In the VCL a modal result of 0 means that the form is still open, so a button with 0
        // needs its own way to end the dialog.
        EXPECT_EQ(ShowMessageDialog(vcl::mtWarning, "", "Silinsin mi?", captions, {0, 20}, 10), 0);
    }
    {
        // No captions: no buttons; only the close box ends it.
        int buttons = -1;
        ScopedModal user([&](vcl::TForm* form) {
            // The count is taken before Close and kept in a local, since the form is not available
            // after the call.
            buttons = int(Buttons(form).size());
            form->Close();
        });
        EXPECT_EQ(ShowMessageDialog(vcl::mtCustom, "", "Bilgi", {}, {}, 1), -1);
        EXPECT_EQ(buttons, 0);
    }
}

TEST(CustomDialog, DefaultButtonEdgeCases) {
    // Two buttons with the same result: the first is the default and either gives that result.
    auto twins = Build(vcl::mtInformation, "x", {"A", "B"}, {5, 5}, 5);
    const auto b = Buttons(twins.get());
    EXPECT_TRUE(b[0]->Default());
    EXPECT_FALSE(b[1]->Default());
    for (const QString& which : {QString("A"), QString("B")}) {
        ScopedModal user(Click(which));
        // Both buttons give 5, so the result cannot tell which was the default; the Default()
        // checks above do that.
        EXPECT_EQ(ShowMessageDialog(vcl::mtInformation, "", "x", {"A", "B"}, {5, 5}, 5), 5);
    }
    {
        // Enter presses the default button.
        ScopedModal user([](vcl::TForm* form) { QTest::keyClick(form, Qt::Key_Return); });
        // Expecting 2 shows that Enter went to the default and not simply to the first button.
        EXPECT_EQ(ShowMessageDialog(vcl::mtInformation, "", "x", {"A", "B"}, {1, 2}, 2), 2);
    }
    // A default result of no button: no default button; Enter does nothing.
    auto none = Build(vcl::mtInformation, "x", {"A", "B"}, {1, 2}, 3);
    for (auto* button : Buttons(none.get()))
        EXPECT_FALSE(button->Default());
    ScopedModal user([](vcl::TForm* form) { QTest::keyClick(form, Qt::Key_Return); });
    // The result is -1 and not 3: an unmatched default is not handed back as if it had been
    // chosen.
    EXPECT_EQ(ShowMessageDialog(vcl::mtInformation, "", "x", {"A", "B"}, {1, 2}, 3), -1);
}

TEST(CustomDialog, AWideCaptionWidensEveryButtonAndACustomDialogHasNoIcon) {
    auto narrow = Build(vcl::mtCustom, "x", {"A", "B"}, {1, 2}, 1);
    EXPECT_EQ(Child<vcl::TImage>(narrow.get(), "Image"), nullptr);
    // The width with one-letter captions is the baseline that the long caption must exceed.
    const int base = Buttons(narrow.get())[0]->Width();
    const QString wide = "Değişiklikleri kaydetmeden çık";
    auto form = Build(vcl::mtCustom, "x", {"A", wide}, {1, 2}, 1);
    const auto buttons = Buttons(form.get());
    EXPECT_GT(buttons[1]->Width(), base);
    EXPECT_EQ(buttons[0]->Width(), buttons[1]->Width());
    EXPECT_GE(buttons[1]->Width(), QFontMetrics(buttons[1]->font()).horizontalAdvance(wide) + 20);
    EXPECT_GE(form->ClientWidth(), 2 * buttons[1]->Width());
}

// A short message under a long caption: the dialog is as wide as the title bar needs to show the caption whole.
TEST(CustomDialog, ALongCaptionWidensTheDialog) {
    // Build has a fixed short caption, so this dialog is created directly.
    const QString caption = "Mirlet Ön Muhasebe ve Genel Muhasebe - Soru";
    std::unique_ptr<TMessageForm> form(
        CreateMessageDialog(vcl::mtConfirmation, caption, "Sil?", {"Evet", "Hayır"}, {6, 7}, 6));
    EXPECT_GE(form->ClientWidth(), vcl::WindowCaptionWidth(form.get(), caption));
    // The buttons stay centred.
    const auto buttons = Buttons(form.get());
    ASSERT_EQ(buttons.size(), 2);
    // right() is the last covered pixel, so with 50 free pixels on both sides this margin reads
    // 51, which the tolerance of 1 allows.
    EXPECT_NEAR(buttons[0]->Left(), form->ClientWidth() - buttons[1]->BoundsRect().right(), 1);
}

TEST(CustomDialog, CtrlCCopiesTheWholeDialogAsText) {
    auto form = Build(vcl::mtError, "Dosya bulunamadı.", {"&Tekrar Dene", "İ&ptal", "A&&B"}, {4, 2, 9}, 4);
    // The clipboard outlives the form, so it is emptied first; text left from before could
    // otherwise be taken for the copy.
    QGuiApplication::clipboard()->clear();
    form->show();
    QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier);
    const QString divider = QString(27, '-') + "\r\n";
    // Title, message and buttons stand between dividers. Each caption is followed by three spaces,
    // the last one too, and every "&" is dropped, so "A&&B" becomes "AB" and not "A&B".
    const QString expected = divider + "Başlık\r\n" + divider + "Dosya bulunamadı.\r\n" + divider +
                             "Tekrar Dene   İptal   AB   \r\n" + divider;
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
    // Ctrl with Shift is another key.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_TRUE(form->isVisible());
}

TEST(CustomDialog, FewerResultsThanCaptionsIsRefused) {
    // With one result for two captions, "B" would have none, so the call must throw instead of
    // returning a form.
    EXPECT_THROW(CreateMessageDialog(vcl::mtWarning, "c", "m", {"A", "B"}, {1}, 1), rtl::Exception);
}
