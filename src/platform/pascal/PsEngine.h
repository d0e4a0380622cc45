#pragma once
// What the script engine's compiler (binding pass) and run-time share: error codes, the compiled program and
// the errors that unwind a run.

#include "platform/pascal/PsAst.h"
#include "platform/rtl/Exceptions.h"

#include <QHash>
#include <deque>
#include <memory>
#include <vector>

namespace pascal {

// Run-time error codes. 5, 6 and 10 are fixed: the host drops them silently.
enum TPSError : int {
    erNoError = 0,
    erCannotImport = 1,
    erInvalidType = 2,
    erInternalError = 3,
    erInvalidOpcode = 5,
    erInvalidOpcodeParameter = 6,
    erOutOfRange = 10,
    erStackOverflow = 11,
    erTypeMismatch = 12,
    erDivideByZero = 15,
    erMathError = 16,
    erCouldNotCallProc = 17,
    erException = 20,
    erNullPointer = 21,
    erNullVariant = 22,
    erCustomError = 24,
    erCannotCast = 25,
    erScriptStopped = 26, // the host asked the run to stop; no handler of the script can catch it
};

QString TPSErrorToString(int code, const QString& param);

// Whether the bound expression names storage (a variable, a field or an element of one).
inline bool isAddressableExpr(const Expr* e) {
    switch (e->op) {
    case EOp::Local:
    case EOp::Global:
    case EOp::LocalRef:
        return true;
    case EOp::RecField:
    case EOp::IndexStatic:
    case EOp::IndexDyn:
        return isAddressableExpr(e->a);
    default:
        return false;
    }
}

// What unwinds the interpreter: an exception object, or an engine error without one.
struct ScriptError {
    Value object; // Obj of an exception class; empty for engine errors
    int code = erException;
    QString param;
    int procIndex = -1;
    SrcPos at;
};

class TPSImportSet;

// One compiled script: every type, routine and node it needs at run time, besides the shared registrations it was
// compiled over (`imports`).
struct CompiledProgram {
    std::shared_ptr<const TPSImportSet> imports;
    AstArena arena;
    CodeArena code;
    std::deque<std::unique_ptr<Type>> types;
    std::deque<std::unique_ptr<ClassInfo>> classes;
    std::vector<std::unique_ptr<Routine>> routines;
    std::vector<std::unique_ptr<NativeProc>> natives;
    std::vector<std::unique_ptr<ProgramAst>> programs;
    Routine* main = nullptr;
    struct Global {
        QString name;
        Type* type = nullptr;
        enum Kind { Script, Registered, Pointer } kind = Script;
        Expr* init = nullptr;
    };
    std::vector<Global> globals;
    QHash<QString, Routine*> routinesByName; // upper-case names
    QHash<QString, int> globalsByName;
    QHash<QString, ClassInfo*> classesByName; // upper-case names; its own classes, copies of shared ones among them
    // A class by upper-case name: its own, else the shared registrations'.
    ClassInfo* findClass(const QString& upper) const;
};

// Exception of the engine itself for an error without an exception object.
class EPSException : public rtl::Exception {
public:
    EPSException(const QString& message, int procNo, const SrcPos& at)
        : rtl::Exception(message), ProcNo(procNo), Row(at.row), Col(at.col), Pos(at.pos) {}
    const char* ClassName() const noexcept override { return "EPSException"; }
    int ProcNo;
    int Row, Col, Pos;
};

// A raised script object whose class does not descend from Exception, leaving the engine unchanged.
struct EScriptObject {
    Value object;
};

// Process-wide switch: True re-raises exceptions of native calls with the script prefix;
// False swallows one of them. Reset to True after every native call.
extern bool ReRaiseException;
// The record of the class member being called at the moment (nullptr when none).
extern TPSExternalProcRec* CurrentExternalProc;
// Prefix put before the message of exceptions that leave native calls and script procedures.
extern const QString ScriptErrorPrefix;

} // namespace pascal
