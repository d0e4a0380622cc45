// Firebird through its C API (ibase.h).
#include "platform/db/Driver.h"
#include "platform/db/Firebird.h"
#include "platform/rtl/Environment.h"

#include "platform/rtl/CodePage.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <ibase.h>
#include <iterator>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <semaphore.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace db {

namespace {

// The SQL dialect passed to each DSQL call here and written into the attachment parameters. In
// dialect 3 double quotes delimit identifiers, and DATE holds a day without a time, which is why
// the date, time and timestamp types are handled apart below.
constexpr int kDialect = 3;
constexpr int kIscDateOffset = 15018; // ISC_DATE of 1899-12-30
// ISC_TIME counts ten-thousandths of a second, so a day has 86400 * 10000 units. Noon, 0.5 of a
// day, is 432000000 of them.
constexpr double kIscTimeUnitsPerDay = 864000000.0;

class FbCodec;
// The server's message text in the attachment's character set; UTF-8 without a codec (before attaching).
QString decodeMessage(const FbCodec* codec, const char* text);

// Walks the status vector with a copy of its pointer: fb_interpret moves that copy past each
// message it formats and returns 0 after the last one. The messages are joined with line feeds, so
// the primary error comes first and its details follow.
QString statusText(const ISC_STATUS* status, const FbCodec* codec) {
    QStringList lines;
    char buf[2048];
    const ISC_STATUS* p = status;
    while (fb_interpret(buf, sizeof buf, &p) > 0)
        lines << decodeMessage(codec, buf);
    return lines.join(QLatin1Char('\n'));
}

// Turns a failed status vector into a DriverError carrying the message text and the SQLCODE
// derived from it. The codec is null where no attachment exists yet, and the text is then read as
// UTF-8.
[[noreturn]] void raise(const ISC_STATUS* status, const FbCodec* codec = nullptr) {
    throw DriverError(statusText(status, codec), int(isc_sqlcode(status)));
}

inline void check(const ISC_STATUS* status, const FbCodec* codec = nullptr) {
    // Only an error entry counts: the first element must be 1 and the second a non-zero code. A
    // vector that carries just a warning therefore passes without an exception.
    if (status[0] == 1 && status[1] != 0) raise(status, codec);
}

// Writes one entry of the attachment parameter block: a tag byte, a length byte and the value. A
// user name "ABC" becomes the tag, 3, then the three letters. Because the length has a single
// byte, at most 255 bytes of the value are written; an empty value writes no entry at all.
void appendDpbString(QByteArray& dpb, char tag, const QByteArray& value) {
    if (value.isEmpty()) return;
    dpb.append(tag);
    dpb.append(char(std::min<qsizetype>(value.size(), 255)));
    dpb.append(value.left(255));
}

// The character sets of Firebird 3: number, name, the other names the server accepts, most bytes per
// character and how texts are converted here.
enum class CharsetCodec {
    Raw,    // NONE and OCTETS: no character set of their own
    Utf8,   // UTF-8
    Cp1254, // our Windows-1254 table
    Table,  // one byte per character: the server's own table of the attachment's set, else the named converter
    Named,  // a converter of the framework, by name: several bytes per character, and ASCII
};

// One row of the character set table. The converter stays null where the codec needs none (Raw,
// Utf8, Cp1254) and for the two Table sets the framework has no converter for, NEXT and CYRL;
// those two can be converted only with the table read from the server.
struct FbCharset {
    int id;
    const char* name;
    const char* aliases; // blank-separated
    int bytesPerChar;
    CharsetCodec codec;
    const char* converter = nullptr; // framework converter, where there is one
};

// The numbers are those the server reports for columns and parameters. They have gaps (6 is
// followed by 9, 23 by 34), so a row must be looked up by its id and never by its position.
constexpr FbCharset kCharsets[] = {
    {0, "NONE", "", 1, CharsetCodec::Raw},
    {1, "OCTETS", "BINARY", 1, CharsetCodec::Raw},
    {2, "ASCII", "ASCII7 USASCII", 1, CharsetCodec::Named, "US-ASCII"},
    {3, "UNICODE_FSS", "SQL_TEXT UTF_FSS", 3, CharsetCodec::Utf8},
    {4, "UTF8", "UTF-8", 4, CharsetCodec::Utf8},
    {5, "SJIS_0208", "SJIS", 2, CharsetCodec::Named, "Shift_JIS"},
    {6, "EUCJ_0208", "EUCJ", 2, CharsetCodec::Named, "EUC-JP"},
    {9, "DOS737", "DOS_737", 1, CharsetCodec::Table, "IBM737"},
    {10, "DOS437", "DOS_437", 1, CharsetCodec::Table, "IBM437"},
    {11, "DOS850", "DOS_850", 1, CharsetCodec::Table, "IBM850"},
    {12, "DOS865", "DOS_865", 1, CharsetCodec::Table, "IBM865"},
    {13, "DOS860", "DOS_860", 1, CharsetCodec::Table, "IBM860"},
    {14, "DOS863", "DOS_863", 1, CharsetCodec::Table, "IBM863"},
    {15, "DOS775", "DOS_775", 1, CharsetCodec::Table, "IBM775"},
    {16, "DOS858", "DOS_858", 1, CharsetCodec::Table, "IBM00858"},
    {17, "DOS862", "DOS_862", 1, CharsetCodec::Table, "IBM862"},
    {18, "DOS864", "DOS_864", 1, CharsetCodec::Table, "IBM864"},
    {19, "NEXT", "", 1, CharsetCodec::Table},
    {21, "ISO8859_1", "LATIN1 ANSI ISO88591", 1, CharsetCodec::Table, "ISO-8859-1"},
    {22, "ISO8859_2", "LATIN2 ISO88592 ISO-8859-2", 1, CharsetCodec::Table, "ISO-8859-2"},
    {23, "ISO8859_3", "LATIN3 ISO88593 ISO-8859-3", 1, CharsetCodec::Table, "ISO-8859-3"},
    {34, "ISO8859_4", "LATIN4 ISO88594 ISO-8859-4", 1, CharsetCodec::Table, "ISO-8859-4"},
    {35, "ISO8859_5", "ISO88595 ISO-8859-5", 1, CharsetCodec::Table, "ISO-8859-5"},
    {36, "ISO8859_6", "ISO88596 ISO-8859-6", 1, CharsetCodec::Table, "ISO-8859-6"},
    {37, "ISO8859_7", "ISO88597 ISO-8859-7", 1, CharsetCodec::Table, "ISO-8859-7"},
    {38, "ISO8859_8", "ISO88598 ISO-8859-8", 1, CharsetCodec::Table, "ISO-8859-8"},
    {39, "ISO8859_9", "LATIN5 ISO88599 ISO-8859-9", 1, CharsetCodec::Table, "ISO-8859-9"},
    {40, "ISO8859_13", "LATIN7 ISO885913 ISO-8859-13", 1, CharsetCodec::Table, "ISO-8859-13"},
    {44, "KSC_5601", "KSC5601 WIN_949 DOS_949", 2, CharsetCodec::Named, "windows-949"},
    {45, "DOS852", "DOS_852", 1, CharsetCodec::Table, "IBM852"},
    {46, "DOS857", "DOS_857", 1, CharsetCodec::Table, "IBM857"},
    {47, "DOS861", "DOS_861", 1, CharsetCodec::Table, "IBM861"},
    {48, "DOS866", "DOS_866", 1, CharsetCodec::Table, "IBM866"},
    {49, "DOS869", "DOS_869", 1, CharsetCodec::Table, "IBM869"},
    {50, "CYRL", "", 1, CharsetCodec::Table},
    {51, "WIN1250", "WIN_1250", 1, CharsetCodec::Table, "windows-1250"},
    {52, "WIN1251", "WIN_1251", 1, CharsetCodec::Table, "windows-1251"},
    {53, "WIN1252", "WIN_1252", 1, CharsetCodec::Table, "windows-1252"},
    {54, "WIN1253", "WIN_1253", 1, CharsetCodec::Table, "windows-1253"},
    {55, "WIN1254", "WIN_1254", 1, CharsetCodec::Cp1254},
    {56, "BIG_5", "BIG5 WIN_950 DOS_950", 2, CharsetCodec::Named, "Big5"},
    {57, "GB_2312", "GB2312 WIN_936 DOS_936", 2, CharsetCodec::Named, "GB2312"},
    {58, "WIN1255", "WIN_1255", 1, CharsetCodec::Table, "windows-1255"},
    {59, "WIN1256", "WIN_1256", 1, CharsetCodec::Table, "windows-1256"},
    {60, "WIN1257", "WIN_1257", 1, CharsetCodec::Table, "windows-1257"},
    {63, "KOI8R", "", 1, CharsetCodec::Table, "KOI8-R"},
    {64, "KOI8U", "", 1, CharsetCodec::Table, "KOI8-U"},
    {65, "WIN1258", "WIN_1258", 1, CharsetCodec::Table, "windows-1258"},
    {66, "TIS620", "", 1, CharsetCodec::Table, "TIS-620"},
    {67, "GBK", "", 2, CharsetCodec::Named, "GBK"},
    {68, "CP943C", "", 2, CharsetCodec::Named, "ibm-943_P15A-2003"},
    {69, "GB18030", "", 4, CharsetCodec::Named, "GB18030"},
};

constexpr int kCharsetNone = 0;
constexpr int kCharsetOctets = 1;

const FbCharset* charsetById(int id) {
    for (const FbCharset& c : kCharsets)
        if (c.id == id) return &c;
    return nullptr;
}

// By name or alias, case-insensitively; nullptr for a name Firebird 3 does not know.
const FbCharset* charsetByName(const QString& name) {
    // Trimming and upper-casing first makes " win_1254 " match the alias WIN_1254 and return the
    // WIN1254 row. Callers then use the row's own name, so the server is always given the main
    // name and not the alias.
    const QString n = name.trimmed().toUpper();
    for (const FbCharset& c : kCharsets) {
        if (n == QLatin1String(c.name)) return &c;
        for (const QByteArray& a : QByteArray(c.aliases).split(' '))
            if (!a.isEmpty() && n == QLatin1String(a)) return &c;
    }
    return nullptr;
}

// Used to turn a column's length in bytes into characters. An unknown number counts as one byte
// per character, so the size then stays the byte length.
int bytesPerChar(int charsetId) {
    const FbCharset* c = charsetById(charsetId);
    return c ? c->bytesPerChar : 1;
}

// Converts texts of one character set. NONE and OCTETS stand for the system ANSI code page (cp1254).
class FbCodec {
public:
    // `table`: the characters of the 256 bytes, as the server has them (U+0000 or U+FFFD for a byte without one);
    // empty for a set converted otherwise.
    explicit FbCodec(const FbCharset& cs, const QString& table = QString()) : m_cs(cs) {
        // The way is chosen once and then serves both directions. A Table set uses the server's
        // table only if exactly 256 characters were passed; without them it falls back to the
        // framework's converter, and without a converter it becomes Absent, which raises an error
        // on first use instead of here.
        if (cs.codec == CharsetCodec::Utf8)
            m_way = Way::Utf8;
        else if (cs.codec == CharsetCodec::Raw || cs.codec == CharsetCodec::Cp1254)
            m_way = Way::Cp1254;
        else if (table.size() == 256)
            m_way = Way::Table;
        else
            m_way = cs.converter ? Way::Named : Way::Absent;
        if (m_way != Way::Table) return;
        for (int b = 0; b < 256; ++b) {
            m_table[size_t(b)] = table[b].unicode();
            const char16_t c = table[b].unicode();
            // Bytes without a character (U+0000 other than byte 0, or U+FFFD) get no reverse
            // entry, so encoding can never produce them. When two bytes stand for the same
            // character, the lower byte wins because it is inserted first.
            if ((b == 0 || c != 0) && c != 0xFFFD && !m_reverse.contains(c)) m_reverse.insert(c, char(b));
        }
    }
    const FbCharset& charset() const { return m_cs; }
    bool isUtf8() const { return m_way == Way::Utf8; }

    QString decode(const char* p, qsizetype n) const {
        switch (m_way) {
        case Way::Utf8:
            return QString::fromUtf8(p, n);
        case Way::Cp1254:
            // fromRawData wraps the caller's bytes without copying them, so they need to live only
            // for the duration of this call.
            return rtl::Cp1254ToUnicode(QByteArray::fromRawData(p, n));
        case Way::Table: {
            // One byte gives exactly one UTF-16 unit here, so the result can be sized up front and
            // filled by index. The cast to quint8 matters: a plain char above 0x7F may be negative
            // and would index before the table.
            QString out(n, Qt::Uninitialized);
            for (qsizetype i = 0; i < n; ++i)
                out[i] = QChar(m_table[quint8(p[i])]);
            return out;
        }
        case Way::Named:
            return QStringDecoder(m_cs.converter).decode(QByteArrayView(p, n));
        case Way::Absent:
            break;
        }
        throw absent();
    }

    // Raises DriverError for a character that the character set cannot hold: nothing is replaced.
    QByteArray encode(const QString& text) const {
        QByteArray out;
        // The whole text is tried first, which is the ordinary case. Only after a failure is it
        // encoded again character by character, to name the first one that does not fit.
        if (tryEncode(text, out)) return out;
        for (const char32_t c : text.toUcs4()) {
            const QString one = QString::fromUcs4(&c, 1);
            if (!tryEncode(one, out))
                throw DriverError(
                    QStringLiteral("The character \"%1\" (U+%2) has no code in the character set %3")
                        .arg(one, QString::number(c, 16).toUpper().rightJustified(4, u'0'), QLatin1String(m_cs.name)));
        }
        // Reached when each character can be encoded alone but the text as a whole could not, so
        // no single character can be blamed.
        throw DriverError(
            QStringLiteral("Text cannot be written in the character set %1").arg(QLatin1String(m_cs.name)));
    }

    DriverError absent() const {
        return DriverError(QStringLiteral("Firebird character set %1 cannot be converted here; attach with it or UTF8")
                               .arg(QLatin1String(m_cs.name)));
    }

private:
    enum class Way { Utf8, Cp1254, Table, Named, Absent };

    // Returns false when some character has no code; `out` may then hold partial or substituted
    // bytes and must not be used. An Absent set throws instead, since no text at all could be
    // converted.
    bool tryEncode(const QString& text, QByteArray& out) const {
        switch (m_way) {
        case Way::Utf8:
            out = text.toUtf8();
            return true;
        case Way::Cp1254:
            out = rtl::UnicodeToCp1254(text);
            // The conversion itself does not report a loss, so the text is checked separately;
            // only a text that cp1254 can hold counts as encoded.
            return rtl::IsCp1254Text(text);
        case Way::Table:
            out.resize(text.size());
            for (qsizetype i = 0; i < text.size(); ++i) {
                const auto it = m_reverse.constFind(text[i].unicode());
                if (it == m_reverse.cend()) return false;
                out[i] = *it;
            }
            return true;
        case Way::Named: {
            // A new encoder for each call, because an encoder keeps state and its error flag from
            // one text to the next.
            QStringEncoder e(m_cs.converter);
            out = e.encode(text);
            return !e.hasError();
        }
        case Way::Absent:
            break;
        }
        throw absent();
    }

    // A reference, not a copy: the row must outlive the codec. The rows used here come from
    // kCharsets, which lives as long as the program.
    const FbCharset& m_cs;
    Way m_way = Way::Absent;
    std::array<char16_t, 256> m_table{};
    QHash<char16_t, char> m_reverse;
};

// The converters of one attachment: its own character set's, and those of the character sets that the
// server reports for columns and parameters (the attachment's own, except for NONE and OCTETS ones,
// whose bytes are taken in the attachment's character set).
class FbTextCodecs {
public:
    explicit FbTextCodecs(const FbCharset& attachment, const QString& table = QString())
        : m_attachment(attachment, table) {}
    const FbCodec& attachment() const { return m_attachment; }
    // Gives the attachment's codec for NONE, OCTETS and its own number, and otherwise a codec made
    // on first use and kept. Such a codec gets no server table, so a Table set other than the
    // attachment's goes through the framework's converter. A number outside kCharsets raises an
    // error.
    const FbCodec& forId(int id) const {
        if (id == kCharsetNone || id == kCharsetOctets || id == m_attachment.charset().id) return m_attachment;
        for (const auto& c : m_others)
            if (c->charset().id == id) return *c;
        const FbCharset* cs = charsetById(id);
        if (!cs) throw DriverError(QStringLiteral("Unknown Firebird character set number %1").arg(id));
        m_others.push_back(std::make_unique<FbCodec>(*cs));
        return *m_others.back();
    }

private:
    FbCodec m_attachment;
    // Filled from a const method, hence mutable, and without a lock, so the threads of one
    // attachment must not call forId at the same time. The unique_ptr keeps returned references
    // valid when the vector grows.
    mutable std::vector<std::unique_ptr<FbCodec>> m_others;
};

QString decodeMessage(const FbCodec* codec, const char* text) {
    const auto n = qsizetype(std::strlen(text));
    if (!codec) return QString::fromUtf8(text, n);
    // An attachment whose set cannot be converted makes decode throw. Catching that here keeps the
    // server's error from being replaced by a conversion error; the message is shown as UTF-8
    // instead.
    try {
        return codec->decode(text, n);
    } catch (const DriverError&) {
        return QString::fromUtf8(text, n);
    }
}

class FbConnection;

// A transaction that starts on demand: statements ask for handle(), which starts it if it is not
// running. Commit and rollback return it to the idle state, and the next use of handle() starts a
// new transaction with the same options, since the parameter block is built once in the
// constructor.
class FbTransaction final : public Transaction {
public:
    FbTransaction(isc_db_handle* db, const TransactionOptions& o, std::shared_ptr<const FbTextCodecs> codecs)
        : m_db(db), m_codecs(std::move(codecs)) {
        m_tpb.append(char(isc_tpb_version3));
        m_tpb.append(char(o.readOnly ? isc_tpb_read : isc_tpb_write));
        if (o.readCommitted) {
            m_tpb.append(char(isc_tpb_read_committed));
            m_tpb.append(char(o.recVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version));
        } else {
            m_tpb.append(char(isc_tpb_concurrency));
        }
        m_tpb.append(char(o.wait ? isc_tpb_wait : isc_tpb_nowait));
        // A lock timeout goes together with waiting only, so it is left out for a no-wait
        // transaction and for a timeout of 0 or less, which waits without a limit of ours. The
        // value follows as 4 bytes, lowest first: 10 seconds is written as 10, 0, 0, 0.
        if (o.wait && o.lockTimeout > 0) {
            m_tpb.append(char(isc_tpb_lock_timeout));
            m_tpb.append(char(4));
            const quint32 t = quint32(o.lockTimeout);
            for (int i = 0; i < 4; ++i)
                m_tpb.append(char((t >> (8 * i)) & 0xFF));
        }
    }
    // A transaction still running is rolled back, so work that was not committed is lost on
    // destruction. The status is not looked at, because a destructor must not throw.
    ~FbTransaction() override {
        if (m_tr) {
            ISC_STATUS_ARRAY st;
            isc_rollback_transaction(st, &m_tr);
        }
    }
    bool active() const override { return m_tr != 0; }
    void start() override {
        if (m_tr) return;
        ISC_STATUS_ARRAY st;
        isc_start_transaction(st, &m_tr, 1, m_db, short(m_tpb.size()), m_tpb.constData());
        check(st);
    }
    void commit() override { end(isc_commit_transaction); }
    void rollback() override { end(isc_rollback_transaction); }
    void commitRetaining() override { keep(isc_commit_retaining); }
    void rollbackRetaining() override { keep(isc_rollback_retaining); }
    // Each server call that needs a transaction takes its handle from here, so preparing a
    // statement or reading a blob is enough to start one.
    isc_tr_handle* handle() {
        start();
        return &m_tr;
    }

private:
    void check(const ISC_STATUS* st) const { db::check(st, &m_codecs->attachment()); }
    // Shared by commit and rollback; without a running transaction it does nothing. If the server
    // refuses, check throws before the handle is cleared, so active() stays true and the caller
    // can still roll back.
    template <class F> void end(F f) {
        if (!m_tr) return;
        ISC_STATUS_ARRAY st;
        f(st, &m_tr);
        check(st);
        m_tr = 0;
    }
    // The retaining forms make the work so far permanent or undo it but keep the handle, so open
    // cursors go on in the same transaction context. That is why the handle is not cleared here as
    // in end().
    template <class F> void keep(F f) {
        if (!m_tr) return;
        ISC_STATUS_ARRAY st;
        f(st, &m_tr);
        check(st);
    }
    // Points at the connection's handle and does not copy it, so the connection must exist for as
    // long as this transaction is used.
    isc_db_handle* m_db;
    std::shared_ptr<const FbTextCodecs> m_codecs;
    isc_tr_handle m_tr = 0;
    QByteArray m_tpb;
};

// XSQLDA ends in an array whose length depends on n, so it is allocated as raw zeroed memory. sqln
// is the room for n descriptions; the server sets sqld to the number it really has. Memory from
// calloc must go back through free, which SqldaDeleter does.
XSQLDA* allocSqlda(int n) {
    auto* d = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
    d->version = SQLDA_VERSION1;
    d->sqln = short(n);
    return d;
}

struct SqldaDeleter {
    void operator()(XSQLDA* d) const { std::free(d); }
};
using SqldaPtr = std::unique_ptr<XSQLDA, SqldaDeleter>;

// One prepared statement with its buffers. prepare() describes the columns and parameters and
// points the output descriptions at m_outBuf; execute() binds values and runs it; each fetch()
// then overwrites the same row buffer, from which the getters read. A getter is meaningful only
// after fetch() returned true, and isNull() should be asked first, as the getters do not look at
// the null indicator.
class FbStatement final : public Statement {
public:
    FbStatement(isc_db_handle* db, FbTransaction* tr, std::shared_ptr<const FbTextCodecs> codecs)
        : m_db(db), m_tr(tr), m_codecs(std::move(codecs)) {}
    ~FbStatement() override { freeHandle(); }

    void prepare(const QString& sql) override {
        // Drops the earlier statement first, so one object can be prepared again with other SQL.
        // The new handle is stored in a member at once: if a later step throws, the next prepare
        // or the destructor frees it.
        freeHandle();
        ISC_STATUS_ARRAY st;
        isc_dsql_allocate_statement(st, m_db, &m_stmt);
        check(st);
        m_out.reset(allocSqlda(16));
        const QByteArray text = m_codecs->attachment().encode(sql);
        isc_dsql_prepare(st, m_tr->handle(), &m_stmt, 0, text.constData(), kDialect, m_out.get());
        check(st);
        // With more than 16 columns the first call only reports the count. For 40 columns sqld is
        // 40 and sqln 16, so a larger area is allocated and the description is asked for again.
        // The parameters below follow the same two steps.
        if (m_out->sqld > m_out->sqln) {
            m_out.reset(allocSqlda(m_out->sqld));
            isc_dsql_describe(st, &m_stmt, kDialect, m_out.get());
            check(st);
        }
        m_in.reset(allocSqlda(16));
        isc_dsql_describe_bind(st, &m_stmt, kDialect, m_in.get());
        check(st);
        if (m_in->sqld > m_in->sqln) {
            m_in.reset(allocSqlda(m_in->sqld));
            isc_dsql_describe_bind(st, &m_stmt, kDialect, m_in.get());
            check(st);
        }
        // bindParams overwrites the type, scale and length in the descriptions to suit each value.
        // The declared ones are kept here, so that a second execute starts from them and not from
        // those of the previous values. The lowest bit of sqltype marks the parameter as able to
        // be null.
        m_inTypes.clear();
        for (int i = 0; i < m_in->sqld; ++i) {
            const XSQLVAR& v = m_in->sqlvar[i];
            m_inTypes.push_back({short(v.sqltype | 1), v.sqlsubtype, v.sqlscale, v.sqllen});
        }
        readStatementType();
        describeColumns();
    }

    int paramCount() const override { return m_in ? m_in->sqld : 0; }

    void execute(const std::vector<ParamValue>& params) override {
        if (!m_stmt) throw DriverError(QStringLiteral("Statement is not prepared"));
        // A cursor left open by the previous run must be closed before the same handle can be
        // executed again.
        close();
        bindParams(params);
        ISC_STATUS_ARRAY st;
        XSQLDA* in = m_in->sqld > 0 ? m_in.get() : nullptr;
        // Stays -1 for statements that return rows, a select as well as one with output values;
        // only the last branch asks the server for a count.
        m_affected = -1;
        if (m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd) {
            isc_dsql_execute(st, m_tr->handle(), &m_stmt, kDialect, in);
            check(st);
            m_cursorOpen = true;
        } else if (m_out->sqld > 0) { // EXECUTE PROCEDURE with outputs: one row
            isc_dsql_execute2(st, m_tr->handle(), &m_stmt, kDialect, in, m_out.get());
            check(st);
            // The row is already in the output buffer at this point and there is no cursor. The
            // flag makes fetch() report that row once and then the end.
            m_singleton = true;
        } else {
            isc_dsql_execute(st, m_tr->handle(), &m_stmt, kDialect, in);
            check(st);
            m_affected = readAffected();
        }
        m_blobs.clear();
    }

    const std::vector<ColumnInfo>& columns() const override { return m_cols; }

    bool fetch() override {
        if (m_singleton) {
            m_singleton = false;
            return true;
        }
        if (!m_cursorOpen) return false;
        ISC_STATUS_ARRAY st;
        const ISC_STATUS r = isc_dsql_fetch(st, &m_stmt, kDialect, m_out.get());
        // 100 is the code for the end of the rows, not an error, so it is tested before check. The
        // cursor is closed at once, and further calls return false without asking the server.
        if (r == 100) {
            close();
            return false;
        }
        check(st);
        return true;
    }

    // The server writes -1 into the indicator of a null value; the bytes in the row buffer then
    // mean nothing.
    bool isNull(int col) const override { return m_nulls[size_t(col)] < 0; }

    qint64 getInt(int col) const override {
        const XSQLVAR& v = m_out->sqlvar[col];
        // The lowest bit of sqltype is only the nullable flag and is masked off before comparing.
        // For a column with decimals the stored integer is returned unscaled: 12.34 in a
        // NUMERIC(9,2) gives 1234, and the reader applies ColumnInfo::scale.
        switch (v.sqltype & ~1) {
        case SQL_SHORT:
            return *reinterpret_cast<const ISC_SHORT*>(v.sqldata);
        case SQL_LONG:
            return *reinterpret_cast<const ISC_LONG*>(v.sqldata);
        case SQL_INT64:
            return *reinterpret_cast<const ISC_INT64*>(v.sqldata);
        case SQL_BOOLEAN:
            return *reinterpret_cast<const FB_BOOLEAN*>(v.sqldata) ? 1 : 0;
        case SQL_FLOAT:
            return qint64(*reinterpret_cast<const float*>(v.sqldata));
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return qint64(*reinterpret_cast<const double*>(v.sqldata));
        default:
            return getText(col).trimmed().toLongLong();
        }
    }

    double getDouble(int col) const override {
        const XSQLVAR& v = m_out->sqlvar[col];
        switch (v.sqltype & ~1) {
        case SQL_FLOAT:
            return *reinterpret_cast<const float*>(v.sqldata);
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return *reinterpret_cast<const double*>(v.sqldata);
        case SQL_TYPE_DATE:
            // Turns the server's day number into days since 1899-12-30: 15020 gives 2, which is
            // 1900-01-01.
            return double(*reinterpret_cast<const ISC_DATE*>(v.sqldata) - kIscDateOffset);
        case SQL_TYPE_TIME:
            return double(*reinterpret_cast<const ISC_TIME*>(v.sqldata)) / kIscTimeUnitsPerDay;
        case SQL_TIMESTAMP: {
            const auto* ts = reinterpret_cast<const ISC_TIMESTAMP*>(v.sqldata);
            const double d = double(ts->timestamp_date - kIscDateOffset);
            const double t = double(ts->timestamp_time) / kIscTimeUnitsPerDay;
            // Before day 0 the fraction still counts forward from midnight but is written with the
            // sign of the day. Six o'clock on day -1 is -1.25 and not -0.75; bindParams reverses
            // this with trunc and fabs.
            return d >= 0 ? d + t : d - t;
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // sqlscale is zero or negative, so the divisor is a power of ten: 1234 with scale -2
            // is 1234 / 100 = 12.34.
            return double(getInt(col)) / std::pow(10.0, -v.sqlscale);
        default:
            return getText(col).toDouble();
        }
    }

    QString getText(int col) const override {
        const XSQLVAR& v = m_out->sqlvar[col];
        switch (v.sqltype & ~1) {
        case SQL_TEXT: {
            int len = v.sqllen;
            // CHAR values arrive padded with blanks to their full length. All trailing blanks are
            // cut, so blanks that were stored on purpose at the end are not returned either.
            while (len > 0 && v.sqldata[len - 1] == ' ')
                --len;
            return codecOf(col).decode(v.sqldata, len);
        }
        case SQL_VARYING: {
            const auto len = *reinterpret_cast<const unsigned short*>(v.sqldata);
            // A VARCHAR starts with a two-byte length, and its text begins after it. No blanks are
            // cut here, as the length is exact.
            return codecOf(col).decode(v.sqldata + 2, len);
        }
        case SQL_BLOB: {
            const QByteArray b = getBytes(col);
            return codecOf(col).decode(b.constData(), b.size());
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            if (v.sqlscale == 0) return QString::number(getInt(col));
            const qint64 raw = getInt(col);
            const int scale = -v.sqlscale;
            // Builds the decimal text from the integer, without a detour through floating point
            // that could round it. Raw -5 with two decimals: "5" is padded to three digits, "005",
            // the point goes in at position 1, "0.05", and the sign comes last, "-0.05". Padding
            // to scale + 1 guarantees a digit before the point.
            QString digits = QString::number(raw < 0 ? -raw : raw).rightJustified(scale + 1, QLatin1Char('0'));
            digits.insert(digits.size() - scale, QLatin1Char('.'));
            return raw < 0 ? QLatin1Char('-') + digits : digits;
        }
        case SQL_BOOLEAN:
            return getInt(col) ? QStringLiteral("True") : QStringLiteral("False");
        default:
            // 17 significant digits are enough for a double to be read back unchanged. Dates and
            // times also end here, as day numbers and not as calendar text.
            return QString::number(getDouble(col), 'g', 17);
        }
    }

    // For UTF-8 columns the view points straight into the row buffer and nothing is copied. It is
    // valid only until the next fetch, execute or prepare. Trailing blanks of a CHAR are cut as in
    // getText, so both give the same text; other columns and sets go through the base class.
    QByteArrayView getUtf8(int col, QByteArray& scratch) const override {
        const XSQLVAR& v = m_out->sqlvar[col];
        if (codecOf(col).isUtf8()) {
            if ((v.sqltype & ~1) == SQL_VARYING)
                return QByteArrayView(v.sqldata + 2, *reinterpret_cast<const unsigned short*>(v.sqldata));
            if ((v.sqltype & ~1) == SQL_TEXT) {
                int len = v.sqllen;
                while (len > 0 && v.sqldata[len - 1] == ' ')
                    --len;
                return QByteArrayView(v.sqldata, len);
            }
        }
        return Statement::getUtf8(col, scratch);
    }

    QByteArray getBytes(int col) const override {
        const XSQLVAR& v = m_out->sqlvar[col];
        // Bytes are returned as stored, so a CHAR keeps its padding here, unlike in getText. Types
        // other than text and blobs give their text form in UTF-8.
        if ((v.sqltype & ~1) == SQL_TEXT) return QByteArray(v.sqldata, v.sqllen);
        if ((v.sqltype & ~1) == SQL_VARYING)
            return QByteArray(v.sqldata + 2, *reinterpret_cast<const unsigned short*>(v.sqldata));
        if ((v.sqltype & ~1) != SQL_BLOB) return getText(col).toUtf8();
        // The row holds only the blob's id. The content is read from the server now, through the
        // statement's transaction, and again on each call.
        ISC_QUAD id = *reinterpret_cast<const ISC_QUAD*>(v.sqldata);
        return readBlob(id);
    }

    qint64 rowsAffected() const override { return m_affected; }

    // Closes the cursor but keeps the prepared statement, so it can be executed again without a
    // new prepare. An error from the server is ignored, and the flags are cleared either way.
    void close() override {
        m_singleton = false;
        if (m_cursorOpen && m_stmt) {
            ISC_STATUS_ARRAY st;
            isc_dsql_free_statement(st, &m_stmt, DSQL_close);
        }
        m_cursorOpen = false;
    }

private:
    struct InType {
        short sqltype, sqlsubtype, sqlscale, sqllen;
    };

    // The server's messages come in the attachment's character set.
    void check(const ISC_STATUS* st) const { db::check(st, &m_codecs->attachment()); }
    [[noreturn]] void raise(const ISC_STATUS* st) const { db::raise(st, &m_codecs->attachment()); }

    // Names of columns and tables come in the attachment's character set.
    QString decode(const char* p, int len) const { return m_codecs->attachment().decode(p, len); }
    // The converter of a result column's text: the character set the server reports for it.
    const FbCodec& codecOf(int col) const { return m_codecs->forId(m_colCharsets[size_t(col)]); }

    // The character set of a text value described by the server: that of a CHAR or VARCHAR is in its sub
    // type, that of a BLOB in its scale; other types have none.
    static int charsetOf(short sqltype, short sqlsubtype, short sqlscale) {
        switch (sqltype & ~1) {
        case SQL_TEXT:
        case SQL_VARYING:
            // The low byte of the sub type is the character set and the high byte the collation,
            // so the mask is needed: without it a column with another collation would give an
            // unknown number.
            return sqlsubtype & 0xFF;
        case SQL_BLOB:
            return sqlscale & 0xFF;
        default:
            return kCharsetNone;
        }
    }

    // DSQL_drop releases the statement with its cursor, unlike the DSQL_close used in close(). It
    // is also called by the destructor, so the status is not checked.
    void freeHandle() {
        if (m_stmt) {
            ISC_STATUS_ARRAY st;
            isc_dsql_free_statement(st, &m_stmt, DSQL_drop);
            m_stmt = 0;
        }
        m_cursorOpen = false;
        m_singleton = false;
    }

    void readStatementType() {
        const char item = isc_info_sql_stmt_type;
        char buf[16] = {};
        ISC_STATUS_ARRAY st;
        isc_dsql_sql_info(st, &m_stmt, 1, &item, sizeof buf, buf);
        check(st);
        m_type = 0;
        // The answer is the item's code, a two-byte length and the value, lowest byte first. If
        // the item is missing, the type stays 0, and execute() then decides by whether there are
        // output columns.
        if (buf[0] == isc_info_sql_stmt_type) {
            const short len = short(isc_vax_integer(buf + 1, 2));
            m_type = int(isc_vax_integer(buf + 3, len));
        }
    }

    qint64 readAffected() {
        const char item = isc_info_sql_records;
        char buf[64] = {};
        ISC_STATUS_ARRAY st;
        isc_dsql_sql_info(st, &m_stmt, 1, &item, sizeof buf, buf);
        if (st[0] == 1 && st[1]) return -1;
        if (buf[0] != isc_info_sql_records) return -1;
        qint64 total = 0;
        // Skips the outer item and its length, 3 bytes, to reach the inner entries: a code, a
        // two-byte length and a count. Only inserts, updates and deletes are added. An update that
        // read 5 rows and changed 3 therefore gives 3, since the count of rows read is left out.
        // -1 means that the server gave no answer.
        const char* p = buf + 3;
        while (*p != isc_info_end && p < buf + sizeof buf - 3) {
            const char code = *p++;
            const short len = short(isc_vax_integer(p, 2));
            p += 2;
            const qint64 n = isc_vax_integer(p, len);
            p += len;
            if (code == isc_info_req_insert_count || code == isc_info_req_update_count ||
                code == isc_info_req_delete_count)
                total += n;
        }
        return total;
    }

    void describeColumns() {
        m_cols.clear();
        const int n = m_out->sqld;
        size_t offset = 0;
        std::vector<size_t> offsets(static_cast<size_t>(n), 0);
        for (int i = 0; i < n; ++i) {
            XSQLVAR& v = m_out->sqlvar[i];
            int len = v.sqllen;
            // sqllen of a VARCHAR covers only the text; the length in front of it needs two bytes
            // more.
            if ((v.sqltype & ~1) == SQL_VARYING) len += 2;
            offsets[size_t(i)] = offset;
            // Rounds each value's place up to a multiple of 8, so that the getters may read 8-byte
            // numbers directly through a cast pointer. A VARCHAR of 20 bytes takes 22 and is given
            // 24.
            offset += (size_t(len) + 7) & ~size_t(7);
        }
        // The buffer gets its final size before the second loop takes addresses in it; growing it
        // later would leave every sqldata pointing at freed memory. The extra 8 bytes keep it from
        // being empty. The same holds for m_nulls and the sqlind pointers.
        m_outBuf.assign(offset + 8, 0);
        m_nulls.assign(size_t(n), 0);
        m_colCharsets.assign(size_t(n), kCharsetNone);
        for (int i = 0; i < n; ++i) {
            XSQLVAR& v = m_out->sqlvar[i];
            v.sqldata = m_outBuf.data() + offsets[size_t(i)];
            v.sqlind = &m_nulls[size_t(i)];
            // Marks every column as nullable, so that the server always writes the indicator that
            // isNull() reads.
            v.sqltype |= 1;
            ColumnInfo c;
            c.name = decode(v.aliasname, v.aliasname_length);
            c.relation = decode(v.relname, v.relname_length);
            c.field = decode(v.sqlname, v.sqlname_length);
            c.scale = -v.sqlscale;
            const int charset = v.sqlsubtype & 0xFF;
            const bool wide = m_codecs->attachment().isUtf8();
            m_colCharsets[size_t(i)] = charsetOf(v.sqltype, v.sqlsubtype, v.sqlscale);
            switch (v.sqltype & ~1) {
            case SQL_TEXT:
            case SQL_VARYING:
                c.type = charset == 1 ? TFieldType::ftString : (wide ? TFieldType::ftWideString : TFieldType::ftString);
                // The server gives the length in bytes, the field wants characters: a VARCHAR(20)
                // in UTF8 has sqllen 80, and 80 / 4 = 20. For OCTETS, number 1, the byte length is
                // the size.
                c.size = charset == 1 ? v.sqllen : v.sqllen / bytesPerChar(charset);
                break;
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64:
                if (v.sqlscale < 0) {
                    c.type = TFieldType::ftBCD;
                    // A column with decimals is stored as a whole number, and its precision is
                    // taken from the width of that number: 4, 9 or 18 digits that are sure to fit.
                    // A NUMERIC(5,2) held in 4 bytes therefore reports 9.
                    c.precision = (v.sqltype & ~1) == SQL_SHORT ? 4 : (v.sqltype & ~1) == SQL_LONG ? 9 : 18;
                } else {
                    c.type = (v.sqltype & ~1) == SQL_SHORT  ? TFieldType::ftSmallint
                             : (v.sqltype & ~1) == SQL_LONG ? TFieldType::ftInteger
                                                            : TFieldType::ftLargeint;
                }
                break;
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                c.type = TFieldType::ftFloat;
                break;
            case SQL_TYPE_DATE:
                c.type = TFieldType::ftDate;
                break;
            case SQL_TYPE_TIME:
                c.type = TFieldType::ftTime;
                break;
            case SQL_TIMESTAMP:
                c.type = TFieldType::ftTimeStamp;
                break;
            case SQL_BOOLEAN:
                c.type = TFieldType::ftBoolean;
                break;
            case SQL_BLOB:
                // Sub type 1 is text. Other sub types are taken as binary, whatever they contain.
                c.type = v.sqlsubtype == 1 ? (wide ? TFieldType::ftWideMemo : TFieldType::ftMemo) : TFieldType::ftBlob;
                break;
            default:
                c.type = TFieldType::ftWideString;
                break;
            }
            c.nullable = true;
            m_cols.push_back(std::move(c));
        }
    }

    QByteArray readBlob(ISC_QUAD id) const {
        ISC_STATUS_ARRAY st;
        isc_blob_handle h = 0;
        isc_open_blob2(st, m_db, m_tr->handle(), &h, &id, 0, nullptr);
        check(st);
        QByteArray out;
        char seg[32768];
        for (;;) {
            unsigned short got = 0;
            const ISC_STATUS r = isc_get_segment(st, &h, &got, sizeof seg, seg);
            // isc_segment means that the segment was longer than the buffer and only a part of it
            // came. That part is appended, and the next call gives the rest, so segments of any
            // length are put together.
            if (r == 0 || r == isc_segment) {
                out.append(seg, got);
                continue;
            }
            if (r == isc_segstr_eof) break;
            // The blob is closed with a status vector of its own, so that the error still in st
            // can be raised afterwards.
            ISC_STATUS_ARRAY st2;
            isc_close_blob(st2, &h);
            raise(st);
        }
        isc_close_blob(st, &h);
        return out;
    }

    // Stores the bytes as a new blob and returns its id, which is what the parameter then carries.
    // 70000 bytes go in pieces of 32000, 32000 and 6000, because a segment's length has only 16
    // bits. Empty data writes no piece and gives an empty blob, not a null.
    ISC_QUAD writeBlob(const QByteArray& data) {
        ISC_STATUS_ARRAY st;
        isc_blob_handle h = 0;
        ISC_QUAD id{};
        isc_create_blob2(st, m_db, m_tr->handle(), &h, &id, 0, nullptr);
        check(st);
        for (qsizetype pos = 0; pos < data.size(); pos += 32000) {
            const auto n = static_cast<unsigned short>(std::min<qsizetype>(32000, data.size() - pos));
            isc_put_segment(st, &h, n, data.constData() + pos);
            if (st[0] == 1 && st[1]) {
                ISC_STATUS_ARRAY st2;
                // Cancelling discards the half-written blob, where closing would keep it; the
                // separate vector leaves the original error in st.
                isc_cancel_blob(st2, &h);
                raise(st);
            }
        }
        isc_close_blob(st, &h);
        check(st);
        return id;
    }

    // Gives parameter i a buffer that lives until the next bind. With at least 8 bytes there is a
    // real address even for an empty text. bindParams sizes m_inBufs before the first call, so the
    // addresses handed out do not move.
    char* slot(size_t i, size_t bytes) {
        m_inBufs[i].resize(qsizetype(std::max<size_t>(bytes, 8)));
        return m_inBufs[i].data();
    }

    // Fills the input descriptions from the values. Each value is sent in the type that fits the
    // value, not the column, and the server converts it; only blobs and nulls keep the declared
    // type. Too few values raise an error, while surplus ones are ignored.
    void bindParams(const std::vector<ParamValue>& params) {
        const int n = m_in->sqld;
        if (int(params.size()) < n)
            throw DriverError(QStringLiteral("Statement needs %1 parameters, %2 given").arg(n).arg(params.size()));
        m_inBufs.assign(size_t(n), QByteArray());
        m_inNulls.assign(size_t(n), 0);
        for (int i = 0; i < n; ++i) {
            XSQLVAR& v = m_in->sqlvar[i];
            const InType& t = m_inTypes[size_t(i)];
            const ParamValue& p = params[size_t(i)];
            const size_t k = size_t(i);
            v.sqltype = t.sqltype;
            v.sqlsubtype = t.sqlsubtype;
            v.sqlscale = t.sqlscale;
            v.sqllen = t.sqllen;
            v.sqlind = &m_inNulls[k];
            if (p.value.isNull() || !p.value.isValid()) {
                m_inNulls[k] = -1;
                // A null also needs a buffer as large as its declared type, with 2 bytes more for
                // the length of a VARCHAR; the indicator of -1 makes its content irrelevant.
                v.sqldata = slot(k, size_t(std::max<short>(t.sqllen, 8)) + 2);
                continue;
            }
            const int base = t.sqltype & ~1;
            const int tid = p.value.typeId();
            const FbCodec& codec = m_codecs->forId(charsetOf(t.sqltype, t.sqlsubtype, t.sqlscale));
            // Comes before the date and number cases, because a blob column takes only the id of a
            // blob already written. Numbers and dates for such a column are therefore stored as
            // their text.
            if (base == SQL_BLOB) {
                const QByteArray data =
                    tid == QMetaType::QByteArray ? p.value.toByteArray() : codec.encode(p.value.toString());
                const ISC_QUAD id = writeBlob(data);
                std::memcpy(v.sqldata = slot(k, sizeof id), &id, sizeof id);
                continue;
            }
            const bool dateHint = p.type == TFieldType::ftDate || p.type == TFieldType::ftTime ||
                                  p.type == TFieldType::ftDateTime || p.type == TFieldType::ftTimeStamp;
            // The declared type of the parameter counts as well as that of the value, so a number
            // or text marked as a date is sent as a date. Without the hint it would go out as a
            // plain number or string.
            if (tid == QMetaType::QDate || tid == QMetaType::QTime || tid == QMetaType::QDateTime || dateHint) {
                const double dt = toDateTime(p.value);
                const bool timeOnly = tid == QMetaType::QTime || p.type == TFieldType::ftTime;
                const bool dateOnly = tid == QMetaType::QDate || p.type == TFieldType::ftDate;
                // Splits the date number into day and time of day: 2.75 gives day 2 + 15018 =
                // 15020 and 0.75 * 864000000 = 648000000 units, which is 1900-01-01 18:00. For
                // -1.25 the day is -1 and the fraction 0.25, six o'clock, matching getDouble.
                const auto days = ISC_DATE(std::trunc(dt)) + kIscDateOffset;
                const auto units = ISC_TIME(std::llround(std::fabs(dt - std::trunc(dt)) * kIscTimeUnitsPerDay));
                if (timeOnly) {
                    v.sqltype = SQL_TYPE_TIME | 1;
                    std::memcpy(v.sqldata = slot(k, 4), &units, 4);
                } else if (dateOnly) {
                    v.sqltype = SQL_TYPE_DATE | 1;
                    std::memcpy(v.sqldata = slot(k, 4), &days, 4);
                } else {
                    v.sqltype = SQL_TIMESTAMP | 1;
                    ISC_TIMESTAMP ts{days, units};
                    std::memcpy(v.sqldata = slot(k, sizeof ts), &ts, sizeof ts);
                }
                v.sqllen = short(v.sqltype == (SQL_TIMESTAMP | 1) ? 8 : 4);
                v.sqlscale = 0;
                continue;
            }
            switch (tid) {
            case QMetaType::Bool: {
                if (base == SQL_BOOLEAN) {
                    const FB_BOOLEAN b = p.value.toBool() ? FB_TRUE : FB_FALSE;
                    std::memcpy(v.sqldata = slot(k, 1), &b, 1);
                } else {
                    // A column that is not BOOLEAN gets 1 or 0 as an integer, which suits
                    // databases that keep flags in number columns.
                    const ISC_LONG b = p.value.toBool() ? 1 : 0;
                    v.sqltype = SQL_LONG | 1;
                    v.sqllen = 4;
                    v.sqlscale = 0;
                    std::memcpy(v.sqldata = slot(k, 4), &b, 4);
                }
                break;
            }
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong: {
                const ISC_INT64 x = p.value.toLongLong();
                v.sqltype = SQL_INT64 | 1;
                v.sqllen = 8;
                // The scale must be reset to 0. With the declared scale of a NUMERIC(9,2), -2, the
                // value 5 would be stored as 0.05; with 0 the server converts it to 5.00.
                v.sqlscale = 0;
                std::memcpy(v.sqldata = slot(k, 8), &x, 8);
                break;
            }
            case QMetaType::Double:
            case QMetaType::Float: {
                const double x = p.value.toDouble();
                v.sqltype = SQL_DOUBLE | 1;
                v.sqllen = 8;
                v.sqlscale = 0;
                std::memcpy(v.sqldata = slot(k, 8), &x, 8);
                break;
            }
            default: {
                const QByteArray bytes =
                    tid == QMetaType::QByteArray ? p.value.toByteArray() : codec.encode(p.value.toString());
                if (bytes.size() > 32765) throw DriverError(QStringLiteral("String parameter is too long"));
                // Sent as fixed text of exactly the value's length, without the two-byte prefix of
                // a VARCHAR. The server converts it, so text can also be given for a number or
                // date column.
                v.sqltype = SQL_TEXT | 1;
                v.sqllen = short(bytes.size());
                v.sqlscale = 0;
                // Tells the server how to read the bytes. A text column's sub type already names
                // the set that the text was encoded in. Other columns have none, so the codec's
                // set is named. A byte array is marked as OCTETS and taken as it is.
                if (base != SQL_TEXT && base != SQL_VARYING) v.sqlsubtype = short(codec.charset().id);
                if (tid == QMetaType::QByteArray) v.sqlsubtype = kCharsetOctets;
                v.sqldata = slot(k, size_t(bytes.size()));
                std::memcpy(v.sqldata, bytes.constData(), size_t(bytes.size()));
                break;
            }
            }
        }
    }

    isc_db_handle* m_db;
    FbTransaction* m_tr;
    std::shared_ptr<const FbTextCodecs> m_codecs;
    // The character set number of each result column, found once in describeColumns, since for
    // blobs it sits in the scale and for other texts in the sub type.
    std::vector<int> m_colCharsets;
    isc_stmt_handle m_stmt = 0;
    SqldaPtr m_out, m_in;
    std::vector<InType> m_inTypes;
    std::vector<char> m_outBuf;
    std::vector<short> m_nulls;
    std::vector<QByteArray> m_inBufs;
    std::vector<short> m_inNulls;
    std::vector<ColumnInfo> m_cols;
    std::vector<QByteArray> m_blobs;
    int m_type = 0;
    bool m_cursorOpen = false;
    bool m_singleton = false;
    qint64 m_affected = -1;
};

// One attachment to a database. It hands the address of m_db and a shared pointer to its codecs to
// the transactions and statements it creates, so these must not be used once the connection is
// gone. Opening again makes new codecs, while older objects keep those they were created with.
class FbConnection final : public Connection {
public:
    ~FbConnection() override { close(); }
    QString driverId() const override { return QStringLiteral("IB"); }

    void open(const ConnectParams& p) override {
        close();
        fbPrepareEnvironment();
        QByteArray dpb;
        dpb.append(char(isc_dpb_version1));
        appendDpbString(dpb, isc_dpb_user_name, p.user.toUtf8());
        appendDpbString(dpb, isc_dpb_password, p.password.toUtf8());
        appendDpbString(dpb, isc_dpb_sql_role_name, p.role.toUtf8());
        // Without a character set the attachment uses UTF8. The set decides how SQL, names,
        // messages and the texts of NONE columns are converted, so it is resolved, and an unknown
        // name refused, before attaching.
        const QString name = p.characterSet.trimmed().isEmpty() ? QStringLiteral("UTF8") : p.characterSet;
        const FbCharset* cs = charsetByName(name);
        if (!cs) throw DriverError(QStringLiteral("Unknown Firebird character set \"%1\"").arg(name));
        appendDpbString(dpb, isc_dpb_lc_ctype, QByteArray(cs->name));
        dpb.append(char(isc_dpb_sql_dialect));
        dpb.append(char(1));
        dpb.append(char(kDialect));
        const QByteArray path = p.database.toUtf8();
        ISC_STATUS_ARRAY st;
        isc_attach_database(st, short(path.size()), path.constData(), &m_db, short(dpb.size()), dpb.constData());
        // Called before the result is looked at, because a failed attachment also starts the
        // client library and may change the signal handlers.
        fbLibraryStarted();
        if (st[0] == 1 && st[1]) {
            m_db = 0;
            raise(st);
        }
        // The table of a one-byte set can be asked for only through the open attachment, so the
        // codecs are made last. If that fails, the attachment is closed again and open() leaves no
        // half-open connection behind.
        try {
            m_codecs = std::make_shared<const FbTextCodecs>(*cs, cs->codec == CharsetCodec::Table ? serverTable(*cs)
                                                                                                  : QString());
        } catch (...) {
            close();
            throw;
        }
    }

    void close() override {
        if (!m_db) return;
        ISC_STATUS_ARRAY st;
        isc_detach_database(st, &m_db);
        m_db = 0;
    }

    bool isOpen() const override { return m_db != 0; }

    std::unique_ptr<Transaction> createTransaction(const TransactionOptions& options) override {
        return std::make_unique<FbTransaction>(&m_db, options, m_codecs);
    }

    std::unique_ptr<Statement> createStatement(Transaction* transaction) override {
        // The statement uses the native transaction handle, so a transaction of another driver, or
        // a null one, is refused here.
        auto* tr = dynamic_cast<FbTransaction*>(transaction);
        if (!tr) throw DriverError(QStringLiteral("A Firebird statement needs a Firebird transaction"));
        return std::make_unique<FbStatement>(&m_db, tr, m_codecs);
    }

    QStringList primaryKey(Transaction* transaction, const QString& table) override {
        // Runs on the caller's transaction and starts it if necessary. The name is compared
        // exactly as the system tables store it, so an unquoted table must be given in upper case.
        // Columns come in key order; a table without a primary key gives an empty list.
        auto s = createStatement(transaction);
        s->prepare(
            QStringLiteral("SELECT S.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$INDEX_SEGMENTS S ON "
                           "S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND "
                           "C.RDB$RELATION_NAME = ? ORDER BY S.RDB$FIELD_POSITION"));
        s->execute({ParamValue{table, TFieldType::ftString}});
        QStringList keys;
        while (s->fetch())
            keys << s->getText(0).trimmed();
        return keys;
    }

private:
    // The characters of the 256 bytes of a one-byte character set, as the server converts them to UTF8.
    QString serverTable(const FbCharset& cs) {
        TransactionOptions readOnly;
        readOnly.readOnly = true;
        // The attachment's own codecs do not exist yet at this point. The SQL here is plain ASCII
        // and the data are raw bytes, so the NONE codec is enough for them.
        const auto none = std::make_shared<const FbTextCodecs>(*charsetById(kCharsetNone));
        FbTransaction tr(&m_db, readOnly, none);
        FbStatement st(&m_db, &tr, none);
        // Read from the inside out: the bytes enter as OCTETS, are relabelled as the wanted set,
        // converted to UTF8 and relabelled as OCTETS, so that they return unconverted. 255
        // characters of up to 4 bytes need the 1020 of the outer cast.
        st.prepare(QStringLiteral("SELECT CAST(CAST(CAST(CAST(? AS VARCHAR(255) CHARACTER SET OCTETS) AS VARCHAR(255) "
                                  "CHARACTER SET %1) AS VARCHAR(255) CHARACTER SET UTF8) AS VARCHAR(1020) CHARACTER "
                                  "SET OCTETS) FROM RDB$DATABASE")
                       .arg(QLatin1String(cs.name)));
        QByteArray bytes(255, Qt::Uninitialized);
        // Bytes 1 to 255 are sent, byte b at position b - 1. Byte 0 is left out, and its character
        // is put in front of the result at the end, which makes index and byte value agree again.
        for (int b = 1; b < 256; ++b)
            bytes[b - 1] = char(b);
        st.execute({ParamValue{bytes}});
        const QString chars = st.fetch() ? QString::fromUtf8(st.getBytes(0)) : QString();
        st.close();
        tr.commit();
        // Each byte must have given exactly one UTF-16 unit; otherwise the positions would no
        // longer match the byte values and every later character would be wrong.
        if (chars.size() != 255)
            throw DriverError(
                QStringLiteral("The server gave no table of the character set %1").arg(QLatin1String(cs.name)));
        return QChar(0) + chars;
    }

    isc_db_handle m_db = 0;
    // Starts as UTF8, so the pointer is never null, even before the first open().
    std::shared_ptr<const FbTextCodecs> m_codecs = std::make_shared<const FbTextCodecs>(*charsetByName("UTF8"));
};

} // namespace

std::unique_ptr<Connection> createFirebirdConnection() {
    return std::make_unique<FbConnection>();
}

namespace {

// SIGINT and SIGTERM. The client library takes both at its first attachment, to wake a thread of its own that shuts
// the engine down. That thread is started before the semaphore it waits on is set, so on a busy machine it may find
// none and end at once, and the signals then do nothing; and a shutdown it starts runs on beside the program's exit,
// which tears down what it uses. So the signals come to us only: the program takes them before the library's first
// call, and takes them back from the library after it. A thread of ours shuts the engine down, closing the
// attachments, and ends the program by the signal that came. Once the program exits, the exit ends it: the library
// shuts the engine down on the way out, and a program ended meanwhile could leave the engine's shared lock files
// locked for every other program that uses them. A signal that the program ignores or handles itself stays so: the
// library takes it too, and is given back what the program had.

constexpr unsigned kEngineShutdownMs = 10000; // what the engine may take to close its attachments
// Longer than the 10 seconds the engine is allowed itself, so its own limit normally ends the
// shutdown first, and this one covers only a call that does not return.
constexpr auto kShutdownLimit = std::chrono::seconds(15);

// The handler wakes our thread through a semaphore because sem_post may be called in a signal
// handler; locking a mutex or notifying a condition variable there may not.
sem_t g_endWake;
std::atomic<int> g_endSignal{0};
// An atomic that used a lock inside could block forever in a handler that interrupted the lock's
// holder.
static_assert(std::atomic<int>::is_always_lock_free);

// Who ends the program: whichever of a signal and the exit comes first.
enum EndBy { kNotEnding, kEndingBySignal, kExiting };
std::atomic<int> g_endBy{kNotEnding};

constexpr int kEndSignals[] = {SIGINT, SIGTERM};
bool g_signalsTaken = false;
// The process that owns the waiting thread. A forked child inherits the handlers but not the
// threads, and the handler recognises it by comparing this with its own id.
pid_t g_takenBy = 0;

// What the program has for each of kEndSignals (ours where it left the default), as it was before the library's
// first call.
std::mutex g_programsActionsMutex;
struct sigaction g_programsActions[std::size(kEndSignals)];
bool g_programsActionsKnown = false;

// Safe in a signal handler.
void ActByDefault(const int sig) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(sig, &byDefault, nullptr);
}

void OnEndSignal(const int sig) {
    // The handler may run between a failed system call and the reading of its errno, so the value
    // is put back before it returns.
    const int savedErrno = errno;
    if (::getpid() != g_takenBy) {
        // A child made by fork has no thread of ours: it ends by the signal as any program.
        ActByDefault(sig);
        ::raise(sig); // delivered once this handler returns
    } else {
        int none = 0;
        // Only the first signal is recorded and wakes the thread. A second Ctrl+C during the
        // shutdown finds the value already set and does nothing.
        if (g_endSignal.compare_exchange_strong(none, sig)) sem_post(&g_endWake);
    }
    errno = savedErrno;
}

// The engine's shutdown runs on a thread of its own: one that does not finish in time cannot keep the program alive.
void ShutDownEngine() {
    struct Done {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
    };
    // Shared by both threads: when the wait below gives up, this function returns while the
    // detached thread may still write to the state, which therefore must not live on this stack.
    const auto state = std::make_shared<Done>();
    try {
        std::thread([state] {
            fb_shutdown(kEngineShutdownMs, fb_shutrsn_signal);
            const std::lock_guard lock(state->mutex);
            state->done = true;
            state->finished.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        fb_shutdown(kEngineShutdownMs, fb_shutrsn_signal); // no thread to spare: the shutdown is waited for here
        return;
    }
    std::unique_lock lock(state->mutex);
    // The predicate is tested before waiting too, so a shutdown that finished earlier is not
    // missed.
    state->finished.wait_for(lock, kShutdownLimit, [&] { return state->done; });
}

[[noreturn]] void EndBySignal(const int sig) {
    // With the default action back in place, raising the signal ends the process by that signal,
    // so a parent process or shell sees the true cause and not an ordinary exit code.
    ActByDefault(sig);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    // The thread inherited the signal mask of the one that created it; if the signal were blocked
    // there, the raise would stay pending.
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
    // Only reached if the signal did not end the process. The code follows the shell convention:
    // 130 for SIGINT, 143 for SIGTERM. _Exit skips the exit handlers, which must not run here.
    std::_Exit(128 + sig);
}

void WaitForEndSignal() {
    // sem_wait also returns when a signal interrupts it; the loop waits on until the semaphore was
    // really posted.
    while (sem_wait(&g_endWake) != 0) {
    }
    int notEnding = kNotEnding;
    // Decides the race with OnProgramExit: only one of the two can change the value from
    // kNotEnding, so the engine is not shut down from here while the exit is already doing it.
    if (g_endBy.compare_exchange_strong(notEnding, kEndingBySignal))
        ShutDownEngine();
    else
        std::this_thread::sleep_for(kShutdownLimit); // the exit ends the program, and this thread with it
    EndBySignal(g_endSignal.load());
}

struct sigaction EndSignalHandler() {
    struct sigaction handler {};
    handler.sa_handler = &OnEndSignal;
    sigemptyset(&handler.sa_mask);
    // The program goes on running while the engine shuts down, so system calls that the handler
    // interrupted are resumed where possible and do not fail with EINTR.
    handler.sa_flags = SA_RESTART;
    return handler;
}

// Runs before the library's own end (see fbLibraryStarted).
void OnProgramExit() {
    int notEnding = kNotEnding;
    if (g_endBy.compare_exchange_strong(notEnding, kExiting)) return;
    // A signal came first: the engine is being shut down, and the end by the signal follows.
    std::this_thread::sleep_for(2 * kShutdownLimit);
}

// Recognises a handler by the shared library that its address lies in. Depending on SA_SIGINFO the
// address is in one or the other member of the structure. SIG_DFL and SIG_IGN are no addresses
// inside a library and give false.
bool IsLibrarysHandler(const struct sigaction& action) {
    const void* address = (action.sa_flags & SA_SIGINFO) ? reinterpret_cast<void*>(action.sa_sigaction)
                                                         : reinterpret_cast<void*>(action.sa_handler);
    Dl_info info{};
    return dladdr(address, &info) != 0 && info.dli_fname && std::strstr(info.dli_fname, "libfbclient");
}

// Takes the signals that the program leaves at their default; one it ignores or handles itself stays as it is.
void TakeEndSignals() {
    // Each step is in place before the next relies on it: the semaphore, the thread that waits on
    // it, the process id, and the handlers last. If the semaphore or the thread cannot be made, no
    // signal is taken and the default actions remain.
    if (sem_init(&g_endWake, 0, 0) != 0) return;
    try {
        std::thread(&WaitForEndSignal).detach();
    } catch (const std::system_error&) {
        return;
    }
    g_takenBy = ::getpid();
    const struct sigaction handler = EndSignalHandler();
    for (const int sig : kEndSignals) {
        struct sigaction current {};
        if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
            sigaction(sig, &handler, nullptr) == 0)
            g_signalsTaken = true;
    }
}

// Keeps what the program has for the signals now, before a call that may start the library.
void KeepProgramsActions() {
    const std::lock_guard lock(g_programsActionsMutex);
    // Both actions are read before either is stored. If one cannot be read or is already the
    // library's, the earlier record stays whole, and the library's handler is never kept as the
    // program's.
    struct sigaction now[std::size(kEndSignals)];
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
        if (sigaction(kEndSignals[i], nullptr, &now[i]) != 0 || IsLibrarysHandler(now[i])) return;
    std::copy(std::begin(now), std::end(now), std::begin(g_programsActions));
    g_programsActionsKnown = true;
}

} // namespace

void fbLibraryStarted() {
    {
        // Puts back what KeepProgramsActions recorded, but only where the library's handler is
        // installed now. A handler that the program set in the meantime is left alone.
        const std::lock_guard lock(g_programsActionsMutex);
        for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
            struct sigaction current {};
            // A signal left at its default was not taken (no thread of ours): the library's own handling stays.
            if (g_programsActionsKnown && g_programsActions[i].sa_handler != SIG_DFL &&
                sigaction(kEndSignals[i], nullptr, &current) == 0 && IsLibrarysHandler(current))
                sigaction(kEndSignals[i], &g_programsActions[i], nullptr);
        }
    }
    // The library sets up its own end at its first attachment, after ours would have been: ours is set up now, so
    // that it runs first.
    static const bool registered = g_signalsTaken && std::atexit(&OnProgramExit) == 0;
    (void)registered;
}

void fbPrepareEnvironment() {
    // A static initialiser runs once, even if several threads attach at the same time. It comes
    // before KeepProgramsActions, so that the record holds our handlers and fbLibraryStarted puts
    // those back. The record itself is renewed on each call, to include handlers the program set
    // later.
    static const bool signalsTaken = (TakeEndSignals(), true);
    (void)signalsTaken;
    KeepProgramsActions();
    // The embedded engine keeps its lock files in a folder that must be writable by this process.
    if (rtl::GetEnvironmentVariable("FIREBIRD_LOCK").isEmpty()) {
        // Applies where the usual folder exists but belongs to another user: each user then gets a
        // folder of their own. A FIREBIRD_LOCK that is already set is respected. The variable must
        // be set before the first attachment, when the engine looks for it.
        const QFileInfo fi(QStringLiteral("/tmp/firebird"));
        if (fi.exists() && !fi.isWritable()) {
            QString user = rtl::GetEnvironmentVariable("USER");
            if (user.isEmpty()) user = QStringLiteral("u");
            rtl::SetEnvironmentVariable("FIREBIRD_LOCK", QStringLiteral("/tmp/firebird-%1").arg(user));
        }
    }
}

void fbCreateDatabase(const QString& path, const QString& user, const QString& password, const QString& charset,
                      int pageSize) {
    fbPrepareEnvironment();
    // CREATE DATABASE takes no parameters, so the values become SQL literals, with each quote
    // doubled: a path of a'b is written 'a''b'. An empty user, password or character set and a
    // page size of 0 leave their clause out, and the server's default applies.
    QString sql =
        QStringLiteral("CREATE DATABASE '%1'").arg(QString(path).replace(QLatin1Char('\''), QLatin1String("''")));
    if (!user.isEmpty())
        sql += QStringLiteral(" USER '%1'").arg(QString(user).replace(QLatin1Char('\''), QLatin1String("''")));
    if (!password.isEmpty())
        sql += QStringLiteral(" PASSWORD '%1'").arg(QString(password).replace(QLatin1Char('\''), QLatin1String("''")));
    if (pageSize > 0) sql += QStringLiteral(" PAGE_SIZE %1").arg(pageSize);
    if (!charset.isEmpty()) sql += QStringLiteral(" DEFAULT CHARACTER SET %1").arg(charset);
    const QByteArray text = sql.toUtf8();
    ISC_STATUS_ARRAY st;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // Runs with a null database handle, as no attachment exists yet; on success the statement
    // leaves one in db. It is detached at the end, so the caller must open a connection of its own
    // to use the new database.
    isc_dsql_execute_immediate(st, &db, &tr, 0, text.constData(), kDialect, nullptr);
    // Before check, since check may throw and the library has taken the signals by then in either
    // case.
    fbLibraryStarted();
    check(st);
    isc_detach_database(st, &db);
}

} // namespace db
