// Any bytes as an XML document read into the compact document tree, both as the import reads
// it (Parse) and as the export engine reads a document it writes out again (ParseDocument),
// against the DOM read of the same bytes (LoadXMLDocument): the same verdict, the same words
// for a refusal, and the same nodes, attributes and texts.
#include "fuzz/targets/FuzzTargets.h"
#include "shared/TGX_XMLLoad.h"
#include "shared/TGX_XMLTree.h"

#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QStringList>

#include <algorithm>

namespace FuzzXmlTree {

// Attributes "name=value", sorted (the DOM keeps them in no particular order).
QStringList Attributes(const QDomElement& e)
{
    QStringList out;
    const QDomNamedNodeMap map = e.attributes();
    for (int k = 0; k < map.count(); ++k) out << map.item(k).nodeName() + QLatin1Char('=') + map.item(k).nodeValue();
    std::sort(out.begin(), out.end());
    return out;
}

QStringList Attributes(const tXMLNode& e)
{
    QStringList out;
    for (int k = 0; k < e.attributeCount(); ++k) out << e.attributeName(k).toString() + QLatin1Char('=') + e.attributeValue(k).toString();
    std::sort(out.begin(), out.end());
    return out;
}

// One line a node: its kind, its name or value; an element's attributes and text. Markup:
// comments, processing instructions and CDATA as such (else CDATA as text and no markup).
// The DOM's node for an entity it does not know (the tree keeps nothing of it) is left out.
void Dump(const QDomNode& n, bool markup, int depth, QString& out)
{
    const QString indent(depth, QLatin1Char(' '));
    if (n.isElement()) {
        const QDomElement e = n.toElement();
        out += indent + QStringLiteral("E ") + e.tagName() + QLatin1Char(' ') + Attributes(e).join(u' ') + QStringLiteral(" | ") + e.text() + u'\n';
        for (QDomNode c = n.firstChild(); !c.isNull(); c = c.nextSibling()) Dump(c, markup, depth + 1, out);
    } else if (n.isCDATASection()) {
        out += indent + (markup ? QStringLiteral("D ") : QStringLiteral("T ")) + n.nodeValue() + u'\n';
    } else if (n.isText()) {
        out += indent + QStringLiteral("T ") + n.nodeValue() + u'\n';
    } else if (markup && n.isComment()) {
        out += indent + QStringLiteral("C ") + n.nodeValue() + u'\n';
    } else if (markup && n.isProcessingInstruction() && n.nodeName() != QLatin1String("xml")) {
        out += indent + QStringLiteral("P ") + n.nodeValue() + u'\n';
    }
}

void Dump(const tXMLNode& n, bool markup, int depth, QString& out)
{
    const QString indent(depth, QLatin1Char(' '));
    if (n.isElement()) {
        out += indent + QStringLiteral("E ") + n.tagName().toString() + QLatin1Char(' ') + Attributes(n).join(u' ') + QStringLiteral(" | ") + n.text() + u'\n';
        for (tXMLNode c = markup ? n.firstNode() : n.firstChild(); !c.isNull(); c = markup ? c.nextNode() : c.nextSibling()) Dump(c, markup, depth + 1, out);
    } else if (n.isCDATASection()) {
        out += indent + QStringLiteral("D ") + n.nodeValue() + u'\n';
    } else if (n.isText()) {
        out += indent + QStringLiteral("T ") + n.nodeValue() + u'\n';
    } else if (n.isComment()) {
        out += indent + QStringLiteral("C ") + n.nodeValue() + u'\n';
    } else if (n.isProcessingInstruction()) {
        out += indent + QStringLiteral("P ") + n.nodeValue() + u'\n';
    }
}

QString DomDump(const QDomDocument& doc, bool markup)
{
    QString out;
    if (!markup) {
        Dump(doc.documentElement(), false, 0, out);
        return out;
    }
    for (QDomNode n = doc.firstChild(); !n.isNull(); n = n.nextSibling()) Dump(n, true, 0, out);
    return out;
}

QString TreeDump(const tXMLTree& tree, bool markup)
{
    QString out;
    if (!markup) {
        Dump(tree.documentElement(), false, 0, out);
        return out;
    }
    for (tXMLNode n = tree.firstNode(); !n.isNull(); n = n.nextNode()) Dump(n, true, 0, out);
    return out;
}

} // namespace FuzzXmlTree

int Fuzz_xml_tree(const uint8_t* data, size_t size)
{
    using namespace FuzzXmlTree;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QDomDocument dom;
    QString domError;
    const bool domRead = LoadXMLDocument(bytes, dom, &domError);
    for (const bool markup : {false, true}) {
        tXMLTree tree;
        QString treeError;
        const bool treeRead = markup ? tree.ParseDocument(bytes, &treeError) : tree.Parse(bytes, &treeError);
        FUZZ_CHECK(treeRead == domRead);
        if (treeRead != domRead) continue;
        if (!treeRead) {
            FUZZ_CHECK(treeError == domError);
            FUZZ_CHECK(tree.documentElement().isNull() && tree.firstNode().isNull());
            continue;
        }
        FUZZ_CHECK(TreeDump(tree, markup) == DomDump(dom, markup));
        // A tree read the same bytes again reads the same (the thread's reader is kept).
        tXMLTree again;
        FUZZ_CHECK((markup ? again.ParseDocument(bytes) : again.Parse(bytes)) && TreeDump(again, markup) == TreeDump(tree, markup));
    }
    return 0;
}
