// The family's image list and menu item as the general component's file badge uses them.

#include "controls/RyImageList.h"
#include "general/RyGenelU.h"

#include <QPixmap>
#include <gtest/gtest.h>

TEST(ImageListBadge, TheBadgeGoesIntoTheImageListAndItsIndexOntoTheItem) {
    controls::TImageList list;
    list.SetWidth(32);
    list.SetHeight(32);
    QPixmap white(32, 32);
    white.fill(Qt::white);
    list.Add(white);
    controls::TMenuItem item;
    general::TRyGenelCmp genel;

    // The white picture already sits at index 0, so the badged one is appended as index 1 and the
    // item receives that number.
    genel.MakeFileImageIcon(nullptr, QString(), &item, &list, 0, 4);
    EXPECT_EQ(item.ImageIndex(), 1);
    ASSERT_EQ(list.Count(), 2);
    const QImage badge = list.Image(1).toImage();
    // The lower left stays white while the upper right turns red: the badge covers a corner, not
    // the picture.
    EXPECT_EQ(badge.pixelColor(2, 20), QColor(Qt::white));
    EXPECT_GT(badge.pixelColor(20, 6).red(), 200);
    EXPECT_LT(badge.pixelColor(20, 6).green(), 60);
    EXPECT_TRUE(list.Image(5).isNull());
}
