#include "controller/engine/MMAPI_ReplyHead.h"
#include "controller/engine/TGXME_WindowWork.h"
#include "shared/TGX_XMLGetters.h"

#include <QXmlStreamReader>

#include <vector>

namespace {

// Where the read stands on one wanted path: how many of its steps are open (the root counts
// as none), and whether the element of each step has been met under the open one before it
// (only the first child element of a name counts).
struct tPathRead
{
    QStringList steps;
    int open = 0;
    std::vector<bool> met;
    bool done = false;
    QString text;
};

} // namespace

QString TMMAPIReplyHead::RootAttribute(const QString& Name) const
{
    const qsizetype i = rootNames_.indexOf(Name);
    return i < 0 ? QString() : rootValues_.at(i);
}

bool TMMAPIReplyHead::Load(const QString& Reply, const QList<QStringList>& Paths)
{
    bool read = false;
    RunBesideWindow(Reply.size(), [&] { read = Read(Reply, Paths); });
    return read;
}

bool TMMAPIReplyHead::Read(const QString& Reply, const QList<QStringList>& Paths)
{
    *this = TMMAPIReplyHead();
    std::vector<tPathRead> paths;
    for (const QStringList& p : Paths) paths.push_back({p, 0, std::vector<bool>(size_t(p.size()), false), p.isEmpty(), QString()});
    const QByteArray data = Reply.toUtf8();
    QXmlStreamReader r(data);
    r.setNamespaceProcessing(false);
    int depth = 0;
    bool failed = false;
    const auto refuse = [this] {
        *this = TMMAPIReplyHead();
        return false;
    };
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::DTD:
            // A DOCTYPE that declares entities is refused; one that does not is read past, in its
            // place before the root (the reader takes one anywhere).
            if (XMLDoctypeDeclaresEntities(r) || !rootTag_.isEmpty()) return refuse();
            break;
        case QXmlStreamReader::StartElement: {
            if (++depth > kMaxXMLDepth) return refuse();
            if (depth == 1) {
                rootTag_ = r.qualifiedName().toString();
                for (const QXmlStreamAttribute& a : r.attributes()) {
                    rootNames_ << a.qualifiedName().toString();
                    rootValues_ << a.value().toString();
                }
                failed = Status() == QLatin1String("failed");
                break;
            }
            if (depth == 2) rootHasChild_ = true;
            for (tPathRead& p : paths) {
                // A child of the path's deepest open step (the root: depth 1); a path whose
                // every step is open only gathers the text inside its last element.
                if (p.done || p.open == p.steps.size() || depth != p.open + 2 || p.met[size_t(p.open)] || r.qualifiedName() != p.steps.at(p.open)) continue;
                p.met[size_t(p.open)] = true;
                ++p.open;
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            for (tPathRead& p : paths) {
                if (p.done || p.open == 0 || depth != p.open + 1) continue;
                // The element of the last open step ends: the path has its text, or (a step
                // short of it) has none, since only the first element of a name counts.
                p.done = true;
            }
            --depth;
            break;
        case QXmlStreamReader::Characters: {
            // The text nodes the DOM keeps.
            if (depth < 1 || (!r.isCDATA() && r.isWhitespace())) break;
            if (failed) rootText_.append(r.text());
            for (tPathRead& p : paths)
                if (!p.done && p.open == p.steps.size()) p.text.append(r.text());
            break;
        }
        default:
            // An entity left unresolved (the DOM keeps it as a node without text), comments,
            // processing instructions.
            break;
        }
    }
    if (r.hasError() || rootTag_.isEmpty()) return refuse();
    for (const tPathRead& p : paths) pathTexts_ << p.text;
    return true;
}
