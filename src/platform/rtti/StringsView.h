/*
 * Gives a QStringList property the methods and properties of a string list, so that they can be
 * reached by name through the reflection layer. Calls go to m_strings, which reads and writes the
 * owner's property through this view.
 */
#pragma once

#include "platform/rtti/PropertyStrings.h"
#include "platform/rtti/PropertyView.h"

namespace rtti {

// View of a QStringList property (the lines of a memo, the items of a list box).
class TStringsView : public TPropertyView {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString CommaText READ CommaText WRITE SetCommaText)
public:
    TStringsView(QObject* owner, const QMetaProperty& prop);
    // Not invokable, so reflection finds only the indexed Strings below. C++ code gets the whole
    // list here, as a reference that is valid as long as the view lives.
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

} // namespace rtti
