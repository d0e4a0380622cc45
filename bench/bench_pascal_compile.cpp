// What a script costs before it runs: the lexer on a large text (time per token, beside a plain walk over the same
// characters), a ten-line script compiled with every standard import (registered anew for the compile, as the
// baseline, and taken from the shared table), and the script host's compile of a ten-line and a 1,000-line script.

#include "controls/RYFormHeader.h"
#include "controls/RyImageList.h"
#include "controls/RyStorage.h"
#include "core/RyXML.h"
#include "core/RyXMLClass.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "general/RyGenelU.h"
#include "platform/pascal/PsLexer.h"
#include "platform/pascal/PsScript.h"
#include "platform/pascal_imports/StandardImports.h"
#include "scripting/RyPSClassRecorderU.h"
#include "scripting/RyPascalScriptU.h"

#include <benchmark/benchmark.h>

namespace {

const char* kTenLines = R"(var Names: TStringList;
function Describe(n: Integer): string;
var i: Integer;
begin
  Result := '';
  for i := 1 to n do Result := Result + IntToStr(i) + ',';
end;
procedure Fill; begin Names := TStringList.Create; Names.Add(Describe(3)); end;
begin
end.)";

// A routine of ten lines, numbered, as the family's scripts look: SQL texts, Turkish messages, comments.
QString routine(int n) {
    return QStringLiteral("function Calc%1(a, b: Integer; const s: string): string;\n"
                          "var i, t: Integer; l: TStringList; { sayaç ve liste }\n"
                          "begin\n"
                          "  t := 0; // toplam\n"
                          "  for i := a to b do if i mod 3 = 0 then t := t + i * 2 else t := t - 1;\n"
                          "  l := TStringList.Create;\n"
                          "  try l.Add('SELECT STOK_KODU, STOK_ADI, BIRIM_FIYAT FROM STOK_KARTLARI WHERE DURUM = 1 "
                          "AND GRUP_KODU = ' + QuotedStr(s) + ' ORDER BY STOK_ADI'); l.Add(IntToStr(t));\n"
                          "  Result := UpperCase(Trim(l.Text)) + 'Kayıt bulunamadı, lütfen tekrar deneyiniz. %1';\n"
                          "  finally l.Free; end;\n"
                          "end;\n")
        .arg(n);
}

// A script of `lines` lines (declarations only; the host adds the main block).
QString declarations(int lines) {
    QString text;
    for (int i = 0; i < lines / 10; ++i)
        text += routine(i);
    return text;
}

void BM_Lexer(benchmark::State& state) {
    const QString text = declarations(1000).repeated(10);
    size_t tokens = 0;
    for (auto _ : state) {
        pascal::Lexer lx;
        const std::vector<pascal::Token> out = lx.run(text);
        tokens = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["tokens"] = double(tokens);
    state.counters["per_token"] =
        benchmark::Counter(double(tokens), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Lexer)->Unit(benchmark::kMillisecond);

// The baseline of the lexer: a walk over the same characters that only tells letters from the rest.
void BM_LexerBaseline_CharacterWalk(benchmark::State& state) {
    const QString text = declarations(1000).repeated(10);
    for (auto _ : state) {
        size_t letters = 0;
        for (QChar c : text)
            letters += c.isLetter();
        benchmark::DoNotOptimize(letters);
    }
}
BENCHMARK(BM_LexerBaseline_CharacterWalk)->Unit(benchmark::kMillisecond);

bool compileWith(bool shared) {
    pascal::TPSScript ps;
    if (shared) {
        ps.OnCompImport = [](pascal::TPSScript&, pascal::TPSPascalCompiler& x) { psimports::ImportStandard(x); };
        ps.OnExecImport = [](pascal::TPSScript&, pascal::TPSExec& x) { psimports::BindStandard(x); };
    } else {
        ps.OnCompImport = [](pascal::TPSScript&, pascal::TPSPascalCompiler& x) { psimports::ImportStandardAnew(x); };
        ps.OnExecImport = [](pascal::TPSScript&, pascal::TPSExec& x) { psimports::BindStandardAnew(x); };
    }
    ps.Script = QString::fromLatin1(kTenLines).split(u'\n');
    return ps.Compile();
}

// The baseline: every standard import registered anew for the compile.
void BM_CompileTenLines_ImportsRegisteredAnew(benchmark::State& state) {
    for (auto _ : state)
        if (!compileWith(false)) state.SkipWithError("compile failed");
}
BENCHMARK(BM_CompileTenLines_ImportsRegisteredAnew)->Unit(benchmark::kMicrosecond);

void BM_CompileTenLines_SharedImports(benchmark::State& state) {
    for (auto _ : state)
        if (!compileWith(true)) state.SkipWithError("compile failed");
}
BENCHMARK(BM_CompileTenLines_SharedImports)->Unit(benchmark::kMicrosecond);

// The host as a program uses it: every family class recorded, the general component set.
// The same 1,000-line script compiled by a script component with the standard imports only.
void BM_Compile1000Lines_SharedImports(benchmark::State& state) {
    const QStringList lines = QString(declarations(1000) + QStringLiteral("begin end.")).split(u'\n');
    for (auto _ : state) {
        pascal::TPSScript ps;
        ps.OnCompImport = [](pascal::TPSScript&, pascal::TPSPascalCompiler& x) { psimports::ImportStandard(x); };
        ps.OnExecImport = [](pascal::TPSScript&, pascal::TPSExec& x) { psimports::BindStandard(x); };
        ps.Script = lines;
        if (!ps.Compile()) state.SkipWithError("compile failed");
    }
}
BENCHMARK(BM_Compile1000Lines_SharedImports)->Unit(benchmark::kMillisecond);

void hostCompile(benchmark::State& state, const QString& text) {
    static const bool offered = [] {
        scripting::RegisterRyClasses({&general::TRyGenelCmp::staticMetaObject, &core::TRyXML::staticMetaObject,
                                      &core::TRyXMLClass::staticMetaObject, &core::TRyXMLNode::staticMetaObject,
                                      &data::TRyAdQuery::staticMetaObject, &data::TRyAdConnection::staticMetaObject,
                                      &controls::TRYFormHeader::staticMetaObject,
                                      &controls::TMenuItem::staticMetaObject, &controls::TImageList::staticMetaObject,
                                      &controls::TRyStorage::staticMetaObject},
                                     true);
        return true;
    }();
    (void)offered;
    general::TRyGenelCmp genel;
    scripting::TRyPascalScript host;
    host.SetComponent(&genel, nullptr);
    host.FRegisterAllClass = true;
    for (auto _ : state) {
        const scripting::TCompileResult r = host.Compile(text);
        if (!r.Compile) state.SkipWithError(qPrintable(r.HataMsg));
    }
}

void BM_HostCompile_TenLines(benchmark::State& state) {
    hostCompile(state, QString::fromLatin1(kTenLines).section(u'\n', 0, -3));
}
BENCHMARK(BM_HostCompile_TenLines)->Unit(benchmark::kMicrosecond);

void BM_HostCompile_1000Lines(benchmark::State& state) {
    hostCompile(state, declarations(1000));
}
BENCHMARK(BM_HostCompile_1000Lines)->Unit(benchmark::kMillisecond);

} // namespace
