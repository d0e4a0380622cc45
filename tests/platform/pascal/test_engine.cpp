// How errors travel between native code and scripts, debug compiles, host variables, handles, the
// expression entry point, deep nesting, stop requests and library routines.

#include "platform/pascal/PsDll.h"
#include "platform/pascal/PsScript.h"
#include "platform/pascal/PsSystem.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>

using namespace pascal;

namespace {

// Put before an exception's message when it crosses between native code and script. The expected
// texts below count the crossings: P + "M" for one, P + P + "M" for two.
const QString P = QStringLiteral("Script Hatası :\r\n");

// A script component with Print and two natives that raise: Fail(class, message) raises normally,
// FailQuietly(message) first turns the re-raise switch off (as the class recorder's value conversion does).
struct Host {
    TPSScript ps;
    // What the script printed; run() also puts the compiler's messages here, so a script that does
    // not compile shows up in a comparison of the output.
    QStringList out;
    // Error texts handed to the engine's callback; stays empty until catchCallbacks() has been
    // called.
    QStringList callbacks;

    // The natives are added before any compile, since a script can only call what the compiler
    // knows. Print holds this object's address, so a Host must stay where it was built.
    Host() {
        ps.AddFunction(QStringLiteral("procedure Print(const S: string);"), [this](NativeCall& c) {
            out << c[0].s();
            return Value();
        });
        ps.AddFunction(QStringLiteral("procedure Fail(const ClassName, Msg: string);"),
                       [](NativeCall& c) -> Value { throwHostException(c[0].s(), c[1].s()); });
        ps.AddFunction(QStringLiteral("procedure FailQuietly(const Msg: string);"), [](NativeCall& c) -> Value {
            // The switch is a global, not a member of the script, so what is set here is visible
            // to all engines until it is set back.
            ReRaiseException = false;
            throw rtl::EConvertError(c[0].s());
        });
        // Called while compiling. TFoo has a method and a readable property, TOther is an
        // unrelated class for casts that must fail, and THelper is the class whose casts accept
        // other objects.
        ps.OnCompImport = [](TPSScript&, TPSPascalCompiler& c) {
            ClassInfo* foo = c.AddClass(QStringLiteral("TFoo"), c.cObject);
            c.RegisterMethod(foo, QStringLiteral("procedure Bar"), [](NativeCall&) { return Value(); });
            c.RegisterProperty(foo, QStringLiteral("Tag"), QStringLiteral("Integer"),
                               [](NativeCall&) { return Value::fromInt(7); }, {});
            c.AddClass(QStringLiteral("TOther"), c.cObject);
            c.AddClass(QStringLiteral("THelper"), c.cObject);
        };
    }
    // False means either that the text did not compile or that its main block ended in an error.
    // Tests that expect false therefore also check ExecErrorToString() or the output to tell which
    // it was.
    bool run(const QString& text) {
        ps.Script = text.split(u'\n');
        if (!ps.Compile()) {
            for (int i = 0; i < ps.CompilerMessageCount(); ++i)
                out << ps.CompilerMessages(i).MessageToString();
            return false;
        }
        return ps.Execute();
    }
    // The tests call this after run(), so only errors of later calls into the script are
    // collected.
    void catchCallbacks() {
        ps.Exec()->FOnExceptionRy = [this](const QString& t) { callbacks << t; };
    }
};

} // namespace

// The class name arrives unchanged, even for EMyOwnError, which the Host does not register; only
// the message gets the prefix. StrToInt shows that a routine of the library behaves like one added
// by the host.
TEST(NativeCalls, ExceptionsOfNativeRoutinesReachTheScriptWithThePrefix) {
    struct Row {
        const char* call;
        const char* expected;
    };
    const Row rows[] = {
        {"Fail('EConvertError', 'M')", "EConvertError|M"},
        {"Fail('Exception', 'plain')", "Exception|plain"},
        {"Fail('EMyOwnError', 'custom')", "EMyOwnError|custom"},
        {"StrToInt('z1')", "EConvertError|'z1' is not a valid integer value"},
    };
    // A new Host for each row keeps the printed lines of one row out of the next.
    for (const Row& r : rows) {
        Host h;
        ASSERT_TRUE(h.run(QStringLiteral("begin try %1; except on E: Exception do Print(E.ClassName + '|' + "
                                         "E.Message); end; end.")
                              .arg(QLatin1String(r.call))))
            << r.call;
        ASSERT_EQ(h.out.size(), 1) << r.call;
        const QString want = QLatin1String(r.expected);
        const int bar = want.indexOf(u'|');
        // The prefix belongs between class name and message. For "EConvertError|M" the bar is at
        // 13, so left(14) is "EConvertError|", then comes P, then "M".
        EXPECT_EQ(h.out[0], want.left(bar + 1) + P + want.mid(bar + 1)) << r.call;
    }
}

TEST(NativeCalls, SwitchOffSwallowsOneExceptionAndIsResetAfterTheCall) {
    Host h;
    // The first exception vanishes and the script goes on with Print('after'). The second one is
    // raised as usual, since the switch is on again by then; nothing catches it, so the main block
    // ends before 'never'.
    EXPECT_FALSE(h.run(QStringLiteral("begin FailQuietly('lost'); Print('after'); Fail('EConvertError', 'seen'); "
                                      "Print('never'); end.")));
    EXPECT_EQ(h.out, QStringList{QStringLiteral("after")});
    EXPECT_EQ(h.ps.ExecErrorToString(), QStringLiteral("EConvertError: ") + P + QStringLiteral("seen"));
    // Left off, the global would swallow an exception in a later test of the same process.
    EXPECT_TRUE(ReRaiseException);
}

// Calls a script procedure from native code and checks what the caller gets. The main block is
// empty, so whatever is thrown comes from the handle's call.
TEST(CallsFromNative, PendingExceptionsAndErrorsFollowTheReturnRule) {
    // An exception from a native routine is prefixed on entering the script and again on leaving
    // it, hence twice; one raised by the script itself only leaves, hence once. Engine errors have
    // no exception object and come as EPSException; a raised object that is no exception comes as
    // EScriptObject.
    enum Outcome { Returns, ThrowsPrefixedTwice, ThrowsPrefixedOnce, ThrowsEngine, ThrowsObject };
    struct Row {
        const char* body;
        Outcome outcome;
        const char* className;
    };
    const Row rows[] = {
        {"Print('fine');", Returns, ""},
        {"Fail('Exception', 'M');", ThrowsPrefixedTwice, "Exception"},
        {"Fail('EConvertError', 'M');", ThrowsPrefixedTwice, "EConvertError"},
        {"raise EConvertError.Create('M');", ThrowsPrefixedOnce, "EConvertError"},
        {"Abort;", Returns, ""},
        {"raise EAbort.Create('M');", Returns, ""},
        {"a[i] := 1;", Returns, ""},  // out of range (10): dropped
        {"f.Bar;", ThrowsEngine, ""}, // nil object: an engine error without an exception object
        {"raise TObject.Create;", ThrowsObject, ""},
    };
    for (const Row& r : rows) {
        Host h;
        ASSERT_TRUE(h.run(QStringLiteral("var a: array[1..2] of Integer; i: Integer; f: TFoo;\n"
                                         "procedure Handler; begin i := 5; %1 end;\nbegin end.")
                              .arg(QLatin1String(r.body))))
            << r.body;
        TPSProcHandle proc = h.ps.GetProcMethod(QStringLiteral("Handler"));
        // Stops here if the name was not found, because for a handle that is not valid a call
        // returns quietly and would pass as Returns.
        ASSERT_TRUE(proc.isValid());
        switch (r.outcome) {
        case Returns:
            EXPECT_NO_THROW(proc()) << r.body;
            break;
        case ThrowsPrefixedTwice:
        case ThrowsPrefixedOnce:
            try {
                proc();
                ADD_FAILURE() << r.body;
            } catch (const rtl::Exception& e) {
                EXPECT_STREQ(e.ClassName(), r.className) << r.body;
                // The conditional picks P + P or P first, then "M" is appended to either: 'Fail'
                // gives two prefixes, 'raise' gives one.
                EXPECT_EQ(e.Message(), (r.outcome == ThrowsPrefixedTwice ? P + P : P) + QStringLiteral("M")) << r.body;
            }
            break;
        case ThrowsEngine:
            try {
                proc();
                ADD_FAILURE() << r.body;
            } catch (const EPSException& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Null pointer: Bar"));
                EXPECT_EQ(e.Row, 2); // the statement that failed
                // The error also names a procedure by its number; only that one is set is checked,
                // not which.
                EXPECT_GE(e.ProcNo, 0);
            }
            break;
        case ThrowsObject:
            EXPECT_THROW(proc(), EScriptObject) << r.body;
            break;
        }
    }
}

// Once FOnExceptionRy is set, a nil object no longer throws to the native caller: its text goes to
// the callback and the call returns. Exceptions with an object still reach the caller, and the
// out-of-range index is dropped with or without a callback.
TEST(CallsFromNative, EngineErrorsGoToTheCallbackWhenItIsSet) {
    struct Row {
        const char* body;
        const char* callback; // empty: no callback at all
    };
    // The part before the colon names the native member that was used last, not the failing one:
    // after g.Bar it is TFoo.Bar, after reading g.Tag it is TFoo.Tag, though both rows fail at
    // f.Bar. The recursion uses no native member, so its text has no such part.
    const Row rows[] = {
        {"Deep(0);", "Stack overflow"},
        {"g := TFoo.Create; g.Bar; f.Bar;", "TFoo.Bar: Null pointer: Bar"},
        {"g := TFoo.Create; i := g.Tag; f.Bar;", "TFoo.Tag: Null pointer: Bar"},
        {"a[i] := 1;", ""},
        {"Fail('Exception', 'x');", "!"}, // an exception object never goes to the callback
    };
    for (const Row& r : rows) {
        Host h;
        ASSERT_TRUE(h.run(QStringLiteral("var a: array[1..2] of Integer; i: Integer; f, g: TFoo;\n"
                                         "function Deep(n: Integer): Integer; begin Result := Deep(n + 1); end;\n"
                                         "procedure Handler; begin i := 5; %1 end;\nbegin end.")
                              .arg(QLatin1String(r.body))));
        // Has to follow run(), since it hooks the engine object that ps.Exec() returns at this
        // point.
        h.catchCallbacks();
        // A global that outlives the Host; without the reset a member used in an earlier row could
        // turn up in this row's text.
        CurrentExternalProc = nullptr;
        TPSProcHandle proc = h.ps.GetProcMethod(QStringLiteral("Handler"));
        // "!" is this table's own mark for a row that must throw, not a text the callback is
        // expected to get.
        if (QLatin1String(r.callback) == QLatin1String("!")) {
            EXPECT_THROW(proc(), rtl::Exception);
            EXPECT_TRUE(h.callbacks.isEmpty());
            continue;
        }
        EXPECT_NO_THROW(proc()) << r.body;
        // True when the text is not empty, as it looks at the first character.
        if (*r.callback)
            EXPECT_EQ(h.callbacks, QStringList{QLatin1String(r.callback)}) << r.body;
        else
            EXPECT_TRUE(h.callbacks.isEmpty()) << r.body;
    }
}

// A handle belongs to the program it was taken from. After a recompile it is no longer valid, even
// if the new text has a procedure of the same name and parameters.
TEST(CallsFromNative, HandlesGoStaleAfterARecompileAndTakeArguments) {
    Host h;
    ASSERT_TRUE(
        h.run(QStringLiteral("function Add(a, b: Integer): Integer; begin Result := a + b; end;\n"
                             "procedure Hello(const Who: string); begin Print('hi ' + Who); end;\nbegin end.")));
    // Names are found whatever their case: "add" finds Add and "HELLO" finds Hello.
    TPSProcHandle add = h.ps.GetProcMethod(QStringLiteral("add"));
    TPSProcHandle hello = h.ps.GetProcMethod(QStringLiteral("HELLO"));
    EXPECT_FALSE(h.ps.GetProcMethod(QStringLiteral("Missing")).isValid());
    EXPECT_EQ(add({Value::fromInt(2), Value::fromInt(40)}).i(), 42);
    hello({Value::fromStr(QStringLiteral("you"))});
    EXPECT_EQ(h.out, QStringList{QStringLiteral("hi you")});
    bool ok = false;
    // The same call by name, without a handle. The flag tells success apart from a result that
    // merely looks empty.
    EXPECT_EQ(h.ps.ExecuteFunction({Value::fromInt(1), Value::fromInt(2)}, QStringLiteral("Add"), &ok).i(), 3);
    EXPECT_TRUE(ok);

    ASSERT_TRUE(
        h.run(QStringLiteral("procedure Hello(const Who: string); begin Print('new ' + Who); end;\nbegin end.")));
    EXPECT_FALSE(hello.isValid());
    // Calling a stale handle does not throw; it runs nothing and returns an empty value. The
    // output therefore still holds only the line printed before the recompile.
    EXPECT_TRUE(hello({Value::fromStr(QStringLiteral("x"))}).isEmpty());
    EXPECT_EQ(h.out, QStringList{QStringLiteral("hi you")});
    // The new procedure is reached by asking for its handle again.
    EXPECT_TRUE(h.ps.GetProcMethod(QStringLiteral("Hello")).isValid());
}

TEST(CallsFromNative, ValuesFromNativeCodeAreMadeToFitTheirTypes) {
    Host h;
    // Declared to return a string but hands back an integer; the script must see '42', or joining
    // it to the text in Show would not work.
    h.ps.AddFunction(QStringLiteral("function Answer: string;"), [](NativeCall&) { return Value::fromInt(42); });
    ASSERT_TRUE(h.run(QStringLiteral("var Total: Double;\n"
                                     "procedure Show(const S: string; N: Integer); begin Print(S + '/' + IntToStr(N) + "
                                     "'/' + Answer); end;\nbegin end.")));
    // Both arguments have the wrong kind on purpose: the integer 5 becomes '5' for S, and the text
    // '7' becomes 7 for N, which IntToStr then needs as a number.
    h.ps.GetProcMethod(QStringLiteral("Show"))({Value::fromInt(5), Value::fromStr(QStringLiteral("7"))});
    EXPECT_EQ(h.out, QStringList{QStringLiteral("5/7/42")});
    EXPECT_TRUE(h.ps.SetVariable(QStringLiteral("Total"), Value::fromInt(3)));
    // The integer 3 is stored as a floating number because Total is a Double; the variable's
    // declared type decides, not the kind of the value given.
    EXPECT_EQ(h.ps.GetVariable(QStringLiteral("Total"))->kind(), Value::Float);
    // A text that is no number cannot be made to fit, which is reported by the result and not by
    // an exception.
    EXPECT_FALSE(h.ps.SetVariable(QStringLiteral("Total"), Value::fromStr(QStringLiteral("abc"))));
}

TEST(CallsFromNative, NativeCodeMayCallBackIntoTheRunningScript) {
    Host h;
    TPSProcHandle back;
    // Captures the handle by reference: the routine must be known before the compile, while the
    // handle exists only after it.
    h.ps.AddFunction(QStringLiteral("function CallBack(N: Integer): Integer;"),
                     [&back](NativeCall& c) { return back({c[0]}); });
    h.ps.Script =
        QStringLiteral("function Twice(n: Integer): Integer; begin if n < 0 then raise Exception.Create('M'); "
                       "Result := n * 2; end;\n"
                       "begin Print(IntToStr(CallBack(21) + 1));\n"
                       "try CallBack(-1); except on E: Exception do Print(E.Message); end; end.")
            .split(u'\n');
    // Compile and Execute are called separately, not through run(), because the handle has to be
    // filled in between; the main block already calls CallBack.
    ASSERT_TRUE(h.ps.Compile());
    back = h.ps.GetProcMethod(QStringLiteral("Twice"));
    ASSERT_TRUE(h.ps.Execute()) << h.ps.ExecErrorToString().toStdString();
    // 21 * 2 + 1 is 43. For -1 the exception leaves Twice for the native routine and then enters
    // the calling script from it, two crossings and so two prefixes.
    EXPECT_EQ(h.out, (QStringList{QStringLiteral("43"), P + P + QStringLiteral("M")}));
}

TEST(Casts, HelperAcceptsEveryObjectOtherClassesAreChecked) {
    Host h;
    // Tries both forms of the cast. The object stays what it was: seen through x, its ClassName is
    // still TFoo.
    EXPECT_TRUE(h.run(QStringLiteral("var f: TFoo; x: THelper;\nbegin f := TFoo.Create; x := THelper(f); "
                                     "if x <> nil then Print('helper'); x := f as THelper; Print(x.ClassName); end.")));
    EXPECT_EQ(h.out, (QStringList{QStringLiteral("helper"), QStringLiteral("TFoo")}));
    Host h2;
    // The text compiles; the cast fails only when it runs, which the message from
    // ExecErrorToString() shows. The assignment is not finished and the script ends before Print.
    EXPECT_FALSE(h2.run(QStringLiteral("var f: TFoo; o: TOther;\nbegin f := TFoo.Create; o := TOther(f); "
                                       "Print('never'); end.")));
    EXPECT_EQ(h2.ps.ExecErrorToString(), QStringLiteral("Cannot cast an object"));
    EXPECT_TRUE(h2.out.isEmpty());
}

// A debug compile reports the type names it met, both in the script's declarations and in headers
// registered by the host. The caller's list is added to, not replaced.
TEST(DebugCompile, CollectsEachUsedTypeNameOnce) {
    TPSScript ps;
    ps.OnCompImport = [](TPSScript&, TPSPascalCompiler& c) {
        ClassInfo* strings = c.AddClass(QStringLiteral("TStrings"), c.cObject);
        c.AddClass(QStringLiteral("TStringList"), strings);
        // A header without an implementation is enough, as this script is only compiled.
        c.AddFunction(QStringLiteral("function LineCount(L: TStrings): Integer;"));
    };
    ps.Script = QStringList{QStringLiteral("var a, b: TStringList; c: TStringList;"),
                            QStringLiteral("function Pick(x: TStringList): TStrings; begin Result := x; end;"),
                            QStringLiteral("begin end.")};
    // Starts with the name in lower case: the four uses of TStringList in the script must be
    // recognised as the same entry, so that the filter finds one and not two.
    QStringList used{QStringLiteral("tstringlist")};
    ASSERT_TRUE(ps.Compile(true, &used));
    EXPECT_EQ(used.filter(QStringLiteral("TStringList"), Qt::CaseInsensitive).size(), 1);
    EXPECT_TRUE(used.contains(QStringLiteral("TStrings")));
    EXPECT_TRUE(used.contains(QStringLiteral("Integer"))); // from the registered header

    QStringList notDebug;
    // Without the debug flag the list is left alone, though the same types are used.
    ASSERT_TRUE(ps.Compile(false, &notDebug));
    EXPECT_TRUE(notDebug.isEmpty());
}

// Two ways to share a variable. UserName is stored in the engine and given a value; Counter and
// Title are only names for host memory, which the script reads and writes directly.
TEST(HostVariables, RegisteredAndPointerVariablesAreSeenByTheScript) {
    TPSScript ps;
    QStringList out;
    ps.AddFunction(QStringLiteral("procedure Print(const S: string);"), [&out](NativeCall& c) {
        out << c[0].s();
        return Value();
    });
    // The engine keeps the addresses of these two, so they must exist whenever a script that uses
    // them runs.
    qint32 counter = 5;
    QString title = QStringLiteral("Başlık");
    // The names must be declared at compile time, before the script's text can use them; their
    // values or addresses are supplied when it is executed.
    ps.OnCompile = [](TPSScript& s) {
        s.Comp()->AddRegisteredVariable(QStringLiteral("UserName"), QStringLiteral("String"));
        s.Comp()->AddRegisteredPTRVariable(QStringLiteral("Counter"), QStringLiteral("Integer"));
        s.Comp()->AddRegisteredPTRVariable(QStringLiteral("Title"), QStringLiteral("String"));
    };
    // Runs before the main block, which already prints all three. The base type given with each
    // address has to match the declared type and the C++ variable: btInteger for a qint32,
    // btString for a QString.
    ps.OnExecute = [&](TPSScript& s) {
        s.SetVariable(QStringLiteral("UserName"), Value::fromStr(QStringLiteral("ali")));
        s.SetPointerToData(QStringLiteral("Counter"), &counter, btInteger);
        s.SetPointerToData(QStringLiteral("Title"), &title, btString);
    };
    ps.Script = QStringList{QStringLiteral("procedure Tick; begin Counter := Counter + 1; end;"),
                            QStringLiteral("begin Print(UserName + ' ' + IntToStr(Counter) + ' ' + Title);"),
                            QStringLiteral("Counter := Counter * 10; Title := 'Yeni'; end.")};
    ASSERT_TRUE(ps.Compile());
    ASSERT_TRUE(ps.Execute()) << ps.ExecErrorToString().toStdString();
    EXPECT_EQ(out, QStringList{QStringLiteral("ali 5 Başlık")});
    // 5 * 10, written straight into the host's variable without reading anything back.
    EXPECT_EQ(counter, 50);
    EXPECT_EQ(title, QStringLiteral("Yeni"));
    counter = 7; // later changes of host memory are seen through pointer variables
    ps.GetProcMethod(QStringLiteral("Tick"))();
    // 7 + 1: the procedure used the value set by the host, not the 50 left by the main block.
    EXPECT_EQ(counter, 8);
}

TEST(Compile, ErrorsCarryRowColumnAndPosition) {
    TPSScript ps;
    ps.Script = QStringList{QStringLiteral("var x: Integer;"), QStringLiteral("begin"),
                            QStringLiteral("  x := 'a' + 1;"), QStringLiteral("  y := 2;"), QStringLiteral("end.")};
    ASSERT_FALSE(ps.Compile());
    // Compiling goes on after the first error, so one pass reports both. The assertion guards the
    // two indexes below.
    ASSERT_EQ(ps.CompilerMessageCount(), 2);
    const auto& first = ps.CompilerMessages(0);
    const auto& second = ps.CompilerMessages(1);
    EXPECT_EQ(first.Row, 3);
    // Rows and columns count from 1. Column 12 of the third line is the "+", so a type error
    // points at the operator and not at the start of the statement.
    EXPECT_EQ(first.Col, 12);
    EXPECT_EQ(second.Row, 4);
    EXPECT_EQ(second.Col, 3);
    // Pos counts from 0 over the whole text with one line feed between lines, so it can be used as
    // an index into the joined script.
    EXPECT_EQ(second.Pos, ps.Script.join(u'\n').indexOf(QStringLiteral("y :=")));
    // The pointer form of the cast gives null for another type, so this holds only if the message
    // is of the error class.
    EXPECT_TRUE(dynamic_cast<const TPSPascalCompilerError*>(&second));
}

TEST(Compile, AnEmptyMainBlockAndAnEmptyScriptCompileAndRun) {
    for (const char* text : {"BEGIN\nEND.", "", "var x: Integer;\nBEGIN\nEND."}) {
        TPSScript ps;
        // Splitting the empty text gives a list with one empty line, so that case is a script of
        // one blank line.
        ps.Script = QString::fromLatin1(text).split(u'\n');
        EXPECT_TRUE(ps.Compile()) << text;
        EXPECT_TRUE(ps.Execute()) << text;
    }
}

// The text is given without begin, end or an assignment; CompileExpression makes it the program,
// and after Execute its result is read with ExpressionValue.
TEST(Expressions, ALoneExpressionCompilesAsTheMainBlock) {
    struct Row {
        const char* text;
        double value;
        bool compiles;
    };
    // "/" gives a floating result even for two integers, so 10/4 is 2.5. Sqrt(16) + Ceil(0.2) is 4
    // + 1. The last two rows, with text left over after a name and with an open parenthesis, must
    // be refused.
    const Row rows[] = {
        {"1.0/3.0", 1.0 / 3.0, true},      {"10/4", 2.5, true},    {"Power(2.0, 10.0)", 1024, true},
        {"Sqrt(16) + Ceil(0.2)", 5, true}, {"2.0*x1.0", 0, false}, {"(1+2", 0, false},
    };
    for (const Row& r : rows) {
        TPSScript ps;
        // Here a routine is set up in two halves: this one gives the compiler the header,
        // OnExecImport gives the engine the code under the same name. With the header alone the
        // expression would compile but have nothing to call.
        ps.OnCompImport = [](TPSScript&, TPSPascalCompiler& c) {
            c.AddFunction(QStringLiteral("function Ceil(const X: Extended): Integer;"));
            c.AddFunction(QStringLiteral("function Power(const Base, Exponent: Extended): Extended; overload;"));
        };
        ps.OnExecImport = [](TPSScript&, TPSExec& x) {
            x.RegisterDelphiFunction(QStringLiteral("Ceil"),
                                     [](NativeCall& c) { return Value::fromInt(qint64(std::ceil(c[0].f()))); });
            x.RegisterDelphiFunction(QStringLiteral("Power"),
                                     [](NativeCall& c) { return Value::fromFloat(std::pow(c[0].f(), c[1].f())); });
        };
        ASSERT_EQ(ps.CompileExpression(QLatin1String(r.text)), r.compiles) << r.text;
        // There is no program to run in these rows; the refusal was the whole check.
        if (!r.compiles) continue;
        ASSERT_TRUE(ps.Execute()) << r.text;
        EXPECT_DOUBLE_EQ(ps.ExpressionValue().f(), r.value) << r.text;
    }
}

TEST(Expressions, AThreeLineProgramHandsItsValueBackThroughARoutine) {
    struct Row {
        const char* expr;
        bool compiles;
        double value;
    };
    const Row rows[] = {{"10.0/4.0", true, 2.5}, {"(1.0+2.0)*3.0", true, 9}, {"2.0*x1.0", false, 0}};
    for (const Row& r : rows) {
        TPSScript ps;
        // No row expects -1, so a routine that was not called is noticed.
        double got = -1;
        // The header is accepted without a closing semicolon, unlike the others in these tests.
        ps.AddFunction(QStringLiteral("procedure MathScriptSonuc(AValue: Extended)"), [&got](NativeCall& c) {
            got = c[0].f();
            return Value();
        });
        // The expression becomes the argument on the second line, so its value reaches the host as
        // a parameter and needs no variable or result.
        ps.Script =
            QStringList{QStringLiteral("BEGIN"), QStringLiteral("MathScriptSonuc(%1);").arg(QLatin1String(r.expr)),
                        QStringLiteral("END.")};
        ASSERT_EQ(ps.Compile(), r.compiles) << r.expr;
        if (!r.compiles) continue;
        ASSERT_TRUE(ps.Execute());
        EXPECT_DOUBLE_EQ(got, r.value) << r.expr;
    }
}

TEST(Expressions, RunTimeErrorsOfAnExpressionStayInTheEngine) {
    TPSScript ps;
    ps.AddFunction(QStringLiteral("function Zero: Extended;"), [](NativeCall&) { return Value::fromFloat(0); });
    // 2-2 becomes 0 during the compile, so the division by zero is met there and the text is
    // refused.
    EXPECT_FALSE(ps.CompileExpression(QStringLiteral("1/(2-2)"))); // constants are folded while compiling
    // A call is not folded, so the same division gets through the compile and fails at run time.
    ASSERT_TRUE(ps.CompileExpression(QStringLiteral("1/Zero")));
    // The error ends the run with false and is kept as text; it does not come out as a C++
    // exception.
    EXPECT_FALSE(ps.Execute());
    EXPECT_EQ(ps.ExecErrorToString(), QStringLiteral("EZeroDivide: Floating point division by zero"));
}

// Chains of siblings (else-if chains, operator chains) are no nesting: see test_deep_chains.cpp.
TEST(Compile, DeepNestingIsACompileErrorWithItsPosition) {
    // Each row is compiled twice: at a depth that must be refused, and at a modest one that must
    // still compile and run.
    struct Row {
        const char* name;
        int depth;
        std::function<QString(int)> text; // the second line holds the nesting
        int shallow = 400;                // a depth that compiles
    };
    // The row functions below hold this helper by reference, so they may be used only inside this
    // test.
    auto rep = [](const char* s, int n) { return QString::fromLatin1(s).repeated(n); };
    const Row rows[] = {
        {"parentheses", 30000,
         [&](int n) -> QString { return "var x: Integer;\nbegin x := " + rep("(", n) + "1" + rep(")", n) + "; end."; }},
        {"begin blocks", 100000,
         [&](int n) -> QString { return "var x: Integer;\nbegin " + rep("begin ", n) + rep("end; ", n) + "end."; }},
        {"if statements", 100000,
         [&](int n) -> QString { return "var b: Boolean;\nbegin " + rep("if b then ", n) + "b := True; end."; }},
        {"calls inside calls", 30000,
         [&](int n) -> QString {
             return "var x: Integer;\nbegin x := " + rep("Abs(", n) + "1" + rep(")", n) + "; end.";
         },
         200},
        {"operands nested in chains", 30000,
         [&](int n) -> QString {
             return "var x: Integer;\nbegin x := " + rep("1 + (", n) + "1" + rep(")", n) + "; end.";
         }},
        {"unary operators", 30000,
         [&](int n) -> QString { return "var b: Boolean;\nbegin b := " + rep("not ", n) + "b; end."; }},
        {"array types", 30000,
         [&](int n) -> QString { return "var a: \n" + rep("array of ", n) + "Integer;\nbegin end."; }},
    };
    for (const Row& r : rows) {
        TPSScript ps;
        ps.Script = r.text(r.depth).split(u'\n');
        ASSERT_FALSE(ps.Compile()) << r.name;
        // Just one message: the compile stops at the limit and does not add a follow-up error for
        // each level still open.
        ASSERT_EQ(ps.CompilerMessageCount(), 1) << r.name;
        const TPSPascalCompilerMessage& m = ps.CompilerMessages(0);
        EXPECT_EQ(m.Text, QStringLiteral("Nesting too deep")) << r.name;
        EXPECT_EQ(m.Row, 2) << r.name;
        // The error lies inside the nesting, where the limit was passed, and not at the start of
        // the line.
        EXPECT_GT(m.Col, 20) << r.name;

        // Guards the other side, so that a limit set too low for ordinary scripts would fail here.
        TPSScript shallow;
        shallow.Script = r.text(r.shallow).split(u'\n');
        EXPECT_TRUE(shallow.Compile()) << r.name;
        EXPECT_TRUE(shallow.Execute()) << r.name;
    }
}

// A file that includes itself more than once would be read again at every level, exponentially often.
TEST(Compile, IncludesStopAtALimitOfFiles) {
    // Each text includes the file three times, so the reads grow by powers of three: five full
    // levels would already take 3 + 9 + 27 + 81 + 243 = 363, more than the bound checked below.
    TPSScript ps;
    ps.Script = QStringList{QStringLiteral("{$I self.inc}{$I self.inc}{$I self.inc}"), QStringLiteral("begin end.")};
    int reads = 0;
    // Returning true tells the compiler that the file was found; the same text is supplied
    // whatever name is asked for.
    ps.OnNeedFile = [&](const QString&, QString& text) {
        ++reads;
        text = QStringLiteral("{$I self.inc}{$I self.inc}{$I self.inc}");
        return true;
    };
    EXPECT_FALSE(ps.Compile());
    EXPECT_LE(reads, 256);
    // The depth limit is met first on the way down; the limit of files then ends the walk.
    QStringList texts;
    // Looks through all messages, as the one wanted need not be the first.
    for (int i = 0; i < ps.CompilerMessageCount(); ++i)
        texts << ps.CompilerMessages(i).Text;
    EXPECT_TRUE(texts.contains(QStringLiteral("Too many included files"))) << texts.join(u'\n').toStdString();
}

// The handler loops without end and swallows exceptions at each turn, so it can end only if a stop
// request is not something the script's 'except' can catch.
TEST(Stop, ARequestFromNativeCodeEndsTheHandlerWithOneReportAndTheNextRunStartsAfresh) {
    Host h;
    int calls = 0;
    h.ps.AddFunction(QStringLiteral("procedure Tick;"), [&calls](NativeCall& c) {
        // Stop only makes a request: this routine still returns normally, and the script ends
        // afterwards.
        if (++calls == 3) c.exec->Stop();
        return Value();
    });
    ASSERT_TRUE(h.run(QStringLiteral("var n: Integer;\nprocedure Handler; begin\n"
                                     "repeat try Tick; Inc(n); except end; until False; end;\nbegin end.")));
    h.catchCallbacks();
    TPSProcHandle proc = h.ps.GetProcMethod(QStringLiteral("Handler"));
    EXPECT_NO_THROW(proc());
    EXPECT_EQ(calls, 3);
    // Three calls and three increments: the Inc that follows the third Tick still ran before the
    // request took effect.
    EXPECT_EQ(h.ps.GetVariable(QStringLiteral("n"))->i(), 3);
    EXPECT_EQ(h.callbacks, QStringList{QStringLiteral("Script stopped")});
    // Counting up from -10 reaches 3 after 13 calls. The script's n keeps its value between calls,
    // so it ends at 3 + 13 = 16; had the old request still been pending, it would have stopped
    // sooner.
    calls = -10; // the next call runs until its own stop request
    EXPECT_NO_THROW(proc());
    EXPECT_EQ(h.ps.GetVariable(QStringLiteral("n"))->i(), 16);
}

TEST(NativeCalls, AllocationFailureOfANativeRoutineIsACatchableOutOfMemory) {
    Host h;
    // A plain C++ exception, not one of the rtl classes; the script gets it as EOutOfMemory with a
    // text of the engine's own and the usual prefix.
    h.ps.AddFunction(QStringLiteral("procedure Grow;"), [](NativeCall&) -> Value { throw std::bad_alloc(); });
    ASSERT_TRUE(h.run(QStringLiteral("begin try Grow; except on E: EOutOfMemory do Print(E.Message); end; end.")));
    EXPECT_EQ(h.out, QStringList{P + QStringLiteral("Out of memory")});
}

// The script deletes its own component from inside a loop that catches errors. The call must still
// return to the test, and Quit must not be reached a second time.
TEST(Stop, FreeingTheComponentFromANativeCallEndsItsRunningScript) {
    // A bare pointer, because the script's native call deletes the component; a local object would
    // be destroyed again at the end of the test.
    auto* ps = new TPSScript;
    int quits = 0;
    ps->AddFunction(QStringLiteral("procedure Quit;"), [&](NativeCall&) {
        ++quits;
        delete ps;
        ps = nullptr;
        return Value();
    });
    ps->Script = QStringList{QStringLiteral("procedure Handler; begin while True do try Quit; except end; end;"),
                             QStringLiteral("begin end.")};
    ASSERT_TRUE(ps->Compile());
    ASSERT_TRUE(ps->Execute());
    TPSProcHandle proc = ps->GetProcMethod(QStringLiteral("Handler"));
    EXPECT_NO_THROW(proc());
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(ps, nullptr);
    // The handle outlives its component and can still be asked; it then says that there is nothing
    // left to call.
    EXPECT_FALSE(proc.isValid());
}

TEST(Libraries, AreLoadedAtTheFirstCallAndUnloadedWithTheirProgram) {
    // a library the test program does not link
    const char* lib = "libcrypt.so.1";
    // RTLD_NOLOAD gives a handle only if the library is in the process already and does not load
    // it. Such a handle counts as one more user, so it is closed at once; otherwise the question
    // itself would keep the library loaded.
    auto loaded = [lib] {
        void* h = dlopen(lib, RTLD_NOW | RTLD_NOLOAD);
        if (h) dlclose(h);
        return h != nullptr;
    };
    // The checks below mean something only if nothing else in the process has loaded the library.
    ASSERT_FALSE(loaded());
    TPSScript ps;
    QStringList out;
    ps.OnCompImport = [](TPSScript&, TPSPascalCompiler& c) { RegisterDllImports(c); };
    ps.AddFunction(QStringLiteral("procedure Print(const S: string);"), [&out](NativeCall& c) {
        out << c[0].s();
        return Value();
    });
    ps.Script = QStringList{QStringLiteral("function Method: PChar; cdecl; external 'libcrypt.so.1' "
                                           "name 'crypt_preferred_method';"),
                            QStringLiteral("procedure Show; begin Print(Method); end;"), QStringLiteral("begin end.")};
    ASSERT_TRUE(ps.Compile());
    ASSERT_TRUE(ps.Execute());
    // Neither the compile nor the run of the empty main block loads it; the declaration alone is
    // not a use.
    EXPECT_FALSE(loaded());
    ps.GetProcMethod(QStringLiteral("Show"))();
    ASSERT_EQ(out.size(), 1);
    // The PChar result reaches Print as a string. The function returns the prefix of a hashing
    // method, which begins with "$", so a real call took place.
    EXPECT_TRUE(out[0].startsWith(u'$')) << out[0].toStdString();
    EXPECT_TRUE(loaded());
    ps.Script = QStringList{QStringLiteral("begin end.")};
    // A new compile replaces the program that used the library, and the library goes with it,
    // though the component itself lives on.
    ASSERT_TRUE(ps.Compile());
    EXPECT_FALSE(loaded());
}
