#include "core/RyXMLClass.h"

#include "core/RyXML.h"
#include "platform/rtl/StrCase.h"
#include "platform/rtti/RttiMembers.h"

#include <QDomDocument>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>

namespace core {

namespace {
// The node's public fields, for scripts.
const bool kRtti = rtti::RegisterMembers<TRyXMLNode>(
    {rtti::Field("Index", &TRyXMLNode::Index), rtti::Field("NodeName", &TRyXMLNode::NodeName),
     rtti::Field("NodeValue", &TRyXMLNode::NodeValue), rtti::Field("NodePrefix", &TRyXMLNode::NodePrefix),
     rtti::Field("RootNode", &TRyXMLNode::RootNode)});
} // namespace

// --- nodes ------------------------------------------------------------------------------------

TRyXMLNode::TRyXMLNode(TRyXMLClass* owner, TRyXMLNode* parent) : RyXMLClass(owner), m_parent(parent) {}

TRyXMLNode::~TRyXMLNode() {
    if (m_parent)
        m_parent->Forget(this);
    else if (RyXMLClass && RyXMLClass->m_root == this)
        RyXMLClass->NewRoot();
    for (std::vector<TRyXMLNode*>* list : {&ChildNodes, &Attributes}) {
        const std::vector<TRyXMLNode*> nodes = std::exchange(*list, {});
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            (*it)->m_parent = nullptr; // going with this node: nothing to forget
            delete *it;
        }
    }
}

void TRyXMLNode::Forget(const TRyXMLNode* node) {
    for (std::vector<TRyXMLNode*>* list : {&ChildNodes, &Attributes}) {
        const auto it = std::find(list->begin(), list->end(), node);
        if (it == list->end()) continue;
        for (auto after = list->erase(it); after != list->end(); ++after)
            --(*after)->Index;
        return;
    }
}

namespace {

// A new node at the end of `list`, which belongs to `parent`.
TRyXMLNode* Adopt(TRyXMLNode* parent, std::vector<TRyXMLNode*>& list) {
    auto* n = new TRyXMLNode(parent->RyXMLClass, parent);
    n->Index = int(list.size());
    list.push_back(n);
    return n;
}

bool Blank(const QString& s) {
    return s.trimmed().isEmpty();
}

// A node's name and prefix as the writer writes them; what is no name there would be markup of its own. Text
// and comment nodes write no name; a CDATA section among other children is written without one.
void CheckWritable(const QString& name, const QString& prefix, TNodeType type) {
    const auto refuse = [](const QString& what) {
        throw EXMLDocError(QStringLiteral("\"%1\" is not a valid XML name").arg(what));
    };
    switch (type) {
    case ntText:
    case ntComment:
        return;
    case ntProcessingInstr:
        if (!IsXmlInstructionTarget(name)) refuse(name);
        return;
    case ntCData:
        if (name == QLatin1String("#cdata-section")) return;
        break;
    default:
        break;
    }
    if (!IsXmlName(name)) refuse(name);
    if (!Blank(prefix) && !IsXmlName(prefix)) refuse(prefix);
}

} // namespace

TRyXMLNode* TRyXMLNode::AddChild(const QString& ANodeName, const QString& ANodeValue, const QString& ANodePrefix,
                                 int ANodeType) {
    CheckWritable(ANodeName, ANodePrefix, TNodeType(ANodeType));
    TRyXMLNode* n = Adopt(this, ChildNodes);
    n->NodeName = ANodeName;
    n->NodeValue = ANodeValue;
    n->NodePrefix = ANodePrefix;
    n->NodeType = TNodeType(ANodeType);
    return n;
}

TRyXMLNode* TRyXMLNode::AddChild1(const QString& ANodeName, const QString& ANodeValue) {
    const bool cdata = RyXMLClass && RyXMLClass->CData();
    return AddChild(ANodeName, ANodeValue, RyXMLClass ? RyXMLClass->Prefix() : QString(), cdata ? ntCData : ntElement);
}

TRyXMLNode* TRyXMLNode::AddAttributes(const QString& ANodeName, const QString& ANodeValue) {
    CheckWritable(ANodeName, QString(), ntAttribute);
    TRyXMLNode* n = Adopt(this, Attributes);
    n->NodeName = ANodeName;
    n->NodeValue = ANodeValue;
    n->NodeType = ntAttribute;
    return n;
}

TRyXMLNode* TRyXMLNode::ParentNode() {
    return m_parent ? m_parent : this;
}

static TRyXMLNode* FirstNamed(const std::vector<TRyXMLNode*>& list, const QString& name) {
    for (TRyXMLNode* n : list)
        if (rtl::SameText(n->NodeName, name)) return n;
    return nullptr;
}

TRyXMLNode* TRyXMLNode::FindNode(const QString& ANodeName) const {
    return FirstNamed(ChildNodes, ANodeName);
}
TRyXMLNode* TRyXMLNode::FindNodeAttributes(const QString& ANodeName) const {
    return FirstNamed(Attributes, ANodeName);
}

TRyXMLNode* TRyXMLNode::FindNodeAll(const QString& ANodeName) {
    if (rtl::SameText(NodeName, ANodeName)) return this;
    for (TRyXMLNode* c : ChildNodes)
        if (TRyXMLNode* f = c->FindNodeAll(ANodeName)) return f;
    return nullptr;
}

TRyXMLNode* TRyXMLNode::FindNodeParent(const QStringList& ANodeName) {
    TRyXMLNode* cur = this;
    for (const QString& name : ANodeName) {
        cur = cur->FindNode(name);
        if (!cur) return nullptr;
    }
    return cur;
}

static TRyXMLNode* At(const std::vector<TRyXMLNode*>& list, int index) {
    if (index < 0 || size_t(index) >= list.size())
        throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return list[size_t(index)];
}

TRyXMLNode* TRyXMLNode::GetChildNode(int AIndex) const {
    return At(ChildNodes, AIndex);
}
TRyXMLNode* TRyXMLNode::GetAttribute(int AIndex) const {
    return At(Attributes, AIndex);
}

// --- reading ------------------------------------------------------------------------------------

namespace {

// Text before other children is the element's value, as the writer writes a value beside children.
bool LeadingText(const QDomNode& d) {
    return d.isElement() && d.childNodes().size() > 1 && d.firstChild().nodeType() == QDomNode::TextNode;
}

// Element and attribute names "prefix:name" are split at the first colon, declared or not; a name whose prefix or
// local part the writer would refuse is refused here, so that what loads can be written.
void Fill(TRyXMLNode* t, const QDomNode& d) {
    const QString name = d.nodeName();
    const bool named = d.isElement() || d.isAttr();
    const qsizetype colon = named ? name.indexOf(u':') : -1;
    const bool prefixed = colon > 0 && colon < name.size() - 1;
    t->NodeName = prefixed ? name.mid(colon + 1) : name;
    t->NodePrefix = prefixed ? name.left(colon) : QString();
    t->NodeType = TNodeType(d.nodeType());
    if (named) CheckWritable(t->NodeName, t->NodePrefix, ntElement);
    if (!d.isElement()) {
        t->NodeValue = d.nodeValue();
        return;
    }
    const QDomNodeList kids = d.childNodes();
    if (kids.size() == 1 && kids.at(0).isCDATASection()) {
        t->NodeValue = kids.at(0).nodeValue();
        t->NodeType = ntCData;
    } else if ((kids.size() == 1 && kids.at(0).isText()) || LeadingText(d)) {
        t->NodeValue = kids.at(0).nodeValue();
    }
}

// The attribute names of every start tag in document order, by the tag's line and column: the DOM keeps
// attributes in no particular order.
using TAttributeOrder = QHash<QPair<qint64, qint64>, QStringList>;

// `source`: the text or the bytes the document was parsed from, so that the positions are the document's.
template <class Source> TAttributeOrder ReadAttributeOrder(const Source& source) {
    TAttributeOrder order;
    QXmlStreamReader r(source);
    r.setNamespaceProcessing(false);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement || r.attributes().isEmpty()) continue;
        QStringList names;
        for (const QXmlStreamAttribute& a : r.attributes())
            names << a.qualifiedName().toString();
        order.insert({r.lineNumber(), r.columnNumber()}, names);
    }
    return order;
}

QList<QDomNode> AttributesInOrder(const QDomNode& d, const TAttributeOrder& order) {
    const QDomNamedNodeMap map = d.attributes();
    QList<QDomNode> attrs;
    for (int i = 0; i < map.count(); ++i)
        attrs << map.item(i);
    const QStringList names = order.value({d.lineNumber(), d.columnNumber()});
    std::stable_sort(attrs.begin(), attrs.end(), [&](const QDomNode& a, const QDomNode& b) {
        return quint64(names.indexOf(a.nodeName())) < quint64(names.indexOf(b.nodeName()));
    });
    return attrs;
}

void ReadChildren(TRyXMLNode* t, const QDomNode& d, const TAttributeOrder& order) {
    for (const QDomNode& a : AttributesInOrder(d, order)) {
        TRyXMLNode* n = Adopt(t, t->Attributes);
        Fill(n, a);
        n->NodeType = ntAttribute;
    }
    const QDomNodeList kids = d.childNodes();
    if (kids.size() == 1 && (kids.at(0).isText() || kids.at(0).isCDATASection())) return;
    for (int i = LeadingText(d) ? 1 : 0; i < kids.size(); ++i) {
        const QDomNode k = kids.at(i);
        TRyXMLNode* n = Adopt(t, t->ChildNodes);
        Fill(n, k);
        if (k.hasChildNodes() || k.hasAttributes()) ReadChildren(n, k, order);
    }
}

// A new tree from a parsed document; on an error nothing is left of it.
std::unique_ptr<TRyXMLNode> ReadTree(TRyXMLClass* owner, const QDomDocument& doc, const TAttributeOrder& order) {
    auto root = std::make_unique<TRyXMLNode>(owner, nullptr);
    root->RootNode = true;
    const QDomElement element = doc.documentElement();
    Fill(root.get(), element);
    ReadChildren(root.get(), element, order);
    return root;
}

// Text and attribute values are escaped so that they read back as they are; "]]>" inside CDATA is split across two
// sections.
QString Esc(const QString& s, bool attribute) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '\r': // read back as a line feed when written as it is
            out += QLatin1String("&#13;");
            break;
        case '\n': // in an attribute value read back as a blank
        case '\t':
            out += attribute ? QStringLiteral("&#%1;").arg(c.unicode()) : QString(c);
            break;
        case '"':
            if (attribute) {
                out += QLatin1String("&quot;");
                break;
            }
            Q_FALLTHROUGH();
        default:
            out += c;
        }
    }
    return out;
}

QString CData(QString s) {
    return s.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
}

// A comment may hold no "--" and may not end in "-": a blank goes between two hyphens and after a last one.
QString CommentText(QString s) {
    while (s.contains(QLatin1String("--")))
        s.replace(QLatin1String("--"), QLatin1String("- -"));
    if (s.endsWith(QLatin1Char('-'))) s += QLatin1Char(' ');
    return s;
}

// An instruction ends at the first "?>": a blank goes between the two.
QString InstructionText(QString s) {
    return s.replace(QLatin1String("?>"), QLatin1String("? >"));
}

// The declaration's values as the writer writes them; any other text would be markup of its own.
void CheckDeclaration(const QString& version, const QString& encoding) {
    static const QRegularExpression versionNumber(QRegularExpression::anchoredPattern(QStringLiteral("1\\.[0-9]+")));
    static const QRegularExpression encodingName(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z][A-Za-z0-9._-]*")));
    if (!versionNumber.match(version).hasMatch())
        throw EXMLDocError(QStringLiteral("\"%1\" is not a valid XML version").arg(version));
    if (!encodingName.match(encoding).hasMatch())
        throw EXMLDocError(QStringLiteral("\"%1\" is not a valid encoding name").arg(encoding));
}

QString Tag(const TRyXMLNode* n) {
    return Blank(n->NodePrefix) ? n->NodeName : n->NodePrefix + QLatin1Char(':') + n->NodeName;
}

// A piece of markup on a line of its own, or `inlined` on the line being written.
void Put(QStringList& lines, const QString& piece, bool inlined) {
    if (inlined)
        lines.last() += piece;
    else
        lines << piece;
}

// `inlined`: the node goes on the line being written, inside mixed content, where a line break would be text.
void Write(const TRyXMLNode* n, bool cdata, QStringList& lines, bool inlined) {
    if (!n->Visible()) return;
    const auto put = [&](const QString& piece) { Put(lines, piece, inlined); };
    switch (n->NodeType) { // nodes that are not elements keep their own form
    case ntText:
        put(Esc(n->NodeValue, false));
        return;
    case ntComment:
        put(QStringLiteral("<!--%1-->").arg(CommentText(n->NodeValue)));
        return;
    case ntProcessingInstr:
        CheckWritable(n->NodeName, QString(), ntProcessingInstr);
        put(QStringLiteral("<?%1 %2?>").arg(n->NodeName, InstructionText(n->NodeValue)));
        return;
    case ntCData: // a section among other children; an element holding only one has the element's name
        if (n->NodeName == QLatin1String("#cdata-section")) {
            put(QStringLiteral("<![CDATA[%1]]>").arg(CData(n->NodeValue)));
            return;
        }
        break;
    default:
        break;
    }
    CheckWritable(n->NodeName, n->NodePrefix, ntElement);
    const QString tag = Tag(n);
    QStringList attrs;
    for (const TRyXMLNode* a : n->Attributes) {
        if (!a->Visible()) continue;
        CheckWritable(a->NodeName, a->NodePrefix, ntAttribute);
        attrs << QStringLiteral("%1=\"%2\"").arg(Tag(a), Esc(a->NodeValue, true));
    }
    QString attrText = attrs.join(QLatin1Char(' '));
    if (!Blank(attrText)) attrText.prepend(QLatin1Char(' '));
    const bool kids = !n->ChildNodes.empty();
    const bool blank = Blank(n->NodeValue);
    if (!kids) {
        if (cdata)
            put(QStringLiteral("<%1%2><![CDATA[%3]]></%1>").arg(tag, attrText, CData(n->NodeValue)));
        else if (blank)
            put(QStringLiteral("<%1%2/>").arg(tag, attrText));
        else
            put(QStringLiteral("<%1%2>%3</%1>").arg(tag, attrText, Esc(n->NodeValue, false)));
        return;
    }
    put(QStringLiteral("<%1%2>").arg(tag, attrText));
    // A value beside children is text before them; with CData on it is not written. Text among the children makes
    // the content mixed: it stays on this line, so that no line break joins its texts.
    const bool value = !blank && !cdata;
    const bool mixed = inlined || value || std::any_of(n->ChildNodes.begin(), n->ChildNodes.end(), [](auto* c) {
                           return c->NodeType == ntText;
                       });
    if (value) lines.last() += Esc(n->NodeValue, false);
    for (const TRyXMLNode* c : n->ChildNodes)
        Write(c, cdata, lines, mixed);
    Put(lines, QStringLiteral("</%1>").arg(tag), mixed);
}

} // namespace

// --- document -----------------------------------------------------------------------------------

TRyXMLClass::TRyXMLClass(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner) {
    NewRoot();
}

TRyXMLClass::~TRyXMLClass() {
    delete std::exchange(m_root, nullptr);
}

void TRyXMLClass::NewRoot() {
    m_root = new TRyXMLNode(this, nullptr);
    m_root->RootNode = true;
}

void TRyXMLClass::Clear() {
    delete std::exchange(m_root, nullptr);
    NewRoot();
}

void TRyXMLClass::SetTree(std::unique_ptr<TRyXMLNode> root, const QString& text) {
    delete std::exchange(m_root, root.release());
    m_docText = text;
    for (QString* field : {&m_version, &m_encoding}) {
        const QString value =
            XmlDeclarationValue(text, field == &m_version ? QStringLiteral("version") : QStringLiteral("encoding"));
        if (!value.isEmpty()) *field = value;
    }
}

void TRyXMLClass::NewXML(const QString& AMainRootName) {
    LoadFromText(QStringLiteral("<?xml version=\"%1\" encoding=\"%2\"?>\r\n<%3>\r\n</%3>")
                     .arg(m_version, m_encoding, AMainRootName));
}

void TRyXMLClass::LoadFromText(const QString& AText) {
    m_docText.clear(); // a load that fails leaves no document to save
    QDomDocument doc;
    ParseXmlText(doc, AText);
    SetTree(ReadTree(this, doc, ReadAttributeOrder(AText)), AText);
}

// The attributes' order is read from the bytes, which the document was parsed from, and the document's text is the
// file's: the text the document writes back keeps them in no particular order.
void TRyXMLClass::LoadFromFile(const QString& AFileName) {
    m_docText.clear();
    const QByteArray bytes = ReadXmlFile(AFileName);
    QDomDocument doc;
    ParseXmlBytes(doc, bytes);
    const QString text = XmlBytesText(bytes);
    SetTree(ReadTree(this, doc, ReadAttributeOrder(bytes)), text.isEmpty() ? doc.toString(-1) : text);
}

QString TRyXMLClass::XMLText() const {
    CheckDeclaration(m_version, m_encoding);
    QStringList lines;
    lines << QStringLiteral("<?xml version=\"%1\" encoding=\"%2\"?>").arg(m_version, m_encoding);
    Write(m_root, m_cdata, lines, false);
    return lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

void TRyXMLClass::SaveToFile(const QString& AFileName) const {
    CheckActiveDocument(!m_docText.isEmpty());
    SaveXmlTextToFile(AFileName, m_docText);
}

} // namespace core
