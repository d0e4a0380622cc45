/*
 * Lets code written for TStrings work on lines held in a property: the class overrides the storage
 * primitives and keeps no lines of its own.
 */
#pragma once

#include "platform/rtl/StringList.h"

#include <QStringList>

namespace rtti {

class TPropertyView;

// A string-list property seen as TStrings.
class TPropertyStrings : public rtl::TStrings {
public:
    explicit TPropertyStrings(const TPropertyView* view) : m_view(view) {}
    int Count() const override;
    void Insert(int index, const QString& s) override;
    void Delete(int index) override;
    void Clear() override;

protected:
    QString Get(int index) const override;
    void Put(int index, const QString& s) override;

private:
    QStringList lines() const;
    void setLines(const QStringList& lines) const;
    // Not owned; the view must outlive this object.
    const TPropertyView* m_view;
};

} // namespace rtti
