/*
 * Lets several threads share one string list: the forwarding methods hand a lambda to Locked,
 * which holds the recursive mutex while the inner list works and returns the result by value. Each
 * call is atomic on its own, but a sequence such as Count followed by Delete is not, so callers
 * bracket such a sequence with LockList and UnlockList. The thread inside that bracket may still
 * call the forwarding methods, because the mutex is recursive.
 */
#include "core/UThreadStringList.h"

namespace core {

using rtl::TStringList;

// No lock is needed here, as no other thread can know the object yet.
TThreadStringList::TThreadStringList() : m_list(new TStringList) {
    m_list->SetDuplicates(rtl::dupIgnore);
}

// Waits for a call still running in another thread. No thread may start a new one after this,
// since Locked uses m_list without a null check.
TThreadStringList::~TThreadStringList() {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    delete m_list;
    m_list = nullptr;
}

int TThreadStringList::Add(const QString& s) {
    return Locked([&](TStringList& l) { return l.Add(s); });
}
// One lock covers the whole batch, so no other thread's line lands in the middle. It does not
// protect `strings`, which the caller must keep unchanged meanwhile.
void TThreadStringList::AddStrings(const rtl::TStrings& strings) {
    Locked([&](TStringList& l) { l.AddStrings(strings); });
}
void TThreadStringList::Delete(int index) {
    Locked([&](TStringList& l) { l.Delete(index); });
}
void TThreadStringList::Clear() {
    Locked([](TStringList& l) { l.Clear(); });
}
void TThreadStringList::Exchange(int a, int b) {
    Locked([&](TStringList& l) { l.Exchange(a, b); });
}
// The position in `index` holds only until another thread changes the list; to act on it, call
// this between LockList and UnlockList.
bool TThreadStringList::Find(const QString& s, int& index) {
    return Locked([&](TStringList& l) { return l.Find(s, index); });
}
void TThreadStringList::Insert(int index, const QString& s) {
    Locked([&](TStringList& l) { l.Insert(index, s); });
}
int TThreadStringList::IndexOf(const QString& s) {
    return Locked([&](TStringList& l) { return l.IndexOf(s); });
}
int TThreadStringList::IndexOfName(const QString& n) {
    return Locked([&](TStringList& l) { return l.IndexOfName(n); });
}
void TThreadStringList::Sort() {
    Locked([](TStringList& l) { l.Sort(); });
}
// Other threads wait while the file is read. If loading throws, the guard in Locked still releases
// the mutex.
void TThreadStringList::LoadFromFile(const QString& f) {
    Locked([&](TStringList& l) { l.LoadFromFile(f); });
}
void TThreadStringList::SaveToFile(const QString& f) {
    Locked([&](TStringList& l) { l.SaveToFile(f); });
}
void TThreadStringList::LoadFromStream(QIODevice& stream) {
    Locked([&](TStringList& l) { l.LoadFromStream(stream); });
}
void TThreadStringList::SaveToStream(QIODevice& stream) {
    Locked([&](TStringList& l) { l.SaveToStream(stream); });
}

rtl::TDuplicates TThreadStringList::Duplicates() {
    return Locked([](TStringList& l) { return l.Duplicates(); });
}
void TThreadStringList::SetDuplicates(rtl::TDuplicates d) {
    Locked([&](TStringList& l) { l.SetDuplicates(d); });
}
int TThreadStringList::Capacity() {
    return Locked([](TStringList& l) { return l.Capacity(); });
}
void TThreadStringList::SetCapacity(int c) {
    Locked([&](TStringList& l) { l.SetCapacity(c); });
}
QString TThreadStringList::CommaText() {
    return Locked([](TStringList& l) { return l.CommaText(); });
}
void TThreadStringList::SetCommaText(const QString& t) {
    Locked([&](TStringList& l) { l.SetCommaText(t); });
}
int TThreadStringList::Count() {
    return Locked([](TStringList& l) { return l.Count(); });
}
QChar TThreadStringList::Delimiter() {
    return Locked([](TStringList& l) { return l.Delimiter(); });
}
void TThreadStringList::SetDelimiter(QChar c) {
    Locked([&](TStringList& l) { l.SetDelimiter(c); });
}
QString TThreadStringList::DelimitedText() {
    return Locked([](TStringList& l) { return l.DelimitedText(); });
}
void TThreadStringList::SetDelimitedText(const QString& t) {
    Locked([&](TStringList& l) { l.SetDelimitedText(t); });
}
QString TThreadStringList::Text() {
    return Locked([](TStringList& l) { return l.Text(); });
}
void TThreadStringList::SetText(const QString& t) {
    Locked([&](TStringList& l) { l.SetText(t); });
}
QString TThreadStringList::GetValue(const QString& name) {
    return Locked([&](TStringList& l) { return l.Values(name); });
}
void TThreadStringList::SetSorted(bool on) {
    Locked([&](TStringList& l) { l.SetSorted(on); });
}

// Returns with the mutex still held. The reference may be used only until the matching UnlockList,
// and two nested LockList calls need two UnlockList calls.
TStringList& TThreadStringList::LockList() {
    m_lock.lock();
    return *m_list;
}

// Must run on the thread that called LockList: a recursive mutex may be released only by its
// owner.
void TThreadStringList::UnlockList() {
    m_lock.unlock();
}

} // namespace core
