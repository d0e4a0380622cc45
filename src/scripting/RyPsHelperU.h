#pragma once
// Reflective access for scripts to any object of the host program, by member name at run time: properties,
// fields, events and methods through views (THelperValue), lists and collections, event references
// (TRyCalcHelperEvent), integer handles of objects (TToIntClass) and the call-text evaluator
// (Grid.Columns.Items(2).Title.Caption := 'Total').
//
// Objects are QObjects reached through the reflection layer (platform/rtti); nothing here keeps a raw address
// that could outlive its object: views, references and wrappers hold guarded pointers and handles.

#include "platform/rtti/RttiMembers.h"

#include <QPointer>
#include <QVariant>
#include <memory>

namespace scripting {

enum TValType { vtProperty, vtField, vtEvent, vtMethod };
enum TRyCalcHelperDataType { rchDTObject, rchDTPointer };

struct THelpValueType {
    QString Name;
    QPointer<QObject> Self;
    TValType ValType = vtProperty;
};

// A reference to something callable: an event handler (vtEvent) or a method bound to its object (vtMethod).
class TRyCalcHelperEvent {
public:
    rtti::TMethod Method;   // the handler, for vtEvent
    QMetaMethod MethodInfo; // the method, for vtMethod
    QMetaType Handle;       // result type of the method; invalid for a procedure
    QPointer<QObject> Obj;
    TValType HType = vtEvent;
    QString MName;
};

// A wrapper that lets a script carry an object (or an opaque pointer) in an Integer. Wrappers are found by
// handle while they live; unwrapping frees them.
class TToIntClass {
public:
    TRyCalcHelperDataType DataType = rchDTObject;
    QPointer<QObject> ObjectData;
    void* PointerData = nullptr;

    // Keeps the wrapper and answers its handle.
    static int Register(std::unique_ptr<TToIntClass> wrapper);
    static TToIntClass* Find(qint64 handle);
    // Takes the wrapper out of the table (the caller frees it); nullptr for no live wrapper.
    static std::unique_ptr<TToIntClass> Take(qint64 handle);
};

// A one-shot view of one member of an object: the first access uses it up; a later one raises
// EInvalidOperation.
class THelperValue {
public:
    THelperValue(QObject* self, const QString& name, TValType type);
    THelpValueType ValueSettings;

    // Reads the member (a property for vtProperty and vtEvent, a field for vtField and vtMethod).
    QVariant Get();
    // Writes the member, converting the value to its type.
    void Set(const QVariant& value);
    // AsObject: the member's object (vtProperty, vtField) or a new reference (vtEvent, vtMethod; null when the
    // event is empty or there is no such method).
    QVariant GetObject(std::unique_ptr<TRyCalcHelperEvent>* reference);
    // AsObject := x: vtEvent sets the event to the reference's handler (nullptr clears it); others write x.
    void SetObject(QObject* object, const TRyCalcHelperEvent* reference);
    bool Exists();
    // Calls what AsObject names with the arguments; every error while calling is dropped (the result is then
    // empty). Integers that are handles of live wrappers arrive as the wrapped object (the wrapper is freed).
    QVariant Exec(const QVariantList& params);
    bool Used() const { return m_used; }

private:
    QObject* Self();
    void Use();
    bool m_used = false;
};

// The operations of THelper on an object (every object can be seen as one).
namespace THelper {

QString ClassName(QObject* o);
bool ClassNameIs(QObject* o, const QString& name);
// Name of the parent class; empty for a root class.
QString ClassParent(QObject* o);
QString UnitName(QObject* o);
// The object's handle (rtti::HandleOf): an Integer that names it while it lives.
int ToInteger(QObject* o);
// Item and count of a list (class TList or a class name holding "TLIST") or else of a collection: both answer
// the invokable Items(Index) and Count of the object. Raises EInvalidOperation for an object that has neither.
QObject* Items(QObject* o, int index);
int Count(QObject* o);
// Evaluates a call text on the object; the result is an Int64, a string, a double or empty.
QVariant CallcPascal(QObject* o, const QString& text);

} // namespace THelper

// The handler a reference stands for: its saved handler, or a call of its method on its object.
rtti::TMethod HandlerOf(const TRyCalcHelperEvent& reference);

// Calls the named event handler or method of an object (nothing for a property of another type, or for nil).
QVariant CallNamed(QObject* obj, const QString& name, const QVariantList& args);

// An argument of a call text: Int64 or double for digits and ".", Boolean for TRUE/FALSE, else the text without
// one pair of surrounding apostrophes and one pair of double quotes.
QVariant ParseCallArgument(const QString& text);

} // namespace scripting

namespace pascal {
class TPSPascalCompiler;
}

namespace scripting {

// Declares TValType, THelper (every object casts to it), THelperValue, TRyCalcHelperEvent and TToIntClass to
// scripts, and RyHelper on TObject. Members are bound as they are declared.
void RegisterHelperClasses(pascal::TPSPascalCompiler& compiler);

} // namespace scripting
