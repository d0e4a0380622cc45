#include "platform/rtti/ObjectHandles.h"

#include <QHash>
#include <QPointer>

namespace rtti {

namespace {

constexpr qint64 kFirstHandle = 1000000000;

struct Table {
    int next = int(kFirstHandle);
    QHash<int, QPointer<QObject>> objects;
    QHash<QObject*, int> handles;
};

Table& table() {
    static Table t;
    return t;
}

} // namespace

int NewHandle() {
    Table& t = table();
    if (t.next == INT_MAX) t.next = int(kFirstHandle); // wraps after a billion handles
    return t.next++;
}

bool IsHandleRange(qint64 value) {
    return value >= kFirstHandle && value <= INT_MAX;
}

int HandleOf(QObject* object) {
    if (!object) return 0;
    Table& t = table();
    const auto it = t.handles.constFind(object);
    if (it != t.handles.constEnd() && t.objects.value(*it) == object) return *it;
    const int h = NewHandle();
    t.objects.insert(h, object);
    t.handles.insert(object, h);
    // forget the object when it goes, so a later object at the same address gets a new handle
    QObject::connect(object, &QObject::destroyed, [h, object] {
        Table& tb = table();
        tb.objects.remove(h);
        if (tb.handles.value(object) == h) tb.handles.remove(object);
    });
    return h;
}

QObject* ObjectOfHandle(qint64 handle) {
    if (!IsHandleRange(handle)) return nullptr;
    return table().objects.value(int(handle)).data();
}

} // namespace rtti
