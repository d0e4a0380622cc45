/*
 * Exercises TMemIniFile, which edits its text in memory and writes it at UpdateFile, and TIniFile,
 * which reads and writes the file at the call itself. Fixtures are read straight from the test
 * data folder, while tests that write work on a copy or a new file in a temporary folder and
 * compare the result byte for byte. The later tests edit a TMemIniFile and read its text into a
 * second one, so that what the first remembers between calls can be checked against a plain
 * reading of the same lines. Where both classes must behave alike, one table or lambda drives them
 * through TCustomIniFile or a template.
 */
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace rtl;

namespace {

// Gives the path of the fixture itself, not of a copy. Expected bytes are loaded through it as
// well, so a test that wrote here would change its own yardstick and that of the tests after it;
// writers go through IniFileTest::copy.
QString iniData(const char* name) {
    return QDir(QStringLiteral(MIRLET_TEST_DATA)).filePath(QString::fromLatin1(name));
}

class IniFileTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with paths into
    // a folder that was never made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // A copy of a fixture in the temporary folder.
    QString copy(const char* name) {
        const QString to = dir.filePath(QString::fromLatin1(name));
        // QFile::copy refuses to overwrite, and some tests copy the same fixture several times,
        // once for each case and class.
        QFile::remove(to);
        EXPECT_TRUE(QFile::copy(iniData(name), to));
        // The copy takes over the permissions of its source. From a read-only source tree it would
        // come out read-only too, so the owner's write right is set here before a test changes it.
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        return to;
    }
    // Names a file in the temporary folder without creating it, so an ini object opened on it
    // starts out empty unless the test has written the file first.
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // gtest builds a new fixture object for each test, so the folder starts empty every time and
    // goes away with the object. Files do stay from one case to the next inside a test, which is
    // why some loops remove theirs first.
    QTemporaryDir dir;
};

// Turns the list into one value that EXPECT_EQ can compare whole, so a wrong order or a surplus
// line fails as well as a missing one.
QStringList iniLines(const TStrings& s) {
    return s.ToQStringList();
}

// Both classes must read a file written on Windows alike (quotes aside).
template <typename Ini> void expectWindowsReading(const Ini& ini) {
    // The value "-" marks a name that must not be found: it is the default passed to ReadString,
    // and no value expected from the file equals it. An empty expected value therefore proves that
    // the key is there.
    struct Case {
        const char* section;
        const char* ident;
        QString value;
    } cases[] = {
        {"Genel", "Dil", "Türkçe"}, // blanks around key, "=" and value trimmed; first duplicate wins
        {"GENEL", "DIL", "Türkçe"}, // names ignore case
        {"genel", "SÜRÜCÜ", "C"},
        {"Genel", "Port", "3056"},
        {"Genel", "Half", "\"x"},
        {"Genel", "Empty", ""},  // present and empty: not the default
        {"Genel", "Extra", "-"}, // only in the later duplicate [GENEL]
        {"Genel", "no equals sign here", "-"},
        {"", "orphan", "-"}, // before any section
        {"Bilinmeyen", "Anahtar", "Değer ; not a comment"},
        {"Bilinmeyen", "; bu bölüm okunmaz", "-"},
        {"Yok", "Dil", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.ident);
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.ident), QStringLiteral("-")),
                  c.value);
    }
    EXPECT_EQ(ini.ReadString(QStringLiteral("Genel"), QStringLiteral("DİL"), QStringLiteral("-")),
              QStringLiteral("-")); // no Turkish folding: İ is not I

    TStringList list;
    // Keys are listed as the first [ Genel ] holds them. "Dil" and its duplicate "dil" both
    // appear, although reading stops at the first; the line without an equals sign and "Extra"
    // from the later [GENEL] do not.
    ini.ReadSection(QStringLiteral("genel"), list);
    EXPECT_EQ(iniLines(list),
              QStringList({"Dil", "Sürücü", "Port", "dil", "Quoted", "Single", "Half", "Empty", "Hex", "HexC", "Bad"}));
    // The list still holds the keys from the call above. The expected value has section names
    // alone, so ReadSections must replace the contents of the list and not add to them; the same
    // goes for ReadSectionValues below.
    ini.ReadSections(list);
    EXPECT_EQ(iniLines(list), QStringList({"Genel", "Bilinmeyen", "Bool"}));
    ini.ReadSectionValues(QStringLiteral("Bilinmeyen"), list);
    EXPECT_EQ(iniLines(list), QStringList({"Anahtar=Değer ; not a comment"}));

    EXPECT_TRUE(ini.SectionExists(QStringLiteral("bilinmeyen")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Yok")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Genel"), QStringLiteral("EMPTY")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Genel"), QStringLiteral("Extra")));
}

} // namespace

// No encoding is passed, so the Turkish letters in the table come out right only if the default
// reads the bytes of code page 1254. Nothing is written, so both classes can open the fixture
// itself.
TEST_F(IniFileTest, ReadsWindowsFileLikeWindows) {
    TMemIniFile mem(iniData("windows_cp1254.ini"));
    expectWindowsReading(mem);
    TIniFile ini(iniData("windows_cp1254.ini"));
    expectWindowsReading(ini);
}

TEST_F(IniFileTest, QuotesAreStrippedOnlyByTheProfileReader) {
    TMemIniFile mem(iniData("windows_cp1254.ini"));
    TIniFile ini(iniData("windows_cp1254.ini"));
    // Holds the text expected from each class for the same key. Blanks are trimmed before the
    // quotes are taken off, so the value "  spaced  " keeps its inner blanks in TIniFile. A single
    // quotation mark without a partner, as in Half, is part of the value for both.
    struct Case {
        const char* ident;
        QString mem, ini;
    } cases[] = {
        {"Quoted", "\"  spaced  \"", "  spaced  "},
        {"Single", "'x'", "x"},
        {"Half", "\"x", "\"x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ident);
        EXPECT_EQ(mem.ReadString(QStringLiteral("Genel"), QString::fromLatin1(c.ident), QString()), c.mem);
        EXPECT_EQ(ini.ReadString(QStringLiteral("Genel"), QString::fromLatin1(c.ident), QString()), c.ini);
    }
}

TEST_F(IniFileTest, IntegersAndBooleans) {
    TMemIniFile ini(iniData("windows_cp1254.ini"));
    // The default of -7 is no value expected from a key that holds a number, so seeing it means
    // that the default was used. Minus has -5 to show that a negative number is not mistaken for
    // it. An empty value gives the default here, although ReadString returns it as an empty
    // string.
    struct IntCase {
        const char* section;
        const char* ident;
        int value;
    } ints[] = {
        {"Genel", "Port", 3056}, {"Genel", "Hex", 31}, {"Genel", "HexC", 16}, {"Genel", "Bad", -7},
        {"Genel", "Empty", -7},  {"Genel", "Yok", -7}, {"Bool", "Minus", -5},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.ident);
        EXPECT_EQ(ini.ReadInteger(QString::fromLatin1(c.section), QString::fromLatin1(c.ident), -7), c.value);
    }
    // Each key is read with both defaults. Like answers mean that the value decided: zero is
    // false, and 1 and -5 are true. Unlike answers mean that the default came back, so the keys
    // True and Yes give false with a false default and true with a true one, just as a blank or
    // missing value does.
    struct BoolCase {
        const char* ident;
        bool ifDefaultFalse, ifDefaultTrue;
    } bools[] = {
        {"Zero", false, false}, {"One", true, true},    {"Minus", true, true},    {"True", false, true},
        {"Yes", false, true},   {"Blank", false, true}, {"Missing", false, true},
    };
    for (const BoolCase& c : bools) {
        SCOPED_TRACE(c.ident);
        EXPECT_EQ(ini.ReadBool(QStringLiteral("Bool"), QString::fromLatin1(c.ident), false), c.ifDefaultFalse);
        EXPECT_EQ(ini.ReadBool(QStringLiteral("Bool"), QString::fromLatin1(c.ident), true), c.ifDefaultTrue);
    }
}

TEST_F(IniFileTest, ChangingOneKeyKeepsEverythingElseByteForByte) {
    const QByteArray original = LoadBytesFromFile(iniData("windows_cp1254.ini"));
    struct Case {
        const char* name;
        // Takes the base class, so the same edit can be run on a TMemIniFile and on a TIniFile.
        std::function<void(TCustomIniFile&)> change;
        // A changed line is written anew with the name passed in and without blanks, so "Port =
        // 3056" turns into "PORT=3057". The literals are split after some escapes because a hex
        // escape swallows every hex digit that follows: "\xF0er" in one piece would be read as the
        // escape \xF0e and an "r".
        QByteArray from, to; // the expected file is the original with `from` replaced by `to`
    } cases[] = {
        {"changed key", [](TCustomIniFile& i) { i.WriteString("genel", "PORT", "3057"); }, "Port = 3056\r\n",
         "PORT=3057\r\n"},
        {"new key after the section's last key",
         [](TCustomIniFile& i) { i.WriteString("Bilinmeyen", "Yeni", QStringLiteral("ş")); },
         "Anahtar=De\xF0"
         "er ; not a comment\r\n",
         "Anahtar=De\xF0"
         "er ; not a comment\r\nYeni=\xFE\r\n"},
        {"new section at the end", [](TCustomIniFile& i) { i.WriteString(QStringLiteral("Yeni Bölüm"), "a", "1"); },
         "Blank=\r\n", "Blank=\r\n[Yeni B\xF6l\xFCm]\r\na=1\r\n"},
        {"deleted key and its duplicates", [](TCustomIniFile& i) { i.DeleteKey("Genel", "DIL"); },
         "  Dil =  T\xFCrk\xE7"
         "e  \r\nS\xFCr\xFC"
         "c\xFC=C\r\nPort = 3056\r\ndil=English\r\n",
         "S\xFCr\xFC"
         "c\xFC=C\r\nPort = 3056\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray expected = original;
        // Without this, a fixture that no longer holds the text would leave the expected bytes
        // equal to the original. The replacement also changes every occurrence, so `from` has to
        // be long enough to occur just once.
        ASSERT_TRUE(expected.contains(c.from));
        expected.replace(c.from, c.to);
        {
            const QString f = copy("windows_cp1254.ini");
            TMemIniFile mem(f, TextEncoding::Ansi);
            c.change(mem);
            EXPECT_EQ(LoadBytesFromFile(f), original); // nothing written before UpdateFile
            mem.UpdateFile();
            EXPECT_EQ(LoadBytesFromFile(f), expected);
        }
        {
            // Copied afresh, because the TMemIniFile block has already written its change into the
            // file of this name.
            const QString f = copy("windows_cp1254.ini");
            TIniFile ini(f);
            c.change(ini);
            EXPECT_EQ(LoadBytesFromFile(f), expected); // written at once
        }
    }
}

TEST_F(IniFileTest, EraseSectionRemovesEveryOccurrenceWithItsLines) {
    const QByteArray original = LoadBytesFromFile(iniData("windows_cp1254.ini"));
    QByteArray expected = original;
    // Each cut runs from a header up to the next one, so comments and blank lines in between go
    // too. The search minds letter case and blanks, which is how "[GENEL]" and "[ Genel ]" are
    // told apart here, while EraseSection has to treat them as one name.
    expected.remove(expected.indexOf("[GENEL]"), expected.indexOf("[Bool]") - expected.indexOf("[GENEL]"));
    expected.remove(expected.indexOf("[ Genel ]"), expected.indexOf("[Bilinmeyen]") - expected.indexOf("[ Genel ]"));

    const QString f = copy("windows_cp1254.ini");
    TIniFile ini(f);
    ini.EraseSection(QStringLiteral("genel"));
    EXPECT_EQ(LoadBytesFromFile(f), expected);
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(iniLines(sections), QStringList({"Bilinmeyen", "Bool"}));
}

TEST_F(IniFileTest, LineBreaksOfEachLineAreKept) {
    // The fixture reads "[A]\nx=1\r\n\ty = 2", with no break at its end. Changing x keeps that
    // line's \r\n, and changing y leaves the last line without a break. Appending z has to end the
    // old last line first, or the two would run together as "y = 2z=3"; the added breaks are \r\n.
    struct Case {
        const char* name;
        const char* section;
        const char* ident;
        const char* value;
        QByteArray expected;
    } cases[] = {
        {"changed first line", "A", "x", "9", "[A]\nx=9\r\n\ty = 2"},
        {"changed last line", "a", "Y", "3", "[A]\nx=1\r\nY=3"},
        {"appended after a last line without a break", "A", "z", "3", "[A]\nx=1\r\n\ty = 2\r\nz=3\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString f = copy("mixed_eol.ini");
        TMemIniFile ini(f);
        EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("y"), QString()), QStringLiteral("2"));
        ini.WriteString(QString::fromLatin1(c.section), QString::fromLatin1(c.ident), QString::fromLatin1(c.value));
        ini.UpdateFile();
        EXPECT_EQ(LoadBytesFromFile(f), c.expected);
    }
}

TEST_F(IniFileTest, Utf8FileWithMarkRoundTrips) {
    const QString f = copy("settings_utf8bom.ini");
    {
        // The mark decides over the encoding asked for, and is written back.
        TMemIniFile ini(f);
        EXPECT_EQ(ini.Encoding(), TextEncoding::UTF8);
        EXPECT_EQ(ini.ReadString(QStringLiteral("RyStored"), QStringLiteral("Ad"), QString()),
                  QStringLiteral("Şirket"));
        ini.WriteString(QStringLiteral("RyStored"), QStringLiteral("SURUCU"), QStringLiteral("E"));
        ini.UpdateFile();
    }
    // The fixture begins with the mark, so building the expected bytes from it also checks that
    // the mark is written back once and in its place.
    QByteArray expected = LoadBytesFromFile(iniData("settings_utf8bom.ini"));
    expected.replace("SURUCU=D", "SURUCU=E");
    EXPECT_EQ(LoadBytesFromFile(f), expected);

    // Asking for ANSI must not win over the mark: the two UTF-8 bytes of "Ş" would otherwise be
    // read as two letters.
    TMemIniFile asAnsi(f, TextEncoding::Ansi);
    EXPECT_EQ(asAnsi.ReadString(QStringLiteral("RyStored"), QStringLiteral("Ad"), QString()), QStringLiteral("Şirket"));
    TIniFile profile(f);
    EXPECT_EQ(profile.ReadString(QStringLiteral("RyStored"), QStringLiteral("Ad"), QString()),
              QStringLiteral("Şirket"));
    // TIniFile was given no encoding, yet "ğ" must go out as the UTF-8 bytes C4 9F and not as the
    // single byte F0 of code page 1254, because the file already carries the mark.
    profile.WriteString(QStringLiteral("RyStored"), QStringLiteral("KPIP"), QStringLiteral("ğ"));
    EXPECT_TRUE(LoadBytesFromFile(f).startsWith("\xEF\xBB\xBF[RyStored]\r\nKPIP=\xC4\x9F\r\n"));
}

TEST_F(IniFileTest, NewFilesInTheEncodingAsked) {
    struct Case {
        const char* name;
        // With no value the class picks its own default, which the first case shows to be ANSI
        // without a mark: "ğ" is the one byte F0. With UTF8 the file starts with the mark and "ğ"
        // takes two bytes.
        std::optional<TextEncoding> encoding;
        QByteArray bytes;
    } cases[] = {
        {"default ansi", std::nullopt, "[S]\r\nk=\xF0\r\n[]\r\ne=v\r\n"},
        {"utf8", TextEncoding::UTF8, "\xEF\xBB\xBF[S]\r\nk=\xC4\x9F\r\n[]\r\ne=v\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString f = path("new.ini");
        // Both cases use the same name. The file left by the first would be loaded by the second,
        // and the check that nothing exists before UpdateFile would fail.
        QFile::remove(f);
        TMemIniFile ini(f, c.encoding);
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("ğ"));
        ini.WriteString(QString(), QStringLiteral("e"), QStringLiteral("v")); // a section with an empty name
        EXPECT_FALSE(QFile::exists(f));
        ini.UpdateFile();
        EXPECT_EQ(LoadBytesFromFile(f), c.bytes);
        EXPECT_EQ(ini.ReadString(QString(), QStringLiteral("e"), QString()), QStringLiteral("v"));
    }
}

TEST_F(IniFileTest, ProfileFileIsReadAfreshOnEveryCall) {
    const QString f = path("live.ini");
    TIniFile ini(f);
    // The object is made before the file exists, and a missing file reads as an empty one: the
    // default comes back and nothing is raised.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("yok")), QStringLiteral("yok"));
    SaveBytesToFile(f, "[S]\r\nk=1\r\n");
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("k"), 0), 1);
    // A second object on the same file stands in for another program. Its writes must be visible
    // to `ini` at the next read, with no call to reload. True is stored as 1, and changing k
    // afterwards leaves it above b.
    TIniFile other(f);
    other.WriteBool(QStringLiteral("S"), QStringLiteral("b"), true);
    other.WriteInteger(QStringLiteral("S"), QStringLiteral("k"), -5);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("k"), 0), -5);
    EXPECT_EQ(LoadBytesFromFile(f), QByteArray("[S]\r\nk=-5\r\nb=1\r\n"));
    // Deleting what is not there leaves the file alone.
    ini.DeleteKey(QStringLiteral("S"), QStringLiteral("yok"));
    ini.EraseSection(QStringLiteral("Yok"));
    EXPECT_EQ(LoadBytesFromFile(f), QByteArray("[S]\r\nk=-5\r\nb=1\r\n"));
}

TEST_F(IniFileTest, WriteFailuresRaise) {
    // The parent folder does not exist, so the file cannot be created. TIniFile raises
    // EIniFileException from WriteString itself; TMemIniFile accepts the write in memory and
    // raises EFCreateError at UpdateFile, so callers of the two have to catch at different places.
    const QString f = path("no/such/folder/a.ini");
    TIniFile ini(f);
    try {
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
        ADD_FAILURE() << "no exception";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to write to ") + f);
    }
    TMemIniFile mem(f);
    mem.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_THROW(mem.UpdateFile(), EFCreateError);
}

TEST_F(IniFileTest, FloatsAndDatesUseTheFormatSettings) {
    const QString f = path("numbers.ini");
    SaveBytesToFile(f, "[N]\r\nTr=12,5\r\nDot=12.5\r\nBad=abc\r\nDate=09.03.2024\r\nStamp=09.03.2024 14:30:00\r\n"
                       "Time=14:30:00\r\n");
    TMemIniFile ini(f);
    const TFormatSettings& tr = TFormatSettings::Turkish();
    const TFormatSettings& inv = TFormatSettings::Invariant();
    // The same number is stored with a comma and with a point, and each is read with the settings
    // that use that separator. The defaults -1 and 7 differ from every stored value, so getting
    // them back shows that the text was missing or could not be read.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "Tr", -1, &tr), 12.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "Dot", -1, &inv), 12.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "Bad", -1, &tr), -1);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "Missing", -1, &tr), -1);
    const double date = EncodeDate(2024, 3, 9);
    const double time = EncodeTime(14, 30, 0, 0);
    EXPECT_DOUBLE_EQ(ini.ReadDate("N", "Date", 0, &tr), date);
    // Compared with a tolerance because 14:30 is no exact binary fraction of a day, and adding it
    // to the date rounds once more. 1e-9 of a day is less than a tenth of a millisecond.
    EXPECT_NEAR(ini.ReadDateTime("N", "Stamp", 0, &tr), date + time, 1e-9);
    EXPECT_NEAR(ini.ReadTime("N", "Time", 0, &tr), time, 1e-9);
    EXPECT_DOUBLE_EQ(ini.ReadDate("N", "Bad", 7, &tr), 7);

    // Written in memory and read back as text, so the check sees the separators themselves: 0.5
    // becomes "0,5" with the Turkish settings.
    ini.WriteFloat("N", "W", 0.5, &tr);
    ini.WriteDate("N", "D", date, &tr);
    EXPECT_EQ(ini.ReadString("N", "W", QString()), QStringLiteral("0,5"));
    EXPECT_EQ(ini.ReadString("N", "D", QString()), QStringLiteral("09.03.2024"));
}

// A settings file that programs of both kinds have written: one line in UTF-8, one in the ANSI code page. Both
// read right, and saving a change leaves every other line with the bytes it had.
TEST_F(IniFileTest, LinesOfEitherEncodingReadRightAndKeepTheirBytes) {
    const QByteArray utf8Line = QStringLiteral("Dil=Türkçe").toUtf8();
    const QByteArray ansiLine = UnicodeToCp1254(QStringLiteral("Şehir=İstanbul"));
    const QByteArray spaced = "Port = 3056";
    for (const QByteArray& bom : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        for (int kind = 0; kind < 2; ++kind) {
            SCOPED_TRACE((kind ? "TIniFile" : "TMemIniFile") + std::string(bom.isEmpty() ? "" : " with BOM"));
            const QString f = path("mixed.ini");
            // The ANSI line also ends in a bare \n, and the Port line has blanks around its equals
            // sign. Any rewriting of these lines would show in the bytes.
            const QByteArray head = "[Genel]\r\n" + utf8Line + "\r\n" + ansiLine + "\n" + spaced + "\r\n";
            {
                QFile out(f);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(bom + head + "[RyStored]\r\nKPIP=1.2.3.4\r\n");
            }
            std::unique_ptr<TCustomIniFile> ini;
            if (kind == 0)
                ini = std::make_unique<TMemIniFile>(f, TextEncoding::UTF8);
            else
                ini = std::make_unique<TIniFile>(f, TextEncoding::UTF8);
            EXPECT_EQ(ini->ReadString(QStringLiteral("Genel"), QStringLiteral("Dil"), QString()), "Türkçe");
            EXPECT_EQ(ini->ReadString(QStringLiteral("Genel"), QStringLiteral("Şehir"), QString()), "İstanbul");
            // The values the file already holds, and one new value.
            ini->WriteString(QStringLiteral("Genel"), QStringLiteral("Dil"), QStringLiteral("Türkçe"));
            // Writing the value a line already has must leave the line alone. If it were written
            // anew, the ANSI bytes would turn into UTF-8 and "Port = 3056" would lose its blanks.
            ini->WriteString(QStringLiteral("Genel"), QStringLiteral("Şehir"), QStringLiteral("İstanbul"));
            ini->WriteString(QStringLiteral("Genel"), QStringLiteral("Port"), QStringLiteral("3056"));
            ini->WriteString(QStringLiteral("RyStored"), QStringLiteral("KPIP"), QStringLiteral("Sunucu Çarşı"));
            // Needed for TMemIniFile, which has written nothing so far; TIniFile has its changes
            // in the file by now.
            ini->UpdateFile();
            // The mark is expected even where the file began without one, because UTF8 was asked
            // for. The ANSI line stays as it was behind that mark, so a reader must decide the
            // encoding line by line, which the second reading checks.
            EXPECT_EQ(LoadBytesFromFile(f), QByteArray("\xEF\xBB\xBF") + head + "[RyStored]\r\n" +
                                                QStringLiteral("KPIP=Sunucu Çarşı\r\n").toUtf8());
            // Read again, every line still reads right.
            TMemIniFile again(f, TextEncoding::UTF8);
            EXPECT_EQ(again.ReadString(QStringLiteral("Genel"), QStringLiteral("Şehir"), QString()), "İstanbul");
            EXPECT_EQ(again.ReadString(QStringLiteral("RyStored"), QStringLiteral("KPIP"), QString()), "Sunucu Çarşı");
        }
    }
}

TEST_F(IniFileTest, ReadsFollowEveryEditOfAFileInMemory) {
    TMemIniFile ini(path("edits.ini"));
    TStringList text;
    text.SetText(QStringLiteral("[A]\r\nx=1\r\nX=5\r\n[B]\r\ny=2\r\n[a]\r\nx=9\r\nz=3\r\n"));
    ini.SetStrings(text);
    // One edit followed by two checks: the sections then listed, and one value read, with "-" for
    // a key that must not be found. Steps share `ini`, so their order matters and each starts from
    // the text the one before has left.
    struct Step {
        const char* name;
        std::function<void()> edit;
        QStringList sections;
        const char *section, *ident, *value;
    };
    // The reads are chosen to catch remembered line positions that an edit has moved. Adding w=4
    // to the first [A] pushes [B] down a line, and y of B is read right after it; erasing both [A]
    // sections moves everything up, and m of Şube is read next.
    const Step steps[] = {
        {"read", [] {}, {"A", "B"}, "b", "y", "2"},
        {"later duplicate unread", [] {}, {"A", "B"}, "a", "z", "-"},
        {"first of a key", [] {}, {"A", "B"}, "A", "X", "1"},
        {"key added to the first section", [&] { ini.WriteString("a", "w", "4"); }, {"A", "B"}, "B", "y", "2"},
        {"the new key read back", [] {}, {"A", "B"}, "A", "W", "4"},
        {"new section at the end", [&] { ini.WriteString("Şube", "k", "5"); }, {"A", "B", "Şube"}, "ŞUBE", "k", "5"},
        {"key added at the end", [&] { ini.WriteString("şube", "m", "6"); }, {"A", "B", "Şube"}, "Şube", "m", "6"},
        {"value changed", [&] { ini.WriteString("B", "y", "7"); }, {"A", "B", "Şube"}, "b", "y", "7"},
        {"both A erased", [&] { ini.EraseSection("A"); }, {"B", "Şube"}, "şube", "m", "6"},
        {"key deleted", [&] { ini.DeleteKey("B", "y"); }, {"B", "Şube"}, "b", "y", "-"},
        {"cleared", [&] { ini.Clear(); }, {}, "B", "y", "-"},
        {"written anew", [&] { ini.WriteString("B", "y", "8"); }, {"B"}, "b", "Y", "8"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.edit();
        TStringList sections;
        ini.ReadSections(sections);
        EXPECT_EQ(iniLines(sections), s.sections);
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(s.section), QString::fromUtf8(s.ident), "-"),
                  QString::fromUtf8(s.value));
        // The same text read afresh reads alike.
        TStringList lines;
        ini.GetStrings(lines);
        // Never written to disk: the name leads to no file, so this object knows nothing but the
        // lines set below and has no positions left over from earlier edits.
        TMemIniFile fresh(path("fresh.ini"));
        fresh.SetStrings(lines);
        for (const QString& section : s.sections) {
            TStringList a, b;
            ini.ReadSectionValues(section, a);
            fresh.ReadSectionValues(section, b);
            EXPECT_EQ(iniLines(a), iniLines(b)) << section.toStdString();
        }
    }
    // Clear dropped all the text and the last step made [B] again, so y=8 must be its only line,
    // with nothing of the old section coming back.
    TStringList values;
    ini.ReadSectionValues("B", values);
    EXPECT_EQ(iniLines(values), QStringList{"y=8"});
}

// Writing a key, new or changed, costs the same however many keys its section already has: 100,000 keys are
// written into a section between two others, with keys written into those now and then, and each is then changed
// through a name in other letter cases. The text is what the writes make: new keys after the section's last key,
// changed lines in place.
TEST_F(IniFileTest, ManyKeysOfOneSectionAreWrittenAndChangedInOnePass) {
    constexpr int kKeys = 100000;
    TMemIniFile ini(path("many.ini"));
    TStringList text;
    text.SetText(QStringLiteral("; ayarlar\r\n[Önce]\r\na=1\r\n[RyStored]\r\n\r\n[Sonra]\r\nb=2\r\n"));
    ini.SetStrings(text);
    // The expected text in three parts. The blank line below [RyStored] belongs to `after`: the
    // section has no key yet, so its first key goes directly under the header and the blank line
    // is pushed down.
    QStringList before{"; ayarlar", "[Önce]", "a=1"}, section{"[RyStored]"}, after{"", "[Sonra]", "b=2"};
    for (int i = 0; i < kKeys; ++i) {
        ini.WriteString(QStringLiteral("RyStored"), QStringLiteral("Anahtar%1").arg(i), QString::number(i));
        // True for 11 values of i: 0, 9973 and so on up to 99730. A key added to [Önce] moves
        // every line of [RyStored] down, so the next write there must still find the end of its
        // section.
        if (i % 9973 == 0) {
            ini.WriteString(QStringLiteral("önce"), QStringLiteral("o%1").arg(i), QStringLiteral("x"));
            before << QStringLiteral("o%1=x").arg(i);
            ini.WriteString(QStringLiteral("SONRA"), QStringLiteral("s%1").arg(i), QStringLiteral("y"));
            after << QStringLiteral("s%1=y").arg(i);
        }
    }
    for (int i = 0; i < kKeys; ++i) {
        ini.WriteString(QStringLiteral("RYSTORED"), QStringLiteral("ANAHTAR%1").arg(i), QStringLiteral("d%1").arg(i));
        // arg() replaces both %1 marks with the same number. Only the second round's lines are
        // expected, since a changed line takes the name it was last written with.
        section << QStringLiteral("ANAHTAR%1=d%1").arg(i);
    }
    TStringList lines;
    ini.GetStrings(lines);
    EXPECT_EQ(iniLines(lines), before + section + after);
    TStringList keys;
    ini.ReadSection(QStringLiteral("rystored"), keys);
    // Had a name in other letter cases not been matched, the second round would have added keys
    // and the count would be above kKeys.
    EXPECT_EQ(keys.Count(), kKeys);
    for (int i : {0, 1, kKeys / 2, kKeys - 1})
        EXPECT_EQ(ini.ReadString(QStringLiteral("RyStored"), QStringLiteral("anahtar%1").arg(i), QString()),
                  QStringLiteral("d%1").arg(i));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Sonra"), QStringLiteral("b"), QString()), QStringLiteral("2"));
}

// Whatever the order of writes, changes, erasures and deletions, a file in memory reads as its text read afresh.
TEST_F(IniFileTest, AnyRunOfEditsReadsAsTheTextReadAfresh) {
    // "A" and "a" are one section, as are "x" and "X" one key, and "b" meets the [B] of the text,
    // so the edits often reach the same line under different spellings.
    const QStringList sections{"A", "b", "Şube", "a"}, keys{"x", "X", "y", "z", "Uzun Ad", "w"};
    TMemIniFile ini(path("edits.ini"));
    TStringList text;
    text.SetText(QStringLiteral("; baş\r\n[A]\r\nx=1\r\n\r\n[B]\r\n;not\r\ny=2\r\n[a]\r\nz=3\r\n"));
    ini.SetStrings(text);
    // A fixed start makes every run draw the same edits, so the step number in a failure message
    // leads back to the same state.
    quint32 seed = 69;
    const auto next = [&seed](int n) {
        // Unsigned arithmetic wraps at 2^32 without undefined behaviour. The low bits of such a
        // generator repeat after short cycles, so the lowest eight are dropped before the
        // remainder is taken; the result lies between 0 and n - 1.
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(n));
    };
    for (int step = 0; step < 3000; ++step) {
        const QString section = sections[next(sections.size())], key = keys[next(keys.size())];
        // Out of 20 draws, 0 to 14 write, 15 and 16 delete a key, 17 erases a section, and 18 and
        // 19 just read. Writes outweigh the rest so that the text does not run empty, and their
        // values from 0 to 3 often repeat what the key already holds.
        const int what = next(20);
        if (what < 15)
            ini.WriteString(section, key, QString::number(next(4)));
        else if (what < 17)
            ini.DeleteKey(section, key);
        else if (what < 18)
            ini.EraseSection(section);
        else
            ini.ReadString(section, key, QString()); // reads between the edits keep what they index
        TStringList lines;
        ini.GetStrings(lines);
        TMemIniFile fresh(path("fresh.ini"));
        fresh.SetStrings(lines);
        TStringList a, b;
        ini.ReadSections(a);
        fresh.ReadSections(b);
        // ASSERT stops at the first difference, since the steps after it would build on a state
        // that is already wrong.
        ASSERT_EQ(iniLines(a), iniLines(b)) << step;
        for (const QString& s : sections)
            for (const QString& k : keys)
                ASSERT_EQ(ini.ReadString(s, k, QStringLiteral("-")), fresh.ReadString(s, k, QStringLiteral("-")))
                    << step << " " << s.toStdString() << "/" << k.toStdString();
    }
}

// A name the file can hold is found again under the name it was written with: a section's name runs to the last "]"
// of its line, and names asked for lose the blanks at their ends as names read do. Each write of such a name lands in
// its one section or key, and the file lists the name as written, without its end blanks.
TEST_F(IniFileTest, NamesWithBracketsOrEndBlanksAreFoundUnderTheNameWritten) {
    // The name written, the key written, and the name ReadSections must give. For "a]]b ] " the
    // end blank goes but the one before the last bracket stays; a header read only up to its first
    // "]" would give "a" instead.
    const struct {
        const char* section;
        const char* key;
        const char* listed;
    } cases[] = {
        {"Satış [2024]", "Tutar", "Satış [2024]"},
        {"a]]b ] ", "k", "a]]b ]"},
        {"Haftalık ", " Gün ", "Haftalık"},
        {"\t Başta", "x", "Başta"},
        {"[iç]", "y", "[iç]"},
    };
    for (bool memory : {true, false}) {
        SCOPED_TRACE(memory ? "TMemIniFile" : "TIniFile");
        const QString f = path(memory ? "names_mem.ini" : "names_file.ini");
        QFile::remove(f);
        std::unique_ptr<TCustomIniFile> ini;
        if (memory)
            ini = std::make_unique<TMemIniFile>(f, TextEncoding::UTF8);
        else
            ini = std::make_unique<TIniFile>(f, TextEncoding::UTF8);
        QStringList listed;
        for (const auto& c : cases) {
            const QString section = QString::fromUtf8(c.section), key = QString::fromUtf8(c.key);
            ini->WriteString(section, key, QStringLiteral("1"));
            // Written twice on purpose. If the second write did not find the first, another key or
            // section would be added, reading would still give 1, and the lists below would be too
            // long.
            ini->WriteString(section, key, QStringLiteral("2"));
            ini->WriteString(section, QStringLiteral("diğer"), QStringLiteral("3"));
            listed << QString::fromUtf8(c.listed);
        }
        ini->UpdateFile();
        const TMemIniFile again(f);
        // The same checks run on the object that wrote and on one that has read the file back. The
        // casts give both pointers one type, which the braced list needs.
        for (const TCustomIniFile* read :
             {static_cast<const TCustomIniFile*>(ini.get()), static_cast<const TCustomIniFile*>(&again)}) {
            TStringList sections;
            read->ReadSections(sections);
            EXPECT_EQ(iniLines(sections), listed);
            for (const auto& c : cases) {
                SCOPED_TRACE(c.section);
                const QString section = QString::fromUtf8(c.section), key = QString::fromUtf8(c.key);
                EXPECT_TRUE(read->SectionExists(section));
                EXPECT_TRUE(read->ValueExists(section, key));
                EXPECT_EQ(read->ReadString(section, key, QString()), QStringLiteral("2"));
                EXPECT_EQ(read->ReadString(QString::fromUtf8(c.listed), key.trimmed(), QString()), QStringLiteral("2"));
                TStringList keys;
                read->ReadSection(section, keys);
                EXPECT_EQ(iniLines(keys), QStringList({key.trimmed(), QStringLiteral("diğer")}));
            }
        }
        ini->DeleteKey(QStringLiteral("Haftalık "), QStringLiteral(" Gün "));
        // This section is the first in the list, so the names left are listed.mid(1). Haftalık
        // stays among them although its key Gün is deleted, since it still has another key.
        ini->EraseSection(QStringLiteral("Satış [2024]"));
        ini->UpdateFile();
        TStringList sections;
        // A temporary object reads the file from disk, so the check sees what was saved and not
        // what `ini` holds in memory.
        TMemIniFile(f).ReadSections(sections);
        EXPECT_EQ(iniLines(sections), listed.mid(1));
        EXPECT_EQ(TMemIniFile(f).ReadString(QStringLiteral("Haftalık"), QStringLiteral("Gün"), QStringLiteral("-")),
                  QStringLiteral("-"));
    }
    // A file written elsewhere: a header's name ends at its last "]", and text after it is left out.
    TMemIniFile other(path("other.ini"));
    TStringList text;
    // "[B" has no closing bracket and still opens a section, named by the rest of its line.
    text.SetText(QStringLiteral("[TFiltreFormA|Satış [2024]]\r\nEditADI=a\r\n[ A ]  ; not\r\nb=1\r\n[B\r\nc=2\r\n"));
    other.SetStrings(text);
    TStringList sections;
    other.ReadSections(sections);
    EXPECT_EQ(iniLines(sections), QStringList({"TFiltreFormA|Satış [2024]", "A", "B"}));
    EXPECT_EQ(other.ReadString(QStringLiteral("TFiltreFormA|Satış [2024]"), QStringLiteral("EditADI"), QString()),
              QStringLiteral("a"));
}
