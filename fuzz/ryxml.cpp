// The path-addressed XML document: any text loads or raises EXMLDocError; what it writes loads to the same
// document. The writer indents, so text among other children comes back with blanks around it: texts compare
// trimmed, and blank ones are left out.

#include "FuzzSupport.h"

#include "core/RyXML.h"

#include <QDomDocument>
#include <QRegularExpression>

namespace {

QString Signature(const QDomNode& n) {
    QString s = QString::number(int(n.nodeType())) + u'|' + n.nodeName() + u'=' +
                (n.isText() ? n.nodeValue().trimmed() : n.nodeValue());
    const QDomNamedNodeMap attributes = n.attributes();
    QStringList names;
    for (int i = 0; i < attributes.count(); ++i)
        names << attributes.item(i).nodeName() + u'=' + attributes.item(i).nodeValue();
    names.sort();
    s += names.join(u' ') + u'{';
    for (QDomNode c = n.firstChild(); !c.isNull(); c = c.nextSibling())
        if (!c.isText() || c.isCDATASection() || !c.nodeValue().trimmed().isEmpty()) s += Signature(c) + u',';
    return s + u'}';
}

QString Signature(const QString& text) {
    QDomDocument doc;
    doc.setContent(text);
    return Signature(doc.documentElement());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnsureApp();
    const QString text = fuzz::Text(data, size);
    core::TRyXML xml;
    if (!fuzz::OnlyRaises<core::EXMLDocError>([&] { xml.LoadFromText(text); })) return 0;
    const QString written = xml.XMLText();
    core::TRyXML again;
    fuzz::Check(fuzz::OnlyRaises<core::EXMLDocError>([&] { again.LoadFromText(written); }), "written XML does not load",
                written);
    fuzz::Check(Signature(again.XMLText()) == Signature(written), "XML changed by writing and loading", written);
    // Paths made of the input's first words.
    const QStringList words =
        text.left(200).split(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]+")), Qt::SkipEmptyParts);
    fuzz::OnlyRaises<core::EXMLDocError>([&] {
        for (int i = 0; i + 1 < words.size() && i < 6; ++i) {
            const QStringList path = words.mid(0, i);
            xml.NodeExists(path);
            xml.GetValue(path, words[i]);
            xml.SetValue(path, words[i], QStringLiteral("v"));
            xml.AddNode(path, words[i + 1], QStringLiteral("w"));
        }
    });
    return 0;
}
