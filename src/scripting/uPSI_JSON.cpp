#include "scripting/uPSI_JSON.h"

#include "platform/pascal/PsEngine.h"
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
    JsonHost(TJSONPtr root, const TJSONPtr& node) : m_root(std::move(root)), m_node(node) {}
    void* get() const override { return m_node.lock().get(); }

    TJSONPtr root() const { return m_root; }

private:
    TJSONPtr m_root;
    std::weak_ptr<TJSON> m_node;
};

TJSON& self(NativeCall& c) {
    return *static_cast<TJSON*>(pascal::CheckedHostPtr(c, c.self, QStringLiteral("TJSON")));
}

// The script object of a node of the same tree as the receiver; nil for no node.
Value wrapNode(NativeCall& c, const TJSONPtr& node) {
    if (!node) return Value();
    auto* h = static_cast<JsonHost*>(pascal::HostOf(c.self));
    return pascal::WrapHost(c.self.obj()->cls, std::make_unique<JsonHost>(h->root(), node), node.get());
}

double num(const Value& v) {
    return v.kind() == Value::Float ? v.f() : double(v.i());
}

Value none() {
    return Value();
}

struct Method {
    const char* decl;
    pascal::NativeFn fn;
};

const std::vector<Method>& methods() {
    static const std::vector<Method> list = {
        {"Constructor Create",
         [](NativeCall& c) {
             auto root = std::make_shared<TJSON>();
             const TJSON* id = root.get();
             return pascal::WrapHost(c.cls, std::make_unique<JsonHost>(root, root), id);
         }},
        {"Procedure Clear", [](NativeCall& c) { return self(c).Clear(), none(); }},
        {"Function Count : integer", [](NativeCall& c) { return Value::fromInt(self(c).Count()); }},
        {"Procedure Remove( n : integer)", [](NativeCall& c) { return self(c).Remove(int(c[0].i())), none(); }},
        {"Procedure LoadFromFile( filename : string; utf : boolean)",
         [](NativeCall& c) { return self(c).LoadFromFile(c[0].s(), c[1].b()), none(); }},
        {"Procedure SaveToFile( filename : string)",
         [](NativeCall& c) { return self(c).SaveToFile(c[0].s()), none(); }},
        {"Procedure setInt64( value : int64)", [](NativeCall& c) { return self(c).setInt64(c[0].i()), none(); }},
        {"Procedure setInt( value : integer)", [](NativeCall& c) { return self(c).setInt(int(c[0].i())), none(); }},
        {"Procedure setNum( value : double)", [](NativeCall& c) { return self(c).setNum(num(c[0])), none(); }},
        {"Procedure setStr( value : string)", [](NativeCall& c) { return self(c).setStr(c[0].s()), none(); }},
        {"Procedure setBool( value : boolean)", [](NativeCall& c) { return self(c).setBool(c[0].b()), none(); }},
        {"Procedure setType( aType : JDType)", [](NativeCall& c) { return self(c).setType(JDType(c[0].i())), none(); }},
        {"Function getInt( default : integer) : integer",
         [](NativeCall& c) { return Value::fromInt(self(c).getInt(int(c[0].i()))); }},
        {"Function getInt64( default : int64) : int64",
         [](NativeCall& c) { return Value::fromInt(self(c).getInt64(c[0].i())); }},
        {"Function getNum( default : double) : double",
         [](NativeCall& c) { return Value::fromFloat(self(c).getNum(num(c[0]))); }},
        {"Function getStr( default : string) : string",
         [](NativeCall& c) { return Value::fromStr(self(c).getStr(c[0].s())); }},
        {"Function getBool( default : boolean) : boolean",
         [](NativeCall& c) { return Value::fromBool(self(c).getBool(c[0].b())); }},
        {"Function getType( default : JDType) : JDType",
         [](NativeCall& c) { return Value::fromInt(self(c).getType(JDType(c[0].i()))); }},
        {"Function getJSON : string", [](NativeCall& c) { return Value::fromStr(self(c).getJSON()); }},
        {"Procedure setNull", [](NativeCall& c) { return self(c).setNull(), none(); }},
        {"Function isNull : boolean", [](NativeCall& c) { return Value::fromBool(self(c).isNull()); }},
        {"Procedure setArray( newLength : integer)",
         [](NativeCall& c) { return self(c).setArray(int(c[0].i())), none(); }},
    };
    return list;
}

} // namespace

void SIRegister_JSON(pascal::TPSPascalCompiler& compiler) {
    compiler.AddTypeS(QStringLiteral("JDType"), QStringLiteral("( dtValue, dtObject, dtArray, dtUnset )"));
    compiler.AddTypeS(QStringLiteral("JVType"), QStringLiteral("( vtText, vtNumber, vtBoolean, vtNull )"));
    pascal::ClassInfo* cls = compiler.AddClass(QStringLiteral("TJSON"), compiler.FindClass(QStringLiteral("TOBJECT")));
    const pascal::NativeFn readOnly;
    compiler.RegisterProperty(
        cls, QStringLiteral("Name"), QStringLiteral("string"),
        [](NativeCall& c) { return Value::fromStr(self(c).Name()); }, readOnly);
    compiler.RegisterProperty(
        cls, QStringLiteral("Item"), QStringLiteral("TJson string"),
        [](NativeCall& c) { return wrapNode(c, self(c).Item(c[0].s())); }, readOnly, true);
    compiler.RegisterProperty(
        cls, QStringLiteral("Code"), QStringLiteral("string"),
        [](NativeCall& c) { return Value::fromStr(self(c).Code()); },
        [](NativeCall& c) { return self(c).SetCode(c[0].s()), none(); });
    compiler.RegisterProperty(
        cls, QStringLiteral("Key"), QStringLiteral("string integer"),
        [](NativeCall& c) { return Value::fromStr(self(c).Key(int(c[0].i()))); }, readOnly);
    compiler.RegisterProperty(
        cls, QStringLiteral("Value"), QStringLiteral("TJson integer"),
        [](NativeCall& c) { return wrapNode(c, self(c).Value(int(c[0].i()))); }, readOnly);
    compiler.RegisterProperty(
        cls, QStringLiteral("Has"), QStringLiteral("boolean string"),
        [](NativeCall& c) { return Value::fromBool(self(c).Has(c[0].s())); }, readOnly);
    for (const Method& m : methods())
        compiler.RegisterMethod(cls, QString::fromLatin1(m.decl), m.fn);
}

void RIRegister_JSON(pascal::TPSExec&) {}

} // namespace scripting
