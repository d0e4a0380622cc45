#pragma once
// Values for remotable objects driven by their type descriptions, so that one test serves every class and every
// operation of every proxy unit: fill an object to a depth, compare two objects member by member, and hold the
// parameters and the result of an operation in the form the invoker takes.

#include "platform/soap/InvokeRegistry.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace soap {
class TSoapSerializer;
}

namespace soaptest {

// Writes a value into the members of `object`. Objects nested up to `depth` levels (the object itself is level 1)
// get every member, optional ones included; arrays get two items, and arrays of objects a third, nil item where
// the wire can carry nil. Deeper objects are made only for required members that are not nillable (nillable ones
// stay nil) and get their required members only, so that what is written stays readable. Values differ from the
// initial ones and from member to member.
void Populate(soap::TRemotable* object, int depth = 3, unsigned seed = 1);

// A value of `type` in the form an operation's parameter takes (the object itself for object kinds, the container
// for arrays, the value otherwise): a new one, one filled like Populate (objects to `depth`, date-times and
// decimals set, arrays of two items and a nil one for objects), and the differences between two of them.
std::shared_ptr<void> NewValue(const soap::TTypeInfo* type);
void PopulateValue(const soap::TTypeInfo* type, void* value, int depth = 3, unsigned seed = 1);
QStringList CompareValue(const soap::TTypeInfo* type, const void* a, const void* b);

// Differences between two objects of one class, member by member and down through member objects and arrays,
// each as "Path: <a> != <b>"; empty when they are equal. `_Specified` flags are compared too.
QStringList Compare(const soap::TRemotable* a, const soap::TRemotable* b);

// Number of objects `object` holds through its members and arrays, itself included.
int CountObjects(const soap::TRemotable* object);

// An object written, read back as its own class and written again; the copy is freed.
struct RoundTripResult {
    QByteArray Written;                        // the object as XML
    QByteArray Rewritten;                      // the copy written again: the same bytes when nothing was lost
    const soap::TTypeInfo* ReadType = nullptr; // the copy's class
    QStringList Differences;                   // Compare(object, copy)
    int Objects = 0;                           // CountObjects(copy)
};
RoundTripResult RoundTrip(const soap::TSoapSerializer& serializer, const soap::TRemotable* object);

// The types of one kind (classes, enumerations...) of the units, in unit order and each unit's registration order.
std::vector<const soap::TTypeInfo*> TypesOf(const soap::TUnitInfo* const* units, int count, soap::TTypeKind kind);

// The parameters and the result of one operation, in the form TSoapInvoker::Invoke takes: each object
// parameter is a new, empty object of its class; simple values start at their initial value.
class OperationCall {
public:
    explicit OperationCall(const soap::TOperationInfo& operation);
    ~OperationCall();
    OperationCall(const OperationCall&) = delete;
    OperationCall& operator=(const OperationCall&) = delete;

    void* const* Args() { return m_args.data(); }
    void* Result() { return m_result.get(); }
    // The object passed as parameter `index` (null for simple parameters).
    soap::TRemotable* Object(int index) const;
    // The result object after a call (null for simple results or none).
    soap::TRemotable* ResultObject() const;
    template <class T> T& Value(int index) { return *static_cast<T*>(m_args.at(size_t(index))); }

private:
    const soap::TOperationInfo& m_op;
    std::vector<std::shared_ptr<void>> m_storage;
    std::vector<void*> m_args;
    std::shared_ptr<void> m_result;
};

} // namespace soaptest
