// The data-set import: data sets, fields and their classes, data sources, parameters, and the query and
// connection components of our data-set model.

#include "platform/db/ADConnection.h"
#include "platform/db/ADQuery.h"
#include "platform/db/Params.h"
#include "platform/pascal_imports/ImportSupport.h"
#include "platform/pascal_imports/StandardImports.h"

namespace psimports {

namespace {

// Every native function gets its component this way, from the script's self on each call. The
// registered lambdas store no component pointer, so one registration at compiler set-up serves all
// instances a script creates later.
db::TDataSet* dataSet(NativeCall& c) {
    return SelfAs<db::TDataSet>(c);
}
db::TField* field(NativeCall& c) {
    return SelfAs<db::TField>(c);
}
db::TADQuery* query(NativeCall& c) {
    return SelfAs<db::TADQuery>(c);
}

// The executor has to go along because the script value is built by the running script's executor.
// Objects that are not QObjects, such as TFields, TParams and TParam, cannot take this path and
// are wrapped through a HostObject instead.
Value wrap(NativeCall& c, QObject* o) {
    return pascal::WrapQObject(*c.exec, o);
}

// A value from a script for the data-set model: arrays of values (several key fields) as lists.
QVariant modelValue(const Value& v) {
    // A single key value passes straight through and only an array becomes a list. The array ['A',
    // 5] gives a QVariantList of two entries in the same order, while plain 5 gives a QVariant
    // that is not a list. An empty array gives an empty list. Items are converted one level deep:
    // an array inside the array goes to ToQVariant as it is.
    if (v.kind() != Value::Agg) return pascal::ToQVariant(v);
    QVariantList list;
    for (const Value& item : v.agg()->items)
        list.append(pascal::ToQVariant(item));
    return list;
}

// Translates a script set into the model's flag bits. The element numbers are the positions in the
// TLocateOption declaration in ImportDB, so 0 is loCaseInsensitive and 1 is loPartialKey. The set
// [loPartialKey] has only element 1 and gives db::loPartialKey; an empty set, or a value that
// holds no set, gives 0. Reordering that declaration means changing the numbers here.
int locateOptions(const Value& v) {
    const pascal::SetData* s = v.set();
    return (s && s->has(0) ? db::loCaseInsensitive : 0) | (s && s->has(1) ? db::loPartialKey : 0);
}

// The fields of a data set, as long as the data set lives.
db::TFields& fields(NativeCall& c) {
    // The cast tests only the kind of host, not what it points at. The pointer is a TFields
    // because the Fields property of TDataSet wraps &ds->Fields() for the script class TFields. A
    // host of another kind and a host whose object is gone both end as a null pointer here and
    // raise the same script error.
    auto* h = dynamic_cast<pascal::BorrowedHost*>(pascal::HostOf(c.self));
    void* p = h ? h->get() : nullptr;
    // The dereference on the next line relies on raiseError not returning. The param and
    // paramsHost helpers are built on the same condition.
    if (!p) c.exec->raiseError(pascal::erNullPointer, QStringLiteral("TFields"));
    return *static_cast<db::TFields*>(p);
}

// A parameter of a query, found by name on every access (the query rebuilds its list when its text changes).
class ParamHost : public pascal::HostObject {
public:
    // Takes the name instead of a TParam pointer, since a pointer into the query's list would
    // dangle once the list is rebuilt. A script variable holding the parameter "id" therefore goes
    // on working after the SQL changes, provided the new text still has an "id".
    ParamHost(db::TADQuery* owner, const QString& name) : m_owner(owner), m_name(name) {}
    // Null has two causes: the query has been destroyed, which clears the QPointer, or the query
    // no longer has a parameter of this name. Callers have to test for it on each access and must
    // not keep the result across a change of the SQL text.
    void* get() const override { return m_owner ? m_owner->FindParam(m_name) : nullptr; }

private:
    QPointer<db::TADQuery> m_owner;
    QString m_name;
};

// Stands for the whole parameter list of one query. It keeps the query and not the list, so that
// the list is asked for afresh each time and so that single parameters can be wrapped with their
// query as owner.
class ParamsHost : public pascal::HostObject {
public:
    explicit ParamsHost(db::TADQuery* owner) : m_owner(owner) {}
    void* get() const override { return m_owner ? &m_owner->Params() : nullptr; }
    db::TADQuery* owner() const { return m_owner; }

private:
    // Does not own the query. The pointer becomes null by itself when the query is destroyed,
    // which turns a later script access into an error and not into a read of freed memory.
    QPointer<db::TADQuery> m_owner;
};

// Looks the parameter up again at each call, so the reference is good for the current access only.
// Each TParam getter and setter below calls this once and lets the reference go at the end of its
// statement.
db::TParam& param(NativeCall& c) {
    auto* h = dynamic_cast<ParamHost*>(pascal::HostOf(c.self));
    void* p = h ? h->get() : nullptr;
    if (!p) c.exec->raiseError(pascal::erNullPointer, QStringLiteral("TParam"));
    return *static_cast<db::TParam*>(p);
}

// Returns the host and not the list, because callers that hand out a TParam need owner() as well.
// The list has been checked for null here, so callers can cast the result of get() without testing
// it again.
ParamsHost& paramsHost(NativeCall& c) {
    auto* h = dynamic_cast<ParamsHost*>(pascal::HostOf(c.self));
    if (!h || !h->get()) c.exec->raiseError(pascal::erNullPointer, QStringLiteral("TParams"));
    return *h;
}

// The host is given the query, not the list, so the wrapped list stays tied to the query's
// lifetime.
Value wrapParams(NativeCall& c, db::TADQuery* q) {
    return pascal::WrapHost(c.exec->classByName(QStringLiteral("TParams")), std::make_unique<ParamsHost>(q),
                            &q->Params());
}

void registerDataSet(TPSPascalCompiler& x) {
    // Turns a parameterless void method into a native function, which saves a lambda for each of
    // Open, Close, First and the rest. The member pointer is captured by value because the
    // returned function is called long after registerDataSet has ended. Calling through it still
    // reaches an override if the method is virtual. Only procedures fit, as the script always gets
    // None back.
    auto nav = [](void (db::TDataSet::*m)()) {
        return [m](NativeCall& c) {
            (dataSet(c)->*m)();
            return None();
        };
    };
    // The class name already exists by now, as ImportDB declares it before the event types that
    // name it. This call adds the members. Descendants such as TADQuery name TDataSet as their
    // parent and so need no copies of them.
    ClassBuilder(x, "TDataSet", "TComponent")
        .prop(
            "Active", "Boolean", [](NativeCall& c) { return Bool(dataSet(c)->Active()); },
            [](NativeCall& c) {
                dataSet(c)->SetActive(c[0].b());
                return None();
            })
        .method("procedure Open", nav(&db::TDataSet::Open))
        .method("procedure Close", nav(&db::TDataSet::Close))
        .method("procedure First", nav(&db::TDataSet::First))
        .method("procedure Last", nav(&db::TDataSet::Last))
        .method("procedure Next", nav(&db::TDataSet::Next))
        .method("procedure Prior", nav(&db::TDataSet::Prior))
        .method("procedure Edit", nav(&db::TDataSet::Edit))
        .method("procedure Insert", nav(&db::TDataSet::Insert))
        .method("procedure Append", nav(&db::TDataSet::Append))
        .method("procedure Post", nav(&db::TDataSet::Post))
        .method("procedure Cancel", nav(&db::TDataSet::Cancel))
        .method("procedure Delete", nav(&db::TDataSet::Delete))
        .method("procedure Refresh", nav(&db::TDataSet::Refresh))
        .method("procedure DisableControls", nav(&db::TDataSet::DisableControls))
        .method("procedure EnableControls", nav(&db::TDataSet::EnableControls))
        .method("procedure CheckBrowseMode", nav(&db::TDataSet::CheckBrowseMode))
        .method("function MoveBy(Distance: Integer): Integer",
                [](NativeCall& c) { return Int(dataSet(c)->MoveBy(int(c[0].i()))); })
        .method("function IsEmpty: Boolean", [](NativeCall& c) { return Bool(dataSet(c)->IsEmpty()); })
        .method("function ControlsDisabled: Boolean",
                [](NativeCall& c) { return Bool(dataSet(c)->ControlsDisabled()); })
        .method("function FieldByName(const FieldName: string): TField",
                [](NativeCall& c) { return wrap(c, dataSet(c)->FieldByName(c[0].s())); })
        .method("function FindField(const FieldName: string): TField",
                [](NativeCall& c) { return wrap(c, dataSet(c)->FindField(c[0].s())); })
        .method("function Locate(const KeyFields: string; const KeyValues: Variant; Options: TLocateOptions): Boolean",
                [](NativeCall& c) { return Bool(dataSet(c)->Locate(c[0].s(), modelValue(c[1]), locateOptions(c[2]))); })
        .method("function Lookup(const KeyFields: string; const KeyValues: Variant; const ResultFields: string): "
                "Variant",
                [](NativeCall& c) {
                    // Values cross the border twice here: the keys go from script to model through
                    // modelValue, so an array can serve several key fields, and the result comes
                    // back through FromQVariant.
                    return pascal::FromQVariant(*c.exec, dataSet(c)->Lookup(c[0].s(), modelValue(c[1]), c[2].s()));
                })
        .method("function GetBookmark: Int64", [](NativeCall& c) { return Int(dataSet(c)->GetBookmark()); })
        .method("procedure GotoBookmark(Bookmark: Int64)",
                [](NativeCall& c) {
                    // A bookmark is a plain Int64 to the script and is passed on at full width,
                    // without the narrowing to int that RecNo and MoveBy apply. FreeBookmark
                    // accepts one and does nothing, so a bookmark can still be used after that
                    // call.
                    dataSet(c)->GotoBookmark(c[0].i());
                    return None();
                })
        .method("function BookmarkValid(Bookmark: Int64): Boolean",
                [](NativeCall& c) { return Bool(dataSet(c)->BookmarkValid(c[0].i())); })
        .method("procedure FreeBookmark(Bookmark: Int64)", [](NativeCall&) { return None(); })
        .prop("Eof", "Boolean", [](NativeCall& c) { return Bool(dataSet(c)->Eof()); })
        .prop("Bof", "Boolean", [](NativeCall& c) { return Bool(dataSet(c)->Bof()); })
        .prop(
            "RecNo", "Integer", [](NativeCall& c) { return Int(dataSet(c)->RecNo()); },
            [](NativeCall& c) {
                dataSet(c)->SetRecNo(int(c[0].i()));
                return None();
            })
        .prop("RecordCount", "Integer", [](NativeCall& c) { return Int(dataSet(c)->RecordCount()); })
        .prop("State", "TDataSetState", [](NativeCall& c) { return Int(dataSet(c)->State()); })
        .prop("CanModify", "Boolean", [](NativeCall& c) { return Bool(dataSet(c)->CanModify()); })
        .prop("FieldCount", "Integer", [](NativeCall& c) { return Int(dataSet(c)->FieldCount()); })
        .prop("Fields", "TFields",
              [](NativeCall& c) {
                  // The list is part of the data set, so the script only borrows it. The data set
                  // goes into the host next to the list pointer, because the list may be used only
                  // while the data set lives; the fields helper relies on the host to report null
                  // after that.
                  db::TDataSet* ds = dataSet(c);
                  return pascal::WrapHost(c.exec->classByName(QStringLiteral("TFields")),
                                          std::make_unique<pascal::BorrowedHost>(&ds->Fields(), ds), &ds->Fields());
              })
        .prop(
            "FieldValues", "Variant string",
            [](NativeCall& c) { return pascal::FromQVariant(*c.exec, dataSet(c)->FieldByName(c[0].s())->Value()); },
            [](NativeCall& c) {
                // An indexed property passes its index first, so the field name is c[0] and the
                // new value c[1], whereas the unindexed setters find their value in c[0].
                // FieldValues['Qty'] := 5 calls FieldByName("Qty") and sets 5 on that field.
                dataSet(c)->FieldByName(c[0].s())->SetValue(pascal::ToQVariant(c[1]));
                return None();
            },
            true)
        .qprop("Filter", "string")
        .qprop("Filtered", "Boolean")
        .objectEvent("BeforeOpen", "TDataSetNotifyEvent", &db::TDataSet::BeforeOpen)
        .objectEvent("AfterOpen", "TDataSetNotifyEvent", &db::TDataSet::AfterOpen)
        .objectEvent("BeforeClose", "TDataSetNotifyEvent", &db::TDataSet::BeforeClose)
        .objectEvent("AfterClose", "TDataSetNotifyEvent", &db::TDataSet::AfterClose)
        .objectEvent("BeforeInsert", "TDataSetNotifyEvent", &db::TDataSet::BeforeInsert)
        .objectEvent("AfterInsert", "TDataSetNotifyEvent", &db::TDataSet::AfterInsert)
        .objectEvent("BeforeEdit", "TDataSetNotifyEvent", &db::TDataSet::BeforeEdit)
        .objectEvent("AfterEdit", "TDataSetNotifyEvent", &db::TDataSet::AfterEdit)
        .objectEvent("BeforePost", "TDataSetNotifyEvent", &db::TDataSet::BeforePost)
        .objectEvent("AfterPost", "TDataSetNotifyEvent", &db::TDataSet::AfterPost)
        .objectEvent("BeforeCancel", "TDataSetNotifyEvent", &db::TDataSet::BeforeCancel)
        .objectEvent("AfterCancel", "TDataSetNotifyEvent", &db::TDataSet::AfterCancel)
        .objectEvent("BeforeDelete", "TDataSetNotifyEvent", &db::TDataSet::BeforeDelete)
        .objectEvent("AfterDelete", "TDataSetNotifyEvent", &db::TDataSet::AfterDelete)
        .objectEvent("BeforeScroll", "TDataSetNotifyEvent", &db::TDataSet::BeforeScroll)
        .objectEvent("AfterScroll", "TDataSetNotifyEvent", &db::TDataSet::AfterScroll)
        .objectEvent("OnNewRecord", "TDataSetNotifyEvent", &db::TDataSet::OnNewRecord);

    ClassBuilder(x, "TFields", "TObject")
        .prop("Count", "Integer", [](NativeCall& c) { return Int(fields(c).Count()); })
        .prop(
            "Fields", "TField Integer",
            [](NativeCall& c) {
                db::TFields& f = fields(c);
                const qint64 i = c[0].i();
                // The range is tested on the 64-bit value before it is cut to int. With three
                // fields, 0 to 2 pass, while -1 and 3 raise the list error. An index of 4294967296
                // is refused too; cut to int first, it would have become 0 and returned the first
                // field.
                if (i < 0 || i >= f.Count())
                    throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
                return wrap(c, f[int(i)]);
            },
            NativeFn(), true)
        .method("function FieldByName(const FieldName: string): TField",
                [](NativeCall& c) { return wrap(c, fields(c).FieldByName(c[0].s())); })
        .method("function FindField(const FieldName: string): TField",
                [](NativeCall& c) { return wrap(c, fields(c).FindField(c[0].s())); });
}

void registerFields(TPSPascalCompiler& x) {
    // Holds the members shared by all field classes. The classes in the table below add none of
    // their own, so a script sees the same properties on a TIntegerField as on a TField.
    ClassBuilder(x, "TField", "TComponent")
        .qprop("FieldName", "string")
        .qprop("DisplayLabel", "string")
        .qprop("DisplayWidth", "Integer")
        .qprop("Visible", "Boolean")
        .qprop("ReadOnly", "Boolean")
        .qprop("Required", "Boolean")
        .qprop("Size", "Integer")
        .qprop("DisplayFormat", "string")
        .qprop("EditFormat", "string")
        .prop(
            "AsString", "string", [](NativeCall& c) { return Str(field(c)->AsString()); },
            [](NativeCall& c) {
                field(c)->SetAsString(c[0].s());
                return None();
            })
        .prop(
            "AsInteger", "Integer", [](NativeCall& c) { return Int(field(c)->AsInteger()); },
            [](NativeCall& c) {
                // Integers arrive from the script as 64-bit values and are cut to int here. A
                // value such as 3000000000 does not fit a 32-bit int and has to be assigned
                // through AsLargeInt, which passes all 64 bits on.
                field(c)->SetAsInteger(int(c[0].i()));
                return None();
            })
        .prop(
            "AsLargeInt", "Int64", [](NativeCall& c) { return Int(field(c)->AsLargeInt()); },
            [](NativeCall& c) {
                field(c)->SetAsLargeInt(c[0].i());
                return None();
            })
        .prop(
            "AsFloat", "Double", [](NativeCall& c) { return Value::fromFloat(field(c)->AsFloat()); },
            [](NativeCall& c) {
                field(c)->SetAsFloat(Num(c[0]));
                return None();
            })
        .prop(
            "AsCurrency", "Currency", [](NativeCall& c) { return Value::fromCurr(field(c)->AsCurrency().Raw()); },
            [](NativeCall& c) {
                // A script Currency value already holds its scaled raw integer, so it is copied
                // exactly, without a detour through double. Any other kind is taken as a number:
                // the Integer 5 becomes FromDouble(5.0). Sent through FromRaw, it would mean five
                // of the smallest currency units.
                field(c)->SetAsCurrency(c[0].kind() == Value::Curr ? rtl::Currency::FromRaw(c[0].i())
                                                                   : rtl::Currency::FromDouble(Num(c[0])));
                return None();
            })
        .prop(
            "AsBoolean", "Boolean", [](NativeCall& c) { return Bool(field(c)->AsBoolean()); },
            [](NativeCall& c) {
                field(c)->SetAsBoolean(c[0].b());
                return None();
            })
        .prop(
            "AsDateTime", "TDateTime", [](NativeCall& c) { return Value::fromFloat(field(c)->AsDateTime()); },
            [](NativeCall& c) {
                // Date and time travel as a floating-point number both ways: the getter wraps the
                // field's value with fromFloat and the setter reads it back with Num. A script can
                // therefore do arithmetic on the result and assign it again.
                field(c)->SetAsDateTime(Num(c[0]));
                return None();
            })
        .prop(
            "AsVariant", "Variant", [](NativeCall& c) { return pascal::FromQVariant(*c.exec, field(c)->AsVariant()); },
            [](NativeCall& c) {
                field(c)->SetAsVariant(pascal::ToQVariant(c[0]));
                return None();
            })
        .prop(
            "Value", "Variant", [](NativeCall& c) { return pascal::FromQVariant(*c.exec, field(c)->Value()); },
            [](NativeCall& c) {
                field(c)->SetValue(pascal::ToQVariant(c[0]));
                return None();
            })
        .prop(
            "Text", "string", [](NativeCall& c) { return Str(field(c)->Text()); },
            [](NativeCall& c) {
                field(c)->SetText(c[0].s());
                return None();
            })
        .prop("DisplayText", "string", [](NativeCall& c) { return Str(field(c)->DisplayText()); })
        .prop("OldValue", "Variant", [](NativeCall& c) { return pascal::FromQVariant(*c.exec, field(c)->OldValue()); })
        .prop("IsNull", "Boolean", [](NativeCall& c) { return Bool(field(c)->IsNull()); })
        .prop("DataType", "TFieldType", [](NativeCall& c) { return Int(int(field(c)->DataType())); })
        .prop("FieldNo", "Integer", [](NativeCall& c) { return Int(field(c)->FieldNo()); })
        .prop("Index", "Integer", [](NativeCall& c) { return Int(field(c)->Index()); })
        .prop("DataSet", "TDataSet", [](NativeCall& c) { return wrap(c, field(c)->DataSet()); })
        .method("procedure Clear",
                [](NativeCall& c) {
                    field(c)->Clear();
                    return None();
                })
        .objectEvent("OnChange", "TFieldNotifyEvent", &db::TField::OnChange)
        .objectEvent("OnValidate", "TFieldNotifyEvent", &db::TField::OnValidate);

    // The field classes, each under its parent.
    const std::pair<const char*, const char*> classes[] = {
        {"TStringField", "TField"},
        {"TWideStringField", "TStringField"},
        {"TNumericField", "TField"},
        {"TIntegerField", "TNumericField"},
        {"TSmallintField", "TIntegerField"},
        {"TWordField", "TIntegerField"},
        {"TAutoIncField", "TIntegerField"},
        {"TLargeintField", "TNumericField"},
        {"TFloatField", "TNumericField"},
        {"TCurrencyField", "TFloatField"},
        {"TBCDField", "TNumericField"},
        {"TFMTBCDField", "TNumericField"},
        {"TBooleanField", "TField"},
        {"TDateTimeField", "TField"},
        {"TDateField", "TDateTimeField"},
        {"TTimeField", "TDateTimeField"},
        {"TSQLTimeStampField", "TField"},
        {"TBlobField", "TField"},
        {"TMemoField", "TBlobField"},
        {"TWideMemoField", "TBlobField"},
        {"TGraphicField", "TBlobField"},
        {"TShortintField", "TIntegerField"},
        {"TByteField", "TIntegerField"},
        {"TLongWordField", "TNumericField"},
        {"TSingleField", "TNumericField"},
        {"TExtendedField", "TNumericField"},
        {"TSQLTimeStampOffsetField", "TField"},
        {"TBytesField", "TField"},
        {"TVarBytesField", "TBytesField"},
        {"TGuidField", "TStringField"},
        {"TVariantField", "TField"},
        {"TInterfaceField", "TField"},
        {"TIDispatchField", "TInterfaceField"},
        {"TObjectField", "TField"},
        {"TADTField", "TObjectField"},
        {"TArrayField", "TObjectField"},
        {"TDataSetField", "TObjectField"},
        {"TReferenceField", "TDataSetField"},
    };
    // Registers the classes in table order, with each parent either TField itself or an entry
    // further up. TCurrencyField, for example, comes after TFloatField, which comes after
    // TNumericField. Keep that order when adding a class, so that a parent is known before a child
    // names it.
    for (const auto& [name, parent] : classes)
        ClassBuilder(x, QString::fromLatin1(name), QString::fromLatin1(parent));
}

void registerSourcesAndParams(TPSPascalCompiler& x) {
    ClassBuilder(x, "TDataSource", "TComponent")
        .prop(
            "DataSet", "TDataSet", [](NativeCall& c) { return wrap(c, SelfAs<db::TDataSource>(c)->DataSet()); },
            [](NativeCall& c) {
                // ArgAs turns the script object into the model's type, so the data source is
                // linked to the very data set the script holds, not to a copy.
                SelfAs<db::TDataSource>(c)->SetDataSet(ArgAs<db::TDataSet>(c[0]));
                return None();
            })
        .prop(
            "Enabled", "Boolean", [](NativeCall& c) { return Bool(SelfAs<db::TDataSource>(c)->Enabled()); },
            [](NativeCall& c) {
                SelfAs<db::TDataSource>(c)->SetEnabled(c[0].b());
                return None();
            })
        .prop("State", "TDataSetState", [](NativeCall& c) { return Int(SelfAs<db::TDataSource>(c)->State()); });
    // Registering the class makes its members known to scripts; the factory is a separate step
    // that lets a component be created from its class name. The new component is given its owner
    // at construction. TDataSet and TField get no factory here.
    RegisterComponentFactory(QStringLiteral("TDataSource"),
                             [](vcl::TComponent* owner) { return new db::TDataSource(owner); });

    // Each accessor goes through param(c), so a TParam variable kept by a script is resolved again
    // by name at every read and write. If the parameter or its query has gone, the script gets a
    // null pointer error for TParam.
    ClassBuilder(x, "TParam", "TPersistent")
        .prop("Name", "string", [](NativeCall& c) { return Str(param(c).Name); })
        .prop("DataType", "TFieldType", [](NativeCall& c) { return Int(int(param(c).DataType)); })
        .prop(
            "Value", "Variant", [](NativeCall& c) { return pascal::FromQVariant(*c.exec, param(c).Value); },
            [](NativeCall& c) {
                param(c).SetValue(pascal::ToQVariant(c[0]));
                return None();
            })
        .prop(
            "AsString", "string", [](NativeCall& c) { return Str(param(c).AsString()); },
            [](NativeCall& c) {
                param(c).SetAsString(c[0].s());
                return None();
            })
        .prop(
            "AsInteger", "Integer", [](NativeCall& c) { return Int(param(c).AsInteger()); },
            [](NativeCall& c) {
                param(c).SetAsInteger(int(c[0].i()));
                return None();
            })
        .prop(
            "AsLargeInt", "Int64", [](NativeCall& c) { return Int(param(c).AsLargeInt()); },
            [](NativeCall& c) {
                param(c).SetAsLargeInt(c[0].i());
                return None();
            })
        .prop(
            "AsFloat", "Double", [](NativeCall& c) { return Value::fromFloat(param(c).AsFloat()); },
            [](NativeCall& c) {
                param(c).SetAsFloat(Num(c[0]));
                return None();
            })
        .prop(
            "AsCurrency", "Currency", [](NativeCall& c) { return Value::fromFloat(param(c).AsFloat()); },
            [](NativeCall& c) {
                // The same choice as for TField.AsCurrency: a Currency value keeps its raw
                // integer, and other kinds are converted from their numeric value.
                param(c).SetAsCurrency(c[0].kind() == Value::Curr ? rtl::Currency::FromRaw(c[0].i())
                                                                  : rtl::Currency::FromDouble(Num(c[0])));
                return None();
            })
        .prop(
            "AsBoolean", "Boolean", [](NativeCall& c) { return Bool(param(c).Value.toBool()); },
            [](NativeCall& c) {
                param(c).SetAsBoolean(c[0].b());
                return None();
            })
        .prop(
            "AsDateTime", "TDateTime", [](NativeCall& c) { return pascal::FromQVariant(*c.exec, param(c).Value); },
            [](NativeCall& c) {
                param(c).SetAsDateTime(Num(c[0]));
                return None();
            })
        .prop("IsNull", "Boolean", [](NativeCall& c) { return Bool(param(c).IsNull()); })
        .method("procedure Clear", [](NativeCall& c) {
            param(c).Clear();
            return None();
        });

    // Built after TParam because its members return that type. The list is reached through
    // paramsHost at each call, so it follows the query's current parameters.
    ClassBuilder(x, "TParams", "TPersistent")
        .prop("Count", "Integer",
              [](NativeCall& c) { return Int(static_cast<db::TParams*>(paramsHost(c).get())->Count()); })
        .prop(
            "Items", "TParam Integer",
            [](NativeCall& c) {
                ParamsHost& h = paramsHost(c);
                auto* ps = static_cast<db::TParams*>(h.get());
                const qint64 i = c[0].i();
                // As with TFields, the test comes before the narrowing to int. With two
                // parameters, 0 and 1 are valid and 2 raises the list error.
                if (i < 0 || i >= ps->Count())
                    throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
                // The address is used only during this call, where WrapParam reads the name from
                // it. The script's object is thus bound to the parameter's name, not to its
                // position: if Items[0] is "id", the variable still means "id" after a rebuild has
                // moved it to another place.
                return WrapParam(c, h.owner(), &ps->Items(int(i)));
            },
            NativeFn(), true)
        .method("function ParamByName(const Value: string): TParam",
                [](NativeCall& c) {
                    ParamsHost& h = paramsHost(c);
                    return WrapParam(c, h.owner(), &static_cast<db::TParams*>(h.get())->ParamByName(c[0].s()));
                })
        .method("function FindParam(const Value: string): TParam", [](NativeCall& c) {
            ParamsHost& h = paramsHost(c);
            // FindParam yields a pointer, which is null for an unknown name, and WrapParam turns
            // that into None. ParamByName above yields a reference, so that case cannot arise
            // there.
            return WrapParam(c, h.owner(), static_cast<db::TParams*>(h.get())->FindParam(c[0].s()));
        });
}

void registerQueries(TPSPascalCompiler& x) {
    // Has no state of its own. The lambdas below capture it by value, since they outlive this
    // function; a reference to it would dangle as soon as registration is over.
    auto connection = [](NativeCall& c) { return SelfAs<db::TADConnection>(c); };
    // Registered before TADQuery, whose Connection property names this type.
    ClassBuilder(x, "TADConnection", "TComponent")
        .qprop("DriverName", "string")
        .qprop("Connected", "Boolean")
        .prop("Params", "TStrings",
              [connection](NativeCall& c) {
                  db::TADConnection* conn = connection(c);
                  // The strings are a member of the connection, so the connection is handed over
                  // with them as the object they belong to.
                  return WrapStrings(c, &conn->Params(), conn);
              })
        .method("procedure Open",
                [connection](NativeCall& c) {
                    connection(c)->Open();
                    return None();
                })
        .method("procedure Close",
                [connection](NativeCall& c) {
                    connection(c)->Close();
                    return None();
                })
        .method("procedure StartTransaction",
                [connection](NativeCall& c) {
                    connection(c)->StartTransaction();
                    return None();
                })
        .method("procedure Commit",
                [connection](NativeCall& c) {
                    connection(c)->Commit();
                    return None();
                })
        .method("procedure Rollback",
                [connection](NativeCall& c) {
                    connection(c)->Rollback();
                    return None();
                })
        .method("function InTransaction: Boolean",
                [connection](NativeCall& c) { return Bool(connection(c)->InTransaction()); });

    // Adds only what a query has beyond a data set. Opening, navigation, field access and events
    // come from the TDataSet parent.
    ClassBuilder(x, "TADQuery", "TDataSet")
        .prop("SQL", "TStrings",
              [](NativeCall& c) {
                  db::TADQuery* q = query(c);
                  // The script edits the query's own list, not a copy. Changing the text makes the
                  // query rebuild its parameters, so a script should set the SQL before it looks
                  // up parameters by name.
                  return WrapStrings(c, &q->SQL(), q);
              })
        .prop("Params", "TParams", [](NativeCall& c) { return wrapParams(c, query(c)); })
        .prop(
            "Connection", "TADConnection", [](NativeCall& c) { return wrap(c, query(c)->Connection()); },
            [](NativeCall& c) {
                query(c)->SetConnection(ArgAs<db::TADConnection>(c[0]));
                return None();
            })
        .prop("RowsAffected", "Integer", [](NativeCall& c) { return Int(query(c)->RowsAffected()); })
        .method("function ParamByName(const Value: string): TParam",
                [](NativeCall& c) {
                    db::TADQuery* q = query(c);
                    // A shortcut for Params.ParamByName that skips the list object. The result is
                    // the same kind of name-bound TParam, with this query as its owner.
                    return WrapParam(c, q, &q->ParamByName(c[0].s()));
                })
        .method("procedure ExecSQL", [](NativeCall& c) {
            query(c)->ExecSQL();
            return None();
        });
    RegisterComponentFactory(QStringLiteral("TADConnection"),
                             [](vcl::TComponent* owner) { return new db::TADConnection(owner); });
    RegisterComponentFactory(QStringLiteral("TADQuery"),
                             [](vcl::TComponent* owner) { return new db::TADQuery(owner); });
}

} // namespace

// The order of the steps matters, as declarations are given as text that names other types.
// Enumerations and sets come first, then the bare classes, then the event types that mention them,
// and last the members that use all of these. TField's DataSet property, for example, needs
// TDataSet although the members of TDataSet are added later.
void ImportDB(TPSPascalCompiler& x) {
    // The State properties return the model's state as a bare number, so the names must stand in
    // the same order as the model's enumeration. Counting from 0, dsBrowse is 1, dsEdit is 2 and
    // dsInsert is 3.
    x.AddTypeS(QStringLiteral("TDataSetState"),
               QStringLiteral("(dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter)"));
    // DataType is returned as a number too, for fields and parameters alike. ftUnknown is 0,
    // ftString 1 and ftInteger 4; a name inserted in the middle would shift the meaning of all
    // that follow, so this list and the model's enumeration have to change together.
    x.AddTypeS(QStringLiteral("TFieldType"),
               QStringLiteral("(ftUnknown, ftString, ftWideString, ftSmallint, ftInteger, ftWord, ftAutoInc, "
                              "ftLargeint, ftFloat, ftCurrency, ftBCD, ftFMTBcd, ftBoolean, ftDate, ftTime, "
                              "ftDateTime, ftTimeStamp, ftMemo, ftWideMemo, ftBlob, ftGraphic, ftBytes, "
                              "ftVarBytes, ftADT, ftArray, ftReference, ftDataSet, ftVariant, ftInterface, "
                              "ftIDispatch, ftGuid, ftLongWord, ftShortint, ftByte, ftExtended, ftTimeStampOffset, "
                              "ftSingle)"));
    x.AddTypeS(QStringLiteral("TLocateOption"), QStringLiteral("(loCaseInsensitive, loPartialKey)"));
    x.AddTypeS(QStringLiteral("TLocateOptions"), QStringLiteral("set of TLocateOption"));
    ClassBuilder(x, "TDataSet", "TComponent"); // declared first: the event types name it
    ClassBuilder(x, "TField", "TComponent");
    ClassBuilder(x, "TFields", "TObject");
    x.AddTypeS(QStringLiteral("TDataSetNotifyEvent"), QStringLiteral("procedure(DataSet: TDataSet) of object"));
    x.AddTypeS(QStringLiteral("TFieldNotifyEvent"), QStringLiteral("procedure(Sender: TField) of object"));
    registerFields(x);
    registerDataSet(x);
    registerSourcesAndParams(x);
    registerQueries(x);
}

// Gives the script a parameter by query and name. The pointer must be valid during the call, since
// its name is copied into the host, but the host does not keep it. A null pointer gives None,
// which is how FindParam reports an unknown name.
Value WrapParam(NativeCall& c, db::TADQuery* q, db::TParam* p) {
    if (!p) return None();
    return pascal::WrapHost(c.exec->classByName(QStringLiteral("TParam")), std::make_unique<ParamHost>(q, p->Name), p);
}

} // namespace psimports
