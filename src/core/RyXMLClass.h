#pragma once
// TRyXMLClass and TRyXMLNode: an XML document kept as a tree of the family's own nodes, written
// out with its own writer (one tag or element per line, no indentation).

#include "platform/vcl/Component.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace core {

class TRyXMLClass;

// Node kinds, numbered as the DOM numbers them.
enum TNodeType {
    ntReserved = 0,
    ntElement = 1,
    ntAttribute = 2,
    ntText = 3,
    ntCData = 4,
    ntEntityRef = 5,
    ntEntity = 6,
    ntProcessingInstr = 7,
    ntComment = 8,
    ntDocument = 9,
    ntDocType = 10,
    ntDocFragment = 11,
    ntNotation = 12
};

class TRyXMLNode : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
public:
    TRyXMLNode(TRyXMLClass* owner, TRyXMLNode* parent);
    // Takes the node out of its parent's list first (the root out of its document, which gets a new empty root), so
    // that nothing points at it once it is gone; then frees the children and the attributes, each list from its last
    // member to its first.
    ~TRyXMLNode() override;

    int Index = -1;
    QString NodeName;
    QString NodeValue;
    QString NodePrefix;
    TNodeType NodeType = ntElement;
    bool RootNode = false;
    TRyXMLClass* RyXMLClass;
    std::vector<TRyXMLNode*> ChildNodes;
    std::vector<TRyXMLNode*> Attributes;

    bool Visible() const { return m_visible; }
    void SetVisible(bool on) { m_visible = on; }

    Q_INVOKABLE core::TRyXMLNode* AddChild(const QString& ANodeName, const QString& ANodeValue,
                                           const QString& ANodePrefix, int ANodeType);
    Q_INVOKABLE core::TRyXMLNode* AddChild1(const QString& ANodeName, const QString& ANodeValue);
    Q_INVOKABLE core::TRyXMLNode* AddAttributes(const QString& ANodeName, const QString& ANodeValue);
    Q_INVOKABLE core::TRyXMLNode* ParentNode();
    Q_INVOKABLE core::TRyXMLNode* FindNode(const QString& ANodeName) const;
    Q_INVOKABLE core::TRyXMLNode* FindNodeAttributes(const QString& ANodeName) const;
    Q_INVOKABLE core::TRyXMLNode* FindNodeAll(const QString& ANodeName);
    Q_INVOKABLE core::TRyXMLNode* FindNodeParent(const QStringList& ANodeName);
    // Raise rtl::EListError for a position outside the list.
    Q_INVOKABLE core::TRyXMLNode* GetChildNode(int AIndex) const;
    Q_INVOKABLE core::TRyXMLNode* GetAttribute(int AIndex) const;

private:
    // Takes `node` out of ChildNodes or Attributes; the nodes after it move up one place.
    void Forget(const TRyXMLNode* node);

    TRyXMLNode* m_parent;
    bool m_visible = true;
};

class TRyXMLClass : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(QString Prefix READ Prefix WRITE SetPrefix)
    Q_PROPERTY(bool CData READ CData WRITE SetCData)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
    Q_PROPERTY(QString Encoding READ Encoding WRITE SetEncoding)
public:
    explicit TRyXMLClass(vcl::TComponent* AOwner = nullptr);
    ~TRyXMLClass() override;

    TRyXMLNode* RootNode() const { return m_root; }
    QString Prefix() const { return m_prefix; }
    void SetPrefix(const QString& p) { m_prefix = p; }
    bool CData() const { return m_cdata; }
    void SetCData(bool on) { m_cdata = on; }
    QString Version() const { return m_version; }
    void SetVersion(const QString& v) { m_version = v; }
    QString Encoding() const { return m_encoding; }
    void SetEncoding(const QString& e) { m_encoding = e; }

    Q_INVOKABLE void Clear();
    Q_INVOKABLE void NewXML(const QString& AMainRootName);
    Q_INVOKABLE void LoadFromFile(const QString& AFileName);
    Q_INVOKABLE void LoadFromText(const QString& AText);
    // The tree written as text: lines joined by CR LF, one after the last.
    Q_INVOKABLE QString XMLText() const;
    // Writes the document as last created or loaded (edits of the tree are not in it); raises EXMLDocError when
    // there is none (never loaded, or the last load failed) and leaves the file alone.
    Q_INVOKABLE void SaveToFile(const QString& AFileName) const;

private:
    friend class TRyXMLNode;
    // The tree read from a document takes the place of the old one; `text` is the document's text.
    void SetTree(std::unique_ptr<TRyXMLNode> root, const QString& text);
    // A fresh empty root.
    void NewRoot();
    TRyXMLNode* m_root = nullptr;
    QString m_prefix;
    bool m_cdata = false;
    QString m_version = QStringLiteral("1.0");
    QString m_encoding = QStringLiteral("UTF-8");
    QString m_docText; // empty when there is no document
};

} // namespace core
