#pragma once
// TRyXML: one XML document whose element values are read, changed and added by a path of
// element names (ASCII case-insensitive, first match wins at each step).

#include "platform/vcl/Component.h"

#include <QStringList>
#include <memory>

class QDomDocument;
class QDomElement;

namespace core {

class EXMLDocError : public rtl::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EXMLDocError"; }
};

// Parses untrusted XML text into `doc`; a document type declaration is refused. Raises EXMLDocError.
void ParseXmlText(QDomDocument& doc, const QString& text);
// The same for the bytes of a file, decoded by their byte-order mark or declared encoding.
void ParseXmlBytes(QDomDocument& doc, const QByteArray& bytes);
// Raises EXMLDocError when the document holds a document type declaration, wherever it stands; "<!DOCTYPE"
// inside a comment, a CDATA section or an instruction is no declaration. Bytes are decoded as the reader
// decodes them (byte-order mark, declared encoding).
void RefuseDocumentType(const QString& text);
void RefuseDocumentType(const QByteArray& bytes);
// True for a name that an element or attribute may have (the rule the loaders check names by).
bool IsXmlName(const QString& name);
// True for a name that a processing instruction may have as its target.
bool IsXmlInstructionTarget(const QString& target);
// A value ("version", "encoding") of the text's XML declaration; empty when there is none.
QString XmlDeclarationValue(const QString& text, const QString& name);
// The document text as the bytes of the encoding its declaration names (UTF-8 without one). A character that
// encoding lacks is written as a character reference in text and attribute values; elsewhere (names, comments,
// CDATA sections) it raises EXMLDocError, as does an encoding that is not known.
QByteArray XmlTextBytes(const QString& text);
// The text of a file's bytes, decoded as the parser decodes them (byte-order mark, else the declared encoding, else
// UTF-8); empty when the bytes do not decode.
QString XmlBytesText(const QByteArray& bytes);
// The bytes of a file (a path as win::LocalPath takes it: "\" between folders, a drive); raises EXMLDocError naming
// the file as given when it does not open.
QByteArray ReadXmlFile(const QString& fileName);
// Writes XmlTextBytes(text) to the file (named as ReadXmlFile takes it) through a temporary file; a failed write keeps
// the old file and raises EXMLDocError.
void SaveXmlTextToFile(const QString& fileName, const QString& text);
// Raises EXMLDocError when there is no document: none was loaded, or the last load failed.
void CheckActiveDocument(bool active);

class TRyXML : public vcl::TObjectComponent {
    Q_OBJECT
public:
    explicit TRyXML(vcl::TComponent* AOwner = nullptr);
    ~TRyXML() override;

    Q_INVOKABLE void NewXML(const QString& AXmlName);
    Q_INVOKABLE void LoadFromFile(const QString& AFileName);
    Q_INVOKABLE void LoadFromText(const QString& AText);
    // Raises EXMLDocError without a document (never loaded, or the last load failed); the file stays as it was.
    Q_INVOKABLE void SaveToFile(const QString& AFileName);
    // Lines joined by CR LF, one after the last line.
    Q_INVOKABLE QString XMLText() const;

    Q_INVOKABLE bool NodeExists(const QStringList& ANodes) const;
    Q_INVOKABLE QString GetValue(const QStringList& ANodes, const QString& ANodeName) const;
    Q_INVOKABLE bool SetValue(const QStringList& ANodes, const QString& ANodeName, const QString& ANodeValue);
    Q_INVOKABLE bool AddNode(const QStringList& ANodes, const QString& ANodeName, const QString& ANodeValue);

private:
    bool Find(const QStringList& path, QDomElement& out) const;
    std::unique_ptr<QDomDocument> m_doc;
    bool m_active = false;
};

} // namespace core
