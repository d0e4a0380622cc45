/*
 * Turns XML bytes into a tree of nodes and writes such trees back, either in full or with secret
 * values masked. Parsing refuses DTDs, entity references and documents beyond the size or depth
 * limit. Writing checks text and namespace names first, since the stream writer is not relied on
 * to reject what XML cannot carry. Refusals are raised as ESOAPDomConvertError, which RedactXml
 * catches and turns into a placeholder.
 */
#include "platform/soap/XmlTree.h"

#include "platform/rtl/SecretNames.h"
#include "platform/soap/Remotable.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace soap {

const QString kXSINamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

namespace {

[[noreturn]] void Refuse(const QString& why) {
    throw ESOAPDomConvertError(why);
}

bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

const QString kRedacted = QStringLiteral("***");

// The writer puts namespace names into their declarations unescaped: one that would need escaping would make
// the text unreadable, or read back as another name.
void CheckNamespace(const QString& ns) {
    for (QChar c : ns)
        if (c == u'"' || c == u'&' || c == u'<' || c == u'\t' || c == u'\n' || c == u'\r')
            Refuse(QStringLiteral("Namespace name that cannot be written"));
    CheckXmlChars(ns);
}

void WriteNode(QXmlStreamWriter& w, const TXmlNode& node, bool redact) {
    CheckNamespace(node.Ns);
    for (const TXmlAttribute& a : node.Attributes) {
        CheckNamespace(a.Ns);
        CheckXmlChars(a.Value);
    }
    w.writeStartElement(node.Ns, node.Name);
    // A hidden element is written without its children, because the secret may sit in them.
    const bool hide = redact && rtl::IsSecretName(node.Name);
    for (const TXmlAttribute& a : node.Attributes)
        w.writeAttribute(a.Ns, a.Name, redact && rtl::IsSecretName(a.Name) ? kRedacted : a.Value);
    // Text is written before the children because a node keeps all its character data in one
    // string: "a", a child, then "c" comes back as "ac" followed by the child.
    if (!node.Text.isEmpty()) WriteXmlText(w, hide ? kRedacted : node.Text);
    if (!hide)
        for (const auto& child : node.Children)
            WriteNode(w, *child, redact);
    w.writeEndElement();
}

} // namespace

// Finds the first direct child with this local name in any namespace. The tree keeps ownership of
// the result, which is null if there is none.
const TXmlNode* TXmlNode::Child(const QString& localName) const {
    for (const auto& c : Children)
        if (c->Name == localName) return c.get();
    return nullptr;
}

const TXmlAttribute* TXmlNode::Attribute(const QString& localName) const {
    for (const TXmlAttribute& a : Attributes)
        if (a.Name == localName) return &a;
    return nullptr;
}

// Unlike Attribute, this also compares the namespace, so an unrelated attribute called "nil" does
// not count.
bool TXmlNode::IsNil() const {
    for (const TXmlAttribute& a : Attributes)
        if (a.Ns == kXSINamespace && a.Name == u"nil") return a.Value.trimmed() == u"true" || a.Value.trimmed() == u"1";
    return false;
}

std::unique_ptr<TXmlNode> ParseXml(const QByteArray& data, const TReadLimits& limits) {
    if (data.size() > limits.MaxBytes) Refuse(QStringLiteral("XML document too large"));
    QXmlStreamReader r(data);
    std::unique_ptr<TXmlNode> root;
    // Holds the open elements, innermost last. The pointers stay valid while child lists grow,
    // because each node is allocated separately and only its owning pointer moves.
    std::vector<TXmlNode*> stack;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::DTD:
            // Refuse never returns, so this case cannot run into the next.
            Refuse(QStringLiteral("XML document with a DTD refused"));
        case QXmlStreamReader::EntityReference:
            Refuse(QStringLiteral("XML entity reference refused"));
        case QXmlStreamReader::StartElement: {
            // The stack does not yet hold the new element: with MaxDepth 2 the root and its
            // children pass, and a grandchild is refused.
            if (static_cast<int>(stack.size()) >= limits.MaxDepth) Refuse(QStringLiteral("XML nesting too deep"));
            auto node = std::make_unique<TXmlNode>();
            node->Ns = r.namespaceUri().toString();
            node->Name = r.name().toString();
            for (const QXmlStreamAttribute& a : r.attributes())
                node->Attributes.append({a.namespaceUri().toString(), a.name().toString(), a.value().toString()});
            TXmlNode* raw = node.get();
            if (stack.empty()) {
                if (root) Refuse(QStringLiteral("XML document with more than one root"));
                root = std::move(node);
            } else {
                stack.back()->Children.push_back(std::move(node));
            }
            stack.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            stack.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Appends, because the reader may deliver one element's text in several pieces.
            if (!stack.empty()) stack.back()->Text += r.text();
            break;
        default:
            break;
        }
    }
    // An error also ends the loop, so it must be checked before the possibly incomplete tree is
    // returned.
    if (r.hasError()) Refuse(QStringLiteral("Malformed XML: %1").arg(r.errorString()));
    if (!root) Refuse(QStringLiteral("Empty XML document"));
    return root;
}

// Works on code points: a surrogate pair is joined and tested as one character, and a lone half is
// set to 0, which IsXmlChar refuses.
void CheckXmlChars(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        } else if (QChar::isSurrogate(c))
            c = 0; // a lone half of a pair
        if (!IsXmlChar(c)) Refuse(QStringLiteral("Text holds a character that XML cannot carry"));
    }
}

// XML readers turn a raw carriage return into a line feed, so each one is written as a character
// reference. "a\r\nb" goes out as "a", the reference, then "\nb".
void WriteXmlText(QXmlStreamWriter& w, const QString& text) {
    CheckXmlChars(text);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\r') {
            if (i > start) w.writeCharacters(text.mid(start, i - start));
            w.writeEntityReference(QStringLiteral("#13"));
            start = i + 1;
        }
    }
    if (start < text.size()) w.writeCharacters(text.mid(start));
}

void WriteXmlAttribute(QXmlStreamWriter& w, const QString& ns, const QString& name, const QString& value) {
    CheckXmlChars(value);
    if (ns.isEmpty())
        w.writeAttribute(name, value);
    else
        w.writeAttribute(ns, name, value);
}

QString NodeToXml(const TXmlNode& node) {
    QString out;
    QXmlStreamWriter w(&out);
    WriteNode(w, node, false);
    return out;
}

// Masks by element and attribute name, which needs a parsed tree. If parsing or writing fails,
// only the size is reported, because secrets in the raw bytes could not be located.
QByteArray RedactXml(const QByteArray& data) {
    try {
        const std::unique_ptr<TXmlNode> root = ParseXml(data);
        QByteArray out;
        QXmlStreamWriter w(&out);
        WriteNode(w, *root, true);
        return out;
    } catch (const ESOAPDomConvertError&) {
        return QByteArray("<unreadable XML of ") + QByteArray::number(data.size()) + " bytes>";
    }
}

} // namespace soap
