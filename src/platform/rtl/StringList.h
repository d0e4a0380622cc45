#pragma once
// TStrings and TStringList with the semantics of the Delphi run-time: CR LF text, name=value lines,
// sorted lists with duplicate control, CommaText/DelimitedText quoting, and a tag object per line.
//
// Comparison: a list that is not CaseSensitive (the default) compares with AnsiCompareText, a
// CaseSensitive one with AnsiCompareStr (Turkish locale collation, see StrCase.h); IndexOf, IndexOfName,
// Find and Sort all use that one comparison, as Delphi's TStringList.CompareStrings does.
//
// Errors raise EStringListError with Delphi's messages: "List index out of bounds (%d)",
// "Operation not allowed on sorted list", "String list does not allow duplicates".

#include "platform/rtl/CodePage.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class QIODevice;

namespace rtl {

enum TDuplicates { dupIgnore, dupAccept, dupError };

// Abstract list of strings. Descendants give the storage (Count/Get/Insert/Delete/Clear, and optionally
// objects); everything else is built on those.
class TStrings {
public:
    TStrings() = default;
    // Copies the settings (delimiters, encoding), never an update in progress.
    TStrings(const TStrings& other);
    TStrings& operator=(const TStrings& other);
    virtual ~TStrings() = default;

    virtual int Count() const = 0;
    QString Strings(int index) const { return Get(index); }
    QString operator[](int index) const { return Get(index); }
    void SetStrings(int index, const QString& s) { Put(index, s); }
    QVariant Objects(int index) const { return GetObject(index); }
    void SetObjects(int index, const QVariant& object) { PutObject(index, object); }

    virtual int Add(const QString& s);
    virtual int AddObject(const QString& s, const QVariant& object);
    // Adds Name + NameValueSeparator + Value.
    int AddPair(const QString& name, const QString& value);
    virtual void Insert(int index, const QString& s) = 0;
    virtual void InsertObject(int index, const QString& s, const QVariant& object);
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual void Exchange(int index1, int index2);
    // Moves the line (with its object) from curIndex to newIndex.
    virtual void Move(int curIndex, int newIndex);
    void AddStrings(const TStrings& strings);
    void AddStrings(const QStringList& strings);
    // Replaces the lines and objects by those of `source`, and takes its Delimiter, QuoteChar,
    // NameValueSeparator and StrictDelimiter.
    virtual void Assign(const TStrings& source);
    bool Equals(const TStrings& other) const;

    virtual int IndexOf(const QString& s) const;
    // First line whose name part compares equal to `name`; -1 when none.
    int IndexOfName(const QString& name) const;
    int IndexOfObject(const QVariant& object) const;

    // Every line followed by CR LF. The setter splits at CR LF, LF or CR; a final line break adds no line.
    QString Text() const;
    void SetText(const QString& text);

    // Name part of a line: the text before the first NameValueSeparator; "" when the line has none.
    QString Names(int index) const;
    // Value of the first line named `name`; "" when there is none.
    QString Values(const QString& name) const;
    // Sets the value of the line named `name` (adding a line when missing); an empty value deletes it.
    void SetValues(const QString& name, const QString& value);
    // Text after the first separator of the line; "" when the line has none.
    QString ValueFromIndex(int index) const;
    void SetValueFromIndex(int index, const QString& value);
    QChar NameValueSeparator() const { return m_nameValueSeparator; }
    void SetNameValueSeparator(QChar c) { m_nameValueSeparator = c; }

    // Items joined by Delimiter. An item that holds the QuoteChar, the Delimiter, a character <= ' '
    // (unless StrictDelimiter) is written with AnsiQuotedStr; a list of one empty line gives two quotes.
    QString DelimitedText() const;
    // Parses items separated by Delimiter; quoted items may hold anything (doubled quotes stand for one).
    // Unless StrictDelimiter, blanks (characters <= ' ') also separate items and are skipped around them.
    void SetDelimitedText(const QString& text);
    // DelimitedText with Delimiter ',', QuoteChar '"' and StrictDelimiter false, whatever those are set to.
    QString CommaText() const;
    void SetCommaText(const QString& text);
    QChar Delimiter() const { return m_delimiter; }
    void SetDelimiter(QChar c) { m_delimiter = c; }
    QChar QuoteChar() const { return m_quoteChar; }
    void SetQuoteChar(QChar c) { m_quoteChar = c; }
    bool StrictDelimiter() const { return m_strictDelimiter; }
    void SetStrictDelimiter(bool on) { m_strictDelimiter = on; }

    // Reading detects a UTF-8 / UTF-16 byte-order mark, else reads the ANSI code page (cp1254); the
    // encoding found is remembered for SaveToFile. With an explicit encoding only its own mark is skipped.
    // Raises EFOpenError when the file cannot be read. Files are read and written through the stream
    // operations, so a descendant that overrides those changes every load and save.
    void LoadFromFile(const QString& fileName);
    void LoadFromFile(const QString& fileName, TextEncoding encoding);
    // Writes Text in the remembered (or given) encoding, with its byte-order mark when WriteBOM, through a
    // temporary file and a rename; a failed write keeps the old file. Raises EFCreateError.
    void SaveToFile(const QString& fileName) const;
    void SaveToFile(const QString& fileName, TextEncoding encoding) const;
    // The same; false, with the reason in `error`, in place of the exception.
    bool TrySaveToFile(const QString& fileName, TextEncoding encoding, QString* error = nullptr) const;
    // The same from the stream's position to its end, and to the stream at its position. Raise EReadError /
    // EWriteError when the stream cannot be read or written (the list then stays as it was).
    void LoadFromStream(QIODevice& stream) { LoadFromStream(stream, std::nullopt); }
    void SaveToStream(QIODevice& stream) const { SaveToStream(stream, m_encoding); }
    // Without an encoding a byte-order mark decides, as for LoadFromFile.
    virtual void LoadFromStream(QIODevice& stream, std::optional<TextEncoding> encoding);
    virtual void SaveToStream(QIODevice& stream, TextEncoding encoding) const;
    TextEncoding Encoding() const { return m_encoding; }
    bool WriteBOM() const { return m_writeBom; }
    void SetWriteBOM(bool on) { m_writeBom = on; }

    // Change notification is held back between the outermost BeginUpdate and EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }

    QStringList ToQStringList() const;

    // Comparison used by IndexOf and IndexOfName; AnsiCompareText here.
    virtual int CompareStrings(const QString& s1, const QString& s2) const;

protected:
    virtual QString Get(int index) const = 0;
    virtual void Put(int index, const QString& s);
    virtual QVariant GetObject(int index) const;
    virtual void PutObject(int index, const QVariant& object);
    virtual void SetUpdateState(bool updating);
    [[noreturn]] static void Error(const QString& messageFormat, int data);
    QString delimitedText(QChar delimiter, QChar quoteChar, bool strict) const;
    void setDelimitedText(const QString& text, QChar delimiter, QChar quoteChar, bool strict);
    // The rest of a stream; raises EReadError when it cannot be read.
    static QByteArray ReadRest(QIODevice& stream);
    // Writes all of `bytes`; raises EWriteError when it cannot.
    static void WriteAll(QIODevice& stream, const QByteArray& bytes);

    TextEncoding m_encoding = TextEncoding::Ansi;

private:
    // Writes the list to a file through the stream operations; false when a write failed.
    std::function<bool(QIODevice&)> FileWriter(TextEncoding encoding) const;

    QChar m_delimiter = QLatin1Char(',');
    QChar m_quoteChar = QLatin1Char('"');
    QChar m_nameValueSeparator = QLatin1Char('=');
    bool m_strictDelimiter = false;
    bool m_writeBom = true;
    int m_updateCount = 0;
};

// BeginUpdate for the lifetime of the guard.
class TStringsUpdate {
public:
    explicit TStringsUpdate(TStrings& strings) : m_strings(strings) { m_strings.BeginUpdate(); }
    ~TStringsUpdate() { m_strings.EndUpdate(); }
    TStringsUpdate(const TStringsUpdate&) = delete;
    TStringsUpdate& operator=(const TStringsUpdate&) = delete;

private:
    TStrings& m_strings;
};

class TStringList : public TStrings {
public:
    TStringList() = default;
    explicit TStringList(const QStringList& lines);
    // Copies lines, objects and settings; not the events nor an update in progress.
    TStringList(const TStringList& other);
    TStringList& operator=(const TStringList& other);
    ~TStringList() override = default;

    int Count() const override { return static_cast<int>(m_items.size()); }
    // In a sorted list the line goes to its sorted place and Duplicates decides about an equal line:
    // dupIgnore adds nothing and returns the equal line's index, dupError raises.
    int AddObject(const QString& s, const QVariant& object) override;
    using TStrings::Add;
    void Insert(int index, const QString& s) override;
    void InsertObject(int index, const QString& s, const QVariant& object) override;
    void Delete(int index) override;
    void Clear() override;
    void Exchange(int index1, int index2) override;
    void Move(int curIndex, int newIndex) override;
    int IndexOf(const QString& s) const override;

    // Binary search of a sorted list: true when found; `index` receives the line's index, or the place
    // where `s` would go. With dupAccept the first of equal lines is found.
    bool Find(const QString& s, int& index) const;
    // Sorts with CompareStrings (does nothing on a list that is already Sorted).
    void Sort();
    using TStringListSortCompare = std::function<int(TStringList& list, int index1, int index2)>;
    void CustomSort(const TStringListSortCompare& compare);

    bool Sorted() const { return m_sorted; }
    // Turning Sorted on sorts the list.
    void SetSorted(bool on);
    TDuplicates Duplicates() const { return m_duplicates; }
    void SetDuplicates(TDuplicates d) { m_duplicates = d; }
    bool CaseSensitive() const { return m_caseSensitive; }
    // A sorted list is sorted again on a change.
    void SetCaseSensitive(bool on);
    int Capacity() const { return static_cast<int>(m_items.capacity()); }
    void SetCapacity(int capacity);

    // AnsiCompareStr when CaseSensitive, else AnsiCompareText.
    int CompareStrings(const QString& s1, const QString& s2) const override;

    // Called before and after every change (once per outermost BeginUpdate/EndUpdate pair).
    std::function<void(TStringList&)> OnChanging;
    std::function<void(TStringList&)> OnChange;

protected:
    QString Get(int index) const override;
    void Put(int index, const QString& s) override;
    QVariant GetObject(int index) const override;
    void PutObject(int index, const QVariant& object) override;
    void SetUpdateState(bool updating) override;
    void Changing();
    void Changed();

private:
    struct Item {
        QString string;
        QVariant object;
    };
    void CheckIndex(int index) const;
    void InsertItem(int index, const QString& s, const QVariant& object);
    void QuickSort(int l, int r, const TStringListSortCompare& compare);

    std::vector<Item> m_items;
    bool m_sorted = false;
    bool m_caseSensitive = false;
    TDuplicates m_duplicates = dupIgnore;
};

} // namespace rtl
