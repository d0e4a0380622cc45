// The JSON tree: lenient reading, compact writing, key rules, typed reads and files.

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "scripting/JSON.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace scripting;

namespace {

// Reads `text` into a fresh root; answers its Code, or "!<message>" when reading raised.
QString readBack(const QString& text, TJSON& root) {
    // The caller owns the root, so the tree read up to a failure can still be examined after the
    // exception is caught here. The "!" keeps a raised message from passing for code.
    try {
        root.SetCode(text);
    } catch (const rtl::Exception& e) {
        return u'!' + e.Message();
    }
    return root.Code();
}

// `rest` is the unread text from the point where reading stopped: "[1e5]" takes 1 and stops at
// "e5]". It is empty when the text ended too early, as in "[1,2".
QString parseError(const QString& rest) {
    return QStringLiteral("!JSON parsing error \"%1\" is a bullshit").arg(rest);
}

} // namespace

TEST(JsonRead, LenientInputsGiveTheTreeTheRulesDescribe) {
    struct Row {
        const char* text;
        QString code;
    };
    // Text after a complete top-level value is ignored, so "1e5" gives 1, yet inside an array the
    // same leftover is an error. A gap between commas becomes an empty string in an array but is
    // skipped in an object. Repeated keys, compared after folding, share one node: objects merge
    // their members, and arrays overwrite by index, so [1,2,3] followed by [9] leaves [9,2,3]. In
    // the spaced key, the text `"k" ` loses its first quote and its last space, which leaves `k"`.
    const Row rows[] = {
        {R"({"Name":"Ali", "Age": 30, "Tags":["a","b"], "Ok":true, "X":null})",
         R"({"name":"Ali","age":30,"tags":["a","b"],"ok":true,"x":null})"},
        {" \t\r\n [ 1 , \"x\" ] trailing text", R"([1,"x"])"},
        {R"(["a\"b\\c", "\u0041"])", R"(["a\"b\\c","\u0041"])"}, // escapes kept as written
        {"[1,,2]", R"([1,"",2])"},
        {"[1,]", "[1]"},
        {"[1 2]", "[2]"}, // a value without a comma replaces the previous one
        {"[]", "[]"},
        {"{}", "{}"},
        {"1e5", "1"},
        {"+007.50x", "+007.50"},
        {"-.5", "-.5"},
        {"TRUEX", "true"},
        {"False", "false"},
        {"NULL", "null"},
        {R"({"a":1,"A":{"x":1},"a":{"y":2}})", R"({"a":{"x":1,"y":2}})"},
        {R"({"a":[1,2,3],"a":[9]})", R"({"a":[9,2,3]})"},
        {R"({"a":1,,"b":2})", R"({"a":1,"b":2})"},
        {R"({ "k" :1})", R"({"k"":1})"}, // the key is the text before ":" without its first and last character
        {R"({"Ş":1})", R"({"Ş":1})"},    // only ASCII letters are folded
        {"[1e5]", parseError("e5]")},
        {"[1,2", parseError("")},
        {R"("abc)", parseError("")},
        {"nul", parseError("nul")},
        {R"({"a":tru})", parseError("tru}")},
        {R"({"a" 1})", parseError(R"("a" 1})")},
        {"  @x", parseError("@x")},
        {"", parseError("")},
    };
    for (const Row& r : rows) {
        // A new root for each row keeps a partial tree left by a failing row out of the next one.
        TJSON root;
        EXPECT_EQ(readBack(QString::fromUtf8(r.text), root), r.code) << r.text;
    }
}

TEST(JsonRead, AFailureKeepsWhatWasReadAndANewTextReplacesTheOld) {
    TJSON root;
    // The third element already has its node when "x" is refused, so it stays in the tree as an
    // empty string beside 1 and 2.
    EXPECT_EQ(readBack("[1,2,x]", root), parseError("x]"));
    EXPECT_EQ(root.Code(), R"([1,2,""])");
    EXPECT_EQ(readBack(R"({"b":1})", root), R"({"b":1})");
}

TEST(JsonTree, KeysAndIndexesFollowTheLookupRules) {
    TJSON root;
    root.SetCode(R"({"Name":"Ali", "Age": 30})");
    TJSONPtr age = root.Item("AGE");
    // This compares the pointers, not the contents: both spellings must lead to the same node.
    EXPECT_EQ(age, root.Item("age"));
    EXPECT_TRUE(root.Has("AGE"));
    EXPECT_FALSE(root.Has("nope"));
    EXPECT_EQ(age->Name(), "age");
    // A member's Code carries its key, while getJSON gives the value alone.
    EXPECT_EQ(age->Code(), "\"age\":30");
    EXPECT_EQ(age->getJSON(), "30");
    EXPECT_EQ(root.Key(1), "age");
    // Past the end, an object answers with an empty key or a null pointer and does not grow,
    // unlike the array below.
    EXPECT_EQ(root.Key(5), "");
    EXPECT_EQ(root.Value(5), nullptr);
    EXPECT_EQ(root.Value(-1), nullptr);

    // first access creates: a missing member is appended
    EXPECT_EQ(root.Item("City")->getStr("none"), "");
    // Three members are name, age and city, which also shows that Has("nope"), Key(5) and Value(5)
    // above created nothing.
    EXPECT_EQ(root.Count(), 3);
    EXPECT_EQ(root.Code(), R"({"name":"Ali","age":30,"city":""})");

    // arrays grow by index, never shrink; keys on an array turn it into an object keyed by index
    TJSON arr;
    arr.setType(dtArray);
    // Asking for the key at index 3 creates elements 0 to 3, although the answer itself is empty.
    EXPECT_EQ(arr.Key(3), "");
    EXPECT_EQ(arr.Count(), 4);
    arr.setArray(2);
    EXPECT_EQ(arr.Count(), 4);
    arr.SetCode("[10,20]");
    arr.Item("X")->setInt(1);
    EXPECT_EQ(arr.Code(), R"({"0":10,"1":20,"x":1})");
    EXPECT_EQ(TJSON().Value(0), nullptr); // a value node has no children
}

TEST(JsonTree, ChangingTheKindAndRemovingFollowTheRules) {
    struct Row {
        const char* start;
        std::function<void(TJSON&)> change;
        const char* code;
    };
    // Changing between array and object keeps the children, but going to an array drops their
    // keys. dtUnset hides the children from Code without freeing them, so they reappear when the
    // kind is set again; dtValue discards them. Indexes out of range are ignored by Remove, and
    // Clear keeps the kind. setStr adds the outer quotes but does not escape inner ones, so its
    // result need not be readable JSON.
    const Row rows[] = {
        {R"({"a":1,"b":2})", [](TJSON& j) { j.setType(dtArray); }, "[1,2]"},
        {R"({"a":1})", [](TJSON& j) { j.setType(dtUnset); }, R"("")"},
        {"[1,2]", [](TJSON& j) { j.setType(dtUnset), j.setType(dtObject); }, "{1,2}"}, // keys only from an array
        {R"({"a":1})", [](TJSON& j) { j.setType(dtValue); }, R"("")"},
        {R"("x")", [](TJSON& j) { j.setType(dtObject); }, "{}"},
        {"[1,2,3]", [](TJSON& j) { j.Remove(3), j.Remove(-1); }, "[1,2,3]"},
        {"[1,2,3]", [](TJSON& j) { j.Remove(0); }, "[2,3]"},
        {R"({"a":1})", [](TJSON& j) { j.Clear(); }, "{}"},
        {"[1]", [](TJSON& j) { j.setArray(3); }, R"([1,"",""])"},
        {"1", [](TJSON& j) { j.setStr(R"(say "hi")"); }, R"("say "hi"")"},
        {"1", [](TJSON& j) { j.setNum(2.5); }, "2.5"},
        {"1", [](TJSON& j) { j.setNum(1e20); }, "1E20"},
        {"1", [](TJSON& j) { j.setInt64(9007199254740993LL); }, "9007199254740993"},
        {"1", [](TJSON& j) { j.setBool(false); }, "false"},
        {"[1]", [](TJSON& j) { j.setNull(); }, "null"},
    };
    for (const Row& r : rows) {
        TJSON j;
        j.SetCode(QString::fromUtf8(r.start));
        r.change(j);
        EXPECT_EQ(j.Code(), QString::fromUtf8(r.code)) << r.start << " -> " << r.code;
    }
}

TEST(JsonTree, TypedReadsUseDotDecimalsAndDefaults) {
    // The two boolean columns pass opposite defaults: where they differ, the default was returned,
    // and where they agree, the node decided. The odd values -7 and -7.5 reveal a default in the
    // numeric columns in the same way.
    struct Row {
        const char* code;
        int asInt;         // getInt(-7)
        double asNum;      // getNum(-7.5)
        bool asBoolTrue;   // getBool(True)
        bool asBoolFalse;  // getBool(False)
        const char* asStr; // getStr('d')
    };
    // getInt cuts toward zero, so -3.9 gives -3. As booleans, the positive number is true, while
    // zero and the negative one are false. A bare FALSE is lowered on reading, but a quoted "TRUE"
    // keeps its case and so has no numeric value. Quoted numbers may have spaces around them and
    // an exponent, but a decimal comma makes them fall back to the default.
    const Row rows[] = {
        {"2.5", 2, 2.5, true, true, "2.5"},
        {"-3.9", -3, -3.9, false, false, "-3.9"},
        {"0", 0, 0, false, false, "0"},
        {"true", 1, 1, true, true, "true"},
        {"FALSE", 0, 0, false, false, "false"},
        {R"("TRUE")", -7, -7.5, true, true, "TRUE"}, // "true" exactly counts for numbers; any case for booleans
        {R"(" 1.5e2 ")", 150, 150, true, true, " 1.5e2 "},
        {R"("2,5")", -7, -7.5, true, false, "2,5"},
        {R"("abc")", -7, -7.5, true, false, "abc"},
        {R"("")", -7, -7.5, true, false, ""},
        {"null", -7, -7.5, true, false, "null"},
        {"[1]", -7, -7.5, true, false, "d"},
        {"{}", -7, -7.5, true, false, "d"},
    };
    for (const Row& r : rows) {
        TJSON j;
        j.SetCode(QString::fromUtf8(r.code));
        EXPECT_EQ(j.getInt(-7), r.asInt) << r.code;
        EXPECT_DOUBLE_EQ(j.getNum(-7.5), r.asNum) << r.code;
        EXPECT_EQ(j.getBool(true), r.asBoolTrue) << r.code;
        EXPECT_EQ(j.getBool(false), r.asBoolFalse) << r.code;
        EXPECT_EQ(j.getStr("d"), QString::fromUtf8(r.asStr)) << r.code;
    }
    TJSON big;
    big.setInt64(9007199254740993LL);
    // The number set is 2^53 + 1, which a double cannot hold, so the read returns 2^53. The stored
    // text keeps every digit, as the setInt64 row in the test above shows.
    EXPECT_EQ(big.getInt64(0), 9007199254740992LL); // through a double
    TJSON n;
    n.setNull();
    EXPECT_TRUE(n.isNull());
    n.setType(dtArray);
    EXPECT_TRUE(n.isNull()); // the node kind is not looked at
}

TEST(JsonTree, AHugeIndexIsAnOutOfMemoryError) {
    TJSON j;
    j.setType(dtArray);
    try {
        // Reading an array past its end grows it, so this index asks for about two billion
        // elements.
        j.Value(2000000000);
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.ClassName(), "EOutOfMemory");
    }
    // The failed growth must leave no elements behind.
    EXPECT_EQ(j.Count(), 0);
}

TEST(JsonFiles, LinesAreTrimmedAndJoinedInTheChosenEncoding) {
    QTemporaryDir dir;
    const QString path = dir.filePath("in.json");
    // Opening with WriteOnly empties the previous content, and the QFile closes at the end of the
    // lambda, so the bytes are on disk before LoadFromFile opens the path. The ASSERT leaves the
    // lambda, not the whole test.
    auto write = [&](const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    TJSON j;
    write(rtl::UnicodeToAnsi(QStringLiteral("{\r\n  \"Şehir\": \"İstanbul\",\r\n\t\"n\": [1,\n 2]\r\n}\r\n")));
    // The flag chooses the encoding: false reads the ANSI code page, true reads UTF-8. It must
    // match the bytes written just before.
    j.LoadFromFile(path, false);
    EXPECT_EQ(j.Code(), QStringLiteral(R"({"Şehir":"İstanbul","n":[1,2]})"));

    write(QStringLiteral("[\"ğü\",\n\"a\nb\"]").toUtf8());
    j.LoadFromFile(path, true);
    EXPECT_EQ(j.Code(), QStringLiteral(R"(["ğü","ab"])")); // a line break inside a string is lost

    write("\xEF\xBB\xBF[1]"); // a byte-order mark is not skipped
    EXPECT_THROW(j.LoadFromFile(path, true), rtl::Exception);

    try {
        j.LoadFromFile(dir.filePath("missing.json"), true);
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), "JSON: Failed to load " + dir.filePath("missing.json"));
    }
}

TEST(JsonFiles, SavingWritesTheCodeInTheAnsiCodePageWithoutLineBreak) {
    QTemporaryDir dir;
    TJSON j;
    j.SetCode(QStringLiteral(R"({"ad":"Çağrı","n":[1,2]})"));
    j.SaveToFile(dir.filePath("out.json"));
    QFile f(dir.filePath("out.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw bytes are compared, so a different encoding or an added line end would fail. A file
    // saved this way has to be loaded with the flag false.
    EXPECT_EQ(f.readAll(), rtl::UnicodeToAnsi(QStringLiteral(R"({"ad":"Çağrı","n":[1,2]})")));

    // The parent folders do not exist, so the file cannot be created and saving must raise with
    // the full path in its message.
    const QString bad = dir.filePath("no/such/folder/x.json");
    try {
        j.SaveToFile(bad);
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), "JSON: Failed to save " + bad);
    }
}
