/*
 * Reads untrusted XML into a QDomDocument while holding it to limits. LoadXMLDocument first scans
 * the raw bytes for elements with too many attributes, and only then gives the data to a stream
 * reader that tDomBuilder turns into a tree token by token. The builder checks nesting depth,
 * DOCTYPE position and entity declarations as the tokens arrive, so a refused document stops at
 * the offending token. Each refusal puts its reason in the optional error text and leaves the
 * caller with a null document. XMLNestedTooDeep offers the depth check alone, without building a
 * tree.
 */
#include "shared/TGX_XMLLoad.h"

#include <QDomDocumentType>
#include <QDomImplementation>
#include <QFile>
#include <QXmlStreamReader>

#include <cstring>
#include <vector>

QString XMLDepthRefusal(int maxDepth, const QXmlStreamReader& reader)
{
    return QStringLiteral("The document nests its elements deeper than %1 levels (line %2, column %3)")
        .arg(maxDepth)
        .arg(reader.lineNumber())
        .arg(reader.columnNumber());
}

QString XMLFormFault(const QString& what, const QXmlStreamReader& reader)
{
    return QStringLiteral("%1 (line %2, column %3)").arg(what).arg(reader.lineNumber()).arg(reader.columnNumber());
}

namespace TGX_XMLLoad {

// The first occurrence of what (a C string) in from..end, or nullptr.
const char* Find(const char* from, const char* end, const char* what)
{
    const size_t n = std::strlen(what);
    // Jumps from one occurrence of the first character to the next and compares the rest there.
    while (from < end) {
        const void* at = std::memchr(from, what[0], size_t(end - from));
        if (!at) return nullptr;
        const char* p = static_cast<const char*>(at);
        // Too few bytes are left for a match here, and a later start would have fewer still. This
        // also keeps memcmp inside the buffer, which is searched by length and not by a
        // terminating zero.
        if (size_t(end - p) < n) return nullptr;
        if (std::memcmp(p, what, n) == 0) return p;
        from = p + 1;
    }
    return nullptr;
}

// Needs p no further than end; at p == end it is false for a non-empty what, so a "<" as the last
// byte is handled.
bool StartsWith(const char* p, const char* end, const char* what)
{
    const size_t n = std::strlen(what);
    return size_t(end - p) >= n && std::memcmp(p, what, n) == 0;
}

// Past the end of what starts at p (a comment or a processing instruction), or end.
const char* Past(const char* p, const char* end, const char* close)
{
    // An unclosed construct runs to the end of the data, which ends the caller's scan; the parser
    // then reports the fault.
    const char* at = Find(p, end, close);
    return at ? at + std::strlen(close) : end;
}

} // namespace TGX_XMLLoad

// The reader is also at its end after an error, so malformed data yields false unless the bound
// was passed before the fault. A false result does not mean the document is well formed.
bool XMLNestedTooDeep(const QByteArray& data, int maxDepth, QString* error)
{
    QXmlStreamReader r(data);
    r.setNamespaceProcessing(false);
    int depth = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            // The root counts as level 1, so a document of exactly maxDepth levels passes.
            if (++depth > maxDepth) {
                if (error) *error = XMLDepthRefusal(maxDepth, r);
                return true;
            }
            break;
        case QXmlStreamReader::EndElement: --depth; break;
        default: break;
        }
    }
    return false;
}

// Each round finds the next "<", decides from the bytes after it what kind of markup it is, and
// moves p beyond it. The scan stops at the first construct over the bound, kept in crowded for the
// message.
bool XMLHasCrowdedElement(const QByteArray& data, int maxAttributes, QString* error)
{
    using namespace TGX_XMLLoad;
    const char* const begin = data.constData();
    const char* const end = begin + data.size();
    const char* crowded = nullptr;
    const char* p = begin;
    while (p < end && !crowded) {
        const void* at = std::memchr(p, '<', size_t(end - p));
        if (!at) break;
        const char* lt = static_cast<const char*>(at);
        const char* q = lt + 1;
        // Comments and CDATA are tested before the plain "!" because they begin with it too. The
        // search for the close starts after the opening marks, so these cannot serve as part of
        // the close.
        if (StartsWith(q, end, "!--")) {
            p = Past(q + 3, end, "-->");
        } else if (StartsWith(q, end, "![CDATA[")) {
            p = Past(q + 8, end, "]]>");
        } else if (StartsWith(q, end, "?")) {
            p = Past(q + 1, end, "?>");
        } else if (StartsWith(q, end, "!")) {
            // A declaration (the DOCTYPE and its internal subset): every quoted value counts,
            // since each default value the subset gives becomes an attribute of its element.
            int depth = 0, quoted = 0;
            // The open quote character, or 0 outside a value. A value ends only at the same
            // character, so an apostrophe inside double quotes does not end it, and brackets or
            // ">" within it are ignored.
            char quote = 0;
            for (++q; q < end; ++q) {
                if (quote) {
                    if (*q == quote) quote = 0;
                    continue;
                }
                if (*q == '"' || *q == '\'') {
                    quote = *q;
                    // Public and system identifiers count as well, being quoted too. Exactly
                    // maxAttributes values pass; the next one stops the scan.
                    if (++quoted > maxAttributes) {
                        crowded = lt;
                        break;
                    }
                } else if (*q == '[') {
                    ++depth;
                } else if (*q == ']') {
                    --depth;
                } else if (*q == '>' && depth <= 0) {
                    // A ">" inside the brackets only closes an inner declaration. In <!DOCTYPE a
                    // [<!ELEMENT a ANY>]> the first one is met at depth 1 and passed over, the
                    // last at depth 0 and taken as the end.
                    break;
                } else if (*q == '<' && StartsWith(q, end, "<!--")) {
                    // Comments in the subset are skipped whole, as an apostrophe in their prose
                    // would otherwise open a quote. One is subtracted because the loop's own step
                    // then lands just after the close.
                    q = Past(q + 4, end, "-->") - 1;
                } else if (*q == '<' && StartsWith(q, end, "<?")) {
                    q = Past(q + 2, end, "?>") - 1;
                }
            }
            p = q + 1;
        } else {
            // A tag: each attribute has its equals sign outside the quoted values.
            int count = 0;
            char quote = 0;
            for (; q < end; ++q) {
                if (quote) {
                    if (*q == quote) quote = 0;
                    continue;
                }
                if (*q == '"' || *q == '\'') {
                    quote = *q;
                } else if (*q == '=') {
                    // Only equals signs outside quotes count: a="x=1" b="2" makes two. End tags
                    // have none and pass through here with a count of 0.
                    if (++count > maxAttributes) {
                        crowded = lt;
                        break;
                    }
                } else if (*q == '>' || *q == '<') {
                    break; // (a '<' here is a fault the parser reports)
                }
            }
            // A "<" that cut the tag short is left in place, so the next round examines it as the
            // start of its own markup and its attributes are not missed.
            p = q < end && *q == '<' ? q : q + 1;
        }
    }
    if (!crowded) return false;
    if (error) {
        qint64 line = 1;
        const char* lineStart = begin;
        for (const char* c = begin; c < crowded; ++c)
            if (*c == '\n') {
                ++line;
                lineStart = c + 1;
            }
        *error = QStringLiteral("The document has an element with more than %1 attributes (line %2, column %3)")
                     .arg(maxAttributes)
                     .arg(line)
                     .arg(qint64(crowded - lineStart) + 1);
    }
    return true;
}

// Looks at the reader's parsed list and also at the raw text of the DOCTYPE, so the bare marker is
// enough for a refusal even when the list is empty.
bool XMLDoctypeDeclaresEntities(const QXmlStreamReader& reader)
{
    return !reader.entityDeclarations().isEmpty() || reader.text().contains(QLatin1String("<!ENTITY"));
}

QString XMLEntitiesRefusal() { return QStringLiteral("Documents that declare entities are not read"); }

namespace TGX_XMLLoad {

// Builds the DOM tree as the toolkit's parser does (see the header for the one difference).
// The document object is made at the DOCTYPE or at the document element, whichever comes
// first: a document type can only be given at its making. Comments and processing
// instructions before it wait until then.
class tDomBuilder
{
public:
    // Keeps a reference to the reader, which must outlive the builder. The members carry the state
    // of one document, so a builder serves for a single Build.
    explicit tDomBuilder(QXmlStreamReader& r) : r_(r) {}

    // Moves through the tokens with node_ as the current parent: a start tag appends an element
    // and steps into it, an end tag steps back out. out is assigned only after the whole document
    // was read without error.
    bool Build(QDomDocument& out, QString* error)
    {
        int depth = 0;
        bool doctype = false, element = false;
        // Sets the reason and returns false in one go, so each refusal below can be a single
        // return.
        const auto refuse = [error](const QString& why) {
            if (error) *error = why;
            return false;
        };
        while (!r_.atEnd()) {
            switch (r_.readNext()) {
            case QXmlStreamReader::StartDocument:
                if (!r_.documentVersion().isEmpty()) {
                    // The declaration is kept as the toolkit keeps it: a processing instruction.
                    QString value = QStringLiteral("version='") + r_.documentVersion().toString() + QLatin1Char('\'');
                    if (!r_.documentEncoding().isEmpty()) value += QStringLiteral(" encoding='") + r_.documentEncoding().toString() + QLatin1Char('\'');
                    if (r_.isStandaloneDocument()) value += QStringLiteral(" standalone='yes'");
                    // Queued rather than appended, since no document exists yet at this token.
                    prolog_.push_back({true, QStringLiteral("xml"), value});
                }
                break;
            case QXmlStreamReader::DTD: {
                // (the reader takes a DOCTYPE anywhere; it belongs before the document element)
                if (element) return refuse(XMLFormFault(QStringLiteral("Unexpected token"), r_));
                // Tested before the document is made, so nothing is built from a DOCTYPE that is
                // refused.
                if (XMLDoctypeDeclaresEntities(r_)) return refuse(XMLEntitiesRefusal());
                if (doctype) return refuse(XMLFormFault(QStringLiteral("Multiple DTD sections are not allowed"), r_));
                doctype = true;
                const QDomDocumentType type =
                    QDomImplementation().createDocumentType(r_.dtdName().toString(), r_.dtdPublicId().toString(), r_.dtdSystemId().toString());
                Make(&type);
                break;
            }
            case QXmlStreamReader::StartElement: {
                element = true;
                // Checked before the element is created, which keeps the tree within the bound at
                // all times.
                if (++depth > kMaxXMLDepth) return refuse(XMLDepthRefusal(kMaxXMLDepth, r_));
                // Only without a DOCTYPE is the document still unmade here; making it again would
                // throw away what was built.
                if (!made_) Make(nullptr);
                QDomElement e = doc_.createElement(r_.qualifiedName().toString());
                // The reader's list includes attributes defaulted by the DOCTYPE, so these become
                // ordinary attributes of the element.
                for (const QXmlStreamAttribute& a : r_.attributes()) e.setAttribute(a.qualifiedName().toString(), a.value().toString());
                node_.appendChild(e);
                // QDom nodes are shared handles, so node_ now refers to the element just placed in
                // the tree, not to a copy.
                node_ = e;
                break;
            }
            case QXmlStreamReader::EndElement:
                --depth;
                // After the root's end tag this is the document itself, so comments and
                // instructions that follow the root are appended there.
                node_ = node_.parentNode();
                break;
            case QXmlStreamReader::Characters:
                if (depth == 0) break; // (white space around the document element)
                // CDATA is tested first, so a section of blanks is kept, while plain text of XML
                // white space between tags is dropped.
                if (r_.isCDATA())
                    node_.appendChild(doc_.createCDATASection(r_.text().toString()));
                else if (!r_.isWhitespace())
                    node_.appendChild(doc_.createTextNode(r_.text().toString()));
                break;
            case QXmlStreamReader::Comment:
                Add(false, r_.text().toString(), QString());
                break;
            case QXmlStreamReader::ProcessingInstruction:
                Add(true, r_.processingInstructionTarget().toString(), r_.processingInstructionData().toString());
                break;
            case QXmlStreamReader::EntityReference:
                // An entity the document names but does not declare (its DOCTYPE is outside):
                // a node of its own without text.
                if (depth > 0) node_.appendChild(doc_.createEntityReference(r_.name().toString()));
                break;
            default: break;
            }
        }
        // The loop ends on a fault just as it does at the real end, so this test is what tells a
        // cut-off or malformed document from a complete one.
        if (r_.hasError()) return refuse(XMLFormFault(r_.errorString(), r_));
        out = doc_;
        return true;
    }

private:
    // A comment or processing instruction met before the document was made; for a comment, second
    // stays empty.
    struct tPrologNode
    {
        bool instruction;
        QString first, second; // target and data, or the comment's text
    };

    // Creates the document, makes it the current parent and replays the waiting nodes in the order
    // they were read. The queue is then cleared, and made_ sends later nodes straight into the
    // tree.
    void Make(const QDomDocumentType* type)
    {
        doc_ = QDomDocument(type ? *type : QDomDocumentType());
        made_ = true;
        node_ = doc_;
        for (const tPrologNode& n : prolog_) AppendTo(doc_, n.instruction, n.first, n.second);
        prolog_.clear();
    }

    void Add(bool instruction, const QString& first, const QString& second)
    {
        if (!made_)
            prolog_.push_back({instruction, first, second});
        else
            AppendTo(node_, instruction, first, second);
    }

    // The parent is passed by value, yet the append changes the real tree, because the copy refers
    // to the same node.
    void AppendTo(QDomNode parent, bool instruction, const QString& first, const QString& second)
    {
        if (instruction)
            parent.appendChild(doc_.createProcessingInstruction(first, second));
        else
            parent.appendChild(doc_.createComment(first));
    }

    QXmlStreamReader& r_;
    QDomDocument doc_;
    QDomNode node_;
    bool made_ = false;
    std::vector<tPrologNode> prolog_;
};

} // namespace TGX_XMLLoad

bool LoadXMLDocument(const QByteArray& data, QDomDocument& doc, QString* error)
{
    // Cleared first, so an earlier document in doc does not survive a refusal.
    doc = QDomDocument();
    // Has to run before the reader is created, as the cost it guards against arises inside the
    // reader.
    if (XMLHasCrowdedElement(data, kMaxXMLAttributes, error)) return false;
    QXmlStreamReader r(data);
    // Names keep their prefix as written, such as "a:b", and a prefix without a declaration is not
    // an error.
    r.setNamespaceProcessing(false);
    QDomDocument parsed;
    if (!TGX_XMLLoad::tDomBuilder(r).Build(parsed, error)) return false;
    doc = parsed;
    return true;
}

bool LoadXMLDocumentFromFile(const QString& fileName, QDomDocument& doc, QString* error)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        // LoadXMLDocument is not reached on this path, so doc must be cleared here to keep the
        // same promise. The error is the system's reason, without a line or column.
        doc = QDomDocument();
        if (error) *error = f.errorString();
        return false;
    }
    return LoadXMLDocument(f.readAll(), doc, error);
}
