#pragma once
// INI files read and written the way Windows' profile functions do it, with Delphi's TCustomIniFile,
// TIniFile and TMemIniFile interfaces.
//
// Reading: a section's name runs from its '[' to the last ']' of the line; blanks (characters <= ' ') around
// section names, keys and values are trimmed; lines starting with ';' are comments; lines without '=' and lines
// before the first section are ignored; section and key names compare ignoring case by Unicode simple case folding
// (so "I" matches "i"; no Turkish folding). Names asked for or written lose the blanks at their ends, as names read
// do, so a name with blanks at its ends is found again under it.
// When a section name or a key occurs more than once, the first one wins, as with
// GetPrivateProfileString; later duplicates stay in the file untouched.
// In a UTF-8 file (by its byte-order mark or the encoding asked for) a line that is not UTF-8 is read in the
// ANSI code page, so a file that programs of both kinds have written reads whole.
// Writing: every line that is not changed is written back byte for byte (comments, unknown sections,
// blank lines, odd spacing, each line's own line break and the bytes of its encoding); writing a key the value
// it already has changes nothing; a changed key line becomes "key=value" in the file's encoding; a new key goes
// after the last key of its section, a new section at the end of the file; new lines end in CR LF. The file is
// always replaced through a temporary file and a rename, and a failed write keeps the old file.

#include "platform/rtl/CodePage.h"

#include <QString>
#include <memory>
#include <optional>

namespace rtl {

class TStrings;
struct TFormatSettings;
class IniDocument;

class TCustomIniFile {
public:
    explicit TCustomIniFile(QString fileName);
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;
    virtual ~TCustomIniFile();

    const QString& FileName() const { return m_fileName; }

    virtual QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const = 0;
    virtual void WriteString(const QString& section, const QString& ident, const QString& value) = 0;

    // Decimal or hexadecimal ("$1F", "0x1F") integer; `defaultValue` when missing or not an integer.
    int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
    void WriteInteger(const QString& section, const QString& ident, int value);
    // ReadInteger with the default 0/1, then non-zero is true: "0" false, "1" or "-5" true, "true" or
    // "yes" give the default. Written as "1" or "0".
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
    void WriteBool(const QString& section, const QString& ident, bool value);
    // Text conversions with the given settings (the process default settings when null): StrToFloat,
    // StrToDate, StrToDateTime, StrToTime; `defaultValue` when missing or when the text does not convert.
    double ReadFloat(const QString& section, const QString& ident, double defaultValue,
                     const TFormatSettings* settings = nullptr) const;
    double ReadDate(const QString& section, const QString& ident, double defaultValue,
                    const TFormatSettings* settings = nullptr) const;
    double ReadDateTime(const QString& section, const QString& ident, double defaultValue,
                        const TFormatSettings* settings = nullptr) const;
    double ReadTime(const QString& section, const QString& ident, double defaultValue,
                    const TFormatSettings* settings = nullptr) const;
    // FloatToStr, DateToStr, DateTimeToStr, TimeToStr.
    void WriteFloat(const QString& section, const QString& ident, double value,
                    const TFormatSettings* settings = nullptr);
    void WriteDate(const QString& section, const QString& ident, double value,
                   const TFormatSettings* settings = nullptr);
    void WriteDateTime(const QString& section, const QString& ident, double value,
                       const TFormatSettings* settings = nullptr);
    void WriteTime(const QString& section, const QString& ident, double value,
                   const TFormatSettings* settings = nullptr);

    // Key names of a section in file order (cleared first).
    virtual void ReadSection(const QString& section, TStrings& strings) const = 0;
    // Section names in file order, each once (cleared first).
    virtual void ReadSections(TStrings& strings) const = 0;
    // "key=value" per key of a section (cleared first).
    virtual void ReadSectionValues(const QString& section, TStrings& strings) const = 0;
    virtual void EraseSection(const QString& section) = 0;
    virtual void DeleteKey(const QString& section, const QString& ident) = 0;
    virtual void UpdateFile() = 0;

    // As Delphi's TCustomIniFile: a section exists when it has at least one key.
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;

protected:
    QString m_fileName;
};

// Keeps the file in memory: read once when created, written by UpdateFile only. Values are read as the
// file holds them (quotes kept).
class TMemIniFile : public TCustomIniFile {
public:
    // Encoding: a byte-order mark in the file always decides on reading; without one the file is read
    // in `encoding` (ANSI when not given). Writing uses `encoding` when given, else the encoding found,
    // with a byte-order mark for UTF-8 and UTF-16. A missing file is an empty one.
    explicit TMemIniFile(const QString& fileName, std::optional<TextEncoding> encoding = std::nullopt);
    ~TMemIniFile() override;

    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const override;
    void WriteString(const QString& section, const QString& ident, const QString& value) override;
    void ReadSection(const QString& section, TStrings& strings) const override;
    void ReadSections(TStrings& strings) const override;
    void ReadSectionValues(const QString& section, TStrings& strings) const override;
    void EraseSection(const QString& section) override;
    void DeleteKey(const QString& section, const QString& ident) override;
    // Writes the whole file (through a temporary file and a rename).
    void UpdateFile() override;

    // Drops every section and line.
    void Clear();
    // The file's lines as they would be written / replaces them all.
    void GetStrings(TStrings& strings) const;
    void SetStrings(const TStrings& strings);
    // Takes another file name; reloads from it when `reload`.
    void Rename(const QString& fileName, bool reload);
    TextEncoding Encoding() const { return m_encoding; }
    void SetEncoding(TextEncoding encoding) { m_encoding = encoding; }

private:
    void Load();
    std::unique_ptr<IniDocument> m_doc;
    std::optional<TextEncoding> m_givenEncoding;
    TextEncoding m_encoding = TextEncoding::Ansi;
};

// Works on the file itself like Windows' GetPrivateProfileString / WritePrivateProfileString: every
// call reads the file afresh and every write is stored at once. A value enclosed in matching single or
// double quotes is read without them.
class TIniFile : public TCustomIniFile {
public:
    // Without a byte-order mark the file is read in `encoding`; writes keep a byte-order mark found in the
    // file and otherwise use `encoding` (ANSI by default, as the profile functions).
    explicit TIniFile(const QString& fileName, TextEncoding encoding = TextEncoding::Ansi);
    ~TIniFile() override;

    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const override;
    void WriteString(const QString& section, const QString& ident, const QString& value) override;
    void ReadSection(const QString& section, TStrings& strings) const override;
    void ReadSections(TStrings& strings) const override;
    void ReadSectionValues(const QString& section, TStrings& strings) const override;
    void EraseSection(const QString& section) override;
    void DeleteKey(const QString& section, const QString& ident) override;
    // Nothing is pending: writes are stored at once.
    void UpdateFile() override;

private:
    IniDocument LoadDocument(TextEncoding* found) const;
    void Store(const IniDocument& doc, TextEncoding found) const;
    TextEncoding m_encoding;
};

} // namespace rtl
