#pragma once
// A script component with the standard imports, Print (lines collected in `out`) and TempDir (a fresh folder
// ending in "/").

#include "platform/pascal/PsScript.h"
#include "platform/pascal_imports/StandardImports.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>

struct ImportHost {
    pascal::TPSScript ps;
    QStringList out;
    QTemporaryDir temp;
    // extra declarations of a test, after the standard imports
    std::function<void(pascal::TPSPascalCompiler&)> extra;

    ImportHost() {
        ps.AddFunction(QStringLiteral("procedure Print(const S: string);"), [this](pascal::NativeCall& c) {
            out << c[0].s();
            return pascal::Value();
        });
        ps.AddFunction(QStringLiteral("function TempDir: string;"),
                       [this](pascal::NativeCall&) { return pascal::Value::fromStr(temp.path() + u'/'); });
        ps.OnCompImport = [this](pascal::TPSScript&, pascal::TPSPascalCompiler& x) {
            psimports::ImportStandard(x);
            if (extra) extra(x);
        };
        ps.OnExecImport = [](pascal::TPSScript&, pascal::TPSExec& x) { psimports::BindStandard(x); };
    }
    // Compiles and runs; compile errors and the run-time error text (CR LF as "|") go to `out`.
    bool run(const QString& text) {
        ps.Script = text.split(u'\n');
        if (!ps.Compile()) {
            for (int i = 0; i < ps.CompilerMessageCount(); ++i)
                out << ps.CompilerMessages(i).MessageToString();
            return false;
        }
        if (ps.Execute()) return true;
        out << QStringLiteral("!runtime ") + ps.ExecErrorToString().replace(QLatin1String("\r\n"), QLatin1String("|"));
        return false;
    }
};
