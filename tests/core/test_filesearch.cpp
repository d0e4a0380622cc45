/*
 * Tests the lookup of translations in text made of "source=translation" lines. A key is found by
 * searching for a line feed, the key and "="; the answer starts right after that. TFileSearch
 * takes the text from a file and can replace answers with a customer's, while TBaseSearch is
 * handed the text directly. Find leaves its answer, the key as written and its place behind, and
 * FindNext goes on from there and changes them, so the order of calls matters. The random tests
 * compare the results with a plain scan and with a search from the start.
 */
#include "core/FileSearch.h"

#include "platform/rtl/StringList.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace core;

namespace {

// MIRLET_TEST_DATA has to be a string literal, because the compiler joins it with the "/" that
// follows.
QString DataFile(const char* name) {
    return QStringLiteral(MIRLET_TEST_DATA "/") + QString::fromUtf8(name);
}

// `n` characters drawn from `alphabet`.
QString RandomText(QRandomGenerator& rng, const QString& alphabet, int n) {
    QString s;
    for (int i = 0; i < n; ++i)
        s += alphabet[int(rng.bounded(alphabet.size()))];
    return s;
}

struct LookupCase {
    const char* key;
    bool caseSensitive;
    const char* expected; // with OrjMetniDondur true
};

} // namespace

TEST(FileSearch, LookupsInLanguageFile) {
    // "Kap" misses because no "=" follows it in "Kapat=", and "apat" because no line feed stands
    // before it. A missing key comes back as it was given, so for a miss the expected text is the
    // key itself.
    const LookupCase cases[] = {
        {"Kapat", true, "Close"},
        {"Kaydet", true, "Save"}, // the first line is never an entry
        {"Kap", true, "Kap"},     // only the start of a source text
        {"apat", true, "apat"},   // only its end
        {"Kapat T\u00fcm", true, "Kapat T\u00fcm"},
        {"Kapat T\u00fcm\u00fc", true, "Close All"},
        {"Sat\u0131r1^MSat\u0131r2", true, "Line1^MLine2"},
        {"Ali^Tnin", true, "Ali^Ts"},
        {"A^EB", true, "A equals B"},
        {"Evet", true, "Yes"},  // the first matching line wins
        {"Son", true, "Last"},  // last line without a line break
        {"Bo\u015f", true, ""}, // found, empty translation
        {"", true, ""},
        {"KAPAT", true, "KAPAT"},
        {"KAPAT", false, "Close"},
        {"kapat t\u00dcm\u00dc", false, "kapat t\u00dcm\u00dc"}, // \u00dc is not folded
        {"kapat t\u00fcm\u00fc", false, "Close All"},
        {"IADE", false, "Refund"},
        {"\u0130ADE", false, "\u0130ADE"}, // dotted capital I stays itself
        {"iptal", false, "iptal"},         // file has "\u0130ptal"
        {"\u0130ptal", false, "Cancel"},
        {"b\u00fcy\u00fcK", false, "Big"},
        {"B\u00dcY\u00dcK", false, "B\u00dcY\u00dcK"},
    };
    TFileSearch fs;
    fs.SetFilename(DataFile("lookups.lng"));
    // Without data each lookup would just return its key, and the table would fail in a misleading
    // way.
    ASSERT_GT(fs.DataLength(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        fs.SetCaseSensitive(c.caseSensitive);
        const QString key = QString::fromUtf8(c.key);
        EXPECT_EQ(fs.Find(key, true), QString::fromUtf8(c.expected));
        EXPECT_EQ(fs.DonusDegeri(), QString::fromUtf8(c.expected));
        // With false, a miss gives an empty text instead of the key. A case counts as found when
        // its expected text differs from the key: "Kapat" gives "Close" both ways, "Kap" gives
        // "Kap" and then nothing.
        const bool found = QString::fromUtf8(c.expected) != key || key.isEmpty();
        EXPECT_EQ(fs.Find(key, false), found ? QString::fromUtf8(c.expected) : QString());
    }
    fs.SetCaseSensitive(false);
    fs.Find(QStringLiteral("KAPAT"), true);
    // The key as the file spells it, not as the caller typed it.
    EXPECT_EQ(fs.BulunanKelime(), QStringLiteral("Kapat"));
}

TEST(FileSearch, FileFormsAndMissingFile) {
    TFileSearch fs;
    // In plain data an answer runs on to the next carriage return, yet a file with LF breaks alone
    // must still give "Yes" and not the lines after it.
    fs.SetFilename(DataFile("lf-only.lng")); // LF breaks, no byte-order mark
    EXPECT_EQ(fs.Find(QStringLiteral("Evet"), true), QStringLiteral("Yes"));
    EXPECT_EQ(fs.Find(QStringLiteral("Kapat"), true), QStringLiteral("Close"));

    // The name is kept although nothing could be loaded, and the data of the file before it is
    // gone.
    fs.SetFilename(DataFile("missing.lng"));
    EXPECT_EQ(fs.DataLength(), 0);
    EXPECT_EQ(fs.Filename(), DataFile("missing.lng"));
    EXPECT_EQ(fs.Find(QStringLiteral("Evet"), true), QStringLiteral("Evet"));
    EXPECT_EQ(fs.Find(QStringLiteral("Evet"), false), QString());

    // The name as the family writes it, "\" between folders, names the same file.
    fs.SetFilename(DataFile("lf-only.lng").replace(u'/', u'\\'));
    EXPECT_EQ(fs.Find(QStringLiteral("Evet"), true), QStringLiteral("Yes"));

    fs.SetFilename(DataFile("lookups.lng"));
    // An empty name also drops the data loaded just before.
    fs.SetFilename(QString());
    EXPECT_EQ(fs.DataLength(), 0);
    EXPECT_EQ(fs.About(), QStringLiteral("s1.01"));
}

TEST(FileSearch, FindNextWalksEveryMatchWithPositions) {
    TFileSearch fs;
    fs.SetFilename(DataFile("lookups.lng"));
    QFile f(DataFile("lookups.lng"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The byte-order mark is three bytes in UTF-8 and is cut before decoding, so that the places
    // counted here, in QChar units, match those of the search. The last line of the file has no
    // break of its own.
    const QString text = QString::fromUtf8(f.readAll().mid(3)) + QStringLiteral("\r\n"); // BOM off, last break
    const int first = int(text.indexOf(QStringLiteral("\nEvet=")));
    const int second = int(text.indexOf(QStringLiteral("\nEvet="), first + 1));
    ASSERT_GT(second, first);

    EXPECT_EQ(fs.Find(QStringLiteral("Evet"), true), QStringLiteral("Yes"));
    // Goes on behind the match that Find stopped at; a place is that of the line feed before the
    // key.
    EXPECT_EQ(fs.FindNext(), second);
    EXPECT_EQ(fs.DonusDegeri(), QStringLiteral("Yes again"));
    EXPECT_EQ(fs.FindNext(), -1);
    EXPECT_EQ(fs.FindFrom(0), first);
    // The start is where the pattern's last character is looked for.
    const int patLen = int(fs.Pattern().size());
    // The pattern "\nEvet=" has 6 characters. A start at first + 5 is the place of its "=", so the
    // match at `first` still counts; one further and only the second is left.
    EXPECT_EQ(fs.FindFrom(first + patLen - 1), first);
    EXPECT_EQ(fs.FindFrom(first + patLen), second);
    EXPECT_EQ(fs.FindFrom(second + patLen), -1);
}

TEST(FileSearch, SeparatorZeroExtractsNothing) {
    TFileSearch fs;
    fs.SetFilename(DataFile("lookups.lng"));
    fs.SetAyirac(QChar(0));
    // The key is found but its answer is empty, even though the first argument pair asks for the
    // key on a miss. A key that is not in the file still comes back itself.
    EXPECT_EQ(fs.Find(QStringLiteral("Kapat"), true), QString());
    EXPECT_EQ(fs.Find(QStringLiteral("Yok"), true), QStringLiteral("Yok"));
}

TEST(FileSearch, CustomerOverridesReplaceTheAnswer) {
    TFileSearch fs;
    fs.SetFilename(DataFile("lookups.lng"));
    rtl::TStringList cust;
    cust.Add(QStringLiteral("Close=Shut"));
    cust.Add(QStringLiteral("Bilinmeyen=Unknown"));
    fs.SetSList_LangCust(&cust);
    cust.Clear(); // the translator keeps its own copy
    // The override is looked up by the answer, not by the key: "Kapat" gives "Close", and
    // "Close=Shut" turns that into "Shut". A missed key that is returned as its own answer goes
    // the same way, which is how "Bilinmeyen" becomes "Unknown".
    EXPECT_EQ(fs.Find(QStringLiteral("Kapat"), true), QStringLiteral("Shut"));
    EXPECT_EQ(fs.DonusDegeri(), QStringLiteral("Shut"));
    EXPECT_EQ(fs.Find(QStringLiteral("Close"), true), QStringLiteral("Shut")); // not found, same answer
    EXPECT_EQ(fs.Find(QStringLiteral("Bilinmeyen"), true), QStringLiteral("Unknown"));
    // With false the answer to a miss is empty, so there is no text for an override to match.
    EXPECT_EQ(fs.Find(QStringLiteral("Bilinmeyen"), false), QString());
    EXPECT_EQ(fs.Find(QStringLiteral("Evet"), true), QStringLiteral("Yes"));
    fs.SetSList_LangCust(nullptr);
    EXPECT_EQ(fs.Find(QStringLiteral("Kapat"), true), QStringLiteral("Close"));
}

// The search against a plain scan on random texts over a small alphabet, in both case modes.
TEST(FileSearch, SearchAgreesWithPlainScan) {
    const QString alphabet = QStringLiteral("aAbB=\n\r\u0130i");
    // A fixed seed gives the same texts on each run, so a round that fails can be repeated.
    QRandomGenerator rng(20240611);
    auto randomText = [&](int n) { return RandomText(rng, alphabet, n); };
    auto fold = [](QString s) {
        for (QChar& c : s)
            if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
        return s;
    };
    TBaseSearch bs;
    for (int round = 0; round < 400; ++round) {
        const QString data = randomText(int(rng.bounded(1, 200)));
        // The upper bound is exclusive, so 1 to 3 characters are drawn. Removing breaks and "="
        // can leave none, and such a round is skipped.
        const QString key = randomText(int(rng.bounded(1, 4))).remove(u'\n').remove(u'\r').remove(u'=');
        if (key.isEmpty()) continue;
        const bool sensitive = round % 2 == 0;
        bs.SetCaseSensitive(sensitive);
        bs.SetData(data.constData(), int(data.size()));
        const QString hay = sensitive ? data : fold(data);
        const QString needle = QLatin1Char('\n') + (sensitive ? key : fold(key)) + QLatin1Char('=');
        SCOPED_TRACE(data.toStdString() + " / " + key.toStdString());

        bs.Find(key, false);
        QList<int> got;
        // Find has set the pattern; FindFrom(0) then starts the walk over from the first match.
        int at = bs.FindFrom(0);
        // The limit only ends a walk that would not stop: fewer than 200 characters cannot hold
        // 500 matches.
        while (at >= 0 && got.size() < 500) {
            got << at;
            at = bs.FindNext();
        }
        QList<int> want;
        for (qsizetype p = hay.indexOf(needle); p >= 0; p = hay.indexOf(needle, p + 1))
            want << int(p);
        // Matches never overlap here: the key holds no line break.
        EXPECT_EQ(got, want);
        if (!want.isEmpty()) {
            // The walk ended past the last match, so Find is called again to return to the first
            // one. Its answer is cut from `data` and not from the folded copy, so the letters keep
            // their case. Only a carriage return or the end of the text closes it; a line feed
            // stays part of it.
            bs.Find(key, false);
            const qsizetype start = want.first() + needle.size();
            qsizetype end = data.indexOf(u'\r', start);
            if (end < 0) end = data.size();
            EXPECT_EQ(bs.DonusDegeri(), data.mid(start, end - start));
        }
    }
}

// A lookup goes through the index of the data's entries; it must answer exactly what the search from the start
// answers (the place, the translation, the key as written, and where a FindNext goes on), for keys holding "=",
// carriage returns or line feeds, in both case modes, and whatever the data's line ends.
TEST(FileSearch, IndexedLookupAnswersAsTheSearchFromTheStart) {
    // "=" and the line feed appear twice so that they are drawn more often and more of the text
    // forms entries.
    const QString alphabet = QStringLiteral("aAbB==\n\n\r\u0130iZ");
    QRandomGenerator rng(20240612);
    auto randomText = [&](int n) { return RandomText(rng, alphabet, n); };
    struct Seen {
        QString answer, word;
        QList<int> next;
        bool operator==(const Seen&) const = default;
    };
    TBaseSearch bs;
    for (int round = 0; round < 3000; ++round) {
        const QString data = randomText(int(rng.bounded(1, 120)));
        const QString key = randomText(int(rng.bounded(1, 5)));
        const bool sensitive = round % 2 == 0;
        bs.SetCaseSensitive(sensitive);
        bs.SetData(data.constData(), int(data.size()));
        SCOPED_TRACE(QString(data + QStringLiteral(" / ") + key).toStdString());
        // Takes its argument ready filled: the answer and word have to be read before the first
        // FindNext here, which replaces them.
        auto rest = [&](Seen seen) {
            for (int at = bs.FindNext(); at >= 0 && seen.next.size() < 50; at = bs.FindNext())
                seen.next << at;
            return seen;
        };
        bs.SetPattern(key);
        // Clears the previous round's answer, so that a miss cannot show it as its own.
        bs.SetDonusDegeri(QString());
        // Setting the pattern and searching from 0 is the plain way to the first match; Find below
        // has to reach the same state through the index.
        const int first = bs.FindFrom(0);
        const Seen want = rest({bs.DonusDegeri(), bs.BulunanKelime(), {first}});
        const QString answer = bs.Find(key, false);
        const Seen got = rest({answer, bs.BulunanKelime(), {first}});
        EXPECT_EQ(got.answer, want.answer);
        EXPECT_EQ(got.word, want.word);
        EXPECT_EQ(got.next, want.next);
    }
}

// Long texts are searched in several strands at once: matches placed around the places where the text is cut
// must still come out first to last.
TEST(FileSearch, LongTextFindsEveryMatchInOrder) {
    const int n = 300000;
    QRandomGenerator rng(7);
    QString base;
    base.reserve(n);
    // Holds no line feed, so the entries put in below are the only possible matches.
    const QString filler = QStringLiteral("abAB=\r ");
    for (int i = 0; i < n; ++i)
        base += filler[int(rng.bounded(filler.size()))];
    const QString entry = QStringLiteral("\nKey=value\r");
    // The entry is 11 characters long and n / 4 is 75000. At n / 4 - 4 it covers 74996 to 75006
    // and so lies across the quarter mark; n / 4 - 12 ends just before n / 4 - 1 begins or one
    // character short of it. The first list expects no match at all.
    const QList<QList<int>> placements = {
        {},
        {10},
        {n - 20},
        {n / 4 - 24, n / 4 - 12, n / 4 - 1, n / 4 + 11},
        {n / 2 - 5, 3 * n / 4 - 8},
        {3 * n / 4 - 3, n - 13},
        {100, n / 4 - 4, n / 2 - 4, 3 * n / 4 - 4, n - 12},
    };
    TBaseSearch bs;
    for (const auto& at : placements) {
        // Each replacement is as long as what it covers, so the text keeps its length and later
        // places do not shift.
        QString data = base;
        for (int p : at)
            data.replace(p, entry.size(), entry);
        for (bool sensitive : {true, false}) {
            bs.SetCaseSensitive(sensitive);
            bs.SetData(data.constData(), int(data.size()));
            const QString key = sensitive ? QStringLiteral("Key") : QStringLiteral("kEY");
            QList<int> got;
            // Places are collected only if the lookup itself gave the right answer, so a wrong
            // answer shows up as an empty list.
            if (bs.Find(key, false) == QStringLiteral("value")) {
                got << bs.FindFrom(0);
                for (int next = bs.FindNext(); next >= 0 && got.size() < 10; next = bs.FindNext())
                    got << next;
            }
            EXPECT_EQ(got, at) << sensitive;
        }
    }
}

TEST(FileSearch, DataShorterThanPatternOrCleared) {
    TBaseSearch bs;
    const QString data = QStringLiteral("\nab=x");
    bs.SetData(data.constData(), int(data.size()));
    // No carriage return follows, so the answer ends with the data.
    EXPECT_EQ(bs.Find(QStringLiteral("ab"), true), QStringLiteral("x"));
    // The pattern has 8 characters and the data 5: a plain miss, with no reading past the end.
    EXPECT_EQ(bs.Find(QStringLiteral("abcdef"), true), QStringLiteral("abcdef"));
    EXPECT_EQ(bs.Pattern(), QStringLiteral("\nabcdef="));
    bs.SetData(data.constData(), 0);
    EXPECT_EQ(bs.Find(QStringLiteral("ab"), false), QString());
    // A null pointer counts as no data, whatever length comes with it.
    bs.SetData(nullptr, 5);
    EXPECT_EQ(bs.Find(QStringLiteral("ab"), false), QString());
    EXPECT_EQ(bs.FindNext(), -1);
}

TEST(FileSearch, BaseLanguageFileNames) {
    // Only the last part of the name decides, after either kind of slash, and both Unicode forms
    // of the letters count as the same name.
    const std::pair<const char*, bool> cases[] = {
        {"t\u00fcrk\u00e7e.lng", true},
        {"T\u00fcRK\u00e7E.LNG", true},
        {"/x/y/t\u00fcrk\u00e7e.LNG", true},
        {"Lng\\t\u00fcrk\u00e7e.lng", true}, // "\" between folders
        {"tu\u0308rkc\u0327e.lng", true},    // decomposed form of the same name
        {"T\u00dcRK\u00c7E.LNG", false},     // only ASCII letters fold
        {"turkce.lng", false},
        {"language.lng", false},
        {"", false},
    };
    TFileSearch fs;
    for (const auto& [name, base] : cases) {
        fs.SetFilename(QString::fromUtf8(name));
        EXPECT_EQ(fs.IsBaseLanguage(), base) << name;
    }
}
