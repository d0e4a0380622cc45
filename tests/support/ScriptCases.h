#pragma once
// Script cases kept in text files: each case gives the script text and the expected output (lines written by
// Print), compile errors or the run-time error text.
//
// Case format:
//   ### name
//   <script lines>
//   >>>
//   <expected lines>
// An expected line "!runtime <text>" is the run-time error text after the printed lines; lines starting with
// "[Error]" are the compile errors in order. A case named "later: name" waits for an engine feature and is
// reported as skipped.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <string>
#include <vector>

namespace scriptcases {

struct ScriptCase {
    std::string name;
    QString file;
    QString script;
    QStringList expected;
    bool later = false;
};

inline std::vector<ScriptCase> Load(const QString& folder, const QString& pattern = QStringLiteral("*.txt")) {
    std::vector<ScriptCase> cases;
    QDir dir(folder);
    for (const QString& f : dir.entryList({pattern}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        ScriptCase* cur = nullptr;
        bool inExpected = false;
        QStringList script;
        for (QString line : lines) {
            if (line.endsWith(u'\r')) line.chop(1);
            if (line.startsWith(QLatin1String("### "))) {
                if (cur) cur->script = script.join(u'\n');
                cases.push_back({});
                cur = &cases.back();
                QString title = line.mid(4).trimmed();
                if (title.startsWith(QLatin1String("later:"))) {
                    cur->later = true;
                    title = title.mid(6).trimmed();
                }
                cur->name = QString(QFileInfo(f).baseName() + u'_' + title).toStdString();
                cur->file = f;
                script.clear();
                inExpected = false;
            } else if (!cur) {
                continue;
            } else if (line == QLatin1String(">>>")) {
                inExpected = true;
            } else if (inExpected) {
                if (!line.isEmpty()) cur->expected << line;
            } else {
                script << line;
            }
        }
        if (cur) cur->script = script.join(u'\n');
    }
    return cases;
}

// A test name made of the case name's letters and digits.
inline std::string TestName(const std::string& name) {
    std::string n = name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

} // namespace scriptcases
