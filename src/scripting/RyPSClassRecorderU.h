#pragma once
// The class recorder: exposes classes of the program to scripts without hand-written import code. A class is
// walked once per process through the meta-object system (Q_PROPERTY, Q_INVOKABLE methods and constructors,
// Q_ENUM and Q_FLAG types) and the field tables registered next to it (rtti::RegisterMembers); every class met
// on the way is walked too. The descriptions are then declared to a script compiler, each class with its parent
// first; members are bound as they are declared: properties and public fields to one shared reader and writer
// that look the member up by name on the object's actual class, methods to invokers over the meta-object system.
//
// How the meta-object system maps onto the records: a Q_PROPERTY is published, one marked SCRIPTABLE false is
// protected; a public Q_INVOKABLE method or public slot is a method; a non-const reference parameter is a var
// parameter; methods taking lists (open arrays) are not recorded (the hand-written members stand in for the ones
// scripts need); Q_INVOKABLE constructors reach scripts as Create.
//
// The five indexed default properties are read through the class's invokable "Get" + the property's name taking
// one Integer (GetItems(Index), GetFields(Index)) and written through "Set" + that name taking the index and the
// element (SetItems(Index, Item)); Components of TComponent reads the owned components.

#include "scripting/RyPsClassesU.h"

#include <QStringList>
#include <functional>
#include <initializer_list>

namespace pascal {
class TPSPascalCompiler;
class TPSExec;
struct ClassInfo;
} // namespace pascal

namespace scripting {

// Asked before every property or field access of a script; Allow starts true.
using TMemberAccessEvent = std::function<void(bool IsRead, QObject* Obj, const QString& Name, bool& Allow)>;

// ---- stores (process-wide, grow only; user-interface thread) ----

TOwnedList<TRyClass>& RyClassList();
TOwnedList<TClassInfo>& ClassInfoList();
// Global data types that CompRegisterDataTypes declares; the host program fills it.
TOwnedList<TDataType>& DataTypeList();
// The access hook; unset by default.
TMemberAccessEvent& OnMemberAccess();

// Appends one entry per class (a class added twice has two entries; lookups find the first).
void RegisterRyClasses(std::initializer_list<TClass> Classes, bool Global);
TRyClass* FindRyClassByHash(qint32 Hash);
TRyClass* FindRyClassByClass(TClass AClass);
TClassInfo* FindClassInfo(TClass AClass);
// Walks the class (once per process) and answers its description; nullptr for no class.
TClassInfo* RecordClassInfo(TClass AClass, bool Global);
// Describes to the reflection layer what the library's classes do not describe themselves: the events scripts
// reach by name, and the data grid's column collection and column titles. Done once, before the first walk.
void RegisterLibraryMembers();
// Registers a component class by its script name (unless a class of that name is registered already), so that
// scripts make it with Create(AOwner): through its invokable constructor taking the owner, else as the library
// makes its components; a class that cannot be made raises instead of being made as an ancestor.
void RegisterComponentClass(TClass AClass);

// ---- standard declarations and hand-written members ----

// The standard types and constants every compilation receives with the recorded classes.
void CompRegisterConstants(pascal::TPSPascalCompiler& Compiler);
// Appends the hand-written members of TRyXML, TRyGenelCmp and TRyXMLNode (that class exactly, not descendants):
// the open-array members, and the general component's other operations that reflection cannot describe.
void AddHandWrittenMethods(TClass AClass, TOwnedList<TMethods>& Methods);
// Declares again the members, properties and fields the compiler refused for a type it did not know yet (the
// standard imports declare TStrings, TStringList, TControl and the connection class after the recorded classes);
// the host calls it once the imports are in.
void CompRegisterHandWrittenMembers(pascal::TPSPascalCompiler& Compiler);

// ---- compile-time registration ----

// Standard declarations, TGenelClass, the chosen global classes (decimal name hashes, one a line) or every global
// class (RegisterEvery, or no chosen class), then the default properties.
void CompRegisterClasses(pascal::TPSPascalCompiler& Compiler, const QStringList& ClassHashes, bool RegisterEvery);
// Declares one class and everything it needs, parent first.
void CompRegisterClass(pascal::TPSPascalCompiler& Compiler, TClass AClass, bool Global);
// Declares the recorded properties and fields the declared class lacks (a type the compiler does not know yet
// leaves one out until the imports that declare it are in).
void CompRegisterMembers(pascal::TPSPascalCompiler& Compiler, pascal::ClassInfo* Class, const TClassInfo& Info);
// Declares every entry of DataTypeList.
void CompRegisterDataTypes(pascal::TPSPascalCompiler& Compiler);

// ---- run-time registration ----

// The engine binds class members as they are declared, so the run time only walks the same selection (a class
// first met here is described before the script runs).
void ExecRegisterClasses(pascal::TPSExec& Exec, const QStringList& ClassHashes, bool RegisterEvery);
void ExecRegisterClass(pascal::TPSExec& Exec, TClass AClass, bool Global);

// ---- bindings (used by the walk and the registration) ----

namespace binding {
// A pointer type of the library that is not a QObject (the component and control interfaces, string lists): the
// class scripts know it as, the class the recorder declares for it (none when an import declares it), and how a
// script value becomes such a pointer and back.
struct TForeignType {
    QByteArray CppName;
    QString ScriptName;
    TClass RecordClass = nullptr;
    void* (*toNative)(pascal::NativeCall& c, const pascal::Value& v) = nullptr;
    // `anchor`: the object that holds the value (a member's object), whose end the script value follows; none
    // for a value of unknown keeping
    pascal::Value (*fromNative)(pascal::NativeCall& c, void* p, QObject* anchor) = nullptr;
};
// The type as moc writes it without "const " and a trailing "&".
QByteArray BareTypeName(QByteArray TypeName);
const TForeignType* FindForeignType(const QByteArray& TypeName);
// Whether the hook lets the access go ahead (an exception of the hook is dropped; Allow keeps its value).
bool PropertyAccessAllowed(bool IsRead, QObject* Obj, const QString& Name);
pascal::NativeFn ReadMemberHelper(const QString& Name);
pascal::NativeFn WriteMemberHelper(const QString& Name);
pascal::NativeFn MethodInvoker(const QMetaMethod& Method);
pascal::NativeFn ConstructorInvoker(TClass AClass, int ConstructorIndex);
pascal::NativeFn ElementReader(const QString& PropertyName);
pascal::NativeFn ElementWriter(const QString& PropertyName);
} // namespace binding

} // namespace scripting
