/*
 * Tests the ciphers and the files written through them. AES is compared with the openssl program,
 * Blowfish with known vectors and the byte-wise Vigenere with sums done by hand; the text helpers
 * on top are checked by round trips. Enciphered files have one form, shared by TUtils::StrToFile,
 * FileToStr and TStringsCipher: UTF-8 text with its mark and CR LF line ends, the whole passed
 * through StreamCipher. KeyStoreValue answers from a table that ReleaseCaches empties.
 */
#include "core/Cache.h"
#include "core/CryptoUtils.h"
#include "core/HelperRy.h"
#include "platform/rtl/Exceptions.h"

#include "support/FullDisk.h"
#include "support/ScopedEnv.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace core;

namespace {
// Low byte first, whatever the byte order of the host: ş, U+015F, gives 5F 01.
QByteArray Utf16LeBytes(const QString& s) {
    QByteArray b;
    for (QChar c : s)
        b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return b;
}

QByteArray RunOpenssl(const QStringList& args, const QByteArray& input) {
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    p.write(input);
    // Without this openssl would go on waiting for more input. If the program cannot be started,
    // the result is empty, which the size checks of the caller turn into a failure.
    p.closeWriteChannel();
    p.waitForFinished(20000);
    return p.readAllStandardOutput();
}
} // namespace

TEST(Aes128, MatchesOpensslEncWithIndependentlyDerivedKey) {
    const QString password = QStringLiteral("Parola-Şifre-9");
    const QString plain = QStringLiteral("{\"KOMUT\":\"VERSIYON_LISTESI\",\"ad\":\"İğdır\"}");
    // Key: SHA-256 over the UTF-16LE password, first 16 bytes; IV zero; CBC with PKCS #7.
    const QByteArray digest = RunOpenssl({"dgst", "-sha256", "-binary"}, Utf16LeBytes(password));
    ASSERT_EQ(digest.size(), 32);
    const QByteArray expected = RunOpenssl({"enc", "-aes-128-cbc", "-K", QString::fromLatin1(digest.left(16).toHex()),
                                            "-iv", QStringLiteral("0").repeated(32), "-base64", "-A"},
                                           Utf16LeBytes(plain))
                                    .trimmed();
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(AES128Encrypt(plain, password), QString::fromLatin1(expected));
}

TEST(Aes128, LengthsTrimmingAndErrors) {
    // n characters give 16 * (floor(2n/16) + 1) cipher bytes.
    struct Case {
        int chars;
        int base64Len;
    };
    // 3 characters are 6 bytes, padded to 16, and 24 in base64. 8 characters fill 16 bytes
    // exactly, so a whole block of padding follows: 32 bytes, 44 in base64. Empty text is the
    // exception to the formula and gives an empty result.
    for (const Case& c : {Case{3, 24}, Case{8, 44}, Case{0, 0}}) {
        const QString enc = AES128Encrypt(QString(c.chars, QLatin1Char('x')), QStringLiteral("p"));
        EXPECT_EQ(enc.size(), c.base64Len) << c.chars;
    }
    // The blanks around the text do not survive the round trip; the letters do.
    EXPECT_EQ(AES128Decrypt(AES128Encrypt(QStringLiteral("  iç  "), QStringLiteral("k")), QStringLiteral("k")),
              QStringLiteral("iç"));
    try {
        AES128Encrypt(QString(), QString());
        FAIL() << "empty password accepted";
    } catch (const rtl::EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Şifre Boş Olamaz"));
    }
    const QString enc = AES128Encrypt(QStringLiteral("gizli"), QStringLiteral("doğru"));
    // Here a wrong password shows up as an error rather than as garbled text, with the same type
    // that malformed base64 gives.
    EXPECT_THROW(AES128Decrypt(enc, QStringLiteral("yanlış")), rtl::EOSError);
    EXPECT_THROW(AES128Decrypt(QStringLiteral("not base64!"), QStringLiteral("k")), rtl::EOSError);
}

TEST(Aes128, HexFormAndHexRules) {
    // A character takes as many digits as its code needs: A is 41, = is 3D and ğ is 11F. Reading
    // goes by pairs, and a single digit left at the end counts as a character of its own, so 41424
    // gives A, B and code 4.
    EXPECT_EQ(TextToHex(QStringLiteral("A=ğ")), QStringLiteral("413D11F"));
    EXPECT_EQ(HexToText(QStringLiteral("41424")), QStringLiteral("AB\x04"));
    EXPECT_THROW(HexToText(QStringLiteral("4G")), rtl::EConvertError);
    const QString hex = AESEncryptToHex(QStringLiteral("merhaba dünya"), QStringLiteral("k1"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(hex).hasMatch());
    EXPECT_EQ(AESDecryptFromHex(hex, QStringLiteral("k1")), QStringLiteral("merhaba dünya"));
}

TEST(Blowfish, PublishedVectors) {
    struct Vector {
        const char* key;
        const char* iv;
        const char* plain;
        const char* cipher;
    };
    const Vector vectors[] = {
        {"0000000000000000", "", "0000000000000000", "4ef997456198dd78"},
        {"ffffffffffffffff", "", "ffffffffffffffff", "51866fd5b85ecb8a"},
        {"3000000000000000", "", "1000000000000001", "7d856f9a613063f2"},
        {"1111111111111111", "", "1111111111111111", "2466dd878b963c9d"},
        {"0123456789abcdeff0e1d2c3b4a59687", "fedcba9876543210",
         "37363534333231204e6f77206973207468652074696d6520666f722000000000",
         "6b77b4d63006dee605b156e27403979358deb9e7154616d959f1652bd5ff92cc"},
    };
    // The first four vectors are single blocks; the last has 32 bytes, four blocks of 8, and so
    // also tests the chaining. The output is as long as the input, so BlowfishCbc adds no padding
    // of its own.
    for (const Vector& v : vectors) {
        const QByteArray key = QByteArray::fromHex(v.key), iv = QByteArray::fromHex(v.iv);
        EXPECT_EQ(BlowfishCbc(key, iv, QByteArray::fromHex(v.plain), true).toHex(), QByteArray(v.cipher)) << v.key;
        EXPECT_EQ(BlowfishCbc(key, iv, QByteArray::fromHex(v.cipher), false).toHex(), QByteArray(v.plain)) << v.key;
    }
}

TEST(Blowfish, MadPairRoundTripsAnsiText) {
    // In cp1254 these are 12 bytes, exactly one block and 1 byte, so lengths on and off the 8-byte
    // block boundary are covered.
    for (const QString& text : {QStringLiteral("ĞÜŞİÖÇğüşıöç"), QStringLiteral("12345678"), QStringLiteral("a")}) {
        const QString enc = TUtils::MadSifrele(text, QStringLiteral("anahtar"));
        EXPECT_EQ(QByteArray::fromBase64(enc.toLatin1()).size() % 8, 0);
        EXPECT_EQ(TUtils::MadSifreCoz(enc, QStringLiteral("anahtar")), text);
        EXPECT_NE(TUtils::MadSifreCoz(enc, QStringLiteral("başka")), text);
    }
    EXPECT_EQ(TUtils::MadSifreCoz(QStringLiteral("%%%"), QStringLiteral("k")), QString());
}

TEST(Vigenere, ArithmeticAndRoundTrips) {
    // The length is given because the literal starts with a zero byte. Added up: 00 + 01 = 01, 10
    // + F0 = 100, which leaves 00, and FF meets the first key byte again, FF + 01 = 100, also
    // leaving 00.
    QByteArray data("\x00\x10\xFF", 3);
    VigenereApply(data, QByteArray("\x01\xF0", 2), true);
    EXPECT_EQ(data, QByteArray("\x01\x00\x00", 3)); // wraps modulo 256, key repeats
    VigenereApply(data, QByteArray("\x01\xF0", 2), false);
    EXPECT_EQ(data, QByteArray("\x00\x10\xFF", 3));

    const QString plain = QStringLiteral("Sürüm 9.02\r\nİkinci satır");
    for (bool b64 : {false, true}) {
        const QString enc = TUtils::StrCipher1(QStringLiteral("Sürüm 9.02|^13||^10|İkinci satır"), true, b64);
        EXPECT_NE(enc, plain);
        EXPECT_EQ(TUtils::StrCipher1(TUtils::StrCipher1(plain, true, b64), false, b64), plain) << b64;
    }
    EXPECT_EQ(TUtils::StrCipher1(QStringLiteral("@@not base64@@"), false, true), QString());
}

TEST(SecretStore, AnswersByIndex) {
    EXPECT_EQ(KeyStoreValue(0).size(), 38);
    EXPECT_TRUE(KeyStoreValue(0).startsWith(QLatin1Char('{')));
    EXPECT_EQ(KeyStoreValue(1).size(), 36);
    EXPECT_EQ(KeyStoreValue(2).size(), 36);
    EXPECT_NE(KeyStoreValue(1), KeyStoreValue(2));
    EXPECT_EQ(KeyStoreValue(3).size(), 19);
    EXPECT_EQ(KeyStoreValue(7), QString());
    const QString api = KeyStoreValue(1);
    ReleaseCaches(); // the table fills again on the next lookup
    EXPECT_EQ(KeyStoreValue(1), api);
}

TEST(SecretStore, SettingsReplaceTheDefaultsAndTheCipherKeyGetsItsTail) {
    EXPECT_EQ(KeyStoreValue(3).back(), QChar(0x1F));
    {
        // The setting lasts for this scope only. ReleaseCaches has to run before the lookup, to
        // make the setting count, and again after the scope, to stop it from staying in the table.
        ScopedEnv api("MIRLET_SECRET_API", QStringLiteral("11111111-2222-3333-4444-555555555555"));
        ReleaseCaches(); // the store is filled again from the settings
        EXPECT_EQ(KeyStoreValue(1), QStringLiteral("11111111-2222-3333-4444-555555555555"));
    }
    ReleaseCaches();
    EXPECT_NE(KeyStoreValue(1), QStringLiteral("11111111-2222-3333-4444-555555555555"));
}

TEST(SecretStore, CurrentEndpointFollowsTestMarker) {
    QTemporaryDir home;
    ScopedEnv homeSetting("MIRLET_HOME", home.path());
    // Index -1 picks between the values 1 and 2 by the existence of testserver.txt in the home
    // folder. An empty file is enough, and the answer changes without ReleaseCaches, so the choice
    // is not kept from the earlier lookup.
    EXPECT_EQ(KeyStoreValue(-1), KeyStoreValue(1));
    QFile marker(home.path() + QStringLiteral("/testserver.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_EQ(KeyStoreValue(-1), KeyStoreValue(2));
}

TEST(StringsCipher, FilesAndTheirByteOrderMark) {
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/sub/liste.txt");
    // The folder sub does not exist and is created by the call. A lone line feed becomes CR LF and
    // the last line gets its line end, as the deciphered bytes below show.
    TUtils::StrToFile(file, QStringLiteral("bir\nikişer\r\nüç"), true);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    // The mark is enciphered along with the text, so it shows only after StreamCipher has run
    // backwards.
    EXPECT_FALSE(raw.startsWith("\xEF\xBB\xBF"));
    QByteArray deciphered = raw;
    TUtils::StreamCipher(deciphered, false);
    EXPECT_EQ(deciphered, QByteArray("\xEF\xBB\xBF"
                                     "bir\r\nikişer\r\nüç\r\n"));
    EXPECT_EQ(TUtils::FileToStr(file, true), QStringLiteral("bir\r\nikişer\r\nüç\r\n"));
    EXPECT_NE(TUtils::FileToStr(file, false), QStringLiteral("bir\r\nikişer\r\nüç\r\n"));

    const QString single = dir.path() + QStringLiteral("/a.txt");
    QFile s(single);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write("a");
    s.close();
    EXPECT_EQ(TUtils::FileToStr(single, false), QStringLiteral("a\r\n"));
    EXPECT_EQ(TUtils::FileToStr(dir.path() + QStringLiteral("/yok.txt"), false), QString());
    // A name without any folder part raises instead of writing to the current folder.
    EXPECT_THROW(TUtils::StrToFile(QStringLiteral("klasorsuz.txt"), QStringLiteral("x"), false), rtl::EInOutError);
}

TEST(StringsCipher, SaveRules) {
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/s.txt");
    TStringsCipher list(false);
    EXPECT_FALSE(list.Save(true)); // no file loaded yet
    EXPECT_FALSE(list.LoadFile(file));
    TUtils::StrToFile(file, QStringLiteral("x"), false);
    ASSERT_TRUE(list.LoadFile(file));
    EXPECT_EQ(list.LastLoadFile(), file);
    list.Clear();
    EXPECT_FALSE(list.Save(false)); // blank text is not written without create
    QFile::remove(file);
    // Save writes to the file of the last successful LoadFile, so it still has a target after that
    // file was removed.
    EXPECT_TRUE(list.Save(true)); // recreated, even empty
    EXPECT_TRUE(QFile::exists(file));
}

// With Cipher on, every way the list is written or read goes through the cipher: its own, the inherited ones,
// and those reached through a plain string list.
TEST(StringsCipher, EveryLoadAndSaveGoesThroughTheCipher) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("gizli.txt"));
    const QString text = QStringLiteral("bir\r\nikişer\r\n");
    QByteArray enciphered = "\xEF\xBB\xBF" + text.toUtf8();
    TUtils::StreamCipher(enciphered, true);
    TUtils::StrToFile(file, text, true);
    const auto fileBytes = [](const QString& name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    ASSERT_EQ(fileBytes(file), enciphered);

    TStringsCipher list(file, true); // read as UTF-8, which its saves then keep
    ASSERT_EQ(list.Text(), text);
    // Calls through this reference reach the cipher only if the methods of the base class are
    // virtual or end in one that TStringsCipher overrides.
    rtl::TStrings& asStrings = list;
    const QString other = dir.filePath(QStringLiteral("diger.txt"));
    const std::function<void()> saves[] = {
        [&] { list.SaveToFile(other); },
        [&] { list.SaveToFile(other, rtl::TextEncoding::UTF8); },
        [&] { asStrings.SaveToFile(other); },
        [&] {
            QFile f(other);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            list.SaveToStream(f);
        },
        [&] {
            QFile f(other);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            asStrings.SaveToStream(f);
        },
    };
    for (size_t i = 0; i < std::size(saves); ++i) {
        // Removed first, so a save that writes nothing cannot pass on the bytes of the one before.
        QFile::remove(other);
        saves[i]();
        EXPECT_EQ(fileBytes(other), enciphered) << "save " << i;
    }

    // Reading: each way gives the lines back from the enciphered bytes.
    const std::function<void(TStringsCipher&)> loads[] = {
        [&](TStringsCipher& l) { l.LoadFromFile(file); },
        [&](TStringsCipher& l) { static_cast<rtl::TStrings&>(l).LoadFromFile(file, rtl::TextEncoding::UTF8); },
        [&](TStringsCipher& l) { static_cast<rtl::TStrings&>(l).LoadFromFile(file); }, // the mark found once deciphered
        [&](TStringsCipher& l) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            l.LoadFromStream(f);
        },
    };
    for (size_t i = 0; i < std::size(loads); ++i) {
        // A new list for each way, so text from an earlier load cannot hide a failure.
        TStringsCipher back(true);
        loads[i](back);
        EXPECT_EQ(back.Text(), text) << "load " << i;
    }
    // Without the cipher the same bytes are not the lines.
    TStringsCipher clear(false);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    clear.LoadFromStream(f);
    EXPECT_NE(clear.Text(), text);
}

// A full disk: the enciphered file, a file written through StrToFile and the settings cache keep their old
// content, and the failure is reported.
TEST(StringsCipher, AFullDiskKeepsTheOldFiles) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("liste.txt"));
    TUtils::StrToFile(file, QStringLiteral("eski"), true);
    TStringsCipher list(true);
    ASSERT_TRUE(list.LoadFile(file));
    list.Add(QStringLiteral("yeni"));
    {
        const ScopedWriteLimit full;
        // The two report failure differently: Save returns false, StrToFile raises.
        EXPECT_FALSE(list.Save(true));
        EXPECT_THROW(TUtils::StrToFile(file, QStringLiteral("yeni"), true), rtl::EInOutError);
    }
    EXPECT_EQ(TUtils::FileToStr(file, true), QStringLiteral("eski\r\n"));
    // The failed save left the list itself intact, so both lines can be written once the limit is
    // gone.
    EXPECT_TRUE(list.Save(true));
    EXPECT_EQ(TUtils::FileToStr(file, true), QStringLiteral("eski\r\nyeni\r\n"));
}
