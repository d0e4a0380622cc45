// The house SQL dialect: any statement is rewritten for each server or, for SQL Server, refused with
// EConvertError; rewriting the result again changes nothing.

#include "FuzzSupport.h"

#include "data/RyAdQuery_Dialect.h"
#include "platform/rtl/Exceptions.h"

#include <functional>

using namespace data;

namespace {

// Answers the dialect code with the fixed driver and engine texts it was built with, so no
// database is opened.
class Connection : public IDialectConnection {
public:
    Connection(QString driver, QString engine) : m_driver(std::move(driver)), m_engine(std::move(engine)) {}
    QString DialectDriverName() const override { return m_driver; }
    QString DialectEngineVersion() override { return m_engine; }

private:
    QString m_driver, m_engine;
};

// Feeds the rewriter its own output and aborts unless the second text equals the first.
// EConvertError on the first pass ends the check quietly; any other exception aborts inside
// OnlyRaises.
void Idempotent(const char* what, const QString& sql, const std::function<QString(const QString&)>& rewrite) {
    QString once;
    if (!fuzz::OnlyRaises<rtl::EConvertError>([&] { once = rewrite(sql); })) return;
    QString twice;
    // The rewriter must accept text it produced itself, so here even EConvertError is a failure.
    fuzz::Check(fuzz::OnlyRaises<rtl::EConvertError>([&] { twice = rewrite(once); }), what, once);
    fuzz::Check(twice == once, what, sql + u"\n--once:\n" + once + u"\n--twice:\n" + twice);
}

} // namespace

// First byte: bit 0 Unicode, bit 1 sequences, bit 2 engine "11.0" (else "10.50"); the rest is the statement.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const quint8 flags = data[0];
    const QString sql = fuzz::Text(data + 1, size - 1);
    // These settings outlive the call, so all three are set for each input; otherwise a result
    // could depend on the inputs before it. Flags 5, for example, gives Unicode on, sequences off
    // and engine 11.0.2100.
    DialectIsUnicode = flags & 1;
    DialectUseSequences = flags & 2;
    DialectConvert = true;
    Connection mssql(QStringLiteral("MSSQL"), flags & 4 ? QStringLiteral("11.0.2100") : QStringLiteral("10.50.1600"));
    Connection ib(QStringLiteral("IB"), QString());
    Connection other(QStringLiteral("SQLite"), QString());
    Idempotent("SQL Server rewriting not idempotent", sql,
               [&](const QString& s) { return ConvertSQLDialect(&mssql, s); });
    Idempotent("Firebird rewriting not idempotent", sql, [&](const QString& s) { return ConvertSQLDialect(&ib, s); });
    Idempotent("other rewriting not idempotent", sql, [&](const QString& s) { return ConvertSQLDialect(&other, s); });
    Idempotent("query text not idempotent", sql, [&](const QString& s) { return ConvertQuerySQLDialect(&ib, s); });
    Idempotent("marker stripping not idempotent", sql, [&](const QString& s) { return IBStripDialectMarkers(s); });
    // With a null connection only the exception class is checked; the rewritten text is dropped.
    fuzz::OnlyRaises<rtl::EConvertError>([&] { ConvertSQLDialect(nullptr, sql); });
    return 0;
}
