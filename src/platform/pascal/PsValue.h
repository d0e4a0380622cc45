#pragma once
// Run-time values of the script engine: a compact tagged union. Strings are QStrings (UTF-16);
// records, arrays, sets and objects live on the heap with an intrusive reference count.

#include <QString>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace pascal {

struct ClassInfo;
struct Routine;
class Value;

// Base of every heap part of a value.
struct HeapObj {
    int refs = 1;
    virtual ~HeapObj() = default;
};

inline void heapRetain(HeapObj* h) noexcept {
    if (h) ++h->refs;
}
inline void heapRelease(HeapObj* h) noexcept {
    if (h && --h->refs == 0) delete h;
}

// Items of a record (its fields in order), of a static array or of a dynamic array.
// Records and static arrays are values (copied on write); dynamic arrays are shared references.
struct ArrayData : HeapObj {
    std::vector<Value> items;
    bool dynamic = false;
    ~ArrayData() override; // out of line: Value is not complete here
};

// A set of up to 256 ordinals; immutable once built.
struct SetData : HeapObj {
    quint64 bits[4] = {0, 0, 0, 0};
    bool has(int n) const { return n >= 0 && n < 256 && (bits[n >> 6] >> (n & 63)) & 1u; }
    void add(int n) {
        if (n >= 0 && n < 256) bits[n >> 6] |= quint64(1) << (n & 63);
    }
};

// A script-visible object: its class and its field values. Native classes keep their state behind
// `native`, released by `destroy` when the last reference goes.
struct ObjectData : HeapObj {
    ClassInfo* cls = nullptr;
    std::vector<Value> fields;
    void* native = nullptr;
    void (*destroy)(void*) = nullptr;
    ~ObjectData() override;
};

// Host memory that a registered pointer variable reads and writes.
struct HostPointer {
    void* data;
    quint8 baseType;
};

class Value {
public:
    enum Kind : quint8 { Empty, Null, Int, Float, Bool, Curr, Str, Set, Agg, Obj, Proc, Ref, Ptr };

    Value() noexcept : m_kind(Empty) { m_u.i = 0; }
    Value(const Value& o) noexcept : m_kind(o.m_kind) { copyFrom(o); }
    Value(Value&& o) noexcept : m_kind(o.m_kind) { moveFrom(o); }
    ~Value() { clear(); }
    Value& operator=(const Value& o) noexcept {
        if (this != &o) {
            clear();
            m_kind = o.m_kind;
            copyFrom(o);
        }
        return *this;
    }
    Value& operator=(Value&& o) noexcept {
        if (this != &o) {
            clear();
            m_kind = o.m_kind;
            moveFrom(o);
        }
        return *this;
    }

    static Value fromInt(qint64 v) noexcept {
        Value r;
        r.m_kind = Int;
        r.m_u.i = v;
        return r;
    }
    // Floating values are held with the 64-bit mantissa of Extended.
    static Value fromFloat(double v) noexcept { return fromExt(v); }
    static Value fromExt(long double v) noexcept {
        Value r;
        r.m_kind = Float;
        std::memcpy(r.m_u.x, &v, sizeof v);
        return r;
    }
    static Value fromBool(bool v) noexcept {
        Value r;
        r.m_kind = Bool;
        r.m_u.i = v ? 1 : 0;
        return r;
    }
    // Currency: the amount times 10000.
    static Value fromCurr(qint64 scaled) noexcept {
        Value r;
        r.m_kind = Curr;
        r.m_u.i = scaled;
        return r;
    }
    static Value fromStr(const QString& s) {
        Value r;
        r.m_kind = Str;
        new (&r.m_u.s) QString(s);
        return r;
    }
    static Value fromStr(QString&& s) noexcept {
        Value r;
        r.m_kind = Str;
        new (&r.m_u.s) QString(std::move(s));
        return r;
    }
    static Value null() noexcept {
        Value r;
        r.m_kind = Null;
        return r;
    }
    // Takes over one reference of h.
    static Value fromSet(SetData* h) noexcept {
        Value r;
        r.m_kind = Set;
        r.m_u.h = h;
        return r;
    }
    static Value fromAgg(ArrayData* h) noexcept {
        Value r;
        r.m_kind = Agg;
        r.m_u.h = h;
        return r;
    }
    static Value fromObj(ObjectData* h) noexcept {
        Value r;
        r.m_kind = h ? Obj : Empty;
        r.m_u.h = h;
        return r;
    }
    static Value fromProc(Routine* p) noexcept {
        Value r;
        r.m_kind = Proc;
        r.m_u.p = p;
        return r;
    }
    static Value fromRef(Value* target) noexcept {
        Value r;
        r.m_kind = Ref;
        r.m_u.ref = target;
        return r;
    }
    static Value fromPtr(void* data, quint8 baseType) noexcept {
        Value r;
        r.m_kind = Ptr;
        r.m_u.ptr = HostPointer{data, baseType};
        return r;
    }

    Kind kind() const noexcept { return m_kind; }
    bool isEmpty() const noexcept { return m_kind == Empty; }
    bool isNull() const noexcept { return m_kind == Null; }

    qint64 i() const noexcept { return m_u.i; }
    double f() const noexcept { return double(ext()); }
    long double ext() const noexcept {
        long double v;
        std::memcpy(&v, m_u.x, sizeof v);
        return v;
    }
    bool b() const noexcept { return m_u.i != 0; }
    const QString& s() const noexcept { return m_u.s; }
    QString& sMut() noexcept { return m_u.s; }
    SetData* set() const noexcept { return static_cast<SetData*>(m_u.h); }
    ArrayData* agg() const noexcept { return static_cast<ArrayData*>(m_u.h); }
    ObjectData* obj() const noexcept { return m_kind == Obj ? static_cast<ObjectData*>(m_u.h) : nullptr; }
    Routine* proc() const noexcept { return m_kind == Proc ? m_u.p : nullptr; }
    Value* ref() const noexcept { return m_u.ref; }
    HostPointer ptr() const noexcept { return m_u.ptr; }

    // In-place setters that keep the kind when it already matches (no heap traffic).
    void setInt(qint64 v) noexcept {
        if (m_kind > Curr) clear();
        m_kind = Int;
        m_u.i = v;
    }
    void setFloat(long double v) noexcept {
        if (m_kind > Curr) clear();
        m_kind = Float;
        std::memcpy(m_u.x, &v, sizeof v);
    }
    void setBool(bool v) noexcept {
        if (m_kind > Curr) clear();
        m_kind = Bool;
        m_u.i = v ? 1 : 0;
    }
    void setStr(QString&& s) noexcept {
        if (m_kind == Str) {
            m_u.s = std::move(s);
            return;
        }
        clear();
        m_kind = Str;
        new (&m_u.s) QString(std::move(s));
    }
    // Copies a value that holds nothing counted over one that holds nothing counted either.
    void assignPlain(const Value& o) noexcept {
        m_kind = o.m_kind;
        std::memcpy(static_cast<void*>(&m_u), static_cast<const void*>(&o.m_u), sizeof(U));
    }
    // Makes the aggregate unique (copy on write) and returns it.
    ArrayData* aggUnique();

    // Deep value copy of records and static arrays is done lazily through aggUnique.
    void reset() noexcept {
        clear();
        m_kind = Empty;
        m_u.i = 0;
    }

private:
    // Whether the value holds something counted (a string or a heap part).
    static bool counted(Kind k) noexcept { return k >= Str && k <= Obj; }
    void clear() noexcept {
        if (!counted(m_kind)) return;
        switch (m_kind) {
        case Str:
            m_u.s.~QString();
            break;
        case Set:
        case Agg:
        case Obj:
            heapRelease(m_u.h);
            break;
        default:
            break;
        }
    }
    void copyFrom(const Value& o) noexcept {
        if (!counted(m_kind)) {
            std::memcpy(static_cast<void*>(&m_u), static_cast<const void*>(&o.m_u), sizeof(U));
            return;
        }
        switch (m_kind) {
        case Str:
            new (&m_u.s) QString(o.m_u.s);
            break;
        case Set:
        case Agg:
        case Obj:
            m_u.h = o.m_u.h;
            heapRetain(m_u.h);
            break;
        default:
            break;
        }
    }
    // QString is relocatable: moving is a copy of the bytes, the source forgets them.
    void moveFrom(Value& o) noexcept {
        std::memcpy(static_cast<void*>(&m_u), static_cast<const void*>(&o.m_u), sizeof(U));
        o.m_kind = Empty;
    }

    Kind m_kind;
    union U {
        U() : i(0) {}
        ~U() {}
        qint64 i;
        unsigned char x[sizeof(long double)]; // a long double, kept at the alignment of the other members
        QString s;
        HeapObj* h;
        Routine* p;
        Value* ref;
        HostPointer ptr;
    } m_u;
};

inline ArrayData* Value::aggUnique() {
    ArrayData* a = agg();
    if (a->refs > 1 && !a->dynamic) {
        auto* c = new ArrayData;
        c->items = a->items;
        heapRelease(a);
        m_u.h = c;
        a = c;
    }
    return a;
}

} // namespace pascal
