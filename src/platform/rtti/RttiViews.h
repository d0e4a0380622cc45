#pragma once
// Views: objects that stand for property values which are not objects, so that a path can go on through them
// (Memo.Lines.Add('x'), Grid.Columns.Items(2), Label.Font.Size := 12). A view is made on first use as a child of
// the owner, one per property, and reads and writes the owner's property on every access; it never caches the
// value.

#include "platform/rtl/StringList.h"

#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <functional>

namespace rtti {

using ViewFactory = std::function<QObject*(QObject* owner, const QMetaProperty& prop)>;

// Registers the view made for properties of a meta type (a later registration replaces an earlier one).
void RegisterValueView(QMetaType type, ViewFactory factory);
// The view of a property of `owner`, made on first use; nullptr when its type has no view.
QObject* ValueView(QObject* owner, const QMetaProperty& prop);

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
    const TPropertyView* m_view;
};

// View of a QStringList property (the lines of a memo, the items of a list box).
class TStringsView : public TPropertyView {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString CommaText READ CommaText WRITE SetCommaText)
public:
    TStringsView(QObject* owner, const QMetaProperty& prop);
    rtl::TStrings& Strings() { return m_strings; }

    Q_INVOKABLE int Add(const QString& s) { return m_strings.Add(s); }
    Q_INVOKABLE void Insert(int index, const QString& s) { m_strings.Insert(index, s); }
    Q_INVOKABLE void Delete(int index) { m_strings.Delete(index); }
    Q_INVOKABLE void Clear() { m_strings.Clear(); }
    Q_INVOKABLE int Count() const { return m_strings.Count(); }
    Q_INVOKABLE int IndexOf(const QString& s) const { return m_strings.IndexOf(s); }
    Q_INVOKABLE QString Strings(int index) const { return m_strings.Strings(index); }
    QString Text() const { return m_strings.Text(); }
    void SetText(const QString& s) { m_strings.SetText(s); }
    QString CommaText() const { return m_strings.CommaText(); }
    void SetCommaText(const QString& s) { m_strings.SetCommaText(s); }

private:
    TPropertyStrings m_strings;
};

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
