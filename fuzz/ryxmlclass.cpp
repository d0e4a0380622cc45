// The family's own XML tree: any text loads or raises EXMLDocError; what loads can be written, what it writes loads
// to the same tree with the same texts, and is written the same again. The parser drops text that is only blanks,
// so blank texts are left out. The target leaves the CData switch off. Nodes freed while the tree lives leave it:
// the tree is written and cleared after each.

#include "FuzzSupport.h"

#include "core/RyXML.h"
#include "core/RyXMLClass.h"

namespace {

// With the CData switch off, an element holding one CDATA section is written as an element with text, and one
// with a blank value as an empty element: such an element compares as an element, its blank value as empty.
QString Signature(const core::TRyXMLNode* n) {
    const bool cdataElement = n->NodeType == core::ntCData && n->NodeName != u"#cdata-section";
    const bool element = n->NodeType == core::ntElement || cdataElement;
    const QString value = element && n->NodeValue.trimmed().isEmpty() ? QString() : n->NodeValue;
    QString s = QString::number(int(cdataElement ? core::ntElement : n->NodeType)) + u'|' + n->NodePrefix + u':' +
                n->NodeName + u'=' + value;
    for (const core::TRyXMLNode* a : n->Attributes)
        s += u" @" + a->NodePrefix + u':' + a->NodeName + u'=' + a->NodeValue;
    s += u'{';
    for (const core::TRyXMLNode* c : n->ChildNodes)
        if (c->NodeType != core::ntText || !c->NodeValue.trimmed().isEmpty()) s += Signature(c) + u',';
    return s + u'}';
}

void Walk(core::TRyXMLNode* node, int depth) {
    if (!node || depth > 64) return;
    node->FindNode(node->NodeName);
    node->FindNodeAttributes(node->NodeName);
    for (core::TRyXMLNode* child : node->ChildNodes)
        Walk(child, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnsureApp();
    const QString text = fuzz::Text(data, size);
    core::TRyXMLClass xml;
    if (!fuzz::OnlyRaises<core::EXMLDocError>([&] { xml.LoadFromText(text); })) return 0;
    QString written;
    fuzz::Check(fuzz::OnlyRaises<core::EXMLDocError>([&] { written = xml.XMLText(); }), "loaded XML cannot be written",
                text);
    core::TRyXMLClass again;
    fuzz::Check(fuzz::OnlyRaises<core::EXMLDocError>([&] { again.LoadFromText(written); }), "written XML does not load",
                written);
    fuzz::Check(Signature(again.RootNode()) == Signature(xml.RootNode()), "XML tree changed by writing and loading",
                written);
    QString rewritten;
    fuzz::Check(fuzz::OnlyRaises<core::EXMLDocError>([&] { rewritten = again.XMLText(); }) && rewritten == written,
                "XML written differently after loading it back", written);
    Walk(xml.RootNode(), 0);
    if (xml.RootNode()) xml.RootNode()->FindNodeAll(QStringLiteral("x"));

    // The last attribute and the first child of the root go, then the root: the tree stays whole.
    core::TRyXMLNode* root = again.RootNode();
    const auto rewrite = [&] { fuzz::OnlyRaises<core::EXMLDocError>([&] { again.XMLText(); }); };
    if (!root->Attributes.empty()) delete root->Attributes.back();
    if (!root->ChildNodes.empty()) delete root->ChildNodes.front();
    for (size_t i = 0; i < root->ChildNodes.size(); ++i)
        fuzz::Check(root->ChildNodes[i]->Index == int(i), "child index wrong after freeing a child");
    rewrite();
    delete root;
    fuzz::Check(again.RootNode() && again.RootNode()->ChildNodes.empty() && again.RootNode()->Attributes.empty(),
                "freed root still in its document");
    rewrite();
    again.Clear();
    return 0;
}
