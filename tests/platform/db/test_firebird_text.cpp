// Firebird text by the attachment's character set: statement text, parameters, results and text BLOBs,
// on real embedded databases created with each character set as their default.
#include "platform/db/Driver.h"
#include "platform/db/Firebird.h"
#include "support/firebird/FirebirdFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace db;

namespace {

std::string s(const QString& q) {
    return q.toStdString();
}

// Code points, for messages about single characters: "U+015E".
std::string u(const QString& q) {
    QStringList out;
    for (const char32_t c : q.toUcs4())
        out << QStringLiteral("U+%1").arg(QString::number(c, 16).toUpper().rightJustified(4, u'0'));
    return s(out.join(u' '));
}

// One attachment with one transaction, committed by commit().
struct Session {
    std::unique_ptr<Connection> con;
    std::unique_ptr<Transaction> tr;

    Session(const QString& path, const QString& charset) {
        ConnectParams p;
        p.database = path;
        p.user = QStringLiteral("SYSDBA");
        p.characterSet = charset;
        con = createConnection(QStringLiteral("IB"));
        con->open(p);
        tr = con->createTransaction({});
        tr->start();
    }
    std::unique_ptr<Statement> run(const QString& sql, const std::vector<ParamValue>& params = {}) {
        auto st = con->createStatement(tr.get());
        st->prepare(sql);
        st->execute(params);
        return st;
    }
    void commit() {
        tr->commit();
        tr->start();
    }
    // The rows of a one-column result, as text.
    QStringList texts(const QString& sql, const std::vector<ParamValue>& params = {}) {
        auto st = run(sql, params);
        QStringList out;
        while (st->fetch())
            out << (st->isNull(0) ? QStringLiteral("<null>") : st->getText(0));
        return out;
    }
};

QString literal(const QString& text) {
    return u'\'' + QString(text).replace(u'\'', QLatin1String("''")) + u'\'';
}

// A database in its own temporary folder, created with a default character set.
struct TextDatabase {
    QTemporaryDir dir;
    QString path;
    explicit TextDatabase(const QString& defaultCharset) {
        fbtest::prepareEmbeddedEngine();
        path = QDir(dir.path()).filePath(QStringLiteral("text.fdb"));
        fbCreateDatabase(path, QStringLiteral("SYSDBA"), QString(), defaultCharset);
    }
};

struct RoadCase {
    const char* charset;
    const char* text; // within the character set's repertoire
    bool overUtf8;    // rows written over UTF8 read back over the character set, and the other way
};

// Every road of a text: literal and parameter, into VARCHAR and a text BLOB, found again by WHERE, read back
// over the character set and over UTF8.
const RoadCase kRoads[] = {
    {"WIN1254", "Şeker Ğİı çöü ŞĞÜİÖÇ", true},
    {"UTF8", "Şeker Ğİı çöü ŞĞÜİÖÇ Ж € 中文 😀", false},
    {"ISO8859_9", "Şeker Ğİı çöü ŞĞÜİÖÇ", true},
    {"DOS857", "Şeker Ğİı çöü ŞĞÜİÖÇ", true},
    {"WIN1251", "Съешь же ещё этих булок", true},
    {"KOI8R", "Съешь же ещё этих булок", true},
    {"WIN1253", "Καλημέρα κόσμε", true},
    {"WIN1256", "مرحبا بالعالم", true},
    {"SJIS_0208", "日本語のテキスト", true},
    {"EUCJ_0208", "日本語のテキスト", true},
    {"BIG_5", "繁體中文", true},
    {"GB_2312", "简体中文", true},
    {"GBK", "简体中文", true},
    {"GB18030", "简体中文 Şeker €", true},
    {"KSC_5601", "한국어 텍스트", true},
    {"CP943C", "日本語のテキスト", true},
    // No character set: the bytes are the system ANSI code page's (cp1254) both ways.
    {"NONE", "Şeker Ğİı çöü ŞĞÜİÖÇ", false},
};

} // namespace

TEST(FirebirdText, CharacterSetsByRoad) {
    for (const RoadCase& c : kRoads) {
        const QString charset = QString::fromLatin1(c.charset);
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.charset);
        TextDatabase database(charset);
        const QStringList writers = c.overUtf8 ? QStringList{charset, QStringLiteral("UTF8")} : QStringList{charset};
        int id = 0;
        try {
            Session first(database.path, charset);
            first.run("CREATE TABLE T (ID INTEGER, V VARCHAR(60), B BLOB SUB_TYPE TEXT)");
            first.commit();
            for (const QString& writer : writers) {
                Session w(database.path, writer);
                w.run(QStringLiteral("INSERT INTO T VALUES (%1, %2, %2)").arg(++id).arg(literal(text)));
                w.run(QStringLiteral("INSERT INTO T VALUES (?, ?, ?)"), {{++id}, {text}, {text}});
                w.commit();
            }
            for (const QString& reader : writers) {
                SCOPED_TRACE(s("read over " + reader));
                Session r(database.path, reader);
                const std::string expected = s(QStringList(id, text).join(u'|'));
                EXPECT_EQ(s(r.texts("SELECT V FROM T ORDER BY ID").join(u'|')), expected);
                EXPECT_EQ(s(r.texts("SELECT B FROM T ORDER BY ID").join(u'|')), expected);
                EXPECT_EQ(r.texts("SELECT ID FROM T WHERE V = " + literal(text)).size(), id);
                EXPECT_EQ(r.texts("SELECT ID FROM T WHERE V = ?", {{text}}).size(), id);
                EXPECT_EQ(r.texts("SELECT ID FROM T WHERE B = ?", {{text}}).size(), id);
                EXPECT_EQ(r.texts("SELECT ID FROM T WHERE B = " + literal(text)).size(), id);
                // the server's own idea of the length: every character arrived as one character
                EXPECT_EQ(s(r.texts("SELECT DISTINCT CHAR_LENGTH(V) FROM T").join(u'|')),
                          std::to_string(text.toUcs4().size()));
            }
        } catch (const DriverError& e) {
            ADD_FAILURE() << s(e.message());
        }
    }
}

// Every byte of each one-byte character set: our decoding equals the server's, and our encoding of the
// server's characters gives the bytes back.
TEST(FirebirdText, SingleByteCharacterSetsAgreeWithTheServer) {
    const char* const sets[] = {
        "ASCII",     "DOS437",     "DOS737",    "DOS775",    "DOS850",    "DOS852",    "DOS857",    "DOS858",
        "DOS860",    "DOS861",     "DOS862",    "DOS863",    "DOS864",    "DOS865",    "DOS866",    "DOS869",
        "ISO8859_1", "ISO8859_2",  "ISO8859_3", "ISO8859_4", "ISO8859_5", "ISO8859_6", "ISO8859_7", "ISO8859_8",
        "ISO8859_9", "ISO8859_13", "KOI8R",     "KOI8U",     "TIS620",    "WIN1250",   "WIN1251",   "WIN1252",
        "WIN1253",   "WIN1254",    "WIN1255",   "WIN1256",   "WIN1257",   "WIN1258",   "NEXT",      "CYRL",
    };
    TextDatabase database(QStringLiteral("UTF8"));
    Session server(database.path, QStringLiteral("UTF8")); // the server's own decoding, sent as UTF-8
    for (const char* set : sets) {
        SCOPED_TRACE(set);
        const QString cs = QString::fromLatin1(set);
        const bool ascii = cs == QLatin1String("ASCII"); // the server refuses its bytes above 127
        QByteArray bytes;
        for (int b = 1; b < (ascii ? 128 : 256); ++b)
            bytes += char(b);
        const QString fromBytes =
            QStringLiteral("SELECT CAST(CAST(? AS VARCHAR(255) CHARACTER SET OCTETS) AS VARCHAR(255) CHARACTER SET "
                           "%1) FROM RDB$DATABASE")
                .arg(cs);
        const QString theirs = server.texts(fromBytes, {{bytes}}).value(0);
        ASSERT_EQ(theirs.size(), bytes.size());
        Session ours(database.path, cs);
        const QString decoded = ours.texts(fromBytes, {{bytes}}).value(0);
        ASSERT_EQ(decoded.size(), bytes.size());
        QString defined;
        QByteArray definedBytes;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (theirs[i] == QChar(0) || theirs[i] == QChar(0xFFFD)) continue; // no character for this byte
            EXPECT_EQ(u(decoded.mid(i, 1)), u(theirs.mid(i, 1))) << "byte " << quint8(bytes[i]);
            defined += theirs[i];
            definedBytes += bytes[i];
        }
        EXPECT_GE(definedBytes.size(), ascii ? 127 : 200);
        auto st = ours.run(QStringLiteral("SELECT CAST(CAST(? AS VARCHAR(255) CHARACTER SET %1) AS VARCHAR(255) "
                                          "CHARACTER SET OCTETS) FROM RDB$DATABASE")
                               .arg(cs),
                           {{defined}});
        ASSERT_TRUE(st->fetch());
        EXPECT_EQ(st->getBytes(0).toHex(' ').toStdString(), definedBytes.toHex(' ').toStdString());
    }
}

// Firebird 3's character sets, by name or alias: each is served (an ASCII text and one of its own characters
// travel both ways); one the server refuses (OCTETS) or does not know is refused with a message that names it.
TEST(FirebirdText, EveryCharacterSetIsServedOrRefusedClearly) {
    struct NameCase {
        const char* name;
        const char* text; // nullptr: refused
    };
    const NameCase cases[] = {
        {"NONE", "Mirlet"},        {"OCTETS", nullptr},        {"ASCII", "Mirlet"},        {"UNICODE_FSS", "Mirlet ı"},
        {"UTF8", "Mirlet ı"},      {"SJIS_0208", "Mirlet 日"}, {"EUCJ_0208", "Mirlet 日"}, {"DOS737", "Mirlet Ω"},
        {"DOS437", "Mirlet ç"},    {"DOS850", "Mirlet ç"},     {"DOS865", "Mirlet ø"},     {"DOS860", "Mirlet ã"},
        {"DOS863", "Mirlet é"},    {"DOS775", "Mirlet ą"},     {"DOS858", "Mirlet €"},     {"DOS862", "Mirlet א"},
        {"DOS864", "Mirlet °"},    {"NEXT", "Mirlet é"},       {"ISO8859_1", "Mirlet ç"},  {"ISO8859_2", "Mirlet ł"},
        {"ISO8859_3", "Mirlet ĝ"}, {"ISO8859_4", "Mirlet ā"},  {"ISO8859_5", "Mirlet Ж"},  {"ISO8859_6", "Mirlet ب"},
        {"ISO8859_7", "Mirlet Ω"}, {"ISO8859_8", "Mirlet א"},  {"ISO8859_9", "Mirlet ş"},  {"ISO8859_13", "Mirlet ą"},
        {"KSC_5601", "Mirlet 한"}, {"DOS852", "Mirlet ł"},     {"DOS857", "Mirlet ş"},     {"DOS861", "Mirlet ð"},
        {"DOS866", "Mirlet Ж"},    {"DOS869", "Mirlet Ω"},     {"CYRL", "Mirlet Ж"},       {"WIN1250", "Mirlet ł"},
        {"WIN1251", "Mirlet Ж"},   {"WIN1252", "Mirlet €"},    {"WIN1253", "Mirlet Ω"},    {"WIN1254", "Mirlet ş"},
        {"BIG_5", "Mirlet 中"},    {"GB_2312", "Mirlet 中"},   {"WIN1255", "Mirlet א"},    {"WIN1256", "Mirlet ب"},
        {"WIN1257", "Mirlet ą"},   {"KOI8R", "Mirlet Ж"},      {"KOI8U", "Mirlet ї"},      {"WIN1258", "Mirlet Đ"},
        {"TIS620", "Mirlet ก"},    {"GBK", "Mirlet 中"},       {"CP943C", "Mirlet 日"},    {"GB18030", "Mirlet 中"},
        {"win_1254", "Mirlet ş"},  {"latin5", "Mirlet ş"},     {"UTF-8", "Mirlet ı"},      {"KLINGON", nullptr},
    };
    TextDatabase database(QStringLiteral("UTF8"));
    {
        Session setup(database.path, QStringLiteral("UTF8"));
        setup.run("CREATE TABLE N (NAME VARCHAR(20), V VARCHAR(40), B BLOB SUB_TYPE TEXT)");
        setup.commit();
    }
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        if (!c.text) {
            auto con = createConnection(QStringLiteral("IB"));
            ConnectParams p;
            p.database = database.path;
            p.user = QStringLiteral("SYSDBA");
            p.characterSet = name;
            try {
                con->open(p);
                ADD_FAILURE() << "attached";
            } catch (const DriverError& e) {
                EXPECT_TRUE(e.message().contains(name)) << s(e.message());
                EXPECT_FALSE(con->isOpen());
            }
            continue;
        }
        const QString text = QString::fromUtf8(c.text);
        try {
            Session w(database.path, name);
            w.run(QStringLiteral("INSERT INTO N VALUES (%1, %2, %2)").arg(literal(name), literal(text)));
            w.run(QStringLiteral("INSERT INTO N VALUES (?, ?, ?)"), {{name}, {text}, {text}});
            w.commit();
            EXPECT_EQ(s(w.texts("SELECT V FROM N WHERE NAME = ?", {{name}}).join(u'|')), s(text + u'|' + text));
            EXPECT_EQ(s(w.texts("SELECT B FROM N WHERE NAME = ?", {{name}}).join(u'|')), s(text + u'|' + text));
            // over UTF8 the server shows what it received
            Session r(database.path, QStringLiteral("UTF8"));
            EXPECT_EQ(s(r.texts("SELECT V FROM N WHERE NAME = ?", {{name}}).join(u'|')), s(text + u'|' + text));
        } catch (const DriverError& e) {
            ADD_FAILURE() << s(e.message());
        }
    }
}

// A character that the attachment's character set cannot hold is refused, never written as "?".
TEST(FirebirdText, TextOutsideTheCharacterSetIsRefused) {
    TextDatabase database(QStringLiteral("UTF8"));
    Session setup(database.path, QStringLiteral("UTF8"));
    setup.run("CREATE TABLE R (V VARCHAR(40), B BLOB SUB_TYPE TEXT)");
    setup.commit();
    Session w(database.path, QStringLiteral("WIN1254"));
    const QString text = QString::fromUtf8("Şeker Жук");
    const auto refused = [&](const QString& sql, const std::vector<ParamValue>& params) {
        try {
            w.run(sql, params);
            ADD_FAILURE() << "accepted: " << s(sql);
        } catch (const DriverError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8("\"Ж\" (U+0416)"))) << s(e.message());
            EXPECT_TRUE(e.message().contains(QLatin1String("WIN1254"))) << s(e.message());
        }
    };
    refused(QStringLiteral("INSERT INTO R (V) VALUES (?)"), {{text}});
    refused(QStringLiteral("INSERT INTO R (B) VALUES (?)"), {{text}});
    refused(QStringLiteral("INSERT INTO R (V) VALUES (%1)").arg(literal(text)), {});
    w.commit();
    EXPECT_EQ(w.texts("SELECT COUNT(*) FROM R"), QStringList{"0"});
}
