// Scripts of data/*.txt run with the standard imports (format in support/ScriptCases.h).

#include "ImportHost.h"
#include "platform/vcl/Dialogs.h"
#include "support/ScriptCases.h"

#include <gtest/gtest.h>

namespace {

// Turns each script case of the data folder into one parameterized test that runs the script
// through ImportHost and compares the collected lines with the expected ones. The cases are loaded
// on first use and kept in a function static, because the instantiation below asks for their
// number during static initialization. Test bodies and test names then index the same list.
const std::vector<scriptcases::ScriptCase>& allCases() {
    static const std::vector<scriptcases::ScriptCase> cases = scriptcases::Load(QStringLiteral(MIRLET_TEST_DATA));
    return cases;
}

class ImportScript : public ::testing::TestWithParam<size_t> {};

} // namespace

TEST(ImportScriptCases, AreFound) {
    EXPECT_GE(allCases().size(), 20u);
}

TEST_P(ImportScript, GivesExpectedOutput) {
    const scriptcases::ScriptCase& c = allCases()[GetParam()];
    if (c.later) GTEST_SKIP() << "waits for an engine feature";
    ImportHost h;
    // dialogs answer without showing anything: message boxes say the last button of their kind was pressed
    QStringList shown;
    const auto oldBox = vcl::SetMessageBoxFunc([&](const QString& text, const QString& caption, unsigned flags) {
        shown << QStringLiteral("box %1|%2|%3").arg(caption, text).arg(flags, 0, 16);
        // Only the type bits are compared, as the flags can carry other bits too.
        return (flags & vcl::MB_TYPEMASK) == vcl::MB_YESNO ? vcl::IDNO : vcl::IDOK;
    });
    const auto oldQuery = vcl::SetInputQueryFunc([&](const QString& caption, const QString&, QString& value) {
        shown << QStringLiteral("query %1|%2").arg(caption, value);
        value = QStringLiteral("typed");
        // The caption "cancel" plays the user backing out, although value has already been
        // changed.
        return caption != QLatin1String("cancel");
    });
    const auto oldFile = vcl::SetFileDialogFunc([&](const vcl::TFileDialogRequest& r, QString& fileName) {
        shown << QStringLiteral("file %1|%2|%3").arg(r.Save ? "save" : "open", r.Filter, r.FileName);
        fileName = QStringLiteral("/tmp/chosen.txt");
        return !r.Filter.isEmpty();
    });
    h.run(c.script);
    // The replacements capture locals by reference, so they must be out before the test returns.
    vcl::SetMessageBoxFunc(oldBox);
    vcl::SetInputQueryFunc(oldQuery);
    vcl::SetFileDialogFunc(oldFile);
    QStringList got = h.out;
    // Dialog lines follow all script output.
    for (const QString& s : shown)
        got << u'>' + s;
    EXPECT_EQ(got.join(u'\n').toStdString(), c.expected.join(u'\n').toStdString()) << "in " << c.file.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Data, ImportScript, ::testing::Range<size_t>(0, allCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return scriptcases::TestName(allCases()[info.param].name);
                         });
