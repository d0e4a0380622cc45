#pragma once
// A string list whose every operation holds the list's own recursive lock.

#include "platform/rtl/StringList.h"

#include <QByteArray>
#include <mutex>

namespace core {

class TThreadStringList {
public:
    TThreadStringList();
    ~TThreadStringList();
    TThreadStringList(const TThreadStringList&) = delete;
    TThreadStringList& operator=(const TThreadStringList&) = delete;

    int Add(const QString& s);
    void AddStrings(const rtl::TStrings& strings);
    void Delete(int index);
    void Clear();
    void Exchange(int index1, int index2);
    bool Find(const QString& s, int& index);
    void Insert(int index, const QString& s);
    int IndexOf(const QString& s);
    int IndexOfName(const QString& name);
    void Sort();
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName);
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
    QString GetValue(const QString& name);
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
