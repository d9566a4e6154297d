#include "controller/engine/TGXME_MetadataXml.h"

#include "controller/engine/TGXME_Vars_Shared.h"
#include "controller/engine/TGXME_WindowWork.h"
#include "platform/BuildHosts.h"
#include "shared/TGX_XMLGetters.h"

#include <QXmlStreamReader>

namespace {

// Text with the characters markup needs escaped; in an attribute value also the quote and the
// white space that a reader would otherwise fold.
QString Escape(QStringView s, bool attribute)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '\r': out += QLatin1String("&#xd;"); break;
        case '"': out += attribute ? QLatin1String("&quot;") : QLatin1String("\""); break;
        case '\n': out += attribute ? QLatin1String("&#xa;") : QLatin1String("\n"); break;
        case '\t': out += attribute ? QLatin1String("&#x9;") : QLatin1String("\t"); break;
        default: out += c;
        }
    }
    return out;
}

struct tWriter
{
    bool indented;
    QString out;

    void Newline(int depth)
    {
        if (!indented) return;
        out += QLatin1Char('\n');
        out += QString(2 * depth, QLatin1Char(' '));
    }

    void Element(const tXMLNode& e, int depth)
    {
        out += QLatin1Char('<');
        out += e.tagName();
        for (int k = 0; k < e.attributeCount(); ++k) {
            out += QLatin1Char(' ');
            out += e.attributeName(k);
            out += QStringLiteral("=\"");
            out += Escape(e.attributeValue(k), true);
            out += QLatin1Char('"');
        }
        if (e.firstNode().isNull()) {
            out += QStringLiteral("/>");
            return;
        }
        out += QLatin1Char('>');
        bool hasElements = false;
        for (tXMLNode c = e.firstNode(); !c.isNull() && !hasElements; c = c.nextNode())
            if (c.isElement() || c.isComment()) hasElements = true;
        for (tXMLNode c = e.firstNode(); !c.isNull(); c = c.nextNode()) {
            if (hasElements) Newline(depth + 1);
            Node(c, depth + 1);
        }
        if (hasElements) Newline(depth);
        out += QStringLiteral("</");
        out += e.tagName();
        out += QLatin1Char('>');
    }

    void Node(const tXMLNode& n, int depth)
    {
        if (n.isElement())
            Element(n, depth);
        else if (n.isCDATASection())
            out += QStringLiteral("<![CDATA[") + n.nodeValue() + QStringLiteral("]]>");
        else if (n.isText())
            out += Escape(n.nodeValue(), false);
        else if (n.isComment())
            out += QStringLiteral("<!--") + n.nodeValue() + QStringLiteral("-->");
        // (a processing instruction is not written)
    }
};

// The text of the index-th child element of the reply's root, as sent.
QString ChildElementText(const QString& Reply, int Index)
{
    QXmlStreamReader r(Reply);
    int depth = 0, seen = -1;
    qint64 before = 0, start = -1;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2 && ++seen == Index) start = before;
        } else if (t == QXmlStreamReader::EndElement) {
            if (depth == 2 && start >= 0) return Reply.mid(start, r.characterOffset() - start);
            --depth;
        }
        before = r.characterOffset();
    }
    return QString();
}

QByteArray WriteDocument(const tXMLTree& tree, bool indented)
{
    tWriter w{indented, QString()};
    // (the byte-order mark as the first character: no copy of the bytes to put it in front)
    w.out = QChar(0xFEFF) + XMLPrefix + QLatin1Char('\n');
    for (tXMLNode n = tree.firstNode(); !n.isNull(); n = n.nextNode()) {
        if (n.isProcessingInstruction()) continue; // the declaration is XMLPrefix
        w.Node(n, 0);
        w.out += QLatin1Char('\n');
    }
    return w.out.toUtf8();
}

} // namespace

QString MakeXMLTagline(const QString& Maker)
{
    const QString site = BuildHost(tBuildHost::Support);
    const QString head = QStringLiteral("<!-- This file was created by ") + Maker + QStringLiteral(" and is intended for use by Tanager Showcase (TGX).");
    if (site.isEmpty()) return head + QStringLiteral("-->");
    return head + QStringLiteral(" For more information on TGX and TGXE, please visit https://") + site + QStringLiteral(")-->");
}

QString ReplyElementText(const QString& Reply, int Index)
{
    QString text;
    RunBesideWindow(Reply.size(), [&] { text = ChildElementText(Reply, Index); });
    return text;
}

bool tMetadataDocument::Build(const QString& ElementText, QString* Error)
{
    bool built = false;
    RunBesideWindow(ElementText.size(), [&] {
        const QByteArray text = (XMLPrefix + TGXME.XMLTagline + ElementText).toUtf8();
        built = tree_->ParseDocument(text, Error);
    });
    size_ = ElementText.size();
    if (!built) return false;
    if (Root().isNull()) {
        if (Error) *Error = QStringLiteral("The document has no element");
        return false;
    }
    return true;
}

QByteArray tMetadataDocument::Bytes(bool Indented) const
{
    QByteArray bytes;
    RunBesideWindow(size_, [&] { bytes = WriteDocument(*tree_, Indented); });
    return bytes;
}
