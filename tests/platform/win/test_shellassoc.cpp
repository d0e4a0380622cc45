// The command line of a desktop entry turned into arguments.

#include "platform/win/ShellAssoc.h"

#include <gtest/gtest.h>

// Local files fill %f, %F, %u and %U as plain paths, also inside an argument, as in "--open=%u".
// %i, %c and %k vanish without leaving empty arguments.
TEST(ShellAssoc, ExecLineArguments) {
    const QString file = QStringLiteral("/belgeler/yıllık rapor.txt");
    struct Case {
        const char* exec;
        QStringList expected;
    } cases[] = {
        {R"("/opt/my app/ed" --new %f)", {"/opt/my app/ed", "--new", file}},
        {"ed %U", {"ed", file}},
        {"viewer", {"viewer", file}}, // no field code: the file comes last
        {R"(sh -c "echo \"hi\" \$HOME" %i %c %k)", {"sh", "-c", R"(echo "hi" $HOME)", file}},
        {"app --open=%u", {"app", "--open=" + file}},
        {"app 100%% %F", {"app", "100%", file}},
        {"  spaced   out  ", {"spaced", "out", file}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win::ExecArguments(QString::fromUtf8(c.exec), file), c.expected) << c.exec;
    // An empty file still fills an explicit %f, giving "ed" and an empty argument, but without a
    // field code nothing is appended.
    EXPECT_EQ(win::ExecArguments(QStringLiteral("ed %f"), QString()), (QStringList{"ed", ""}));
    EXPECT_EQ(win::ExecArguments(QStringLiteral("ed"), QString()), QStringList{"ed"});
}
