#pragma once
// A small JSON reader and writer that keeps number lexemes as written, so that callers can tell
// integers, fixed-point and floating values apart and read integers above 2^53 exactly.

#include <QString>
#include <utility>
#include <vector>

namespace core {

struct JsonValue {
    enum Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Null;
    bool boolean = false;
    QString text; // string contents, or the number lexeme
    std::vector<JsonValue> items;
    std::vector<std::pair<QString, JsonValue>> members; // in document order

    JsonValue();
    static JsonValue MakeObject();
    // Member by name (the last one when a name repeats), or nullptr.
    const JsonValue* Member(const QString& name) const;
    JsonValue* Member(const QString& name);
    // Sets a member, replacing an existing one of that name in place.
    JsonValue& SetMember(const QString& name, JsonValue value);
};

// Defined once the type is complete: its member lists hold values of the type itself.
inline JsonValue::JsonValue() = default;

inline JsonValue JsonValue::MakeObject() {
    JsonValue v;
    v.kind = Object;
    return v;
}

// Parses one JSON document (surrounding white space allowed). Returns false on any syntax error.
bool ParseJson(const QString& text, JsonValue& out, int maxDepth = 512);
// Compact text; non-ASCII characters are written as they are.
QString WriteJson(const JsonValue& value);

} // namespace core
