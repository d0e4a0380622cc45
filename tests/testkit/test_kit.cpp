/*
 * Checks the test helpers themselves: how Qt values print in failure messages, and how the scoped
 * guards for environment variables and replaceable functions undo their change when a block ends.
 */
#include "support/ScopedEnv.h"
#include "support/ScopedSeam.h"

#include <QVariant>
#include <functional>
#include <gtest/gtest.h>

namespace {

std::function<int(int)> g_seam;

std::function<int(int)> SetSeam(std::function<int(int)> fn) {
    // The swap leaves the former function in the by-value parameter, so returning it hands the
    // caller what is needed to restore it.
    std::swap(g_seam, fn);
    return fn;
}

} // namespace

// Every test file gets the printers without including them: failures show text, not bytes.
TEST(TestKit, QtValuesPrintAsText) {
    EXPECT_EQ(testing::PrintToString(QStringLiteral("Şu \"a\"\n")), "\"Şu \\\"a\\\"\\n\"");
    EXPECT_EQ(testing::PrintToString(QStringList{"a", "b"}), "[\"a\", \"b\"]");
    EXPECT_EQ(testing::PrintToString(QVariant(5)), "QVariant(int, 5)");
    EXPECT_EQ(testing::PrintToString(QByteArray("x\x01\xff", 3)), "b\"x\\x01\\xff\"");
}

TEST(TestKit, ScopedEnvPutsBackTheFormerStateEvenAnUnsetOne) {
    const char* name = "MIRLET_TESTKIT_PROBE";
    qunsetenv(name);
    {
        ScopedEnv set(name, QStringLiteral("1"));
        EXPECT_EQ(qEnvironmentVariable(name), QStringLiteral("1"));
        {
            ScopedEnv unset(name, std::nullopt);
            EXPECT_FALSE(qEnvironmentVariableIsSet(name));
            // A null QString still sets the variable, to an empty value; only nullopt unsets it.
            // The guards unwind in reverse order, back to "1".
            ScopedEnv empty(name, QString());
            EXPECT_TRUE(qEnvironmentVariableIsSet(name));
        }
        EXPECT_EQ(qEnvironmentVariable(name), QStringLiteral("1"));
    }
    EXPECT_FALSE(qEnvironmentVariableIsSet(name));
}

TEST(TestKit, ScopedSeamPutsBackTheFormerFunction) {
    SetSeam([](int x) { return x + 1; });
    {
        ScopedSeam seam(SetSeam, [](int x) { return x * 10; });
        EXPECT_EQ(g_seam(2), 20);
        // The replaced function stays callable: 2 + 1 = 3, while g_seam gives 2 * 10 = 20.
        EXPECT_EQ(seam.Previous()(2), 3);
    }
    EXPECT_EQ(g_seam(2), 3);
    SetSeam({});
}
