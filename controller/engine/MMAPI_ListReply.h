#pragma once
// A list reply of the My Movies API (GetTitleList, GetCollection, GetTVSeriesList,
// GetTVEpisodeList) read as it streams by instead of as a document tree: the root's tag, its
// attributes and its text, and of each item of the list element only the attributes the
// caller names, all their texts in one buffer. A document tree costs about a kilobyte a node,
// so a list of a few hundred thousand short elements (well within the reply's caps) would take
// gigabytes; this takes about the reply's own size. Read with the same refusals as a document
// (platform-safe: no DTD, no entities, no nesting beyond kMaxXMLDepth). A large reply is read
// beside the window (TGXME_WindowWork.h).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class TMMAPIList
{
public:
    // One item of the list: the named attributes it has.
    class tItem
    {
    public:
        QString attribute(const QString& Name, const QString& Default = QString()) const;
        bool hasAttribute(const QString& Name) const;

    private:
        friend class TMMAPIList;
        tItem(const TMMAPIList& List, qsizetype Index) : list_(List), index_(Index) {}
        const TMMAPIList& list_;
        qsizetype index_;
    };

    // Reads Reply keeping Attributes of every child element of the list element: the element
    // named List under the root, or (List empty) the root's first child element. False (and
    // nothing kept) when the reply is no XML document or is refused.
    bool Load(const QByteArray& Reply, const QStringList& Attributes, const QString& List = QString());

    QString RootTag() const { return rootTag_; }
    bool RootHasAttribute(const QString& Name) const;
    // The root's attribute "status", lower-cased ("" when there is none).
    QString Status() const;
    // The root's text: the texts of every element of the reply in order, as a failed reply's
    // message is logged (the first MiB of them).
    QString RootText() const { return rootText_; }

    qsizetype size() const { return attributes_.isEmpty() ? 0 : qsizetype(spans_.size()) / (2 * attributes_.size()); }
    tItem at(qsizetype Index) const { return tItem(*this, Index); }

private:
    bool Read(const QByteArray& Reply, const QStringList& Attributes, const QString& List);
    qsizetype slot(const QString& Name) const;

    QString rootTag_, rootText_;
    QStringList rootNames_, rootValues_;
    QStringList attributes_;
    QString texts_;             // every kept attribute value, one after another
    std::vector<qint32> spans_; // per item and named attribute: start in texts_ and length (-1: absent)
};
