// The reflection helper as scripts see it.

#include "platform/pascal/PsCompiler.h"
#include "platform/pascal/PsExec.h"
#include "platform/pascal/PsHostObjects.h"
#include "platform/pascal_imports/ImportSupport.h"
#include "scripting/RyPsClassesU.h"
#include "scripting/RyPsHelperU.h"

namespace scripting {

using pascal::ClassInfo;
using pascal::NativeCall;
using pascal::Value;

namespace {

// The host object a helper call works on; raises when the script object is not one.
QObject* target(NativeCall& c) {
    // A nil script object has no class to name in the messages below, so it is dealt with first.
    if (!c.self.obj()) c.exec->raiseError(pascal::erNullPointer, QStringLiteral("THelper"));
    QObject* o = pascal::QObjectOf(c.self);
    // Two failures are told apart: a script object with a host entry whose pointer is null, and
    // one without a host object, whose script class is named in the message.
    if (!o) {
        if (pascal::HostOf(c.self) && !pascal::HostPtr(c.self))
            throw rtl::EInvalidPointer(QStringLiteral("Invalid pointer operation"));
        throw rtl::EInvalidOperation(
            QStringLiteral("%1 is not an object of the host program").arg(c.self.obj()->cls->name));
    }
    return o;
}

using ScriptList = std::vector<Value>;

// The items of a script's own list object (TList and its kin made by a script); nullptr for anything else.
const ScriptList* scriptList(const Value& v) {
    return psimports::NativeOf<ScriptList>(v);
}

THelperValue& view(NativeCall& c) {
    // The cast relies on newView having stored a THelperValue pointer under this class name; the
    // check by name comes before the cast.
    return *static_cast<THelperValue*>(pascal::CheckedHostPtr(c, c.self, QStringLiteral("THelperValue")));
}

Value newView(NativeCall& c, TValType type) {
    // The same pointer is handed over twice: OwnedHost takes ownership of it, and the last
    // argument is the address that view(c) gets back later. The member name is only stored, so an
    // unknown name raises no error here.
    auto* v = new THelperValue(target(c), c[0].s(), type);
    ClassInfo* cls = c.exec->classByName(QStringLiteral("THelperValue"));
    return pascal::WrapHost(cls, std::make_unique<pascal::OwnedHost<THelperValue>>(v), v);
}

Value wrapReference(NativeCall& c, std::unique_ptr<TRyCalcHelperEvent> ref) {
    // Ownership passes from the unique_ptr to the OwnedHost below; raw remains as the address by
    // which the reference is reached.
    TRyCalcHelperEvent* raw = ref.release();
    ClassInfo* cls = c.exec->classByName(QStringLiteral("TRyCalcHelperEvent"));
    return pascal::WrapHost(cls, std::make_unique<pascal::OwnedHost<TRyCalcHelperEvent>>(raw), raw);
}

// Reads the member through the view and converts it for the value property of type `t`.
Value readAs(NativeCall& c, QMetaType t) {
    // Get uses the view up, so a script needs a new view for each read, as in
    // Propertys('Caption').AsString.
    const QVariant v = rtti::Convert(view(c).Get(), t);
    return pascal::FromQVariant(*c.exec, v);
}

Value writeFrom(NativeCall& c) {
    // Shared by all the value properties: the type a script writes through does not matter here,
    // since Set converts to the type of the member.
    view(c).Set(pascal::ToQVariant(c[0]));
    return Value();
}

struct ValueProp {
    const char* name;
    const char* type;
    QMetaType meta;
};

} // namespace

void RegisterHelperClasses(pascal::TPSPascalCompiler& x) {
    // The order must match the C++ TValType, because HType is passed to scripts as its number:
    // vtMethod is 3 on both sides.
    x.AddTypeS(QStringLiteral("TValType"), QStringLiteral("(vtProperty, vtField, vtEvent, vtMethod)"));
    x.AddTypeS(QStringLiteral("TRyCalcHelperDataType"), QStringLiteral("(rchDTObject, rchDTPointer)"));
    ClassInfo* helper = x.AddClass(QStringLiteral("THelper"), x.cObject);
    // With this flag a script can cast an object of any class to THelper, so the methods below
    // cannot assume a host object and test c.self themselves.
    helper->acceptsAnyCast = true;
    ClassInfo* value = x.AddClass(QStringLiteral("THelperValue"), x.cObject);
    ClassInfo* event = x.AddClass(QStringLiteral("TRyCalcHelperEvent"), x.cObject);
    x.AddClass(QStringLiteral("TToIntClass"), x.cObject);

    // Gives back the same object under the type THelper; no wrapper is made, so there is nothing
    // to free.
    x.RegisterMethod(x.cObject, QStringLiteral("function RyHelper: THelper"), [](NativeCall& c) { return c.self; });

    x.RegisterMethod(helper, QStringLiteral("function ClassName: string"), [](NativeCall& c) {
        // An object made by the script has no QObject behind it and answers with its script class.
        // A nil one gets past this test and is reported by target.
        if (!pascal::QObjectOf(c.self) && c.self.obj()) return Value::fromStr(c.self.obj()->cls->name);
        return Value::fromStr(THelper::ClassName(target(c)));
    });
    x.RegisterMethod(helper, QStringLiteral("function ClassNameIs(const Name: string): Boolean"), [](NativeCall& c) {
        // Follows the same split as ClassName, so that both agree on the name of an object.
        if (!pascal::QObjectOf(c.self) && c.self.obj())
            return Value::fromBool(c.self.obj()->cls->name.compare(c[0].s(), Qt::CaseInsensitive) == 0);
        return Value::fromBool(THelper::ClassNameIs(target(c), c[0].s()));
    });
    // the parent as scripts know the classes: the script class of the object's own class, else of its nearest
    // family class
    x.RegisterMethod(helper, QStringLiteral("function ClassParent: string"), [](NativeCall& c) {
        QObject* o = pascal::QObjectOf(c.self);
        const ClassInfo* cls = c.self.obj() ? c.self.obj()->cls : nullptr;
        // The names differ when the object is presented under another script class than its own;
        // its parent is then worked out from the meta-object. When they agree, the script class
        // knows its parent itself.
        if (o && cls && cls->name.compare(ScriptClassName(o->metaObject()), Qt::CaseInsensitive) != 0)
            return Value::fromStr(THelper::ClassParent(o));
        // A script class without a parent gives an empty string.
        if (cls) return Value::fromStr(cls->parent ? cls->parent->name : QString());
        return Value::fromStr(THelper::ClassParent(target(c)));
    });
    x.RegisterMethod(helper, QStringLiteral("function UnitName: string"),
                     [](NativeCall& c) { return Value::fromStr(THelper::UnitName(target(c))); });
    x.RegisterMethod(helper, QStringLiteral("function ToInteger: Integer"),
                     [](NativeCall& c) { return Value::fromInt(THelper::ToInteger(target(c))); });
    x.RegisterMethod(helper, QStringLiteral("function Items(Index: Integer): TObject"), [](NativeCall& c) {
        // A script's own list is served from its vector before target is asked, because target
        // raises for anything that is not a host object.
        if (const ScriptList* list = scriptList(c.self)) {
            // Compared in 64 bits before the index is narrowed, so a negative or huge index cannot
            // wrap into the valid range.
            if (c[0].i() < 0 || c[0].i() >= qint64(list->size()))
                throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(c[0].i()));
            return (*list)[size_t(c[0].i())];
        }
        return pascal::WrapQObject(*c.exec, THelper::Items(target(c), int(c[0].i())));
    });
    x.RegisterMethod(helper, QStringLiteral("function Count: Integer"), [](NativeCall& c) {
        // Takes the same source as Items, so the count always bounds the index checked there.
        if (const ScriptList* list = scriptList(c.self)) return Value::fromInt(qint64(list->size()));
        return Value::fromInt(THelper::Count(target(c)));
    });
    // The four functions from here on differ only in the kind they store; that kind later decides
    // where the view looks for the name.
    x.RegisterMethod(helper, QStringLiteral("function Fields(AFieldName: string): THelperValue"),
                     [](NativeCall& c) { return newView(c, vtField); });
    x.RegisterMethod(helper, QStringLiteral("function Propertys(APropertyName: string): THelperValue"),
                     [](NativeCall& c) { return newView(c, vtProperty); });
    x.RegisterMethod(helper, QStringLiteral("function Events(AEventName: string): THelperValue"),
                     [](NativeCall& c) { return newView(c, vtEvent); });
    x.RegisterMethod(helper, QStringLiteral("function Methods(AMethodName: string): THelperValue"),
                     [](NativeCall& c) { return newView(c, vtMethod); });
    x.RegisterMethod(helper, QStringLiteral("function CallcPascal(ACallcStr: string): Variant"), [](NativeCall& c) {
        // Only the value of the last segment arrives here; a text that assigns gives an empty one.
        return pascal::FromQVariant(*c.exec, THelper::CallcPascal(target(c), c[0].s()));
    });

    const ValueProp props[] = {
        {"AsInteger", "Integer", QMetaType::fromType<int>()},
        {"AsBoolean", "Boolean", QMetaType::fromType<bool>()},
        {"AsExtended", "Extended", QMetaType::fromType<double>()},
        {"AsInt64", "Int64", QMetaType::fromType<qint64>()},
        {"AsString", "string", QMetaType::fromType<QString>()},
        {"AsVariant", "Variant", QMetaType::fromType<QVariant>()},
        {"AsCurrency", "Currency", QMetaType::fromType<double>()},
    };
    for (const ValueProp& p : props) {
        // The reader is kept by the compiler after this function has returned, so it captures a
        // copy of the type and not a reference into the local array.
        const QMetaType meta = p.meta;
        x.RegisterProperty(
            value, QString::fromLatin1(p.name), QString::fromLatin1(p.type),
            [meta](NativeCall& c) { return readAs(c, meta); }, writeFrom);
    }
    // Nothing of the program holds interfaces: a member reads as no interface when empty and raises the invalid
    // cast otherwise; only no interface can be assigned (it empties the member).
    if (!x.FindType(QStringLiteral("IInterface"))) x.AddTypeS(QStringLiteral("IInterface"), QStringLiteral("Variant"));
    x.RegisterProperty(
        value, QStringLiteral("AsInterface"), QStringLiteral("IInterface"),
        [](NativeCall& c) {
            // The member is read in full to find out whether it is empty, which uses the view up.
            if (!rtti::IsEmpty(view(c).Get())) throw rtti::EInvalidCast();
            return Value();
        },
        [](NativeCall& c) {
            const Value& v = c[0];
            // Nothing comes in three forms: an empty value, Null, and an object value that is nil.
            // The test stands before view(c).Set, so a refused value leaves both the member and
            // the view unused.
            if (v.kind() != Value::Empty && v.kind() != Value::Null && !(v.kind() == Value::Obj && !v.obj()))
                throw rtti::EInvalidCast();
            view(c).Set(QVariant());
            return Value();
        });
    x.RegisterProperty(
        value, QStringLiteral("AsObject"), QStringLiteral("TObject"),
        [](NativeCall& c) {
            // GetObject fills ref for an event with a handler or for a method that was found. In
            // the other cases ref stays null and the returned value is wrapped as an object.
            std::unique_ptr<TRyCalcHelperEvent> ref;
            const QVariant o = view(c).GetObject(&ref);
            if (ref) return wrapReference(c, std::move(ref));
            return pascal::WrapQObject(*c.exec, rtti::AsObject(o));
        },
        [](NativeCall& c) {
            const Value& v = c[0];
            // The class name decides whether the host pointer may be cast; pointers under that
            // name come from wrapReference.
            const bool isReference = v.obj() && v.obj()->cls->name == QLatin1String("TRyCalcHelperEvent");
            auto* ref = isReference ? static_cast<TRyCalcHelperEvent*>(pascal::HostPtr(v)) : nullptr;
            // For nil or an ordinary object ref is null, which makes an event view clear its
            // event. Other views ignore ref and write the object.
            view(c).SetObject(isReference ? nullptr : pascal::QObjectOf(v), ref);
            return Value();
        });
    // The empty NativeFn in the writer's place makes the property read-only. Reading it uses the
    // view up, so the member itself has to be read through a new one.
    x.RegisterProperty(
        value, QStringLiteral("Exists"), QStringLiteral("Boolean"),
        [](NativeCall& c) { return Value::fromBool(view(c).Exists()); }, pascal::NativeFn());
    x.RegisterMethod(value, QStringLiteral("function Exec(AParams: Array of Variant): Variant;"), [](NativeCall& c) {
        QVariantList params;
        // An argument that is not an aggregate adds nothing, and the call is made with an empty
        // list.
        if (c[0].kind() == Value::Agg)
            for (const Value& v : c[0].agg()->items)
                params.append(pascal::ToQVariant(v));
        return pascal::FromQVariant(*c.exec, view(c).Exec(params));
    });

    // A local helper that both readers below capture by copy, as they are called after this
    // function has ended.
    auto reference = [](NativeCall& c) -> TRyCalcHelperEvent& {
        return *static_cast<TRyCalcHelperEvent*>(
            pascal::CheckedHostPtr(c, c.self, QStringLiteral("TRyCalcHelperEvent")));
    };
    x.RegisterProperty(
        event, QStringLiteral("MName"), QStringLiteral("string"),
        [reference](NativeCall& c) { return Value::fromStr(reference(c).MName); }, pascal::NativeFn());
    // Passed as the ordinal of the enumeration declared at the top of this function.
    x.RegisterProperty(
        event, QStringLiteral("HType"), QStringLiteral("TValType"),
        [reference](NativeCall& c) { return Value::fromInt(reference(c).HType); }, pascal::NativeFn());
}

} // namespace scripting
