// An ODBC driver for the driver manager (unixODBC) that answers from a reply file instead of a server: the
// connection string's DATABASE names the file, and every statement the driver runs is appended, on one line,
// to the same name with ".log" added. A reply begins with "when TEXT" (it answers a statement that contains
// TEXT; the first such reply counts) and lists the statement's results in order:
//   count N                 a result without columns: N rows affected
//   columns A:int B:text    a result with rows (int, float or text columns), its rows on the lines after it:
//   row 1|abc               values separated by "|"; "null" is a null
//   error TEXT              the statement fails here: at execution when it is the first result, else when
//                           the results are walked to it (SQLMoreResults)
// A statement that no reply answers gives one result without columns and no row count. Lines that begin with
// "#" are comments.
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A column written without ":type" counts as text. SQLDescribeCol turns the type word into an SQL
// type, and a word other than int or float is described as SQL_VARCHAR.
struct Column {
    std::string name;
    std::string type; // int, float, text
};

// One struct serves the three kinds of result: `error` marks a failure, a non-empty `columns`
// marks a row set, and otherwise it is a plain row count. A count of -1 means that no count is
// known.
struct Result {
    bool error = false;
    std::string message;
    long long count = -1;
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows; // "\x01" marks a null
};

// The text in `when` is matched as a case-sensitive substring. A "when" line without text matches
// every statement, so it can serve as a last, catch-all reply.
struct Reply {
    std::string when;
    std::vector<Result> results;
};

// A null needs a mark of its own because an empty value is legal: "row 1||x" has an empty string
// in the middle, not a null.
const std::string kNull("\x01", 1);

// Keeps empty parts, so positions stay aligned with columns: "1||x" gives three parts, and an
// empty text gives one empty part.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Reads the file line by line. Each result line belongs to the latest "when" and each row to the
// latest result, so the order of the lines carries the structure. Unknown words are skipped
// without a message.
std::vector<Reply> readReplies(const std::string& path) {
    std::vector<Reply> replies;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the "\r" of a file with Windows line ends, and it would otherwise become
        // part of the last value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t sp = line.find(' ');
        const std::string word = line.substr(0, sp);
        const std::string rest = sp == std::string::npos ? std::string() : line.substr(sp + 1);
        if (word == "when") {
            replies.push_back(Reply{rest, {}});
            continue;
        }
        // Result lines before the first "when" have no reply to belong to.
        if (replies.empty()) continue;
        std::vector<Result>& results = replies.back().results;
        if (word == "count") {
            Result r;
            r.count = std::atoll(rest.c_str());
            results.push_back(r);
        } else if (word == "error") {
            Result r;
            r.error = true;
            r.message = rest;
            results.push_back(r);
        } else if (word == "columns") {
            Result r;
            for (const std::string& c : split(rest, ' ')) {
                // Two spaces in a row produce an empty part, which is not a column.
                if (c.empty()) continue;
                // "A:int" becomes name A with type int. For a bare "B", `colon` is npos, so the
                // whole part is the name.
                const size_t colon = c.find(':');
                r.columns.push_back(
                    Column{c.substr(0, colon), colon == std::string::npos ? "text" : c.substr(colon + 1)});
            }
            results.push_back(r);
        } else if (word == "row" && !results.empty()) {
            std::vector<std::string> values = split(rest, '|');
            for (std::string& v : values)
                if (v == "null") v = kNull;
            // The number of values is not compared with the number of columns here. SQLGetData
            // reads the missing values of a short row as nulls.
            results.back().rows.push_back(values);
        }
    }
    return replies;
}

// `state` must hold five characters, since SQLGetDiagRec copies exactly five bytes of it.
struct Diag {
    std::string state, message;
};

// What the three handle kinds share, so the diagnostic calls can read any of them without knowing
// which it is. It must stay at the start of each derived object, because handleOf casts the raw
// handle straight to it. A virtual function added to a derived type could move it.
struct Handle {
    std::vector<Diag> diags;
    // Adds a record and returns SQL_ERROR, so a caller can fail in one statement with `return
    // s->fail(...)`. Earlier records stay; connecting, preparing, executing and SQLMoreResults
    // clear them first.
    SQLRETURN fail(const char* state, const std::string& message) {
        diags.push_back(Diag{state, message});
        return SQL_ERROR;
    }
};

struct Env : Handle {};

struct Dbc : Handle {
    // Also the stem of the log's name, to which logStatement adds ".log".
    std::string replyFile;
    std::vector<Reply> replies;
    bool connected = false;
};

// Holds its own copy of the matching reply's results, so clearing them leaves the connection's
// replies intact for the next run. `dbc` is not owned and must outlive the statement's executions.
struct Stmt : Handle {
    Dbc* dbc = nullptr;
    std::string sql;
    std::vector<Result> results;
    size_t current = 0;
    // -1 stands before the first row; SQLFetch must move it to 0 before SQLGetData can read
    // anything.
    long row = -1;
    std::vector<size_t> readFrom; // SQLGetData offsets of the current row's columns
    // A descriptor handle for each of the four implicit descriptors the driver manager asks for.
    char descriptors[4] = {};
    // Null once `current` is past the last result or the results were cleared. The pointer goes
    // into `results`, so it must not be used after that vector changes.
    const Result* result() const { return current < results.size() ? &results[current] : nullptr; }
};

Handle* handleOf(SQLSMALLINT, SQLHANDLE h) {
    return static_cast<Handle*>(h);
}

// A length of SQL_NTS means the text is 0-terminated; other lengths are taken as byte counts. A
// null pointer gives an empty text.
std::string text(SQLCHAR* s, SQLINTEGER len) {
    if (!s) return {};
    return len == SQL_NTS ? std::string(reinterpret_cast<char*>(s))
                          : std::string(reinterpret_cast<char*>(s), size_t(len));
}

// Copies a text into an output buffer of `room` bytes (0-terminated, cut when too long); its full length goes to
// `len` when given.
template <class L> SQLRETURN putText(const std::string& s, SQLPOINTER out, SQLLEN room, L* len) {
    // The length before cutting is reported, so the caller can tell how much room the whole text
    // needs.
    if (len) *len = L(s.size());
    if (out && room > 0) {
        // One byte is kept for the terminator: "hello" in a room of 4 is stored as "hel" and a 0,
        // with a reported length of 5.
        const size_t n = std::min(s.size(), size_t(room - 1));
        std::memcpy(out, s.data(), n);
        static_cast<char*>(out)[n] = 0;
        if (n < s.size()) return SQL_SUCCESS_WITH_INFO;
    }
    return SQL_SUCCESS;
}

// The file is opened for appending and closed again at each call, so a test can read a statement
// from the log as soon as the call that ran it returns.
void logStatement(const Dbc* dbc, const std::string& sql) {
    std::ofstream log(dbc->replyFile + ".log", std::ios::app);
    std::string line = sql;
    // Line breaks inside a statement become spaces, otherwise one statement would fill several
    // lines of the log.
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    log << line << '\n';
}

// The value of a connection-string key ("DATABASE={x};" or "DATABASE=x;").
std::string connectValue(const std::string& cs, const std::string& key) {
    // Only the search copy is upper-cased, which makes keys case-insensitive while the value keeps
    // its case. Both strings have the same length, so positions in one hold in the other. `key`
    // itself must be given in capitals.
    std::string upper = cs;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    size_t at = 0;
    while ((at = upper.find(key + "=", at)) != std::string::npos) {
        // The key counts only at the start or right after ";". In "MYDATABASE=a;DATABASE=b" the
        // hit at 2 follows a "Y" and is passed over, and the one at 13 is taken.
        if (at == 0 || upper[at - 1] == ';') break;
        ++at;
    }
    if (at == std::string::npos) return {};
    size_t from = at + key.size() + 1;
    // Within braces a ";" is part of the value and "}}" stands for one "}": "{a}}b}" gives "a}b".
    if (from < cs.size() && cs[from] == '{') {
        std::string v;
        for (size_t i = from + 1; i < cs.size(); ++i) {
            if (cs[i] == '}') {
                if (i + 1 < cs.size() && cs[i + 1] == '}') {
                    v += '}';
                    ++i;
                    continue;
                }
                break;
            }
            v += cs[i];
        }
        return v;
    }
    const size_t end = cs.find(';', from);
    return cs.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// Steps to result `index`; an error result fails the call that reaches it.
SQLRETURN enterResult(Stmt* s, size_t index) {
    // The position moves even when there is no such result, so result() then gives null and later
    // calls see the end.
    s->current = index;
    s->row = -1;
    const Result* r = s->result();
    if (!r) return SQL_NO_DATA;
    if (r->error) {
        // Copied first, because `r` points into the vector that the next line clears.
        const std::string message = r->message;
        // A failure ends the whole batch: with no results left, the next SQLMoreResults answers
        // SQL_NO_DATA.
        s->results.clear();
        return s->fail("42000", message);
    }
    return SQL_SUCCESS;
}

// Shared by SQLExecute and SQLExecDirect. The statement is logged before a reply is looked up, so
// failing and unanswered statements are in the log too. With the results "count 2" and "error X"
// this call succeeds with 2 rows affected, and the next SQLMoreResults fails with X.
SQLRETURN execute(Stmt* s) {
    s->diags.clear();
    logStatement(s->dbc, s->sql);
    s->results.clear();
    for (const Reply& r : s->dbc->replies)
        if (s->sql.find(r.when) != std::string::npos) {
            s->results = r.results;
            break;
        }
    // This also covers a matching "when" that lists no results. enterResult would otherwise report
    // SQL_NO_DATA for it.
    if (s->results.empty()) s->results.push_back(Result{});
    return enterResult(s, 0);
}

// Drops the results not yet walked to as well, but keeps the SQL text, so a prepared statement can
// be executed again.
void closeCursor(Stmt* s) {
    s->results.clear();
    s->current = 0;
    s->row = -1;
}

} // namespace

extern "C" {

// `input` matters only for a statement, whose parent connection it is. Each handle is a heap
// object that SQLFreeHandle deletes.
SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
    switch (type) {
    case SQL_HANDLE_ENV:
        *output = new Env;
        return SQL_SUCCESS;
    case SQL_HANDLE_DBC:
        *output = new Dbc;
        return SQL_SUCCESS;
    case SQL_HANDLE_STMT: {
        auto* s = new Stmt;
        s->dbc = static_cast<Dbc*>(input);
        *output = s;
        return SQL_SUCCESS;
    }
    default:
        return SQL_ERROR;
    }
}

// `type` must be the one the handle was allocated with: Handle has no virtual destructor, so the
// delete has to go through the concrete type.
SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE h) {
    switch (type) {
    case SQL_HANDLE_ENV:
        delete static_cast<Env*>(h);
        return SQL_SUCCESS;
    case SQL_HANDLE_DBC:
        delete static_cast<Dbc*>(h);
        return SQL_SUCCESS;
    case SQL_HANDLE_STMT:
        delete static_cast<Stmt*>(h);
        return SQL_SUCCESS;
    default:
        return SQL_ERROR;
    }
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) {
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER) {
    return SQL_SUCCESS;
}

// Settings made through SQLSetConnectAttr are not kept, so autocommit is reported as on whatever
// was set. Other attributes read as 0.
SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER, SQLINTEGER* len) {
    if (value) *static_cast<SQLUINTEGER*>(value) = attr == SQL_ATTR_AUTOCOMMIT ? SQL_AUTOCOMMIT_ON : 0;
    if (len) *len = sizeof(SQLUINTEGER);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER) {
    return SQL_SUCCESS;
}

// The descriptor handles are just four distinct, non-null addresses inside the statement, with no
// descriptor data behind them, and they end with it. Other attributes read as a null pointer.
SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT h, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER, SQLINTEGER* len) {
    auto* s = static_cast<Stmt*>(h);
    SQLPOINTER v = nullptr;
    switch (attr) {
    case SQL_ATTR_APP_ROW_DESC:
        v = &s->descriptors[0];
        break;
    case SQL_ATTR_APP_PARAM_DESC:
        v = &s->descriptors[1];
        break;
    case SQL_ATTR_IMP_ROW_DESC:
        v = &s->descriptors[2];
        break;
    case SQL_ATTR_IMP_PARAM_DESC:
        v = &s->descriptors[3];
        break;
    default:
        break;
    }
    if (value) *static_cast<SQLPOINTER*>(value) = v;
    if (len) *len = sizeof(SQLPOINTER);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetInfo(SQLHDBC, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT room, SQLSMALLINT* len) {
    switch (type) {
    case SQL_DRIVER_ODBC_VER:
        return putText(std::string("03.00"), value, room, len);
    case SQL_DRIVER_NAME:
        return putText(std::string("libfakeodbc.so"), value, room, len);
    case SQL_DRIVER_VER:
        return putText(std::string("01.00.0000"), value, room, len);
    case SQL_DBMS_NAME:
        return putText(std::string("Microsoft SQL Server"), value, room, len);
    default:
        // Information not listed above is answered as the number 0, written only when the buffer
        // has room for it.
        if (value && room >= SQLSMALLINT(sizeof(SQLUINTEGER))) *static_cast<SQLUINTEGER*>(value) = 0;
        if (len) *len = sizeof(SQLUINTEGER);
        return SQL_SUCCESS;
    }
}

// The replies are read once, here, so a reply file changed later takes effect only at the next
// connect.
SQLRETURN SQL_API SQLDriverConnect(SQLHDBC h, SQLHWND, SQLCHAR* in, SQLSMALLINT inLen, SQLCHAR* out, SQLSMALLINT room,
                                   SQLSMALLINT* outLen, SQLUSMALLINT) {
    auto* d = static_cast<Dbc*>(h);
    d->diags.clear();
    const std::string cs = text(in, inLen);
    d->replyFile = connectValue(cs, "DATABASE");
    if (d->replyFile.empty()) return d->fail("08001", "no reply file (DATABASE) given");
    // readReplies gives an empty list for a missing file just as for an empty one, so the file is
    // tried first to make a wrong path fail the connect.
    std::ifstream probe(d->replyFile);
    if (!probe) return d->fail("08001", "reply file not found: " + d->replyFile);
    d->replies = readReplies(d->replyFile);
    d->connected = true;
    putText(cs, out, room, outLen);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC h) {
    static_cast<Dbc*>(h)->connected = false;
    return SQL_SUCCESS;
}

// There are no transactions: commit and rollback both succeed, and a rollback takes nothing out of
// the log.
SQLRETURN SQL_API SQLEndTran(SQLSMALLINT, SQLHANDLE, SQLSMALLINT) {
    return SQL_SUCCESS;
}

// Only stores the text. Reply lookup and logging wait for SQLExecute, so a statement whose reply
// is an error still prepares successfully.
SQLRETURN SQL_API SQLPrepare(SQLHSTMT h, SQLCHAR* sql, SQLINTEGER len) {
    auto* s = static_cast<Stmt*>(h);
    s->diags.clear();
    s->sql = text(sql, len);
    s->results.clear();
    s->current = 0;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLNumParams(SQLHSTMT h, SQLSMALLINT* count) {
    const auto* s = static_cast<Stmt*>(h);
    // One parameter is counted for each "?" in the text: "insert into t values (?, ?)" gives 2.
    if (count) *count = SQLSMALLINT(std::count(s->sql.begin(), s->sql.end(), '?'));
    return SQL_SUCCESS;
}

// Bound values are ignored, so both the log and the "when" texts see the "?" marks and not the
// values.
SQLRETURN SQL_API SQLBindParameter(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT,
                                   SQLPOINTER, SQLLEN, SQLLEN*) {
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLExecute(SQLHSTMT h) {
    return execute(static_cast<Stmt*>(h));
}

SQLRETURN SQL_API SQLExecDirect(SQLHSTMT h, SQLCHAR* sql, SQLINTEGER len) {
    auto* s = static_cast<Stmt*>(h);
    s->sql = text(sql, len);
    return execute(s);
}

SQLRETURN SQL_API SQLMoreResults(SQLHSTMT h) {
    auto* s = static_cast<Stmt*>(h);
    s->diags.clear();
    // Keeps `current` from moving beyond the end, so repeated calls after the last result go on
    // answering SQL_NO_DATA.
    if (s->current >= s->results.size()) return SQL_NO_DATA;
    return enterResult(s, s->current + 1);
}

SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT h, SQLSMALLINT* count) {
    const Result* r = static_cast<Stmt*>(h)->result();
    // Zero columns tells the caller that this result is a row count and has nothing to fetch.
    if (count) *count = r ? SQLSMALLINT(r->columns.size()) : 0;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLRowCount(SQLHSTMT h, SQLLEN* count) {
    const Result* r = static_cast<Stmt*>(h)->result();
    // A result with rows reports -1, as does a plain result without a known count.
    if (count) *count = r && r->columns.empty() ? SQLLEN(r->count) : -1;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT h, SQLUSMALLINT col, SQLCHAR* name, SQLSMALLINT room, SQLSMALLINT* nameLen,
                                 SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits, SQLSMALLINT* nullable) {
    auto* s = static_cast<Stmt*>(h);
    const Result* r = s->result();
    // ODBC numbers columns from 1, hence the `col - 1` below.
    if (!r || col < 1 || col > r->columns.size()) return s->fail("07009", "invalid column number");
    const Column& c = r->columns[col - 1];
    putText(c.name, name, room, nameLen);
    if (type) *type = c.type == "int" ? SQL_BIGINT : c.type == "float" ? SQL_DOUBLE : SQL_VARCHAR;
    if (size) *size = c.type == "text" ? 255 : 19;
    if (digits) *digits = 0;
    if (nullable) *nullable = SQL_NULLABLE;
    return SQL_SUCCESS;
}

// Every attribute is answered with 0 and an empty text; names and types come from SQLDescribeCol.
SQLRETURN SQL_API SQLColAttribute(SQLHSTMT, SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER value, SQLSMALLINT room,
                                  SQLSMALLINT* len, SQLLEN* number) {
    if (number) *number = 0;
    return putText(std::string(), value, room, len);
}

SQLRETURN SQL_API SQLFetch(SQLHSTMT h) {
    auto* s = static_cast<Stmt*>(h);
    const Result* r = s->result();
    if (!r || r->columns.empty()) return s->fail("24000", "no result set");
    // With two rows the position goes -1, 0, 1; the third call stops here and leaves it on the
    // last row. The cast keeps the comparison signed.
    if (s->row + 1 >= long(r->rows.size())) return SQL_NO_DATA;
    ++s->row;
    // Each new row starts its columns from their first byte again.
    s->readFrom.assign(r->columns.size(), 0);
    return SQL_SUCCESS;
}

// Text and binary values can be read in pieces, with `readFrom` remembering how far each column
// has got. Numbers and nulls keep no such position and can be read repeatedly.
SQLRETURN SQL_API SQLGetData(SQLHSTMT h, SQLUSMALLINT col, SQLSMALLINT ctype, SQLPOINTER out, SQLLEN room,
                             SQLLEN* ind) {
    auto* s = static_cast<Stmt*>(h);
    const Result* r = s->result();
    if (!r || s->row < 0 || col < 1 || col > r->columns.size()) return s->fail("07009", "invalid column number");
    const std::vector<std::string>& values = r->rows[size_t(s->row)];
    const std::string v = col <= values.size() ? values[col - 1] : kNull;
    if (v == kNull) {
        if (ind) *ind = SQL_NULL_DATA;
        return SQL_SUCCESS;
    }
    switch (ctype) {
    case SQL_C_SBIGINT:
        *static_cast<SQLBIGINT*>(out) = std::atoll(v.c_str());
        if (ind) *ind = sizeof(SQLBIGINT);
        return SQL_SUCCESS;
    case SQL_C_DOUBLE:
        *static_cast<double*>(out) = std::atof(v.c_str());
        if (ind) *ind = sizeof(double);
        return SQL_SUCCESS;
    case SQL_C_CHAR:
    case SQL_C_BINARY: {
        size_t& from = s->readFrom[col - 1];
        // Ends a piecewise read. It also guards the substr below, which would throw for an empty
        // value already marked as read, where the offset 1 lies past the size 0.
        if (from > 0 && from >= v.size()) return SQL_NO_DATA;
        const std::string rest = v.substr(from);
        // The length still unread before this call, not the number of bytes copied. "abcdef" read
        // as characters with a room of 4 gives "abc" with length 6, then "def" with length 3, then
        // SQL_NO_DATA.
        if (ind) *ind = SQLLEN(rest.size());
        // Character data gives up one byte for the terminator; binary data may fill the whole
        // buffer.
        const size_t room0 = ctype == SQL_C_CHAR ? size_t(room > 0 ? room - 1 : 0) : size_t(room);
        const size_t n = std::min(rest.size(), room0);
        std::memcpy(out, rest.data(), n);
        if (ctype == SQL_C_CHAR && room > 0) static_cast<char*>(out)[n] = 0;
        from += n;
        if (n < rest.size()) {
            s->diags.push_back(Diag{"01004", "data truncated"});
            return SQL_SUCCESS_WITH_INFO;
        }
        // An empty value gets the offset 1, so its first read succeeds with length 0 and the
        // second one reports SQL_NO_DATA.
        from = v.size() + (v.empty() ? 1 : 0);
        return SQL_SUCCESS;
    }
    default:
        return s->fail("HY003", "unsupported C type");
    }
}

SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT h, SQLUSMALLINT option) {
    // The other options concern bound columns and parameters, which this driver does not keep.
    if (option == SQL_CLOSE) closeCursor(static_cast<Stmt*>(h));
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT h) {
    closeCursor(static_cast<Stmt*>(h));
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE h, SQLSMALLINT record, SQLCHAR* state, SQLINTEGER* native,
                                SQLCHAR* message, SQLSMALLINT room, SQLSMALLINT* len) {
    Handle* handle = handleOf(type, h);
    // Records are numbered from 1, and reading does not remove them; a caller counts upwards until
    // SQL_NO_DATA.
    if (!handle || record < 1 || size_t(record) > handle->diags.size()) return SQL_NO_DATA;
    const Diag& d = handle->diags[size_t(record - 1)];
    if (state) {
        std::memcpy(state, d.state.c_str(), 5);
        state[5] = 0;
    }
    if (native) *native = 0;
    return putText(d.message, message, room, len);
}

SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT type, SQLHANDLE h, SQLSMALLINT record, SQLSMALLINT field,
                                  SQLPOINTER value, SQLSMALLINT room, SQLSMALLINT* len) {
    Handle* handle = handleOf(type, h);
    if (!handle) return SQL_INVALID_HANDLE;
    // The number of records belongs to the header rather than to a record, so it is answered
    // before `record` is checked.
    if (field == SQL_DIAG_NUMBER) {
        *static_cast<SQLINTEGER*>(value) = SQLINTEGER(handle->diags.size());
        return SQL_SUCCESS;
    }
    if (record < 1 || size_t(record) > handle->diags.size()) return SQL_NO_DATA;
    const Diag& d = handle->diags[size_t(record - 1)];
    switch (field) {
    case SQL_DIAG_SQLSTATE:
        return putText(d.state, value, room, len);
    case SQL_DIAG_MESSAGE_TEXT:
        return putText(d.message, value, room, len);
    case SQL_DIAG_NATIVE:
        *static_cast<SQLINTEGER*>(value) = 0;
        return SQL_SUCCESS;
    case SQL_DIAG_CLASS_ORIGIN:
    case SQL_DIAG_SUBCLASS_ORIGIN:
        return putText(std::string("ODBC 3.0"), value, room, len);
    case SQL_DIAG_CONNECTION_NAME:
    case SQL_DIAG_SERVER_NAME:
        return putText(std::string(), value, room, len);
    default:
        return SQL_ERROR;
    }
}

} // extern "C"
