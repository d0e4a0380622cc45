#pragma once
// Syntax tree of scripts. The parser fills the syntactic part; the binder resolves names and types
// in place (op, type, slot, target), and the interpreter walks the bound tree.

#include "platform/pascal/PsLexer.h"
#include "platform/pascal/PsTypes.h"

#include <deque>
#include <memory>

namespace pascal {

struct Expr;
struct Stmt;
struct TypeSpec;
struct NativeProc;

enum class EOp : quint8 {
    // parsed
    Ident,
    IntLit,
    FloatLit,
    StrLit,
    NilLit,
    Binary,
    Unary,
    Call,
    Index,
    Field,
    SetCons,
    Range,
    AddrOf,
    // bound
    Const,
    Local,
    Global,
    LocalRef,
    HostVar,
    RecField,
    IndexStatic,
    IndexDyn,
    IndexStr,
    IAdd,
    ISub,
    IMul,
    IDiv,
    IMod,
    IShl,
    IShr,
    IAnd,
    IOr,
    IXor,
    INeg,
    INot,
    ICmp, // tok says which comparison; ordinals of every kind
    FAdd,
    FSub,
    FMul,
    FDiv,
    CAdd,
    CSub,
    FNeg,
    FCmp,
    CMul,
    CDiv,
    SConcat,
    SCmp,
    BAnd,
    BOr,
    BXor,
    BNot,
    VBin, // variant operation, tok says which
    VNeg,
    VNot,
    SetOp, // tok: + - * = <> <= >=
    SetIn,
    SetBuild,
    ArrBuild,
    ObjCmp,
    IsClass,
    AsClass,
    CastObj,
    // conversions (a = operand)
    IntToFloat,
    IntToCurr,
    FloatToCurr,
    CurrToFloat,
    CharToStr,
    ToVariant,
    FromVariant,
    IntWrap,
    FloatNarrow, // an Extended stored as Single or Double
    // calls
    CallScript,
    CallNative,
    CallProcVar,
    CallIntrinsic,
    CallMethod,
    PropGet,
    ClassRef,
    // compiled form only: the value a long operator chain has accumulated, its next step's left operand
    Acc,
};

struct Expr {
    EOp op = EOp::Ident;
    Tok tok = Tok::Eof; // operator of Binary/Unary and of the bound operations that need it
    quint8 wrap = 0;    // IntWrap / results: 8, 16, 32 bits; `wrapSigned`
    bool wrapSigned = true;
    SrcPos at;
    Type* type = nullptr;
    int slot = 0;  // variable slot, field index, intrinsic id
    qint64 lo = 0; // static array low bound
    qint64 hi = 0; // static array high bound
    Expr* a = nullptr;
    Expr* b = nullptr;
    std::vector<Expr*> args;
    QString name; // identifier, field or member name, string literal
    Value cval;   // constant value
    Routine* routine = nullptr;
    NativeProc* native = nullptr;
    const MethodInfo* method = nullptr;
    const PropInfo* prop = nullptr;
    ClassInfo* cls = nullptr;
    Type* srcType = nullptr; // conversions: the operand's type
    bool hasParens = false;  // a call written with parentheses
};

struct CaseArm {
    std::vector<Expr*> labels; // values or Range nodes
    Stmt* body = nullptr;
};

struct Handler {
    QString varName;   // empty: no variable
    QString className; // empty: bare except part
    SrcPos at;
    ClassInfo* cls = nullptr;
    int slot = -1;
    Stmt* body = nullptr;
};

enum class SOp : quint8 {
    Empty,
    Assign,
    AssignLocal,
    AssignLocalInt,
    AssignInt,
    AssignStrIndex,
    AssignProp,
    AssignHost,
    ExprStmt,
    Compound,
    If,
    Case,
    For,
    While,
    Repeat,
    Break,
    Continue,
    Exit,
    TryExcept,
    TryFinally,
    Raise,
};

struct Stmt {
    SOp op = SOp::Empty;
    SrcPos at;
    Expr* a = nullptr; // target, condition, selector, raised object
    Expr* b = nullptr; // value, start
    Expr* c = nullptr; // loop end
    bool down = false;
    Stmt* s1 = nullptr;            // then, loop body
    Stmt* s2 = nullptr;            // else
    std::vector<Stmt*> list;       // compound, repeat body, try body, finally part, case else
    std::vector<CaseArm> arms;     // case
    std::vector<Handler> handlers; // try-except
    std::vector<Stmt*> elseList;   // try-except else part, finally part
    std::vector<Expr*> parts;      // "s := s + a + b" appends a and b in place
    bool hasElse = false;
    int slot = 0; // AssignLocal
};

struct TypeSpec {
    enum Kind { Named, Enum, Set, Record, Array, Proc, Subrange, Class, Pointer, ShortString } kind = Named;
    SrcPos at;
    QString name;      // Named; Class: parent name
    QStringList names; // Enum
    TypeSpec* elem = nullptr;
    std::vector<TypeSpec*> dims; // Array: each Subrange or Named ordinal; none = dynamic/open
    bool arrayOfConst = false;
    Expr* lo = nullptr; // Subrange
    Expr* hi = nullptr;
    struct Field {
        QStringList names;
        TypeSpec* type = nullptr;
        SrcPos at;
    };
    std::vector<Field> fields;
    struct Header* header = nullptr; // Proc
    bool ofObject = false;
    QStringList members; // Class: member declaration texts (kept for later registration)
};

struct ParamDecl {
    QStringList names;
    TypeSpec* type = nullptr;
    ParamInfo::Mode mode = ParamInfo::Value;
    Expr* defaultValue = nullptr;
    SrcPos at;
};

struct Header {
    enum Kind { Procedure, Function, Constructor, Destructor } kind = Procedure;
    QString name;
    QString ofClass; // "TFoo.Bar" in an implementation
    SrcPos at;
    std::vector<ParamDecl> params;
    TypeSpec* result = nullptr;
    QStringList directives; // upper case: OVERLOAD, FORWARD, EXTERNAL, STDCALL...
    // "external 'lib' [name 'symbol'] [index n]"
    QString externalText; // the library as written
    QString externalName;
    int externalIndex = -1;
};

struct Decl {
    enum Kind { Const, Type, Var, Routine } kind = Const;
    SrcPos at;
    QString name;      // Const, Type
    QStringList names; // Var
    TypeSpec* type = nullptr;
    Expr* value = nullptr; // Const value, Var initial value
    Header* header = nullptr;
    std::vector<Decl*> locals; // Routine: local const/type/var
    Stmt* body = nullptr;      // Routine: nullptr for forward/external
};

struct ProgramAst {
    QString name;
    QStringList uses;
    std::vector<Decl*> decls;
    Stmt* main = nullptr;
    SrcPos mainAt;
};

// Owns every node of one compile; nodes are made in blocks and never move.
class AstArena {
public:
    template <typename T> T* make() { return &holder<T>().emplace_back(); }

private:
    template <typename T> std::deque<T>& holder();
    std::deque<Expr> m_exprs;
    std::deque<Stmt> m_stmts;
    std::deque<TypeSpec> m_types;
    std::deque<Header> m_headers;
    std::deque<Decl> m_decls;
};

template <> inline std::deque<Expr>& AstArena::holder<Expr>() {
    return m_exprs;
}
template <> inline std::deque<Stmt>& AstArena::holder<Stmt>() {
    return m_stmts;
}
template <> inline std::deque<TypeSpec>& AstArena::holder<TypeSpec>() {
    return m_types;
}
template <> inline std::deque<Header>& AstArena::holder<Header>() {
    return m_headers;
}
template <> inline std::deque<Decl>& AstArena::holder<Decl>() {
    return m_decls;
}

// Base of the objects of the compiled form (PsCode.h), owned by the program's code arena.
struct CodeObj {
    virtual ~CodeObj() = default;
};

class CodeArena {
public:
    template <typename T, typename... A> T* make(A&&... args) {
        auto p = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = p.get();
        m_objs.push_back(std::move(p));
        return raw;
    }

private:
    std::vector<std::unique_ptr<CodeObj>> m_objs;
};

struct SNode;

// A routine that the script declares.
struct Routine {
    QString name;
    SrcPos at;
    std::shared_ptr<ProcSig> sig;
    int index = 0;
    int frameSize = 0;
    int resultSlot = -1;
    std::vector<std::pair<int, Type*>> inits; // local slots and the type whose default they start with
    Stmt* body = nullptr;
    bool defined = false;
    // compiled form of the body; a frame holding no strings, objects or other counted values
    // needs no clearing when the call ends
    SNode* code = nullptr;
    bool trivialFrame = false;
};

// A native routine declared by header text and bound to a C++ callable.
struct NativeProc {
    QString name;
    QString header;
    std::shared_ptr<ProcSig> sig;
    NativeFn fn;
    TPSExternalProcRec rec;
};

} // namespace pascal
