// The command button's repeat guard and action link; the progress bar's values and its drawing.
#include "ControlsTestSupport.h"
#include "controls/RYProgress.h"
#include "controls/RyImageList.h"
#include "controls/sBitBtnRY.h"
#include "platform/vcl/ActnList.h"

#include <QTest>
#include <gtest/gtest.h>

using controls::TRYProgress;
using controls::TsBitBtnRY;

namespace {

// A clock the test moves by hand.
struct FakeTicks {
    // Well above 500, so the first click counts as late enough when it is measured against a
    // LatestClickTime of 0.
    quint32 now = 100000;
    // The lambda reads now through this, so the object must stay where it was built while the
    // clock is installed. The function is set on the class, not on one button, so the displaced
    // one is kept and the destructor puts it back for the tests that follow.
    TsBitBtnRY::TTickCountFunc old = TsBitBtnRY::SetTickCountFunc([this] { return now; });
    ~FakeTicks() { TsBitBtnRY::SetTickCountFunc(old); }
};

QPixmap Filled(QColor c) {
    QPixmap p(16, 16);
    p.fill(c);
    return p;
}

// Only the low 24 bits are compared, so alpha plays no part. QRect's right() and bottom() are the
// last pixels inside the rectangle, hence the inclusive loops.
int Count(const QImage& img, const QRect& r, QRgb colour) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

} // namespace

TEST(BitBtnRY, ASecondClickWithin500msIsDroppedAlsoAcrossTheCounterWrap) {
    FakeTicks ticks;
    vcl::TForm form;
    auto* button = new TsBitBtnRY(&form, &form);
    EXPECT_EQ(button->LatestClickTime, 0u);
    int runs = 0;
    button->OnClick = [&](QObject*) { ++runs; };
    struct Step {
        quint32 at;
        int runs;
    };
    // The steps run in order on one button, and runs is the running total. 100499 is 499 ms after
    // the accepted click at 100000 and is dropped; 100500 is exactly 500 ms after it and passes.
    // It could not pass if the dropped clicks at 100300 and 100499 had moved the mark, so accepted
    // clicks alone may set it.
    const Step steps[] = {
        {100000, 1},
        {100300, 1},
        {100499, 1},
        {100500, 2},
        {101100, 3},
        // The counter wraps after 49.7 days: the unsigned difference still lets the next click through.
        {0xFFFFFF00u, 4},
        {0x000000F0u, 4},
        {0x00000200u, 5},
    };
    // Around the wrap, 0x000000F0 minus 0xFFFFFF00 is 0x1F0, or 496 ms, and the click is dropped;
    // 0x00000200 gives 0x300, or 768 ms, and it passes. A signed or plain "later than" comparison
    // would break here.
    for (const Step& s : steps) {
        ticks.now = s.at;
        button->click();
        EXPECT_EQ(runs, s.runs) << s.at;
    }
}

TEST(BitBtnRY, AnActionRunsThroughTheButtonButNeverReplacesItsPicture) {
    FakeTicks ticks;
    vcl::TForm form;
    controls::TImageList images(&form);
    images.Add(Filled(Qt::red));
    images.Add(Filled(Qt::green));
    auto* button = new TsBitBtnRY(&form, &form);
    button->SetImages(&images);
    // The button's own index 0 is red and the action's index 1 is green, so a picture taken from
    // the action would show up in the colour test below.
    button->SetImageIndex(0);
    vcl::TAction action(&form);
    action.SetCaption("Kaydet");
    action.SetHint("Kaydı saklar");
    action.SetImageIndex(1);
    int runs = 0;
    action.OnExecute = [&](QObject*) { ++runs; };

    button->SetAction(&action);
    EXPECT_EQ(button->Caption(), "Kaydet");
    EXPECT_EQ(button->Hint(), "Kaydı saklar");
    EXPECT_EQ(button->ImageIndex(), 0);
    EXPECT_EQ(button->Images(), &images);
    EXPECT_EQ(button->Glyph().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    // Changes made after linking must reach the button too, except for the image index.
    action.SetCaption("Sakla");
    action.SetEnabled(false);
    EXPECT_EQ(button->Caption(), "Sakla");
    EXPECT_FALSE(button->Enabled());
    EXPECT_EQ(button->ImageIndex(), 0);
    action.SetEnabled(true);
    // The button has no OnClick of its own here, so the count can rise only through the action's
    // OnExecute. The action has to be enabled again first.
    button->click();
    EXPECT_EQ(runs, 1);
}

TEST(BitBtnRY, AFreedActionOrImageListIsForgotten) {
    vcl::TForm form;
    auto* button = new TsBitBtnRY(&form, &form);
    {
        // Both locals die at the closing brace while the form and the button live on, so the
        // button must drop its pointers by itself.
        vcl::TAction action(&form);
        controls::TImageList images(&form);
        images.Add(Filled(Qt::red));
        button->SetAction(&action);
        button->SetImages(&images);
        button->SetImageIndex(0);
    }
    EXPECT_EQ(button->Action(), nullptr);
    EXPECT_EQ(button->Images(), nullptr);
    EXPECT_TRUE(button->Glyph().isNull());
}

TEST(RYProgress, DefaultsAndTheSettersRules) {
    TRYProgress bar;
    EXPECT_EQ(bar.Width(), 100);
    EXPECT_EQ(bar.Height(), 35);
    EXPECT_EQ(bar.BackColor(), QColor(Qt::white));
    EXPECT_EQ(bar.ForeColor(), QColor(Qt::blue));
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Oriention(), TRYProgress::ryVertical);
    EXPECT_EQ(bar.property("About").toString(), "s1.03");

    // A value outside the range is ignored, not clamped: 150 leaves 40 and does not become 100.
    bar.SetPosition(40);
    bar.SetPosition(150); // above Max: the old one stays
    EXPECT_EQ(bar.Position(), 40);
    bar.SetPosition(-1);
    EXPECT_EQ(bar.Position(), 40);
    bar.SetMin(-5);
    EXPECT_EQ(bar.Min(), 0);
    // A statement S at 40 per cent reads S, a blank, the percent sign and 40; an empty one begins with the blank.
    EXPECT_EQ(bar.CaptionText(), " %40");
    bar.SetStatement("Aktarılıyor");
    bar.SetShowPosition(true);
    // 40 of 200 is 20 per cent; the position itself stays.
    bar.SetMax(200);
    EXPECT_EQ(bar.CaptionText(), "Aktarılıyor (40/200) %20");
    // With a Max of 0 the percentage is given as 0 instead of dividing by zero, and the position
    // of 40 is kept although it now lies above Max.
    bar.SetMax(0);
    EXPECT_EQ(bar.CaptionText(), "Aktarılıyor (40/0) %0");
    // Changing the orientation puts the position back to 0, so a caller has to set the orientation
    // first and the position afterwards.
    bar.SetOriention(TRYProgress::ryHorizontal);
    EXPECT_EQ(bar.Position(), 0);
}

TEST(RYProgress, At37PercentTheBarIsFilledAndTheTextInvertedOverBothParts) {
    vcl::TForm form;
    auto* bar = new TRYProgress(&form, &form);
    bar->SetBounds(0, 0, 200, 35);
    bar->SetStatement("Aktarılıyor");
    QFont font = bar->font();
    font.setPointSize(14);
    font.setBold(true);
    bar->setFont(font);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    bar->SetPosition(37);
    // Painted at once, before any event is handled.
    const QImage img = bar->TmpBmp();
    ASSERT_EQ(img.size(), QSize(200, 35));
    EXPECT_EQ(bar->GetPosition(), 37);
    // Borders: shadow then black at the top left, highlight at the bottom right.
    EXPECT_EQ(img.pixelColor(0, 0), QColor(160, 160, 160));
    EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(199, 34), QColor(Qt::white));
    // Inner width 196: 72.52 pixels filled from x = 2, rounded to 73.
    EXPECT_EQ(img.pixelColor(2, 3), QColor(Qt::blue));
    // 73 columns from x = 2 end at x = 74, so 75 is the first column still in the back colour.
    EXPECT_EQ(img.pixelColor(74, 3), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(75, 3), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(197, 3), QColor(Qt::white));
    // The caption "Aktarılıyor %37" straddles the edge: yellow (blue inverted) left of it, black (white inverted)
    // right.
    const QRect text(2, 2, 196, 31);
    // The fills are blue and white, so yellow and black pixels in here can come from the letters
    // alone.
    EXPECT_GT(Count(img, QRect(2, 2, 73, 31), qRgb(255, 255, 0)), 10);
    EXPECT_GT(Count(img, QRect(75, 2, 123, 31), qRgb(0, 0, 0)), 10);
    EXPECT_GT(Count(img, text, qRgb(255, 255, 0)) + Count(img, text, qRgb(0, 0, 0)), 60);

    // A caption changed to nothing leaves the colours alone.
    bar->OnProgressChangeText = [](QObject*, QString& txt) { txt.clear(); };
    // Setting the handler draws nothing by itself; repaint() paints at once and renews the bitmap
    // that is read next.
    bar->repaint();
    EXPECT_EQ(Count(bar->TmpBmp(), text, qRgb(255, 255, 0)) + Count(bar->TmpBmp(), text, qRgb(0, 0, 0)), 0);
}

TEST(RYProgress, HorizontalFillsFromTheBottomAndFlatOrNoBorderWidenTheBar) {
    vcl::TForm form;
    auto* bar = new TRYProgress(&form, &form);
    bar->SetBounds(0, 0, 40, 104);
    bar->SetShowText(false);
    // Set before the position, because a change of orientation resets it to 0.
    bar->SetOriention(TRYProgress::ryHorizontal);
    bar->SetCtl3D(false);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    bar->SetPosition(25);
    const QImage img = bar->TmpBmp();
    // One black frame; inner rows 1 to 102: 25.5 rows, rounded half to even to 26, from the bottom (102 up to 77).
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(39, 103), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(5, 102), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(5, 77), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(5, 76), QColor(Qt::white));
    // Without a border all 104 rows belong to the bar: 25 per cent is 26 rows at the bottom, so
    // the corners show the bar's own colours.
    bar->SetBorderStyle(vcl::bsNone);
    bar->repaint();
    EXPECT_EQ(bar->TmpBmp().pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(bar->TmpBmp().pixelColor(0, 103), QColor(Qt::blue));
}

TEST(RYProgress, WithBothPicturesTheForePictureCoversTheDonePart) {
    vcl::TForm form;
    auto* bar = new TRYProgress(&form, &form);
    // Two border pixels on each side leave 100 columns, so 50 per cent covers x = 2 to 51: 50 is
    // still done and 53 is not.
    bar->SetBounds(0, 0, 104, 20);
    bar->SetShowText(false);
    // Both pictures are smaller than the inner area of 100 by 16, so green at x = 100 shows that
    // the back picture is spread beyond its own 50 columns.
    QPixmap back(50, 10), fore(50, 10);
    back.fill(Qt::green);
    fore.fill(Qt::red);
    bar->SetBackImage(back);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    bar->SetPosition(50);
    // One picture alone: colours.
    EXPECT_EQ(bar->TmpBmp().pixelColor(10, 10), QColor(Qt::blue));
    bar->SetForeImage(fore);
    bar->repaint();
    const QImage img = bar->TmpBmp();
    EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(50, 10), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(53, 10), QColor(Qt::green));
    EXPECT_EQ(img.pixelColor(100, 10), QColor(Qt::green));
}
