/*
 * Finds members of live objects by name and reads, writes or calls them for scripts. A
 * THelperValue holds an object, a name and a kind of member, and looks the member up when it is
 * used, which it allows once. For events and methods it hands out a TRyCalcHelperEvent, which Exec
 * calls and HandlerOf turns into an event handler. CallcPascal does its own lookups instead: it
 * cuts a text into segments and carries the object found by one into the next. The wrapper table
 * behind TToIntClass is shared state, and Exec empties it of the handles it is given.
 */
#include "scripting/RyPsHelperU.h"

#include "platform/pascal_imports/ImportSupport.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtti/ObjectHandles.h"
#include "scripting/RyPsClassesU.h"

#include <QDate>
#include <QHash>
#include <QTime>

namespace scripting {

using rtti::EInvalidCast;

namespace {

// The table owns its wrappers through raw pointers: Register releases a unique_ptr into it and
// Take wraps the pointer in one again. An entry removed in another way would have to be deleted by
// hand.
QHash<int, TToIntClass*>& wrappers() {
    static QHash<int, TToIntClass*> map;
    return map;
}

[[noreturn]] void noMember(QObject* o, const QString& name) {
    throw rtl::EInvalidOperation(QStringLiteral("%1 has no member %2").arg(rtti::ClassName(o->metaObject()), name));
}

// The object a member value holds; raises EInvalidCast for a value that is not an object.
QVariant objectValue(const QVariant& v) {
    return QVariant::fromValue(rtti::AsObject(v));
}

// Replaces integers that are handles of live wrappers by what they wrap, freeing the wrappers.
QVariantList unwrapHandles(QVariantList args) {
    for (QVariant& a : args) {
        // Only values typed as int or qint64 are tried as handles; digits held in a string or a
        // double pass through unchanged.
        if (a.metaType() != QMetaType::fromType<int>() && a.metaType() != QMetaType::fromType<qint64>()) continue;
        // Take removes the entry, so a handle works once: if it occurs twice in the arguments, the
        // second stays an integer. An integer without a live wrapper stays as it is too.
        std::unique_ptr<TToIntClass> w = TToIntClass::Take(a.toLongLong());
        if (!w) continue;
        // ObjectData is a guarded pointer, so an object deleted since it was wrapped arrives as a
        // null object.
        a = w->DataType == rchDTObject ? QVariant::fromValue(w->ObjectData.data())
                                       : QVariant::fromValue(static_cast<void*>(w->PointerData));
    }
    return args;
}

// A date, time or date-time as the framework's day number (the fraction is the time of day).
double DayNumber(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<QTime>()) {
        // Divides by the milliseconds of a day: 06:00 is 21600000 / 86400000 = 0.25. An invalid
        // time counts as midnight.
        const QTime t = v.toTime();
        return t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    }
    if (v.metaType() == QMetaType::fromType<QDate>()) return double(rtl::FromQDateTime(v.toDate().startOfDay()));
    return double(rtl::FromQDateTime(v.toDateTime()));
}

// The value of a call text as a Variant: integers as Int64, texts as strings, floating numbers as doubles,
// everything else unassigned.
QVariant callResult(const QVariant& v) {
    switch (rtti::KindOf(v)) {
    case rtti::TValueKind::Integer:
        return QVariant(v.toLongLong());
    case rtti::TValueKind::String:
        return QVariant(v.toString());
    case rtti::TValueKind::Float:
        return QVariant(v.toDouble());
    case rtti::TValueKind::DateTime:
        return QVariant(DayNumber(v));
    default:
        return QVariant();
    }
}

// Removes one `first` from the start and one `last` from the end, trimming blanks before each removal.
QString stripOne(QString s, QChar first, QChar last) {
    // Either end may be missing, each is handled by itself. For "( a )" with "(" and ")" the
    // result is "a " with its blank, since nothing is trimmed after the last removal.
    s = s.trimmed();
    if (s.startsWith(first)) s.remove(0, 1);
    s = s.trimmed();
    if (s.endsWith(last)) s.chop(1);
    return s;
}

enum class Mode { Get, Call, Assign };

// The three lookups of a path name: property value, field value, result of the method called without arguments.
QVariant firstOf(QObject* o, const QString& name, bool wantObject) {
    // All three lookups run before one is chosen, so a method without parameters is called even
    // when a property of that name already has a value.
    QVariant values[3];
    const QMetaProperty p = rtti::FindProperty(o->metaObject(), name);
    if (p.isValid() && p.isReadable()) values[0] = rtti::GetProperty(o, p);
    if (const rtti::TRttiField* f = rtti::FindField(o, name); f && f->get) values[1] = f->get(o);
    const QMetaMethod m = rtti::FindMethod(o->metaObject(), name, 0);
    if (m.isValid()) values[2] = rtti::Invoke(o, m, {});
    // The order of the array is the precedence: property, field, method. For an object, values
    // that hold none or a null one are passed over.
    for (const QVariant& v : values)
        if (wantObject ? rtti::HoldsObject(v) && rtti::AsObject(v) : !rtti::IsEmpty(v)) return v;
    return QVariant();
}

// One segment of a call text (no ")." inside) on one object.
QVariant evaluateSegment(QObject* o, QString t) {
    t = t.trimmed();
    Mode mode = Mode::Get;
    QString a;
    // Cuts at the first "(" and keeps it in the argument text, where the Call branch strips it:
    // "Items(2)" becomes the path "Items" and the text "(2)".
    if (const qsizetype paren = t.indexOf(u'('); paren >= 0) {
        a = t.mid(paren).trimmed();
        t = t.left(paren);
        mode = Mode::Call;
    }
    // Looked for in what is left of the parenthesis, and overrides Call. "Title.Caption :=
    // 'Total'" gives the path "Title.Caption " and the text ":= 'Total'", from which the operator
    // is then removed.
    if (const qsizetype assign = t.indexOf(QLatin1String(":=")); assign >= 0) {
        a = t.mid(assign).trimmed();
        t = t.left(assign);
        mode = Mode::Assign;
    }
    QVariantList args;
    if (a.endsWith(u';')) a.chop(1);
    if (mode == Mode::Assign) {
        a.remove(a.indexOf(QLatin1String(":=")), 2);
        args.append(ParseCallArgument(a));
    } else if (mode == Mode::Call) {
        // The inner call takes off the opening parenthesis and the outer one the closing: "(2)"
        // becomes "2)" and then "2". "()" ends up empty and adds no argument, where a split would
        // have given one empty text.
        const QString inner = stripOne(stripOne(a, u'(', u'('), u')', u')');
        if (!inner.trimmed().isEmpty())
            for (const QString& piece : inner.split(u','))
                args.append(ParseCallArgument(piece));
    }
    // Names before the last one only lead to the next object; the mode applies to the last name
    // alone.
    const QStringList names = t.trimmed().split(u'.');
    QVariant value;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = names[i].trimmed();
        if (!o) throw rtl::EInvalidOperation(QStringLiteral("No object for %1").arg(name));
        const bool last = i == names.size() - 1;
        if (!last) {
            const QVariant next = firstOf(o, name, true);
            if (next.isValid()) o = rtti::AsObject(next);
        } else if (mode == Mode::Get) {
            value = firstOf(o, name, false);
        } else if (mode == Mode::Assign) {
            const QMetaProperty p = rtti::FindProperty(o->metaObject(), name);
            // Assignment reaches properties only. A property that is missing or read-only is left
            // alone without an error, and the value stays empty.
            if (p.isValid() && p.isWritable()) rtti::SetProperty(o, p, args.value(0));
        } else if (!args.isEmpty()) {
            // no method of that name: nothing to call, the value stays empty
            if (!rtti::FindMethod(o->metaObject(), name).isValid()) continue;
            // The name is known to exist by now; this second lookup picks the overload by argument
            // count, so a wrong count is reported as such.
            const QMetaMethod m = rtti::FindMethod(o->metaObject(), name, int(args.size()));
            if (!m.isValid())
                throw rtti::EInvocationError(
                    QStringLiteral("Method %1 takes no %2 arguments").arg(name).arg(args.size()));
            value = rtti::Invoke(o, m, args);
        }
    }
    return value;
}

} // namespace

// The order decides: an event of that name is fired first and gives no result, then a property of
// that name stops the call, and only then is a method sought that fits the number of arguments.
// When none fits, the answer is empty rather than an error.
QVariant CallNamed(QObject* obj, const QString& name, const QVariantList& args) {
    if (!obj) return QVariant();
    if (const rtti::TRttiEvent* ev = rtti::FindEvent(obj, name)) {
        ev->get(obj).Invoke(args);
        return QVariant();
    }
    if (rtti::FindProperty(obj->metaObject(), name).isValid()) return QVariant();
    const QMetaMethod m = rtti::FindMethod(obj->metaObject(), name, int(args.size()));
    if (!m.isValid()) return QVariant();
    return rtti::Invoke(obj, m, args);
}

rtti::TMethod HandlerOf(const TRyCalcHelperEvent& reference) {
    // A saved handler wins. A reference with neither a handler nor a valid method gives an empty
    // TMethod.
    if (!reference.Method.IsEmpty() || reference.HType != vtMethod || !reference.MethodInfo.isValid())
        return reference.Method;
    // a method of an object: called on that object with as many of the event's arguments as it takes
    const QMetaMethod method = reference.MethodInfo;
    // The handler can outlive the object, so it captures a guarded pointer and does nothing once
    // the object is gone.
    const QPointer<QObject> obj = reference.Obj;
    return rtti::TMethod::FromGeneric([method, obj](QVariantList& args) {
        if (!obj) return;
        // Drops surplus arguments from the end: a method with one parameter, set on an event that
        // passes three, gets the first. If the event passes fewer, all of them are handed on.
        rtti::Invoke(obj, method, args.mid(0, method.parameterCount()));
    });
}

// ---- TToIntClass ----

int TToIntClass::Register(std::unique_ptr<TToIntClass> wrapper) {
    // Ownership moves to the table here; the wrapper lives until Take removes it.
    const int h = rtti::NewHandle();
    wrappers().insert(h, wrapper.release());
    return h;
}

TToIntClass* TToIntClass::Find(qint64 handle) {
    // The range is checked before the narrowing to int; otherwise a large Int64 could be cut down
    // to the number of some other wrapper.
    if (!rtti::IsHandleRange(handle)) return nullptr;
    return wrappers().value(int(handle), nullptr);
}

std::unique_ptr<TToIntClass> TToIntClass::Take(qint64 handle) {
    if (!rtti::IsHandleRange(handle)) return nullptr;
    // For an unknown handle the table gives a null pointer, which makes an empty unique_ptr.
    return std::unique_ptr<TToIntClass>(wrappers().take(int(handle)));
}

// ---- THelperValue ----

THelperValue::THelperValue(QObject* self, const QString& name, TValType type) {
    // Nothing is looked up yet, so a wrong name or a null object shows only when the view is used.
    ValueSettings.Self = self;
    ValueSettings.Name = name;
    ValueSettings.ValType = type;
}

void THelperValue::Use() {
    if (m_used)
        throw rtl::EInvalidOperation(QStringLiteral("The member view %1 was used already").arg(ValueSettings.Name));
    // Set before the member is looked up, so an access that fails uses the view up as well.
    m_used = true;
}

QObject* THelperValue::Self() {
    // The object may have been deleted between making the view and using it; the guarded pointer
    // is then null and the access raises instead of touching freed memory.
    QObject* o = ValueSettings.Self.data();
    if (!o) throw rtl::EInvalidPointer(QStringLiteral("Invalid pointer operation"));
    return o;
}

QVariant THelperValue::Get() {
    Use();
    QObject* o = Self();
    const QString& name = ValueSettings.Name;
    // Fields end here: a missing one raises and is not sought among the properties or events.
    if (ValueSettings.ValType == vtField || ValueSettings.ValType == vtMethod) {
        if (const rtti::TRttiField* f = rtti::FindField(o, name)) {
            if (!f->get)
                throw rtl::EInvalidOperation(
                    QStringLiteral("%1.%2 yalnızca yazılabilir").arg(rtti::ClassName(o->metaObject()), name));
            return f->get(o);
        }
        noMember(o, name);
    }
    // An event view prefers the event when a property has the same name. A property view asks for
    // the property first and falls back to the event below.
    if (ValueSettings.ValType == vtEvent)
        if (const rtti::TRttiEvent* e = rtti::FindEvent(o, name)) return QVariant::fromValue(e->get(o));
    const QMetaProperty p = rtti::FindProperty(o->metaObject(), name);
    if (p.isValid() && p.isReadable()) return rtti::GetProperty(o, p);
    if (const rtti::TRttiEvent* e = rtti::FindEvent(o, name)) return QVariant::fromValue(e->get(o));
    noMember(o, name);
}

void THelperValue::Set(const QVariant& value) {
    Use();
    QObject* o = Self();
    const QString& name = ValueSettings.Name;
    if (ValueSettings.ValType == vtField || ValueSettings.ValType == vtMethod) {
        if (const rtti::TRttiField* f = rtti::FindField(o, name)) {
            if (!f->set)
                throw rtl::EInvalidOperation(
                    QStringLiteral("%1.%2 yalnızca okunabilir").arg(rtti::ClassName(o->metaObject()), name));
            return f->set(o, value);
        }
        noMember(o, name);
    }
    const QMetaProperty p = rtti::FindProperty(o->metaObject(), name);
    if (p.isValid()) {
        // A read-only property raises at once; an event of the same name is not tried.
        if (!p.isWritable()) throw EInvalidCast();
        return rtti::SetProperty(o, p, value);
    }
    if (const rtti::TRttiEvent* e = rtti::FindEvent(o, name)) {
        // An invalid variant is let through and becomes an empty TMethod; any other value must
        // already hold a TMethod.
        if (value.isValid() && value.metaType() != QMetaType::fromType<rtti::TMethod>()) throw EInvalidCast();
        return psimports::SetScriptEvent(*e, o, value.value<rtti::TMethod>());
    }
    noMember(o, name);
}

QVariant THelperValue::GetObject(std::unique_ptr<TRyCalcHelperEvent>* reference) {
    const QString& name = ValueSettings.Name;
    switch (ValueSettings.ValType) {
    case vtProperty:
    case vtField:
        // Get marks the view as used itself. The event and method cases do not go through it and
        // call Use on their own; a call to Use ahead of the switch would make this Get raise.
        return objectValue(Get());
    case vtEvent: {
        Use();
        QObject* o = Self();
        const rtti::TRttiEvent* e = rtti::FindEvent(o, name);
        if (!e) {
            // Tells a name that is a property but no event, which is a wrong cast, from a name
            // that is neither, which gives an empty answer without a reference.
            if (rtti::FindProperty(o->metaObject(), name).isValid()) throw EInvalidCast();
            return QVariant();
        }
        rtti::TMethod handler = e->get(o);
        // An event without a handler leaves the caller's reference untouched, so that pointer has
        // to be null beforehand for the caller to tell the cases apart.
        if (handler.IsEmpty()) return QVariant();
        auto ref = std::make_unique<TRyCalcHelperEvent>();
        ref->Method = handler;
        ref->Obj = o;
        ref->HType = vtEvent;
        ref->MName = name;
        *reference = std::move(ref);
        return QVariant();
    }
    case vtMethod: {
        Use();
        QObject* o = Self();
        // Looked up by name alone, as the arguments are not known yet; the method found is the one
        // that Exec or HandlerOf later calls, whatever the number of arguments.
        const QMetaMethod m = rtti::FindMethod(o->metaObject(), name);
        if (!m.isValid()) return QVariant();
        auto ref = std::make_unique<TRyCalcHelperEvent>();
        ref->MethodInfo = m;
        // A void method leaves Handle invalid, which marks it as a procedure.
        if (m.returnMetaType().isValid() && m.returnMetaType().id() != QMetaType::Void)
            ref->Handle = m.returnMetaType();
        ref->Obj = o;
        ref->HType = vtMethod;
        ref->MName = name;
        *reference = std::move(ref);
        return QVariant();
    }
    }
    return QVariant();
}

void THelperValue::SetObject(QObject* object, const TRyCalcHelperEvent* reference) {
    // Set calls Use itself, so this has to return before the Use below.
    if (ValueSettings.ValType != vtEvent) return Set(QVariant::fromValue(object));
    Use();
    QObject* o = Self();
    const rtti::TRttiEvent* e = rtti::FindEvent(o, ValueSettings.Name);
    // An unknown event name is ignored, unlike in Set, which raises for it.
    if (!e) return;
    if (!reference) return e->set(o, rtti::TMethod());
    psimports::SetScriptEvent(*e, o, HandlerOf(*reference));
}

bool THelperValue::Exists() {
    // The test uses up the view like any other access, so reading the member afterwards takes a
    // new view.
    Use();
    QObject* o = Self();
    const QString& name = ValueSettings.Name;
    if (ValueSettings.ValType == vtProperty)
        return rtti::FindProperty(o->metaObject(), name).isValid() || rtti::FindEvent(o, name);
    return rtti::FindField(o, name) != nullptr;
}

QVariant THelperValue::Exec(const QVariantList& params) {
    std::unique_ptr<TRyCalcHelperEvent> ref;
    // Stands outside the try block: a view used before, a deleted object or a member that holds no
    // object still raises to the caller.
    const QVariant target = GetObject(&ref);
    QVariant result;
    try {
        // The wrappers are taken and freed here, before the call, so they are gone even if the
        // call fails or nothing is called.
        const QVariantList args = unwrapHandles(params);
        if (ref && ref->HType == vtMethod) {
            // The object is checked again through its guarded pointer, as unwrapping or the lookup
            // may have run other code since.
            if (ref->Obj) result = rtti::Invoke(ref->Obj, ref->MethodInfo, args);
        } else if (ref) {
            // Goes through the event's name, so the handler called is the one set at this moment,
            // and the result is empty because CallNamed gives none for events.
            result = CallNamed(ref->Obj, ref->MName, args);
        } else {
            result = CallNamed(rtti::AsObject(target), QString(), args);
        }
    } catch (...) {
        // errors while calling are dropped; the result holds what was stored before
    }
    return result;
}

// ---- THelper ----

namespace THelper {

QString ClassName(QObject* o) {
    return rtti::ClassName(o->metaObject());
}

bool ClassNameIs(QObject* o, const QString& name) {
    return ClassName(o).compare(name, Qt::CaseInsensitive) == 0;
}

QString ClassParent(QObject* o) {
    return ScriptClassName(ScriptParentClass(o->metaObject()));
}

QString UnitName(QObject* o) {
    return rtti::UnitName(o->metaObject());
}

int ToInteger(QObject* o) {
    return rtti::HandleOf(o);
}

namespace {

// A list: the class TList, or a class whose name holds "TLIST"; every other object is a collection.
bool isList(QObject* o) {
    // Looks for the letters anywhere in the name: TObjectList counts as a list, while TStringList
    // does not, since its LIST follows a G.
    return ClassName(o).toUpper().contains(QLatin1String("TLIST"));
}

[[noreturn]] void notACollection(QObject* o) {
    throw rtl::EInvalidOperation(QStringLiteral("%1 is neither a list nor a collection").arg(ClassName(o)));
}

} // namespace

QObject* Items(QObject* o, int index) {
    // Count runs first, so an object without one raises before the index is judged. Valid indexes
    // are 0 to Count - 1.
    if (index < 0 || index >= Count(o))
        throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    // a list answers Items(Index); a collection Items(Index) or its default property's reader GetItems(Index)
    for (const QString& name : {QStringLiteral("Items"), QStringLiteral("GetItems")}) {
        // For a list the search ends after Items; GetItems is left to collections.
        if (isList(o) && name != QLatin1String("Items")) break;
        const QMetaMethod m = rtti::FindMethod(o->metaObject(), name, 1);
        if (m.isValid()) return rtti::AsObject(rtti::Invoke(o, m, {index}));
    }
    notACollection(o);
}

int Count(QObject* o) {
    // A method called Count is preferred; the property serves classes that declare Count as one.
    const QMetaMethod m = rtti::FindMethod(o->metaObject(), QStringLiteral("Count"), 0);
    if (m.isValid()) return rtti::Invoke(o, m, {}).toInt();
    const QMetaProperty p = rtti::FindProperty(o->metaObject(), QStringLiteral("Count"));
    if (p.isValid() && p.isReadable()) return rtti::GetProperty(o, p).toInt();
    notACollection(o);
}

QVariant CallcPascal(QObject* o, const QString& text) {
    QString t = text;
    // Cuts after each call whose result is used further. "Columns.Items(2).Title.Caption :=
    // 'Total'" gives "Columns.Items(2)", where p + 1 keeps the parenthesis, and p + 2 skips the
    // dot and leaves "Title.Caption := 'Total'" for the object that was found.
    for (qsizetype p = t.indexOf(QLatin1String(").")); p >= 0; p = t.indexOf(QLatin1String(")."))) {
        const QVariant v = evaluateSegment(o, t.left(p + 1));
        // An empty result becomes a null object, and the next segment then raises with the name it
        // could not look up.
        o = rtti::IsEmpty(v) ? nullptr : rtti::AsObject(v);
        t = t.mid(p + 2);
    }
    return callResult(evaluateSegment(o, t));
}

} // namespace THelper

QVariant ParseCallArgument(const QString& text) {
    const QString s = text.trimmed();
    // A sign is neither a digit nor a point, so "-5" stays text, while "12" becomes an Int64 and
    // "1.5" a double. An empty text passes this test, fails both conversions and comes out as an
    // empty string.
    bool numeric = true;
    for (QChar c : s)
        if (!c.isNumber() && c != u'.') numeric = false;
    if (numeric) {
        bool ok = false;
        // Digits beyond the range of Int64 fail here and are read as a double below.
        const qint64 i = s.toLongLong(&ok);
        if (ok) return QVariant(i);
        const double d = s.toDouble(&ok); // QString::toDouble reads "." whatever the locale
        if (ok) return QVariant(d);
    }
    if (s.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) return QVariant(true);
    if (s.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) return QVariant(false);
    // Apostrophes go first, then double quotes. Blanks just inside the apostrophes are lost as
    // well, because each step trims: ' a ' gives a.
    return QVariant(stripOne(stripOne(s, u'\'', u'\''), u'"', u'"'));
}

} // namespace scripting
