/*
 * Reads the golden file into dialect cases and rewrites a text for SQL Server under one case's
 * settings. The loader walks the lines once: a "@@ " line opens a case, a known "@" line opens a
 * section in it, and the lines below gather in a body until the next heading stores them. The
 * conversion depends on process-wide switches, so it sets them from the case and puts the old
 * values back on return.
 */
#include "test_dialect_corpus.h"

#include <QFile>
#include <stdexcept>

using namespace data;

std::vector<DialectCase> LoadDialectCorpus() {
    QFile file(QStringLiteral(MIRLET_TEST_DATA "/dialect/golden.txt"));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("golden.txt not found");
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    std::vector<DialectCase> cases;
    QString section;
    QStringList body;
    // Writes to the newest case, so it must run before another case is pushed or the section name
    // changes. With the section cleared, a second call does nothing.
    auto flush = [&]() {
        if (cases.empty() || section.isEmpty()) return;
        DialectCase& c = cases.back();
        const QString text = body.join(QStringLiteral("\r\n"));
        // "@ib!" is stored like "@ib", but with ibValid false.
        const bool invalid = section.endsWith(u'!');
        const QString tag = invalid ? section.chopped(1) : section;
        if (tag == u"@in")
            c.in = text;
        else if (tag == u"@mssql")
            c.mssql = text;
        else if (tag == u"@mssql-error")
            c.mssqlError = text;
        else if (tag == u"@ib")
            c.ib = text, c.ibValid = !invalid;
        else if (tag == u"@ibquery")
            c.ibquery = text, c.ibqueryValid = !invalid;
        else if (tag == u"@other")
            c.other = text;
        else if (tag == u"@strip")
            c.strip = text, c.stripValid = !invalid;
        else
            throw std::runtime_error("unknown section " + tag.toStdString());
        body.clear();
        section.clear();
    };
    // Only an exact name opens a section; a line such as "@foo" inside a section stays part of its
    // text.
    static const QStringList kSections = {
        QStringLiteral("@in"),    QStringLiteral("@mssql"),   QStringLiteral("@mssql-error"), QStringLiteral("@ib"),
        QStringLiteral("@ib!"),   QStringLiteral("@ibquery"), QStringLiteral("@ibquery!"),    QStringLiteral("@other"),
        QStringLiteral("@strip"), QStringLiteral("@strip!")};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.startsWith(QStringLiteral("@@ "))) {
            flush();
            const QStringList words = line.mid(3).split(u' ', Qt::SkipEmptyParts);
            DialectCase c;
            c.name = words.value(0);
            for (const QString& w : words.mid(1)) {
                if (w == u"unicode")
                    c.unicode = true;
                else if (w == u"seq")
                    c.sequences = true;
                else if (w == u"script")
                    c.script = true;
                else if (w == u"malformed")
                    c.malformed = true;
                else if (w.startsWith(QStringLiteral("engine=")))
                    c.engine = w.mid(7);
                else
                    throw std::runtime_error("unknown option " + w.toStdString());
            }
            // Filled in after all options are read, so an explicit engine wins whether it stands
            // before or after "seq".
            if (c.sequences && c.engine.isEmpty()) c.engine = QStringLiteral("11.0.2100.60");
            cases.push_back(c);
        } else if (!cases.empty() && kSections.contains(line)) {
            flush();
            section = line;
        } else if (!section.isEmpty()) {
            // "A\n" at the end of the file splits into "A" and "", and only that last "" is
            // dropped. A blank line before a later heading is kept.
            if (i == lines.size() - 1 && line.isEmpty()) continue; // the file's own last line break
            body << line;
        }
    }
    flush();
    return cases;
}

QString ConvertForMSSQL(const DialectCase& c, const QString& sql) {
    DialectSettingsGuard guard;
    DialectIsUnicode = c.unicode;
    DialectUseSequences = c.sequences;
    FakeDialectConnection mssql(QStringLiteral("MSSQL"), c.engine);
    return ConvertSQLDialect(&mssql, sql);
}
