// The classes import: persistent objects, components, string lists, streams, lists and collections.

#include "platform/pascal_imports/ImportSupport.h"
#include "platform/pascal_imports/StandardImports.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/TextFile.h"
#include "platform/rtti/ObjectListView.h"
#include "platform/vcl/Component.h"

#include <QBuffer>
#include <QFile>

namespace psimports {

namespace {

// ---- streams ----

// A stream: bytes behind a QIODevice. Script buffers are strings of one character per byte (Latin-1).
class StreamNative {
public:
    // Scripts hold each stream as a StreamNative pointer, so deletion through the base has to
    // reach the derived buffer or file.
    virtual ~StreamNative() = default;
    virtual QIODevice& device() = 0;
    virtual void setSize(qint64 size) = 0;
    qint64 size() { return device().size(); }
    qint64 position() { return device().pos(); }
    // The target is clamped to 0..size, so moving the position can't grow a stream or raise an
    // error. With 10 bytes, position 25 becomes 10 and -3 becomes 0.
    void setPosition(qint64 pos) { device().seek(qBound<qint64>(0, pos, size())); }
    // A zero or negative count gives an empty array without touching the device. Near the end the
    // result is shorter than count, and callers that need the full amount must compare sizes
    // themselves.
    QByteArray read(qint64 count) { return count > 0 ? device().read(count) : QByteArray(); }
    // Returns the number of bytes the device took, which is -1 when QIODevice reports a failure.
    // Empty input counts as 0 bytes written.
    qint64 write(const QByteArray& bytes) { return bytes.isEmpty() ? 0 : device().write(bytes); }
};

// Bytes in memory, read and written through a QBuffer that points at m_data. Because of that
// pointer the object must stay where it was created and can't be copied.
class MemoryStreamNative : public StreamNative {
public:
    MemoryStreamNative() {
        // The buffer has to be set before open, as QBuffer ignores setBuffer once it is open.
        m_buffer.setBuffer(&m_data);
        m_buffer.open(QIODevice::ReadWrite);
    }
    // Starts with the given bytes and the position at 0, so a write straight after construction
    // overwrites from the first byte rather than appending.
    explicit MemoryStreamNative(const QByteArray& data) : m_data(data) {
        m_buffer.setBuffer(&m_data);
        m_buffer.open(QIODevice::ReadWrite);
    }
    QIODevice& device() override { return m_buffer; }
    void setSize(qint64 size) override {
        // m_data is resized behind the QBuffer's back, so the position is remembered and then
        // pulled inside the new size. Shrinking to 4 with the position at 10 leaves it at 4;
        // growing leaves it where it was.
        const qint64 pos = m_buffer.pos();
        m_data.resize(qsizetype(qMax<qint64>(0, size)));
        m_buffer.seek(qMin(pos, size));
    }
    // The whole content whatever the position, and without moving it. The saving methods and
    // DataString rely on this.
    const QByteArray& data() const { return m_data; }

private:
    // Declared before m_buffer so that it is destroyed after it; the QBuffer must not outlive the
    // bytes it points to.
    QByteArray m_data;
    QBuffer m_buffer;
};

// A stream over a file on disk. The constructor only names the file; whoever creates the object
// must open it through file() before a script gets it.
class FileStreamNative : public StreamNative {
public:
    explicit FileStreamNative(const QString& name) : m_file(name) {}
    QFile& file() { return m_file; }
    QIODevice& device() override { return m_file; }
    void setSize(qint64 size) override { m_file.resize(qMax<qint64>(0, size)); }

private:
    QFile m_file;
};

// Marks creation in the high byte of a mode, while the two opening constants below are compared
// with the lowest two bits. The TFileStream constructor tests the two parts separately.
constexpr int fmCreate = 0xFF00;
constexpr int fmOpenWrite = 1;
constexpr int fmOpenReadWrite = 2;

// Takes at most count characters as one byte each. Count is clamped to the string, so "abc" with 5
// gives 3 bytes and a negative count gives none. Characters above U+00FF have no Latin-1 byte, so
// buffers must hold byte values only.
QByteArray bytesOf(const QString& s, qint64 count) {
    return s.left(qsizetype(qBound<qint64>(0, count, s.size()))).toLatin1();
}

// Turns a script argument into its stream, raising a script error when there is none. The
// dereference relies on raiseError not returning.
StreamNative& streamArg(NativeCall& c, const Value& v) {
    auto* s = NativeOf<StreamNative>(v);
    if (!s) c.exec->raiseError(pascal::erNullPointer, QStringLiteral("TStream"));
    return *s;
}

} // namespace

// Stands outside the unnamed namespace so that other imports can reach the device of a script's
// stream without knowing StreamNative. The stream keeps ownership, so the reference is good only
// while that stream lives.
QIODevice& StreamDeviceOf(NativeCall& c, const Value& v) {
    return streamArg(c, v).device();
}

namespace {

// Shared by ReadBuffer and CopyFrom, the two calls that treat a short read as an error.
[[noreturn]] void readError() {
    throw rtl::Exception(QStringLiteral("Stream read error"));
}

// Registers the stream classes from base to derived. TStream's methods work on StreamNative alone
// and reach memory or file through the virtual device() and setSize(), which is why the derived
// constructors register their objects under the type StreamNative.
void registerStreams(TPSPascalCompiler& x) {
    AddIntConstants(x, "Integer",
                    {{"soFromBeginning", 0},
                     {"soFromCurrent", 1},
                     {"soFromEnd", 2},
                     {"fmCreate", fmCreate},
                     {"fmOpenRead", 0},
                     {"fmOpenWrite", fmOpenWrite},
                     {"fmOpenReadWrite", fmOpenReadWrite},
                     {"fmShareCompat", 0},
                     {"fmShareExclusive", 0x10},
                     {"fmShareDenyWrite", 0x20},
                     {"fmShareDenyRead", 0x30},
                     {"fmShareDenyNone", 0x40}});
    // Must ask for StreamNative, the type the constructors pass to NewNative, and not for a
    // derived class.
    auto self = [](NativeCall& c) -> StreamNative& { return *SelfNative<StreamNative>(c); };
    ClassBuilder(x, "TStream", "TObject")
        .method("function Read(var Buffer: string; Count: Integer): Integer",
                [self](NativeCall& c) {
                    // Arguments are read with c[i], and a var parameter is written back through
                    // c.ref(i). A short read is no error here: Buffer is replaced by just the
                    // bytes obtained and their number is returned.
                    const QByteArray b = self(c).read(c[1].i());
                    c.ref(0) = Str(QString::fromLatin1(b));
                    return Int(b.size());
                })
        .method("function Write(const Buffer: string; Count: Integer): Integer",
                [self](NativeCall& c) { return Int(self(c).write(bytesOf(c[0].s(), c[1].i()))); })
        .method("procedure ReadBuffer(var Buffer: string; Count: Integer)",
                [self](NativeCall& c) {
                    const QByteArray b = self(c).read(c[1].i());
                    // Checked before Buffer is assigned, so a short read leaves the script's
                    // variable unchanged, although the stream position has already moved on.
                    if (b.size() < c[1].i()) readError();
                    c.ref(0) = Str(QString::fromLatin1(b));
                    return None();
                })
        .method("procedure WriteBuffer(const Buffer: string; Count: Integer)",
                [self](NativeCall& c) {
                    const QByteArray b = bytesOf(c[0].s(), c[1].i());
                    // Compared with the bytes cut from Buffer, not with Count. A Count of 10 on a
                    // 4-character buffer writes 4 bytes and counts as success.
                    if (self(c).write(b) != b.size()) throw rtl::Exception(QStringLiteral("Stream write error"));
                    return None();
                })
        .method("function Seek(Offset: Int64; Origin: Word): Int64",
                [self](NativeCall& c) {
                    StreamNative& s = self(c);
                    // Origin 1 counts from the current position, 2 from the end, and any other
                    // value from the beginning. With 100 bytes, Seek(-10, 2) starts from 100 and
                    // lands on 90.
                    const qint64 base = c[1].i() == 1 ? s.position() : c[1].i() == 2 ? s.size() : 0;
                    s.setPosition(base + c[0].i());
                    // The position is read back because setPosition may have clamped it: Seek(50,
                    // 2) on 100 bytes returns 100, not 150.
                    return Int(s.position());
                })
        .method("function CopyFrom(Source: TStream; Count: Int64): Int64",
                [self](NativeCall& c) {
                    StreamNative& src = streamArg(c, c[0]);
                    qint64 count = c[1].i();
                    // A Count of 0 means the whole source, which is rewound first. Any other Count
                    // copies from the source's current position.
                    if (count == 0) {
                        src.setPosition(0);
                        count = src.size();
                    }
                    const QByteArray b = src.read(count);
                    // The block is read completely into memory before anything is written, so a
                    // source that is too short raises the error with the destination still
                    // untouched.
                    if (b.size() < count) readError();
                    self(c).write(b);
                    return Int(b.size());
                })
        .prop(
            "Position", "Int64", [self](NativeCall& c) { return Int(self(c).position()); },
            [self](NativeCall& c) {
                // In a plain property setter the new value is c[0]. In the indexed properties
                // further down c[0] is the index and c[1] the value.
                self(c).setPosition(c[0].i());
                return None();
            })
        .prop(
            "Size", "Int64", [self](NativeCall& c) { return Int(self(c).size()); },
            [self](NativeCall& c) {
                self(c).setSize(c[0].i());
                return None();
            });

    // The object is registered as StreamNative, so the memory stream has to be found by a cast.
    // TStringStream can share this helper because its constructor also creates a
    // MemoryStreamNative.
    auto memory = [](NativeCall& c) -> MemoryStreamNative& {
        auto* m = dynamic_cast<MemoryStreamNative*>(SelfNative<StreamNative>(c));
        if (!m) c.exec->raiseError(pascal::erNullPointer, QStringLiteral("TMemoryStream"));
        return *m;
    };
    ClassBuilder(x, "TMemoryStream", "TStream")
        .method("constructor Create",
                [](NativeCall& c) { return NewNative<StreamNative>(c, c.cls->name, new MemoryStreamNative); })
        .method("procedure Clear",
                [memory](NativeCall& c) {
                    // Setting the size to 0 also brings the position back to 0.
                    memory(c).setSize(0);
                    return None();
                })
        .method("procedure SetSize(NewSize: Int64)",
                [memory](NativeCall& c) {
                    memory(c).setSize(c[0].i());
                    return None();
                })
        .method("procedure LoadFromStream(Stream: TStream)",
                [memory](NativeCall& c) {
                    StreamNative& src = streamArg(c, c[0]);
                    // The source is copied from its first byte, wherever its position was, and is
                    // left at its end.
                    src.setPosition(0);
                    MemoryStreamNative& m = memory(c);
                    // Emptying first keeps the tail of longer old content from surviving behind a
                    // shorter source.
                    m.setSize(0);
                    m.write(src.read(src.size()));
                    // The write left the position at the end; going back to 0 lets the script read
                    // the loaded bytes at once.
                    m.setPosition(0);
                    return None();
                })
        .method("procedure SaveToStream(Stream: TStream)",
                [memory](NativeCall& c) {
                    // Writes the complete content at the target's current position. This stream's
                    // own position plays no part and does not change.
                    streamArg(c, c[0]).write(memory(c).data());
                    return None();
                })
        .method("procedure LoadFromFile(const FileName: string)",
                [memory](NativeCall& c) {
                    QFile f(LocalFileName(c[0].s()));
                    // The file is opened under its local name, while the name as the script wrote
                    // it is passed along separately. Opening comes before the old content is
                    // dropped, so an exception here leaves the stream as it was.
                    rtl::OpenFile(f, QIODevice::ReadOnly, c[0].s());
                    MemoryStreamNative& m = memory(c);
                    m.setSize(0);
                    m.write(f.readAll());
                    m.setPosition(0);
                    return None();
                })
        .method("procedure SaveToFile(const FileName: string)", [memory](NativeCall& c) {
            QString reason;
            // A failed save comes back as false with a reason, which is turned into an exception
            // carrying the script's own spelling of the file name.
            if (!rtl::TrySaveBytesToFile(LocalFileName(c[0].s()), memory(c).data(), &reason))
                throw rtl::EFCreateError(rtl::CreateErrorText(c[0].s(), reason));
            return None();
        });

    ClassBuilder(x, "TFileStream", "TStream")
        .method("constructor Create(const FileName: string; Mode: Word)", [](NativeCall& c) {
            // Held by a unique_ptr until the file is open, so an exception while opening destroys
            // the object. Only then does release() hand it to NewNative.
            auto s = std::make_unique<FileStreamNative>(LocalFileName(c[0].s()));
            const int mode = int(c[1].i());
            // Only the high byte is compared, so creation is recognised with share bits added:
            // 0xFF40 & 0xFF00 is still 0xFF00. An existing file is emptied, and the stream can be
            // read as well as written.
            if ((mode & 0xFF00) == fmCreate) {
                rtl::OpenFile(s->file(), QIODevice::ReadWrite | QIODevice::Truncate, c[0].s());
            } else {
                // The mask drops the share bits, which play no part in the choice. fmOpenReadWrite
                // or fmShareDenyNone is 0x42, and 0x42 & 3 gives 2, read and write. Values 0 and 3
                // both open for reading only.
                const int access = mode & 3;
                const QIODevice::OpenMode m = access == fmOpenWrite       ? QIODevice::WriteOnly
                                              : access == fmOpenReadWrite ? QIODevice::ReadWrite
                                                                          : QIODevice::ReadOnly;
                rtl::OpenFile(s->file(), m, c[0].s());
            }
            return NewNative<StreamNative>(c, c.cls->name, s.release());
        });

    // A memory stream whose text methods convert through the ANSI code page, unlike Read and
    // Write, which map characters to Latin-1 bytes. ReadString's Count is therefore in bytes of
    // the encoded text. The position starts at 0, so WriteString after Create overwrites the
    // initial text.
    ClassBuilder(x, "TStringStream", "TMemoryStream")
        .method("constructor Create(const AString: string)",
                [](NativeCall& c) {
                    return NewNative<StreamNative>(c, c.cls->name,
                                                   new MemoryStreamNative(rtl::UnicodeToAnsi(c[0].s())));
                })
        .prop("DataString", "string", [memory](NativeCall& c) { return Str(rtl::AnsiToUnicode(memory(c).data())); })
        .method("function ReadString(Count: Integer): string",
                [self](NativeCall& c) { return Str(rtl::AnsiToUnicode(self(c).read(c[0].i()))); })
        .method("procedure WriteString(const AString: string)", [self](NativeCall& c) {
            self(c).write(rtl::UnicodeToAnsi(c[0].s()));
            return None();
        });
}

// ---- string lists ----

rtl::TStrings& strings(NativeCall& c) {
    // Self goes through the same StringsOf lookup as list arguments, so the methods below work on
    // whatever implementation of rtl::TStrings it finds.
    return StringsOf(c, c.self);
}

// For the members that only TStringList has. Self may be another kind of TStrings, so the cast is
// checked and a mismatch raises a script error.
rtl::TStringList& stringList(NativeCall& c) {
    auto* l = dynamic_cast<rtl::TStringList*>(&StringsOf(c, c.self));
    if (!l) c.exec->raiseError(pascal::erNullPointer, QStringLiteral("TStringList"));
    return *l;
}

// A script may pass a Char as a string or as its code, so ';' and 59 give the same result. Only
// the first character of a string counts, and an empty one gives the null character.
QChar charOf(const Value& v) {
    return v.kind() == Value::Str ? (v.s().isEmpty() ? QChar() : v.s()[0]) : QChar(char16_t(v.i()));
}

Value charValue(QChar ch) {
    // Chars are handed to scripts as their code, a form that charOf accepts back, so a value read
    // from Delimiter can be assigned to it again.
    return Int(ch.unicode());
}

// Objects of a string list are kept as Qt values: host objects as their QObject, script objects as themselves.
QVariant objectValue(const Value& v) {
    // Adding, setting and searching all go through this one conversion, so IndexOfObject compares
    // values of the same form as those stored.
    return pascal::ToQVariant(v);
}

void registerStrings(TPSPascalCompiler& x) {
    // Declared before TStringList, whose Duplicates property names the type. The order of the
    // names matters, as their ordinals are cast straight to and from rtl::TDuplicates.
    x.AddTypeS(QStringLiteral("TDuplicates"), QStringLiteral("(dupIgnore, dupAccept, dupError)"));
    ClassBuilder(x, "TStrings", "TPersistent")
        .method("function Add(const S: string): Integer", [](NativeCall& c) { return Int(strings(c).Add(c[0].s())); })
        .method("function AddObject(const S: string; AObject: TObject): Integer",
                [](NativeCall& c) { return Int(strings(c).AddObject(c[0].s(), objectValue(c[1]))); })
        .method("procedure Append(const S: string)",
                [](NativeCall& c) {
                    strings(c).Add(c[0].s());
                    return None();
                })
        .method("procedure AddStrings(Strings: TStrings)",
                [](NativeCall& c) {
                    strings(c).AddStrings(StringsOf(c, c[0]));
                    return None();
                })
        .method("procedure Assign(Source: TPersistent)",
                [](NativeCall& c) {
                    // Takes the place of TPersistent's Assign, which only reports that copying is
                    // not possible. The source has to be something StringsOf can resolve to a
                    // string list.
                    strings(c).Assign(StringsOf(c, c[0]));
                    return None();
                })
        .method("procedure BeginUpdate",
                [](NativeCall& c) {
                    strings(c).BeginUpdate();
                    return None();
                })
        .method("procedure EndUpdate",
                [](NativeCall& c) {
                    strings(c).EndUpdate();
                    return None();
                })
        .method("procedure Clear",
                [](NativeCall& c) {
                    strings(c).Clear();
                    return None();
                })
        .method("procedure Delete(Index: Integer)",
                [](NativeCall& c) {
                    // Indexes are only narrowed to int here and in the other string list calls;
                    // any range check is left to rtl::TStrings. TList below does its own checking.
                    strings(c).Delete(int(c[0].i()));
                    return None();
                })
        .method("procedure Exchange(Index1, Index2: Integer)",
                [](NativeCall& c) {
                    strings(c).Exchange(int(c[0].i()), int(c[1].i()));
                    return None();
                })
        .method("procedure Move(CurIndex, NewIndex: Integer)",
                [](NativeCall& c) {
                    strings(c).Move(int(c[0].i()), int(c[1].i()));
                    return None();
                })
        .method("function Equals(Strings: TStrings): Boolean",
                [](NativeCall& c) { return Bool(strings(c).Equals(StringsOf(c, c[0]))); })
        .method("function IndexOf(const S: string): Integer",
                [](NativeCall& c) { return Int(strings(c).IndexOf(c[0].s())); })
        .method("function IndexOfName(const Name: string): Integer",
                [](NativeCall& c) { return Int(strings(c).IndexOfName(c[0].s())); })
        .method("function IndexOfObject(AObject: TObject): Integer",
                [](NativeCall& c) { return Int(strings(c).IndexOfObject(objectValue(c[0]))); })
        .method("procedure Insert(Index: Integer; const S: string)",
                [](NativeCall& c) {
                    strings(c).Insert(int(c[0].i()), c[1].s());
                    return None();
                })
        .method("procedure InsertObject(Index: Integer; const S: string; AObject: TObject)",
                [](NativeCall& c) {
                    strings(c).InsertObject(int(c[0].i()), c[1].s(), objectValue(c[2]));
                    return None();
                })
        .method("procedure LoadFromFile(const FileName: string)",
                [](NativeCall& c) {
                    strings(c).LoadFromFile(LocalFileName(c[0].s()));
                    return None();
                })
        .method("procedure SaveToFile(const FileName: string)",
                [](NativeCall& c) {
                    strings(c).SaveToFile(LocalFileName(c[0].s()));
                    return None();
                })
        .method("procedure LoadFromStream(Stream: TStream)",
                [](NativeCall& c) {
                    StreamNative& s = streamArg(c, c[0]);
                    // Reads from the current position to the end and does not rewind, unlike
                    // TMemoryStream.LoadFromStream. With 100 bytes and the position at 20, the
                    // last 80 are decoded.
                    strings(c).SetText(rtl::DecodeText(s.read(s.size() - s.position())));
                    return None();
                })
        .method("procedure SaveToStream(Stream: TStream)",
                [](NativeCall& c) {
                    rtl::TStrings& l = strings(c);
                    // Encoded with the list's own encoding and byte order mark setting, at the
                    // target's current position. The target is left behind the written text, so a
                    // script must set Position back before loading from the same stream.
                    streamArg(c, c[0]).write(rtl::EncodeText(l.Text(), l.Encoding(), l.WriteBOM()));
                    return None();
                })
        .prop("Count", "Integer", [](NativeCall& c) { return Int(strings(c).Count()); })
        .prop(
            "Strings", "string Integer", [](NativeCall& c) { return Str(strings(c).Strings(int(c[0].i()))); },
            [](NativeCall& c) {
                strings(c).SetStrings(int(c[0].i()), c[1].s());
                return None();
            },
            true)
        .prop(
            "Objects", "TObject Integer",
            [](NativeCall& c) { return pascal::FromQVariant(*c.exec, strings(c).Objects(int(c[0].i()))); },
            [](NativeCall& c) {
                strings(c).SetObjects(int(c[0].i()), objectValue(c[1]));
                return None();
            })
        .prop("Names", "string Integer", [](NativeCall& c) { return Str(strings(c).Names(int(c[0].i()))); })
        .prop(
            "Values", "string string", [](NativeCall& c) { return Str(strings(c).Values(c[0].s())); },
            [](NativeCall& c) {
                // Indexed by name instead of number: c[0] is the name and c[1] the new value.
                strings(c).SetValues(c[0].s(), c[1].s());
                return None();
            })
        .prop(
            "ValueFromIndex", "string Integer",
            [](NativeCall& c) { return Str(strings(c).ValueFromIndex(int(c[0].i()))); },
            [](NativeCall& c) {
                strings(c).SetValueFromIndex(int(c[0].i()), c[1].s());
                return None();
            })
        .prop(
            "Text", "string", [](NativeCall& c) { return Str(strings(c).Text()); },
            [](NativeCall& c) {
                strings(c).SetText(c[0].s());
                return None();
            })
        .prop(
            "CommaText", "string", [](NativeCall& c) { return Str(strings(c).CommaText()); },
            [](NativeCall& c) {
                strings(c).SetCommaText(c[0].s());
                return None();
            })
        .prop(
            "DelimitedText", "string", [](NativeCall& c) { return Str(strings(c).DelimitedText()); },
            [](NativeCall& c) {
                strings(c).SetDelimitedText(c[0].s());
                return None();
            })
        .prop(
            "Delimiter", "Char", [](NativeCall& c) { return charValue(strings(c).Delimiter()); },
            [](NativeCall& c) {
                strings(c).SetDelimiter(charOf(c[0]));
                return None();
            })
        .prop(
            "QuoteChar", "Char", [](NativeCall& c) { return charValue(strings(c).QuoteChar()); },
            [](NativeCall& c) {
                strings(c).SetQuoteChar(charOf(c[0]));
                return None();
            })
        .prop(
            "NameValueSeparator", "Char", [](NativeCall& c) { return charValue(strings(c).NameValueSeparator()); },
            [](NativeCall& c) {
                strings(c).SetNameValueSeparator(charOf(c[0]));
                return None();
            })
        .prop(
            "StrictDelimiter", "Boolean", [](NativeCall& c) { return Bool(strings(c).StrictDelimiter()); },
            [](NativeCall& c) {
                strings(c).SetStrictDelimiter(c[0].b());
                return None();
            });

    ClassBuilder(x, "TStringList", "TStrings")
        .method("constructor Create",
                [](NativeCall& c) {
                    auto* l = new rtl::TStringList;
                    // The host object receives the new list, and the same pointer is passed again
                    // as the object behind the script value. Nothing in this constructor deletes
                    // it.
                    return pascal::WrapHost(c.cls, std::make_unique<StringsHost>(l), l);
                })
        .method("function Find(const S: string; var Index: Integer): Boolean",
                [](NativeCall& c) {
                    int index = 0;
                    const bool found = stringList(c).Find(c[0].s(), index);
                    // Written back for a miss as well, so the script sees whatever index Find
                    // left, or 0 if it left none.
                    c.ref(1) = Int(index);
                    return Bool(found);
                })
        .method("procedure Sort",
                [](NativeCall& c) {
                    stringList(c).Sort();
                    return None();
                })
        .prop(
            "Sorted", "Boolean", [](NativeCall& c) { return Bool(stringList(c).Sorted()); },
            [](NativeCall& c) {
                stringList(c).SetSorted(c[0].b());
                return None();
            })
        .prop(
            "Duplicates", "TDuplicates", [](NativeCall& c) { return Int(stringList(c).Duplicates()); },
            [](NativeCall& c) {
                // A plain cast of the ordinal, which is valid only for the values 0 to 2 declared
                // in TDuplicates.
                stringList(c).SetDuplicates(rtl::TDuplicates(c[0].i()));
                return None();
            })
        .prop(
            "CaseSensitive", "Boolean", [](NativeCall& c) { return Bool(stringList(c).CaseSensitive()); },
            [](NativeCall& c) {
                stringList(c).SetCaseSensitive(c[0].b());
                return None();
            });
}

// ---- lists of objects ----

using ListNative = std::vector<Value>;

// Takes the index in full width so that the message shows the number the script passed, before any
// narrowing.
[[noreturn]] void listIndexError(qint64 index) {
    throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// Accepts 0 to size-1, or up to size with allowEnd, for inserting behind the last item. The size
// is made signed before 1 is subtracted: an empty list then has the upper limit -1 and rejects
// every index, where unsigned arithmetic would wrap to a huge limit.
size_t checkedIndex(const ListNative& l, qint64 index, bool allowEnd = false) {
    if (index < 0 || index > qint64(l.size()) - (allowEnd ? 0 : 1)) listIndexError(index);
    return size_t(index);
}

// Compares object identity, not content, and returns the first match, or -1 if there is none. An
// item that was added twice is found at its lower index.
qint64 indexIn(const ListNative& l, const Value& item) {
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i].obj() == item.obj()) return qint64(i);
    return -1;
}

void registerList(TPSPascalCompiler& x) {
    // The native side of a TList is a plain vector of script values. Nothing stops duplicates, and
    // removing an entry only destroys the Value in the vector, with no call to the object's Free.
    auto list = [](NativeCall& c) -> ListNative& { return *SelfNative<ListNative>(c); };
    ClassBuilder(x, "TList", "TObject")
        .method("constructor Create",
                [](NativeCall& c) { return NewNative<ListNative>(c, c.cls->name, new ListNative); })
        .method("function Add(Item: TObject): Integer",
                [list](NativeCall& c) {
                    list(c).push_back(c[0]);
                    return Int(qint64(list(c).size()) - 1);
                })
        .method("procedure Insert(Index: Integer; Item: TObject)",
                [list](NativeCall& c) {
                    ListNative& l = list(c);
                    // Index may equal Count, which appends: with 3 items, 3 is accepted and 4
                    // raises the error.
                    l.insert(l.begin() + qint64(checkedIndex(l, c[0].i(), true)), c[1]);
                    return None();
                })
        .method("procedure Delete(Index: Integer)",
                [list](NativeCall& c) {
                    ListNative& l = list(c);
                    l.erase(l.begin() + qint64(checkedIndex(l, c[0].i())));
                    return None();
                })
        .method("function Remove(Item: TObject): Integer",
                [list](NativeCall& c) {
                    ListNative& l = list(c);
                    const qint64 i = indexIn(l, c[0]);
                    // Removes the first occurrence only and returns the index it had. For an
                    // unknown item the list stays as it is and the result is -1.
                    if (i >= 0) l.erase(l.begin() + i);
                    return Int(i);
                })
        .method("procedure Clear",
                [list](NativeCall& c) {
                    list(c).clear();
                    return None();
                })
        .method("procedure Exchange(Index1, Index2: Integer)",
                [list](NativeCall& c) {
                    ListNative& l = list(c);
                    // Both indexes are checked while the arguments are evaluated, before the swap,
                    // so a bad one leaves the list unchanged.
                    std::swap(l[checkedIndex(l, c[0].i())], l[checkedIndex(l, c[1].i())]);
                    return None();
                })
        .method("procedure Move(CurIndex, NewIndex: Integer)",
                [list](NativeCall& c) {
                    ListNative& l = list(c);
                    // Both indexes are checked against the full list before it is changed.
                    // NewIndex is the item's final place: Move(0, 2) on A, B, C, D first leaves B,
                    // C, D and then gives B, C, A, D.
                    const size_t from = checkedIndex(l, c[0].i()), to = checkedIndex(l, c[1].i());
                    // Copied out first, as erase destroys the element.
                    Value item = l[from];
                    l.erase(l.begin() + qint64(from));
                    // The list is one shorter now, but to was at most the old size minus 1, so it
                    // is at worst the end, where insert is still valid.
                    l.insert(l.begin() + qint64(to), item);
                    return None();
                })
        .method("function IndexOf(Item: TObject): Integer",
                [list](NativeCall& c) { return Int(indexIn(list(c), c[0])); })
        .method("function First: TObject",
                [list](NativeCall& c) {
                    const ListNative& l = list(c);
                    // On an empty list the check fails and raises the index error for 0 instead of
                    // reading past the vector.
                    return l[checkedIndex(l, 0)];
                })
        .method("function Last: TObject",
                [list](NativeCall& c) {
                    const ListNative& l = list(c);
                    // An empty list gives the index -1, which the check turns into the index
                    // error.
                    return l[checkedIndex(l, qint64(l.size()) - 1)];
                })
        .prop("Count", "Integer", [list](NativeCall& c) { return Int(qint64(list(c).size())); })
        // read only: a list's items change through Add, Insert, Delete and the like
        .prop(
            "Items", "TObject Integer",
            [list](NativeCall& c) {
                const ListNative& l = list(c);
                return l[checkedIndex(l, c[0].i())];
            },
            NativeFn(), true);

    // Collections are the views of object-list properties (a grid's columns).
    ClassBuilder(x, "TCollectionItem", "TPersistent");
    auto collection = [](NativeCall& c) { return SelfAs<rtti::TObjectListView>(c); };
    // There is no constructor: scripts get a collection from the host. Its items are QObjects and
    // are wrapped when they are read, and TCollectionItem has to be registered first because Items
    // names it.
    ClassBuilder(x, "TCollection", "TPersistent")
        .prop("Count", "Integer", [collection](NativeCall& c) { return Int(collection(c)->Count()); })
        .prop(
            "Items", "TCollectionItem Integer",
            [collection](NativeCall& c) { return pascal::WrapQObject(*c.exec, collection(c)->Items(int(c[0].i()))); },
            NativeFn(), true);
}

// ---- components ----

vcl::TComponent* component(NativeCall& c) {
    // The component behind self. Without one a script error is raised, so callers use the result
    // without a null test.
    vcl::TComponent* comp = vcl::ComponentOf(SelfObject(c));
    if (!comp) c.exec->raiseError(pascal::erNullPointer, QStringLiteral("TComponent"));
    return comp;
}

// A null pointer becomes an empty value, which is how a script sees a component without an owner
// or a FindComponent that found nothing.
Value wrapComponent(NativeCall& c, vcl::TComponent* comp) {
    return comp ? pascal::WrapQObject(*c.exec, comp->AsObject()) : None();
}

void registerComponent(TPSPascalCompiler& x) {
    // The fallback Assign for classes that don't bring their own, as TStrings does. The lambda
    // spells out its Value result because its body has no return statement, and the deduced type
    // would be void.
    ClassBuilder(x, "TPersistent", "TObject")
        .method("procedure Assign(Source: TPersistent)",
                [](NativeCall& c) -> Value { CannotAssign(c, c.cls ? c.cls->name : QString()); });
    ClassBuilder(x, "TComponent", "TPersistent")
        .method("constructor Create(AOwner: TComponent)", CreateComponent)
        .method("procedure Free",
                [](NativeCall& c) {
                    // Freeing goes through the host's release() and not a direct delete. If self
                    // has no host object, the call has no effect.
                    if (pascal::HostObject* h = pascal::HostOf(c.self)) h->release();
                    return None();
                })
        .method("function FindComponent(const AName: string): TComponent",
                [](NativeCall& c) { return wrapComponent(c, component(c)->FindComponent(c[0].s())); })
        .method("procedure InsertComponent(AComponent: TComponent)",
                [](NativeCall& c) {
                    // An argument with no component behind it is skipped without an error.
                    if (vcl::TComponent* other = vcl::ComponentOf(pascal::QObjectOf(c[0]))) {
                        // Only a change of owner counts as a move and is checked; inserting a
                        // component again into its present owner is not. The check stands before
                        // the insertion, so an exception from it leaves the ownership as it was.
                        if (other->Owner() != component(c))
                            pascal::CheckScriptFreeRoad(other->AsObject(), pascal::ScriptFreeRoad::Move);
                        component(c)->InsertComponent(other);
                        // The component now belongs to its new owner, so the script's wrapper
                        // gives up ownership; otherwise both could destroy it. This follows the
                        // insertion, so if that throws, the wrapper keeps what it had.
                        if (auto* h = dynamic_cast<pascal::QObjectHost*>(pascal::HostOf(c[0]))) h->setOwned(false);
                    }
                    return None();
                })
        .method("procedure RemoveComponent(AComponent: TComponent)",
                [](NativeCall& c) {
                    if (vcl::TComponent* other = vcl::ComponentOf(pascal::QObjectOf(c[0])))
                        component(c)->RemoveComponent(other);
                    return None();
                })
        .method("procedure DestroyComponents",
                [](NativeCall& c) {
                    vcl::TComponent* comp = component(c);
                    // Has to come before the destruction, while an exception can still stop it
                    // with the owned components intact.
                    pascal::CheckScriptFreeRoad(comp->AsObject(), pascal::ScriptFreeRoad::DestroyComponents);
                    comp->DestroyComponents();
                    return None();
                })
        .qprop("Name", "string")
        .prop(
            "Tag", "NativeInt", [](NativeCall& c) { return Int(component(c)->Tag()); },
            [](NativeCall& c) {
                component(c)->SetTag(c[0].i());
                return None();
            })
        .prop("Owner", "TComponent", [](NativeCall& c) { return wrapComponent(c, component(c)->Owner()); })
        .prop("ComponentCount", "Integer", [](NativeCall& c) { return Int(component(c)->ComponentCount()); })
        .prop("ComponentIndex", "Integer", [](NativeCall& c) { return Int(component(c)->ComponentIndex()); })
        .prop("Components", "TComponent Integer",
              [](NativeCall& c) { return wrapComponent(c, component(c)->Components(int(c[0].i()))); });
}

} // namespace

// Registers the whole import. The order matters: registerComponent declares TPersistent, the
// parent of TStrings and TCollection, and the streams come before the string lists, whose methods
// take a TStream.
void ImportClasses(TPSPascalCompiler& x) {
    // Ties the C++ names of the host's view classes to script classes, so a list or collection
    // that comes from a host property has the members registered here. The text must match the
    // qualified C++ class name.
    pascal::RegisterScriptClassName("rtti::TStringsView", QStringLiteral("TStrings"));
    pascal::RegisterScriptClassName("rtti::TObjectListView", QStringLiteral("TCollection"));
    x.AddTypeS(QStringLiteral("TNotifyEvent"), QStringLiteral("procedure(Sender: TObject) of object"));
    registerComponent(x);
    registerStreams(x);
    registerStrings(x);
    registerList(x);
}

} // namespace psimports
