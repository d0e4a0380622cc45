/*
 * Checks the gradient header of a form: its defaults, its painting, where its title starts, and
 * what it takes from an image list or a menu item. Painting is checked by grabbing the header into
 * an image and comparing single pixels or counting those near a colour. The pixel tests share a
 * shown form with a header of fixed size, so their coordinates hold only for that size.
 */
#include "controls/RYFormHeader.h"
#include "controls/RyImageList.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using controls::TRYFormHeader;

namespace {

// Compares channel by channel. The tolerance is needed because a gradient sampled a few pixels
// inside the edge has already moved slightly away from its end colour.
bool NearColour(QColor a, QColor b, int tolerance = 24) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// Pixels of a rectangle that are close to a colour.
int CountNear(const QImage& img, const QRect& r, QColor c) {
    // Both loops include the last index, because QRect's right and bottom are the last pixels
    // inside the rectangle.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += NearColour(img.pixelColor(x, y), c, 40) ? 1 : 0;
    return n;
}

struct HeaderForm {
    vcl::TForm form;
    TRYFormHeader* header;
    HeaderForm() : header(new TRYFormHeader(&form, &form)) {
        form.resize(400, 200);
        header->SetWidth(400);
        header->SetHeight(40);
        form.show();
    }
    QImage Grab() { return header->grab().toImage(); }
};

} // namespace

TEST(RYFormHeader, CreationDefaults) {
    vcl::TForm form;
    // Declared after its owner, the header is destroyed first and so is not deleted a second time
    // by the form.
    TRYFormHeader h(&form, &form);
    EXPECT_EQ(h.StartColor(), QColor(0x63, 0x93, 0xCE));
    EXPECT_EQ(h.EndColor(), QColor(0xE5, 0xEF, 0xFF));
    EXPECT_EQ(h.Height(), 30);
    EXPECT_EQ(h.Align(), vcl::alTop);
    EXPECT_EQ(h.Caption(), " ");
    EXPECT_TRUE(h.TitleFont().bold());
    EXPECT_EQ(h.TitleFont().pointSize(), 14);
    EXPECT_EQ(h.ImageIndex(), -1);
    EXPECT_EQ(h.property("About").toString(), "s1.02");
}

TEST(RYFormHeader, RendersGradientTitleAndPictureInPlace) {
    HeaderForm f;
    f.header->SetTitle("Kurulum");
    controls::TImageList images(&f.form);
    images.SetWidth(16);
    images.SetHeight(16);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    images.Add(red);
    f.header->SetImageList(&images);
    f.header->SetImageIndex(0);
    const QImage img = f.Grab();

    // Gradient: the start colour at the left, the end colour at the right, away from text and picture.
    EXPECT_TRUE(NearColour(img.pixelColor(3, 3), f.header->StartColor())) << img.pixelColor(3, 3).name().toStdString();
    EXPECT_TRUE(NearColour(img.pixelColor(395, 20), f.header->EndColor()))
        << img.pixelColor(395, 20).name().toStdString();
    // Picture at x 5, centred vertically (40 / 2 - 16 / 2 = 12).
    EXPECT_EQ(img.pixelColor(5 + 8, 12 + 8), QColor(Qt::red));
    // Three pixels above the expected top at y 12, so a picture placed too high would be caught.
    EXPECT_NE(img.pixelColor(5 + 8, 12 - 3), QColor(Qt::red));
    // Title in white from x = 16 + 8, none left of it.
    EXPECT_EQ(f.header->TitleLeft(), 24);
    // The end colour is itself within 40 of white (255 - 229 = 26 in red), so the counted area
    // stops at x 173, where the gradient is still much darker.
    EXPECT_GT(CountNear(img, QRect(24, 5, 150, 30), Qt::white), 20);
    EXPECT_EQ(CountNear(img, QRect(2, 2, 2, 36), Qt::white), 0);
}

TEST(RYFormHeader, FreedImageListIsForgottenAndTheTitleMoves) {
    HeaderForm f;
    auto images = std::make_unique<controls::TImageList>(&f.form);
    f.header->SetImageList(images.get());
    f.header->SetImageIndex(0);
    EXPECT_EQ(f.header->TitleLeft(), 16 + 8);
    images.reset();
    EXPECT_EQ(f.header->ImageList(), nullptr);
    // The image index is still 0, but without a list no room is kept for a picture and the title
    // falls back to x 10.
    EXPECT_EQ(f.header->TitleLeft(), 10);
    f.header->SetElipsCiz(true);
    EXPECT_EQ(f.header->TitleLeft(), 40);
    const QImage img = f.Grab(); // paints without the list; the round mark in the end colour
    EXPECT_TRUE(NearColour(img.pixelColor(25, 20), f.header->EndColor(), 8));
}

TEST(RYFormHeader, MenuItemGivesTitleAndPicture) {
    vcl::TForm form;
    TRYFormHeader h(&form, &form);
    controls::TMenuItem item(&form);
    item.SetCaption("&Cari Kartlar");
    item.SetImageIndex(3);
    std::vector<QString> events;
    h.OnTitleChange = [&](QObject*) { events.push_back("title"); };
    h.OnImageIndexChange = [&](QObject*) { events.push_back("image"); };
    h.SetMenuItem(&item);
    EXPECT_EQ(h.Title(), "Cari Kartlar");
    EXPECT_EQ(h.ImageIndex(), 3);
    // The order matters: the picture is taken from the item before the title, with one event for
    // each.
    EXPECT_EQ(events, (std::vector<QString>{"image", "title"}));
    h.SetTitle("Cari Kartlar"); // unchanged: no event
    EXPECT_EQ(events.size(), 2u);
}

TEST(RYFormHeader, PictureOnTheHeaderTakesItsClick) {
    HeaderForm f;
    // Owned by the form but placed on the header, so its coordinates are the header's and grabbing
    // the header includes it.
    auto* picture = new vcl::TImage(&f.form, f.header);
    picture->SetBounds(360, 4, 32, 32);
    QPixmap blue(32, 32);
    blue.fill(Qt::blue);
    picture->SetPicture(blue);
    int clicks = 0;
    QObject* sender = nullptr;
    picture->OnClick = [&](QObject* s) {
        ++clicks;
        sender = s;
    };
    QTest::mouseClick(picture, Qt::LeftButton, Qt::NoModifier, QPoint(16, 16));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sender, picture);
    const QImage img = f.Grab();
    EXPECT_EQ(img.pixelColor(370, 20), QColor(Qt::blue)); // drawn over the gradient
}
