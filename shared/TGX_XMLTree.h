#pragma once
// A read-only document tree for the import: elements, their attributes and their text, in
// one node array and one character buffer, built in a single streaming pass. It holds what
// the DOM tree of the same document holds for reading (elements, text and CDATA; comments
// and processing instructions are left out, as every reader skips them), so a reader written
// for QDomElement reads the same values from a tXMLNode:
//   - firstChildElement / nextSiblingElement find elements by their exact name;
//   - text() is the text of every text and CDATA node below the element, in document order;
//   - text that is only white space is not kept (the DOM parser drops it too);
//   - attributes are found by their exact name.
// A document the streaming pass cannot take as it stands (one with a DOCTYPE, or an entity
// reference left unresolved) is parsed by LoadXMLDocument and copied from its DOM tree, so
// refusals and values stay those of the DOM read.
#include <QByteArray>
#include <QDomElement>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

class tXMLTree;

// One element or text node of a tXMLTree (null when it names none). The tree must outlive it.
class tXMLNode
{
public:
    tXMLNode() = default;
    tXMLNode(const tXMLTree* tree, int index) : tree_(tree), index_(index) {}

    bool isNull() const { return tree_ == nullptr || index_ < 0; }
    bool isElement() const;
    bool isText() const; // a text or CDATA node
    // The element itself, or a null node for a text node.
    tXMLNode toElement() const { return isElement() ? *this : tXMLNode(); }

    QStringView tagName() const;  // "" for a text node
    QString text() const;         // see above; a text node's own text
    QString nodeValue() const;    // a text node's text, "" for an element
    tXMLNode firstChild() const;  // element or text
    tXMLNode nextSibling() const; // element or text
    tXMLNode firstChildElement(QStringView name = {}) const;
    tXMLNode nextSiblingElement(QStringView name = {}) const;

    int attributeCount() const;
    QStringView attributeName(int k) const;
    QStringView attributeValue(int k) const;
    bool hasAttribute(QStringView name) const;
    QString attribute(QStringView name, const QString& defValue = QString()) const;

    bool operator==(const tXMLNode& o) const { return tree_ == o.tree_ && (isNull() ? o.isNull() : index_ == o.index_); }
    bool operator!=(const tXMLNode& o) const { return !(*this == o); }

private:
    int AttributeIndex(QStringView name) const;
    const tXMLTree* tree_ = nullptr;
    int index_ = -1;
};

class tXMLTree
{
public:
    // Parses data; false (and an empty tree) when LoadXMLDocument refuses the document, with
    // its reason in *error.
    bool Parse(const QByteArray& data, QString* error = nullptr);
    // The tree of a DOM document (elements, text and CDATA nodes).
    void CopyFrom(const QDomDocument& doc);
    // The document element (null for an empty tree).
    tXMLNode documentElement() const { return tXMLNode(this, root_); }

private:
    friend class tXMLNode;
    enum class Kind : std::uint8_t {
        Element,
        Text
    };
    struct Node
    {
        Kind kind = Kind::Element;
        std::int32_t off = 0, len = 0; // name (element) or text in chars_
        std::int32_t firstChild = -1, lastChild = -1, next = -1;
        std::int32_t firstAttr = 0, attrCount = 0;
    };
    struct Attr
    {
        std::int32_t nameOff = 0, nameLen = 0, valueOff = 0, valueLen = 0;
    };

    void Clear();
    // The common document read without the stream reader; false (tree left to clear) when
    // the document holds anything it does not take (see ParsePlain).
    bool ParsePlain(const QByteArray& data);
    std::int32_t Store(QStringView s);
    int Add(int parent, Kind kind, QStringView s);
    void AddAttribute(QStringView name, QStringView value);
    void CopyElement(int parent, const QDomElement& e);
    void AppendText(int node, QString& out) const;
    QStringView View(std::int32_t off, std::int32_t len) const { return QStringView(chars_).mid(off, len); }

    std::vector<Node> nodes_;
    std::vector<Attr> attrs_;
    QString chars_;
    int root_ = -1;
};

// A document read from a file into a tree; false (and *error) as LoadXMLDocumentFromFile.
bool LoadXMLTreeFromFile(const QString& fileName, tXMLTree& tree, QString* error = nullptr);
