#pragma once
// A string list whose every operation holds the list's own recursive lock. Scripts make and use it too (the
// thread-safe connection of the general component takes its settings in two of them).

#include "platform/rtl/StringList.h"

#include <QByteArray>
#include <QObject>
#include <mutex>

namespace core {

class TThreadStringList : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Capacity READ Capacity WRITE SetCapacity)
    Q_PROPERTY(QString CommaText READ CommaText WRITE SetCommaText)
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(QChar Delimiter READ Delimiter WRITE SetDelimiter)
    Q_PROPERTY(QString DelimitedText READ DelimitedText WRITE SetDelimitedText)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
public:
    Q_INVOKABLE TThreadStringList();
    ~TThreadStringList() override;

    Q_INVOKABLE int Add(const QString& s);
    void AddStrings(const rtl::TStrings& strings);
    Q_INVOKABLE void AddStrings(rtl::TStrings* strings) {
        if (strings) AddStrings(*strings);
    }
    Q_INVOKABLE void Delete(int index);
    Q_INVOKABLE void Clear();
    Q_INVOKABLE void Exchange(int index1, int index2);
    Q_INVOKABLE bool Find(const QString& s, int& index);
    Q_INVOKABLE void Insert(int index, const QString& s);
    Q_INVOKABLE int IndexOf(const QString& s);
    Q_INVOKABLE int IndexOfName(const QString& name);
    Q_INVOKABLE void Sort();
    Q_INVOKABLE void LoadFromFile(const QString& fileName);
    Q_INVOKABLE void SaveToFile(const QString& fileName);
    void LoadFromStream(QIODevice& stream);
    void SaveToStream(QIODevice& stream);

    rtl::TDuplicates Duplicates();
    void SetDuplicates(rtl::TDuplicates d);
    int Capacity();
    void SetCapacity(int c);
    QString CommaText();
    void SetCommaText(const QString& t);
    int Count();
    QChar Delimiter();
    void SetDelimiter(QChar c);
    QString DelimitedText();
    void SetDelimitedText(const QString& t);
    QString Text();
    void SetText(const QString& t);
    // Value part of the first line whose name part is `name`.
    Q_INVOKABLE QString GetValue(const QString& name);
    // Not part of the locked operations: sorting is a property of the inner list.
    void SetSorted(bool on);

    // Takes the lock and answers the inner list; the caller must call UnlockList.
    rtl::TStringList& LockList();
    void UnlockList();

private:
    template <class F> auto Locked(F&& f) {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        return f(*m_list);
    }
    std::recursive_mutex m_lock;
    rtl::TStringList* m_list;
};

} // namespace core
