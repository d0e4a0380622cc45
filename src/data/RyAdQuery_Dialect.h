#pragma once
// House SQL dialect: the one rewriting of the family's statements for the connected server.

#include <QString>

namespace data {

// What the rewriting needs to know of a connection. The family's connection class implements it.
class IDialectConnection {
public:
    virtual ~IDialectConnection() = default;
    // Driver identifier, compared exactly: "MSSQL", "IB", "SQLite"...
    virtual QString DialectDriverName() const = 0;
    // Engine version text of the family's connection, connecting it first when it is not connected.
    // Any other connection returns an empty text.
    virtual QString DialectEngineVersion() = 0;
};

// Unit-wide settings, read by every query.
extern bool DialectIsUnicode;    // the SQL Server database stores Unicode text
extern bool DialectConvert;      // false: texts pass unchanged
extern bool DialectUseSequences; // server sequences for generators on SQL Server 2012 and later

// Rewrites SQL for the connection's server. A null connection counts as one without a driver identifier.
// Throws rtl::EConvertError for a generator tag "#" that is not followed by a digit (SQL Server).
QString ConvertSQLDialect(IDialectConnection* Connection, const QString& SQL);

// The statement text of the family's query: on Firebird the Firebird-only stretches ("#003") are kept,
// then the text is rewritten as above.
QString ConvertQuerySQLDialect(IDialectConnection* Connection, const QString& SQL);

// Reduced form for the InterBase query class (Firebird only): the markers "#001" to "#004" are removed
// together with the text they enclose; everything else stays.
QString IBStripDialectMarkers(const QString& SQL);

// The inside of a string literal that the rewriting leaves as it is: apostrophes doubled, and the sequences
// that start markers or named pieces ("#00", "!00") cut by a concatenation ("#0'||'0"), which both servers
// join again. Only for text placed between single quotes.
QString DialectLiteralBody(const QString& Text);
// The same in single quotes.
QString DialectLiteral(const QString& Text);
// A number in general form (up to 15 significant digits) with "." as the decimal separator.
QString DialectNumberLiteral(double Value);

} // namespace data
