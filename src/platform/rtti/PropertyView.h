#pragma once

#include <QMetaProperty>
#include <QObject>
#include <QVariant>

namespace rtti {

// Base of views: the owner and the property they stand for.
class TPropertyView : public QObject {
    Q_OBJECT
public:
    TPropertyView(QObject* owner, const QMetaProperty& prop);
    QObject* ViewOwner() const { return parent(); }
    const char* PropertyName() const { return m_prop.name(); }
    QVariant Read() const;
    void Write(const QVariant& value) const;

private:
    QMetaProperty m_prop;
};

} // namespace rtti
