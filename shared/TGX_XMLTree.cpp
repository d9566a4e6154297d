#include "shared/TGX_XMLTree.h"
#include "shared/TGX_XMLGetters.h"

#include <QDomNamedNodeMap>
#include <QFile>
#include <QXmlStreamReader>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------------------------------
// Nodes

bool tXMLNode::isElement() const
{
    return !isNull() && tree_->nodes_[size_t(index_)].kind == tXMLTree::Kind::Element;
}

bool tXMLNode::isText() const
{
    return !isNull() && tree_->nodes_[size_t(index_)].kind == tXMLTree::Kind::Text;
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
    if (n.kind == tXMLTree::Kind::Text) return tree_->View(n.off, n.len).toString();
    // Mostly one text node and nothing else.
    if (n.firstChild >= 0 && n.firstChild == n.lastChild) {
        const auto& c = tree_->nodes_[size_t(n.firstChild)];
        if (c.kind == tXMLTree::Kind::Text) return tree_->View(c.off, c.len).toString();
    }
    QString out = QStringLiteral(""); // as the DOM's: empty, not null
    tree_->AppendText(index_, out);
    return out;
}

QString tXMLNode::nodeValue() const
{
    if (!isText()) return QString();
    const auto& n = tree_->nodes_[size_t(index_)];
    return tree_->View(n.off, n.len).toString();
}

tXMLNode tXMLNode::firstChild() const
{
    if (!isElement()) return {};
    return tXMLNode(tree_, tree_->nodes_[size_t(index_)].firstChild);
}

tXMLNode tXMLNode::nextSibling() const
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

void tXMLTree::Clear()
{
    nodes_.clear();
    attrs_.clear();
    chars_.clear();
    root_ = -1;
}

std::int32_t tXMLTree::Store(QStringView s)
{
    const auto off = std::int32_t(chars_.size());
    chars_.append(s);
    return off;
}

int tXMLTree::Add(int parent, Kind kind, QStringView s)
{
    Node n;
    n.kind = kind;
    n.off = Store(s);
    n.len = std::int32_t(s.size());
    n.firstAttr = std::int32_t(attrs_.size());
    const int at = int(nodes_.size());
    nodes_.push_back(n);
    if (parent >= 0) {
        Node& p = nodes_[size_t(parent)];
        if (p.lastChild >= 0)
            nodes_[size_t(p.lastChild)].next = at;
        else
            p.firstChild = at;
        p.lastChild = at;
    } else if (root_ < 0 && kind == Kind::Element) {
        root_ = at;
    }
    return at;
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
        if (n.kind == Kind::Text)
            out.append(View(n.off, n.len));
        else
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

bool tXMLTree::Parse(const QByteArray& data, QString* error)
{
    Clear();
    chars_.reserve(data.size());
    QXmlStreamReader& r = StreamReader.Start(data);
    // Whatever ends the pass, the next document starts from a clean reader.
    struct Finish
    {
        QXmlStreamReader& r;
        bool keep = false;
        ~Finish()
        {
            if (keep)
                r.clear(); // lets go of the document's bytes
            else
                StreamReader.Discard();
        }
    } finish{r};
    std::vector<int> open;
    bool viaDom = false;
    while (!r.atEnd() && !viaDom) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (open.size() >= size_t(kMaxXMLDepth)) {
                if (error) XMLNestedTooDeep(data, kMaxXMLDepth, error);
                Clear();
                return false;
            }
            const int n = Add(open.empty() ? -1 : open.back(), Kind::Element, r.qualifiedName());
            for (const QXmlStreamAttribute& a : r.attributes()) AddAttribute(a.qualifiedName(), a.value());
            open.push_back(n);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty()) open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!r.isWhitespace() && !open.empty()) Add(open.back(), Kind::Text, r.text());
            break;
        // A DOCTYPE may declare entities (refused) or defaults; an entity left unresolved
        // becomes a node of its own: the DOM read decides both.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference: viaDom = true; break;
        default: break;
        }
    }
    finish.keep = !viaDom && !r.hasError();
    if (viaDom || r.hasError()) {
        // The DOM read gives the verdict and the reason of a refusal.
        QDomDocument doc;
        if (!LoadXMLDocument(data, doc, error)) {
            Clear();
            return false;
        }
        CopyFrom(doc);
    }
    return true;
}

void tXMLTree::CopyElement(int parent, const QDomElement& e)
{
    const int n = Add(parent, Kind::Element, e.tagName());
    const QDomNamedNodeMap attrs = e.attributes();
    for (int k = 0; k < attrs.count(); ++k) {
        const QDomAttr a = attrs.item(k).toAttr();
        AddAttribute(a.name(), a.value());
    }
    for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (c.isElement())
            CopyElement(n, c.toElement());
        else if (c.isText() || c.isCDATASection())
            Add(n, Kind::Text, c.nodeValue());
    }
}

void tXMLTree::CopyFrom(const QDomDocument& doc)
{
    Clear();
    const QDomElement root = doc.documentElement();
    if (!root.isNull()) CopyElement(-1, root);
}

namespace {

// The bytes of a plain file in one open, one size look-up and one read (QFile asks the file
// system several times more per file, which a many-document import pays thousands of times).
// Empty when anything is unusual (not there, not a plain file, a read error, a file that
// grew while read): QFile then reads it and words the error.
std::optional<QByteArray> ReadPlainFile(const QString& fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<QByteArray> out;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 && st.st_size < (qint64(1) << 30)) {
        QByteArray data(qsizetype(st.st_size) + 1, Qt::Uninitialized); // one byte more shows the end
        qsizetype got = 0;
        for (;;) {
            const ssize_t n = read(fd, data.data() + got, std::size_t(data.size() - got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            if (n == 0) {
                data.truncate(got);
                out = std::move(data);
                break;
            }
            got += n;
            if (got == data.size()) break; // longer than its size said: QFile reads it
        }
    }
    close(fd);
    return out;
}

} // namespace

bool LoadXMLTreeFromFile(const QString& fileName, tXMLTree& tree, QString* error)
{
    if (std::optional<QByteArray> data = ReadPlainFile(fileName)) return tree.Parse(*data, error);
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        tree.CopyFrom(QDomDocument());
        if (error) *error = f.errorString();
        return false;
    }
    return tree.Parse(f.readAll(), error);
}
