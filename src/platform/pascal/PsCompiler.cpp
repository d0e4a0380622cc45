/*
 * Builds the compile-time side of the Pascal engine: it registers types, classes, natives,
 * constants and variables, then turns script text into a CompiledProgram. Registrations can be
 * frozen into a shared import set, and sets chain through m_base down to the core set that holds
 * the built-in types. A compiler sits on top of such a chain, so a lookup tries its own symbols
 * first and then each set in turn. Shared classes are not changed in place: own() makes a private
 * copy, and live() leads lookups back to it. Registration must come before Compile or
 * CompileExpression, which resolve names against what is declared by then.
 */
#include "platform/pascal/PsBinder.h"
#include "platform/pascal/PsParser.h"
#include "platform/pascal/PsSystem.h"
#include "platform/rtl/Convert.h"

namespace pascal {

// The module name brings its own trailing space, so a message without a module reads "[kind]
// (3:5): text" and one from Unit1 reads "[kind] Unit1 (3:5): text".
QString TPSPascalCompilerMessage::MessageToString() const {
    QString where = ModuleName.isEmpty() ? QString() : ModuleName + u' ';
    return QStringLiteral("[%1] %2(%3:%4): %5").arg(Kind(), where).arg(Row).arg(Col).arg(Text);
}

// ---- shared registrations

const std::shared_ptr<const TPSImportSet>& TPSImportSet::Core() {
    // Built once, on the first call. The NoBase constructor is required here, because the default
    // constructor calls Core() itself and would re-enter this static while it is still being
    // initialised.
    static const std::shared_ptr<const TPSImportSet> core = [] {
        TPSPascalCompiler c{TPSPascalCompiler::NoBase{}};
        return Freeze(c, {});
    }();
    return core;
}

// Built once on first use and then shared, so compilers that start from it skip registering the
// system imports again.
const std::shared_ptr<const TPSImportSet>& TPSImportSet::System() {
    static const std::shared_ptr<const TPSImportSet> system =
        Build(registerSystemImports, bindSystemImports, TPSImportSet::Core());
    return system;
}

// Runs the declare callback on a scratch compiler over the given base, or over Core when base is
// null, and freezes the result. The declare and bind callbacks run separately, so nothing here
// checks that their names agree.
std::shared_ptr<const TPSImportSet> TPSImportSet::Build(const std::function<void(TPSPascalCompiler&)>& declare,
                                                        const std::function<void(TPSExec&)>& bind,
                                                        std::shared_ptr<const TPSImportSet> base) {
    TPSPascalCompiler c(base ? std::move(base) : Core());
    // Must be set before declare runs, since noteUsedType records type names for later replay only
    // while this flag is on.
    c.m_recording = true;
    declare(c);
    return Freeze(c, bind);
}

// Looks in this set alone, not in its bases, and expects the name already in upper case. The
// pointer refers to the entry inside the set, so it must not outlive the set.
const NativeFn* TPSImportSet::Binding(const QString& upperName) const {
    auto it = m_bindings.constFind(upperName);
    return it == m_bindings.constEnd() ? nullptr : &*it;
}

std::shared_ptr<const TPSImportSet> TPSImportSet::Freeze(TPSPascalCompiler& c,
                                                         const std::function<void(TPSExec&)>& bind) {
    auto set = std::make_shared<TPSImportSet>();
    c.freezeInto(*set);
    if (bind) {
        // A temporary executor serves only to collect what bind registers; its bindings are copied
        // out before it goes away. Without a bind callback the set has no bindings, as with Core.
        TPSExec x;
        bind(x);
        set->m_bindings = x.Bindings();
    }
    return set;
}

// Moves the symbol tables out, so the compiler is spent afterwards and should only be destroyed.
// The program is shared rather than copied, because the symbols hold raw pointers to types and
// natives it owns.
void TPSPascalCompiler::freezeInto(TPSImportSet& set) {
    set.m_base = m_base;
    set.m_prog = m_prog;
    set.m_symbols = std::move(m_globals);
    set.m_order = std::move(m_order);
    set.m_touched = std::move(m_touched);
    set.m_messages = std::move(m_messages);
    set.m_lastRegError = m_lastRegError;
    set.m_usedTypes = m_recordedUsedTypes;
    // Copies just the BuiltinTypes part of the compiler, which the next compiler takes over in its
    // constructor.
    set.m_builtins = *this;
    set.m_onExternalProc = OnExternalProc;
}

TPSPascalCompiler::TPSPascalCompiler() : TPSPascalCompiler(TPSImportSet::Core()) {}

TPSPascalCompiler::TPSPascalCompiler(std::shared_ptr<const TPSImportSet> base)
    : m_prog(std::make_shared<CompiledProgram>()), m_base(base ? std::move(base) : TPSImportSet::Core()) {
    // Taking over the pointers, instead of creating the types again, keeps one Type object for
    // Integer and the rest across the whole chain. Code such as SameOrdinalType compares types by
    // address and depends on this.
    static_cast<BuiltinTypes&>(*this) = m_base->m_builtins;
    // The program holds on to its import set, since its symbols and classes may point at types
    // owned there.
    m_prog->imports = m_base;
    m_binder = std::make_unique<Binder>(*this);
}

// Used for the core set only, with m_base left null, which is where the chain walks stop. The
// binder must exist before setupSystemClasses, because registering a method resolves its signature
// through m_binder.
TPSPascalCompiler::TPSPascalCompiler(NoBase) : m_prog(std::make_shared<CompiledProgram>()) {
    setupBuiltins();
    m_binder = std::make_unique<Binder>(*this);
    setupSystemClasses(*this);
}

TPSPascalCompiler::~TPSPascalCompiler() = default;

// Puts a ready-made set beneath this compiler in place of running its registrations again. The
// checks come first, so a false result leaves the compiler unchanged and the caller can still
// register the slow way.
bool TPSPascalCompiler::Use(const std::shared_ptr<const TPSImportSet>& set) {
    // The set must rest on exactly the base in use now, or symbols would drop out of the chain.
    // Sets with global variables are refused: a slot is an index into one program's globals, so
    // slot 0 of the set would clash with slot 0 here.
    if (!set || set->m_base != m_base || !set->m_prog->globals.empty()) return false;
    // A set that declared or looked up a name this compiler has since declared was built under
    // different conditions, so its result may not match what registering here would give.
    for (auto it = m_globals.constBegin(); it != m_globals.constEnd(); ++it)
        if (set->m_touched.contains(it.key())) return false;
    m_base = set;
    m_prog->imports = set;
    if (set->m_onExternalProc) OnExternalProc = set->m_onExternalProc;
    // The set is shared and keeps its own messages, so they are copied. They arrive as errors,
    // which means that a registration failure inside the set makes Compile return false here too.
    for (const auto& m : set->m_messages) {
        auto copy = std::make_unique<TPSPascalCompilerError>();
        copy->Row = m->Row;
        copy->Col = m->Col;
        copy->Pos = m->Pos;
        copy->ModuleName = m->ModuleName;
        copy->Text = m->Text;
        m_messages.push_back(std::move(copy));
    }
    // The first failure wins. Once this text is set, AddFunction refuses further headers, just as
    // if the set's registrations had run in this compiler.
    if (m_lastRegError.isEmpty()) m_lastRegError = set->m_lastRegError;
    // When this compiler is itself being recorded, what the used set touched becomes part of its
    // own record, so that a later Use of the outer set checks those names as well.
    if (m_recording) {
        m_touched.unite(set->m_touched);
        m_recordedUsedTypes += set->m_usedTypes;
    }
    // Replays the type names noted while the set was built, because its functions are not
    // registered again and would otherwise be absent from the list.
    if (DebugMode && UsedClassListHash)
        for (const QString& n : set->m_usedTypes)
            if (!UsedClassListHash->contains(n, Qt::CaseInsensitive)) UsedClassListHash->append(n);
    return true;
}

// Expects an upper-case name. The nearest layer wins, so a script's own symbol hides one of the
// same name in an import set. The pointer leads into a hash that may move its entries on insert,
// so don't hold it across a declare().
const Symbol* TPSPascalCompiler::FindSymbol(const QString& up) const {
    // Misses are noted as well as hits: a set that looked for a name and did not find it depends
    // on that name being absent.
    noteTouched(up);
    auto it = m_globals.constFind(up);
    if (it != m_globals.constEnd()) return &*it;
    for (const TPSImportSet* s = m_base.get(); s; s = s->m_base.get()) {
        auto jt = s->m_symbols.constFind(up);
        if (jt != s->m_symbols.constEnd()) return &*jt;
    }
    return nullptr;
}

QHash<QString, Symbol> TPSPascalCompiler::globalSymbols() const {
    std::vector<const TPSImportSet*> chain;
    for (const TPSImportSet* s = m_base.get(); s; s = s->m_base.get())
        chain.push_back(s);
    // Filled from the deepest base upwards, because a later insert replaces an earlier one. A name
    // in both Core and this compiler therefore ends up with this compiler's symbol, as in
    // FindSymbol.
    QHash<QString, Symbol> all;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        all.insert((*it)->m_symbols);
    all.insert(m_globals);
    return all;
}

QStringList TPSPascalCompiler::registrationOrder() const {
    std::vector<const TPSImportSet*> chain;
    for (const TPSImportSet* s = m_base.get(); s; s = s->m_base.get())
        chain.push_back(s);
    // Lists names base first, each at its first appearance. With A, B in the base and B, C here
    // the result is A, B, C: redeclaring B does not move it.
    QStringList order;
    QSet<QString> seen;
    auto add = [&](const QStringList& names) {
        for (const QString& n : names)
            if (!seen.contains(n)) {
                seen.insert(n);
                order << n;
            }
    };
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        add((*it)->m_order);
    add(m_order);
    return order;
}

// Searches this program, then its import sets, so a private copy made by own() is found before the
// shared original. A class found in a set must go through own() before it is changed.
ClassInfo* CompiledProgram::findClass(const QString& up) const {
    auto it = classesByName.constFind(up);
    if (it != classesByName.constEnd()) return *it;
    for (const TPSImportSet* s = imports.get(); s; s = s->m_base.get()) {
        auto jt = s->m_prog->classesByName.constFind(up);
        if (jt != s->m_prog->classesByName.constEnd()) return *jt;
    }
    return nullptr;
}

// Maps a shared class to this program's private copy if there is one, and otherwise returns it as
// is. The identity check keeps an unrelated class that merely has the same name from being taken
// for the copy.
const ClassInfo* TPSPascalCompiler::live(const ClassInfo* cls) const {
    if (!cls || !m_hasCopies || isOwn(cls->home)) return cls;
    auto it = m_prog->classesByName.constFind(cls->name.toUpper());
    return it != m_prog->classesByName.constEnd() && (*it)->identity() == cls->identity() ? *it : cls;
}

// Copy on write for classes. Import sets are shared between compilers, so a change must go to a
// copy that belongs to this program. The copy gets a new Type and a new symbol under the same
// name, so later lookups by name reach it. Calling this again returns the same copy, and null
// stays null.
ClassInfo* TPSPascalCompiler::own(ClassInfo* cls) {
    if (!cls || isOwn(cls->home)) return cls;
    const QString up = cls->name.toUpper();
    auto it = m_prog->classesByName.constFind(up);
    if (it != m_prog->classesByName.constEnd() && (*it)->identity() == cls->identity()) return *it;
    auto copy = std::make_unique<ClassInfo>(*cls);
    // Ties the copy to its source, so that Inherits and live() treat the two as one class.
    copy->origin = cls->identity();
    copy->home = m_prog.get();
    Type* t = newType(TypeKind::Class, cls->name);
    t->cls = copy.get();
    t->exported = true;
    finishType(t);
    copy->type = t;
    ClassInfo* raw = copy.get();
    m_prog->classes.push_back(std::move(copy));
    m_prog->classesByName.insert(up, raw);
    Symbol s;
    s.kind = Symbol::TypeSym;
    s.type = t;
    declare(cls->name, s);
    // Turns on the search in live(), which otherwise returns at once because there is nothing to
    // redirect to.
    m_hasCopies = true;
    return raw;
}

// Walks from the class to its ancestors, so a derived method hides an inherited one. Each step
// goes through live(), because a parent pointer may still name the shared class after that parent
// has been copied and extended here.
const MethodInfo* TPSPascalCompiler::FindMethod(const ClassInfo* cls, const QString& n) const {
    for (const ClassInfo* c = live(cls); c; c = live(c->parent))
        for (const MethodInfo& m : c->methods)
            if (m.name.compare(n, Qt::CaseInsensitive) == 0) return &m;
    return nullptr;
}

const PropInfo* TPSPascalCompiler::FindProp(const ClassInfo* cls, const QString& n) const {
    for (const ClassInfo* c = live(cls); c; c = live(c->parent))
        for (const PropInfo& p : c->props)
            if (p.name.compare(n, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

// The nearest class with a default property wins, so a derived class can replace the one it
// inherits.
const PropInfo* TPSPascalCompiler::DefaultProp(const ClassInfo* cls) const {
    for (const ClassInfo* c = live(cls); c; c = live(c->parent))
        for (const PropInfo& p : c->props)
            if (p.isDefault) return &p;
    return nullptr;
}

// Compares identities rather than addresses, so a copy and its original count as the same class. A
// class inherits from itself here; a null cls gives false, but ancestor must not be null.
bool TPSPascalCompiler::Inherits(const ClassInfo* cls, const ClassInfo* ancestor) const {
    const ClassInfo* id = ancestor->identity();
    for (const ClassInfo* c = live(cls); c; c = live(c->parent))
        if (c->identity() == id) return true;
    return false;
}

// ---- registration

Type* TPSPascalCompiler::newType(TypeKind kind, const QString& name) {
    auto t = std::make_unique<Type>();
    t->kind = kind;
    t->name = name;
    t->home = m_prog.get();
    Type* raw = t.get();
    m_prog->types.push_back(std::move(t));
    return raw;
}

// Computes the base code and the default value once the shape of a type is known.
void TPSPascalCompiler::finishType(Type* t) {
    switch (t->kind) {
    case TypeKind::Integer:
        t->defaultValue = Value::fromInt(0);
        // A base code set beforehand is kept, which AddType relies on. Otherwise size and sign
        // decide: 16 bits unsigned gives btU16, while 64 bits gives btInt64 whatever the sign.
        if (t->base == btUnknown)
            t->base = t->intBits == 8    ? (t->intSigned ? btS8 : btU8)
                      : t->intBits == 16 ? (t->intSigned ? btSmallInt : btU16)
                      : t->intBits == 32 ? (t->intSigned ? btInteger : btCardinal)
                                         : btInt64;
        break;
    case TypeKind::Float:
        t->defaultValue = Value::fromFloat(0);
        if (t->base == btUnknown) t->base = t->floatSize == 4 ? btSingle : t->floatSize == 10 ? btExtended : btDouble;
        break;
    case TypeKind::Currency:
        t->defaultValue = Value::fromCurr(0);
        t->base = btCurrency;
        break;
    case TypeKind::Boolean:
        t->defaultValue = Value::fromBool(false);
        t->base = btBoolean;
        break;
    case TypeKind::Char:
        t->defaultValue = Value::fromInt(0);
        t->base = btChar;
        break;
    case TypeKind::Enum:
        // A subrange starts at its lower bound, as zero may lie outside it: 3..7 defaults to 3.
        t->defaultValue = Value::fromInt(t->isSubrange ? t->lo : 0);
        if (t->base == btUnknown) t->base = btEnum;
        break;
    case TypeKind::String:
        t->defaultValue = Value::fromStr(QString());
        if (t->base == btUnknown) t->base = btString;
        break;
    case TypeKind::Set:
        t->defaultValue = Value::fromSet(new SetData);
        t->base = btSet;
        break;
    case TypeKind::Record: {
        // The field defaults are copied now, so the field types must be finished before the record
        // that contains them.
        auto* a = new ArrayData;
        for (const FieldInfo& f : t->fields)
            a->items.push_back(f.type->defaultValue);
        t->defaultValue = Value::fromAgg(a);
        t->base = btRecord;
        break;
    }
    case TypeKind::StaticArray: {
        auto* a = new ArrayData;
        // Both bounds are included, so 1..10 gives 10 elements. The element type must be finished
        // first, since its default fills the array.
        a->items.assign(size_t(t->hi - t->lo + 1), t->elem->defaultValue);
        t->defaultValue = Value::fromAgg(a);
        t->base = btStaticArray;
        break;
    }
    default: {
        // These kinds get only a base code here; their default value stays as the new Type had it.
        static const std::pair<TypeKind, BaseType> codes[] = {
            {TypeKind::DynArray, btArray}, {TypeKind::OpenArray, btOpenArray}, {TypeKind::Variant, btVariant},
            {TypeKind::Proc, btProc},      {TypeKind::Class, btClass},         {TypeKind::Pointer, btPointer},
            {TypeKind::Nil, btNil}};
        for (const auto& [kind, code] : codes)
            if (kind == t->kind) t->base = code;
        break;
    }
    }
}

// Names are stored in upper case, which makes lookups case-insensitive. Declaring a name again in
// this compiler replaces its symbol but keeps its place in the order.
void TPSPascalCompiler::declare(const QString& name, const Symbol& sym) {
    const QString up = name.toUpper();
    noteTouched(up);
    if (!m_globals.contains(up)) m_order << up;
    m_globals.insert(up, sym);
}

void TPSPascalCompiler::setupBuiltins() {
    // Binds several names to one Type object, so LongInt and Integer are the same type when
    // compared by address. The type's shape must be complete on entry, because finishType runs
    // first.
    auto typeSym = [this](Type* t, const QStringList& names) {
        finishType(t);
        for (const QString& n : names) {
            Symbol s;
            s.kind = Symbol::TypeSym;
            s.type = t;
            declare(n, s);
        }
        return t;
    };
    auto intType = [&](const QString& name, int bits, bool sign, const QStringList& aliases) {
        Type* t = newType(TypeKind::Integer, name);
        t->intBits = quint8(bits);
        t->intSigned = sign;
        return typeSym(t, QStringList{name} + aliases);
    };
    tInteger = intType("Integer", 32, true, {"LongInt", "NativeInt"});
    tCardinal = intType("Cardinal", 32, false, {"LongWord", "DWord", "NativeUInt", "THandle"});
    tInt64 = intType("Int64", 64, true, {"LargeInt"});
    tUInt64 = intType("UInt64", 64, true, {});
    tByte = intType("Byte", 8, false, {});
    tShortInt = intType("ShortInt", 8, true, {});
    tWord = intType("Word", 16, false, {});
    tSmallInt = intType("SmallInt", 16, true, {});
    auto floatType = [&](const QString& name, int size, const QStringList& aliases) {
        Type* t = newType(TypeKind::Float, name);
        t->floatSize = quint8(size);
        return typeSym(t, QStringList{name} + aliases);
    };
    tSingle = floatType("Single", 4, {});
    tDouble = floatType("Double", 8, {"Real"});
    tExtended = floatType("Extended", 10, {});
    tCurrency = typeSym(newType(TypeKind::Currency, "Currency"), {"Currency"});
    tBoolean = newType(TypeKind::Boolean, "Boolean");
    tBoolean->enumNames = QStringList{"False", "True"};
    typeSym(tBoolean, {"Boolean"});
    tChar = typeSym(newType(TypeKind::Char, "Char"), {"Char", "WideChar"});
    // A separate type rather than another name for Char: a subrange hosted by Char that ends at
    // 255.
    Type* ansiChar = newType(TypeKind::Char, "AnsiChar");
    ansiChar->isSubrange = true;
    ansiChar->host = tChar;
    ansiChar->hi = 255;
    typeSym(ansiChar, {"AnsiChar"});
    tString = typeSym(newType(TypeKind::String, "String"),
                      {"String", "AnsiString", "WideString", "UnicodeString", "ShortString", "PChar"});
    tVariant = typeSym(newType(TypeKind::Variant, "Variant"), {"Variant", "OleVariant"});
    tPointer = typeSym(newType(TypeKind::Pointer, "Pointer"), {"Pointer"});
    // The nil type and the array of const type are finished but not declared, so no script name
    // leads to them.
    tNil = newType(TypeKind::Nil);
    finishType(tNil);
    tConstArray = newType(TypeKind::OpenArray);
    tConstArray->arrayOfConst = true;
    tConstArray->elem = tVariant;
    finishType(tConstArray);

    // One symbol is reused for the three constants, which works because declare stores a copy. The
    // type changes to Integer before MaxInt is declared.
    Symbol t;
    t.kind = Symbol::Const;
    t.type = tBoolean;
    t.cval = Value::fromBool(true);
    declare("True", t);
    t.cval = Value::fromBool(false);
    declare("False", t);
    t.type = tInteger;
    t.cval = Value::fromInt(2147483647);
    declare("MaxInt", t);

    static const std::pair<const char*, int> intrinsics[] = {
        {"Length", inLength},     {"SetLength", inSetLength},
        {"High", inHigh},         {"Low", inLow},
        {"Inc", inInc},           {"Dec", inDec},
        {"Ord", inOrd},           {"Chr", inChr},
        {"Succ", inSucc},         {"Pred", inPred},
        {"Copy", inCopy},         {"Delete", inDelete},
        {"Insert", inInsert},     {"Assigned", inAssigned},
        {"Exit", inExit},         {"Break", inBreak},
        {"Continue", inContinue}, {"Include", inInclude},
        {"Exclude", inExclude},   {"Abs", inAbs},
        {"Odd", inOdd},           {"Sqr", inSqr},
        {"Trunc", inTrunc},       {"Round", inRound},
        {"SizeOf", inSizeOf},
    };
    // Intrinsics are ordinary symbols that carry an id, so a declaration in a higher layer can
    // hide them.
    for (const auto& [name, id] : intrinsics) {
        Symbol s;
        s.kind = Symbol::Intrinsic;
        s.intrinsic = id;
        declare(QString::fromLatin1(name), s);
    }
}

// Accepts the name in any letter case, and returns null also when the name exists but stands for
// something other than a type.
Type* TPSPascalCompiler::FindType(const QString& name) const {
    const Symbol* s = FindSymbol(name.toUpper());
    return s && s->kind == Symbol::TypeSym ? s->type : nullptr;
}

Type* TPSPascalCompiler::FindBaseType(BaseType base) const {
    switch (base) {
    case btBoolean:
        return tBoolean;
    case btU8:
        return tByte;
    case btS8:
        return tShortInt;
    case btSmallInt:
        return tSmallInt;
    case btU16:
        return tWord;
    case btInteger:
        return tInteger;
    case btSingle:
        return tSingle;
    case btDouble:
        return tDouble;
    case btExtended:
        return tExtended;
    case btString:
    // Both string codes share one type. AddType keeps the requested code, so the difference
    // survives there.
    case btWideString:
        return tString;
    case btPointer:
        return tPointer;
    case btChar:
        return tChar;
    case btCardinal:
        return tCardinal;
    case btVariant:
        return tVariant;
    case btInt64:
        return tInt64;
    case btCurrency:
        return tCurrency;
    default:
        return nullptr;
    }
}

void TPSPascalCompiler::AddError(const SrcPos& at, const QString& text) {
    auto m = std::make_unique<TPSPascalCompilerError>();
    m->Row = at.row;
    m->Col = at.col;
    m->Pos = at.pos;
    // File index 0 gets no module name, so only errors from further files carry one. The range
    // check also covers errors raised before Compile has filled m_files.
    if (at.file > 0 && at.file < m_files.size()) m->ModuleName = m_files[at.file];
    m->Text = text;
    m_messages.push_back(std::move(m));
}

// An open array parameter counts as a use of its element type, since the array type itself may
// have no name.
void TPSPascalCompiler::noteUsedTypes(const ProcSig& sig) {
    for (const ParamInfo& pi : sig.params)
        if (pi.type) noteUsedType(pi.type->kind == TypeKind::OpenArray ? pi.type->elem : pi.type);
    if (sig.result) noteUsedType(sig.result);
}

// Feeds two lists: the record that a frozen set replays through Use, and, in debug mode, the
// caller's UsedClassListHash. Both ignore blank names and repeats that differ only in case.
void TPSPascalCompiler::noteUsedType(Type* t) {
    if (m_recording && t && !t->name.trimmed().isEmpty() &&
        !m_recordedUsedTypes.contains(t->name.trimmed(), Qt::CaseInsensitive))
        m_recordedUsedTypes.append(t->name);
    if (!DebugMode || !UsedClassListHash || !t) return;
    const QString n = t->name.trimmed();
    if (n.isEmpty()) return;
    if (UsedClassListHash->contains(n, Qt::CaseInsensitive)) return;
    UsedClassListHash->append(t->name);
}

namespace {
// Lexes and parses a short declaration text; errors become a ParseError.
template <typename F> auto parseText(const QString& text, AstArena& arena, F&& f) {
    Lexer lx;
    std::vector<Token> toks = lx.run(text);
    // Only the first lexical error is passed on, and parsing does not start after one. On success
    // the nodes lie in the caller's arena, so they outlast this function's parser.
    if (!lx.errors().empty()) throw ParseError{lx.errors().front().at, lx.errors().front().text};
    Parser ps(std::move(toks), arena);
    return f(ps);
}
} // namespace

namespace {
// True when an enumeration or set declared by `ts` is the type `t` already: same members in the same order.
bool SameOrdinalType(const TPSPascalCompiler& c, const TypeSpec* ts, const Type* t) {
    // Enumerations match by count, order and spelling without regard to case: (a, b) equals (A, B)
    // but not (b, a). A set matches if its element type does, and a named type must resolve to the
    // very same Type object.
    if (!ts || !t) return false;
    switch (ts->kind) {
    case TypeSpec::Enum:
        if (t->kind != TypeKind::Enum || ts->names.size() != t->enumNames.size()) return false;
        for (qsizetype i = 0; i < ts->names.size(); ++i)
            if (ts->names[i].compare(t->enumNames[i], Qt::CaseInsensitive) != 0) return false;
        return true;
    case TypeSpec::Set:
        return t->kind == TypeKind::Set && SameOrdinalType(c, ts->elem, t->elem);
    case TypeSpec::Named:
        return c.FindType(ts->name) == t;
    default:
        return false;
    }
}
} // namespace

// Parses and resolves the text, then declares the name. Parse and bind failures do not leave this
// method as exceptions: they become an error without a position, and the result is null.
Type* TPSPascalCompiler::AddTypeS(const QString& name, const QString& declText) {
    try {
        TypeSpec* ts = parseText(declText, m_prog->arena, [](Parser& p) { return p.parseTypeText(); });
        // Two imports that declare one enumeration or set (a recorded class's and a standard unit's) share it: a
        // second type would take the constants, which the first type's properties then refuse.
        if (Type* old = FindType(name); old && ts->kind != TypeSpec::Named && SameOrdinalType(*this, ts, old))
            return old;
        Type* t = m_binder->resolveType(ts, name);
        if (t->name.isEmpty() || t->name.compare(name, Qt::CaseInsensitive) != 0) {
            // an alias of an existing type keeps its identity but is known under the new name too
            if (ts->kind != TypeSpec::Named) t->name = name;
        }
        // Only types of this program are marked. An alias may resolve to a type in a shared import
        // set, which must stay unchanged.
        if (isOwn(t->home)) t->exported = true;
        Symbol s;
        s.kind = Symbol::TypeSym;
        s.type = t;
        declare(name, s);
        return t;
    } catch (const ParseError& e) {
        AddError(SrcPos{}, QStringLiteral("Unable to register type %1: %2").arg(name, e.text));
    } catch (const BindError& e) {
        AddError(SrcPos{}, QStringLiteral("Unable to register type %1: %2").arg(name, e.text));
    }
    return nullptr;
}

// Creates a distinct type with the shape of the built-in one, not an alias. A base code that
// FindBaseType does not know, such as btEnum, is reported as an error and gives null.
Type* TPSPascalCompiler::AddType(const QString& name, BaseType base) {
    Type* src = FindBaseType(base);
    if (!src) {
        AddError(SrcPos{}, QStringLiteral("Unable to register type %1").arg(name));
        return nullptr;
    }
    Type* t = newType(src->kind, name);
    t->intBits = src->intBits;
    t->intSigned = src->intSigned;
    t->floatSize = src->floatSize;
    t->enumNames = src->enumNames;
    // Set before finishType, which fills only an unknown code for strings, so btWideString stays
    // btWideString although the source type is the common String.
    t->base = base;
    t->exported = true;
    finishType(t);
    Symbol s;
    s.kind = Symbol::TypeSym;
    s.type = t;
    declare(name, s);
    return t;
}

NativeProc* TPSPascalCompiler::AddFunction(const QString& header) {
    if (!m_lastRegError.isEmpty()) return nullptr; // registration stopped at the first failure
    try {
        Header* h = parseText(header, m_prog->arena, [](Parser& p) { return p.parseHeaderText(); });
        auto sig = m_binder->resolveSig(*h);
        noteUsedTypes(*sig);
        // Only the header is known at this point, so the native is declared with an empty
        // function.
        NativeProc* np = DeclareNative(h->name, sig, {});
        np->header = header;
        return np;
    } catch (const ParseError&) {
    } catch (const BindError&) {
    }
    // Both catch blocks fall through to here. The stored text makes later AddFunction calls return
    // null at once, so the first bad header is the one reported.
    m_lastRegError = QStringLiteral("Unable to register function %1").arg(header);
    AddError(SrcPos{}, m_lastRegError);
    return nullptr;
}

std::shared_ptr<ProcSig> TPSPascalCompiler::ResolveSig(const Header& h) {
    return m_binder->resolveSig(h);
}

// The signature must not be null, as its result type is read for the symbol. The program owns the
// native, which keeps the raw pointer in the symbol valid after later registrations.
NativeProc* TPSPascalCompiler::DeclareNative(const QString& name, std::shared_ptr<ProcSig> sig, NativeFn fn) {
    auto np = std::make_unique<NativeProc>();
    np->name = name;
    np->sig = std::move(sig);
    np->fn = std::move(fn);
    np->rec.FName = name;
    NativeProc* raw = np.get();
    m_prog->natives.push_back(std::move(np));
    Symbol s;
    s.kind = Symbol::Native;
    s.native = raw;
    s.type = raw->sig->result;
    declare(name, s);
    return raw;
}

bool TPSPascalCompiler::AddConstantN(const QString& name, const QString& typeName, const Value& value) {
    Type* t = FindType(typeName);
    if (!t) return false;
    Symbol s;
    s.kind = Symbol::Const;
    s.type = t;
    s.cval = value;
    // Currency is held as a whole number of ten-thousandths, so a float 1.5 is stored as 15000 and
    // an integer 3 as 30000. A value that is already currency is left alone, or it would be scaled
    // twice.
    if (t->kind == TypeKind::Currency && value.kind() != Value::Curr)
        s.cval = Value::fromCurr(value.kind() == Value::Float ? rtl::Round(value.ext() * 10000.0L) : value.i() * 10000);
    declare(name, s);
    return true;
}

// Shared by the three public variants, which pass FindType's result straight in; an unknown type
// gives false with no message.
bool TPSPascalCompiler::addGlobalVar(const QString& name, Type* t, int kind) {
    if (!t) return false;
    Symbol s;
    s.kind = Symbol::Var;
    s.type = t;
    // Taken before the push, so it is the index the new entry will get: the first variable has
    // slot 0.
    s.slot = int(m_prog->globals.size());
    s.byRef = kind == CompiledProgram::Global::Pointer; // marks host memory
    m_prog->globals.push_back({name, t, CompiledProgram::Global::Kind(kind), nullptr});
    m_prog->globalsByName.insert(name.toUpper(), s.slot);
    declare(name, s);
    return true;
}

bool TPSPascalCompiler::AddVariable(const QString& name, const QString& typeName) {
    return addGlobalVar(name, FindType(typeName), CompiledProgram::Global::Script);
}

bool TPSPascalCompiler::AddRegisteredVariable(const QString& name, const QString& typeName) {
    return addGlobalVar(name, FindType(typeName), CompiledProgram::Global::Registered);
}

// Stricter than the other two variants: a type that has no base code is refused as well.
bool TPSPascalCompiler::AddRegisteredPTRVariable(const QString& name, const QString& typeName) {
    Type* t = FindType(typeName);
    if (!t || t->base == btUnknown) return false;
    return addGlobalVar(name, t, CompiledProgram::Global::Pointer);
}

// Returns the class of that name in a form the caller may change, creating it if needed. An
// existing parent is replaced only by a nearer one: a class first declared under TObject moves
// under TControl if TControl descends from TObject. The last test refuses a parent that descends
// from the class itself, which would close a loop.
ClassInfo* TPSPascalCompiler::AddClass(const QString& name, ClassInfo* parent) {
    if (ClassInfo* existing = FindClass(name)) {
        // declared again: the caller may change it
        existing = own(existing);
        // declared before under a more general parent (a class read from reflection, whose framework bases
        // scripts do not see): the nearer parent given now is the true one
        if (parent && existing->parent && parent->identity() != existing->parent->identity() &&
            Inherits(parent, existing->parent) && !Inherits(parent, existing))
            existing->parent = parent;
        return existing;
    }
    auto ci = std::make_unique<ClassInfo>();
    ci->name = name;
    ci->parent = parent;
    ci->home = m_prog.get();
    // the helper class views every object
    ci->acceptsAnyCast = name.compare(QLatin1String("THelper"), Qt::CaseInsensitive) == 0;
    Type* t = newType(TypeKind::Class, name);
    t->cls = ci.get();
    t->exported = true;
    finishType(t);
    ci->type = t;
    ClassInfo* raw = ci.get();
    m_prog->classes.push_back(std::move(ci));
    m_prog->classesByName.insert(name.toUpper(), raw);
    Symbol s;
    s.kind = Symbol::TypeSym;
    s.type = t;
    declare(name, s);
    return raw;
}

ClassInfo* TPSPascalCompiler::FindClass(const QString& name) const {
    const QString up = name.toUpper();
    // The class search bypasses FindSymbol, so the name has to be noted here for the check in Use.
    noteTouched(up);
    return m_prog->findClass(up);
}

bool TPSPascalCompiler::RegisterMethod(ClassInfo* cls, const QString& decl, NativeFn fn) {
    if (!cls) return false;
    // The method goes to this program's copy when the class is shared. The caller's pointer may
    // still name the original, which is why the lookups go through live().
    cls = own(cls);
    try {
        Header* h = parseText(decl, m_prog->arena, [](Parser& p) { return p.parseHeaderText(); });
        MethodInfo m;
        m.name = h->name;
        m.sig = m_binder->resolveSig(*h);
        m.isConstructor = h->kind == Header::Constructor;
        // Copied at registration, so the class flag must be set before its methods and properties
        // are added; changing it later does not reach them.
        m.callsOnNil = cls->callsOnNil;
        // A constructor yields an instance of its class. As cls has been through own(), this is
        // the type of the private copy, not of the shared original.
        if (m.isConstructor) m.sig->result = cls->type;
        m.fn = std::move(fn);
        // A class keeps one method per name, compared without case, so registering again replaces
        // the old entry instead of adding an overload. Inherited methods are not touched, only
        // hidden.
        for (MethodInfo& old : cls->methods)
            if (old.name.compare(m.name, Qt::CaseInsensitive) == 0) {
                old = std::move(m);
                return true;
            }
        cls->methods.push_back(std::move(m));
        return true;
    } catch (const ParseError&) {
    } catch (const BindError&) {
    }
    return false;
}

bool TPSPascalCompiler::RegisterProperty(ClassInfo* cls, const QString& name, const QString& typeText, NativeFn get,
                                         NativeFn set, bool isDefault) {
    if (!cls) return false;
    cls = own(cls);
    // The first word is the value type and the rest are index types: "String Integer" describes a
    // String property with one Integer index. An unknown type returns false before the property is
    // added.
    const QStringList words = typeText.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return false;
    PropInfo p;
    p.name = name;
    p.type = FindType(words[0]);
    if (!p.type) return false;
    for (int i = 1; i < words.size(); ++i) {
        Type* it = FindType(words[i]);
        if (!it) return false;
        p.indexTypes.push_back(it);
    }
    p.get = std::move(get);
    p.set = std::move(set);
    p.isDefault = isDefault;
    p.callsOnNil = cls->callsOnNil;
    cls->props.push_back(std::move(p));
    return true;
}

bool TPSPascalCompiler::Compile(const QString& text) {
    Lexer lx(OnReadFile, Defines);
    std::vector<Token> toks = lx.run(text);
    // Must come before the errors are added, because AddError takes module names from this list.
    m_files = lx.files();
    for (const LexError& e : lx.errors())
        AddError(e.at, e.text);
    Parser ps(std::move(toks), m_prog->arena);
    std::unique_ptr<ProgramAst> ast = ps.parseProgram();
    for (const ParseError& e : ps.errors())
        AddError(e.at, e.text);
    // Binding runs even after lexical or parse errors, so one call can report problems from all
    // three stages.
    m_binder->bindProgram(*ast);
    m_prog->programs.push_back(std::move(ast));
    // Looks at the whole message list, including errors left by registrations, by Use or by an
    // earlier Compile. Messages of other kinds do not make the result false.
    for (const auto& m : m_messages)
        if (dynamic_cast<const TPSPascalCompilerError*>(m.get())) return false;
    return true;
}

bool TPSPascalCompiler::CompileExpression(const QString& text, Type* resultType) {
    try {
        // The text is lexed without OnReadFile and Defines, unlike in Compile, so the caller's
        // file reader and defines play no part in an expression.
        Expr* e = parseText(text, m_prog->arena, [](Parser& p) { return p.parseExprText(); });
        m_prog->main = m_binder->bindExpressionRoutine(e, resultType);
    } catch (const ParseError& e) {
        AddError(e.at, e.text);
    } catch (const BindError& e) {
        AddError(e.at, e.text);
    }
    // Stricter than Compile: a message of whatever kind, even one recorded before this call, makes
    // the result false.
    return m_prog->main != nullptr && m_messages.empty();
}

} // namespace pascal
