#include "platform/rtl/Environment.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

// %NAME% takes the variable's value; a name that is not set stays as written and its closing "%" may open
// the next name; a lone or empty "%" pair stays.
TEST(Environment, ExpandEnvironmentStrings) {
    const ScopedEnv a("RTL_EXPAND_A", QStringLiteral("x y"));
    const ScopedEnv empty("RTL_EXPAND_EMPTY", QString());
    const ScopedEnv unset("RTL_EXPAND_UNSET", std::nullopt);
    struct Case {
        const char* text;
        const char* expanded;
    };
    const Case cases[] = {
        {"", ""},
        {"C:\\Program Files\\setup.exe", "C:\\Program Files\\setup.exe"},
        {"%RTL_EXPAND_A%", "x y"},
        {"/SILENT %RTL_EXPAND_A%\\Kurulum.pdf", "/SILENT x y\\Kurulum.pdf"},
        {"%RTL_EXPAND_A%%RTL_EXPAND_A%", "x yx y"},
        {"[%RTL_EXPAND_EMPTY%]", "[]"},
        {"%RTL_EXPAND_UNSET%", "%RTL_EXPAND_UNSET%"},
        {"%RTL_EXPAND_UNSET%RTL_EXPAND_A%", "%RTL_EXPAND_UNSETx y"},
        {"50% off %RTL_EXPAND_A%", "50% off x y"},
        {"100%", "100%"},
        {"%%", "%%"},
        {"%%RTL_EXPAND_A%", "%x y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rtl::ExpandEnvironmentStrings(QString::fromUtf8(c.text)), QString::fromUtf8(c.expanded)) << c.text;
}
