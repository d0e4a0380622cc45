// The routine header texts and type texts that the script host, the date/time library, the JSON
// import and the math evaluator hand to the engine: each parses, and registers once its types exist.

#include "platform/pascal/PsParser.h"
#include "platform/pascal/PsScript.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace pascal;

namespace {

// Gives the usable lines of a data file, in file order. The open check is non-fatal: a file that
// can't be read marks the test as failed and yields an empty list, so callers that loop over the
// result must not take an empty loop for success.
QStringList dataLines(const char* name) {
    QFile f(QStringLiteral(MIRLET_TEST_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    QStringList out;
    for (const QString& l : QString::fromUtf8(f.readAll()).split(u'\n')) {
        QString t = l;
        // The file is opened without text translation, so a CRLF file leaves a carriage return at
        // the end of each piece. It has to go here because the line is handed on as it stands;
        // trimming serves only the blank check below.
        if (t.endsWith(u'\r')) t.chop(1);
        // A comment needs its # in the first column. With blanks before it, the line would count
        // as data.
        if (t.trimmed().isEmpty() || t.startsWith(u'#')) continue;
        out << t;
    }
    return out;
}

// Registers the types the texts name, as the class recorder and the standard imports would.
void registerHostTypes(TPSPascalCompiler& c) {
    for (const QString& l : dataLines("type_texts.txt")) {
        // Splits at the first " = " and skips its three characters: "TSize = (a, b)" gives the
        // name "TSize" and the text "(a, b)". Each data line must hold that separator, since the
        // result of indexOf is used unchecked.
        int eq = l.indexOf(QLatin1String(" = "));
        c.AddTypeS(l.left(eq), l.mid(eq + 3));
    }
    c.AddType(QStringLiteral("ustring"), btString);
    c.AddType(QStringLiteral("TCaption"), btString);
    for (const char* n : {"TDateTime", "TDate", "TTime"})
        c.AddType(QLatin1String(n), btDouble);
    c.AddType(QStringLiteral("HWND"), btCardinal);
    c.AddTypeS(QStringLiteral("TPoint"), QStringLiteral("record X, Y: Integer; end"));
    // Parents are looked up by name while the table is walked, so a class must stand below its
    // parent: TRyRxDBGrid has to follow TDBGrid. TObject has no row, as the compiler itself must
    // supply it.
    const std::pair<const char*, const char*> classes[] = {
        {"TPersistent", "TObject"},
        {"TComponent", "TPersistent"},
        {"TControl", "TComponent"},
        {"TWinControl", "TControl"},
        {"TCustomForm", "TWinControl"},
        {"TForm", "TCustomForm"},
        {"TDataSet", "TComponent"},
        {"TField", "TComponent"},
        {"TDBGrid", "TWinControl"},
        {"TColumn", "TPersistent"},
        {"TStrings", "TPersistent"},
        {"TStringList", "TStrings"},
        {"TClipboard", "TPersistent"},
        {"TList", "TObject"},
        {"THelper", "TObject"},
        {"TAdCustomConnection", "TComponent"},
        {"TRyRxDBGrid", "TDBGrid"},
        {"TRyAdQuery", "TDataSet"},
        {"TJvCustomCalcEdit", "TWinControl"},
        {"TRyXMLNode", "TObject"},
        {"TJSON", "TObject"},
    };
    for (const auto& [name, parent] : classes)
        c.AddClass(QLatin1String(name), c.FindClass(QLatin1String(parent)));
}

} // namespace

// Uses the lexer and parser alone, with no compiler and no registered types, so a failure here
// points to the grammar and not to an unknown type name.
TEST(HeaderTexts, EveryHeaderParses) {
    const QStringList headers = dataLines("headers.txt");
    // Without a lower bound, an empty or truncated data file would let the loop pass with nothing
    // tested.
    ASSERT_GE(headers.size(), 250);
    QStringList failed;
    for (const QString& h : headers) {
        // Lexer, arena and parser are made anew for each header, so an error or a half-read text
        // can't affect the next one.
        Lexer lx;
        std::vector<Token> toks = lx.run(h);
        AstArena arena;
        Parser p(std::move(toks), arena);
        try {
            Header* hd = p.parseHeaderText();
            // The lexer collects its errors instead of throwing them here, so a header can parse
            // to the end and still be bad. Both this list and the exception have to be checked.
            if (hd->name.isEmpty() || !lx.errors().empty()) failed << h;
        } catch (const ParseError& e) {
            failed << h + QStringLiteral("  -> ") + e.text;
        }
    }
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u'\n').toStdString();
}

// One compiler takes all the headers. A failed registration makes it refuse the ones after it, so
// when this test reports a long list, the first entry is the one to look at.
TEST(HeaderTexts, EveryHeaderRegistersOnceItsTypesAreKnown) {
    TPSPascalCompiler c;
    registerHostTypes(c);
    // The message after << is evaluated only when the assertion fails, so Msg(0) is not asked for
    // while the list is empty.
    ASSERT_EQ(c.MsgCount(), 0) << c.Msg(0).MessageToString().toStdString();
    QStringList failed;
    for (const QString& h : dataLines("headers.txt"))
        if (!c.AddFunction(h)) failed << h;
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u'\n').toStdString();
    EXPECT_EQ(c.MsgCount(), 0);
}

TEST(HeaderTexts, ParsedHeadersKeepNamesModesAndTypes) {
    struct Row {
        const char* header;
        const char* name;
        int params;
        // Compared only for rows with parameters; in the GetTickCount row the value is a mere
        // filler.
        ParamInfo::Mode firstMode;
        const char* firstType; // "" when there are no parameters
        const char* result;    // "" for a procedure
    };
    // Counts are per parameter name, not per group: "Year, Month, Day: Word; var Date: TDateTime"
    // makes 4. The rows also cover odd spellings: a routine named _, a parameter named default, a
    // missing final semicolon, and a lower-case integer that must come back as Integer.
    const Row rows[] = {
        {"function Min(const A, B:Extended):Extended;", "Min", 2, ParamInfo::Const, "Extended", "Extended"},
        {"function TryEncodeDate(Year, Month, Day: Word; var Date: TDateTime): Boolean;", "TryEncodeDate", 4,
         ParamInfo::Value, "Word", "Boolean"},
        {"Function _(Value:String):String;", "_", 1, ParamInfo::Value, "String", "String"},
        {"function RyIn(Value: String; InValue: Array Of String): Boolean;", "RyIn", 2, ParamInfo::Value, "String",
         "Boolean"},
        {"Procedure JvCalcHassAyarla(JvCalc: Array Of TJvCustomCalcEdit;  DisplayFormat: String; DecimalPlaces: "
         "Integer)",
         "JvCalcHassAyarla", 3, ParamInfo::Value, "array of TJvCustomCalcEdit", ""},
        {"function GetTickCount: Cardinal;", "GetTickCount", 0, ParamInfo::Value, "", "Cardinal"},
        {"Function getInt( default : integer) : integer", "getInt", 1, ParamInfo::Value, "Integer", "Integer"},
        {"function SendMessage(hWnd: HWND; Msg: Cardinal;  wParam, lParam: Integer): Integer;", "SendMessage", 4,
         ParamInfo::Value, "HWND", "Integer"},
        {"procedure DecodeTime(const DateTime: TDateTime; var Hour, Min, Sec, MSec: Word);", "DecodeTime", 5,
         ParamInfo::Const, "TDateTime", ""},
    };
    TPSPascalCompiler c;
    registerHostTypes(c);
    for (const Row& r : rows) {
        NativeProc* np = c.AddFunction(QLatin1String(r.header));
        ASSERT_TRUE(np) << r.header;
        EXPECT_EQ(np->name, QLatin1String(r.name));
        // Fatal, because the checks below index params[0] and rely on the count being right.
        ASSERT_EQ(int(np->sig->params.size()), r.params) << r.header;
        if (r.params > 0) {
            EXPECT_EQ(np->sig->params[0].mode, r.firstMode) << r.header;
            EXPECT_EQ(np->sig->params[0].type->displayName(), QLatin1String(r.firstType)) << r.header;
        }
        // A procedure has a null result type. It becomes a null QString, which compares equal to
        // the "" in the table.
        EXPECT_EQ(np->sig->result ? np->sig->result->displayName() : QString(), QLatin1String(r.result)) << r.header;
    }
    // var parameters of DecodeTime
    NativeProc* dt = c.AddFunction(
        QStringLiteral("procedure DecodeTime(const DateTime: TDateTime; var Hour, Min, Sec, MSec: Word);"));
    // The same header was already registered by the last row, so this also shows that a repeat
    // still returns a routine.
    ASSERT_TRUE(dt);
    // Index 4 is MSec, after DateTime (0), Hour, Min and Sec. As the last name of its group, it
    // shows that one var covers all the names that share it.
    EXPECT_TRUE(dt->sig->params[4].byRef());
}

// The host types are deliberately absent here: the texts must resolve from what a fresh compiler
// knows and from the data file itself.
TEST(TypeTexts, EveryTypeTextRegisters) {
    TPSPascalCompiler c;
    for (const QString& l : dataLines("type_texts.txt")) {
        int eq = l.indexOf(QLatin1String(" = "));
        Type* t = c.AddTypeS(l.left(eq), l.mid(eq + 3));
        ASSERT_TRUE(t) << l.toStdString();
        // The data file may hold just two shapes, sets and enumerations. Whatever doesn't start
        // with exactly "set of" is expected to be an enumeration, so adding a record text would
        // need another branch.
        if (l.mid(eq + 3).startsWith(QLatin1String("set of")))
            EXPECT_EQ(t->kind, TypeKind::Set) << l.toStdString();
        else
            EXPECT_EQ(t->kind, TypeKind::Enum) << l.toStdString();
    }
    Type* kind = c.FindType(QStringLiteral("TTypeKind"));
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->enumNames.size(), 23);
    // Checking the last name as well as the count shows that the tail of a long list is kept in
    // its place.
    EXPECT_EQ(kind->enumNames.last(), QLatin1String("tkBoolean"));
    Type* buttons = c.FindType(QStringLiteral("TMsgDlgButtons"));
    ASSERT_TRUE(buttons);
    // Compares pointers: the set must refer to the registered enumeration itself, not to an equal
    // copy.
    EXPECT_EQ(buttons->elem, c.FindType(QStringLiteral("TMsgDlgBtn")));
}

namespace {

// The parsed type as text: what the registration will build from it.
QString Describe(const Expr* e) {
    if (!e) return QStringLiteral("?");
    // Anything but an integer literal is shown by its name, which is enough for the bounds used in
    // these tests.
    return e->op == EOp::IntLit ? QString::number(e->cval.i()) : e->name;
}

// Rebuilds a type text in one fixed spacing by recursing through element types, dimensions, fields
// and parameters. Missing nodes print as "?", so a gap in the tree shows up as a text mismatch
// instead of a crash.
QString Describe(const TypeSpec* t) {
    if (!t) return QStringLiteral("?");
    switch (t->kind) {
    case TypeSpec::Named:
        return t->name;
    case TypeSpec::Enum:
        return u'(' + t->names.join(QStringLiteral(", ")) + u')';
    case TypeSpec::Set:
        return QStringLiteral("set of ") + Describe(t->elem);
    case TypeSpec::Record: {
        QString out = QStringLiteral("record");
        // Each field group ends with a semicolon, whether or not the source had one: "Tags: array
        // of string end" comes out as "Tags: array of string; end".
        for (const TypeSpec::Field& f : t->fields)
            out += u' ' + f.names.join(u',') + QStringLiteral(": ") + Describe(f.type) + u';';
        return out + QStringLiteral(" end");
    }
    case TypeSpec::Array: {
        QStringList dims;
        for (const TypeSpec* d : t->dims)
            dims << Describe(d);
        // No dimensions means an open array, printed without brackets. For "array of const" the
        // flag decides and the element type is not consulted.
        return QStringLiteral("array") + (dims.isEmpty() ? QString() : u'[' + dims.join(u',') + u']') +
               QStringLiteral(" of ") + (t->arrayOfConst ? QStringLiteral("const") : Describe(t->elem));
    }
    case TypeSpec::Proc: {
        const Header* h = t->header;
        QStringList params;
        // Parameter modes are left out, so "var Done: Boolean" prints as "Done: Boolean". These
        // texts therefore can't prove that var was parsed; the DecodeTime check on registered
        // headers does that.
        for (const ParamDecl& p : h->params)
            params << p.names.join(u',') + QStringLiteral(": ") + Describe(p.type);
        return (h->kind == Header::Function ? QStringLiteral("function") : QStringLiteral("procedure")) + u'(' +
               params.join(QStringLiteral("; ")) + u')' +
               (h->result ? QStringLiteral(": ") + Describe(h->result) : QString()) +
               (t->ofObject ? QStringLiteral(" of object") : QString());
    }
    case TypeSpec::Subrange:
        return Describe(t->lo) + QStringLiteral("..") + Describe(t->hi);
    case TypeSpec::Class:
        return QStringLiteral("class(") + t->name + QStringLiteral(") ") + t->members.join(QStringLiteral(" | "));
    case TypeSpec::Pointer:
        return u'^' + Describe(t->elem);
    case TypeSpec::ShortString:
        // The length of a short string is held in lo, the field that a subrange uses for its lower
        // bound.
        return QStringLiteral("string[") + Describe(t->lo) + u']';
    }
    return QStringLiteral("?");
}

} // namespace

TEST(TypeTexts, ClassAndRecordTextsParseIntoDeclarations) {
    struct Row {
        const char* text;
        const char* parsed;
    };
    // The right column is the output of Describe, not a copy of the input, so the two differ in
    // spacing, semicolons and var.
    const Row rows[] = {
        {"record X, Y: Integer; end", "record X,Y: Integer; end"},
        {"record Name: string; Tags: array of string end", "record Name: string; Tags: array of string; end"},
        {"array of string", "array of string"},
        {"array[0..9] of Byte", "array[0..9] of Byte"},
        {"array[Boolean, 1..3] of set of Char", "array[Boolean,1..3] of set of Char"},
        {"array of const", "array of const"},
        {"function(A: Integer): string of object", "function(A: Integer): string of object"},
        {"procedure(Sender: TObject; var Done: Boolean) of object",
         "procedure(Sender: TObject; Done: Boolean) of object"},
        {"set of 0..31", "set of 0..31"},
        {"(alLeft, alRight, alNone)", "(alLeft, alRight, alNone)"},
        {"1..100", "1..100"},
        {"^Integer", "^Integer"},
        {"string[20];", "string[20]"},
    };
    for (const Row& r : rows) {
        Lexer lx;
        AstArena arena;
        Parser p(lx.run(QLatin1String(r.text)), arena);
        try {
            EXPECT_EQ(Describe(p.parseTypeText()), QLatin1String(r.parsed)) << r.text;
        } catch (const ParseError& e) {
            // Turns a parse error into a non-fatal failure, so the remaining rows still run.
            ADD_FAILURE() << r.text << ": " << e.text.toStdString();
        }
    }

    // A class keeps its parent and one text per member declaration, for the registration to come.
    Lexer lx;
    AstArena arena;
    Parser p(lx.run(QStringLiteral("class(TObject) FName: string; procedure Clear; property Name: string read "
                                   "FName; end")),
             arena);
    const TypeSpec* cls = p.parseTypeText();
    ASSERT_EQ(cls->kind, TypeSpec::Class);
    EXPECT_EQ(cls->name, QStringLiteral("TObject"));
    // The three are the field FName, the procedure Clear and the property Name; the read clause
    // belongs to the property and adds no member.
    EXPECT_EQ(cls->members.size(), 3) << cls->members.join(u'|').toStdString();

    // Texts that are no type, or carry more than one, are refused.
    for (const char* bad : {"record X: Integer", "array[0..9] Byte", "set 1..3", "Integer Integer", ""}) {
        // The texts lack, in turn, the closing end, the "of" of an array and the "of" of a set;
        // then come a second type after a complete one, and nothing at all. The fourth shows that
        // the parser must reject leftover tokens, not just stop after the first type.
        Lexer badLexer;
        AstArena badArena;
        Parser badParser(badLexer.run(QLatin1String(bad)), badArena);
        EXPECT_THROW(badParser.parseTypeText(), ParseError) << bad;
    }
}

TEST(Registration, AnUnknownTypeStopsRegistrationWithItsHeader) {
    TPSPascalCompiler c;
    const QString bad = QStringLiteral("function GetParentForm(Control: TControl; TopForm: Boolean): TCustomForm;");
    // Succeeds before the failure, which shows that the compiler was working and that TControl and
    // TCustomForm, unregistered here, are the cause.
    EXPECT_TRUE(c.AddFunction(QStringLiteral("function Ceil(const X:Extended):Integer;")));
    EXPECT_FALSE(c.AddFunction(bad));
    // the first failure is the one reported; later registrations are not tried
    EXPECT_FALSE(c.AddFunction(QStringLiteral("function Floor(const X:Extended):Integer;")));
    // Floor has the same shape as the accepted Ceil, so its refusal comes from the earlier failure
    // alone, and it adds no second message.
    ASSERT_EQ(c.MsgCount(), 1);
    EXPECT_EQ(c.Msg(0).Text, QStringLiteral("Unable to register function ") + bad);
}

TEST(Registration, DuplicateHeadersAreToleratedAndTheLaterWins) {
    // Shows two ways to supply a routine: Twice gets its header and code in one call, while Min is
    // declared at compile time and bound to its code by name before execution.
    TPSScript ps;
    ps.AddFunction(QStringLiteral("function Twice(X: Integer): Integer;"),
                   [](NativeCall& c) { return Value::fromInt(c[0].i() * 2); });
    QString seen;
    ps.OnCompImport = [](TPSScript&, TPSPascalCompiler& c) {
        c.AddFunction(QStringLiteral("function Min(const A, B:Extended):Extended;"));
        c.AddFunction(QStringLiteral("function Min(const A, B:Extended):Extended;"));
    };
    // Both bindings answer to Min, as names match regardless of case. The first would give 3 -
    // 1000 = -997; the second gives the true minimum, 2.
    ps.OnExecImport = [](TPSScript&, TPSExec& x) {
        x.RegisterDelphiFunction(QStringLiteral("Min"),
                                 [](NativeCall& c) { return Value::fromFloat(c[0].f() - 1000); });
        x.RegisterDelphiFunction(QStringLiteral("MIN"),
                                 [](NativeCall& c) { return Value::fromFloat(std::min(c[0].f(), c[1].f())); });
    };
    ps.AddFunction(QStringLiteral("procedure Show(const S: string);"), [&seen](NativeCall& c) {
        seen = c[0].s();
        return Value();
    });
    ps.Script = QStringList{QStringLiteral("begin Show(FloatToStr(Min(3, 2)) + IntToStr(Twice(4))); end.")};
    ASSERT_TRUE(ps.Compile());
    ASSERT_TRUE(ps.Execute()) << ps.ExecErrorToString().toStdString();
    // Min(3, 2) gives "2" and Twice(4) gives "8". Had the first binding won, the text would be
    // "-9978".
    EXPECT_EQ(seen, QStringLiteral("28"));
}

TEST(Registration, PropertyTypeTextsNameTypeThenIndexes) {
    TPSPascalCompiler c;
    ClassInfo* json = c.AddClass(QStringLiteral("TJSON"), c.cObject);
    // Runs parallel to texts below: entry i gives the name and the expected index count for text
    // i, so the two lists must keep the same order and length.
    const std::pair<const char*, int> props[] = {{"Name", 0}, {"Item", 1},  {"Code", 0},
                                                 {"Key", 1},  {"Value", 1}, {"Has", 1}};
    // The first word is the property's own type and each further word adds an index: "string
    // integer" is a string property with one Integer index, "string" one with none. TJson must
    // find the class registered as TJSON.
    const char* texts[] = {"string", "TJson string", "string", "string integer", "TJson integer", "boolean string"};
    // The last argument marks the default property and is true for i == 1 alone, which is Item.
    // The accessors are left empty because just the declarations are examined.
    for (size_t i = 0; i < 6; ++i)
        ASSERT_TRUE(c.RegisterProperty(json, QLatin1String(props[i].first), QLatin1String(texts[i]), {}, {}, i == 1));
    for (const auto& [name, indexes] : props) {
        const PropInfo* p = json->findProp(QLatin1String(name));
        ASSERT_TRUE(p);
        EXPECT_EQ(int(p->indexTypes.size()), indexes) << name;
    }
    EXPECT_EQ(json->defaultProp()->name, QLatin1String("Item"));
    EXPECT_FALSE(c.RegisterProperty(json, QStringLiteral("Bad"), QStringLiteral("TNoType"), {}, {}));
}
