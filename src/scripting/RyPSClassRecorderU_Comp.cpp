// Compile-time registration of recorded classes, and the run-time selection.

#include "platform/pascal/PsCompiler.h"
#include "platform/pascal/PsExec.h"
#include "scripting/RyPSClassRecorderU.h"

#include <QWidget>

namespace scripting {

using pascal::ClassInfo;
using pascal::TPSPascalCompiler;

namespace {

// The classes a registration offers: the chosen global ones, or every global one.
template <class F> void forEachOffered(const QStringList& ClassHashes, bool RegisterEvery, F&& f) {
    if (!RegisterEvery && !ClassHashes.join(QString()).trimmed().isEmpty()) {
        for (const QString& line : ClassHashes) {
            const QString text = line.trimmed();
            if (text.isEmpty()) continue;
            bool ok = false;
            const qint64 value = text.toLongLong(&ok, 10);
            const qint32 hash = qint32(quint32(quint64(ok ? value : 0) & 0xFFFFFFFFu));
            if (hash == 0) continue;
            TRyClass* entry = FindRyClassByHash(hash);
            if (entry && entry->GlobalClass) f(entry->ClassItem());
        }
        return;
    }
    // entries added while walking are offered too; the list only grows
    for (size_t i = 0; i < RyClassList().size(); ++i)
        if (RyClassList()[i]->GlobalClass) f(RyClassList()[i]->ClassItem());
}

struct TDefaultProperty {
    const char* className;
    const char* propertyName;
    const char* elementClass;
    bool writable;
};

// The indexed default properties scripts may use as Columns[0] for Columns.Items[0].
const TDefaultProperty kDefaultProperties[] = {
    {"TDBGridColumns", "Items", "TColumn", true}, {"TFields", "Fields", "TField", false},
    {"TMenuItem", "Items", "TMenuItem", false},   {"TComponent", "Components", "TComponent", false},
    {"TList", "Items", "TObject", false},
};

// A member the compiler knows but the run time cannot reach.
pascal::NativeFn unbound(const QString& name) {
    return [name](pascal::NativeCall& c) -> pascal::Value { c.exec->raiseError(pascal::erCouldNotCallProc, name); };
}

void CompRegisterDefaultProperties(TPSPascalCompiler& x) {
    for (const TDefaultProperty& d : kDefaultProperties) {
        ClassInfo* cls = x.FindClass(QString::fromLatin1(d.className));
        // a class whose import gave it its default property already keeps that one
        if (!cls || cls->defaultProp()) continue;
        const QString name = QString::fromLatin1(d.propertyName);
        x.RegisterProperty(cls, name, QStringLiteral("%1 integer").arg(QLatin1String(d.elementClass)),
                           binding::ElementReader(name), d.writable ? binding::ElementWriter(name) : pascal::NativeFn(),
                           true);
    }
}

} // namespace

void CompRegisterClasses(TPSPascalCompiler& Compiler, const QStringList& ClassHashes, bool RegisterEvery) {
    CompRegisterConstants(Compiler);
    CompRegisterClass(Compiler, &TGenelClass::staticMetaObject, true);
    forEachOffered(ClassHashes, RegisterEvery, [&](TClass c) { CompRegisterClass(Compiler, c, true); });
    CompRegisterDefaultProperties(Compiler);
}

void CompRegisterClass(TPSPascalCompiler& Compiler, TClass AClass, bool Global) {
    if (!AClass || Compiler.FindClass(ScriptClassName(AClass))) return;
    const TClass parent = ScriptParentClass(AClass);
    if (parent && !Compiler.FindClass(ScriptClassName(parent))) CompRegisterClass(Compiler, parent, Global);
    TClassInfo* d = RecordClassInfo(AClass, Global);
    ClassInfo* parentInfo = parent ? Compiler.FindClass(ScriptClassName(parent)) : nullptr;
    // A control whose only bases are Qt's (a grid, a page control) is still a control: declared under TControl,
    // which the controls' import, when it comes later, places under TComponent.
    if (parent == &QObject::staticMetaObject && AClass->inherits(&QWidget::staticMetaObject)) {
        const QString control = QStringLiteral("TControl");
        parentInfo = Compiler.FindClass(control) ? Compiler.FindClass(control) : Compiler.AddClass(control, parentInfo);
    }
    ClassInfo* cls = Compiler.AddClass(ScriptClassName(AClass), parentInfo);
    if (!d) return;
    for (const auto& e : d->Enums)
        if (!Compiler.FindType(e->EnumName)) {
            e->Recorded = true;
            Compiler.AddTypeS(e->EnumName, QStringLiteral("(%1)").arg(e->EnumList));
        }
    for (const auto& s : d->SetOfs)
        if (!Compiler.FindType(s->SetOfClassName)) {
            s->Recorded = true;
            Compiler.AddTypeS(s->SetOfClassName, QStringLiteral("set of %1").arg(s->SetOfBaseClassName));
        }
    for (const auto& t : d->DataTypes)
        if (!Compiler.FindType(t->FName)) Compiler.AddTypeS(t->FName, t->Params);
    for (const auto& m : d->Methods) {
        if (m->MethodKind == mkFunction && m->ReturnClass) CompRegisterClass(Compiler, m->ReturnClass, Global);
        for (TClass p : m->ParamsList)
            CompRegisterClass(Compiler, p, Global);
        Compiler.RegisterMethod(cls, m->MethodFullName, m->CodeAddress);
    }
    for (const auto& p : d->Propertys)
        if (p->TypeKind == tkClass) CompRegisterClass(Compiler, p->PropertyClass, Global);
    for (const auto& f : d->Fields)
        if (f->TypeKind == tkClass) CompRegisterClass(Compiler, f->FieldClass, Global);
    CompRegisterMembers(Compiler, cls, *d);
}

void CompRegisterMembers(TPSPascalCompiler& Compiler, ClassInfo* cls, const TClassInfo& d) {
    auto published = [](TMemberVisibility v) { return v == mvPublic || v == mvPublished; };
    // a member the class has already (declared before, or by an import) keeps its declaration
    auto known = [cls](const QString& name) {
        return std::any_of(cls->props.begin(), cls->props.end(), [&name](const pascal::PropInfo& p) {
            return p.name.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    for (const auto& p : d.Propertys) {
        if (known(p->PropertyName)) continue;
        QString type = p->PropertyTypeStr;
        if (type.isEmpty())
            type = Compiler.FindType(p->PropertyTypeOrj) ? p->PropertyTypeOrj : BasicTypeName(p->TypeKind);
        if (type.isEmpty()) continue;
        const bool bound = published(p->Visibility);
        Compiler.RegisterProperty(
            cls, p->PropertyName, type,
            bound && p->IsReadable ? binding::ReadMemberHelper(p->PropertyName) : pascal::NativeFn(),
            bound && p->IsWritable ? binding::WriteMemberHelper(p->PropertyName) : pascal::NativeFn());
    }
    for (const auto& f : d.Fields) {
        if (known(f->FieldName)) continue;
        // private and protected fields compile but have no helper: using them is a run-time error; a secret has
        // no reader, an object its class owns no writer
        const bool bound = published(f->Visibility);
        Compiler.RegisterProperty(cls, f->FieldName, f->TypeStr,
                                  !bound          ? unbound(f->FieldName)
                                  : f->IsReadable ? binding::ReadMemberHelper(f->FieldName)
                                                  : pascal::NativeFn(),
                                  !bound          ? unbound(f->FieldName)
                                  : f->IsWritable ? binding::WriteMemberHelper(f->FieldName)
                                                  : pascal::NativeFn());
    }
}

void CompRegisterDataTypes(TPSPascalCompiler& Compiler) {
    for (const auto& t : DataTypeList())
        Compiler.AddTypeS(t->FName, t->Params);
}

void ExecRegisterClasses(pascal::TPSExec& Exec, const QStringList& ClassHashes, bool RegisterEvery) {
    ExecRegisterClass(Exec, &TGenelClass::staticMetaObject, true);
    forEachOffered(ClassHashes, RegisterEvery, [&](TClass c) { ExecRegisterClass(Exec, c, true); });
}

void ExecRegisterClass(pascal::TPSExec&, TClass AClass, bool Global) {
    RecordClassInfo(AClass, Global);
}

} // namespace scripting
