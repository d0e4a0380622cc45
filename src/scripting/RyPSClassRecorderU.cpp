// The class stores and the reflection walk.

#include "scripting/RyPSClassRecorderU.h"

#include "platform/pascal/PsHostObjects.h"
#include "platform/rtti/RttiViews.h"

#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSet>
#include <QWidget>

namespace scripting {

namespace {

// A type as the walk sees it.
struct TTypeDesc {
    // Stays tkUnknown when nothing matches, which hasNoSignature and recordProperties both turn
    // down.
    TTypeKind kind = tkUnknown;
    QString name;
    TClass cls = nullptr; // tkClass
    QMetaEnum enumerator; // tkEnumeration, tkSet (when the meta-object system knows it)
    // Boolean counts as tkEnumeration but has no enumerator; this flag lets recordEnumOrSet
    // declare it all the same.
    bool isBoolean = false;
};

QString lastSegment(const QByteArray& name) {
    const qsizetype sep = name.lastIndexOf("::");
    return QString::fromLatin1(sep < 0 ? name : name.mid(sep + 2));
}

// The Q_ENUM or Q_FLAG enumerator of an enumeration or flags type.
QMetaEnum enumeratorOf(QMetaType t) {
    // The class or namespace that declares the enumeration; null when it is not registered there
    // with the meta-object system.
    const QMetaObject* scope = t.metaObject();
    if (!scope) return QMetaEnum();
    QByteArray name = t.name();
    const bool isFlags = name.startsWith("QFlags<");
    // Takes off the 7 characters of "QFlags<" and the closing ">": of the 25 in
    // "QFlags<Qt::AlignmentFlag>" the middle 17 remain.
    if (isFlags) name = name.mid(7, name.size() - 8);
    const QString wanted = lastSegment(name);
    for (int i = 0; i < scope->enumeratorCount(); ++i) {
        const QMetaEnum e = scope->enumerator(i);
        // For flags, enumName() is the element enumeration, the name found between the angle
        // brackets, while name() is the flags type. The kinds must agree, so an enumeration
        // registered as flags alone is not found for its plain type.
        if (e.isFlag() == isFlags && QString::fromLatin1(e.enumName()) == wanted) return e;
    }
    return QMetaEnum();
}

TTypeDesc describeEnum(const QMetaEnum& e, bool isFlags) {
    TTypeDesc d;
    d.kind = isFlags ? tkSet : tkEnumeration;
    d.name = QString::fromLatin1(e.name());
    d.enumerator = e;
    return d;
}

TTypeDesc describe(QMetaType t, const QByteArray& typeName = QByteArray()) {
    TTypeDesc d;
    // Looked up by name ahead of the validity test, so a foreign type needs no valid meta type.
    if (const binding::TForeignType* f = binding::FindForeignType(typeName)) {
        d.kind = tkClass;
        d.cls = f->RecordClass;
        d.name = f->ScriptName;
        return d;
    }
    if (!t.isValid()) return d;
    if (t.flags() & QMetaType::PointerToQObject) {
        d.kind = tkClass;
        d.cls = t.metaObject();
        d.name = ScriptClassName(d.cls);
        return d;
    }
    if (t.flags() & QMetaType::IsEnumeration) {
        const QMetaEnum e = enumeratorOf(t);
        if (e.isValid()) return describeEnum(e, e.isFlag());
        // Without an enumerator the kind and name are kept: recordEnumOrSet then rejects the type,
        // which drops a property but leaves a method or a field in the record.
        d.kind = tkEnumeration;
        d.name = lastSegment(typeName.isEmpty() ? QByteArray(t.name()) : typeName);
        return d;
    }
    auto set = [&d](TTypeKind kind, const char* name) {
        d.kind = kind;
        d.name = QString::fromLatin1(name);
    };
    switch (t.id()) {
    case QMetaType::Int:
        set(tkInteger, "Integer");
        break;
    case QMetaType::UInt:
        set(tkInteger, "Cardinal");
        break;
    case QMetaType::Short:
        set(tkInteger, "SmallInt");
        break;
    case QMetaType::UShort:
        set(tkInteger, "Word");
        break;
    case QMetaType::SChar:
        set(tkInteger, "ShortInt");
        break;
    case QMetaType::UChar:
        set(tkInteger, "Byte");
        break;
    case QMetaType::LongLong:
    case QMetaType::Long: // 64 bits here
        set(tkInt64, "Int64");
        break;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        set(tkInt64, "UInt64");
        break;
    case QMetaType::Double:
        set(tkFloat, "Double");
        break;
    case QMetaType::Float:
        set(tkFloat, "Single");
        break;
    // Pascal keeps dates and times as floating-point numbers, so these three count as tkFloat
    // under names of their own.
    case QMetaType::QDateTime:
        set(tkFloat, "TDateTime");
        break;
    case QMetaType::QDate:
        set(tkFloat, "TDate");
        break;
    case QMetaType::QTime:
        set(tkFloat, "TTime");
        break;
    case QMetaType::Bool:
        set(tkEnumeration, "Boolean");
        d.isBoolean = true;
        break;
    case QMetaType::QString:
        set(tkUString, "string");
        break;
    case QMetaType::QChar:
        set(tkWChar, "Char");
        break;
    case QMetaType::QByteArray:
        set(tkLString, "AnsiString");
        break;
    case QMetaType::QVariant:
        set(tkVariant, "Variant");
        break;
    case QMetaType::QKeySequence: // scripts hold the framework's code
        set(tkInteger, "TShortCut");
        break;
    case QMetaType::VoidStar:
        set(tkPointer, "Pointer");
        break;
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
    case QMetaType::QByteArrayList:
        d.kind = tkDynArray;
        d.name = QString::fromLatin1(t.name());
        break;
    default:
        // Other list types end up as tkDynArray and whatever is left as tkRecord. recordProperties
        // drops both; recordMethod rejects both, apart from records with a value view.
        d.kind = QByteArray(t.name()).startsWith("QList<") ? tkDynArray : tkRecord;
        d.name = QString::fromLatin1(t.name());
        break;
    }
    return d;
}

// The meta type of a method's parameter (a reference parameter by the type it refers to).
QMetaType parameterType(const QMetaMethod& m, int i, QByteArray* typeName) {
    // Qt writes a const reference parameter as the plain type, so a trailing "&" marks a reference
    // the method can write to.
    QByteArray name = m.parameterTypes().value(i);
    if (name.endsWith('&')) name.chop(1);
    *typeName = name;
    QMetaType t = m.parameterMetaType(i);
    return t.isValid() ? t : QMetaType::fromName(name);
}

// A kind the script side cannot pass (lists, records, unknown types): the method has no full signature.
bool hasNoSignature(TTypeKind kind) {
    return kind == tkUnknown || kind == tkDynArray || kind == tkArray || kind == tkRecord || kind == tkMethod ||
           kind == tkInterface || kind == tkProcedure;
}

bool isComponentClass(TClass cls) {
    // The class is matched by name along the chain of base classes; widgets count as components
    // too. cls must not be null.
    for (TClass c = cls; c; c = c->superClass())
        if (qstrcmp(c->className(), "vcl::TObjectComponent") == 0) return true;
    return cls->inherits(&QWidget::staticMetaObject);
}

// Records an enumeration or a set type; answers the name kept, empty when rejected.
QString recordEnumOrSet(const TTypeDesc& t, TClassInfo& d) {
    if (t.isBoolean) {
        auto e = std::make_unique<TEnumList>();
        e->EnumName = t.name;
        e->EnumList = QStringLiteral("False,True");
        d.Enums.push_back(std::move(e));
        return t.name;
    }
    if (!t.enumerator.isValid()) return QString();
    const QMetaEnum& me = t.enumerator;
    QStringList names;
    if (t.kind == tkSet) {
        // elements are the single bits 1, 2, 4 ... in order; the element enumeration bears the enum's own name
        for (int i = 0; i < me.keyCount(); ++i) {
            // Keys with the values 1, 2 and 4 pass. A key of value 0, a combined mask or a gap
            // rejects the whole type, since key i has to stand for bit i.
            if (me.value(i) != (1 << i)) return QString();
            names << QString::fromLatin1(me.key(i));
        }
        if (names.isEmpty()) return QString();
        auto element = [&] {
            auto e = std::make_unique<TEnumList>();
            e->EnumName = QString::fromLatin1(me.enumName());
            e->EnumList = names.join(u',');
            d.Enums.push_back(std::move(e));
        };
        element();
        auto s = std::make_unique<TSetofList>();
        // For flags, name() names the set and enumName() its elements; the set points to the
        // enumeration by that name alone.
        s->SetOfClassName = t.name;
        s->SetOfBaseClassName = QString::fromLatin1(me.enumName());
        d.SetOfs.push_back(std::move(s));
        element();
        return t.name;
    }
    // ordinals 0, 1, 2 ... in order; a lowest ordinal other than 0, or a gap, cannot be declared
    for (int i = 0; i < me.keyCount(); ++i) {
        // The values 0, 1, 2 pass. A second key for an ordinal already used fails too: with 0, 1,
        // 1 the third key would have to be 2.
        if (me.value(i) != i) return QString();
        names << QString::fromLatin1(me.key(i));
    }
    if (names.isEmpty()) return QString();
    auto e = std::make_unique<TEnumList>();
    e->EnumName = t.name;
    e->EnumList = names.join(u',');
    d.Enums.push_back(std::move(e));
    return t.name;
}

void recordFields(TClassInfo& d, bool global) {
    for (const rtti::TRttiField* f : rtti::DeclaredFields(d.FClass)) {
        if (!f->type.isValid()) continue;
        const TTypeDesc t = describe(f->type, f->type.name());
        auto field = std::make_unique<TClassField>();
        field->FieldName = f->name;
        field->Visibility = f->visibility;
        field->TypeStr = t.name;
        field->TypeKind = t.kind;
        field->IsReadable = bool(f->get);
        field->IsWritable = bool(f->set);
        if (t.kind == tkClass && t.cls) {
            field->FieldClass = t.cls;
            // Records the field's class in turn. d stays where it is meanwhile, since the list
            // holds its entries by pointer.
            RecordClassInfo(t.cls, global);
        }
        // the field's enumeration or set type is declared with the class, as a property's is
        if ((t.kind == tkEnumeration || t.kind == tkSet) && !t.isBoolean) recordEnumOrSet(t, d);
        // Kept even when its type could not be declared, unlike a property.
        d.Fields.push_back(std::move(field));
    }
}

void recordProperties(TClassInfo& d, bool global) {
    static const QStringList basic = {QStringLiteral("integer"), QStringLiteral("char"),    QStringLiteral("extended"),
                                      QStringLiteral("string"),  QStringLiteral("variant"), QStringLiteral("int64")};
    const TClass mo = d.FClass;
    // Starts at the class's own properties; inherited ones are left out.
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty mp = mo->property(i);
        if (!mp.metaType().isValid()) continue;
        const TMemberVisibility visibility = mp.isScriptable() ? mvPublished : mvProtected;
        if (visibility != mvPublic && visibility != mvPublished) break;
        TTypeDesc t = mp.isEnumType() || mp.isFlagType() ? describeEnum(mp.enumerator(), mp.isFlagType())
                                                         : describe(mp.metaType(), mp.typeName());
        auto p = std::make_unique<TProperty>();
        p->PropertyName = QString::fromLatin1(mp.name());
        p->PropertyTypeOrj = p->PropertyTypeStr = t.name;
        p->TypeKind = t.kind;
        p->IsReadable = mp.isReadable();
        p->IsWritable = mp.isWritable();
        p->Visibility = visibility;
        bool keep = false;
        switch (t.kind) {
        case tkClass:
            p->PropertyClass = t.cls;
            RecordClassInfo(t.cls, global);
            keep = true;
            break;
        case tkInteger:
        case tkChar:
        case tkFloat:
        case tkWChar:
        case tkLString:
        case tkWString:
        case tkVariant:
        case tkInt64:
        case tkUString:
            // PropertyTypeOrj keeps the name as described. PropertyTypeStr holds a basic name in
            // lower case or ends up empty: "Integer" gives "integer", "Double" gives an empty
            // text.
            p->PropertyTypeStr = basic.contains(t.name.toLower()) ? t.name.toLower() : QString();
            keep = true;
            break;
        case tkEnumeration:
        case tkSet:
            // The test for a dot comes first, so a dotted type name leaves no entry in d. A type
            // that recordEnumOrSet rejects takes the property with it.
            keep = !t.name.contains(u'.') && !recordEnumOrSet(t, d).isEmpty();
            break;
        // Lists, records, pointers and unknown types: the property is left out.
        default:
            break;
        }
        if (keep) d.Propertys.push_back(std::move(p));
    }
}

// "function Name(var A: Integer; B: string): Boolean" as the walk writes a reflected method.
struct TParamText {
    QString name, type;
    bool isVar = false;
};

QString declarationText(const QString& keyword, const QString& name, const std::vector<TParamText>& params,
                        const QString& result) {
    QString s = keyword + u' ' + name;
    // Without parameters the brackets are left out too, as in "procedure Close"; an empty type
    // leaves the bare parameter name.
    if (!params.empty()) {
        QStringList parts;
        for (const TParamText& p : params)
            parts << (p.isVar ? QStringLiteral("var ") : QString()) + p.name +
                         (p.type.isEmpty() ? QString() : QStringLiteral(": ") + p.type);
        s += u'(' + parts.join(QStringLiteral("; ")) + u')';
    }
    if (!result.isEmpty()) s += QStringLiteral(": ") + result;
    return s;
}

// One reflected method or constructor; nullptr when it has no full signature.
std::unique_ptr<TMethods> recordMethod(TClassInfo& d, const QMetaMethod& mm, bool isConstructor, int ctorIndex,
                                       bool global) {
    // This first pass only describes the signature. Nothing goes into d before every parameter and
    // the result have passed, so a rejected method leaves no stray enumerations or classes behind.
    std::vector<TTypeDesc> types;
    std::vector<TParamText> params;
    const QList<QByteArray> names = mm.parameterNames();
    for (int i = 0; i < mm.parameterCount(); ++i) {
        QByteArray typeName;
        const QMetaType type = parameterType(mm, i, &typeName);
        TTypeDesc t = describe(type, typeName);
        // a value that scripts hold as its view (a font as a TFont): the script hands the object, the binder the value
        if (t.kind == tkRecord && rtti::HasValueView(type)) {
            t.kind = tkVariant;
            t.name = QStringLiteral("Variant");
        }
        if (hasNoSignature(t.kind)) return nullptr;
        types.push_back(t);
        params.push_back({QString::fromLatin1(names.value(i)), t.name, mm.parameterTypes().value(i).endsWith('&')});
        // A declaration needs a name for each parameter: an unnamed second one becomes P1.
        if (params.back().name.isEmpty()) params.back().name = QStringLiteral("P%1").arg(i);
    }
    const QMetaType rt = mm.returnMetaType();
    const bool hasResult = !isConstructor && rt.isValid() && rt.id() != QMetaType::Void;
    TTypeDesc result;
    if (hasResult) {
        result = describe(rt, mm.typeName());
        if (hasNoSignature(result.kind)) return nullptr;
    }
    auto m = std::make_unique<TMethods>();
    m->IsConstructor = isConstructor;
    m->MethodKind = isConstructor ? mkConstructor : hasResult ? mkFunction : mkProcedure;
    m->MethodName = isConstructor ? QStringLiteral("Create") : QString::fromLatin1(mm.name());
    m->MethodFullName = declarationText(isConstructor ? QStringLiteral("constructor")
                                        : hasResult   ? QStringLiteral("function")
                                                      : QStringLiteral("procedure"),
                                        m->MethodName, params, hasResult ? result.name : QString());
    m->CodeAddress = isConstructor ? binding::ConstructorInvoker(d.FClass, ctorIndex) : binding::MethodInvoker(mm);
    for (size_t i = 0; i < types.size(); ++i) {
        const TTypeDesc& t = types[i];
        // ParamsCount counts every parameter, while ParamsList takes just the classes of class
        // parameters that are not "var", so the two can differ in size.
        ++m->ParamsCount;
        if (t.kind == tkUString || t.kind == tkPointer) {
            // Strings and pointers add an entry for each such parameter, a string with "String" in
            // Params and a pointer with "TObject".
            auto dt = std::make_unique<TDataType>();
            dt->SetName(t.name);
            dt->Params = t.kind == tkUString ? QStringLiteral("String") : QStringLiteral("TObject");
            d.DataTypes.push_back(std::move(dt));
        } else if (t.kind == tkClass && !params[i].isVar && t.cls) {
            m->ParamsList.push_back(t.cls);
            RecordClassInfo(t.cls, global);
        } else if (t.kind == tkEnumeration || t.kind == tkSet) {
            // A rejected type is ignored here: the method stays, with the type's name in its text.
            recordEnumOrSet(t, d);
        }
    }
    // an enumeration or set result is declared like a parameter's
    if (hasResult && !result.isBoolean && (result.kind == tkEnumeration || result.kind == tkSet))
        recordEnumOrSet(result, d);
    if (hasResult && result.kind == tkClass && result.cls) {
        // The class a call answers is recorded too, so that its members are known as well.
        m->ReturnClass = result.cls;
        RecordClassInfo(result.cls, global);
    }
    return m;
}

// The shorter twins the meta-object system adds for default arguments: the method is recorded once, with all
// its parameters.
bool isDefaultArgumentTwin(const QMetaMethod& mm) {
    // For f(int a, int b = 0) Qt lists f(int, int) and a cloned f(int); the clone is what this
    // finds.
    return (mm.attributes() & QMetaMethod::Cloned) != 0;
}

void recordMethods(TClassInfo& d, bool global) {
    const TClass mo = d.FClass;
    // Taken from what already stands in d.Methods when the walk begins. Upper case, because Pascal
    // names ignore case.
    QSet<QString> handWritten;
    for (const auto& m : d.Methods)
        if (m->Default) handWritten.insert(m->MethodName.toUpper());
    // Qt lists the constructors marked as invokable; i has to be the index in the meta-object,
    // because the invoker is made from it.
    for (int i = 0; i < mo->constructorCount(); ++i)
        if (!isDefaultArgumentTwin(mo->constructor(i)))
            if (auto m = recordMethod(d, mo->constructor(i), true, i, global)) d.Methods.push_back(std::move(m));
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        const QMetaMethod mm = mo->method(i);
        if (mm.access() != QMetaMethod::Public || isDefaultArgumentTwin(mm)) continue;
        // Signals are public as well, so access alone would let them in.
        if (mm.methodType() != QMetaMethod::Method && mm.methodType() != QMetaMethod::Slot) continue;
        // a hand-written member stands in for the method of its name
        if (handWritten.contains(QString::fromLatin1(mm.name()).toUpper())) continue;
        if (auto m = recordMethod(d, mm, false, -1, global)) d.Methods.push_back(std::move(m));
    }
}

void addExtraMembers(TClassInfo& d) {
    if (d.FClass != &QObject::staticMetaObject) return;
    auto m = std::make_unique<TMethods>();
    m->MethodKind = mkFunction;
    m->MethodFullName = QStringLiteral("function RyHelper: THelper;");
    m->MethodName = QStringLiteral("RyHelper");
    // The call answers the object it was made on; RyHelper is that same object under the type
    // THelper.
    m->CodeAddress = [](pascal::NativeCall& c) { return c.self; };
    d.Methods.push_back(std::move(m));
}

// Overloads: the member at position i of a group takes the number i after its name.
void numberOverloads(TClassInfo& d) {
    TMethodSimilars groups;
    GetMethodSimilars(d.Methods, groups);
    for (const std::vector<TMethods*>& g : groups)
        for (size_t i = 1; i < g.size(); ++i) {
            TMethods& m = *g[i];
            const QString old = m.MethodName;
            // The first of a group keeps its name: three methods Add become Add, Add1 and Add2,
            // and "procedure Add(A: Integer)" is rewritten as "procedure Add1(A: Integer)", so
            // that the text and MethodName agree.
            const qsizetype at = m.MethodFullName.indexOf(old, 0, Qt::CaseSensitive);
            if (at >= 0) m.MethodFullName.replace(at, old.size(), old + QString::number(i));
            m.MethodName = old + QString::number(i);
        }
}

} // namespace

// A static inside a function is built on first use, so classes can be registered during static
// initialization whatever the order of the source files.
TOwnedList<TRyClass>& RyClassList() {
    static TOwnedList<TRyClass> list;
    return list;
}

TOwnedList<TClassInfo>& ClassInfoList() {
    static TOwnedList<TClassInfo> list;
    return list;
}

TOwnedList<TDataType>& DataTypeList() {
    static TOwnedList<TDataType> list;
    return list;
}

TMemberAccessEvent& OnMemberAccess() {
    static TMemberAccessEvent hook;
    return hook;
}

void RegisterRyClasses(std::initializer_list<TClass> Classes, bool Global) {
    for (TClass c : Classes) {
        auto entry = std::make_unique<TRyClass>();
        entry->GlobalClass = Global;
        entry->SetClassItem(c);
        RyClassList().push_back(std::move(entry));
    }
}

TRyClass* FindRyClassByHash(qint32 Hash) {
    for (const auto& e : RyClassList())
        if (e->Hash() == Hash) return e.get();
    return nullptr;
}

TRyClass* FindRyClassByClass(TClass AClass) {
    for (const auto& e : RyClassList())
        if (e->ClassItem() == AClass) return e.get();
    return nullptr;
}

TClassInfo* FindClassInfo(TClass AClass) {
    for (const auto& d : ClassInfoList())
        if (d->FClass == AClass) return d.get();
    return nullptr;
}

// Answers the record of a class, making it on first request. The walk follows fields, properties,
// parameters and results to the classes they name and records those as well, so one call can add
// many records. It does not go up to the base class.
TClassInfo* RecordClassInfo(TClass AClass, bool Global) {
    if (!AClass) return nullptr;
    RegisterLibraryMembers();
    // A class that is already listed keeps its own GlobalClass setting over the caller's; a class
    // met for the first time takes the caller's.
    if (TRyClass* known = FindRyClassByClass(AClass))
        Global = known->GlobalClass;
    else
        RegisterRyClasses({AClass}, Global);
    if (TClassInfo* d = FindClassInfo(AClass)) return d;
    // kept before its members are walked, so a class met again on the way is not walked twice
    auto owned = std::make_unique<TClassInfo>();
    TClassInfo& d = *owned;
    d.FClass = AClass;
    d.GlobalClass = Global;
    d.IsComponent = isComponentClass(AClass);
    if (d.IsComponent) {
        try {
            // A standard exception from here is swallowed, so the class is still recorded, with
            // IsComponent set.
            RegisterComponentClass(AClass);
        } catch (const std::exception&) {
        }
    }
    // When A has a property of class B and B one of class A, the inner call for A finds this entry
    // and returns it half filled. The reference d outlives the move, as the object stays where it
    // is on the heap.
    ClassInfoList().push_back(std::move(owned));
    recordFields(d, Global);
    recordProperties(d, Global);
    // Must come before recordMethods, which leaves out reflected methods that share a name with a
    // hand-written one.
    AddHandWrittenMethods(AClass, d.Methods);
    recordMethods(d, Global);
    addExtraMembers(d);
    // Comes last, so that the numbering covers hand-written, reflected and extra members together.
    numberOverloads(d);
    return &d;
}

} // namespace scripting
