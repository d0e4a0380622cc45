#pragma once
// The run-time of the script engine.

#include "platform/pascal/PsEngine.h"

#include <QHash>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pascal {

using TPSOnExceptionRy = std::function<void(const QString& AExceptText)>;

// The run-time of one compiled script.
class TPSExec {
public:
    TPSExec();
    ~TPSExec();

    // Binds a declared native routine by name (case-insensitive); the later binding wins.
    void RegisterDelphiFunction(const QString& name, NativeFn fn);
    // Binds the routines of shared registrations to their bindings, as RegisterDelphiFunction would one by one.
    void UseBindings(std::shared_ptr<const TPSImportSet> set);
    // The binding of a routine name as the registrations so far give it; empty when none.
    NativeFn BindingOf(const QString& name) const;
    // The bindings RegisterDelphiFunction made (upper-case names).
    QHash<QString, NativeFn> Bindings() const;
    // Takes the program; binds natives; sizes globals. False when a used native is unbound.
    bool LoadProgram(std::shared_ptr<CompiledProgram> prog);
    void Clear();

    // Runs the main block. False on error (see ExceptionCode / ExecErrorToString).
    bool RunMain();
    // Calls a script routine; errors are left in the error state. Returns the function result.
    Value RunProc(Routine* r, std::vector<Value> args, bool* ok = nullptr);
    Value RunProcByName(const QString& name, std::vector<Value> args, bool* ok = nullptr);
    // The return rule for script procedures that native code calls (event handlers, messages, timers).
    Value CallFromNative(Routine* r, std::vector<Value> args);

    Routine* FindProc(const QString& name) const;
    Value* GetVar(const QString& name);
    Type* GetVarType(const QString& name) const;
    // Points a registered pointer variable at host memory.
    bool SetPointerToData(const QString& name, void* data, BaseType base);

    int ExceptionCode() const { return m_errCode; }
    QString ExceptionParam() const { return m_errParam; }
    const Value& ExceptionObject() const { return m_errObject; }
    int ExceptionProcNo() const { return m_errProc; }
    SrcPos ExceptionPos() const { return m_errAt; }
    QString ExecErrorToString() const;
    void ClearError();

    TPSOnExceptionRy FOnExceptionRy;
    int MaxCallDepth = 2000;

    // Expires with this run-time. Native code that keeps a way back into the script (an event handler bound to
    // a script procedure) holds it and calls nothing once it has expired.
    std::weak_ptr<TPSExec* const> Alive() const { return m_alive; }

    // Asks the running script to stop: it ends at its next loop turn or call, running its finally
    // parts but none of its exception handlers. Any thread may ask; the next run starts afresh. The stop of a
    // procedure called from native code is reported like an engine error; StopQuietly (the script is going
    // away) reports nothing.
    void Stop() { m_stop.store(true, std::memory_order_relaxed); }
    void StopQuietly() {
        m_stopQuiet.store(true, std::memory_order_relaxed);
        Stop();
    }
    bool StopRequested() const { return m_stop.load(std::memory_order_relaxed); }

    CompiledProgram* program() const { return m_prog.get(); }

    // Builds an exception object of the named class (created under Exception when unknown).
    Value makeException(const QString& className, const QString& message);
    ClassInfo* classByName(const QString& name) const;
    [[noreturn]] void raiseError(int code, const QString& param = QString());
    // Runs a native routine under the re-raise rule.
    Value callNativeFn(const NativeFn& fn, NativeCall& call, const TPSExternalProcRec* rec);
    // A value from native code made to fit the type (numbers and texts convert as Variants do).
    Value conform(Value v, const Type* t);

    // Evaluates a bound expression on its own (constant folding).
    Value eval(Expr* e);
    // Calls a script routine with arguments from native code.
    Value invoke(Routine* r, Value* args, int count);

    // ---- state and helpers of the compiled code (PsCode*.cpp)

    Value readHost(const HostPointer& p) const;
    void writeHost(const HostPointer& p, const Value& v);
    ScriptError toScriptError(const std::exception& e);
    // An error raised inside a statement takes its position unless an inner one gave one.
    void notePosition(ScriptError& e, const SrcPos& at) const {
        if (e.at.row == 0) {
            e.at = at;
            if (e.procIndex < 0 && m_curProc) e.procIndex = m_curProc->index;
        }
    }
    // Raises the stop error when a stop was asked for (loop back-edges and calls).
    void checkStop() {
        if (m_stop.load(std::memory_order_relaxed)) raiseError(erScriptStopped);
    }
    // Raises a stack overflow before the native stack runs out (a frame kept elsewhere, as a
    // sanitizer may keep them, is not checked).
    bool stackExhausted() const {
        const char probe = 0;
        const auto p = reinterpret_cast<std::uintptr_t>(&probe);
        return p < m_stackLimit && p >= m_stackLow;
    }
    void checkStack() {
        if (stackExhausted()) raiseError(erStackOverflow);
    }
    Value* pushFrame(int size) {
        if (!m_chunks.empty() && m_top + size <= m_chunks[m_chunk].size) {
            Value* fp = m_chunks[m_chunk].data.get() + m_top;
            m_top += size;
            return fp;
        }
        return pushFrameInNewChunk(size);
    }
    Value* pushFrameInNewChunk(int size);

    std::vector<Value> m_globals;
    // value stack in chunks that never move, so frame pointers stay valid; a chunk is twice the
    // size of the one before it, up to a limit
    struct Chunk {
        std::unique_ptr<Value[]> data;
        int size;
    };
    std::vector<Chunk> m_chunks;
    size_t m_chunk = 0;
    int m_top = 0;
    Value* m_fp = nullptr;
    int m_depth = 0;
    std::vector<Value> m_handling; // exceptions being handled (for "raise;")
    Routine* m_curProc = nullptr;

private:
    bool runGuarded(const std::function<void()>& body);
    // Starts an outermost run: clears a stale stop request and notes the stack the run may use.
    void beginRun();

    std::shared_ptr<CompiledProgram> m_prog;
    // bindings in the order they were made: single ones by upper-case name, and shared sets of them
    struct Binding {
        NativeFn fn;
        int order;
    };
    QHash<QString, Binding> m_bindings;
    std::vector<std::pair<int, std::shared_ptr<const TPSImportSet>>> m_bindingSets;
    int m_bindingOrder = 0;
    std::shared_ptr<TPSExec* const> m_alive = std::make_shared<TPSExec* const>(this);
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stopQuiet{false};
    std::uintptr_t m_stackLow = 0, m_stackLimit = 0;

    int m_errCode = erNoError;
    QString m_errParam;
    Value m_errObject;
    int m_errProc = -1;
    SrcPos m_errAt;
};

} // namespace pascal
