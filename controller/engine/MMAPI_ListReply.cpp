/*
 * Parses a list reply in one forward pass and answers attribute lookups from flat storage. Load
 * hands the work to Read, which keeps the root's attributes and text and then, for each child of
 * the list element, appends one start and length pair per wanted attribute to spans_ and the value
 * to texts_. An item is only a reference to the list and an index, so it must not outlive the list
 * or be used across another Load. A refused or broken reply resets the whole object, so no
 * half-filled list remains.
 */
#include "controller/engine/MMAPI_ListReply.h"
#include "controller/engine/TGXME_WindowWork.h"
#include "shared/TGX_XMLGetters.h"

#include <QXmlStreamReader>

namespace {

constexpr qsizetype kRootTextChars = qsizetype(1) << 20;

} // namespace

bool TMMAPIList::Load(const QByteArray& Reply, const QStringList& Attributes, const QString& List)
{
    bool read = false;
    // The lambda sets a local by reference, so this relies on RunBesideWindow returning only when
    // the work is done.
    RunBesideWindow(Reply.size(), [&] { read = Read(Reply, Attributes, List); });
    return read;
}

bool TMMAPIList::Read(const QByteArray& Reply, const QStringList& Attributes, const QString& List)
{
    *this = TMMAPIList();
    attributes_ = Attributes;
    QXmlStreamReader r(Reply);
    // Names are compared as written, prefix included, and an undeclared prefix is no error.
    r.setNamespaceProcessing(false);
    int depth = 0;
    int listDepth = -1; // the list element's depth once it is open
    bool listSeen = false;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            *this = TMMAPIList();
            return false;
        case QXmlStreamReader::StartElement: {
            if (++depth > kMaxXMLDepth) {
                *this = TMMAPIList();
                return false;
            }
            const QXmlStreamAttributes attributes = r.attributes();
            if (depth == 1) {
                rootTag_ = r.qualifiedName().toString();
                for (const QXmlStreamAttribute& a : attributes) {
                    rootNames_ << a.qualifiedName().toString();
                    rootValues_ << a.value().toString();
                }
            } else if (depth == 2 && !listSeen && (List.isEmpty() || r.qualifiedName() == List)) {
                // listSeen stays set after the list closes, so a second element of the same name
                // is not read.
                listSeen = true;
                listDepth = depth;
            } else if (listDepth > 0 && depth == listDepth + 1 && !attributes_.isEmpty()) {
                for (const QString& name : attributes_) {
                    // A length of -1 marks an absent attribute, while 0 is one present but empty;
                    // hasAttribute depends on the difference.
                    qint32 start = 0, length = -1;
                    for (const QXmlStreamAttribute& a : attributes)
                        if (a.qualifiedName() == name) {
                            start = qint32(texts_.size());
                            length = qint32(a.value().size());
                            texts_.append(a.value());
                            break;
                        }
                    spans_.push_back(start);
                    spans_.push_back(length);
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            // Tested before the decrement, while depth still is that of the closing element.
            if (depth == listDepth) listDepth = -1;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (depth >= 1 && !r.isWhitespace() && rootText_.size() < kRootTextChars) rootText_.append(r.text().left(kRootTextChars - rootText_.size()));
            break;
        default:
            break;
        }
    }
    if (r.hasError() || rootTag_.isEmpty()) {
        *this = TMMAPIList();
        return false;
    }
    texts_.squeeze();
    return true;
}

bool TMMAPIList::RootHasAttribute(const QString& Name) const { return rootNames_.contains(Name); }

QString TMMAPIList::Status() const
{
    const qsizetype i = rootNames_.indexOf(QStringLiteral("status"));
    return i < 0 ? QString() : rootValues_.at(i).toLower();
}

qsizetype TMMAPIList::slot(const QString& Name) const { return attributes_.indexOf(Name); }

QString TMMAPIList::tItem::attribute(const QString& Name, const QString& Default) const
{
    const qsizetype s = list_.slot(Name);
    if (s < 0) return Default;
    // With two attributes, item 3 and slot 1 give (3 * 2 + 1) * 2 = 14: start at 14, length at 15.
    const std::size_t at = std::size_t((index_ * list_.attributes_.size() + s) * 2);
    const qint32 length = list_.spans_[at + 1];
    return length < 0 ? Default : list_.texts_.mid(list_.spans_[at], length);
}

bool TMMAPIList::tItem::hasAttribute(const QString& Name) const
{
    const qsizetype s = list_.slot(Name);
    return s >= 0 && list_.spans_[std::size_t((index_ * list_.attributes_.size() + s) * 2 + 1)] >= 0;
}
