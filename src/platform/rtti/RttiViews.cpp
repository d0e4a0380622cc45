/*
 * Finds or makes the view object that stands for a property value, and implements the views of
 * string lists and object lists. ValueView picks a factory by the property's meta type, and the
 * two built-in views become children of the owner. From then on each access goes through
 * TPropertyView to the owner's property, so changing one line means reading the whole list,
 * changing the copy and writing it back.
 */
#include "platform/rtti/RttiViews.h"
#include "platform/rtti/ObjectListView.h"
#include "platform/rtti/StringsView.h"

#include "platform/rtti/PropertyStrings.h"
#include "platform/rtti/PropertyView.h"

#include "platform/rtl/Exceptions.h"

#include <QHash>

namespace rtti {

namespace {

// A local static, so registrations made during start-up find the map built, with the two standard
// views already in it.
QHash<int, ViewFactory>& factories() {
    static QHash<int, ViewFactory> map = [] {
        QHash<int, ViewFactory> m;
        m.insert(QMetaType::fromType<QStringList>().id(),
                 [](QObject* owner, const QMetaProperty& prop) { return new TStringsView(owner, prop); });
        m.insert(QMetaType::fromType<QList<QObject*>>().id(),
                 [](QObject* owner, const QMetaProperty& prop) { return new TObjectListView(owner, prop); });
        return m;
    }();
    return map;
}

[[noreturn]] void indexError(int index) {
    throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

} // namespace

void RegisterValueView(QMetaType type, ViewFactory factory) {
    factories().insert(type.id(), std::move(factory));
}

bool HasValueView(QMetaType type) {
    return factories().contains(type.id());
}

QObject* ValueView(QObject* owner, const QMetaProperty& prop) {
    if (!owner || !prop.isValid()) return nullptr;
    const auto it = factories().constFind(prop.metaType().id());
    if (it == factories().constEnd()) return nullptr;
    // Looks for the view made earlier. Only TPropertyView children are recognised, so a registered
    // factory has to return one parented to the owner, or each call would make another.
    for (QObject* child : owner->children())
        if (auto* view = qobject_cast<TPropertyView*>(child); view && qstrcmp(view->PropertyName(), prop.name()) == 0)
            return view;
    return (*it)(owner, prop);
}

// The owner is the QObject parent: it deletes the view, and Read and Write reach the property
// through parent(), so a view must not be given another parent.
TPropertyView::TPropertyView(QObject* owner, const QMetaProperty& prop) : QObject(owner), m_prop(prop) {}

QVariant TPropertyView::Read() const {
    return m_prop.read(parent());
}

void TPropertyView::Write(const QVariant& value) const {
    m_prop.write(parent(), value);
}

QStringList TPropertyStrings::lines() const {
    return m_view->Read().toStringList();
}

void TPropertyStrings::setLines(const QStringList& lines) const {
    m_view->Write(lines);
}

int TPropertyStrings::Count() const {
    return int(lines().size());
}

QString TPropertyStrings::Get(int index) const {
    const QStringList l = lines();
    if (index < 0 || index >= l.size()) indexError(index);
    return l[index];
}

void TPropertyStrings::Put(int index, const QString& s) {
    QStringList l = lines();
    if (index < 0 || index >= l.size()) indexError(index);
    l[index] = s;
    setLines(l);
}

void TPropertyStrings::Insert(int index, const QString& s) {
    QStringList l = lines();
    // Unlike in Put and Delete, the index may equal the size, which appends: with 3 lines, 3 is
    // accepted and 4 raises EListError.
    if (index < 0 || index > l.size()) indexError(index);
    l.insert(index, s);
    setLines(l);
}

void TPropertyStrings::Delete(int index) {
    QStringList l = lines();
    if (index < 0 || index >= l.size()) indexError(index);
    l.removeAt(index);
    setLines(l);
}

void TPropertyStrings::Clear() {
    setLines({});
}

TStringsView::TStringsView(QObject* owner, const QMetaProperty& prop) : TPropertyView(owner, prop), m_strings(this) {}

TObjectListView::TObjectListView(QObject* owner, const QMetaProperty& prop) : TPropertyView(owner, prop) {}

QObject* TObjectListView::Items(int index) const {
    const QList<QObject*> items = Read().value<QList<QObject*>>();
    if (index < 0 || index >= items.size()) indexError(index);
    return items[index];
}

int TObjectListView::Count() const {
    return int(Read().value<QList<QObject*>>().size());
}

} // namespace rtti
