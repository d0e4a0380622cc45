/*
 * Makes a tree of JSON nodes usable from scripts as the class TJSON. Registration declares the
 * enumerations, then the class, its properties and finally the methods from a table, each paired
 * with the native function that serves it. When a script calls a member, that function finds the
 * node behind the receiver and works on it directly. Several members also accept nil as receiver,
 * so a script can read a setting through a chain of lookups and still get its default. Nodes
 * handed back to the script share ownership of the tree they came from.
 */
#include "scripting/uPSI_JSON.h"

#include "platform/pascal/PsCompiler.h"
#include "platform/pascal/PsExec.h"
#include "platform/pascal/PsHostObjects.h"
#include "scripting/JSON.h"

namespace scripting {

using pascal::NativeCall;
using pascal::Value;

namespace {

// A node as a script holds it: the tree stays alive while any of its nodes is held; a node its parent
// dropped (Remove, Clear, a change of kind) is gone for the script too.
class JsonHost : public pascal::HostObject {
public:
    // For the top of a tree both arguments are the same pointer, so that node cannot expire while
    // this object lives. For a child, the root is the one its receiver held.
    JsonHost(TJSONPtr root, const TJSONPtr& node) : m_root(std::move(root)), m_node(node) {}
    // The temporary lock ends with this call, so the caller gets a plain pointer that the tree
    // itself must keep valid. It is null once the node has been dropped.
    void* get() const override { return m_node.lock().get(); }

    TJSONPtr root() const { return m_root; }

private:
    // Strong on purpose: a script may keep only a child, and the child's weak pointer alone would
    // let the whole tree be freed.
    TJSONPtr m_root;
    std::weak_ptr<TJSON> m_node;
};

// Gives the live node behind the receiver, for members that need one; a nil receiver or a dropped
// node ends in an error instead of a return. The cast is valid because JsonHost::get() hands out a
// TJSON pointer as void. The reference owns nothing, so use it within the call only.
TJSON& self(NativeCall& c) {
    return *static_cast<TJSON*>(pascal::CheckedHostPtr(c, c.self, QStringLiteral("TJSON")));
}

// The node of a member that accepts no node: nullptr for nil; a node its tree dropped is still an error.
TJSON* nodeOrNil(NativeCall& c) {
    // Tests the script object, not the node: a dropped node still has its object, so it goes on to
    // self() and is reported there rather than being taken for nil.
    return c.self.obj() ? &self(c) : nullptr;
}

// A setter that does nothing on no node.
pascal::NativeFn setter(void (*set)(TJSON&, const Value&)) {
    // Captures the plain function pointer by value, so the returned function stays usable after
    // setter() has returned.
    return [set](NativeCall& c) {
        if (TJSON* n = nodeOrNil(c)) set(*n, c[0]);
        return Value();
    };
}

// A getter that gives `onNil` on no node (nullptr: its default argument).
pascal::NativeFn getter(Value (*get)(const TJSON&, NativeCall&), Value (*onNil)() = nullptr) {
    // With no onNil, a nil receiver gets its first argument back: getInt(5) on nil gives 5. A
    // getter declared without parameters has no such argument and must therefore supply onNil, as
    // getJSON, Code and isNull do.
    return [get, onNil](NativeCall& c) {
        if (const TJSON* n = nodeOrNil(c)) return get(*n, c);
        return onNil ? onNil() : c[0];
    };
}

// The JSON text of no node: an empty JSON string.
Value emptyJsonText() {
    // The result is two quote characters, not a text of length zero, so it is still valid JSON.
    return Value::fromStr(QStringLiteral("\"\""));
}

// The script object of a node of the same tree as the receiver; nil for no node.
Value wrapNode(NativeCall& c, const TJSONPtr& node) {
    // Callers must have ruled out a nil receiver first, since the lines below use its object. Item
    // does so with nodeOrNil(), Value by calling self() while the argument is worked out.
    if (!node) return Value();
    auto* h = static_cast<JsonHost*>(pascal::HostOf(c.self));
    // The new object takes its class from the receiver and shares the receiver's root, so it keeps
    // the whole tree alive, not just its own branch.
    return pascal::WrapHost(c.self.obj()->cls, std::make_unique<JsonHost>(h->root(), node), node.get());
}

// A script may pass a whole number where a double is declared, so both kinds are read: 3 becomes
// 3.0. Whole numbers beyond 2^53 can lose their last digits.
double jsonNum(const Value& v) {
    return v.kind() == Value::Float ? v.f() : double(v.i());
}

// Lets a one-line lambda call a void method and still return a value, through the comma operator.
Value none() {
    return Value();
}

// Pairs a full Pascal heading with the function behind it; the arguments c[0], c[1] follow the
// heading's parameter order.
struct Method {
    const char* decl;
    pascal::NativeFn fn;
};

// Built on the first call and kept until the program ends, so the references returned stay valid.
const std::vector<Method>& methods() {
    static const std::vector<Method> list = {
        {"Constructor Create",
         [](NativeCall& c) {
             auto root = std::make_shared<TJSON>();
             const TJSON* id = root.get();
             // A constructor has no receiver yet, so the class comes from the call itself, unlike
             // in wrapNode().
             return pascal::WrapHost(c.cls, std::make_unique<JsonHost>(root, root), id);
         }},
        {"Procedure Clear", [](NativeCall& c) { return self(c).Clear(), none(); }},
        {"Function Count : integer", [](NativeCall& c) { return Value::fromInt(self(c).Count()); }},
        {"Procedure Remove( n : integer)", [](NativeCall& c) { return self(c).Remove(int(c[0].i())), none(); }},
        {"Procedure LoadFromFile( filename : string; utf : boolean)",
         [](NativeCall& c) { return self(c).LoadFromFile(c[0].s(), c[1].b()), none(); }},
        {"Procedure SaveToFile( filename : string)",
         [](NativeCall& c) { return self(c).SaveToFile(c[0].s()), none(); }},
        {"Procedure setInt64( value : int64)", setter([](TJSON& n, const Value& v) { n.setInt64(v.i()); })},
        {"Procedure setInt( value : integer)", setter([](TJSON& n, const Value& v) { n.setInt(int(v.i())); })},
        {"Procedure setNum( value : double)", setter([](TJSON& n, const Value& v) { n.setNum(jsonNum(v)); })},
        {"Procedure setStr( value : string)", setter([](TJSON& n, const Value& v) { n.setStr(v.s()); })},
        {"Procedure setBool( value : boolean)", setter([](TJSON& n, const Value& v) { n.setBool(v.b()); })},
        {"Procedure setType( aType : JDType)", setter([](TJSON& n, const Value& v) { n.setType(JDType(v.i())); })},
        {"Function getInt( default : integer) : integer",
         getter([](const TJSON& n, NativeCall& c) { return Value::fromInt(n.getInt(int(c[0].i()))); })},
        {"Function getInt64( default : int64) : int64",
         getter([](const TJSON& n, NativeCall& c) { return Value::fromInt(n.getInt64(c[0].i())); })},
        {"Function getNum( default : double) : double",
         getter([](const TJSON& n, NativeCall& c) { return Value::fromFloat(n.getNum(jsonNum(c[0]))); })},
        {"Function getStr( default : string) : string",
         getter([](const TJSON& n, NativeCall& c) { return Value::fromStr(n.getStr(c[0].s())); })},
        {"Function getBool( default : boolean) : boolean",
         getter([](const TJSON& n, NativeCall& c) { return Value::fromBool(n.getBool(c[0].b())); })},
        {"Function getType( default : JDType) : JDType",
         getter([](const TJSON& n, NativeCall& c) { return Value::fromInt(n.getType(JDType(c[0].i()))); })},
        {"Function getJSON : string",
         getter([](const TJSON& n, NativeCall&) { return Value::fromStr(n.getJSON()); }, emptyJsonText)},
        {"Procedure setNull", setter([](TJSON& n, const Value&) { n.setNull(); })},
        {"Function isNull : boolean", getter([](const TJSON& n, NativeCall&) { return Value::fromBool(n.isNull()); },
                                             [] { return Value::fromBool(false); })},
        {"Procedure setArray( newLength : integer)",
         [](NativeCall& c) { return self(c).setArray(int(c[0].i())), none(); }},
    };
    return list;
}

} // namespace

void SIRegister_JSON(pascal::TPSPascalCompiler& compiler) {
    // Scripts pass these as ordinals that setType and getType cast straight to the C++ JDType, so
    // the order must match it: dtArray arrives as 2 and becomes JDType(2). It is declared before
    // the methods whose headings name it.
    compiler.AddTypeS(QStringLiteral("JDType"), QStringLiteral("( dtValue, dtObject, dtArray, dtUnset )"));
    compiler.AddTypeS(QStringLiteral("JVType"), QStringLiteral("( vtText, vtNumber, vtBoolean, vtNull )"));
    pascal::ClassInfo* cls = compiler.AddClass(QStringLiteral("TJSON"), compiler.FindClass(QStringLiteral("TOBJECT")));
    // members that do not accept no node raise "Null pointer" themselves
    cls->callsOnNil = true;
    // An empty function, passed in the setter's place for properties that scripts may only read.
    const pascal::NativeFn readOnly;
    compiler.RegisterProperty(
        cls, QStringLiteral("Name"), QStringLiteral("string"),
        [](NativeCall& c) { return Value::fromStr(self(c).Name()); }, readOnly);
    // The type text names the result first, then the index. A nil receiver gives nil, so once one
    // step of Item['a'].Item['b'].getInt(0) yields nil, the rest carry it on and the result is 0.
    compiler.RegisterProperty(
        cls, QStringLiteral("Item"), QStringLiteral("TJson string"),
        [](NativeCall& c) {
            TJSON* n = nodeOrNil(c);
            return n ? wrapNode(c, n->Item(c[0].s())) : Value();
        },
        readOnly, true);
    // Reading accepts nil and gives the empty JSON string; assigning needs a real node, because
    // there would be nothing to store the text in.
    compiler.RegisterProperty(
        cls, QStringLiteral("Code"), QStringLiteral("string"),
        getter([](const TJSON& n, NativeCall&) { return Value::fromStr(n.Code()); }, emptyJsonText),
        [](NativeCall& c) { return self(c).SetCode(c[0].s()), none(); });
    compiler.RegisterProperty(
        cls, QStringLiteral("Key"), QStringLiteral("string integer"),
        [](NativeCall& c) { return Value::fromStr(self(c).Key(int(c[0].i()))); }, readOnly);
    // Unlike Item, a lookup by position raises an error on nil.
    compiler.RegisterProperty(
        cls, QStringLiteral("Value"), QStringLiteral("TJson integer"),
        [](NativeCall& c) { return wrapNode(c, self(c).Value(int(c[0].i()))); }, readOnly);
    // Has does not answer False for nil; it raises an error, so a script must check the object
    // first.
    compiler.RegisterProperty(
        cls, QStringLiteral("Has"), QStringLiteral("boolean string"),
        [](NativeCall& c) { return Value::fromBool(self(c).Has(c[0].s())); }, readOnly);
    for (const Method& m : methods())
        compiler.RegisterMethod(cls, QString::fromLatin1(m.decl), m.fn);
}

void RIRegister_JSON(pascal::TPSExec&) {}

} // namespace scripting
