// The records of a data set to and from text: the record file (one INI section per record), an XML document
// whose values are SQL literals, and a two-level XML table file loaded into a memory table.

#include "general/RyGenelU.h"
#include "general/RyGenelU_Text.h"

#include "core/RyXML.h"
#include "data/RyMemoryData.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/StrCase.h"
#include "platform/rtl/StringList.h"
#include "platform/win/DriveMap.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>
#include <map>

using namespace data;

namespace general {

namespace {

using db::TFieldType;

bool IsFloatField(TFieldType t) {
    return t == TFieldType::ftFloat || t == TFieldType::ftCurrency;
}

// Scaled decimal columns (NUMERIC, DECIMAL) hold amounts: written like currency, kept exact as text.
bool IsDecimalField(TFieldType t) {
    return t == TFieldType::ftBCD || t == TFieldType::ftFMTBcd;
}

// A number's text in the user's format with "." as its decimal separator, and back.
QString DotDecimal(QString text) {
    return text.replace(rtl::DefaultFormatSettings().DecimalSeparator, QLatin1Char('.'));
}
// Needed before StrToFloat, which reads the user's format: with a decimal comma, "1234.5" becomes
// "1234,5".
QString UserDecimal(QString text) {
    return text.replace(QLatin1Char('.'), rtl::DefaultFormatSettings().DecimalSeparator);
}

bool IsDateField(TFieldType t) {
    return t == TFieldType::ftDate || t == TFieldType::ftTime || t == TFieldType::ftDateTime ||
           t == TFieldType::ftTimeStamp;
}

bool IsIntegerField(TFieldType t) {
    return t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftWord ||
           t == TFieldType::ftAutoInc || t == TFieldType::ftLargeint;
}

// The user's number format with "." as its decimal separator: numbers as the record file and SQL write them.
rtl::TFormatSettings DotSettings() {
    // Both separators are set together: a user format that groups with "." would otherwise have
    // the same character for both.
    rtl::TFormatSettings fs = rtl::DefaultFormatSettings();
    fs.DecimalSeparator = QLatin1Char('.');
    fs.ThousandSeparator = QLatin1Char(',');
    return fs;
}

// One field's value as the record file keeps it.
QString RecordValue(const db::TField* field) {
    // Null is kept as an empty value, and the loader skips empty values, so the field comes back
    // as Append left it.
    if (field->IsNull()) return QString();
    const TFieldType type = field->DataType();
    if (type == TFieldType::ftBoolean) return field->AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    if (IsFloatField(type) || IsDecimalField(type)) return DotDecimal(field->AsString());
    // A date is kept as its day number with the time as the fraction, so .25 is 06:00. This does
    // not depend on the user's date format.
    if (IsDateField(type)) return rtl::FloatToStr(field->AsDateTime(), DotSettings());
    // Line breaks as the component encodes them, but every "&" kept.
    return ops::ReplaceLineBreaks(field->AsString(), QStringLiteral("^M"))
        .replace(QLatin1Char(' '), QLatin1String("^B"));
}

// Sets a field from its record-file value; false when the value does not convert (the field is left alone).
bool SetRecordValue(db::TField* field, const QString& value, const TRyGenelCmp& genel) {
    // Reverses RecordValue type by type, so a change to one needs the same change in the other.
    // Integers have no branch of their own and go through the text branch at the end.
    const TFieldType type = field->DataType();
    try {
        if (IsFloatField(type)) {
            field->SetAsFloat(rtl::StrToFloat(UserDecimal(value)));
        } else if (IsDecimalField(type)) {
            // Set as text, because a trip through a double could change the last digits of an
            // amount.
            field->SetAsString(UserDecimal(value));
        } else if (IsDateField(type)) {
            field->SetAsDateTime(rtl::StrToFloat(UserDecimal(value)));
        } else if (type == TFieldType::ftBoolean) {
            field->SetAsBoolean(genel.StrToBoolean(value, QStringLiteral("1"), QStringLiteral("0"), false));
        } else {
            field->SetAsString(
                genel.DecodeLineBreak(value, QStringLiteral("^M")).replace(QLatin1String("^B"), QLatin1String(" ")));
        }
        return true;
    } catch (const rtl::Exception&) {
        // The exception stops here, so one unreadable value costs its own field and not the rest
        // of the record.
        return false;
    }
}

// Runs `work` with the data set's controls disabled, enabling them again however it ends.
template <typename Work> void WithControlsDisabled(db::TDataSet* ds, Work&& work) {
    ds->DisableControls();
    try {
        work();
    } catch (...) {
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
}

// The date literal of the SQL builders, its time (when it goes in) with the separator of `timeSeparator`.
QString DateLiteral(const TRyGenelCmp& genel, double value, QChar timeSeparator) {
    QString text = genel.SQLTarihCevir(value, QStringLiteral("NULL"), TRyGenelCmp::adtDefault);
    // Only what follows the first blank is changed, so dots in the date part stay. With "." as the
    // separator, a time of 10:30:00 becomes 10.30.00. Text without a blank, such as NULL or a date
    // alone, passes unchanged.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    for (qsizetype i = blank + 1; blank > 0 && i < text.size(); ++i)
        if (text[i] == u'.' || text[i] == u':') text[i] = timeSeparator;
    return text;
}

QString XmlValue(const TRyGenelCmp& genel, const db::TField* field, QChar timeSeparator) {
    const TFieldType type = field->DataType();
    if (IsIntegerField(type)) return QString::number(field->AsLargeInt());
    if (IsFloatField(type) || type == TFieldType::ftExtended)
        return genel.SQLSayiCevirIns(field->AsFloat(), QStringLiteral("NULL"));
    // A decimal column's exact text, not its nearest double.
    if (IsDecimalField(type))
        return field->AsFloat() == 0 ? QStringLiteral("NULL") : rtl::QuotedStr(DotDecimal(field->AsString()));
    if (IsDateField(type)) return DateLiteral(genel, field->AsDateTime(), timeSeparator);
    // Other types go out as plain text without SQL quotes; the XML writer escapes the markup
    // characters.
    return field->AsString();
}

// The characters XML 1.0 allows at the start of a name, without ":". The gaps between the ranges
// are deliberate: 0xD7 and 0xF7, for example, are the multiplication and division signs.
bool IsNameStartChar(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

// Digits, "-", "." and combining marks are allowed after the first character, so XmlElementName
// has to know which position it is filling.
bool IsNameChar(char32_t c) {
    return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// "_x" + four hex digits + "_" at `i`: the escape of one character in an element name.
bool IsNameEscape(const QString& s, qsizetype i) {
    // An escape is exactly seven characters long, such as "_x0020_", and the length test comes
    // first so that the indexes stay inside the string. Hex digits of either case are accepted,
    // although XmlElementName writes capitals.
    if (i + 7 > s.size() || s[i] != u'_' || s[i + 1] != u'x' || s[i + 6] != u'_') return false;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const char16_t c = s[k].unicode();
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// A field name as an element name: a character that may not stand where it is (and ":", kept out of
// namespaces) becomes "_x" + its four hex digits + "_"; so does an underscore that would start such an escape.
QString XmlElementName(const QString& field) {
    // "Net Price" becomes "Net_x0020_Price" and "1A" becomes "_x0031_A". A field really named
    // "A_x0020_" becomes "A_x005F_x0020_", which FieldNameOfElement turns back into the same name
    // instead of "A" and a blank.
    QString out;
    const QList<uint> chars = field.toUcs4();
    // Two positions run side by side: i counts whole characters, while at counts UTF-16 units and
    // is the one that indexes field. They part after a character above 0xFFFF, which takes two
    // units.
    for (qsizetype i = 0, at = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        const qsizetype width = c > 0xFFFF ? 2 : 1;
        // An empty `out` marks the first position, where the stricter rule applies. An escape
        // fills `out` too, so the character after it is judged as a later one.
        const bool fits = c != ':' && (out.isEmpty() ? IsNameStartChar(c) : IsNameChar(c));
        if (fits && !(c == '_' && IsNameEscape(field, at))) {
            out += QString::fromUcs4(&c, 1);
        } else {
            // One escape per UTF-16 unit, since four hex digits hold no more; a character above
            // 0xFFFF is written as two.
            for (qsizetype k = at; k < at + width; ++k)
                out += QStringLiteral("_x") +
                       QStringLiteral("%1").arg(uint(field[k].unicode()), 4, 16, QLatin1Char('0')).toUpper() +
                       QLatin1Char('_');
        }
        at += width;
    }
    return out;
}

// The field name of an element name: its escapes decoded.
QString FieldNameOfElement(const QString& element) {
    QString out;
    for (qsizetype i = 0; i < element.size();) {
        if (IsNameEscape(element, i)) {
            out += QChar(char16_t(element.mid(i + 2, 4).toUShort(nullptr, 16)));
            // The whole escape is stepped over, so a decoded underscore is not taken as the start
            // of another escape.
            i += 7;
        } else {
            out += element[i++];
        }
    }
    return out;
}

// Text and comments between the elements are left out, so callers see just the records or the
// values.
QList<QDomElement> ChildElements(const QDomNode& parent) {
    QList<QDomElement> out;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        out << e;
    return out;
}

} // namespace

// Returns the record text whether or not a file is written; a blank FileName gives the text alone,
// which JvMemoryLoadFromFile accepts as its Value. A null, closed or empty data set gives empty
// text, and a named file is still written.
QString TRyGenelCmp::JvMemorySaveToFile(db::TDataSet* MemT, const QString& FileName, bool AllRecords) {
    const QString file = win::LocalPath(FileName);
    if (!file.trimmed().isEmpty()) QFile::remove(file);
    rtl::TStringList lines;
    auto writeRecord = [&] {
        // The record number keeps the section names apart; the loader uses them to find the
        // sections and does not read the number back.
        lines.Add(QStringLiteral("[RecNo%1]").arg(MemT->RecNo()));
        for (const db::TField* field : MemT->Fields())
            lines.Add(field->FieldName() + QLatin1Char('=') + RecordValue(field));
        lines.Add(QString());
    };
    if (MemT && MemT->Active()) {
        if (AllRecords) {
            // The walk moves the cursor, so the position is kept and restored while the controls
            // are still disabled. The bookmark is tested first, as it may no longer be valid.
            const db::TBookmark position = MemT->GetBookmark();
            WithControlsDisabled(MemT, [&] {
                for (MemT->First(); !MemT->Eof(); MemT->Next())
                    writeRecord();
                if (position && MemT->BookmarkValid(position)) MemT->GotoBookmark(position);
            });
        } else if (!MemT->IsEmpty()) {
            writeRecord();
        }
    }
    if (!file.trimmed().isEmpty()) {
        lines.SetWriteBOM(true);
        lines.SaveToFile(file, rtl::TextEncoding::UTF8);
    }
    return lines.Text();
}

// Each section becomes one appended record. Value, when it is not blank, takes the place of the
// file's content. The data set is opened, and emptied if asked, even when there turns out to be
// nothing to load.
void TRyGenelCmp::JvMemoryLoadFromFile(db::TDataSet* MemT, const QString& FileName, const QString& Value,
                                       bool AEmptyTable) {
    if (!MemT) return;
    MemT->Open();
    // Emptying works for TRyMemoryData alone; with another data set the loaded records are added
    // to those already there.
    if (auto* memory = qobject_cast<TRyMemoryData*>(MemT); memory && AEmptyTable) memory->EmptyTable();
    const QString path = win::LocalPath(FileName);
    if (!QFileInfo::exists(path) && Value.trimmed().isEmpty()) return;
    // An empty name when the file does not exist: the INI object then starts empty and is filled
    // from Value.
    rtl::TMemIniFile file(QFileInfo::exists(path) ? path : QString(), rtl::TextEncoding::UTF8);
    if (!Value.trimmed().isEmpty()) {
        rtl::TStringList text;
        text.SetText(Value);
        file.SetStrings(text);
    }
    WithControlsDisabled(MemT, [&] {
        rtl::TStringList sections, values;
        file.ReadSections(sections);
        for (int s = 0; s < sections.Count(); ++s) {
            MemT->Append();
            file.ReadSectionValues(sections[s], values);
            for (int i = 0; i < values.Count(); ++i) {
                const QString value = values.ValueFromIndex(i);
                db::TField* field = MemT->FindField(values.Names(i));
                // Names without a field are skipped, so a file from a data set with other columns
                // still loads what matches. The result is ignored on purpose: a value that does
                // not convert leaves its field alone.
                if (field && !value.isEmpty()) SetRecordValue(field, value, *this);
            }
            MemT->Post();
        }
        MemT->First();
    });
}

bool TRyGenelCmp::DataSetToXml(db::TDataSet* ADataSet, rtl::TStringList* AXmlList, TDatabaseType ADatabaseType) {
    if (!ADataSet || !ADataSet->Active() || ADataSet->IsEmpty()) return false;
    // Passed down to DateLiteral: SQL Server gets 10:30:00, other databases 10.30.00.
    const QChar timeSeparator = ADatabaseType == dbtSQLServer ? QLatin1Char(':') : QLatin1Char('.');
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"); // the writer breaks the line
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    WithControlsDisabled(ADataSet, [&] {
        writer.writeStartElement(QStringLiteral("ITEMS"));
        for (ADataSet->First(); !ADataSet->Eof(); ADataSet->Next()) {
            writer.writeStartElement(QStringLiteral("ITEM"));
            for (const db::TField* field : ADataSet->Fields())
                writer.writeTextElement(XmlElementName(field->FieldName()), XmlValue(*this, field, timeSeparator));
            writer.writeEndElement();
        }
        writer.writeEndElement();
        writer.writeEndDocument();
        // The data set is left on its first record, not where the caller had it.
        ADataSet->First();
    });
    if (AXmlList) AXmlList->SetText(xml);
    return true;
}

// Loads in two passes over the same elements: the first collects the columns and their widths, the
// second appends the records. A missing file raises to the caller; failures after that are
// swallowed, and LastXMLFile changes only when the table element was found.
void TRyGenelCmp::CreateXMLToDataSet(QDomDocument* XMLDoc, const QString& XMLName, TRyMemoryData* DataSet,
                                     const QString& ParentNodeName, const QString& NodeName, QString& LastXMLFile) {
    if (NodeName.isEmpty() || !DataSet) return;
    const QString path = win::LocalPath(XMLName);
    if (!QFileInfo::exists(path))
        throw rtl::Exception(QStringLiteral("Gerekli XML dosyası bulunamadı.\r\nRequired XML file not found.\r\n\"") +
                             XMLName + QLatin1Char('"'));
    QDomDocument own;
    // A caller that passes its own document finds the parsed XML in it afterwards.
    QDomDocument& doc = XMLDoc ? *XMLDoc : own;
    bool reachedTable = false;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) throw rtl::EFOpenError(file.errorString());
        const QByteArray bytes = file.readAll();
        // Runs on the raw bytes before the parser sees them; if it raises, the data set has not
        // been touched yet.
        core::RefuseDocumentType(bytes);
        if (!doc.setContent(bytes)) throw core::EXMLDocError(QStringLiteral("XML okunamadı"));
        // Closed only once the XML has parsed, so an unreadable file leaves the old data in place.
        DataSet->Close();
        // The loop relies on a deleted field taking itself off the data set's list; without that
        // it would not end.
        while (DataSet->FieldCount() > 0)
            delete DataSet->Fields()[DataSet->FieldCount() - 1];

        const QDomElement root = doc.documentElement();
        QDomElement parent = ParentNodeName.isEmpty() ? QDomElement() : root.firstChildElement(ParentNodeName);
        if (parent.isNull()) parent = root;
        // When no child has the name, the root stands in, and this test lets it through only if
        // the root itself is called ParentNodeName.
        if (parent.tagName() != ParentNodeName) return;
        const QDomElement table = parent.firstChildElement(NodeName);
        if (table.isNull()) return;
        reachedTable = true;

        // Columns keep the order in which they first appear, and each is as wide as its longest
        // text: "AB" in one record and "ABCDE" in the next give a size of 5. A value missing from
        // the first record still gets its column.
        QStringList names;
        std::map<QString, int> lengths;
        for (const QDomElement& record : ChildElements(table))
            for (const QDomElement& value : ChildElements(record)) {
                const QString name = FieldNameOfElement(value.tagName());
                if (!lengths.count(name)) names << name;
                lengths[name] = std::max(lengths[name], int(value.text().size()));
            }
        for (const QString& name : names) {
            // The data set owns the field. All columns are strings, as the XML gives no types.
            auto* field = new db::TStringField(DataSet);
            field->SetFieldName(name);
            field->SetSize(lengths[name]);
            field->SetDataSet(DataSet);
        }
        DataSet->Open();
        WithControlsDisabled(DataSet, [&] {
            for (const QDomElement& record : ChildElements(table)) {
                DataSet->Append();
                for (const QDomElement& value : ChildElements(record))
                    DataSet->FieldByName(FieldNameOfElement(value.tagName()))->SetAsString(value.text());
                DataSet->Post();
            }
            DataSet->First();
        });
    } catch (const std::exception&) {
        // As the family's loader: a table that does not fit is left as far as it got.
    }
    if (!reachedTable) return;
    // A failure above can come before Open, so it is tried once more with whatever fields were
    // made.
    if (!DataSet->Active()) {
        try {
            DataSet->Open();
        } catch (const std::exception&) {
        }
    }
    // Records which table was loaded: "geo.xml" with "Tables" and "City" gives
    // "geo.xml_Tables_City".
    LastXMLFile = QFileInfo(path).fileName() + QLatin1Char('_') + ParentNodeName + QLatin1Char('_') + NodeName;
}

} // namespace general
