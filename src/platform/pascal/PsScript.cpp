/*
 * Takes a script from source text to a run: compile, import, bind, load, execute. Compile and
 * CompileExpression each start a fresh compiler and Session, have importAll declare the native
 * side, and reach load only when the compiler accepted the text. The session is shared: the
 * component owns it, a run holds an extra reference, and procedure handles hold it weakly with its
 * generation. Replacing it therefore makes old handles stale without pulling the executor from
 * under a run. Execute and GetProcMethod give nothing until a load has finished.
 */
#include "platform/pascal/PsScript.h"

#include "platform/pascal/PsSystem.h"

namespace pascal {

// The executor of one compile. The constructor's session keeps generation 0; compiled ones start
// at 1, because m_generation is incremented before it is copied in.
struct TPSScript::Session {
    TPSExec exec;
    quint64 generation = 0;
};

bool TPSProcHandle::isValid() const {
    auto s = std::static_pointer_cast<TPSScript::Session>(m_session.lock());
    return s && s->generation == m_generation && m_routine;
}

// The locked pointer keeps the executor alive for the whole call, even if the procedure causes a
// recompile or frees the component. A stale or empty handle yields a default Value and reports
// nothing.
Value TPSProcHandle::operator()(std::vector<Value> args) const {
    auto s = std::static_pointer_cast<TPSScript::Session>(m_session.lock());
    if (!s || s->generation != m_generation || !m_routine) return Value();
    return s->exec.CallFromNative(m_routine, std::move(args));
}

const ProcSig* TPSProcHandle::Signature() const {
    return isValid() ? m_routine->sig.get() : nullptr;
}

TPSScript::TPSScript() : m_comp(std::make_unique<TPSPascalCompiler>()), m_session(std::make_shared<Session>()) {}

TPSScript::~TPSScript() {
    // a run still going on (the component freed from inside a native call) ends at its next turn, unreported
    m_session->exec.FOnExceptionRy = nullptr;
    m_session->exec.StopQuietly();
}

void TPSScript::Stop() const {
    m_session->exec.Stop();
}

TPSExec* TPSScript::Exec() const {
    return &m_session->exec;
}

// Only stores the pair; importAll hands it to the compiler at the next compile. Headers are
// matched as exact text, so a difference in case or spacing adds a second entry instead of
// replacing the first.
bool TPSScript::AddFunction(const QString& header, NativeFn fn) {
    for (auto& f : m_functions)
        if (f.first == header) {
            f.second = std::move(fn);
            return true;
        }
    m_functions.emplace_back(header, std::move(fn));
    return true;
}

bool TPSScript::Compile(bool ADebugMode, QStringList* AUsedClassListHash) {
    // Cleared first, so that each early return below leaves the script marked as not runnable.
    m_compiled = false;
    // a fresh session: handles taken from the previous compile go stale
    auto old = m_session;
    m_session = std::make_shared<Session>();
    m_session->generation = ++m_generation;
    m_session->exec.FOnExceptionRy = old->exec.FOnExceptionRy;
    m_session->exec.MaxCallDepth = old->exec.MaxCallDepth;
    old->exec.StopQuietly();
    old.reset();

    m_comp = std::make_unique<TPSPascalCompiler>();
    m_comp->DebugMode = ADebugMode;
    m_comp->UsedClassListHash = AUsedClassListHash;
    m_comp->Defines = Defines;
    m_comp->OnReadFile = OnNeedFile;
    if (!importAll()) return false;
    if (OnCompile) OnCompile(*this);
    if (!m_comp->Compile(Script.join(u'\n'))) return false;
    m_comp->DebugMode = false;
    m_comp->UsedClassListHash = nullptr;
    load();
    return true;
}

// System routines come first, then the handler's declarations, then those from AddFunction. A
// header the compiler rejects gives no NativeProc to bind and is skipped here. The message count
// decides the result, so a message raised inside OnCompImport also stops the compile.
bool TPSScript::importAll() {
    if (UseSystemImports && !m_comp->Use(TPSImportSet::System())) registerSystemImports(*m_comp);
    if (OnCompImport) OnCompImport(*this, *m_comp);
    for (const auto& f : m_functions)
        if (NativeProc* np = m_comp->AddFunction(f.first)) np->fn = f.second;
    return m_comp->MsgCount() == 0; // false: a registration failed
}

void TPSScript::load() {
    TPSExec& x = m_session->exec;
    if (UseSystemImports) x.UseBindings(TPSImportSet::System());
    if (OnExecImport) OnExecImport(*this, x);
    x.LoadProgram(m_comp->program());
    m_compiled = true;
}

bool TPSScript::CompileExpression(const QString& text, const QString& resultTypeName) {
    m_compiled = false;
    m_session = std::make_shared<Session>();
    m_session->generation = ++m_generation;
    m_comp = std::make_unique<TPSPascalCompiler>();
    if (!importAll()) return false;
    // Looked up after the imports, so the name may be a type that OnCompImport declares.
    Type* rt = m_comp->FindType(resultTypeName);
    if (!rt || !m_comp->CompileExpression(text, rt)) return false;
    load();
    return true;
}

bool TPSScript::Execute() {
    if (!m_compiled) return false;
    if (OnExecute) OnExecute(*this);
    const auto session = m_session; // kept while the run lasts
    TPSExec& x = session->exec;
    CompiledProgram* p = x.program();
    // A main routine with a result slot is a compiled expression: its value is kept for
    // ExpressionValue. An ordinary program goes through RunMain.
    if (p && p->main && p->main->resultSlot >= 0) {
        bool ok = false;
        m_exprValue = x.RunProc(p->main, {}, &ok);
        return ok;
    }
    return x.RunMain();
}

int TPSScript::CompilerMessageCount() const {
    return m_comp->MsgCount();
}

const TPSPascalCompilerMessage& TPSScript::CompilerMessages(int i) const {
    return m_comp->Msg(i);
}

QString TPSScript::ExecErrorToString() const {
    return m_session->exec.ExecErrorToString();
}

TPSProcHandle TPSScript::GetProcMethod(const QString& name) const {
    TPSProcHandle h;
    if (!m_compiled) return h;
    Routine* r = m_session->exec.FindProc(name);
    if (!r) return h;
    h.m_session = std::static_pointer_cast<void>(m_session);
    h.m_generation = m_session->generation;
    h.m_routine = r;
    return h;
}

Value TPSScript::ExecuteFunction(std::vector<Value> params, const QString& name, bool* ok) {
    const auto session = m_session; // kept while the run lasts
    return session->exec.RunProcByName(name, std::move(params), ok);
}

Value* TPSScript::GetVariable(const QString& name) const {
    return m_session->exec.GetVar(name);
}

// conform fits the value to the variable's declared type before anything is assigned, so when it
// throws, the variable keeps its old value and the result is false.
bool TPSScript::SetVariable(const QString& name, const Value& v) const {
    TPSExec& x = m_session->exec;
    Value* p = x.GetVar(name);
    if (!p) return false;
    try {
        *p = x.conform(v, x.GetVarType(name));
    } catch (const ScriptError&) {
        return false;
    }
    return true;
}

bool TPSScript::SetPointerToData(const QString& name, void* data, BaseType base) const {
    return m_session->exec.SetPointerToData(name, data, base);
}

} // namespace pascal
