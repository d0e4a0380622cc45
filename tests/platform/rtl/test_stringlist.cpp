/*
 * Checks TStringList as a list of lines, as name and value pairs, as a sorted set, as delimited
 * text and as a text file. The settings for sorting, duplicates, case and delimiters change what
 * the same calls do, so the tests set them before adding or reading lines. Contents are compared
 * as a QStringList through lines(), and sortedList() gives an empty list with sorting already on.
 * The file tests read stored samples through data() and write into a temporary directory.
 */
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

QStringList lines(const TStrings& list) {
    return list.ToQStringList();
}

// Sorting is switched on while the list is still empty, so the duplicates and case rules act on
// each line as it is added later.
TStringList sortedList(TDuplicates duplicates, bool caseSensitive = false) {
    TStringList list;
    list.SetDuplicates(duplicates);
    list.SetCaseSensitive(caseSensitive);
    list.SetSorted(true);
    return list;
}

// MIRLET_TEST_DATA must be a macro holding a string literal, since QStringLiteral builds its
// string at compile time.
QString data(const char* name) {
    return QDir(QStringLiteral(MIRLET_TEST_DATA)).filePath(QString::fromLatin1(name));
}

} // namespace

TEST(StringList, TextJoinsWithCrLfAfterEveryLine) {
    // The last line gets its break too. That keeps a list with one empty line, "\r\n", apart from
    // an empty list, which gives no text at all.
    EXPECT_EQ(TStringList({"a", "b"}).Text(), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(TStringList({""}).Text(), QStringLiteral("\r\n"));
    EXPECT_EQ(TStringList().Text(), QString());
}

TEST(StringList, TextSetterSplitsOnEveryLineBreak) {
    // CR LF, a lone LF and a lone CR each end one line, and a final break adds no empty line. So
    // "a\r\r\nb" is a, an empty line and b, while "a\n\r" is a and one empty line.
    struct Case {
        QString text;
        QStringList lines;
    } cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\r", {"a", ""}},
        {"\r\n", {""}},
        {"", {}},
        {" x \t", {" x \t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The old line must disappear in each row, which shows that SetText replaces the contents
        // instead of appending.
        TStringList list({"old"});
        list.SetText(c.text);
        EXPECT_EQ(lines(list), c.lines);
    }
}

TEST(StringList, NameValueLines) {
    // The first "=" splits a line, so "x=1=2" has the name x and the value "1=2". The line "c" has
    // neither name nor value.
    TStringList list({"a=1", "B=2", "c", "x=1=2", "il=34"});
    EXPECT_EQ(list.Names(0), QStringLiteral("a"));
    EXPECT_EQ(list.Names(2), QString());
    EXPECT_EQ(list.ValueFromIndex(2), QString());
    EXPECT_EQ(list.ValueFromIndex(3), QStringLiteral("1=2"));
    EXPECT_EQ(list.Values(QStringLiteral("b")), QStringLiteral("2")); // names ignore case
    EXPECT_EQ(list.Values(QStringLiteral("x")), QStringLiteral("1=2"));
    EXPECT_EQ(list.IndexOfName(QStringLiteral("c")), -1);               // a line without "=" has no name
    EXPECT_EQ(list.Values(QStringLiteral("İL")), QStringLiteral("34")); // Turkish: İ is the capital of i
    EXPECT_EQ(list.Values(QStringLiteral("IL")), QString());            // and I that of ı

    // A known name is changed in place and takes the spelling of the call, so "B=2" becomes "b=3".
    // An unknown name is appended, an empty value removes the line, and an empty value for an
    // unknown name does nothing.
    list.SetValues(QStringLiteral("b"), QStringLiteral("3"));
    list.SetValues(QStringLiteral("d"), QStringLiteral("4"));
    list.SetValues(QStringLiteral("a"), QString());
    list.SetValues(QStringLiteral("missing"), QString());
    EXPECT_EQ(lines(list), QStringList({"b=3", "c", "x=1=2", "il=34", "d=4"}));

    list.SetValueFromIndex(0, QStringLiteral("9"));
    EXPECT_EQ(list[0], QStringLiteral("b=9"));

    TStringList colon;
    // With another separator "=" is ordinary text, both when a line is split and when AddPair
    // joins one.
    colon.SetNameValueSeparator(u':');
    colon.Add(QStringLiteral("k:v=w"));
    EXPECT_EQ(colon.Values(QStringLiteral("K")), QStringLiteral("v=w"));
    colon.AddPair(QStringLiteral("n"), QStringLiteral("m"));
    EXPECT_EQ(colon[1], QStringLiteral("n:m"));
}

TEST(StringList, SortedWithEachDuplicatesMode) {
    struct Case {
        const char* name;
        TDuplicates duplicates;
        bool caseSensitive;
        QStringList expected;
        // Tells whether adding "B" after "b" must throw. It does so only under dupError with case
        // ignored; with case counted the two are different lines.
        bool raises;
    } cases[] = {
        {"ignore", dupIgnore, false, {"a", "b", "c"}, false},
        {"accept", dupAccept, false, {"a", "B", "b", "c"}, false}, // an equal line goes before the first equal
        {"error", dupError, false, {"a", "b", "c"}, true},
        {"case-sensitive", dupError, true, {"a", "b", "B", "c"}, false}, // lower case sorts first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TStringList list = sortedList(c.duplicates, c.caseSensitive);
        bool raised = false;
        for (const char* s : {"b", "a", "B", "c"}) {
            // The try block sits inside the loop, so "c" is still added after "B" was refused. The
            // expected list shows that the refused line left nothing behind.
            try {
                list.Add(QString::fromLatin1(s));
            } catch (const EStringListError& e) {
                raised = true;
                EXPECT_EQ(e.Message(), QStringLiteral("String list does not allow duplicates"));
            }
        }
        EXPECT_EQ(raised, c.raises);
        EXPECT_EQ(lines(list), c.expected);
    }
    TStringList ignore = sortedList(dupIgnore);
    ignore.Add(QStringLiteral("x"));
    ignore.Add(QStringLiteral("y"));
    EXPECT_EQ(ignore.Add(QStringLiteral("Y")), 1); // the index of the line already there
}

TEST(StringList, SortedOrderIsTurkishAndIgnoresCase) {
    TStringList list = sortedList(dupAccept);
    // The literals hold UTF-8, so fromLatin1, which serves the ASCII tables, would garble them
    // here.
    for (const char* s : {"şeker", "Sucuk", "tuz", "çay", "Ceviz", "dut", "ılık", "İncir", "öd", "on"})
        list.Add(QString::fromUtf8(s));
    // By plain code value "çay" would come after "tuz"; the list has to use the Turkish alphabet,
    // with ç after c, ı before i, ö after o and ş after s.
    EXPECT_EQ(lines(list), QStringList({"Ceviz", "çay", "dut", "ılık", "İncir", "on", "öd", "Sucuk", "şeker", "tuz"}));
    // Find writes the index on both outcomes: the place of the line when found, the insertion
    // place when not.
    int index = -1;
    EXPECT_TRUE(list.Find(QStringLiteral("DUT"), index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(list.Find(QStringLiteral("d"), index));
    EXPECT_EQ(index, 2); // where it would go
    EXPECT_EQ(list.IndexOf(QStringLiteral("ŞEKER")), 8);
    // Lookup pairs letters as the sort does: ILIK finds "ılık" and incir finds "İncir", but INCIR
    // would be "ıncır" and finds nothing.
    EXPECT_EQ(list.IndexOf(QStringLiteral("ILIK")), 3);
    EXPECT_EQ(list.IndexOf(QStringLiteral("incir")), 4);
    EXPECT_EQ(list.IndexOf(QStringLiteral("INCIR")), -1);
}

TEST(StringList, SortingAnExistingList) {
    TStringList list({"b", "C", "a", "B"});
    list.SetCaseSensitive(true);
    list.Sort();
    EXPECT_EQ(lines(list), QStringList({"a", "b", "B", "C"}));
    EXPECT_EQ(list.IndexOf(QStringLiteral("c")), -1);
    // IndexOf goes by the setting at the time of the call: "c" misses "C" while case counts and
    // finds it at 3 afterwards.
    list.SetCaseSensitive(false);
    EXPECT_EQ(list.IndexOf(QStringLiteral("c")), 3);

    TStringList byLength({"ccc", "a", "bb"});
    // The callback gets the list and two indexes, not the strings, and returns a negative number
    // when line i goes first. Lengths 3 and 1 give 2, so "ccc" goes after "a".
    byLength.CustomSort([](TStringList& l, int i, int j) { return int(l[i].size() - l[j].size()); });
    EXPECT_EQ(lines(byLength), QStringList({"a", "bb", "ccc"}));

    TStringList text = sortedList(dupIgnore);
    // SetText on a sorted list obeys its rules as well: y moves before z, and Z is dropped as a
    // duplicate of z.
    text.SetText(QStringLiteral("z\r\ny\r\nZ\r\n"));
    EXPECT_EQ(lines(text), QStringList({"y", "z"}));
}

// Insert, SetStrings and Move name a position themselves and could break the order, so a sorted
// list throws and keeps its lines. Add and SetValues leave the place to the list and stay allowed.
TEST(StringList, SortedListRefusesPlacedChanges) {
    TStringList list = sortedList(dupIgnore);
    list.Add(QStringLiteral("a"));
    list.Add(QStringLiteral("b"));
    struct Case {
        const char* name;
        std::function<void()> op;
    } cases[] = {
        {"insert", [&] { list.Insert(0, QStringLiteral("z")); }},
        {"put", [&] { list.SetStrings(0, QStringLiteral("z")); }},
        {"move", [&] { list.Move(0, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.op();
            // Reached only if the operation did not throw. ADD_FAILURE records that and lets the
            // remaining rows run.
            ADD_FAILURE() << "no exception";
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Operation not allowed on sorted list"));
        }
        EXPECT_EQ(lines(list), QStringList({"a", "b"}));
    }
    // A new value line goes to its sorted place.
    list.SetValues(QStringLiteral("aa"), QStringLiteral("1"));
    EXPECT_EQ(lines(list), QStringList({"a", "aa=1", "b"}));
}

TEST(StringList, IndexErrors) {
    TStringList list({"a", "b"});
    struct Case {
        std::function<void()> op;
        // The message names the index that is out of range: Exchange(0, 5) reports 5, not the
        // valid 0.
        QString message;
    } cases[] = {
        {[&] { (void)list[2]; }, "List index out of bounds (2)"},
        {[&] { list.Delete(-1); }, "List index out of bounds (-1)"},
        {[&] { list.Insert(3, QStringLiteral("x")); }, "List index out of bounds (3)"},
        {[&] { list.Exchange(0, 5); }, "List index out of bounds (5)"},
    };
    for (const Case& c : cases) {
        try {
            c.op();
            ADD_FAILURE() << "no exception for " << c.message.toStdString();
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    // None of the refused calls may have changed the list; Exchange, for one, must check both
    // indexes before it moves a line.
    EXPECT_EQ(lines(list), QStringList({"a", "b"}));
}

TEST(StringList, CommaTextWriting) {
    // Items with a blank, a tab, a comma or a double quote are quoted, and inner quotes are
    // doubled. A lone empty item is written as "" because empty text reads back as no items;
    // beside others it needs no quotes, as in "a,".
    struct Case {
        QStringList items;
        QString text;
    } cases[] = {
        {{"a", "b c", "d\"e", "", "f,g"}, "a,\"b c\",\"d\"\"e\",,\"f,g\""},
        {{""}, "\"\""},
        {{}, ""},
        {{"a", ""}, "a,"},
        {{"a\tb"}, "\"a\tb\""},
        {{"İstanbul", "Ağrı Dağı"}, "İstanbul,\"Ağrı Dağı\""},
        {{"'x'"}, "'x'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TStringList list(c.items);
        EXPECT_EQ(list.CommaText(), c.text);
        // Reading the written text back must give the same items, so the quoting loses nothing.
        TStringList back;
        back.SetCommaText(c.text);
        EXPECT_EQ(lines(back), c.items);
    }
}

TEST(StringList, CommaTextParsing) {
    struct Case {
        // Blanks around a comma vanish, but two commas still enclose an empty item, with or
        // without a blank between them. A single comma therefore gives two empty items, and an
        // unclosed quote runs to the end of the text.
        QString text;
        QStringList items;
    } cases[] = {
        {"a b,c", {"a", "b", "c"}}, // blanks separate too
        {" a , b ", {"a", "b"}},    {"a,,b", {"a", "", "b"}},
        {"a, ,b", {"a", "", "b"}},  {"\"a b\"c,d", {"a b", "c", "d"}}, // text after a closing quote is the next item
        {"\"open", {"open"}},       {",", {"", ""}},
        {"\"a\"\"b\"", {"a\"b"}},   {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TStringList list({"old"});
        list.SetCommaText(c.text);
        EXPECT_EQ(lines(list), c.items);
    }
}

TEST(StringList, DelimitedTextWithStrictDelimiter) {
    TStringList list;
    list.SetDelimiter(u';');
    // Strict means that only the delimiter separates. Blanks stay part of the items, while quotes
    // still shield a delimiter, as in "d;e".
    list.SetStrictDelimiter(true);
    list.SetDelimitedText(QStringLiteral(" a b ;c;\"d;e\""));
    EXPECT_EQ(lines(list), QStringList({" a b ", "c", "d;e"}));

    // Clear removes the lines but keeps the settings, so the text below is still written with ";"
    // and the strict rule: "a b" goes unquoted and "c;d" is quoted.
    list.Clear();
    list.AddStrings(QStringList({"a b", "c;d", "e\"f"}));
    EXPECT_EQ(list.DelimitedText(), QStringLiteral("a b;\"c;d\";\"e\"\"f\""));
    // CommaText keeps to "," and '"' and blanks, whatever the list's own settings.
    EXPECT_EQ(list.CommaText(), QStringLiteral("\"a b\",c;d,\"e\"\"f\""));
    // Reading CommaText must leave the list's own delimiter as it was.
    EXPECT_EQ(list.Delimiter(), u';');

    TStringList loose;
    loose.SetDelimiter(u';');
    loose.SetDelimitedText(QStringLiteral("a b;c"));
    EXPECT_EQ(lines(loose), QStringList({"a", "b", "c"}));

    TStringList apostrophe({"a b", "c"});
    apostrophe.SetQuoteChar(u'\'');
    EXPECT_EQ(apostrophe.DelimitedText(), QStringLiteral("'a b',c"));
}

// A line and its object move as one. After Exchange the order is a, b, c with 1, 2 and none;
// Move(2, 0) makes it c, a, b; sorting brings back a, b, c, so index 1 holds 2 again.
TEST(StringList, ObjectsTravelWithTheirLines) {
    TStringList list;
    list.AddObject(QStringLiteral("b"), 2);
    list.AddObject(QStringLiteral("a"), 1);
    list.Add(QStringLiteral("c"));
    list.Exchange(0, 1);
    EXPECT_EQ(list.Objects(0).toInt(), 1);
    list.Move(2, 0);
    EXPECT_EQ(lines(list), QStringList({"c", "a", "b"}));
    EXPECT_FALSE(list.Objects(0).isValid());
    EXPECT_EQ(list.IndexOfObject(2), 2);
    // Turning sorting on orders the lines already present, not only later ones.
    list.SetSorted(true);
    EXPECT_EQ(lines(list), QStringList({"a", "b", "c"}));
    EXPECT_EQ(list.Objects(1).toInt(), 2);

    TStringList copy;
    // Assign takes over lines and objects but not the sorted state.
    copy.Assign(list);
    EXPECT_EQ(copy.Objects(0).toInt(), 1);
    EXPECT_FALSE(copy.Sorted());
}

TEST(StringList, ChangeEventsHeldBackDuringUpdate) {
    TStringList list;
    int changing = 0, changed = 0;
    list.OnChanging = [&](TStringList&) { ++changing; };
    list.OnChange = [&](TStringList&) { ++changed; };
    list.Add(QStringLiteral("a"));
    list.Add(QStringLiteral("b"));
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(changing, 2);
    // Updates nest: the first EndUpdate only lowers the depth, and the second reports. The two
    // edits in between count as one change, so both counters go from 2 to 3.
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add(QStringLiteral("c"));
    list.Delete(0);
    list.EndUpdate();
    EXPECT_EQ(changed, 2);
    list.EndUpdate();
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(changing, 3);
    // Replacing the whole text is one change, however many lines it brings.
    list.SetText(QStringLiteral("x\r\ny"));
    EXPECT_EQ(changed, 4);
}

TEST(StringList, LoadFromFileDetectsEncoding) {
    struct Case {
        const char* file;
        QStringList lines;
        TextEncoding encoding;
    } cases[] = {
        {"lines_cp1254.txt", {"Şirket=Çay", "Iık", "son"}, TextEncoding::Ansi},
        {"lines_utf8bom.txt", {"Şirket=Çay", "İl=34"}, TextEncoding::UTF8},
        {"lines_utf16le.txt", {"Şi"}, TextEncoding::Unicode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TStringList list;
        list.LoadFromFile(data(c.file));
        EXPECT_EQ(lines(list), c.lines);
        // Encoding() tells what LoadFromFile settled on, which a later save without an explicit
        // encoding uses.
        EXPECT_EQ(list.Encoding(), c.encoding);
    }
    TStringList missing;
    EXPECT_THROW(missing.LoadFromFile(data("yok.txt")), EFOpenError);
}

TEST(StringList, SaveToFileWritesTheEncoding) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString f = dir.filePath(QStringLiteral("out.txt"));
    TStringList list({"Ağ", "ş"});
    // A list that was never loaded saves in the ANSI code page, one byte per Turkish letter: ğ is
    // F0 and ş is FE.
    list.SaveToFile(f);
    EXPECT_EQ(LoadBytesFromFile(f), QByteArray("A\xF0\r\n\xFE\r\n"));
    list.SaveToFile(f, TextEncoding::UTF8);
    // UTF-8 is written with its byte order mark. The literal is split because a hex escape takes
    // in all hex digits that follow, and the letter A would be one.
    EXPECT_EQ(LoadBytesFromFile(f), QByteArray("\xEF\xBB\xBF"
                                               "A\xC4\x9F\r\n\xC5\x9F\r\n"));

    // Loading remembers the encoding, so saving gives the same bytes back.
    TStringList utf8;
    utf8.LoadFromFile(data("lines_utf8bom.txt"));
    utf8.SaveToFile(f);
    EXPECT_EQ(LoadBytesFromFile(f), LoadBytesFromFile(data("lines_utf8bom.txt")));
}
