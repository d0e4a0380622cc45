#pragma once
// A small element tree read from untrusted XML, and the text helpers of the writer.

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class QXmlStreamWriter;

namespace soap {

extern const QString kXSINamespace;

struct TXmlAttribute {
    QString Ns;
    QString Name;
    QString Value;
};

struct TXmlNode {
    QString Ns;
    QString Name;
    QList<TXmlAttribute> Attributes;
    QString Text; // the character data directly inside the element
    std::vector<std::unique_ptr<TXmlNode>> Children;

    const TXmlNode* FirstChild() const { return Children.empty() ? nullptr : Children.front().get(); }
    const TXmlNode* Child(const QString& localName) const;
    const TXmlAttribute* Attribute(const QString& localName) const;
    bool IsNil() const; // xsi:nil="true" or "1"
};

struct TReadLimits {
    qint64 MaxBytes = 64LL * 1024 * 1024;
    int MaxDepth = 128;
};

// Parses a document. Refuses DTDs and entity references, and documents beyond the limits; raises
// ESOAPDomConvertError without echoing the document's content.
std::unique_ptr<TXmlNode> ParseXml(const QByteArray& data, const TReadLimits& limits = TReadLimits());

// Writes text so that it reads back exactly (carriage returns as character references); raises
// ESOAPDomConvertError for characters that XML cannot carry.
void WriteXmlText(QXmlStreamWriter& w, const QString& text);
void WriteXmlAttribute(QXmlStreamWriter& w, const QString& ns, const QString& name, const QString& value);
void CheckXmlChars(const QString& text);

// The element as XML text (namespace declarations included where used). Raises ESOAPDomConvertError for a
// namespace name holding a quote, "&", "<" or a line break or tab, which its declaration cannot carry.
QString NodeToXml(const TXmlNode& node);

// The document with the values of elements and attributes with secret names (rtl::IsSecretName) replaced by
// "***".
QByteArray RedactXml(const QByteArray& data);

} // namespace soap
