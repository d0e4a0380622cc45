#pragma once
// Views: objects that stand for property values which are not objects, so that a path can go on through them
// (Memo.Lines.Add('x'), Grid.Columns.Items(2), Label.Font.Size := 12). A view is made on first use as a child of
// the owner, one per property, and reads and writes the owner's property on every access; it never caches the
// value.

#include <QMetaProperty>
#include <QObject>
#include <functional>

namespace rtti {

using ViewFactory = std::function<QObject*(QObject* owner, const QMetaProperty& prop)>;

// Registers the view made for properties of a meta type (a later registration replaces an earlier one).
void RegisterValueView(QMetaType type, ViewFactory factory);
// The view of a property of `owner`, made on first use; nullptr when its type has no view.
QObject* ValueView(QObject* owner, const QMetaProperty& prop);
// Whether values of the meta type have a view (scripts hold them as objects).
bool HasValueView(QMetaType type);

} // namespace rtti
