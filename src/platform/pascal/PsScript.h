#pragma once
// The script component: holds a script text, compiles it with its imports, runs its main block and
// lets native code call its procedures.

#include "platform/pascal/PsCompiler.h"
#include "platform/pascal/PsExec.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace pascal {

class TPSScript;

// A script procedure as native code holds it. After the script is compiled again (or freed) the
// handle is stale and calling it does nothing.
class TPSProcHandle {
public:
    TPSProcHandle() = default;
    bool isValid() const;
    explicit operator bool() const { return isValid(); }
    // Runs the procedure under the return rule for calls from native code.
    Value operator()(std::vector<Value> args = {}) const;
    // The procedure's parameters and result; nullptr once the handle is stale.
    const ProcSig* Signature() const;

private:
    friend class TPSScript;
    std::weak_ptr<void> m_session;
    quint64 m_generation = 0;
    Routine* m_routine = nullptr;
};

class TPSScript {
public:
    TPSScript();
    ~TPSScript();
    TPSScript(const TPSScript&) = delete;
    TPSScript& operator=(const TPSScript&) = delete;

    // The engine's own include and conditional directives are always understood.
    bool UsePreProcessor = true;
    // The engine's system routines (texts, conversions, math) are declared before the imports; off, a script
    // reaches only what the import handlers declare.
    bool UseSystemImports = true;
    QStringList Script;
    QSet<QString> Defines;
    // Reads the file an include directive names.
    IncludeReader OnNeedFile;

    std::function<void(TPSScript& sender, TPSPascalCompiler& x)> OnCompImport;
    std::function<void(TPSScript& sender, TPSExec& se)> OnExecImport;
    // After the imports, before the script's own text is compiled.
    std::function<void(TPSScript& sender)> OnCompile;
    // Before the main block runs.
    std::function<void(TPSScript& sender)> OnExecute;

    // Compiles Script. With ADebugMode the compiler appends the names of the types the declarations use
    // to AUsedClassListHash (each once).
    bool Compile(bool ADebugMode = false, QStringList* AUsedClassListHash = nullptr);
    // Compiles a lone expression as the main block; Execute then leaves its value in ExpressionValue.
    bool CompileExpression(const QString& text, const QString& resultTypeName = QStringLiteral("Extended"));
    bool Execute();
    const Value& ExpressionValue() const { return m_exprValue; }

    int CompilerMessageCount() const;
    const TPSPascalCompilerMessage& CompilerMessages(int i) const;
    QString ExecErrorToString() const;

    TPSPascalCompiler* Comp() const { return m_comp.get(); }
    TPSExec* Exec() const;
    bool Compiled() const { return m_compiled; }

    // Native routine declared by header text and bound to fn at every compile (the later one wins).
    bool AddFunction(const QString& header, NativeFn fn);

    // Asks a running script to stop (see TPSExec::Stop); freeing the component asks it too.
    void Stop() const;

    TPSProcHandle GetProcMethod(const QString& name) const;
    // Calls a script function by name; errors are left in the run-time's error state.
    Value ExecuteFunction(std::vector<Value> params, const QString& name, bool* ok = nullptr);

    Value* GetVariable(const QString& name) const;
    bool SetVariable(const QString& name, const Value& v) const;
    bool SetPointerToData(const QString& name, void* data, BaseType base) const;

private:
    friend class TPSProcHandle;
    struct Session;
    bool importAll();
    void load();
    std::unique_ptr<TPSPascalCompiler> m_comp;
    std::shared_ptr<Session> m_session;
    std::vector<std::pair<QString, NativeFn>> m_functions;
    quint64 m_generation = 0;
    bool m_compiled = false;
    Value m_exprValue;
};

} // namespace pascal
