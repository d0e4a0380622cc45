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

class TRyXML : public vcl::TObjectComponent {
    Q_OBJECT
public:
    explicit TRyXML(vcl::TComponent* AOwner = nullptr);
    ~TRyXML() override;

    Q_INVOKABLE void NewXML(const QString& AXmlName);
    Q_INVOKABLE void LoadFromFile(const QString& AFileName);
    Q_INVOKABLE void LoadFromText(const QString& AText);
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
