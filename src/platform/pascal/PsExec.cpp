/*
 * Runs a compiled Pascal script and carries calls, values and errors between it and the host
 * program. LoadProgram compiles the routines and sets up the globals. A run then goes through
 * beginRun and runGuarded to invoke, which fills a call frame and enters the routine. Script
 * failures travel as C++ exceptions until runGuarded stores them in the m_err fields, where
 * ExecErrorToString reads them and CallFromNative turns them into host exceptions or handler
 * calls. Native routines are found through BindingOf and called through callNativeFn. Nested runs
 * share the frame chunks, the error fields and the stop flags, so setup that would disturb an
 * outer run is skipped while m_depth is above 0.
 */
#include "platform/pascal/PsCode.h"
#include "platform/pascal/PsCompiler.h"
#include "platform/pascal/PsSystem.h"
#include "platform/pascal/PsVariant.h"

#include <pthread.h>

namespace pascal {

// A native routine that sets this to false before it throws has its exception swallowed, and the
// script gets an empty Value as the result.
bool ReRaiseException = true;
// Set by callNativeFn when it is given a record, and kept after the call returns, so that
// CallFromNative can name the member in its report.
TPSExternalProcRec* CurrentExternalProc = nullptr;
const QString ScriptErrorPrefix = QStringLiteral("Script Hatası :\r\n");

namespace {
// Chunk sizes count Values, not bytes. kLastChunk also caps the size of a single frame that needs
// a new chunk.
constexpr int kFirstChunk = 1 << 10;
constexpr int kLastChunk = 1 << 16;
} // namespace

// A non-empty param is added after a colon: erOutOfRange with "X" gives "Out of range: X".
// erCustomError returns param alone, since the text is then wholly the caller's.
QString TPSErrorToString(int code, const QString& param) {
    QString text;
    switch (code) {
    case erNoError:
        text = QStringLiteral("No error");
        break;
    case erCannotImport:
        text = QStringLiteral("Cannot import");
        break;
    case erInvalidType:
        text = QStringLiteral("Invalid type");
        break;
    case erInternalError:
        text = QStringLiteral("Internal error");
        break;
    case erInvalidOpcode:
        text = QStringLiteral("Invalid opcode");
        break;
    case erInvalidOpcodeParameter:
        text = QStringLiteral("Invalid opcode parameter");
        break;
    case erOutOfRange:
        text = QStringLiteral("Out of range");
        break;
    case erStackOverflow:
        text = QStringLiteral("Stack overflow");
        break;
    case erTypeMismatch:
        text = QStringLiteral("Type mismatch");
        break;
    case erDivideByZero:
        text = QStringLiteral("Division by zero");
        break;
    case erMathError:
        text = QStringLiteral("Math error");
        break;
    case erCouldNotCallProc:
        text = QStringLiteral("Could not call proc");
        break;
    case erException:
        text = QStringLiteral("Exception");
        break;
    case erNullPointer:
        text = QStringLiteral("Null pointer");
        break;
    case erNullVariant:
        text = QStringLiteral("Variant is null");
        break;
    case erCannotCast:
        text = QStringLiteral("Cannot cast an object");
        break;
    case erScriptStopped:
        text = QStringLiteral("Script stopped");
        break;
    case erCustomError:
        return param;
    default:
        text = QStringLiteral("Unknown error %1").arg(code);
        break;
    }
    return param.isEmpty() ? text : text + QStringLiteral(": ") + param;
}

TPSExec::TPSExec() = default;
TPSExec::~TPSExec() = default;

// Names are stored in upper case because Pascal ignores case. The order number comes from the
// counter that UseBindings also advances, so BindingOf can tell which of two registrations is
// newer. Registering a name again replaces the function and makes it the newest.
void TPSExec::RegisterDelphiFunction(const QString& name, NativeFn fn) {
    m_bindings.insert(name.toUpper(), {std::move(fn), ++m_bindingOrder});
}

// The set is shared, not copied, and a null one is ignored without using up an order number.
void TPSExec::UseBindings(std::shared_ptr<const TPSImportSet> set) {
    if (set) m_bindingSets.emplace_back(++m_bindingOrder, std::move(set));
}

// The newest binding of a name wins. Sets are searched from the latest back and the search stops
// at the first one older than the single binding. With a set at order 1, a single function at 2
// and a set at 3, set 3 is asked first, then the single function is used, and set 1 is not
// reached. An unknown name gives an empty NativeFn.
NativeFn TPSExec::BindingOf(const QString& name) const {
    const QString up = name.toUpper();
    auto it = m_bindings.constFind(up);
    const int single = it == m_bindings.constEnd() ? 0 : it->order;
    for (auto s = m_bindingSets.rbegin(); s != m_bindingSets.rend() && s->first > single; ++s)
        if (const NativeFn* fn = s->second->Binding(up)) return *fn;
    return single ? it->fn : NativeFn();
}

// Lists the functions registered one by one, under their upper-case names; those that come from
// shared sets are left out.
QHash<QString, NativeFn> TPSExec::Bindings() const {
    QHash<QString, NativeFn> out;
    for (auto it = m_bindings.constBegin(); it != m_bindings.constEnd(); ++it)
        out.insert(it.key(), it->fn);
    return out;
}

// Native bindings stay registered, so another program can be loaded without registering them
// again.
void TPSExec::Clear() {
    m_globals.clear();
    m_prog.reset();
    m_handling.clear();
    ClearError();
}

// The program must not be null. Code is generated against this executor, and the globals of a
// former program are dropped. Initialisers are not evaluated here but in RunMain, so until then a
// global holds the default of its type.
bool TPSExec::LoadProgram(std::shared_ptr<CompiledProgram> prog) {
    m_prog = std::move(prog);
    ClearError();
    CodeCompiler cc(m_prog->code, this);
    for (const auto& r : m_prog->routines)
        cc.routine(r.get());
    m_globals.assign(m_prog->globals.size(), Value());
    for (size_t i = 0; i < m_prog->globals.size(); ++i) {
        const auto& g = m_prog->globals[i];
        // A pointer global stays an empty Value until SetPointerToData binds it to host storage.
        if (g.kind == CompiledProgram::Global::Pointer) continue;
        m_globals[i] = g.type->defaultValue;
    }
    return true;
}

void TPSExec::ClearError() {
    m_errCode = erNoError;
    m_errParam.clear();
    m_errObject.reset();
    m_errProc = -1;
    m_errAt = SrcPos{};
}

// A script exception reads as class and message, such as "EMyError: bad value". The message is
// field 0, the place makeException puts it. Other failures go by their code.
QString TPSExec::ExecErrorToString() const {
    if (m_errCode == erException && m_errObject.obj()) {
        ObjectData* o = m_errObject.obj();
        QString msg = o->fields.empty() ? QString() : o->fields[0].s();
        return QStringLiteral("%1: %2").arg(o->cls->name, msg);
    }
    return TPSErrorToString(m_errCode, m_errParam);
}

ClassInfo* TPSExec::classByName(const QString& name) const {
    if (!m_prog) return nullptr;
    return m_prog->findClass(name.toUpper());
}

Value TPSExec::makeException(const QString& className, const QString& message) {
    ClassInfo* cls = classByName(className);
    if (!cls && m_prog) {
        // an exception class the script does not know: made on the fly under Exception
        auto ci = std::make_unique<ClassInfo>();
        ci->name = className;
        ci->parent = classByName(QStringLiteral("Exception"));
        cls = ci.get();
        m_prog->classes.push_back(std::move(ci));
        // Keyed in upper case as classByName expects, so the next exception of this name finds the
        // class instead of adding another.
        m_prog->classesByName.insert(className.toUpper(), cls);
    }
    auto* o = new ObjectData;
    o->cls = cls;
    o->fields.push_back(Value::fromStr(message));
    return Value::fromObj(o);
}

// Does not return, and callers rely on that: conform has no return after its type mismatch. The
// routine number is -1 when no routine is running.
void TPSExec::raiseError(int code, const QString& param) {
    ScriptError e;
    e.code = code;
    e.param = param;
    e.procIndex = m_curProc ? m_curProc->index : -1;
    throw e;
}

// Starts a frame in a further chunk instead of enlarging the current one, because references into
// live frames would break if their Values moved. Sizes double from 1024 to 65536, and a frame
// above that limit is reported as a stack overflow.
Value* TPSExec::pushFrameInNewChunk(int size) {
    if (size > kLastChunk) raiseError(erStackOverflow);
    size_t next = m_chunks.empty() ? 0 : m_chunk + 1;
    // Chunks past the current one hold no live frames, so they can be reused or dropped. With a
    // current chunk of 1024 and a spare of 2048, a frame of 3000 drops the spare and gets a chunk
    // of max(3000, 2048) = 3000.
    if (next < m_chunks.size() && m_chunks[next].size < size) m_chunks.resize(next); // too small: made anew
    if (next >= m_chunks.size()) {
        const int n = m_chunks.empty() ? std::max(size, kFirstChunk)
                                       : std::max(size, std::min(m_chunks.back().size * 2, kLastChunk));
        m_chunks.push_back({std::make_unique<Value[]>(size_t(n)), n});
    }
    m_chunk = next;
    // The frame takes slots 0 to size - 1, so size is the first free one.
    m_top = size;
    return m_chunks[m_chunk].data.get();
}

// Prepares the outermost run. A nested call returns at once, since clearing the flags there would
// lose a stop already requested for the run around it.
void TPSExec::beginRun() {
    if (m_depth > 0) return;
    m_stop.store(false, std::memory_order_relaxed);
    m_stopQuiet.store(false, std::memory_order_relaxed);
    // the member a former run called may belong to a program that is gone
    CurrentExternalProc = nullptr;
    // A thread's stack does not move; asking for it reads /proc/self/maps on the main thread, so once per thread.
    struct StackBounds {
        bool known = false;
        std::uintptr_t low = 0, limit = 0;
    };
    thread_local StackBounds bounds;
    if (!bounds.known) {
        // Set before the query, so a failed one is not tried again on this thread and both bounds
        // stay 0.
        bounds.known = true;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            void* low = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attr, &low, &size) == 0 && low && size > 0) {
                // leave room for the native routines a script calls
                const size_t reserve = std::max<size_t>(size / 8, 256 * 1024);
                if (size > reserve) {
                    bounds.low = reinterpret_cast<std::uintptr_t>(low);
                    bounds.limit = bounds.low + reserve;
                }
            }
            pthread_attr_destroy(&attr);
        }
    }
    m_stackLow = bounds.low;
    m_stackLimit = bounds.limit;
}

// Parameters take the first slots of the frame in declaration order. Failures leave as exceptions,
// which is why the run methods call this inside runGuarded. args may be null when count is 0.
Value TPSExec::invoke(Routine* r, Value* args, int count) {
    if (!r->code) raiseError(erCouldNotCallProc, r->name);
    if (count != int(r->sig->params.size())) raiseError(erInvalidOpcodeParameter, r->name);
    // a by-reference parameter that native code hands a plain value gets a temporary of its type
    std::vector<Value> temps;
    // The frame keeps pointers to these elements. Without the reserve, a later push_back could
    // move them and leave earlier references dangling.
    temps.reserve(size_t(count));
    // Declared after temps so that it is destroyed first, while the temporaries it refers to still
    // exist.
    CallFrame f(*this, r);
    for (int i = 0; i < count; ++i) {
        const ParamInfo& pi = r->sig->params[size_t(i)];
        if (args[i].kind() == Value::Ref) {
            f.fp[i] = args[i];
        } else if (pi.byRef()) {
            // What the routine writes to this parameter goes to the temporary and ends with the
            // call; args is not updated.
            temps.push_back(conform(args[i], pi.type));
            f.fp[i] = Value::fromRef(&temps.back());
        } else {
            f.fp[i] = conform(args[i], pi.type);
        }
    }
    f.enter(r);
    // A negative slot marks a routine without a result. Otherwise the value is moved out before
    // the frame goes away.
    return r->resultSlot >= 0 ? std::move(f.fp[r->resultSlot]) : Value();
}

// Empties strings, dynamic arrays and variants, going down into records and static arrays to find
// them. Numbers and other plain values keep what they hold, and a null type leaves the value
// alone.
void clearManaged(Value* v, const Type* t) {
    if (!t) return;
    switch (t->kind) {
    case TypeKind::String:
        v->setStr(QString());
        break;
    case TypeKind::DynArray:
    case TypeKind::Variant:
        v->reset();
        break;
    case TypeKind::Record:
        if (v->kind() == Value::Agg) {
            ArrayData* a = v->aggUnique();
            for (size_t i = 0; i < t->fields.size() && i < a->items.size(); ++i)
                clearManaged(&a->items[i], t->fields[i].type);
        }
        break;
    case TypeKind::StaticArray:
        if (v->kind() == Value::Agg) {
            ArrayData* a = v->aggUnique();
            for (Value& item : a->items)
                clearManaged(&item, t->elem);
        }
        break;
    default:
        break;
    }
}

// Gives a C++ exception the form of a script exception object. The class name of an rtl exception
// is kept, while other standard exceptions become plain Exception.
ScriptError TPSExec::toScriptError(const std::exception& ex) {
    ScriptError se;
    if (dynamic_cast<const std::bad_alloc*>(&ex)) {
        se.object = makeException(QStringLiteral("EOutOfMemory"), QStringLiteral("Out of memory"));
    } else if (const auto* re = dynamic_cast<const rtl::Exception*>(&ex)) {
        se.object = makeException(QString::fromLatin1(re->ClassName()), re->Message());
    } else {
        se.object = makeException(QStringLiteral("Exception"), QString::fromUtf8(ex.what()));
    }
    se.code = erException;
    return se;
}

namespace {
// The switch is on again after every native call, however it ends.
struct ReRaiseRestorer {
    ReRaiseRestorer() = default;
    ReRaiseRestorer(const ReRaiseRestorer&) = delete;
    ReRaiseRestorer& operator=(const ReRaiseRestorer&) = delete;
    // Runs on a throw as well, so a false left by one routine cannot swallow the exception of the
    // next.
    ~ReRaiseRestorer() { ReRaiseException = true; }
};
} // namespace

// Exceptions other than the three caught here leave unchanged, without the prefix; if they reach
// runGuarded, it converts the standard ones.
Value TPSExec::callNativeFn(const NativeFn& fn, NativeCall& call, const TPSExternalProcRec* rec) {
    if (rec) CurrentExternalProc = const_cast<TPSExternalProcRec*>(rec);
    const ReRaiseRestorer restore;
    // an exception of the routine: raised again with the prefix, or swallowed once
    auto pass = [this](const QString& className, const QString& message) {
        // Read before the next line switches it back on, because the choice depends on what the
        // routine left there.
        const bool reraise = ReRaiseException;
        ReRaiseException = true;
        if (!reraise) return Value();
        ScriptError se;
        se.object = makeException(className, ScriptErrorPrefix + message);
        throw se;
    };
    try {
        return fn(call);
    } catch (const ScriptError&) {
        // Already in script form, for instance from a script routine the native code called, so it
        // is neither wrapped nor prefixed again.
        throw;
    } catch (const rtl::Exception& ex) {
        return pass(QString::fromLatin1(ex.ClassName()), ex.Message());
    } catch (const std::bad_alloc&) {
        return pass(QStringLiteral("EOutOfMemory"), QStringLiteral("Out of memory"));
    }
}

namespace {
// The kind a value of the type has at run time (Empty: any).
Value::Kind valueKindOf(const Type* t) {
    switch (t->kind) {
    case TypeKind::Integer:
    case TypeKind::Char:
    case TypeKind::Enum:
        return Value::Int;
    case TypeKind::Float:
        return Value::Float;
    case TypeKind::Currency:
        return Value::Curr;
    case TypeKind::Boolean:
        return Value::Bool;
    case TypeKind::String:
        return Value::Str;
    case TypeKind::Set:
        return Value::Set;
    case TypeKind::Record:
    case TypeKind::StaticArray:
        return Value::Agg;
    default:
        // Variants and dynamic arrays end here, which makes conform hand them on unconverted.
        return Value::Empty;
    }
}
} // namespace

// Makes a value fit a declared type. An empty Value becomes the default of the type, and a
// matching kind passes as it is. An Int given to a Float parameter differs in kind and goes
// through variantTo. Sets, records and static arrays have no such conversion, so a mismatch there
// is an error.
Value TPSExec::conform(Value v, const Type* t) {
    if (!t) return v;
    const Value::Kind want = valueKindOf(t);
    if (want == Value::Empty || v.kind() == want) return v;
    if (v.kind() == Value::Empty) return t->defaultValue;
    if (want == Value::Set || want == Value::Agg) raiseError(erTypeMismatch);
    return variantTo(*this, v, t);
}

// The place where exceptions turn into a false result plus the m_err fields. Success does not
// touch those fields, so callers clear them beforehand.
bool TPSExec::runGuarded(const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const ScriptError& e) {
        m_errCode = e.code;
        m_errParam = e.param;
        m_errObject = e.object;
        m_errProc = e.procIndex;
        m_errAt = e.at;
    } catch (const EScriptObject& e) {
        m_errCode = erException;
        // This exception brings no routine number or position, so those fields are not written
        // here.
        m_errObject = e.object;
    } catch (const std::exception& e) {
        ScriptError se = toScriptError(e);
        m_errCode = erException;
        m_errObject = se.object;
    }
    return false;
}

// Returns false without setting an error when there is no program or main routine. Initialisers
// run in index order inside the guard, so one that fails ends the run before main starts. A global
// without an initialiser keeps its value from an earlier run.
bool TPSExec::RunMain() {
    if (!m_prog || !m_prog->main) return false;
    beginRun();
    ClearError();
    m_handling.clear();
    return runGuarded([this] {
        for (size_t i = 0; i < m_prog->globals.size(); ++i)
            if (m_prog->globals[i].init) m_globals[i] = eval(m_prog->globals[i].init);
        invoke(m_prog->main, nullptr, 0);
    });
}

Routine* TPSExec::FindProc(const QString& name) const {
    if (!m_prog) return nullptr;
    return m_prog->routinesByName.value(name.toUpper(), nullptr);
}

// The routine must not be null. On failure the result is an empty Value and the reason is in the
// m_err fields; ok may be null.
Value TPSExec::RunProc(Routine* r, std::vector<Value> args, bool* ok) {
    beginRun();
    ClearError();
    Value result;
    bool good = runGuarded([&] { result = invoke(r, args.data(), int(args.size())); });
    if (ok) *ok = good;
    return result;
}

Value TPSExec::RunProcByName(const QString& name, std::vector<Value> args, bool* ok) {
    Routine* r = FindProc(name);
    if (!r) {
        // No run is started for an unknown name, so the error is set directly.
        m_errCode = erCouldNotCallProc;
        m_errParam = name;
        if (ok) *ok = false;
        return Value();
    }
    return RunProc(r, std::move(args), ok);
}

// For native code that calls back into the script and cannot look at the m_err fields. A failure
// becomes a host exception or a call of FOnExceptionRy, or is dropped, and in the last two cases
// the caller gets an empty Value.
Value TPSExec::CallFromNative(Routine* r, std::vector<Value> args) {
    bool ok = false;
    Value result = RunProc(r, std::move(args), &ok);
    if (ok) return result;
    // Copied out first because ClearError wipes the fields, and they must be clear before a throw
    // leaves this method.
    const int code = m_errCode;
    const QString param = m_errParam;
    Value obj = m_errObject;
    const int procNo = m_errProc;
    const SrcPos at = m_errAt;
    ClearError();
    if (ObjectData* o = obj.obj()) {
        ClassInfo* exc = classByName(QStringLiteral("Exception"));
        // An object not derived from Exception has no host counterpart, so the script object
        // itself is thrown.
        if (!exc || !o->cls->inheritsFrom(exc)) throw EScriptObject{obj};
        // EAbort is the usual silent exception of Pascal and ends the call without a report.
        if (o->cls->name.compare(QLatin1String("EAbort"), Qt::CaseInsensitive) == 0) return result;
        throwHostException(o->cls->name, ScriptErrorPrefix + (o->fields.empty() ? QString() : o->fields[0].s()));
    }
    // These three codes are not reported; the caller just gets the empty result.
    if (code == erInvalidOpcode || code == erInvalidOpcodeParameter || code == erOutOfRange) return result;
    // a stop is reported once, by the outermost call (an inner one returns and the run goes on unwinding)
    if (code == erScriptStopped && (m_depth > 0 || m_stopQuiet.load(std::memory_order_relaxed))) return result;
    const QString text = TPSErrorToString(code, param);
    // Without a handler the host gets an exception with the routine number and position. With one,
    // the handler gets the text and the call returns normally.
    if (!FOnExceptionRy) throw EPSException(text, procNo, at);
    // With class TList and member Add, the text becomes "TList.Add: Division by zero".
    if (CurrentExternalProc && CurrentExternalProc->FSoruceClass)
        FOnExceptionRy(
            QStringLiteral("%1.%2: %3").arg(CurrentExternalProc->FSoruceClass->name, CurrentExternalProc->FName, text));
    else
        FOnExceptionRy(text);
    return result;
}

// The pointer leads into m_globals, so it holds only until LoadProgram or Clear rebuilds that
// vector. An unknown name gives null.
Value* TPSExec::GetVar(const QString& name) {
    if (!m_prog) return nullptr;
    auto it = m_prog->globalsByName.constFind(name.toUpper());
    if (it == m_prog->globalsByName.constEnd()) return nullptr;
    return &m_globals[size_t(*it)];
}

Type* TPSExec::GetVarType(const QString& name) const {
    if (!m_prog) return nullptr;
    auto it = m_prog->globalsByName.constFind(name.toUpper());
    if (it == m_prog->globalsByName.constEnd()) return nullptr;
    return m_prog->globals[size_t(*it)].type;
}

// Binds a script global to a host variable, which must live as long as the script may use it. base
// must match the real C++ type, since readHost and writeHost cast by it unchecked: btInteger means
// a qint32. Loading a program drops the binding. False means no such global, or one not declared
// as a pointer.
bool TPSExec::SetPointerToData(const QString& name, void* data, BaseType base) {
    if (!m_prog) return false;
    auto it = m_prog->globalsByName.constFind(name.toUpper());
    if (it == m_prog->globalsByName.constEnd()) return false;
    if (m_prog->globals[size_t(*it)].kind != CompiledProgram::Global::Pointer) return false;
    m_globals[size_t(*it)] = Value::fromPtr(data, base);
    return true;
}

Value TPSExec::readHost(const HostPointer& p) const {
    // Reading through a null pointer gives an empty Value, whereas writeHost raises an error.
    if (!p.data) return Value();
    switch (p.baseType) {
    case btBoolean:
        return Value::fromBool(*static_cast<bool*>(p.data));
    case btU8:
        return Value::fromInt(*static_cast<quint8*>(p.data));
    case btS8:
        return Value::fromInt(*static_cast<qint8*>(p.data));
    case btSmallInt:
        return Value::fromInt(*static_cast<qint16*>(p.data));
    case btU16:
    // A char is one 16-bit unit here, so it is read like btU16.
    case btChar:
        return Value::fromInt(*static_cast<quint16*>(p.data));
    case btInteger:
        return Value::fromInt(*static_cast<qint32*>(p.data));
    case btCardinal:
        return Value::fromInt(*static_cast<quint32*>(p.data));
    case btInt64:
        return Value::fromInt(*static_cast<qint64*>(p.data));
    case btSingle:
        return Value::fromFloat(*static_cast<float*>(p.data));
    case btDouble:
        return Value::fromFloat(*static_cast<double*>(p.data));
    case btExtended:
        return Value::fromExt(*static_cast<long double*>(p.data));
    case btString:
    case btWideString:
        return Value::fromStr(*static_cast<QString*>(p.data));
    case btVariant:
        return *static_cast<Value*>(p.data);
    case btCurrency:
        return Value::fromCurr(*static_cast<qint64*>(p.data));
    default:
        return Value();
    }
}

// Integers are cut to the width of the target without a range check: 300 written to a btU8 leaves
// 44, and -1 written to a btCardinal leaves 4294967295.
void TPSExec::writeHost(const HostPointer& p, const Value& v) {
    if (!p.data) raiseError(erNullPointer);
    switch (p.baseType) {
    case btBoolean:
        *static_cast<bool*>(p.data) = v.b();
        break;
    case btU8:
        *static_cast<quint8*>(p.data) = quint8(v.i());
        break;
    case btS8:
        *static_cast<qint8*>(p.data) = qint8(v.i());
        break;
    case btSmallInt:
        *static_cast<qint16*>(p.data) = qint16(v.i());
        break;
    case btU16:
    case btChar:
        *static_cast<quint16*>(p.data) = quint16(v.i());
        break;
    case btInteger:
        *static_cast<qint32*>(p.data) = qint32(v.i());
        break;
    case btCardinal:
        *static_cast<quint32*>(p.data) = quint32(v.i());
        break;
    case btInt64:
    case btCurrency:
        *static_cast<qint64*>(p.data) = v.i();
        break;
    case btSingle:
        *static_cast<float*>(p.data) = float(v.f());
        break;
    case btDouble:
        *static_cast<double*>(p.data) = v.f();
        break;
    case btExtended:
        *static_cast<long double*>(p.data) = v.ext();
        break;
    // A value that is not a string is not converted; the host string becomes empty.
    case btString:
    case btWideString:
        *static_cast<QString*>(p.data) = v.kind() == Value::Str ? v.s() : QString();
        break;
    case btVariant:
        *static_cast<Value*>(p.data) = v;
        break;
    default:
        // An unsupported type is an error on writing, so the assignment is not lost silently;
        // readHost returns an empty Value instead.
        raiseError(erTypeMismatch);
    }
}

} // namespace pascal
