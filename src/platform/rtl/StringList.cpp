/*
 * Implements a list of text lines, each with an attached QVariant, and its conversion to and from
 * plain text, delimited text, name-value lines and streams. TStrings builds these on a few basic
 * operations such as Get, Insert, Delete and Clear, while TStringList supplies them over m_items.
 * A sorted TStringList places new lines by binary search in Find and refuses changes that name a
 * position for a text. Changes are bracketed by Changing and Changed, which stay silent while an
 * update counted by BeginUpdate and EndUpdate is open. Errors are reported by exceptions, mostly
 * through Error.
 */
#include "platform/rtl/StringList.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrCase.h"
#include "platform/rtl/TextFile.h"

#include <QFile>
#include <QIODevice>

namespace rtl {

namespace {
const QString kListIndexError = QStringLiteral("List index out of bounds (%1)");
const QString kSortedListError = QStringLiteral("Operation not allowed on sorted list");
const QString kDuplicateString = QStringLiteral("String list does not allow duplicates");
} // namespace

// ---- TStrings ----

TStrings::TStrings(const TStrings& other)
    : m_encoding(other.m_encoding), m_delimiter(other.m_delimiter), m_quoteChar(other.m_quoteChar),
      m_nameValueSeparator(other.m_nameValueSeparator), m_strictDelimiter(other.m_strictDelimiter),
      m_writeBom(other.m_writeBom) {}

// Copies the settings only; the lines belong to the derived class, which copies its own. The
// update count is left out too, so assigning in the middle of an update does not upset the
// target's nesting.
TStrings& TStrings::operator=(const TStrings& other) {
    m_encoding = other.m_encoding;
    m_delimiter = other.m_delimiter;
    m_quoteChar = other.m_quoteChar;
    m_nameValueSeparator = other.m_nameValueSeparator;
    m_strictDelimiter = other.m_strictDelimiter;
    m_writeBom = other.m_writeBom;
    return *this;
}

// Never returns, and the callers rely on that: code after a failed check would otherwise go on
// with a bad index. arg is called only when there is a %1 to fill, since Qt warns about a missing
// marker.
void TStrings::Error(const QString& messageFormat, int data) {
    throw EStringListError(messageFormat.contains(QLatin1String("%1")) ? messageFormat.arg(data) : messageFormat);
}

int TStrings::Add(const QString& s) {
    return AddObject(s, QVariant());
}

int TStrings::AddObject(const QString& s, const QVariant& object) {
    const int index = Count();
    InsertObject(index, s, object);
    return index;
}

int TStrings::AddPair(const QString& name, const QString& value) {
    return Add(name + m_nameValueSeparator + value);
}

// Built on Insert, while TStringList builds Insert on its own InsertObject. A derived class must
// implement at least one of the two itself, or they would call each other without end.
void TStrings::InsertObject(int index, const QString& s, const QVariant& object) {
    Insert(index, s);
    PutObject(index, object);
}

void TStrings::Put(int index, const QString& s) {
    // Read before Delete, which removes the object together with its line.
    const QVariant object = GetObject(index);
    const TStringsUpdate update(*this);
    Delete(index);
    InsertObject(index, s, object);
}

QVariant TStrings::GetObject(int) const {
    return {};
}
void TStrings::PutObject(int, const QVariant&) {}
void TStrings::SetUpdateState(bool) {}

void TStrings::Exchange(int index1, int index2) {
    const TStringsUpdate update(*this);
    // The first line and its object are saved because the Put below overwrites them before they
    // reach index2.
    const QString s = Get(index1);
    const QVariant o = GetObject(index1);
    Put(index1, Get(index2));
    PutObject(index1, GetObject(index2));
    Put(index2, s);
    PutObject(index2, o);
}

// newIndex is the position after the removal: moving 0 to 2 in A, B, C first leaves B, C and then
// gives B, C, A.
void TStrings::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    const TStringsUpdate update(*this);
    const QString s = Get(curIndex);
    const QVariant o = GetObject(curIndex);
    Delete(curIndex);
    InsertObject(newIndex, s, o);
}

void TStrings::AddStrings(const TStrings& strings) {
    const TStringsUpdate update(*this);
    for (int i = 0; i < strings.Count(); ++i)
        AddObject(strings.Get(i), strings.GetObject(i));
}

void TStrings::AddStrings(const QStringList& strings) {
    const TStringsUpdate update(*this);
    for (const QString& s : strings)
        Add(s);
}

// Takes over lines, objects and the delimiter settings, but not the encoding or the BOM setting,
// which only operator= copies.
void TStrings::Assign(const TStrings& source) {
    // Without this test Clear would empty the source before it is read.
    if (&source == this) return;
    const TStringsUpdate update(*this);
    Clear();
    m_delimiter = source.m_delimiter;
    m_quoteChar = source.m_quoteChar;
    m_nameValueSeparator = source.m_nameValueSeparator;
    m_strictDelimiter = source.m_strictDelimiter;
    AddStrings(source);
}

// Compares the texts exactly, whatever CompareStrings ignores, and leaves the objects out.
bool TStrings::Equals(const TStrings& other) const {
    if (Count() != other.Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != other.Get(i)) return false;
    return true;
}

int TStrings::CompareStrings(const QString& s1, const QString& s2) const {
    return AnsiCompareText(s1, s2);
}

// Equality is what CompareStrings says, so a derived class changes the meaning of this search by
// overriding that.
int TStrings::IndexOf(const QString& s) const {
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), s) == 0) return i;
    return -1;
}

// The name ends at the first separator, so with "=" the line "a=b=c" has the name a. Lines without
// a separator are passed over, and the first match wins when a name occurs twice.
int TStrings::IndexOfName(const QString& name) const {
    for (int i = 0; i < Count(); ++i) {
        const QString s = Get(i);
        const qsizetype p = s.indexOf(m_nameValueSeparator);
        if (p >= 0 && CompareStrings(s.left(p), name) == 0) return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const QVariant& object) const {
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == object) return i;
    return -1;
}

// The last line gets its line break too: a, b gives "a\r\nb\r\n". This keeps a list holding one
// empty line ("\r\n") apart from an empty list ("").
QString TStrings::Text() const {
    QString out;
    for (int i = 0; i < Count(); ++i) {
        out += Get(i);
        out += QLatin1String("\r\n");
    }
    return out;
}

// Lines go through Add, so a sorted list puts them in its own order and applies its duplicate rule
// instead of keeping the order of the text.
void TStrings::SetText(const QString& text) {
    const TStringsUpdate update(*this);
    Clear();
    ForEachLine(text, [this](QStringView line, QStringView) { Add(line.toString()); });
}

QString TStrings::Names(int index) const {
    const QString s = Get(index);
    const qsizetype p = s.indexOf(m_nameValueSeparator);
    return p >= 0 ? s.left(p) : QString();
}

// An empty result can mean a missing name or an empty value; IndexOfName tells them apart.
QString TStrings::Values(const QString& name) const {
    const int i = IndexOfName(name);
    return i >= 0 ? ValueFromIndex(i) : QString();
}

// An empty value removes the line instead of storing "name=". Changing an existing name goes
// through Put, which a sorted TStringList refuses with an exception; adding a new name works
// there.
void TStrings::SetValues(const QString& name, const QString& value) {
    const int i = IndexOfName(name);
    if (!value.isEmpty()) {
        // A new line is added whole, so a sorted list takes it at its place.
        if (i < 0)
            Add(name + m_nameValueSeparator + value);
        else
            Put(i, name + m_nameValueSeparator + value);
    } else if (i >= 0) {
        Delete(i);
    }
}

QString TStrings::ValueFromIndex(int index) const {
    const QString s = Get(index);
    const qsizetype p = s.indexOf(m_nameValueSeparator);
    return p >= 0 ? s.mid(p + 1) : QString();
}

// An empty value deletes the line. A negative index with a value appends a line, which has no name
// yet and so becomes the separator followed by the value.
void TStrings::SetValueFromIndex(int index, const QString& value) {
    if (!value.isEmpty()) {
        if (index < 0) index = Add(QString());
        Put(index, Names(index) + m_nameValueSeparator + value);
    } else if (index >= 0) {
        Delete(index);
    }
}

QString TStrings::DelimitedText() const {
    return delimitedText(m_delimiter, m_quoteChar, m_strictDelimiter);
}

void TStrings::SetDelimitedText(const QString& text) {
    setDelimitedText(text, m_delimiter, m_quoteChar, m_strictDelimiter);
}

QString TStrings::CommaText() const {
    return delimitedText(QLatin1Char(','), QLatin1Char('"'), false);
}

void TStrings::SetCommaText(const QString& text) {
    setDelimitedText(text, QLatin1Char(','), QLatin1Char('"'), false);
}

QString TStrings::delimitedText(QChar delimiter, QChar quoteChar, bool strict) const {
    // A single empty line is written as two quotes, because an empty result already stands for a
    // list without lines.
    if (Count() == 1 && Get(0).isEmpty()) return QString(2, quoteChar);
    QString out;
    for (int i = 0; i < Count(); ++i) {
        const QString s = Get(i);
        bool quote = false;
        for (QChar c : s) {
            if (c == QChar(0)) break;
            // Outside strict mode blanks also separate items on reading, so they force quotes: "a
            // b" and "c" become "a b",c with the quotes kept around the first, but a b,c in strict
            // mode.
            if (c == quoteChar || c == delimiter || (!strict && c <= u' ')) {
                quote = true;
                break;
            }
        }
        if (i > 0) out += delimiter;
        out += quote ? AnsiQuotedStr(s, quoteChar) : s;
    }
    return out;
}

// Outside strict mode blanks split items just as the delimiter does, so a b,c gives three lines;
// in strict mode it gives "a b" and "c". A null character ends the text.
void TStrings::setDelimitedText(const QString& text, QChar delimiter, QChar quoteChar, bool strict) {
    const qsizetype n = text.size();
    // Tests the bound before reading the character, so the other conditions may ask about
    // positions past the end.
    auto atEnd = [&](qsizetype i) { return i >= n || text[i] == QChar(0); };
    auto blank = [&](qsizetype i) { return !strict && !atEnd(i) && text[i] <= u' '; };
    const TStringsUpdate update(*this);
    Clear();
    qsizetype p = 0;
    while (blank(p))
        ++p;
    while (!atEnd(p)) {
        QString s;
        if (text[p] == quoteChar) {
            int pos = static_cast<int>(p);
            s = AnsiExtractQuotedStr(text, pos, quoteChar);
            // AnsiExtractQuotedStr has moved pos behind the closing quote. This is at least one
            // step, so the outer loop always gets forward.
            p = pos;
        } else {
            const qsizetype start = p;
            while (!atEnd(p) && text[p] != delimiter && (strict || text[p] > u' '))
                ++p;
            s = text.mid(start, p - start);
        }
        Add(s);
        while (blank(p))
            ++p;
        if (!atEnd(p) && text[p] == delimiter) {
            // A delimiter at the very end announces one more, empty item: "a," gives "a" and "".
            // The outer loop would stop before adding it.
            if (atEnd(p + 1)) Add(QString());
            do
                ++p;
            while (blank(p));
        }
    }
}

void TStrings::LoadFromFile(const QString& fileName) {
    QFile f(fileName);
    OpenForReading(f);
    LoadFromStream(f, std::nullopt);
}

void TStrings::LoadFromFile(const QString& fileName, TextEncoding encoding) {
    QFile f(fileName);
    OpenForReading(f);
    LoadFromStream(f, encoding);
}

void TStrings::SaveToFile(const QString& fileName) const {
    // Loading sets m_encoding, so a loaded file is written back in the encoding it was read with
    // unless another is given.
    SaveToFile(fileName, m_encoding);
}

void TStrings::SaveToFile(const QString& fileName, TextEncoding encoding) const {
    SaveFile(fileName, FileWriter(encoding));
}

bool TStrings::TrySaveToFile(const QString& fileName, TextEncoding encoding, QString* error) const {
    return TrySaveFile(fileName, FileWriter(encoding), error);
}

// The returned function holds `this` and must not outlive the list. It turns EWriteError into
// false for the file-saving helpers; other exceptions pass through.
std::function<bool(QIODevice&)> TStrings::FileWriter(TextEncoding encoding) const {
    return [this, encoding](QIODevice& file) {
        try {
            SaveToStream(file, encoding);
            return true;
        } catch (const EWriteError&) {
            return false;
        }
    };
}

// Starts at the current position of the stream, not at its beginning.
QByteArray TStrings::ReadRest(QIODevice& stream) {
    if (!stream.isReadable()) throw EReadError(QStringLiteral("Stream read error"));
    const QByteArray bytes = stream.readAll();
    // readAll cannot signal a failure in its result, so a file's error state is asked afterwards;
    // otherwise a partly read file would pass for a complete one.
    if (auto* file = qobject_cast<QFileDevice*>(&stream); file && file->error() != QFileDevice::NoError)
        throw EReadError(QStringLiteral("Stream read error"));
    return bytes;
}

// A partial write counts as a failure, just like a device that is not open for writing.
void TStrings::WriteAll(QIODevice& stream, const QByteArray& bytes) {
    if (!stream.isWritable() || stream.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Stream write error"));
}

void TStrings::LoadFromStream(QIODevice& stream, std::optional<TextEncoding> encoding) {
    const QByteArray bytes = ReadRest(stream);
    TextEncoding found = encoding.value_or(TextEncoding::Ansi);
    SetText(encoding ? DecodeTextAs(bytes, *encoding) : DecodeText(bytes, TextEncoding::Ansi, &found));
    // Stored only after SetText has succeeded, so an exception while decoding leaves the previous
    // encoding in place.
    m_encoding = found;
}

void TStrings::SaveToStream(QIODevice& stream, TextEncoding encoding) const {
    WriteAll(stream, EncodeText(Text(), encoding, m_writeBom));
}

// The state change is announced while the count is still 0, because Changing stays silent at any
// higher count.
void TStrings::BeginUpdate() {
    if (m_updateCount == 0) SetUpdateState(true);
    ++m_updateCount;
}

void TStrings::EndUpdate() {
    // A surplus call is ignored, which keeps the count from going negative.
    if (m_updateCount <= 0) return;
    // Counts down first, so that Changed sees 0 and fires once for the whole outermost update.
    if (--m_updateCount == 0) SetUpdateState(false);
}

QStringList TStrings::ToQStringList() const {
    QStringList out;
    out.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        out.append(Get(i));
    return out;
}

// ---- TStringList ----

TStringList::TStringList(const QStringList& lines) {
    AddStrings(lines);
}

TStringList::TStringList(const TStringList& other)
    : TStrings(other), m_items(other.m_items), m_sorted(other.m_sorted), m_caseSensitive(other.m_caseSensitive),
      m_duplicates(other.m_duplicates) {}

// OnChanging and OnChange are not copied: the target keeps its own handlers, and they are told
// about the assignment.
TStringList& TStringList::operator=(const TStringList& other) {
    if (this == &other) return *this;
    Changing();
    TStrings::operator=(other);
    m_items = other.m_items;
    m_sorted = other.m_sorted;
    m_caseSensitive = other.m_caseSensitive;
    m_duplicates = other.m_duplicates;
    Changed();
    return *this;
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging) OnChanging(*this);
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && OnChange) OnChange(*this);
}

void TStringList::SetUpdateState(bool updating) {
    if (updating)
        Changing();
    else
        Changed();
}

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) Error(kListIndexError, index);
}

QString TStringList::Get(int index) const {
    CheckIndex(index);
    return m_items[index].string;
}

void TStringList::Put(int index, const QString& s) {
    // A new text could belong elsewhere in the order, and Find depends on that order.
    if (m_sorted) Error(kSortedListError, 0);
    CheckIndex(index);
    Changing();
    m_items[index].string = s;
    Changed();
}

QVariant TStringList::GetObject(int index) const {
    CheckIndex(index);
    return m_items[index].object;
}

void TStringList::PutObject(int index, const QVariant& object) {
    CheckIndex(index);
    Changing();
    m_items[index].object = object;
    Changed();
}

// Does not check the index; callers must pass 0 to Count(), where Count() appends.
void TStringList::InsertItem(int index, const QString& s, const QVariant& object) {
    Changing();
    m_items.insert(m_items.begin() + index, Item{s, object});
    Changed();
}

// When sorted, Find sets the index to the match or to the place where the text belongs. Under
// dupAccept an equal text is inserted in front of its equals. An unsorted list appends without
// looking for duplicates.
int TStringList::AddObject(const QString& s, const QVariant& object) {
    int index = Count();
    if (m_sorted && Find(s, index)) {
        // The existing line keeps its own object; the one passed in is dropped and no event fires.
        if (m_duplicates == dupIgnore) return index;
        if (m_duplicates == dupError) Error(kDuplicateString, 0);
    }
    InsertItem(index, s, object);
    return index;
}

void TStringList::Insert(int index, const QString& s) {
    InsertObject(index, s, QVariant());
}

void TStringList::InsertObject(int index, const QString& s, const QVariant& object) {
    if (m_sorted) Error(kSortedListError, 0);
    if (index < 0 || index > Count()) Error(kListIndexError, index);
    InsertItem(index, s, object);
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    Changing();
    m_items.erase(m_items.begin() + index);
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list fires no events.
    if (m_items.empty()) return;
    Changing();
    m_items.clear();
    Changed();
}

void TStringList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(m_items[index1], m_items[index2]);
    Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    // Checked before anything is removed, so a refused move loses no line.
    if (m_sorted) Error(kSortedListError, 0);
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    Changing();
    Item item = std::move(m_items[curIndex]);
    m_items.erase(m_items.begin() + curIndex);
    // After the erase the list is one shorter, so the highest allowed newIndex is now exactly its
    // end.
    m_items.insert(m_items.begin() + newIndex, std::move(item));
    Changed();
}

int TStringList::CompareStrings(const QString& s1, const QString& s2) const {
    return m_caseSensitive ? AnsiCompareStr(s1, s2) : AnsiCompareText(s1, s2);
}

int TStringList::IndexOf(const QString& s) const {
    if (!m_sorted) return TStrings::IndexOf(s);
    int index = -1;
    return Find(s, index) ? index : -1;
}

// Needs the lines in CompareStrings order. For an absent text index becomes the insertion place: b
// in a, c gives 1 and false.
bool TStringList::Find(const QString& s, int& index) const {
    bool found = false;
    int l = 0, h = Count() - 1;
    while (l <= h) {
        const int i = (l + h) / 2;
        const int c = CompareStrings(m_items[i].string, s);
        if (c < 0) {
            l = i + 1;
        } else {
            h = i - 1;
            if (c == 0) {
                found = true;
                // Without dupAccept equal lines are not expected, so the search stops at the hit.
                // With it the search goes on to the left and ends at the first equal line: b in a,
                // b, b, c gives 1.
                if (m_duplicates != dupAccept) l = i;
            }
        }
    }
    index = l;
    return found;
}

// Recurses into the left part and loops over the right one. Equal lines may change their relative
// order. `compare` gets indexes into the list being sorted, so it must not alter the list.
void TStringList::QuickSort(int l, int r, const TStringListSortCompare& compare) {
    // Hoare partition on the middle item, the pivot followed through exchanges.
    do {
        int i = l, j = r, p = (l + r) / 2;
        do {
            while (compare(*this, i, p) < 0)
                ++i;
            while (compare(*this, j, p) > 0)
                --j;
            if (i <= j) {
                if (i != j) std::swap(m_items[i], m_items[j]);
                // The pivot is known only by its index, so when an exchange moves it, `p` must
                // follow. Sorting 3, 1, 2 starts with p = 1; exchanging 0 and 1 gives 1, 3, 2 and
                // p becomes 0, still pointing at 1.
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        if (l < j) QuickSort(l, j, compare);
        l = i;
    } while (l < r);
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
    // A sorted list is left alone, since a foreign order would break the binary search.
    if (m_sorted || Count() < 2) return;
    Changing();
    QuickSort(0, Count() - 1, compare);
    Changed();
}

void TStringList::Sort() {
    CustomSort([](TStringList& list, int a, int b) {
        return list.CompareStrings(list.m_items[a].string, list.m_items[b].string);
    });
}

void TStringList::SetSorted(bool on) {
    if (m_sorted == on) return;
    // Must run before the flag is set, because CustomSort does nothing once m_sorted is true.
    // Duplicates already in the list remain.
    if (on) Sort();
    m_sorted = on;
}

void TStringList::SetCaseSensitive(bool on) {
    if (m_caseSensitive == on) return;
    m_caseSensitive = on;
    if (m_sorted) {
        // Cleared first, or SetSorted would see no change and return, leaving the lines in the
        // order of the old comparison.
        m_sorted = false;
        SetSorted(true);
    }
}

void TStringList::SetCapacity(int capacity) {
    // Only reserves room and never drops lines; a capacity below Count(), including a negative
    // one, is ignored, so the cast gets no negative value.
    if (capacity >= Count()) m_items.reserve(static_cast<size_t>(capacity));
}

} // namespace rtl
