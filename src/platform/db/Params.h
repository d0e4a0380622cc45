/*
 * Pairs each parameter's value with a type and a direction, and keeps the parameters in a list in
 * the order they were added. Setters may change type and value together, whereas clearing a
 * parameter drops only its value, so the type survives for the next assignment. List access by
 * index is unchecked; access by name goes through FindParam.
 */
#pragma once
// The parameters of a query.

#include "platform/db/Driver.h"
#include "platform/rtl/Currency.h"

#include <vector>

namespace db {

// Which way a parameter passes: stored procedures read it from the server's metadata.
enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam {
public:
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    QVariant Value;
    TParamType ParamType = ptUnknown;
    bool IsNull() const { return !Value.isValid() || Value.isNull(); }
    void Clear() { Value = QVariant(); }
    void SetValue(const QVariant& v);
    QString AsString() const { return Value.toString(); }
    void SetAsString(const QString& v);
    void SetAsWideString(const QString& v);
    // The readers convert the stored value without looking at DataType; a null reads as 0.
    qint64 AsLargeInt() const { return Value.toLongLong(); }
    int AsInteger() const { return Value.toInt(); }
    void SetAsInteger(int v);
    void SetAsLargeInt(qint64 v);
    double AsFloat() const { return Value.toDouble(); }
    void SetAsFloat(double v);
    void SetAsBoolean(bool v);
    void SetAsDateTime(double v);
    void SetAsDate(double v);
    void SetAsCurrency(rtl::Currency v);
    void SetAsBlob(const QByteArray& v);
    ParamValue ToParamValue() const;

private:
    void Set(TFieldType t, const QVariant& v) {
        DataType = t;
        Value = v;
    }
};

class TParams {
public:
    int Count() const { return int(m_items.size()); }
    TParam& Items(int i) { return m_items[size_t(i)]; }
    const TParam& Items(int i) const { return m_items[size_t(i)]; }
    TParam& operator[](int i) { return m_items[size_t(i)]; }
    // Returns the first match or nullptr. The pointer refers into the vector, so a later Add or
    // Clear can invalidate it.
    TParam* FindParam(const QString& name);
    TParam& ParamByName(const QString& name); // raises EDatabaseError when missing
    void Clear() { m_items.clear(); }
    // The braces fill the fields by position, so this line depends on their declaration order and
    // on TParam staying an aggregate.
    void Add(const QString& name) { m_items.push_back(TParam{name, TFieldType::ftUnknown, QVariant(), ptUnknown}); }
    void Add(const TParam& param) { m_items.push_back(param); }
    void AssignValues(const TParams& other); // values of same-named parameters
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }

private:
    std::vector<TParam> m_items;
};

} // namespace db
