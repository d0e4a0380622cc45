// The same small programs in the script engine and in Lua 5.4, in one run: recursive Fibonacci, a loop
// over an array and string building. Lua runs in-process through its shared library (liblua5.4),
// loaded at run time so the benchmark needs no extra link flags.

#include "platform/pascal/PsScript.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdint>

using namespace pascal;

namespace {

// ArraySum returns Int64 because for 100,000 elements the sum is n * (n - 1) = 9,999,900,000, too
// large for 32 bits. The main block is empty: the script only declares routines to be called by
// name.
const char* kPascal = R"(
function Fib(n: Integer): Integer;
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;

function ArraySum(n: Integer): Int64;
var a: array of Integer; i: Integer;
begin
  SetLength(a, n);
  for i := 0 to n - 1 do a[i] := i * 2;
  Result := 0;
  for i := 0 to n - 1 do Result := Result + a[i];
end;

function Build(n: Integer): Integer;
var s: string; i: Integer;
begin
  s := '';
  for i := 1 to n do s := s + IntToStr(i mod 10) + ',';
  Result := Length(s);
end;

begin
end.
)";

// Has to keep the same names, loop bounds and results as the Pascal text, since the same name and
// argument are passed to both. The functions are global so that getglobal finds them.
const char* kLua = R"(
function Fib(n)
  if n < 2 then return n else return Fib(n - 1) + Fib(n - 2) end
end

function ArraySum(n)
  local a = {}
  for i = 0, n - 1 do a[i] = i * 2 end
  local r = 0
  for i = 0, n - 1 do r = r + a[i] end
  return r
end

function Build(n)
  local s = ''
  for i = 1, n do s = s .. tostring(i % 10) .. ',' end
  return #s
end
)";

// The few entry points of the Lua C API the benchmark uses.
struct LuaApi {
    using State = void;
    // These signatures are written by hand in place of Lua's header and must match the 5.4 binary
    // interface; the compiler can't check them against the library.
    State* (*newstate)() = nullptr;
    void (*openlibs)(State*) = nullptr;
    int (*loadstring)(State*, const char*) = nullptr;
    // lua_pcall is a macro in 5.4, so the function behind it is loaded; the last two arguments,
    // context and continuation, are passed as 0 and null.
    int (*pcallk)(State*, int, int, int, intptr_t, void*) = nullptr;
    int (*getglobal)(State*, const char*) = nullptr;
    void (*pushinteger)(State*, long long) = nullptr;
    long long (*tointegerx)(State*, int, int*) = nullptr;
    void (*settop)(State*, int) = nullptr;
    void (*close)(State*) = nullptr;
    // Stays null unless the library, its symbols and the script all loaded; runLua tests it before
    // any call.
    State* L = nullptr;

    LuaApi() {
        // Tries the versioned runtime name first, then the plain name. The handle is not closed,
        // because the pointers taken from it are used until the destructor.
        void* h = dlopen("liblua5.4.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!h) h = dlopen("liblua5.4.so", RTLD_NOW | RTLD_LOCAL);
        if (!h) return;
        // Takes the pointer type from the member passed in, so one lambda serves every signature;
        // a missing symbol leaves that member null.
        auto sym = [h](auto& fn, const char* name) {
            fn = reinterpret_cast<std::decay_t<decltype(fn)>>(dlsym(h, name));
        };
        sym(newstate, "luaL_newstate");
        sym(openlibs, "luaL_openlibs");
        sym(loadstring, "luaL_loadstring");
        sym(pcallk, "lua_pcallk");
        sym(getglobal, "lua_getglobal");
        sym(pushinteger, "lua_pushinteger");
        sym(tointegerx, "lua_tointegerx");
        sym(settop, "lua_settop");
        sym(close, "lua_close");
        if (!newstate || !openlibs || !loadstring || !pcallk || !getglobal || !pushinteger || !tointegerx || !settop ||
            !close)
            return;
        L = newstate();
        openlibs(L);
        // Loading only compiles the text; running the chunk is what defines the three functions.
        // On failure the state is closed and L cleared, so the destructor doesn't close it again.
        if (loadstring(L, kLua) != 0 || pcallk(L, 0, 0, 0, 0, nullptr) != 0) {
            close(L);
            L = nullptr;
        }
    }
    ~LuaApi() {
        if (L) close(L);
    }
    // The function and then its argument are pushed; pcallk replaces both with one result, or with
    // an error message. Either way settop(L, 0) empties the stack, so repeated calls don't grow
    // it. A failed call returns -1.
    long long call(const char* fn, long long arg) {
        getglobal(L, fn);
        pushinteger(L, arg);
        if (pcallk(L, 1, 1, 0, 0, nullptr) != 0) {
            settop(L, 0);
            return -1;
        }
        long long r = tointegerx(L, -1, nullptr);
        settop(L, 0);
        return r;
    }
};

LuaApi& lua() {
    static LuaApi api;
    return api;
}

// Compiled and executed once, on first use; a failure aborts the whole run, unlike a missing Lua
// library, which only skips its benchmarks.
TPSScript& script() {
    static TPSScript* ps = [] {
        auto* s = new TPSScript;
        s->Script = QString::fromLatin1(kPascal).split(u'\n');
        if (!s->Compile() || !s->Execute()) abort();
        return s;
    }();
    return *ps;
}

void runPascal(benchmark::State& state, const char* fn) {
    // The routine is looked up once, outside the timing, whereas each Lua call looks its function
    // up by name again.
    TPSProcHandle proc = script().GetProcMethod(QLatin1String(fn));
    for (auto _ : state)
        benchmark::DoNotOptimize(proc({Value::fromInt(state.range(0))}).i());
}

void runLua(benchmark::State& state, const char* fn) {
    if (!lua().L) {
        state.SkipWithError("liblua5.4 not available");
        // SkipWithError only marks the run; the return keeps the loop from calling through null
        // pointers.
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(lua().call(fn, state.range(0)));
}

void BM_Fib_Pascal(benchmark::State& s) {
    runPascal(s, "Fib");
}
void BM_Fib_Lua(benchmark::State& s) {
    runLua(s, "Fib");
}
void BM_ArraySum_Pascal(benchmark::State& s) {
    runPascal(s, "ArraySum");
}
void BM_ArraySum_Lua(benchmark::State& s) {
    runLua(s, "ArraySum");
}
void BM_StringBuild_Pascal(benchmark::State& s) {
    runPascal(s, "Build");
}
void BM_StringBuild_Lua(benchmark::State& s) {
    runLua(s, "Build");
}

} // namespace

// Both sides of a pair must take the same argument to be comparable. Fib(25) is 75,025 and takes
// 242,785 calls, so this pair mostly measures call cost.
BENCHMARK(BM_Fib_Pascal)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fib_Lua)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArraySum_Pascal)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArraySum_Lua)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringBuild_Pascal)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringBuild_Lua)->Arg(20000)->Unit(benchmark::kMillisecond);
