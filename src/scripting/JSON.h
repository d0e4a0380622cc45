#pragma once
// TJSON: a small mutable tree of JSON values for scripts. A node is a value, an object or an array; a member
// is reached by key or index and made on first access. The reader is lenient, the writer compact; string
// values stay exactly as they stand between the quotes (escapes are neither decoded nor produced).
//
// Nodes are shared pointers so that a script holding one of them learns, through a weak reference, that its
// parent has dropped it; a node owns its children.

#include <QString>
#include <memory>
#include <vector>

namespace scripting {

enum JDType { dtValue, dtObject, dtArray, dtUnset };
enum JVType { vtText, vtNumber, vtBoolean, vtNull };

class TJSON;
using TJSONPtr = std::shared_ptr<TJSON>;

class TJSON {
public:
    TJSON() = default;
    ~TJSON();
    TJSON(const TJSON&) = delete;
    TJSON& operator=(const TJSON&) = delete;

    // The key in the parent object; empty for array elements and a root.
    const QString& Name() const { return fKey; }
    // Member with that key (ASCII letters folded), appended when missing; a node that is no object becomes one.
    TJSONPtr Item(const QString& key);
    // JSON text, preceded by "key": when the node has a key. Setting it parses the text into the node.
    QString Code() const;
    void SetCode(const QString& text);
    // Key of child i (index lookup, so an array grows); empty when there is no such child.
    QString Key(int i);
    // Child i: an object's existing child, an array's (grown to i + 1); nullptr otherwise.
    TJSONPtr Value(int i);
    // Whether a child's stored key equals the lower-cased key.
    bool Has(const QString& key) const;

    void Clear();
    int Count() const { return int(fChild.size()); }
    void Remove(int n);
    // Raises "JSON: Failed to load %s" / "JSON: Failed to save %s", or the parse error.
    void LoadFromFile(const QString& fileName, bool utf);
    void SaveToFile(const QString& fileName) const;

    void setInt64(qint64 value);
    void setInt(int value);
    // 15 significant digits, "." whatever the locale.
    void setNum(double value);
    void setStr(const QString& value);
    void setBool(bool value);
    void setType(JDType type);
    int getInt(int def) const;
    qint64 getInt64(qint64 def) const;
    double getNum(double def) const;
    QString getStr(const QString& def) const;
    bool getBool(bool def) const;
    JDType getType(JDType) const { return fType; }
    // The node's JSON text without its key.
    QString getJSON() const;
    void setNull();
    bool isNull() const { return fValType == vtNull; }
    void setArray(int newLength);

    JVType valueType() const { return fValType; }

private:
    friend struct JsonReader;
    void setValue(JVType kind, const QString& text);
    void writeJSON(QString& out) const;
    bool readNumber(double& out) const;

    QString fKey;
    JDType fType = dtValue;
    JVType fValType = vtText;
    QString fValue;
    std::vector<TJSONPtr> fChild;
};

} // namespace scripting
