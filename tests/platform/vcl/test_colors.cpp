// Colour constants and their text form.
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Colors.h"

#include <gtest/gtest.h>

using namespace vcl;

TEST(Colors, TextFormBothWays) {
    struct Case {
        TColor color;
        const char* text;
    };
    const Case cases[] = {
        {clBlack, "clBlack"},    {clRed, "clRed"},
        {clWindow, "clWindow"},  {clBtnFace, "clBtnFace"},
        {clNone, "clNone"},      {0xFFE9D2, "$00FFE9D2"},
        {0x010203, "$00010203"}, {int(0xFF000025u), "$FF000025"}, // a system index without a name
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorToString(c.color).toStdString(), c.text);
        EXPECT_EQ(StringToColor(QString::fromLatin1(c.text)), c.color) << c.text;
    }
    // Reading ignores the letter case of names and takes decimal numbers too.
    EXPECT_EQ(StringToColor("CLWINDOW"), clWindow);
    EXPECT_EQ(StringToColor("255"), clRed);
    EXPECT_EQ(StringToColor("-16777211"), clWindow);
    TColor c = 7;
    EXPECT_FALSE(TryStringToColor("clNoSuchColour", c));
    EXPECT_EQ(c, 7);
    EXPECT_THROW(StringToColor(""), rtl::EConvertError);
}
