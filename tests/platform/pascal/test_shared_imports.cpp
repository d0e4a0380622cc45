// Registrations made once and shared by every compile that takes them: a compile sees them as if it had made them
// itself, a compile that changes one of their classes changes its own copy only, and a compile whose own
// declarations would make them come out differently declares them anew.

#include "platform/pascal/PsCompiler.h"
#include "platform/pascal/PsScript.h"

#include <gtest/gtest.h>

using namespace pascal;

namespace {

// A small import: a class with a method and a property, a subclass, an enumeration, a routine bound at run time
// and a declaration that is made only when its name is unknown.
void declareShop(TPSPascalCompiler& c) {
    ClassInfo* item = c.AddClass(QStringLiteral("TItem"), c.cObject);
    c.RegisterMethod(item, QStringLiteral("constructor Create"), [](NativeCall& call) {
        auto* o = new ObjectData;
        o->cls = call.cls;
        o->fields.push_back(Value::fromInt(5));
        return Value::fromObj(o);
    });
    c.RegisterProperty(
        item, QStringLiteral("Price"), QStringLiteral("Integer"),
        [](NativeCall& call) { return call.self.obj()->fields[0]; },
        [](NativeCall& call) {
            call.self.obj()->fields[0] = Value::fromInt(call[0].i());
            return Value();
        });
    c.AddClass(QStringLiteral("TBook"), item);
    c.AddTypeS(QStringLiteral("TSize"), QStringLiteral("(szSmall, szLarge)"));
    c.AddFunction(QStringLiteral("function Tax(Price: Integer): Integer;"));
    if (!c.FindType(QStringLiteral("TMoney"))) c.AddTypeS(QStringLiteral("TMoney"), QStringLiteral("Currency"));
}

void bindShop(TPSExec& x) {
    x.RegisterDelphiFunction(QStringLiteral("Tax"), [](NativeCall& c) { return Value::fromInt(c[0].i() / 10); });
}

const std::shared_ptr<const TPSImportSet>& shop() {
    static const auto set = TPSImportSet::Build(declareShop, bindShop, TPSImportSet::System());
    return set;
}

const char* kScript = R"(
var B: TBook; I: TItem; S: TSize; M: TMoney;
function Describe: string;
begin
  B := TBook.Create;
  B.Price := 120;
  I := B;
  S := szLarge;
  M := 2.5;
  Result := IntToStr(I.Price) + ' ' + IntToStr(Tax(I.Price)) + ' ' + IntToStr(Ord(S)) + ' ' + CurrToStr(M);
  if I is TBook then Result := Result + ' book';
end;
begin
end.)";

struct ShopRun {
    bool used = false;
    bool compiled = false;
    QString out;
    QString errors;
};

// Compiles kScript with the shop import (shared, or declared anew) and `extra` declarations made before it, then
// runs Describe.
ShopRun runShop(bool shared, const std::function<void(TPSPascalCompiler&)>& before = {},
                const std::function<void(TPSPascalCompiler&)>& after = {}) {
    ShopRun r;
    TPSScript ps;
    ps.OnCompImport = [&](TPSScript&, TPSPascalCompiler& c) {
        if (before) before(c);
        r.used = shared && c.Use(shop());
        if (!r.used) declareShop(c);
        if (after) after(c);
    };
    ps.OnExecImport = [&](TPSScript&, TPSExec& x) {
        if (r.used)
            x.UseBindings(shop());
        else
            bindShop(x);
    };
    ps.Script = QString::fromLatin1(kScript).split(u'\n');
    r.compiled = ps.Compile() && ps.Execute();
    for (int i = 0; i < ps.CompilerMessageCount(); ++i)
        r.errors += ps.CompilerMessages(i).MessageToString() + u'\n';
    if (!r.compiled) return r;
    bool ok = false;
    r.out = ps.ExecuteFunction({}, QStringLiteral("Describe"), &ok).s();
    if (!ok) r.errors += ps.ExecErrorToString();
    return r;
}

} // namespace

TEST(SharedImports, ACompileOverTheSetRunsAsOneThatDeclaredItAnew) {
    const ShopRun shared = runShop(true);
    const ShopRun anew = runShop(false);
    EXPECT_TRUE(shared.used);
    EXPECT_TRUE(shared.compiled) << shared.errors.toStdString();
    EXPECT_EQ(shared.out, QStringLiteral("120 12 1 2,5 book"));
    EXPECT_EQ(shared.out, anew.out);
}

TEST(SharedImports, AClassChangedByOneCompileStaysTheSameClassThereAndUnchangedForOthers) {
    // the first compile gives the shared TItem a method and its root a property: in its own copies
    const ShopRun changed = runShop(true, {}, [](TPSPascalCompiler& c) {
        c.RegisterMethod(c.FindClass(QStringLiteral("TItem")), QStringLiteral("function Twice: Integer"),
                         [](NativeCall& call) { return Value::fromInt(call.self.obj()->fields[0].i() * 2); });
        c.RegisterProperty(c.FindClass(QStringLiteral("TObject")), QStringLiteral("Tag"), QStringLiteral("Integer"),
                           [](NativeCall&) { return Value::fromInt(7); }, {});
    });
    EXPECT_TRUE(changed.compiled) << changed.errors.toStdString();

    TPSScript ps;
    ps.OnCompImport = [](TPSScript&, TPSPascalCompiler& c) {
        ASSERT_TRUE(c.Use(shop()));
        ClassInfo* item = c.FindClass(QStringLiteral("TItem"));
        c.RegisterMethod(item, QStringLiteral("function Twice: Integer"),
                         [](NativeCall& call) { return Value::fromInt(call.self.obj()->fields[0].i() * 2); });
        // the shared class itself is untouched: another compile over the set does not see the method
        TPSPascalCompiler other;
        ASSERT_TRUE(other.Use(TPSImportSet::System()));
        ASSERT_TRUE(other.Use(shop()));
        EXPECT_EQ(other.FindMethod(other.FindClass(QStringLiteral("TItem")), QStringLiteral("Twice")), nullptr);
        EXPECT_EQ(other.FindProp(other.FindClass(QStringLiteral("TBook")), QStringLiteral("Tag")), nullptr);
    };
    ps.OnExecImport = [](TPSScript&, TPSExec& x) { x.UseBindings(shop()); };
    // a TBook (a shared class) reaches the method of the copied TItem, and is a TItem for assignments, casts and
    // exception handlers
    ps.Script = QString::fromLatin1(R"(
var B: TBook; I: TItem; s: string;
begin
  B := TBook.Create;
  I := B;
  s := IntToStr(B.Twice) + ' ' + IntToStr(TItem(B).Twice);
  if B is TItem then s := s + ' item';
  I := B as TItem;
  try
    raise Exception.Create('x');
  except
    on E: Exception do s := s + ' ' + E.ClassName;
  end;
  SetResult(s);
end.)")
                    .split(u'\n');
    QString result;
    ps.AddFunction(QStringLiteral("procedure SetResult(const S: string);"), [&](NativeCall& c) {
        result = c[0].s();
        return Value();
    });
    ASSERT_TRUE(ps.Compile()) << (ps.CompilerMessageCount() ? ps.CompilerMessages(0).MessageToString().toStdString()
                                                            : std::string());
    ASSERT_TRUE(ps.Execute()) << ps.ExecErrorToString().toStdString();
    EXPECT_EQ(result, QStringLiteral("10 10 item Exception"));

    // and a later compile over the set finds neither change
    const ShopRun later = runShop(true, {}, [](TPSPascalCompiler& c) {
        EXPECT_EQ(c.FindMethod(c.FindClass(QStringLiteral("TBook")), QStringLiteral("Twice")), nullptr);
        EXPECT_EQ(c.FindProp(c.FindClass(QStringLiteral("TBook")), QStringLiteral("Tag")), nullptr);
    });
    EXPECT_EQ(later.out, QStringLiteral("120 12 1 2,5 book"));
}

TEST(SharedImports, OwnDeclarationsThatTheSetDependsOnMakeTheCompileDeclareItAnew) {
    struct Row {
        const char* name;
        std::function<void(TPSPascalCompiler&)> before;
    };
    const Row rows[] = {
        // declared already: the import leaves it alone, so TMoney stays a Double here
        {"a name the set looked up", [](TPSPascalCompiler& c) { c.AddTypeS("TMoney", "Double"); }},
        {"a class the set declares", [](TPSPascalCompiler& c) { c.AddClass("TItem", c.cObject); }},
        {"a routine the set declares",
         [](TPSPascalCompiler& c) { c.AddFunction("function Tax(Price: Integer): Integer;"); }},
    };
    for (const Row& row : rows) {
        const ShopRun r = runShop(true, row.before);
        const ShopRun anew = runShop(false, row.before);
        EXPECT_FALSE(r.used) << row.name;
        EXPECT_TRUE(r.compiled) << row.name << ": " << r.errors.toStdString();
        EXPECT_EQ(r.out, anew.out) << row.name;
        EXPECT_EQ(r.errors, anew.errors) << row.name;
    }
    // a set built over other registrations is refused too
    TPSPascalCompiler bare; // over the core only, without the system routines
    EXPECT_FALSE(bare.Use(shop()));
    EXPECT_EQ(bare.FindClass(QStringLiteral("TItem")), nullptr);
}

TEST(SharedImports, BindingsFollowTheOrderTheyWereMadeIn) {
    TPSExec x;
    const NativeFn mine = [](NativeCall&) { return Value::fromInt(1); };
    x.RegisterDelphiFunction(QStringLiteral("tax"), mine);
    x.UseBindings(shop()); // later: the set's binding wins
    NativeCall call;
    Value arg = Value::fromInt(50);
    call.args = &arg;
    call.count = 1;
    EXPECT_EQ(x.BindingOf(QStringLiteral("TAX"))(call).i(), 5);
    x.RegisterDelphiFunction(QStringLiteral("Tax"), mine); // later again: the single one wins
    EXPECT_EQ(x.BindingOf(QStringLiteral("Tax"))(call).i(), 1);
    EXPECT_FALSE(x.BindingOf(QStringLiteral("Missing")));
}

TEST(SharedImports, RegistrationErrorsAndUsedTypesOfTheSetReachEveryCompile) {
    static const auto broken = TPSImportSet::Build(
        [](TPSPascalCompiler& c) {
            c.AddFunction(QStringLiteral("function Size(L: TStringList): Integer;"));
            c.AddFunction(QStringLiteral("function Later: Integer;"));
        },
        {}, TPSImportSet::System());
    TPSScript ps;
    ps.OnCompImport = [](TPSScript&, TPSPascalCompiler& c) { EXPECT_TRUE(c.Use(broken)); };
    ps.Script = QStringList{QStringLiteral("begin end.")};
    EXPECT_FALSE(ps.Compile());
    ASSERT_EQ(ps.CompilerMessageCount(), 1);
    EXPECT_EQ(ps.CompilerMessages(0).Text,
              QStringLiteral("Unable to register function function Size(L: TStringList): Integer;"));

    QStringList used;
    TPSScript debug;
    debug.OnCompImport = [](TPSScript&, TPSPascalCompiler& c) { EXPECT_TRUE(c.Use(shop())); };
    debug.Script = QStringList{QStringLiteral("var B: TBook; begin end.")};
    ASSERT_TRUE(debug.Compile(true, &used));
    for (const char* name : {"Integer", "TBook"})
        EXPECT_TRUE(used.contains(QString::fromLatin1(name))) << name << ": " << used.join(u',').toStdString();
}
