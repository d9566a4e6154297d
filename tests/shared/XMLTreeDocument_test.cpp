// A tree read as a whole document (tXMLTree::ParseDocument) is written out again by the export
// engine, so it must hold every node the DOM parser keeps, in order and of the same kind, refuse
// what the DOM refuses with the DOM's words, show the readers what the import's tree shows them,
// and keep its links right through the engine's edits.
#include "shared/TGX_XMLGetters.h"
#include "shared/TGX_XMLTree.h"

#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <gtest/gtest.h>

namespace {

// Every node below (and with) a DOM node: kind, name, value, attributes (sorted: the DOM keeps
// them in a hash).
void Dump(const QDomNode& n, QString& out, int depth)
{
    const QString pad(depth * 2, QLatin1Char(' '));
    if (n.isElement()) {
        QStringList attrs;
        const QDomNamedNodeMap map = n.attributes();
        for (int k = 0; k < map.count(); ++k) attrs << map.item(k).nodeName() + QLatin1Char('=') + map.item(k).nodeValue();
        attrs.sort();
        out += pad + QStringLiteral("element ") + n.nodeName() + QLatin1Char(' ') + attrs.join(QLatin1Char(' ')) + QLatin1Char('\n');
        for (QDomNode c = n.firstChild(); !c.isNull(); c = c.nextSibling()) Dump(c, out, depth + 1);
    } else if (n.isCDATASection()) {
        out += pad + QStringLiteral("cdata [") + n.nodeValue() + QStringLiteral("]\n");
    } else if (n.isText()) {
        out += pad + QStringLiteral("text [") + n.nodeValue() + QStringLiteral("]\n");
    } else if (n.isComment()) {
        out += pad + QStringLiteral("comment [") + n.nodeValue() + QStringLiteral("]\n");
    } else if (n.isProcessingInstruction()) {
        out += pad + QStringLiteral("instruction [") + n.nodeValue() + QStringLiteral("]\n");
    }
}

void Dump(const tXMLNode& n, QString& out, int depth)
{
    const QString pad(depth * 2, QLatin1Char(' '));
    if (n.isElement()) {
        QStringList attrs;
        for (int k = 0; k < n.attributeCount(); ++k) attrs << n.attributeName(k).toString() + QLatin1Char('=') + n.attributeValue(k).toString();
        attrs.sort();
        out += pad + QStringLiteral("element ") + n.tagName().toString() + QLatin1Char(' ') + attrs.join(QLatin1Char(' ')) + QLatin1Char('\n');
        for (tXMLNode c = n.firstNode(); !c.isNull(); c = c.nextNode()) Dump(c, out, depth + 1);
    } else if (n.isCDATASection()) {
        out += pad + QStringLiteral("cdata [") + n.nodeValue() + QStringLiteral("]\n");
    } else if (n.isText()) {
        out += pad + QStringLiteral("text [") + n.nodeValue() + QStringLiteral("]\n");
    } else if (n.isComment()) {
        out += pad + QStringLiteral("comment [") + n.nodeValue() + QStringLiteral("]\n");
    } else if (n.isProcessingInstruction()) {
        out += pad + QStringLiteral("instruction [") + n.nodeValue() + QStringLiteral("]\n");
    }
}

// The document's own nodes and all below them (the DOM's XML declaration left out: the
// engine writes its own).
QString DomDump(const QDomDocument& d)
{
    QString out;
    for (QDomNode n = d.firstChild(); !n.isNull(); n = n.nextSibling())
        if (!(n.isProcessingInstruction() && n.nodeName() == QLatin1String("xml"))) Dump(n, out, 0);
    return out;
}

QString TreeDump(const tXMLTree& t)
{
    QString out;
    for (tXMLNode n = t.firstNode(); !n.isNull(); n = n.nextNode()) Dump(n, out, 0);
    return out;
}

// What a reader sees below an element: elements and texts (firstChild / nextSibling), each
// element's text.
QString ReaderView(const tXMLNode& e)
{
    QString out = e.tagName().toString() + QStringLiteral("=[") + e.text() + QStringLiteral("](");
    for (tXMLNode c = e.firstChild(); !c.isNull(); c = c.nextSibling())
        out += c.isElement() ? ReaderView(c) : QStringLiteral("'") + c.nodeValue() + QStringLiteral("'");
    return out + QLatin1Char(')');
}

// The child elements' names, walked forward and backward.
QString Names(const tXMLNode& e)
{
    QStringList forward, backward;
    for (tXMLNode c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) forward << c.tagName().toString();
    for (tXMLNode c = e.lastChildElement(); !c.isNull(); c = c.previousSiblingElement()) backward.prepend(c.tagName().toString());
    return forward == backward ? forward.join(QLatin1Char(' ')) : QStringLiteral("forward ") + forward.join(QLatin1Char(' ')) + QStringLiteral(" but backward ") + backward.join(QLatin1Char(' '));
}

} // namespace

TEST(XMLTreeDocument, KeepsWhatTheDomKeeps)
{
    const char* const docs[] = {
        // the engine's frame: declaration, tag line, element
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><!-- tag --><Title b=\"1\" a=\"2\"><X/>text</Title>",
        // white space: XML white space alone is dropped, no-break and em spaces are text, CDATA
        // is kept (also after a CDATA section)
        "<a> <b>x</b>\xC2\xA0<c/>\t<d>\xE2\x80\x83</d><![CDATA[ ]]>\xC2\xA0<e><![CDATA[]]></e></a>",
        // mixed content with every kind, references resolved, line ends folded
        "<a>x<![CDATA[y<]]>z&amp;w&#65;<!-- c\r\nd --><?pi data?>q\r\nr</a>",
        // comments and instructions before and after the element
        "<!--one--><?first x?><a/><!--two-->",
        // attributes that take the reader's way: references, white space, prefixes
        "<a b=\"1&#10;2\" c=\"x\r\ny\" p:d=\"&quot;\" xmlns:p=\"urn:x\"><p:e/></a>",
        // plain and not: non-ASCII text, a comment with a dash inside
        "<Title><Name>Am\xC3\xA9lie &lt;2001&gt;</Name><!-- a - b --><Empty></Empty></Title>",
    };
    for (const char* d : docs) {
        const QByteArray data(d);
        QDomDocument dom;
        ASSERT_TRUE(LoadXMLDocument(data, dom)) << d;
        tXMLTree tree;
        ASSERT_TRUE(tree.ParseDocument(data)) << d;
        EXPECT_EQ(TreeDump(tree), DomDump(dom)) << d;
        // The readers see what the import's tree shows them.
        tXMLTree plain;
        ASSERT_TRUE(plain.Parse(data));
        EXPECT_EQ(ReaderView(tree.documentElement()), ReaderView(plain.documentElement())) << d;
    }
    // Attributes keep the order they were sent in.
    tXMLTree tree;
    ASSERT_TRUE(tree.ParseDocument("<a zeta=\"1\" alpha=\"2\" mid=\"3\"/>"));
    const tXMLNode a = tree.documentElement();
    ASSERT_EQ(a.attributeCount(), 3);
    EXPECT_EQ(a.attributeName(0).toString() + a.attributeName(1).toString() + a.attributeName(2).toString(), QStringLiteral("zetaalphamid"));
}

TEST(XMLTreeDocument, RefusesWhatTheDomRefusesInItsWords)
{
    const QByteArray deep = QByteArray("<a>").repeated(kMaxXMLDepth + 1) + QByteArray("</a>").repeated(kMaxXMLDepth + 1);
    const QByteArray docs[] = {"<a><b></a>", "<a>", "<a>&foo;</a>", "<a x='1' x='2'/>", "", "<a/><b/>", "x<a/>", "<a>\x01</a>",
        "<a>\xff</a>", "<a><!-- x -- y --></a>", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "<a>]]></a>", deep};
    for (const QByteArray& d : docs) {
        QDomDocument dom;
        QString domError, treeError;
        ASSERT_FALSE(LoadXMLDocument(d, dom, &domError)) << d.left(40).constData();
        tXMLTree tree;
        EXPECT_FALSE(tree.ParseDocument(d, &treeError)) << d.left(40).constData();
        EXPECT_EQ(treeError, domError) << d.left(40).constData();
        EXPECT_TRUE(tree.documentElement().isNull());
        EXPECT_TRUE(tree.firstNode().isNull());
    }
    // A DOCTYPE without entities is read as the DOM reads it.
    const QByteArray typed = "<!DOCTYPE a><!-- c --><a><b>x</b><!-- d --></a>";
    QDomDocument dom;
    ASSERT_TRUE(LoadXMLDocument(typed, dom));
    tXMLTree tree;
    ASSERT_TRUE(tree.ParseDocument(typed));
    EXPECT_EQ(TreeDump(tree), DomDump(dom));
}

TEST(XMLTreeDocument, EditsKeepTheLinks)
{
    tXMLTree t;
    ASSERT_TRUE(t.ParseDocument("<r><a/><!-- c --><b>x</b><c/></r>"));
    const tXMLNode r = t.documentElement(), a = r.firstChildElement(u"a"), b = r.firstChildElement(u"b"), c = r.firstChildElement(u"c");
    // Removing the first, a middle and the last child.
    EXPECT_TRUE(t.RemoveChild(r, b));
    EXPECT_EQ(Names(r), QStringLiteral("a c"));
    EXPECT_TRUE(t.RemoveChild(r, a));
    EXPECT_EQ(Names(r), QStringLiteral("c"));
    EXPECT_TRUE(t.RemoveChild(r, c));
    EXPECT_EQ(Names(r), QString());
    EXPECT_TRUE(r.firstNode().isComment()); // the comment stays
    EXPECT_TRUE(r.firstChild().isNull());   // and the readers do not see it
    // Nodes taken out go back in, anywhere: last, first, between.
    EXPECT_TRUE(t.AppendChild(r, b));
    EXPECT_TRUE(t.InsertBefore(r, a, r.firstNode()));
    EXPECT_TRUE(t.InsertBefore(r, c, b));
    EXPECT_EQ(Names(r), QStringLiteral("a c b"));
    EXPECT_EQ(b.text(), QStringLiteral("x"));
    // New elements and texts.
    const tXMLNode n = t.CreateElement(u"New");
    t.SetAttribute(n, u"ID", u"7");
    EXPECT_TRUE(t.AppendChild(n, t.CreateTextNode(u"hello")));
    EXPECT_TRUE(t.InsertBefore(r, n, b));
    EXPECT_EQ(Names(r), QStringLiteral("a c New b"));
    EXPECT_EQ(r.firstChildElement(u"New").text(), QStringLiteral("hello"));
    EXPECT_EQ(r.text(), QStringLiteral("hellox"));
    // An attribute set again keeps its place; a new one follows, also on an element read
    // before others were added.
    t.SetAttribute(n, u"Kind", u"k");
    t.SetAttribute(n, u"ID", u"8");
    t.SetAttribute(a, u"Late", u"1");
    EXPECT_EQ(n.attributeName(0).toString() + n.attribute(u"ID") + n.attributeName(1).toString() + n.attribute(u"Kind"), QStringLiteral("ID8Kindk"));
    EXPECT_EQ(a.attribute(u"Late"), QStringLiteral("1"));
    EXPECT_EQ(n.attributeCount(), 2);
    // What cannot be done changes nothing: a node that has a parent, a node into itself or
    // below itself, before a node of another parent, out of a parent it is not in.
    EXPECT_FALSE(t.AppendChild(r, a));
    EXPECT_TRUE(t.RemoveChild(r, n));
    EXPECT_FALSE(t.AppendChild(n, n));
    const tXMLNode inner = n.firstChild();
    EXPECT_FALSE(t.RemoveChild(r, inner));
    const tXMLNode deeper = t.CreateElement(u"Deeper");
    EXPECT_TRUE(t.AppendChild(n, deeper));
    EXPECT_FALSE(t.AppendChild(deeper, n));
    EXPECT_FALSE(t.InsertBefore(r, n, inner));
    EXPECT_FALSE(t.AppendChild(tXMLNode(), n));
    EXPECT_EQ(Names(r), QStringLiteral("a c b"));
    EXPECT_EQ(Names(n), QStringLiteral("Deeper"));
}
