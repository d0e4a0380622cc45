/*
 * Turns script declarations of shared-library routines into native routines called through libffi.
 * DllExternalProc runs while the script is compiled: it works out library and symbol, resolves the
 * signature, refuses types without a C form and declares a closure over a shared DllRoutine.
 * Nothing is loaded at that point; the first call resolves library, symbol and call description,
 * and later calls reuse them. A call stores the script values as C values, runs the routine,
 * copies by-reference parameters back and converts the result. The same CKind table drives
 * storing, the libffi types and reading back, so a new kind has to be added to all of them.
 */
#include "platform/pascal/PsDll.h"

#include "platform/pascal/PsCompiler.h"
#include "platform/pascal/PsExec.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <dlfcn.h>
#include <ffi.h>

#include <cstring>
#include <memory>

namespace pascal {

namespace {

// One loaded library, shared by the routines that use it and closed when the last one goes.
class Library {
public:
    explicit Library(void* handle) : m_handle(handle) {}
    ~Library() { dlclose(m_handle); }
    // A copy would close the same handle a second time from its destructor.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    void* symbol(const QString& name) const { return dlsym(m_handle, name.toUtf8().constData()); }

    static std::shared_ptr<Library> open(const QString& name);

private:
    void* m_handle;
};

// The table holds weak pointers, so it does not keep a library loaded; an entry whose library has
// gone is replaced by the next open. The key is the name as the script wrote it. A failed load
// stores nothing and returns nullptr, so a later call tries again.
std::shared_ptr<Library> Library::open(const QString& name) {
    static QMutex mutex;
    static QHash<QString, std::weak_ptr<Library>> loaded;
    QMutexLocker lock(&mutex);
    if (auto lib = loaded.value(name).lock()) return lib;
    // RTLD_NOW binds the library's own undefined symbols here, so a missing dependency shows up as
    // a null handle instead of ending the process in the middle of a call.
    void* h = dlopen(QFile::encodeName(name).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!h) return nullptr;
    auto lib = std::make_shared<Library>(h);
    loaded.insert(name, lib);
    return lib;
}

// The C form of a parameter or result.
enum class CKind : quint8 { Void, S8, U8, S16, U16, S32, U32, S64, F32, F64, F80, Bool, Ptr, Text, Bad };

// Chooses the C form by type kind and size. An integer that is not 8, 16 or 32 bits wide goes as
// S64, whatever its sign, since the bits passed are the same. Untyped parameters and structured
// types give Bad, which DllExternalProc refuses at the declaration.
CKind cKindOf(const Type* t) {
    if (!t) return CKind::Bad;
    switch (t->kind) {
    case TypeKind::Integer:
        switch (t->intBits) {
        case 8:
            return t->intSigned ? CKind::S8 : CKind::U8;
        case 16:
            return t->intSigned ? CKind::S16 : CKind::U16;
        case 32:
            return t->intSigned ? CKind::S32 : CKind::U32;
        default:
            return CKind::S64;
        }
    case TypeKind::Char:
        // The highest ordinal tells the width: up to 255 the character is one byte, above that a
        // 16-bit unit.
        return t->ordHigh() <= 255 ? CKind::U8 : CKind::U16;
    case TypeKind::Enum:
        return CKind::S32;
    case TypeKind::Boolean:
        return CKind::Bool;
    case TypeKind::Float:
        return t->floatSize == 4 ? CKind::F32 : t->floatSize == 8 ? CKind::F64 : CKind::F80;
    case TypeKind::Currency:
        return CKind::S64; // the amount times 10000
    case TypeKind::String:
        return CKind::Text;
    case TypeKind::Pointer:
        return CKind::Ptr;
    default:
        return CKind::Bad;
    }
}

ffi_type* ffiOf(CKind k) {
    switch (k) {
    case CKind::Void:
        return &ffi_type_void;
    case CKind::S8:
        return &ffi_type_sint8;
    case CKind::U8:
    case CKind::Bool:
        return &ffi_type_uint8;
    case CKind::S16:
        return &ffi_type_sint16;
    case CKind::U16:
        return &ffi_type_uint16;
    case CKind::S32:
        return &ffi_type_sint32;
    case CKind::U32:
        return &ffi_type_uint32;
    case CKind::S64:
        return &ffi_type_sint64;
    case CKind::F32:
        return &ffi_type_float;
    case CKind::F64:
        return &ffi_type_double;
    case CKind::F80:
        return &ffi_type_longdouble;
    // Text and Ptr both arrive here, as each is passed as an address.
    default:
        return &ffi_type_pointer;
    }
}

// Room for one C value of any of the kinds.
union Slot {
    // All members start at the slot's own address, so a pointer to the slot serves libffi
    // whichever member was written.
    qint64 i;
    float f;
    double d;
    long double ld;
    void* p;
};

// A C value (from the start of a slot or of a return buffer) as a script value.
Value toValue(CKind k, const Type* t, const void* raw) {
    // The argument only supplies the type to read; memcpy takes exactly that many bytes and avoids
    // reading a union or byte buffer through a pointer of another type.
    auto read = [raw](auto v) {
        std::memcpy(&v, raw, sizeof v);
        return v;
    };
    switch (k) {
    case CKind::S8:
        return Value::fromInt(read(qint8()));
    case CKind::U8:
        return Value::fromInt(read(quint8()));
    case CKind::S16:
        return Value::fromInt(read(qint16()));
    case CKind::U16:
        return Value::fromInt(read(quint16()));
    case CKind::S32:
        return Value::fromInt(read(qint32()));
    case CKind::U32:
        return Value::fromInt(read(quint32()));
    case CKind::S64:
        return t->kind == TypeKind::Currency ? Value::fromCurr(read(qint64())) : Value::fromInt(read(qint64()));
    case CKind::F32:
        return Value::fromExt(read(float()));
    case CKind::F64:
        return Value::fromExt(read(double()));
    case CKind::F80:
        return Value::fromExt(read((long double)0));
    case CKind::Bool:
        return Value::fromBool(read(quint8()) != 0);
    // The text is copied into a QString; the library's buffer is neither kept nor freed here. A
    // null pointer reads as an empty string.
    case CKind::Text: {
        const char* s = read(static_cast<const char*>(nullptr));
        return Value::fromStr(s ? QString::fromUtf8(s) : QString());
    }
    case CKind::Ptr: {
        void* p = read(static_cast<void*>(nullptr));
        return p ? Value::fromPtr(p, btPointer) : Value();
    }
    default:
        return Value();
    }
}

// A small integer result comes back widened to a whole register.
Value resultValue(CKind k, const Type* t, const void* raw) {
    // libffi writes integer results narrower than ffi_arg as a whole ffi_arg, so they must be read
    // at that width. A 32-bit result of -1 is read as a sign-extended ffi_sarg and leaves as -1.
    switch (k) {
    case CKind::S8:
    case CKind::S16:
    case CKind::S32: {
        ffi_sarg v;
        std::memcpy(&v, raw, sizeof v);
        return toValue(CKind::S64, t, &v);
    }
    case CKind::U8:
    case CKind::U16:
    case CKind::U32:
    case CKind::Bool: {
        ffi_arg v;
        std::memcpy(&v, raw, sizeof v);
        // Only the low byte carries a C truth value, so the rest of the register is masked off.
        if (k == CKind::Bool) return Value::fromBool((v & 0xFF) != 0);
        return Value::fromInt(qint64(v));
    }
    default:
        return toValue(k, t, raw);
    }
}

// One declared library routine: found at its first call, then called directly.
class DllRoutine {
public:
    DllRoutine(QString routine, QString library, QString symbol, std::shared_ptr<ProcSig> sig)
        : m_routine(std::move(routine)), m_library(std::move(library)), m_symbol(std::move(symbol)),
          m_sig(std::move(sig)) {
        // For a by-reference parameter m_kinds keeps the kind of the variable itself while m_types
        // says pointer. A "var X: Integer" thus has kind S32 for storing and reading back, but
        // libffi is told to pass an address.
        for (const ParamInfo& pi : m_sig->params) {
            m_kinds.push_back(cKindOf(pi.type));
            m_types.push_back(pi.byRef() ? &ffi_type_pointer : ffiOf(m_kinds.back()));
        }
        m_result = m_sig->result ? cKindOf(m_sig->result) : CKind::Void;
    }

    Value call(NativeCall& c);

private:
    void resolve(TPSExec& x);
    void store(TPSExec& x, CKind k, const Value& v, Slot& s, std::vector<QByteArray>& texts) const;

    QString m_routine, m_library, m_symbol;
    std::shared_ptr<ProcSig> m_sig;
    std::vector<CKind> m_kinds;
    std::vector<ffi_type*> m_types;
    CKind m_result;
    // Holding the library here keeps it loaded, and m_fn valid, for as long as the routine exists.
    std::shared_ptr<Library> m_lib;
    void* m_fn = nullptr;
    ffi_cif m_cif{};
};

// Sets m_fn last, because call() takes a non-null m_fn to mean that everything is ready. After a
// failure it stays null and the next call goes through these steps again.
void DllRoutine::resolve(TPSExec& x) {
    if (!m_lib) m_lib = Library::open(m_library);
    if (!m_lib)
        x.raiseError(erCouldNotCallProc,
                     QStringLiteral("%1: library '%2' could not be loaded").arg(m_routine, m_library));
    void* fn = m_lib->symbol(m_symbol);
    if (!fn)
        x.raiseError(erCouldNotCallProc,
                     QStringLiteral("%1: no routine '%2' in library '%3'").arg(m_routine, m_symbol, m_library));
    // The call description keeps the pointer to m_types rather than a copy, so that vector must
    // not change or move its data afterwards.
    if (ffi_prep_cif(&m_cif, FFI_DEFAULT_ABI, unsigned(m_types.size()), ffiOf(m_result), m_types.data()) != FFI_OK)
        x.raiseError(erCouldNotCallProc, m_routine);
    m_fn = fn;
}

// Writes the member of the slot that matches the kind. Text needs `texts` to outlive the library
// call, as the slot holds nothing but the address of the bytes; a value that is not a string is
// passed as an empty string, not as null.
void DllRoutine::store(TPSExec& x, CKind k, const Value& v, Slot& s, std::vector<QByteArray>& texts) const {
    switch (k) {
    case CKind::F32:
        s.f = float(v.ext());
        break;
    case CKind::F64:
        s.d = double(v.ext());
        break;
    case CKind::F80:
        s.ld = v.ext();
        break;
    case CKind::Bool:
        s.i = v.b() ? 1 : 0;
        break;
    case CKind::Text:
        texts.push_back(v.kind() == Value::Str ? v.s().toUtf8() : QByteArray(""));
        s.p = texts.back().data();
        break;
    case CKind::Ptr:
        // Nil becomes a null pointer and an integer is taken as an address; other values raise a
        // type mismatch.
        switch (v.kind()) {
        case Value::Empty:
            s.p = nullptr;
            break;
        case Value::Ptr:
            s.p = v.ptr().data;
            break;
        case Value::Int:
            s.p = reinterpret_cast<void*>(quintptr(v.i()));
            break;
        default:
            x.raiseError(erTypeMismatch, m_routine);
        }
        break;
    default:
        s.i = v.i(); // the low bytes are the narrower integer on this platform
        break;
    }
}

// libffi wants the address of each argument, which values[i] gives. By value, that is the cell
// holding the value; by reference, the cell holds the address of a temp. For (A: Integer; var B:
// Double), values[1] leads to cells[1].p, which leads to temps[1].d. The vectors have their full
// size before addresses are taken, so the elements do not move.
Value DllRoutine::call(NativeCall& c) {
    TPSExec& x = *c.exec;
    if (!m_fn) resolve(x);
    const size_t n = m_kinds.size();
    std::vector<Slot> cells(n), temps(n);
    std::vector<void*> values(n);
    std::vector<QByteArray> texts;
    texts.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (m_sig->params[i].byRef()) {
            store(x, m_kinds[i], c[int(i)], temps[i], texts);
            cells[i].p = &temps[i];
        } else {
            store(x, m_kinds[i], c[int(i)], cells[i], texts);
        }
        values[i] = &cells[i];
    }
    // Large enough for a widened integer as well as for a long double, with the alignment the
    // latter needs.
    alignas(16) unsigned char ret[sizeof(long double) > sizeof(ffi_arg) ? sizeof(long double) : sizeof(ffi_arg)] = {};
    ffi_call(&m_cif, FFI_FN(m_fn), ret, values.data());
    for (size_t i = 0; i < n; ++i)
        if (m_sig->params[i].byRef()) c.ref(int(i)) = toValue(m_kinds[i], m_sig->params[i].type, &temps[i]);
    // a text result is read while the arguments it may point into are alive
    return m_result == CKind::Void ? Value() : resultValue(m_result, m_sig->result, ret);
}

} // namespace

// The symbol comes from the "name" clause, else from the part before '@', else from the routine's
// own name. Failures are thrown as BindError at the position of the declaration.
bool DllExternalProc(TPSPascalCompiler& c, const Header& h) {
    QString library = h.externalText.trimmed();
    QString symbol = h.externalName;
    if (symbol.isEmpty() && library.contains(u'@')) {
        // "symbol@library [calling convention]"
        const int at = library.indexOf(u'@');
        symbol = library.left(at);
        library = library.mid(at + 1).section(u' ', 0, 0, QString::SectionSkipEmpty);
    }
    if (symbol.isEmpty()) {
        if (h.externalIndex >= 0)
            throw BindError{h.at, QStringLiteral("Routines of libraries are found by name, not by index")};
        symbol = h.name;
    }
    if (library.isEmpty()) throw BindError{h.at, QStringLiteral("Library name expected")};
    std::shared_ptr<ProcSig> sig = c.ResolveSig(h);
    // Runs at the declaration, so a DllRoutine is never built with a Bad kind. Strings may be
    // passed by value but not by reference.
    auto check = [&h](const Type* t, bool byRef) {
        const CKind k = cKindOf(t);
        if (k == CKind::Bad || (byRef && k == CKind::Text))
            throw BindError{h.at, QStringLiteral("Type '%1' cannot be passed to or from a library routine")
                                      .arg(t ? t->displayName() : QStringLiteral("untyped"))};
    };
    for (const ParamInfo& pi : sig->params)
        check(pi.type, pi.byRef() || (!pi.type && pi.mode != ParamInfo::Value));
    if (sig->result) check(sig->result, false);
    // Copies of the closure share this one routine, and with it the resolved address and the
    // loaded library.
    auto routine = std::make_shared<DllRoutine>(h.name, library, symbol, sig);
    c.DeclareNative(h.name, sig, [routine](NativeCall& call) { return routine->call(call); });
    return true;
}

void RegisterDllImports(TPSPascalCompiler& c) {
    c.OnExternalProc = DllExternalProc;
}

} // namespace pascal
