#include "controller/engine/TGXME_MetadataXml.h"

#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/BuildHosts.h"
#include "shared/TGX_XMLGetters.h"

#include <QXmlStreamReader>

namespace {

qint64 Key(qint64 line, qint64 column) { return (line << 24) ^ column; }

// Text with the characters markup needs escaped; in an attribute value also the quote and the
// white space that a reader would otherwise fold.
QString Escape(const QString& s, bool attribute)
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
    const QHash<qint64, QStringList>& order;
    bool indented;
    QString out;

    QStringList AttributeNames(const QDomElement& e) const
    {
        const QDomNamedNodeMap attrs = e.attributes();
        QStringList names;
        for (int i = 0; i < attrs.count(); ++i) names << attrs.item(i).nodeName();
        const auto known = order.constFind(Key(e.lineNumber(), e.columnNumber()));
        QStringList sorted;
        if (e.lineNumber() >= 0 && known != order.constEnd()) {
            for (const QString& n : *known)
                if (names.removeOne(n)) sorted << n;
        }
        return sorted + names; // attributes added later follow those that were read
    }

    void Newline(int depth)
    {
        if (!indented) return;
        out += QLatin1Char('\n');
        out += QString(2 * depth, QLatin1Char(' '));
    }

    void Element(const QDomElement& e, int depth)
    {
        out += QLatin1Char('<') + e.tagName();
        for (const QString& n : AttributeNames(e))
            out += QLatin1Char(' ') + n + QStringLiteral("=\"") + Escape(e.attribute(n), true) + QLatin1Char('"');
        if (!e.hasChildNodes()) {
            out += QStringLiteral("/>");
            return;
        }
        out += QLatin1Char('>');
        bool hasElements = false;
        for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling())
            if (c.isElement() || c.isComment()) hasElements = true;
        for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling()) {
            if (hasElements) Newline(depth + 1);
            Node(c, depth + 1);
        }
        if (hasElements) Newline(depth);
        out += QStringLiteral("</") + e.tagName() + QLatin1Char('>');
    }

    void Node(const QDomNode& n, int depth)
    {
        if (n.isElement())
            Element(n.toElement(), depth);
        else if (n.isCDATASection())
            out += QStringLiteral("<![CDATA[") + n.nodeValue() + QStringLiteral("]]>");
        else if (n.isText())
            out += Escape(n.nodeValue(), false);
        else if (n.isComment())
            out += QStringLiteral("<!--") + n.nodeValue() + QStringLiteral("-->");
        else if (n.isEntityReference())
            out += QLatin1Char('&') + n.nodeName() + QLatin1Char(';');
    }
};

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

bool tMetadataDocument::Build(const QString& ElementText, QString* Error)
{
    order_.clear();
    const QByteArray text = (XMLPrefix + TGXME.XMLTagline + ElementText).toUtf8();
    if (!LoadXMLDocument(text, doc_, Error)) return false;
    if (doc_.documentElement().isNull()) {
        if (Error) *Error = QStringLiteral("The document has no element");
        return false;
    }
    // The DOM reads its elements through the same stream reader: an element's line and column
    // are those of the reader after its start tag.
    QXmlStreamReader r(text);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement) continue;
        QStringList names;
        for (const QXmlStreamAttribute& a : r.attributes()) names << a.qualifiedName().toString();
        if (names.size() > 1) order_.insert(Key(r.lineNumber(), r.columnNumber()), names);
    }
    return true;
}

QByteArray tMetadataDocument::Bytes(bool Indented) const
{
    tWriter w{order_, Indented, QString()};
    w.out = XMLPrefix + QLatin1Char('\n');
    for (QDomNode n = doc_.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isProcessingInstruction()) continue; // the declaration is XMLPrefix
        w.Node(n, 0);
        w.out += QLatin1Char('\n');
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + w.out.toUtf8();
}
