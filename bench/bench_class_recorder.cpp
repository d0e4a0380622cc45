// The class recorder: the first walk of every family class (once per process, as at start-up), and a script compiled
// with every recorded class declared beside the same script compiled with the standard imports alone.

#include "controls/RYFormHeader.h"
#include "controls/RyImageList.h"
#include "controls/RyStorage.h"
#include "core/RyXML.h"
#include "core/RyXMLClass.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "general/RyGenelU.h"
#include "platform/pascal/PsScript.h"
#include "platform/pascal_imports/StandardImports.h"
#include "scripting/RyPSClassRecorderU.h"
#include "scripting/RyPsHelperU.h"

#include <benchmark/benchmark.h>

using namespace data;

namespace {

// The text uses the two recorded classes as parameter types and touches three of their members:
// MesajTipi, NodeExists and GetValue. A further member used here must also be declared by hand in
// compile(), or the build without the recorder no longer compiles it.
const char* kScript = R"(
function Describe(G: TRyGenelCmp; X: TRyXML): string;
var L: TStringList;
begin
  L := TStringList.Create;
  try
    L.Add(IntToStr(G.MesajTipi));
    if X.NodeExists(['Ayar']) then L.Add(X.GetValue(['Ayar'], 'Renk'));
    Result := L.Text;
  finally
    L.Free;
  end;
end;
begin
end.
)";

void offer() {
    // The initialiser of the static runs on the first call only, so each benchmark can call this
    // without registering the list twice in one process.
    static const bool once = [] {
        scripting::RegisterRyClasses({&general::TRyGenelCmp::staticMetaObject, &core::TRyXML::staticMetaObject,
                                      &core::TRyXMLClass::staticMetaObject, &core::TRyXMLNode::staticMetaObject,
                                      &TRyAdQuery::staticMetaObject, &TRyAdConnection::staticMetaObject,
                                      &controls::TRYFormHeader::staticMetaObject,
                                      &controls::TMenuItem::staticMetaObject, &controls::TImageList::staticMetaObject,
                                      &controls::TRyStorage::staticMetaObject},
                                     true);
        return true;
    }();
    (void)once;
}

// Compiles kScript in a new TPSScript and returns whether that succeeded; the script is never run.
// The declarations are made in the OnCompImport hook, so the hook has to be set before Compile()
// is called, and their cost is part of what the two compile benchmarks time.
bool compile(bool recorder) {
    pascal::TPSScript ps;
    ps.OnCompImport = [recorder](pascal::TPSScript&, pascal::TPSPascalCompiler& x) {
        if (recorder) scripting::CompRegisterClasses(x, {}, true);
        psimports::ImportStandard(x);
        scripting::RegisterHelperClasses(x);
        // without the recorder the script's classes are declared empty, so the same text compiles
        for (const char* name : {"TRyGenelCmp", "TRyXML"})
            if (!x.FindClass(QString::fromLatin1(name))) x.AddClass(QString::fromLatin1(name), x.cObject);
        // Stands in for the recorder with just the members the script names. The empty native
        // functions are enough because only the declarations matter to a compile that is not
        // followed by a run.
        if (!recorder) {
            pascal::ClassInfo* g = x.FindClass(QStringLiteral("TRyGenelCmp"));
            x.RegisterProperty(g, QStringLiteral("MesajTipi"), QStringLiteral("Integer"), pascal::NativeFn(),
                               pascal::NativeFn());
            pascal::ClassInfo* xml = x.FindClass(QStringLiteral("TRyXML"));
            x.RegisterMethod(xml, QStringLiteral("function NodeExists(ANodes : Array Of String) : Boolean;"), {});
            x.RegisterMethod(
                xml, QStringLiteral("function GetValue(ANodes : Array Of String; ANodeName: String) : string;"), {});
        }
    };
    // The text is read as Latin-1, so it has to stay plain ASCII: a UTF-8 letter of two bytes
    // would arrive as two characters.
    ps.Script = QString::fromLatin1(kScript).split(u'\n');
    return ps.Compile();
}

void BM_FirstWalkOfAllClasses(benchmark::State& state) {
    offer();
    for (auto _ : state) {
        pascal::TPSPascalCompiler x;
        scripting::CompRegisterClasses(x, {}, true);
        state.counters["classes"] = double(scripting::ClassInfoList().size());
    }
}
// One iteration, because a second would no longer be a first walk. It is also registered ahead of
// the other benchmarks that call CompRegisterClasses, which would otherwise have done the walk
// before it.
BENCHMARK(BM_FirstWalkOfAllClasses)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same call as in the first-walk benchmark, repeated after that walk is done. Each iteration
// starts from a new compiler, whose construction and destruction are timed too.
void BM_RegisterAllClasses(benchmark::State& state) {
    offer();
    for (auto _ : state) {
        pascal::TPSPascalCompiler x;
        scripting::CompRegisterClasses(x, {}, true);
        benchmark::DoNotOptimize(x.FindClass(QStringLiteral("TRyGenelCmp")));
    }
}
BENCHMARK(BM_RegisterAllClasses)->Unit(benchmark::kMillisecond);

void BM_CompileWithAllClasses(benchmark::State& state) {
    offer();
    for (auto _ : state)
        if (!compile(true)) state.SkipWithError("compile failed");
}
BENCHMARK(BM_CompileWithAllClasses)->Unit(benchmark::kMillisecond);

// Does not call offer(), since compile(false) leaves CompRegisterClasses out. Set against
// BM_CompileWithAllClasses, the difference is what the recorder's declarations add to one compile,
// less the few made by hand here.
void BM_CompileWithoutRecorder(benchmark::State& state) {
    for (auto _ : state)
        if (!compile(false)) state.SkipWithError("compile failed");
}
BENCHMARK(BM_CompileWithoutRecorder)->Unit(benchmark::kMillisecond);

} // namespace
