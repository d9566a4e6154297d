/*
 * Turns one element of an API reply into the bytes of a metadata file. ReplyElementText cuts the
 * element out of the reply as text, Build parses it behind the declaration and the tag line into a
 * tree, and Bytes walks that tree, with whatever changes the caller made in between, and writes it
 * out. Build reads TGXME.XMLTagline when it is called, so a later change of it does not reach a
 * document already built. These three steps run through RunBesideWindow and hand their results
 * back through captured locals.
 */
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
        // Escaped in plain text too, because an XML reader turns a bare carriage return into a
        // line feed.
        case '\r': out += QLatin1String("&#xd;"); break;
        case '"': out += attribute ? QLatin1String("&quot;") : QLatin1String("\""); break;
        case '\n': out += attribute ? QLatin1String("&#xa;") : QLatin1String("\n"); break;
        case '\t': out += attribute ? QLatin1String("&#x9;") : QLatin1String("\t"); break;
        default: out += c;
        }
    }
    return out;
}

// Writes UTF-8 as it goes (no text copy of the whole document before its bytes).
struct tWriter
{
    bool indented;
    QByteArray out;

    void Put(QStringView s) { out += s.toUtf8(); }

    // Depth 2 gives a line feed and four blanks; without indentation nothing is written.
    void Newline(int depth)
    {
        if (!indented) return;
        out += '\n';
        out += QByteArray(2 * depth, ' ');
    }

    void Element(const tXMLNode& e, int depth)
    {
        out += '<';
        Put(e.tagName());
        for (int k = 0; k < e.attributeCount(); ++k) {
            out += ' ';
            Put(e.attributeName(k));
            out += "=\"";
            Put(Escape(e.attributeValue(k), true));
            out += '"';
        }
        // An element without child nodes takes the short form, even if it was sent with a separate
        // end tag.
        if (e.firstNode().isNull()) {
            out += "/>";
            return;
        }
        out += '>';
        // Indentation is added only if some child is an element or a comment. An element holding
        // just text stays on one line, since added white space would become part of its value.
        bool hasElements = false;
        for (tXMLNode c = e.firstNode(); !c.isNull() && !hasElements; c = c.nextNode())
            if (c.isElement() || c.isComment()) hasElements = true;
        for (tXMLNode c = e.firstNode(); !c.isNull(); c = c.nextNode()) {
            if (hasElements) Newline(depth + 1);
            Node(c, depth + 1);
        }
        if (hasElements) Newline(depth);
        out += "</";
        Put(e.tagName());
        out += '>';
    }

    void Node(const tXMLNode& n, int depth)
    {
        if (n.isElement()) {
            Element(n, depth);
        } else if (n.isCDATASection()) {
            // CDATA and comment content goes out unescaped, because entities are not recognised
            // inside either.
            out += "<![CDATA[";
            Put(n.nodeValue());
            out += "]]>";
        } else if (n.isText()) {
            Put(Escape(n.nodeValue(), false));
        } else if (n.isComment()) {
            out += "<!--";
            Put(n.nodeValue());
            out += "-->";
        }
        // (a processing instruction is not written)
    }
};

// The text of the index-th child element of the reply's root, as sent.
QString ChildElementText(const QString& Reply, int Index)
{
    QXmlStreamReader r(Reply);
    int depth = 0, seen = -1;
    // The end offset of the previous token is where the next one begins, so it marks the start of
    // a start tag. In <R><A/><B>x</B></R>, index 1 starts at 7 and ends at 15, giving <B>x</B>.
    qint64 before = 0, start = -1;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            // Depth 2 means a direct child of the root; deeper elements are not counted. A
            // negative Index never matches, so the result is empty.
            if (depth == 2 && ++seen == Index) start = before;
        } else if (t == QXmlStreamReader::EndElement) {
            // Tested before depth drops, so it is the child's own end tag that matches. Returning
            // here means a fault later in the reply does not matter.
            if (depth == 2 && start >= 0) return Reply.mid(start, r.characterOffset() - start);
            --depth;
        }
        before = r.characterOffset();
    }
    return QString();
}

// sizeHint is a length in characters, not bytes, and only sizes the buffer: 1000 reserves 5596
// bytes, and the array still grows if the text needs more.
QByteArray WriteDocument(const tXMLTree& tree, bool indented, qsizetype sizeHint)
{
    tWriter w{indented, QByteArray()};
    // (room for the text read and the indentation most documents add to it)
    w.out.reserve(sizeHint + sizeHint / 2 + 4096);
    w.out += "\xEF\xBB\xBF";
    w.Put(XMLPrefix);
    w.out += '\n';
    for (tXMLNode n = tree.firstNode(); !n.isNull(); n = n.nextNode()) {
        if (n.isProcessingInstruction()) continue; // the declaration is XMLPrefix
        w.Node(n, 0);
        // Each top-level node ends its line even when the document is not indented.
        w.out += '\n';
    }
    return w.out;
}

} // namespace

// Maker ends up inside an XML comment, where a double hyphen is not allowed.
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
    // The lambda fills locals by reference that are read right after the call, so the work has to
    // be finished when RunBesideWindow returns.
    RunBesideWindow(ElementText.size(), [&] {
        // (as UTF-8 piece by piece: no text copy of the whole document)
        QByteArray text = XMLPrefix.toUtf8();
        text += TGXME.XMLTagline.toUtf8();
        text += ElementText.toUtf8();
        built = tree_->ParseDocument(text, Error);
    });
    size_ = ElementText.size();
    if (!built) return false;
    // A declaration and a comment alone, as an empty ElementText gives, hold no root element;
    // callers may rely on Root() after a true result.
    if (Root().isNull()) {
        if (Error) *Error = QStringLiteral("The document has no element");
        return false;
    }
    return true;
}

QByteArray tMetadataDocument::Bytes(bool Indented) const
{
    QByteArray bytes;
    // size_ is still the length given to Build, so after changes to the tree it is only an
    // estimate.
    RunBesideWindow(size_, [&] { bytes = WriteDocument(*tree_, Indented, size_); });
    return bytes;
}
