#pragma once

#include "platform/rtti/PropertyView.h"

namespace rtti {

// View of a QList<QObject*> property (the columns of a grid): a collection with Items and Count.
class TObjectListView : public TPropertyView {
    Q_OBJECT
public:
    TObjectListView(QObject* owner, const QMetaProperty& prop);
    // Raises EListError "List index out of bounds (%d)" for an index out of range.
    Q_INVOKABLE QObject* Items(int index) const;
    Q_INVOKABLE int Count() const;
};

} // namespace rtti
