#pragma once
// The parts of a My Movies API reply that the engine checks before it reads the reply's payload,
// read as the reply streams by instead of as a document tree: the root's tag, its attributes
// and its text (a failed reply's message), whether it has child elements, and the texts of a
// few elements the caller names by their path. A document tree of the reply costs about a
// kilobyte a node; this costs about the reply's own size.
//
// The reply is read as the DOM parser reads it (shared/TGX_XMLGetters.h LoadXMLDocument), with
// the same verdict: a reply that is no well-formed document, nests deeper than kMaxXMLDepth or
// declares entities is refused. Texts are those the DOM would give: every text and CDATA
// section below the element, in order, without the texts of white space only that the DOM
// parser drops. A large reply is read beside the window (TGXME_WindowWork.h).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TMMAPIReplyHead
{
public:
    // Reads Reply (the body as text). Paths: element paths below the root whose texts are wanted,
    // each step the first child element of that name (as firstChildElement). False (and
    // nothing kept) when the reply is refused.
    bool Load(const QString& Reply, const QList<QStringList>& Paths = {});

    QString RootTag() const { return rootTag_; }
    bool RootHasAttribute(const QString& Name) const { return rootNames_.contains(Name); }
    // The root's attribute Name ("" when there is none).
    QString RootAttribute(const QString& Name) const;
    // The root's attribute "status", lower-cased ("" when there is none).
    QString Status() const { return RootAttribute(QStringLiteral("status")).toLower(); }
    // The texts of every element of the reply, in order (the root's text), as a failed reply's
    // message is logged; kept for a reply whose status is "failed" (in any letter case) only.
    QString RootText() const { return rootText_; }
    bool RootHasChildElement() const { return rootHasChild_; }
    // The text of the element at Paths[Index] ("" when there is none).
    QString PathText(int Index) const { return pathTexts_.value(Index); }

private:
    bool Read(const QString& Reply, const QList<QStringList>& Paths);

    QString rootTag_, rootText_;
    QStringList rootNames_, rootValues_;
    bool rootHasChild_ = false;
    QStringList pathTexts_;
};
