#include "shared/TGX_XMLTree.h"
#include "shared/TGX_XMLGetters.h"

#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

// ---------------------------------------------------------------------------------------
// Nodes

bool tXMLNode::isElement() const
{
    return !isNull() && tree_->nodes_[size_t(index_)].kind == tXMLTree::Kind::Element;
}

bool tXMLNode::isText() const
{
    if (isNull()) return false;
    const tXMLTree::Kind k = tree_->nodes_[size_t(index_)].kind;
    return k == tXMLTree::Kind::Text || k == tXMLTree::Kind::CData;
}

bool tXMLNode::isCDATASection() const
{
    return !isNull() && tree_->nodes_[size_t(index_)].kind == tXMLTree::Kind::CData;
}

bool tXMLNode::isComment() const
{
    return !isNull() && tree_->nodes_[size_t(index_)].kind == tXMLTree::Kind::Comment;
}

bool tXMLNode::isProcessingInstruction() const
{
    return !isNull() && tree_->nodes_[size_t(index_)].kind == tXMLTree::Kind::Instruction;
}

QStringView tXMLNode::tagName() const
{
    if (!isElement()) return {};
    const auto& n = tree_->nodes_[size_t(index_)];
    return tree_->View(n.off, n.len);
}

QString tXMLNode::text() const
{
    if (isNull()) return QString();
    const auto& n = tree_->nodes_[size_t(index_)];
    if (n.kind != tXMLTree::Kind::Element) return isText() ? tree_->View(n.off, n.len).toString() : QString();
    // Mostly one text node and nothing else.
    if (n.firstChild >= 0 && n.firstChild == n.lastChild) {
        const auto& c = tree_->nodes_[size_t(n.firstChild)];
        if (c.kind == tXMLTree::Kind::Text || c.kind == tXMLTree::Kind::CData) return tree_->View(c.off, c.len).toString();
    }
    QString out = QStringLiteral(""); // as the DOM's: empty, not null
    tree_->AppendText(index_, out);
    return out;
}

QString tXMLNode::nodeValue() const
{
    if (isNull() || isElement()) return QString();
    const auto& n = tree_->nodes_[size_t(index_)];
    return tree_->View(n.off, n.len).toString();
}

bool tXMLTree::IsChildKind(int node) const
{
    const Kind k = nodes_[size_t(node)].kind;
    return k == Kind::Element || k == Kind::Text || k == Kind::CData;
}

tXMLNode tXMLNode::firstChild() const
{
    if (!isElement()) return {};
    int c = tree_->nodes_[size_t(index_)].firstChild;
    while (c >= 0 && !tree_->IsChildKind(c)) c = tree_->nodes_[size_t(c)].next;
    return tXMLNode(tree_, c);
}

tXMLNode tXMLNode::nextSibling() const
{
    if (isNull()) return {};
    int c = tree_->nodes_[size_t(index_)].next;
    while (c >= 0 && !tree_->IsChildKind(c)) c = tree_->nodes_[size_t(c)].next;
    return tXMLNode(tree_, c);
}

tXMLNode tXMLNode::firstNode() const
{
    if (!isElement()) return {};
    return tXMLNode(tree_, tree_->nodes_[size_t(index_)].firstChild);
}

tXMLNode tXMLNode::nextNode() const
{
    if (isNull()) return {};
    return tXMLNode(tree_, tree_->nodes_[size_t(index_)].next);
}

namespace {

bool NameMatches(QStringView want, QStringView have)
{
    return want.isEmpty() || want == have;
}

} // namespace

tXMLNode tXMLNode::firstChildElement(QStringView name) const
{
    if (!isElement()) return {};
    for (int c = tree_->nodes_[size_t(index_)].firstChild; c >= 0; c = tree_->nodes_[size_t(c)].next) {
        const auto& n = tree_->nodes_[size_t(c)];
        if (n.kind == tXMLTree::Kind::Element && NameMatches(name, tree_->View(n.off, n.len))) return tXMLNode(tree_, c);
    }
    return {};
}

tXMLNode tXMLNode::nextSiblingElement(QStringView name) const
{
    if (isNull()) return {};
    for (int c = tree_->nodes_[size_t(index_)].next; c >= 0; c = tree_->nodes_[size_t(c)].next) {
        const auto& n = tree_->nodes_[size_t(c)];
        if (n.kind == tXMLTree::Kind::Element && NameMatches(name, tree_->View(n.off, n.len))) return tXMLNode(tree_, c);
    }
    return {};
}

tXMLNode tXMLNode::lastChildElement(QStringView name) const
{
    if (!isElement()) return {};
    for (int c = tree_->nodes_[size_t(index_)].lastChild; c >= 0; c = tree_->nodes_[size_t(c)].prev) {
        const auto& n = tree_->nodes_[size_t(c)];
        if (n.kind == tXMLTree::Kind::Element && NameMatches(name, tree_->View(n.off, n.len))) return tXMLNode(tree_, c);
    }
    return {};
}

tXMLNode tXMLNode::previousSiblingElement(QStringView name) const
{
    if (isNull()) return {};
    for (int c = tree_->nodes_[size_t(index_)].prev; c >= 0; c = tree_->nodes_[size_t(c)].prev) {
        const auto& n = tree_->nodes_[size_t(c)];
        if (n.kind == tXMLTree::Kind::Element && NameMatches(name, tree_->View(n.off, n.len))) return tXMLNode(tree_, c);
    }
    return {};
}

int tXMLNode::attributeCount() const
{
    return isElement() ? tree_->nodes_[size_t(index_)].attrCount : 0;
}

QStringView tXMLNode::attributeName(int k) const
{
    const auto& a = tree_->attrs_[size_t(tree_->nodes_[size_t(index_)].firstAttr + k)];
    return tree_->View(a.nameOff, a.nameLen);
}

QStringView tXMLNode::attributeValue(int k) const
{
    const auto& a = tree_->attrs_[size_t(tree_->nodes_[size_t(index_)].firstAttr + k)];
    return tree_->View(a.valueOff, a.valueLen);
}

int tXMLNode::AttributeIndex(QStringView name) const
{
    const int n = attributeCount();
    for (int k = 0; k < n; ++k)
        if (attributeName(k) == name) return k;
    return -1;
}

bool tXMLNode::hasAttribute(QStringView name) const
{
    return AttributeIndex(name) >= 0;
}

QString tXMLNode::attribute(QStringView name, const QString& defValue) const
{
    const int k = AttributeIndex(name);
    if (k < 0) return defValue;
    const QStringView v = attributeValue(k);
    return v.isEmpty() ? QStringLiteral("") : v.toString();
}

// ---------------------------------------------------------------------------------------
// The tree

namespace {
// The longest text whose room a tree keeps when it is cleared for the next document.
constexpr qsizetype kKeptTreeChars = qsizetype(1) << 18;
} // namespace

void tXMLTree::Clear()
{
    // The room stays, unless a long document took it: a tree used for one document after
    // another fills it again.
    if (chars_.capacity() > kKeptTreeChars) {
        chars_ = QString();
        std::vector<Node>().swap(nodes_);
        std::vector<Attr>().swap(attrs_);
    } else {
        chars_.resize(0);
        nodes_.clear();
        attrs_.clear();
    }
    root_ = -1;
    firstTop_ = lastTop_ = -1;
}

std::int32_t tXMLTree::Store(QStringView s)
{
    const auto off = std::int32_t(chars_.size());
    chars_.append(s);
    return off;
}

namespace {
// The parent of a node of the document itself (a detached node has -1).
constexpr std::int32_t kTopLevel = -2;
} // namespace

int tXMLTree::Add(int parent, Kind kind, QStringView s)
{
    Node n;
    n.kind = kind;
    n.off = Store(s);
    n.len = std::int32_t(s.size());
    n.firstAttr = std::int32_t(attrs_.size());
    const int at = int(nodes_.size());
    nodes_.push_back(n);
    Link(parent, at, -1);
    if (parent < 0 && root_ < 0 && kind == Kind::Element) root_ = at;
    return at;
}

// Links node At into Parent's children (Parent < 0: the document's own nodes) before Before,
// or last (Before < 0).
void tXMLTree::Link(int parent, int at, int before)
{
    Node& n = nodes_[size_t(at)];
    std::int32_t& first = parent >= 0 ? nodes_[size_t(parent)].firstChild : firstTop_;
    std::int32_t& last = parent >= 0 ? nodes_[size_t(parent)].lastChild : lastTop_;
    n.parent = parent >= 0 ? parent : kTopLevel;
    n.next = before;
    n.prev = before >= 0 ? nodes_[size_t(before)].prev : last;
    if (n.prev >= 0)
        nodes_[size_t(n.prev)].next = at;
    else
        first = at;
    if (before >= 0)
        nodes_[size_t(before)].prev = at;
    else
        last = at;
}

tXMLNode tXMLTree::CreateElement(QStringView name)
{
    Node n;
    n.off = Store(name);
    n.len = std::int32_t(name.size());
    n.firstAttr = std::int32_t(attrs_.size());
    nodes_.push_back(n);
    return tXMLNode(this, int(nodes_.size()) - 1);
}

tXMLNode tXMLTree::CreateTextNode(QStringView text)
{
    Node n;
    n.kind = Kind::Text;
    n.off = Store(text);
    n.len = std::int32_t(text.size());
    n.firstAttr = std::int32_t(attrs_.size());
    nodes_.push_back(n);
    return tXMLNode(this, int(nodes_.size()) - 1);
}

void tXMLTree::SetAttribute(const tXMLNode& element, QStringView name, QStringView value)
{
    if (!Owns(element) || !element.isElement()) return;
    const int k = element.AttributeIndex(name);
    Node& n = nodes_[size_t(element.index_)];
    if (k >= 0) {
        Attr& a = attrs_[size_t(n.firstAttr + k)];
        a.valueOff = Store(value);
        a.valueLen = std::int32_t(value.size());
        return;
    }
    // The element's attributes are kept together: moved behind all others unless they are there.
    if (n.firstAttr + n.attrCount != std::int32_t(attrs_.size())) {
        const std::int32_t from = n.firstAttr;
        n.firstAttr = std::int32_t(attrs_.size());
        for (std::int32_t i = 0; i < n.attrCount; ++i) attrs_.push_back(attrs_[size_t(from + i)]);
    }
    Attr a;
    a.nameOff = Store(name);
    a.nameLen = std::int32_t(name.size());
    a.valueOff = Store(value);
    a.valueLen = std::int32_t(value.size());
    attrs_.push_back(a);
    ++n.attrCount;
}

bool tXMLTree::AppendChild(const tXMLNode& parent, const tXMLNode& child)
{
    return InsertBefore(parent, child, tXMLNode());
}

bool tXMLTree::InsertBefore(const tXMLNode& parent, const tXMLNode& child, const tXMLNode& before)
{
    if (!Owns(parent) || !parent.isElement() || !Owns(child) || nodes_[size_t(child.index_)].parent != -1) return false;
    if (!before.isNull() && (!Owns(before) || nodes_[size_t(before.index_)].parent != parent.index_)) return false;
    // Not into itself or what is below it.
    for (int p = parent.index_; p >= 0; p = nodes_[size_t(p)].parent)
        if (p == child.index_) return false;
    Link(parent.index_, child.index_, before.isNull() ? -1 : before.index_);
    return true;
}

bool tXMLTree::RemoveChild(const tXMLNode& parent, const tXMLNode& child)
{
    if (!Owns(parent) || !Owns(child) || nodes_[size_t(child.index_)].parent != parent.index_) return false;
    Node& p = nodes_[size_t(parent.index_)];
    Node& c = nodes_[size_t(child.index_)];
    if (c.prev >= 0)
        nodes_[size_t(c.prev)].next = c.next;
    else
        p.firstChild = c.next;
    if (c.next >= 0)
        nodes_[size_t(c.next)].prev = c.prev;
    else
        p.lastChild = c.prev;
    c.parent = c.prev = c.next = -1;
    return true;
}

void tXMLTree::AddAttribute(QStringView name, QStringView value)
{
    Attr a;
    a.nameOff = Store(name);
    a.nameLen = std::int32_t(name.size());
    a.valueOff = Store(value);
    a.valueLen = std::int32_t(value.size());
    attrs_.push_back(a);
    ++nodes_.back().attrCount;
}

void tXMLTree::AppendText(int node, QString& out) const
{
    for (int c = nodes_[size_t(node)].firstChild; c >= 0; c = nodes_[size_t(c)].next) {
        const Node& n = nodes_[size_t(c)];
        if (n.kind == Kind::Text || n.kind == Kind::CData)
            out.append(View(n.off, n.len));
        else if (n.kind == Kind::Element)
            AppendText(c, out);
    }
}

namespace {

// The stream reader of this thread, kept from document to document: setting one up costs
// more than parsing a small document. It is set up anew after a document that stopped it
// early (an error, a DOCTYPE whose declarations it would keep).
class ReusedStreamReader
{
public:
    QXmlStreamReader& Start(const QByteArray& data)
    {
        if (!reader_) {
            reader_.emplace();
        } else {
            reader_->clear();
        }
        reader_->setNamespaceProcessing(false); // as the DOM read of LoadXMLDocument
        reader_->addData(data);
        return *reader_;
    }
    void Discard() { reader_.reset(); }

private:
    std::optional<QXmlStreamReader> reader_;
};

thread_local ReusedStreamReader StreamReader;

} // namespace

namespace {

// The longest document text whose room a thread keeps for the next document.
constexpr qsizetype kKeptTextChars = qsizetype(1) << 20;

// The plain read below: the document's characters and where the read is.
struct PlainCursor
{
    const char16_t* p;
    const char16_t* end;
    bool At(const char16_t* s) const
    {
        const char16_t* q = p;
        for (; *s; ++s, ++q)
            if (q >= end || *q != *s) return false;
        return true;
    }
};

bool XmlSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool NameStart(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool NameChar(char16_t c)
{
    return NameStart(c) || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
}

// An ASCII name without a colon (names with a prefix take the stream reader's way).
QStringView ReadName(PlainCursor& c)
{
    const char16_t* from = c.p;
    if (c.p >= c.end || !NameStart(*c.p)) return {};
    while (c.p < c.end && NameChar(*c.p)) ++c.p;
    return QStringView(from, c.p - from);
}

void SkipSpace(PlainCursor& c)
{
    while (c.p < c.end && XmlSpace(*c.p)) ++c.p;
}

// Text or an attribute value from..to with the five predefined entities resolved and line
// ends made "\n"; false for any other reference, or "]]>" in text.
bool Unescape(const char16_t* from, const char16_t* to, bool attribute, QString& out, bool& plain)
{
    plain = true;
    for (const char16_t* q = from; q < to; ++q) {
        if (*q == u'&' || *q == u'\r') {
            plain = false;
            break;
        }
        if (!attribute && *q == u']' && to - q >= 3 && q[1] == u']' && q[2] == u'>') return false;
    }
    if (plain) return true;
    out.resize(0); // keeps its room for the next text
    out.reserve(to - from);
    for (const char16_t* q = from; q < to; ++q) {
        if (!attribute && *q == u']' && to - q >= 3 && q[1] == u']' && q[2] == u'>') return false;
        if (*q == u'\r') {
            out.append(u'\n');
            if (q + 1 < to && q[1] == u'\n') ++q;
        } else if (*q == u'&') {
            static constexpr struct
            {
                const char16_t* name;
                char16_t c;
            } kEntities[] = {{u"amp;", u'&'}, {u"lt;", u'<'}, {u"gt;", u'>'}, {u"quot;", u'"'}, {u"apos;", u'\''}};
            bool found = false;
            for (const auto& e : kEntities) {
                const PlainCursor at{q + 1, to};
                if (at.At(e.name)) {
                    out.append(QChar(e.c));
                    q += std::char_traits<char16_t>::length(e.name);
                    found = true;
                    break;
                }
            }
            if (!found) return false; // character references and other entities
        } else {
            out.append(QChar(*q));
        }
    }
    return true;
}

} // namespace

// Takes documents of elements, attributes, text with the five predefined entities, comments
// and an XML declaration of version 1.0 in UTF-8, in UTF-8 with or without a byte order mark.
// Anything else (another encoding, a DOCTYPE, CDATA, processing instructions, character
// references, names with a prefix or outside ASCII, white space other than spaces inside
// attribute values, control characters, any fault of form) gives false, and the stream
// reader reads the document: so the tree is the reader's wherever this read answers.
bool tXMLTree::ParsePlain(const QByteArray& data)
{
    qsizetype skip = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData()) + skip;
    const qsizetype size = data.size() - skip;
    bool ascii = true;
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char b = bytes[i];
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') return false;
        if (b >= 0x7F) ascii = false;
    }
    // The document's characters go into room the thread keeps from document to document: a
    // new string per document would be memory fresh from the system each time.
    thread_local QString textRoom;
    const auto releaseLongText = qScopeGuard([] {
        if (textRoom.capacity() > kKeptTextChars) textRoom = QString();
    });
    if (ascii) {
        textRoom.resize(size);
        char16_t* out = reinterpret_cast<char16_t*>(textRoom.data());
        for (qsizetype i = 0; i < size; ++i) out[i] = bytes[i];
    } else {
        // Decoded as QString::fromUtf8 does (a byte order mark left in the text stays in it).
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        textRoom.resize(size + 1); // never more UTF-16 units than bytes (and the decoder's one spare)
        QChar* end = utf8.appendToBuffer(textRoom.data(), QByteArrayView(reinterpret_cast<const char*>(bytes), size));
        textRoom.resize(end - textRoom.constData());
    }
    const QString& text = textRoom;
    if (!ascii)
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            // Bytes that are not UTF-8 (read as U+FFFD), C1 controls, non-characters.
            if ((u >= 0x7F && u <= 0x9F) || u == 0xFFFD || u == 0xFFFE || u == 0xFFFF) return false;
        }
    PlainCursor c{reinterpret_cast<const char16_t*>(text.constData()), reinterpret_cast<const char16_t*>(text.constData()) + text.size()};

    if (c.At(u"<?xml")) {
        c.p += 5;
        static constexpr const char16_t* kKeys[] = {u"version", u"encoding", u"standalone"};
        int next = 0;
        for (;;) {
            const char16_t* before = c.p;
            SkipSpace(c);
            if (c.At(u"?>")) {
                c.p += 2;
                break;
            }
            if (c.p == before) return false;
            const QStringView key = ReadName(c);
            int k = 0;
            while (k < 3 && key != QStringView(kKeys[k])) ++k;
            if (k == 3 || k < next || (next == 0 && k != 0)) return false; // version first, each once, in order
            SkipSpace(c);
            if (c.p >= c.end || *c.p != u'=') return false;
            ++c.p;
            SkipSpace(c);
            if (c.p >= c.end || (*c.p != u'"' && *c.p != u'\'')) return false;
            const char16_t quote = *c.p++;
            const char16_t* from = c.p;
            while (c.p < c.end && *c.p != quote) ++c.p;
            if (c.p >= c.end) return false;
            const QStringView value(from, c.p - from);
            ++c.p;
            if (k == 0 && value != u"1.0") return false;
            if (k == 1 && value.compare(u"UTF-8", Qt::CaseInsensitive) != 0) return false;
            if (k == 2 && value != u"yes" && value != u"no") return false;
            next = k + 1;
        }
        if (next == 0) return false; // no version
    }

    struct Open
    {
        int node;
        QStringView name;
    };
    thread_local std::vector<Open> open;
    thread_local QString scratch;
    // The attribute names of the element being read: compared one by one while they are few,
    // through a set once there are more (each name against every one before it would cost the
    // square of an element's attributes).
    constexpr size_t kNamesCompared = 16;
    thread_local std::vector<QStringView> names;
    thread_local QSet<QStringView> nameSet;
    open.clear();
    bool rootDone = false;
    while (c.p < c.end) {
        if (*c.p != u'<') {
            const char16_t* from = c.p;
            while (c.p < c.end && *c.p != u'<') ++c.p;
            bool space = true;
            for (const char16_t* q = from; q < c.p && space; ++q) space = XmlSpace(*q);
            if (open.empty()) {
                if (!space) return false; // text outside the document element
                continue;
            }
            bool plain = true;
            if (!Unescape(from, c.p, false, scratch, plain)) return false;
            if (space) continue; // white space only: not kept
            const QStringView text = plain ? QStringView(from, c.p - from) : QStringView(scratch);
            Add(open.back().node, Kind::Text, text);
            continue;
        }
        if (c.At(u"<!--")) {
            const char16_t* q = c.p + 4;
            for (;; ++q) {
                if (c.end - q < 3) return false;
                if (q[0] == u'-' && q[1] == u'-') {
                    if (q[2] != u'>') return false; // "--" inside a comment
                    break;
                }
            }
            if (markup_) {
                const QStringView body(c.p + 4, q - (c.p + 4));
                if (body.contains(u'\r')) return false; // (the reader's line ends)
                Add(open.empty() ? -1 : open.back().node, Kind::Comment, body);
            }
            c.p = q + 3;
            continue;
        }
        if (c.At(u"<!") || c.At(u"<?")) return false;
        if (c.At(u"</")) {
            c.p += 2;
            const QStringView name = ReadName(c);
            SkipSpace(c);
            if (open.empty() || name.isEmpty() || c.p >= c.end || *c.p != u'>' || name != open.back().name) return false;
            ++c.p;
            open.pop_back();
            if (open.empty()) rootDone = true;
            continue;
        }
        ++c.p;
        const QStringView name = ReadName(c);
        if (name.isEmpty() || rootDone || open.size() >= size_t(kMaxXMLDepth)) return false;
        const int node = Add(open.empty() ? -1 : open.back().node, Kind::Element, name);
        names.clear();
        for (;;) {
            const char16_t* before = c.p;
            SkipSpace(c);
            if (c.p >= c.end) return false;
            if (*c.p == u'>') {
                ++c.p;
                open.push_back({node, name});
                break;
            }
            if (*c.p == u'/') {
                if (c.end - c.p < 2 || c.p[1] != u'>') return false;
                c.p += 2;
                if (open.empty()) rootDone = true;
                break;
            }
            if (c.p == before) return false; // no space before the attribute
            const QStringView key = ReadName(c);
            if (key.isEmpty() || key == u"xmlns") return false; // namespace declarations: the reader's way
            SkipSpace(c);
            if (c.p >= c.end || *c.p != u'=') return false;
            ++c.p;
            SkipSpace(c);
            if (c.p >= c.end || (*c.p != u'"' && *c.p != u'\'')) return false;
            const char16_t quote = *c.p++;
            const char16_t* from = c.p;
            while (c.p < c.end && *c.p != quote) {
                if (*c.p == u'<' || *c.p == u'\t' || *c.p == u'\n' || *c.p == u'\r') return false;
                ++c.p;
            }
            if (c.p >= c.end) return false;
            const char16_t* to = c.p++;
            // (an element with more attributes than a document may have: the reader's way,
            // which refuses it)
            if (names.size() >= size_t(kMaxXMLAttributes)) return false;
            if (names.size() < kNamesCompared) {
                for (const QStringView n : names)
                    if (n == key) return false; // twice
            } else {
                if (names.size() == kNamesCompared) nameSet = QSet<QStringView>(names.begin(), names.end());
                if (nameSet.contains(key)) return false;
                nameSet.insert(key);
            }
            names.push_back(key);
            bool plain = true;
            if (!Unescape(from, to, true, scratch, plain)) return false;
            AddAttribute(key, plain ? QStringView(from, to - from) : QStringView(scratch));
        }
    }
    return rootDone && open.empty();
}

bool tXMLTree::Parse(const QByteArray& data, QString* error)
{
    markup_ = false;
    return ParseTree(data, error);
}

bool tXMLTree::ParseDocument(const QByteArray& data, QString* error)
{
    markup_ = true;
    return ParseTree(data, error);
}

bool tXMLTree::ParseTree(const QByteArray& data, QString* error)
{
    Clear();
    chars_.reserve(data.size());
    // A whole document may be large: its nodes (about one per tag) get their room at once,
    // rather than in doublings that each hold the old and the new array.
    if (markup_) nodes_.reserve(size_t(data.count('<')));
    if (ParsePlain(data)) return true;
    Clear();
    const auto refuse = [this, error](const QString& why) {
        if (error) *error = why;
        Clear();
        return false;
    };
    // (before the stream reader, whose check of an element's attributes costs their square)
    QString crowded;
    if (XMLHasCrowdedElement(data, kMaxXMLAttributes, &crowded)) return refuse(crowded);
    // A document to be written out again is read by a reader of its own: it takes in the whole
    // document at once.
    std::optional<QXmlStreamReader> own;
    if (markup_) {
        own.emplace(data);
        own->setNamespaceProcessing(false);
    }
    QXmlStreamReader& r = markup_ ? *own : StreamReader.Start(data);
    // Whatever ends the pass, the next document starts from a clean reader.
    struct Finish
    {
        QXmlStreamReader& r;
        bool shared;
        bool keep = false;
        ~Finish()
        {
            if (!shared)
                return;
            if (keep)
                r.clear(); // lets go of the document's bytes
            else
                StreamReader.Discard();
        }
    } finish{r, !markup_};
    // One pass, whatever the document holds: the reader's verdict and words are those of
    // LoadXMLDocument (which reads with the same reader), and no document is read twice.
    std::vector<int> open;
    bool doctype = false, element = false;
    const auto parentNode = [&open] { return open.empty() ? -1 : open.back(); };
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (open.size() >= size_t(kMaxXMLDepth)) return refuse(XMLDepthRefusal(kMaxXMLDepth, r));
            element = true;
            const int n = Add(parentNode(), Kind::Element, r.qualifiedName());
            for (const QXmlStreamAttribute& a : r.attributes()) AddAttribute(a.qualifiedName(), a.value());
            open.push_back(n);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty()) open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Text of XML white space only is not kept (unless it is a CDATA section); any
            // other text is, a no-break space too.
            if (!open.empty() && (r.isCDATA() || !r.isWhitespace())) Add(open.back(), markup_ && r.isCDATA() ? Kind::CData : Kind::Text, r.text());
            break;
        case QXmlStreamReader::Comment:
            if (markup_) Add(parentNode(), Kind::Comment, r.text());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (markup_) Add(parentNode(), Kind::Instruction, r.processingInstructionData());
            break;
        case QXmlStreamReader::DTD:
            // Entities are never expanded; a DOCTYPE without them is read past, its default
            // attributes applied by the reader, in its place before the document element (the
            // reader takes one anywhere). A reader that has read a DOCTYPE is not kept for the
            // next document.
            if (element) return refuse(XMLFormFault(QStringLiteral("Unexpected token"), r));
            if (XMLDoctypeDeclaresEntities(r)) return refuse(XMLEntitiesRefusal());
            if (doctype) return refuse(XMLFormFault(QStringLiteral("Multiple DTD sections are not allowed"), r));
            doctype = true;
            break;
        // An entity the document names but does not declare (its DOCTYPE is outside) has no
        // text: nothing is kept of it.
        default: break;
        }
    }
    if (r.hasError()) return refuse(XMLFormFault(r.errorString(), r));
    finish.keep = !doctype;
    return true;
}

namespace {

// Reads a file in one open and as few reads as its length needs into a buffer the thread
// keeps, and parses it from there (QFile asks the file system several times more per file, a
// look-up of the size first would be one more question per document, and a copy of the bytes
// per document would be memory fresh from the system each time: a many-document import pays
// each of them thousands of times). False in read when anything is unusual (not there, not
// readable as a file, a read error, a file too long for the buffer's limit): QFile then reads
// it and words the error.
bool ParsePlainFile(const QString& fileName, tXMLTree& tree, QString* error, bool& read)
{
    constexpr qsizetype kFirst = qsizetype(64) << 10;
    constexpr qsizetype kLimit = qsizetype(64) << 20;
    thread_local QByteArray buffer;
    read = false;
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    if (buffer.size() < kFirst) buffer.resize(kFirst);
    qsizetype got = 0;
    for (;;) {
        if (got == buffer.size()) {
            if (buffer.size() >= kLimit) break; // longer than any document: QFile reads it
            buffer.resize(buffer.size() * 2);
        }
        const ssize_t n = ::read(fd, buffer.data() + got, std::size_t(buffer.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break; // a folder, or a read error
        if (n == 0) {
            read = true;
            break;
        }
        got += n;
    }
    close(fd);
    bool parsed = false;
    // The tree keeps no reference to the bytes: it is parsed straight from the buffer.
    if (read) parsed = tree.Parse(QByteArray::fromRawData(buffer.constData(), got), error);
    // A long document does not keep its room on the thread.
    if (buffer.size() > kFirst) buffer = QByteArray();
    return parsed;
}

} // namespace

bool LoadXMLTreeFromFile(const QString& fileName, tXMLTree& tree, QString* error)
{
    bool read = false;
    const bool parsed = ParsePlainFile(fileName, tree, error, read);
    if (read) return parsed;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        tree = tXMLTree();
        if (error) *error = f.errorString();
        return false;
    }
    return tree.Parse(f.readAll(), error);
}
