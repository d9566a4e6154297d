#pragma once
// Safe reading of XML documents from outside (files, network replies): the bounds a document
// must keep before it is parsed, and the document loader the readers use.
//
// A document is refused when it is not well formed, nests its elements deeper than
// kMaxXMLDepth, has an element with more than kMaxXMLAttributes attributes, or has a DOCTYPE
// that declares entities (internal or external); no external entity is ever loaded. A DOCTYPE
// without entity declarations is read past (its default attributes apply).
#include <QByteArray>
#include <QDomDocument>
#include <QString>

class QXmlStreamReader;

// Element nesting a document from outside may have: real documents stay far below it; a
// deeper one is refused before it is parsed (a tree of tens of thousands of levels would
// take minutes to build and could overflow the stack of the readers that walk it).
inline constexpr int kMaxXMLDepth = 256;
// True when the elements of data nest deeper than maxDepth; *error (when given) says so.
// Stops reading at the first element past the bound.
bool XMLNestedTooDeep(const QByteArray& data, int maxDepth = kMaxXMLDepth, QString* error = nullptr);

// Attributes one element of a document from outside may have: the system's documents have a
// few dozen at most. The stream reader checks every attribute of an element against each one
// before it, which for an element of tens of thousands of attributes takes minutes; such a
// document is refused before any reader sees it.
inline constexpr int kMaxXMLAttributes = 256;
// True when an element of data has more than maxAttributes attributes; *error (when given)
// says so. One pass over the bytes, without parsing: it counts the attributes of start tags
// (comments, CDATA sections, processing instructions and declarations are passed over), so a
// document that is not well formed may be refused here instead of by the parser.
bool XMLHasCrowdedElement(const QByteArray& data, int maxAttributes = kMaxXMLAttributes, QString* error = nullptr);

// The words of a refusal at the reader's place: "The document nests its elements deeper than
// N levels (line L, column C)" at the first element too deep, and "<what> (line L, column C)"
// for a fault of form (the reader's own errorString(), or one it lets pass).
QString XMLDepthRefusal(int maxDepth, const QXmlStreamReader& reader);
QString XMLFormFault(const QString& what, const QXmlStreamReader& reader);

// True when the DOCTYPE the reader has just read (its token is QXmlStreamReader::DTD) declares
// entities; the refusal's words then are XMLEntitiesRefusal().
bool XMLDoctypeDeclaresEntities(const QXmlStreamReader& reader);
QString XMLEntitiesRefusal();

// Parses a document safely (see above). On refusal `doc` is a null document and the result is
// False; *error (when given) tells why: "<reason> (line L, column C)" for a fault of form.
//
// The document tree is the one QDomDocument::setContent builds without namespace processing,
// with one difference: text made of white space in Unicode's wide sense only (a no-break space,
// an ideographic space) is kept as the character data it is. XML's white space is the space,
// the tab and the line ends; the toolkit's parser drops every text that QString::trimmed()
// empties, so a title of one no-break space, or the one after a CDATA section, would vanish.
bool LoadXMLDocument(const QByteArray& data, QDomDocument& doc, QString* error = nullptr);
bool LoadXMLDocumentFromFile(const QString& fileName, QDomDocument& doc, QString* error = nullptr);
