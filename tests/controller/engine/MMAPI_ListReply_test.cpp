// A list reply read as it streams by keeps what the document tree gave the list readers: the
// root's tag, attributes and text, and each item's named attributes; it refuses what the
// document loader refuses.
#include "controller/engine/MMAPI_ListReply.h"
#include "shared/TGX_XMLGetters.h"

#include <gtest/gtest.h>

#include <QDomDocument>

// Each reply is parsed twice, into a QDomDocument and by TMMAPIList, and the tree supplies the
// expected values. A reply added to the array therefore needs no expectations of its own, but both
// loaders must accept it.
TEST(MMAPIListReply, AgreesWithTheDocumentTree)
{
    const QStringList names = {QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("empty")};
    // The first reply holds decoys: an attribute that is not asked for, a nested Child with an id,
    // and a second Titles whose item must not be counted. In the third, the root's first child
    // element is Error, which has no element children, so the list must be empty although a Title
    // follows.
    const QByteArray replies[] = {
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><Response status=\"OK\"><Titles count=\"3\">\n  <Title id=\"a1\" title=\"Alien &amp; Co\" other=\"x\"/>\n"
        "  <Title title=\"no id\"><Child id=\"not an item\"/></Title>\n  <Disc id=\"d\" empty=\"\">text</Disc>\n</Titles><Titles><Title id=\"second list\"/></Titles></Response>",
        "<Response status=\"failed\">Invalid API credentials.</Response>",
        "<Response><Error>first</Error><Titles><Title id=\"x\"/></Titles></Response>",
        "<Response status=\"ok\"><Titles/></Response>",
        "<Response status=\"ok\"><Titles><Title id=\"&#233;t&#233;\" title=\"&lt;&gt;\"/><![CDATA[ cdata ]]></Titles></Response>",
    };
    for (const QByteArray& reply : replies) {
        SCOPED_TRACE(reply.toStdString());
        QDomDocument doc;
        ASSERT_TRUE(LoadXMLDocument(reply, doc));
        TMMAPIList list;
        ASSERT_TRUE(list.Load(reply, names));
        const QDomElement root = doc.documentElement();
        EXPECT_EQ(list.RootTag(), root.tagName());
        EXPECT_EQ(list.RootHasAttribute(QStringLiteral("status")), root.hasAttribute(QStringLiteral("status")));
        // Status comes back in lower case, so the first reply's "OK" reads "ok".
        EXPECT_EQ(list.Status(), root.attribute(QStringLiteral("status")).toLower());
        EXPECT_EQ(list.RootText(), root.text());
        qsizetype n = 0;
        // Items are the element children of the root's first child element, whatever their tag:
        // the first reply gives n = 3, its Disc included.
        for (QDomElement e = root.firstChildElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement(), ++n) {
            // Stops the test before at(n) could run past the list; the size check after the loop
            // catches surplus items.
            ASSERT_LT(n, list.size());
            for (const QString& name : names) {
                EXPECT_EQ(list.at(n).hasAttribute(name), e.hasAttribute(name)) << name.toStdString();
                // An attribute that is present but empty, as on Disc, must give "" and not the
                // default; a missing one gives "def".
                EXPECT_EQ(list.at(n).attribute(name, QStringLiteral("def")), e.attribute(name, QStringLiteral("def"))) << name.toStdString();
            }
            EXPECT_FALSE(list.at(n).hasAttribute(QStringLiteral("other"))); // not asked for: not kept
        }
        EXPECT_EQ(list.size(), n);
    }
    // A list element named by the caller.
    TMMAPIList episodes;
    // Series comes first and has no children, so the default choice would find no items here; the
    // given name moves the reading on to Episodes.
    ASSERT_TRUE(episodes.Load("<Response status=\"ok\"><Series guid=\"s\"/><Episodes><Episode guid=\"e1\"/><Episode guid=\"e2\"/></Episodes></Response>",
        {QStringLiteral("guid")}, QStringLiteral("Episodes")));
    ASSERT_EQ(episodes.size(), 2);
    EXPECT_EQ(episodes.at(1).attribute(QStringLiteral("guid")), "e2");
}

TEST(MMAPIListReply, RefusesWhatTheDocumentLoaderRefuses)
{
    // The fourth reply turns 900 bytes of x into 300 nested start tags, none of them closed.
    const QByteArray refused[] = {
        "not xml at all",
        "<Response status=\"ok\"><Titles><Title id=\"a\"></Titles>",
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"boom\">]><Response status=\"ok\"><Titles><Title id=\"&e;\"/></Titles></Response>",
        QByteArray(300 * 3, 'x').replace("xxx", "<a>"),
        "",
    };
    for (const QByteArray& reply : refused) {
        SCOPED_TRACE(reply.left(60).toStdString());
        QDomDocument doc;
        EXPECT_FALSE(LoadXMLDocument(reply, doc));
        TMMAPIList list;
        EXPECT_FALSE(list.Load(reply, {QStringLiteral("id")}));
        EXPECT_EQ(list.size(), 0);
        // The second reply has its status and a Title ahead of the mismatched end tag, so a failed
        // Load must leave nothing of what came before the fault.
        EXPECT_EQ(list.Status(), QString());
    }
}

// A list behind a DOCTYPE is refused whether or not the DOCTYPE declares anything (a title's
// document behind one without declarations is read past it by the document loader).
TEST(MMAPIListReply, RefusesAListBehindADoctype)
{
    const QByteArray typed[] = {
        "<!DOCTYPE Response><Response status=\"ok\"><Titles><Title id=\"a\"/></Titles></Response>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE Response [<!ATTLIST Title id CDATA \"d\">]>\n<Response status=\"ok\"><Titles><Title/></Titles></Response>",
    };
    for (const QByteArray& reply : typed) {
        SCOPED_TRACE(reply.left(60).toStdString());
        QDomDocument doc;
        EXPECT_TRUE(LoadXMLDocument(reply, doc));
        TMMAPIList list;
        EXPECT_FALSE(list.Load(reply, {QStringLiteral("id")}));
        EXPECT_EQ(list.size(), 0);
        EXPECT_EQ(list.Status(), QString());
    }
}
