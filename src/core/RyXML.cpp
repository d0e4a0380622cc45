/*
 * Reads, checks, edits and writes XML on top of QDomDocument. Incoming text or bytes are first
 * scanned for a document type, then parsed, then walked to check the names; a failure in these
 * steps is thrown as EXMLDocError. TRyXML holds one document with an active flag, finds elements
 * by a path of names below the root and works on their text. Saving turns the document into text
 * and then into bytes of the encoding its declaration names, and XmlBytesText goes the other way.
 */
#include "core/RyXML.h"

#include "platform/rtl/StrCase.h"
#include "platform/rtl/TextFile.h"
#include "platform/win/DriveMap.h"

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <optional>

namespace core {

namespace {

// Takes whole code points, so surrogate pairs must be joined first, as toUcs4 does in IsXmlName.
bool IsNameStart(char32_t c) {
    return c == u':' || c == u'_' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || c == 0x200C || c == 0x200D || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
    return IsNameStart(c) || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || c == 0x203F || c == 0x2040;
}

} // namespace

bool IsXmlName(const QString& name) {
    const QList<uint> chars = name.toUcs4(); // a lone surrogate becomes U+FFFD
    if (chars.isEmpty() || !IsNameStart(chars.front())) return false;
    for (const uint c : chars)
        if (!IsNameChar(c)) return false;
    return true;
}

// The reader takes "<?target?>" without looking at the target's characters, but checks them (more strictly than
// the names of elements) once data or a blank follows it, as it does in what the writer makes.
bool IsXmlInstructionTarget(const QString& target) {
    if (!IsXmlName(target)) return false;
    // The blank after the target makes the reader check it, and the empty root element is there
    // because a document without one is an error in itself. The IsXmlName test comes first so that
    // a target holding markup cannot alter this small document.
    QXmlStreamReader r(QStringLiteral("<?%1 ?><r/>").arg(target));
    while (!r.atEnd())
        r.readNext();
    return !r.hasError();
}

namespace {

void RefuseName(const QString& name) {
    throw EXMLDocError(QStringLiteral("\"%1\" is not a valid XML name").arg(name));
}

// The reader lets through names that no writer can give back readably (control characters, NUL): such a
// document is refused as a whole.
void CheckNames(const QDomDocument& doc) {
    QDomNode n = doc.firstChild();
    while (!n.isNull()) {
        if (n.isElement()) {
            if (!IsXmlName(n.nodeName())) RefuseName(n.nodeName());
            const QDomNamedNodeMap attributes = n.attributes();
            for (int i = 0; i < attributes.count(); ++i)
                if (!IsXmlName(attributes.item(i).nodeName())) RefuseName(attributes.item(i).nodeName());
        } else if (n.isProcessingInstruction() && n.nodeName() != u"xml" /* the declaration */ &&
                   !IsXmlInstructionTarget(n.nodeName())) {
            RefuseName(n.nodeName());
        }
        // depth first, without recursion: documents may nest deeply
        if (!n.firstChild().isNull()) {
            n = n.firstChild();
            continue;
        }
        // Climbs to the nearest ancestor with a next sibling. In <a><b/><c/></a> the walk visits
        // a, b and c, then climbs through a and the document to a null node, which ends the outer
        // loop.
        while (!n.isNull() && n.nextSibling().isNull())
            n = n.parentNode();
        if (!n.isNull()) n = n.nextSibling();
    }
}

// Serves both text and bytes; with bytes, the parser works out the encoding from the data itself.
template <class Source> void Parse(QDomDocument& doc, const Source& source) {
    QString message;
    int line = 0, column = 0;
    if (!doc.setContent(source, &message, &line, &column))
        throw EXMLDocError(QStringLiteral("%1 (satır %2, sütun %3)").arg(message).arg(line).arg(column));
    // Runs after parsing, since it needs the finished tree; the callers in TRyXML parse into a
    // fresh document, so a refusal here leaves their old one in place.
    CheckNames(doc);
}

} // namespace

namespace {

// The reader reports a declaration as one token, before it expands anything it declares. A text that breaks
// off before one is refused by the parser anyway.
template <class Source> void RefuseDocumentTypeIn(const Source& source) {
    QXmlStreamReader r(source);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::DTD) throw EXMLDocError(QStringLiteral("DTD is prohibited"));
}

} // namespace

void RefuseDocumentType(const QString& text) {
    RefuseDocumentTypeIn(text);
}

void RefuseDocumentType(const QByteArray& bytes) {
    RefuseDocumentTypeIn(bytes);
}

void ParseXmlText(QDomDocument& doc, const QString& text) {
    // Must come before Parse, so that the DOM parser is not given a text that declares entities.
    RefuseDocumentType(text);
    Parse(doc, text);
}

void ParseXmlBytes(QDomDocument& doc, const QByteArray& bytes) {
    RefuseDocumentType(bytes);
    Parse(doc, bytes);
}

namespace {

// Looks at direct children only and returns the first match, so later siblings of the same name
// are not reached. A null parent has no children and gives a null node.
QDomNode FirstNamed(const QDomNode& parent, const QString& name) {
    for (QDomNode n = parent.firstChild(); !n.isNull(); n = n.nextSibling())
        if (rtl::SameText(n.nodeName(), name)) return n;
    return QDomNode();
}

// The element's single text content; elements holding other elements are refused.
void CheckTextOnly(const QDomElement& e) {
    for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling())
        if (!n.isText() && !n.isCDATASection() && !n.isComment())
            throw EXMLDocError(QStringLiteral("Element \"%1\" does not contain a single text node").arg(e.tagName()));
}

// Existing CRLF pairs are reduced to LF first, or they would end up as CR CR LF. "a\r\nb" becomes
// "a\nb\n" and then "a\r\nb\r\n"; an empty text becomes a single line break.
QString ToCrLfLines(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!text.endsWith(QLatin1Char('\n'))) text.append(QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

} // namespace

QString XmlDeclarationValue(const QString& text, const QString& name) {
    // the declaration only, not an instruction whose target merely starts with "xml"
    static const QRegularExpression decl(QStringLiteral("^\\s*<\\?xml(\\s[^?]*)\\?>"));
    static const QRegularExpression value(QStringLiteral("\\b([A-Za-z]+)\\s*=\\s*[\"']([^\"']*)[\"']"));
    // For <?xml version="1.0" encoding="UTF-8"?> the captured part is the two attributes; the loop
    // passes version and returns UTF-8 for "encoding". Names are compared with case. An empty
    // result can mean no declaration, no such attribute or an empty value.
    const auto m = decl.match(text);
    if (!m.hasMatch()) return QString();
    for (auto it = value.globalMatch(m.captured(1)); it.hasNext();) {
        const auto v = it.next();
        if (v.captured(1) == name) return v.captured(2).trimmed();
    }
    return QString();
}

namespace {

// Where a character stands in the text: in text or an attribute value a character reference can stand for it.
class XmlPlaces {
public:
    // Keeps a reference to the text, which must outlive this object, and starts outside any
    // markup.
    explicit XmlPlaces(const QString& text) : m_text(text) {}
    // Moves on to the character at `i` (called for every index in order); true when it may be a reference.
    bool ReferenceAllowed(qsizetype i) {
        const QChar c = m_text[i];
        switch (m_place) {
        case Raw:
            // m_rawEnd is the first index after the section. In "<!--a-->b" it is 8, so indexes 0
            // to 7 give false. Index 8 then falls through to be examined as text, since another
            // section may start right there.
            if (i < m_rawEnd) return false;
            m_place = Text;
            [[fallthrough]];
        case Text:
            // The comment and CDATA openings have to be tested before the plain "<!", which would
            // match them too and end the section at the first ">".
            if (At(i, u"<!--"))
                Skip(i, 4, u"-->");
            else if (At(i, u"<![CDATA["))
                Skip(i, 9, u"]]>");
            else if (At(i, u"<?"))
                Skip(i, 2, u"?>");
            else if (At(i, u"<!"))
                Skip(i, 2, u">");
            else if (c == u'<')
                m_place = Markup;
            // False for a character that has just opened a section or a tag, since the place has
            // changed by now.
            return m_place == Text;
        case Markup:
            if (c == u'"' || c == u'\'') {
                m_quote = c;
                m_place = Quoted;
            } else if (c == u'>') {
                m_place = Text;
            }
            return false;
        case Quoted:
            // Only the quote that opened the value closes it; the other kind and ">" are part of
            // the value.
            if (c != m_quote) return true;
            m_place = Markup;
            return false;
        }
        return false;
    }

private:
    enum Place { Text, Markup, Quoted, Raw };
    bool At(qsizetype i, std::u16string_view s) const { return QStringView(m_text).mid(i).startsWith(QStringView(s)); }
    // A comment, CDATA section or instruction from `i` to the end of its closing text.
    void Skip(qsizetype i, qsizetype openLength, std::u16string_view end) {
        m_place = Raw;
        // The search starts after the opening text so that the two cannot overlap: in "<!-->" the
        // "-->" at index 2 does not close the comment. A section that is never closed runs to the
        // end of the text.
        const qsizetype found = m_text.indexOf(QStringView(end), i + openLength);
        m_rawEnd = found < 0 ? m_text.size() : found + qsizetype(end.size());
    }
    const QString& m_text;
    Place m_place = Text;
    QChar m_quote;
    qsizetype m_rawEnd = 0;
};

} // namespace

QByteArray XmlTextBytes(const QString& text) {
    const QString name = XmlDeclarationValue(text, QStringLiteral("encoding"));
    if (name.isEmpty() || name.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0) return text.toUtf8();
    // These encodings get a byte-order mark because XmlBytesText depends on it: its search for the
    // declaration reads the bytes as single characters.
    const bool wide = name.startsWith(QLatin1String("UTF-16"), Qt::CaseInsensitive) ||
                      name.startsWith(QLatin1String("UTF-32"), Qt::CaseInsensitive);
    const auto flags = wide ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default;
    QStringEncoder encoder(name.toLatin1().constData(), flags);
    if (!encoder.isValid()) throw EXMLDocError(QStringLiteral("Unknown encoding \"%1\"").arg(name));
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError()) return bytes;

    // Some characters have no byte in the encoding: each is written as a reference where XML allows one.
    QString out;
    out.reserve(text.size());
    XmlPlaces places(text);
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is treated as one character, so U+1F600 becomes the single reference
        // &#128512; and the index moves on by two.
        const char32_t c = QChar::isHighSurrogate(text[i].unicode()) && i + 1 < text.size()
                               ? QChar::surrogateToUcs4(text[i], text[i + 1])
                               : char32_t(text[i].unicode());
        const qsizetype n = c > 0xFFFF ? 2 : 1;
        // Called even when the character turns out to be encodable, because the tracker has to see
        // the markup to know where the next characters stand.
        const bool reference = places.ReferenceAllowed(i);
        // A new encoder for each character, since the error state of a used one would carry over
        // to the next.
        QStringEncoder probe(name.toLatin1().constData());
        const QByteArray probed = probe.encode(QStringView(text).mid(i, n)); // encodes only when converted
        if (!probe.hasError() && !probed.isEmpty()) {
            out += QStringView(text).mid(i, n);
        } else if (reference) {
            // In ISO-8859-1, for example, the euro sign U+20AC becomes &#8364;.
            out += QStringLiteral("&#%1;").arg(uint(c));
        } else {
            // Names, comments, CDATA sections and instructions cannot hold a reference, so such a
            // character there stops the conversion.
            throw EXMLDocError(QStringLiteral("Character U+%1 cannot be written in the encoding \"%2\"")
                                   .arg(uint(c), 4, 16, QLatin1Char('0'))
                                   .arg(name));
        }
        i += n;
    }
    // The first encoder is left in its error state, so the final text gets a fresh one with the
    // same byte-order mark flag.
    QStringEncoder again(name.toLatin1().constData(), flags);
    return again.encode(out);
}

QString XmlBytesText(const QByteArray& bytes) {
    std::optional<QStringDecoder> decoder;
    // A byte-order mark takes precedence over the declaration, which is not read in that case.
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        decoder.emplace(*bom);
    } else {
        // The declaration is ASCII in every encoding that has no byte-order mark.
        const QString name =
            XmlDeclarationValue(QString::fromLatin1(bytes.left(bytes.indexOf('>') + 1)), QStringLiteral("encoding"));
        // Without any ">" indexOf gives -1, so left(0) is empty, no name is found and the bytes
        // are read as UTF-8.
        if (name.isEmpty())
            decoder.emplace(QStringConverter::Utf8);
        else
            decoder.emplace(name.toLatin1().constData());
    }
    // An unknown encoding and undecodable bytes both give an empty string, which callers cannot
    // tell from empty input.
    if (!decoder->isValid()) return QString();
    const QString text = decoder->decode(bytes);
    return decoder->hasError() ? QString() : text;
}

// The file is opened under the path LocalPath returns, while the error text is made with the name
// the caller gave.
QByteArray ReadXmlFile(const QString& fileName) {
    QFile f(win::LocalPath(fileName));
    if (const QString error = rtl::OpenFileError(f, QIODevice::ReadOnly, fileName); !error.isEmpty())
        throw EXMLDocError(error);
    return f.readAll();
}

void SaveXmlTextToFile(const QString& fileName, const QString& text) {
    // Converted before the file is touched, so a character or encoding that cannot be written
    // leaves the existing file as it was.
    const QByteArray bytes = XmlTextBytes(text);
    QString reason;
    if (!rtl::TrySaveBytesToFile(win::LocalPath(fileName), bytes, &reason))
        throw EXMLDocError(rtl::CreateErrorText(fileName, reason));
}

void CheckActiveDocument(bool active) {
    if (!active) throw EXMLDocError(QStringLiteral("No active document"));
}

TRyXML::TRyXML(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner), m_doc(std::make_unique<QDomDocument>()) {}

TRyXML::~TRyXML() = default;

void TRyXML::LoadFromText(const QString& AText) {
    // Cleared first, so a load that throws leaves the object inactive. m_doc then still holds the
    // previous document, which the active flag keeps from being used; it is replaced only once the
    // new one has passed every check.
    m_active = false;
    auto doc = std::make_unique<QDomDocument>();
    ParseXmlText(*doc, AText);
    m_doc = std::move(doc);
    m_active = true;
}

void TRyXML::NewXML(const QString& AXmlName) {
    // The single arg() call fills both places of %1, the opening and the closing tag. The made
    // text passes the same checks as any loaded one.
    LoadFromText(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<%1>\r\n</%1>").arg(AXmlName));
}

void TRyXML::LoadFromFile(const QString& AFileName) {
    m_active = false;
    // A file that cannot be read also leaves the object inactive, as the flag is already down.
    const QByteArray bytes = ReadXmlFile(AFileName);
    auto doc = std::make_unique<QDomDocument>();
    ParseXmlBytes(*doc, bytes);
    m_doc = std::move(doc);
    m_active = true;
}

QString TRyXML::XMLText() const {
    return m_active ? ToCrLfLines(m_doc->toString(2)) : QString();
}

void TRyXML::SaveToFile(const QString& AFileName) {
    // Needed because XMLText gives an empty string for an inactive object, which would otherwise
    // be saved as the file's contents.
    CheckActiveDocument(m_active);
    SaveXmlTextToFile(AFileName, XMLText());
}

// The path starts below the root, which is not named in it: {"A","B"} means child B of the root's
// child A, and an empty path gives the root itself. `out` is left untouched when a name is
// missing.
bool TRyXML::Find(const QStringList& path, QDomElement& out) const {
    if (!m_active) return false;
    QDomNode cur = m_doc->documentElement();
    for (const QString& name : path) {
        cur = FirstNamed(cur, name);
        if (cur.isNull()) return false;
    }
    out = cur.toElement();
    // FirstNamed can return a node that is not an element, such as a processing instruction; that
    // counts as not found.
    return !out.isNull();
}

bool TRyXML::NodeExists(const QStringList& ANodes) const {
    QDomElement e;
    return Find(ANodes, e);
}

// A missing element and an empty one both give an empty string; NodeExists tells them apart. An
// element with child elements throws instead.
QString TRyXML::GetValue(const QStringList& ANodes, const QString& ANodeName) const {
    QDomElement parent;
    if (!Find(ANodes, parent)) return QString();
    const QDomElement e = FirstNamed(parent, ANodeName).toElement();
    if (e.isNull()) return QString();
    CheckTextOnly(e);
    return e.text();
}

// Changes existing elements only and returns false when the path or the element is missing;
// AddNode is the way to create one.
bool TRyXML::SetValue(const QStringList& ANodes, const QString& ANodeName, const QString& ANodeValue) {
    QDomElement parent;
    if (!Find(ANodes, parent)) return false;
    QDomElement e = FirstNamed(parent, ANodeName).toElement();
    if (e.isNull()) return false;
    CheckTextOnly(e);
    // Removes comments and CDATA sections along with the text, so the new value is the only child.
    while (!e.firstChild().isNull())
        e.removeChild(e.firstChild());
    // The value is stored as plain text and escaped on writing, so "a<b" cannot turn into markup.
    e.appendChild(m_doc->createTextNode(ANodeValue));
    return true;
}

// Appends even when a child of that name exists; GetValue and SetValue then still work on the
// first one.
bool TRyXML::AddNode(const QStringList& ANodes, const QString& ANodeName, const QString& ANodeValue) {
    QDomElement parent;
    if (!Find(ANodes, parent)) return false;
    if (!IsXmlName(ANodeName)) RefuseName(ANodeName); // written as it is, it would change the document's markup
    QDomElement e = m_doc->createElement(ANodeName);
    e.appendChild(m_doc->createTextNode(ANodeValue));
    parent.appendChild(e);
    return true;
}

} // namespace core
