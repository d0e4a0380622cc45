// Long chains of siblings, as generated scripts hold them: else-if chains and operator chains of thousands of
// elements compile, run and are freed; they are no nesting. Each case runs in a child process, so that a crash
// (an exhausted stack) fails the case instead of ending the test program, on a thread with a small stack.

#include "platform/pascal/PsScript.h"
#include "support/HangGuard.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <pthread.h>

using namespace pascal;

namespace {

QString rep(const QString& s, int n) {
    return s.repeated(n);
}

// "if n = 0 then Result := 'b0' else if n = 1 then ..." with `branches` branches and a final else.
QString elseIfChain(int branches) {
    QString body;
    for (int i = 0; i < branches; ++i)
        body += QStringLiteral("if n = %1 then Result := 'b%1' else\n").arg(i);
    return QStringLiteral("function Pick(n: Integer): string;\nbegin\n") + body +
           QStringLiteral("Result := 'none';\nend;\n"
                          "procedure Main;\nbegin Print(Pick(0) + ' ' + Pick(%1) + ' ' + Pick(%2)); end;\n")
               .arg(branches - 1)
               .arg(branches);
}

struct Case {
    const char* name;
    QString text; // declarations with a procedure Main
    QString printed;
};

// Compiles the text, runs Main and compares what it printed; reports to standard error.
bool runCase(const Case& c) {
    TPSScript ps;
    QString out;
    ps.AddFunction(QStringLiteral("procedure Print(const S: string);"), [&out](NativeCall& call) {
        out += call[0].s();
        return Value();
    });
    ps.Script = QString(c.text + QStringLiteral("\nbegin end.")).split(u'\n');
    if (!ps.Compile()) {
        for (int i = 0; i < ps.CompilerMessageCount(); ++i)
            std::fprintf(stderr, "%s: %s\n", c.name, qPrintable(ps.CompilerMessages(i).MessageToString()));
        return false;
    }
    if (!ps.Execute()) {
        std::fprintf(stderr, "%s: %s\n", c.name, qPrintable(ps.ExecErrorToString()));
        return false;
    }
    bool ok = false;
    ps.ExecuteFunction({}, QStringLiteral("Main"), &ok);
    if (!ok) std::fprintf(stderr, "%s: %s\n", c.name, qPrintable(ps.ExecErrorToString()));
    if (out != c.printed)
        std::fprintf(stderr, "%s: printed '%s', expected '%s'\n", c.name, qPrintable(out.left(200)),
                     qPrintable(c.printed));
    return ok && out == c.printed;
}

// Runs the case on a thread with a small stack (256 KB): any pass that recursed once per element of a chain of
// thousands would exhaust it.
bool onSmallStack(const Case& c) {
    struct Run {
        const Case* c;
        bool ok = false;
    } run{&c};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    const bool started = pthread_create(
                             &thread, &attr,
                             [](void* p) -> void* {
                                 auto* r = static_cast<Run*>(p);
                                 r->ok = runCase(*r->c);
                                 return nullptr;
                             },
                             &run) == 0;
    pthread_attr_destroy(&attr);
    if (started) pthread_join(thread, nullptr);
    return started && run.ok;
}

void inChildProcess(const Case& c) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HangGuard guard(c.name, 120);
            std::_Exit(onSmallStack(c) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.name;
}

} // namespace

TEST(DeepChainsDeathTest, ElseIfChainsCompileAndRun) {
    inChildProcess({"2000 branches", elseIfChain(2000), QStringLiteral("b0 b1999 none")});
    inChildProcess({"20000 branches of blocks",
                    QStringLiteral("procedure Main; var n: Integer; s: string; begin n := 19999;\n") +
                        rep(QStringLiteral("if n = 0 then begin s := 'zero'; end else "), 19999) +
                        QStringLiteral("if n = 19999 then s := 'last' else s := 'none';\nPrint(s); end;"),
                    QStringLiteral("last")});
}

TEST(DeepChainsDeathTest, OperatorChainsCompileRunAndAreFreed) {
    const int n = 10000;
    const Case cases[] = {
        {"constant sum",
         QStringLiteral("procedure Main; var x: Integer; begin x := 0") + rep(QStringLiteral(" + 1"), n - 1) +
             QStringLiteral("; Print(IntToStr(x)); end;"),
         QStringLiteral("9999")},
        {"sum over a variable",
         QStringLiteral("procedure Main; var x, y: Integer; begin y := 5; x := y") +
             rep(QStringLiteral(" + 1"), n - 1) + QStringLiteral("; Print(IntToStr(x)); end;"),
         QStringLiteral("10004")},
        {"integers widened to floating numbers",
         QStringLiteral("procedure Main; var y: Integer; f: Double; begin y := 1; f := y") +
             rep(QStringLiteral(" - y + 1"), n / 2) + rep(QStringLiteral(" + 0.5"), n / 2) +
             QStringLiteral("; Print(FloatToStr(f)); end;"),
         QStringLiteral("2501")},
        {"strings",
         QStringLiteral("procedure Main; var s, t: string; begin s := 'x'; t := s") +
             rep(QStringLiteral(" + 'ab'"), n) + QStringLiteral("; Print(IntToStr(Length(t)) + Copy(t, 1, 5)); end;"),
         QStringLiteral("20001xabab")},
        {"truth values",
         QStringLiteral("procedure Main; var y: Integer; b: Boolean; begin y := 3; b := (y > 0)") +
             rep(QStringLiteral(" and (y > 1) or (y < 0)"), n / 2) +
             QStringLiteral("; if b then Print('yes') else Print('no'); end;"),
         QStringLiteral("yes")},
        {"products",
         QStringLiteral("procedure Main; var y: Int64; begin y := 2; y := y") + rep(QStringLiteral(" * 1"), n) +
             QStringLiteral(" * y; Print(IntToStr(y)); end;"),
         QStringLiteral("4")},
        // the same chain entered again by a call inside it, and left by an exception inside it
        {"recursion inside the chain",
         QStringLiteral("function F(n: Integer): Integer; begin if n <= 0 then Result := 0 else Result := 1") +
             rep(QStringLiteral(" + 0"), 50) + QStringLiteral(" + F(n - 1)") + rep(QStringLiteral(" + 1"), 50) +
             QStringLiteral(";\nend;\nfunction G(d: Integer): Integer; begin Result := 1") +
             rep(QStringLiteral(" + 1"), 50) + QStringLiteral(" + 100 div d") + rep(QStringLiteral(" + 1"), 50) +
             QStringLiteral(
                 ";\nend;\nprocedure Main; begin\n try G(0); except Print('caught '); end;\n Print(IntToStr(F(3)) "
                 "+ ' ' + IntToStr(G(1))); end;"),
         QStringLiteral("caught 153 201")},
    };
    for (const Case& c : cases)
        inChildProcess(c);
}
