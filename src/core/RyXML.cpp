#include "core/RyXML.h"

#include "platform/rtl/StrCase.h"

#include <QDomDocument>
#include <QFile>
#include <QSaveFile>

namespace core {

void ParseXmlText(QDomDocument& doc, const QString& text) {
    if (text.contains(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive))
        throw EXMLDocError(QStringLiteral("DTD is prohibited"));
    QString message;
    int line = 0, column = 0;
    if (!doc.setContent(text, &message, &line, &column))
        throw EXMLDocError(QStringLiteral("%1 (satır %2, sütun %3)").arg(message).arg(line).arg(column));
}

namespace {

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

QString ToCrLfLines(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!text.endsWith(QLatin1Char('\n'))) text.append(QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

} // namespace

TRyXML::TRyXML(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner), m_doc(std::make_unique<QDomDocument>()) {}

TRyXML::~TRyXML() = default;

void TRyXML::LoadFromText(const QString& AText) {
    m_active = false;
    auto doc = std::make_unique<QDomDocument>();
    ParseXmlText(*doc, AText);
    m_doc = std::move(doc);
    m_active = true;
}

void TRyXML::NewXML(const QString& AXmlName) {
    LoadFromText(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<%1>\r\n</%1>").arg(AXmlName));
}

void TRyXML::LoadFromFile(const QString& AFileName) {
    QFile f(AFileName);
    if (!f.open(QIODevice::ReadOnly)) throw EXMLDocError(QStringLiteral("Cannot open file \"%1\"").arg(AFileName));
    m_active = false;
    auto doc = std::make_unique<QDomDocument>();
    if (f.peek(4096).contains("<!DOCTYPE")) throw EXMLDocError(QStringLiteral("DTD is prohibited"));
    QString message;
    int line = 0, column = 0;
    if (!doc->setContent(f.readAll(), &message, &line, &column))
        throw EXMLDocError(QStringLiteral("%1 (satır %2, sütun %3)").arg(message).arg(line).arg(column));
    m_doc = std::move(doc);
    m_active = true;
}

QString TRyXML::XMLText() const {
    return m_active ? ToCrLfLines(m_doc->toString(2)) : QString();
}

void TRyXML::SaveToFile(const QString& AFileName) {
    QSaveFile f(AFileName);
    if (!f.open(QIODevice::WriteOnly)) throw EXMLDocError(QStringLiteral("Cannot create file \"%1\"").arg(AFileName));
    f.write(XMLText().toUtf8());
    if (!f.commit()) throw EXMLDocError(QStringLiteral("Cannot write file \"%1\"").arg(AFileName));
}

bool TRyXML::Find(const QStringList& path, QDomElement& out) const {
    if (!m_active) return false;
    QDomNode cur = m_doc->documentElement();
    for (const QString& name : path) {
        cur = FirstNamed(cur, name);
        if (cur.isNull()) return false;
    }
    out = cur.toElement();
    return !out.isNull();
}

bool TRyXML::NodeExists(const QStringList& ANodes) const {
    QDomElement e;
    return Find(ANodes, e);
}

QString TRyXML::GetValue(const QStringList& ANodes, const QString& ANodeName) const {
    QDomElement parent;
    if (!Find(ANodes, parent)) return QString();
    const QDomElement e = FirstNamed(parent, ANodeName).toElement();
    if (e.isNull()) return QString();
    CheckTextOnly(e);
    return e.text();
}

bool TRyXML::SetValue(const QStringList& ANodes, const QString& ANodeName, const QString& ANodeValue) {
    QDomElement parent;
    if (!Find(ANodes, parent)) return false;
    QDomElement e = FirstNamed(parent, ANodeName).toElement();
    if (e.isNull()) return false;
    CheckTextOnly(e);
    while (!e.firstChild().isNull())
        e.removeChild(e.firstChild());
    e.appendChild(m_doc->createTextNode(ANodeValue));
    return true;
}

bool TRyXML::AddNode(const QStringList& ANodes, const QString& ANodeName, const QString& ANodeValue) {
    QDomElement parent;
    if (!Find(ANodes, parent)) return false;
    QDomElement e = m_doc->createElement(ANodeName);
    e.appendChild(m_doc->createTextNode(ANodeValue));
    parent.appendChild(e);
    return true;
}

} // namespace core
