#pragma once
// A document tree for the import (which only reads it): elements, their attributes and their
// text, in one node array and one character buffer, built in a single streaming pass. It holds what
// the DOM tree of the same document holds for reading (elements, text and CDATA; comments
// and processing instructions are left out, as every reader skips them), so a reader written
// for QDomElement reads the same values from a tXMLNode:
//   - firstChildElement / nextSiblingElement find elements by their exact name;
//   - text() is the text of every text and CDATA node below the element, in document order;
//   - text of XML white space only is not kept (the DOM read drops it too), unless it is a
//     CDATA section; a no-break space is text;
//   - attributes are found by their exact name.
// The common document is read by a plain pass of its own; anything else by the stream reader,
// in one pass. Either way the tree refuses what LoadXMLDocument (shared/TGX_XMLLoad.h) refuses,
// in its words, and holds what its DOM tree holds; no document is read twice.
//
// A tree read with ParseDocument is a whole document that is written out again (the export
// engine's metadata files): it also keeps the comments, the processing instructions and the
// nodes before and after the document element and tells CDATA sections from text. The readers
// above never see the comments and processing instructions; firstNode / nextNode walk every
// node. Such a tree can be edited
// (elements and texts added, children removed) before it is written.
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
    bool isCDATASection() const;
    bool isComment() const;
    bool isProcessingInstruction() const;
    // The element itself, or a null node for a text node.
    tXMLNode toElement() const { return isElement() ? *this : tXMLNode(); }

    QStringView tagName() const;  // "" for a text node
    QString text() const;         // see above; a text node's own text
    QString nodeValue() const;    // the text of a text, CDATA, comment or processing instruction; "" for an element
    tXMLNode firstChild() const;  // element or text
    tXMLNode nextSibling() const; // element or text
    tXMLNode firstChildElement(QStringView name = {}) const;
    tXMLNode nextSiblingElement(QStringView name = {}) const;
    tXMLNode lastChildElement(QStringView name = {}) const;
    tXMLNode previousSiblingElement(QStringView name = {}) const;
    // Every kind of node, in document order.
    tXMLNode firstNode() const;
    tXMLNode nextNode() const;

    int attributeCount() const;
    QStringView attributeName(int k) const;
    QStringView attributeValue(int k) const;
    bool hasAttribute(QStringView name) const;
    QString attribute(QStringView name, const QString& defValue = QString()) const;

    bool operator==(const tXMLNode& o) const { return tree_ == o.tree_ && (isNull() ? o.isNull() : index_ == o.index_); }
    bool operator!=(const tXMLNode& o) const { return !(*this == o); }

private:
    friend class tXMLTree;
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
    // Parses a whole document to be written out again (see above); refusals and their reasons
    // are those of Parse.
    bool ParseDocument(const QByteArray& data, QString* error = nullptr);
    // The document element (null for an empty tree).
    tXMLNode documentElement() const { return tXMLNode(this, root_); }
    // The first node of the document (of a tree read with ParseDocument, a comment or
    // processing instruction before the document element).
    tXMLNode firstNode() const { return tXMLNode(this, firstTop_); }

    // Editing. A node made here belongs to no parent until it is put into one. Parent must be
    // an element; Child a node of this tree that has no parent (an element or a text), Before
    // a child of Parent. False (nothing changed) otherwise.
    tXMLNode CreateElement(QStringView name);
    tXMLNode CreateTextNode(QStringView text);
    // Sets an attribute of an element: a new one after those it has, an existing one in its place.
    void SetAttribute(const tXMLNode& element, QStringView name, QStringView value);
    bool AppendChild(const tXMLNode& parent, const tXMLNode& child);
    bool InsertBefore(const tXMLNode& parent, const tXMLNode& child, const tXMLNode& before);
    // Takes Child (with what is below it) out of Parent.
    bool RemoveChild(const tXMLNode& parent, const tXMLNode& child);

private:
    friend class tXMLNode;
    enum class Kind : std::uint8_t {
        Element,
        Text,
        CData,      // (ParseDocument only; Parse keeps it as Text)
        Comment,    // (ParseDocument only)
        Instruction // (ParseDocument only)
    };
    struct Node
    {
        Kind kind = Kind::Element;
        std::int32_t off = 0, len = 0; // name (element) or text in chars_
        std::int32_t parent = -1, firstChild = -1, lastChild = -1, prev = -1, next = -1;
        std::int32_t firstAttr = 0, attrCount = 0;
    };
    struct Attr
    {
        std::int32_t nameOff = 0, nameLen = 0, valueOff = 0, valueLen = 0;
    };

    void Clear();
    bool ParseTree(const QByteArray& data, QString* error);
    // The common document read without the stream reader; false (tree left to clear) when
    // the document holds anything it does not take (see ParsePlain).
    bool ParsePlain(const QByteArray& data);
    std::int32_t Store(QStringView s);
    int Add(int parent, Kind kind, QStringView s);
    void Link(int parent, int at, int before);
    void AddAttribute(QStringView name, QStringView value);
    void AppendText(int node, QString& out) const;
    bool IsChildKind(int node) const; // an element or text (what the readers walk)
    bool Owns(const tXMLNode& n) const { return n.tree_ == this && !n.isNull() && n.index_ < int(nodes_.size()); }
    QStringView View(std::int32_t off, std::int32_t len) const { return QStringView(chars_).mid(off, len); }

    std::vector<Node> nodes_;
    std::vector<Attr> attrs_;
    QString chars_;
    int root_ = -1;
    int firstTop_ = -1, lastTop_ = -1; // the document's own nodes
    bool markup_ = false;              // read by ParseDocument
};

// A document read from a file into a tree; false (and *error) as LoadXMLDocumentFromFile.
bool LoadXMLTreeFromFile(const QString& fileName, tXMLTree& tree, QString* error = nullptr);
