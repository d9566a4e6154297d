// What the engine checks of a reply before it reads its payload, read as the reply streams by:
// the verdict, the root's tag, attributes and (for a failed reply) text, its child elements and
// the texts of named paths must be what the DOM read of the same reply gives.
#include "controller/engine/MMAPI_ReplyHead.h"
#include "shared/TGX_XMLGetters.h"

#include <QDomDocument>
#include <gtest/gtest.h>

namespace {

// The element at Path below the root, each step the first child element of that name.
QDomElement At(const QDomDocument& d, const QStringList& path)
{
    QDomElement e = d.documentElement();
    for (const QString& step : path) e = e.firstChildElement(step);
    return e;
}

} // namespace

TEST(MMAPIReplyHead, ReadsWhatTheDomReads)
{
    const QList<QStringList> paths{{"Series", "LanguageSpecific", "Title"}, {"Episode", "Personal", "Path"}, {"Missing"}};
    const QString replies[] = {
        "<?xml version=\"1.0\"?><Response status=\"OK\" version=\"5.30.1.2\" product=\"My Movies\"/>",
        "<Response status=\"failed\">The parameter 'guid' does not contain a valid guid.</Response>",
        // a failed reply's text gathered from every element, white space dropped as the DOM does
        "<Response status=\"Failed\"> <Error>Title <b>was</b> not found.</Error>\n\xC2\xA0<![CDATA[ <x> ]]>&amp;</Response>",
        // the first element of each name on the path; a second one does not count
        "<Response status=\"ok\"><Series><LanguageSpecific><Title>Deep <i>Harbour</i></Title><Title>no</Title></LanguageSpecific>"
        "</Series><Series><LanguageSpecific><Title>Other</Title></LanguageSpecific></Series></Response>",
        "<Response status=\"ok\"><Series><Global/></Series><Series><LanguageSpecific><Title>Second</Title></LanguageSpecific></Series></Response>",
        "<Response status=\"ok\"><Other><Series><LanguageSpecific><Title>Deeper</Title></LanguageSpecific></Series></Other>"
        "<Episode><Personal><Path>M:\\TV\\S01E01.mkv</Path></Personal></Episode></Response>",
        // a DOCTYPE without entities is read past
        "<!DOCTYPE Response><Response status=\"ok\"><Episode><Personal><Path>x</Path></Personal></Episode></Response>",
        "<Response><Titles/></Response>",
    };
    for (const QString& reply : replies) {
        QDomDocument dom;
        ASSERT_TRUE(LoadXMLDocument(reply.toUtf8(), dom)) << reply.toStdString();
        TMMAPIReplyHead head;
        ASSERT_TRUE(head.Load(reply, paths)) << reply.toStdString();
        const QDomElement root = dom.documentElement();
        EXPECT_EQ(head.RootTag(), root.tagName());
        EXPECT_EQ(head.Status(), root.attribute(QStringLiteral("status")).toLower());
        for (const char* name : {"status", "version", "product", "none"}) {
            EXPECT_EQ(head.RootAttribute(QString::fromLatin1(name)), root.attribute(QString::fromLatin1(name))) << name;
            EXPECT_EQ(head.RootHasAttribute(QString::fromLatin1(name)), root.hasAttribute(QString::fromLatin1(name))) << name;
        }
        EXPECT_EQ(head.RootHasChildElement(), !root.firstChildElement().isNull()) << reply.toStdString();
        EXPECT_EQ(head.RootText(), head.Status() == QLatin1String("failed") ? root.text() : QString()) << reply.toStdString();
        for (int i = 0; i < paths.size(); ++i) EXPECT_EQ(head.PathText(i), At(dom, paths[i]).text()) << reply.toStdString() << " path " << i;
    }
}

TEST(MMAPIReplyHead, RefusesWhatTheDomRefuses)
{
    const QString deep = QStringLiteral("<a>").repeated(kMaxXMLDepth + 1) + QStringLiteral("</a>").repeated(kMaxXMLDepth + 1);
    const QString replies[] = {
        "",
        "<html><body>Bad Gateway<br></body></html>",
        "<Response status=\"ok\">",
        "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Response status=\"ok\">&e;</Response>",
        "<!DOCTYPE r [<!ENTITY e \"x\">]><Response status=\"failed\">&e;</Response>",
        "<Response status=\"failed\">&unknown;</Response>",
        "<Response status=\"ok\"/><Response/>",
        "<Response status=\"ok\"><!DOCTYPE Response><Titles/></Response>",
        deep,
    };
    for (const QString& reply : replies) {
        QDomDocument dom;
        EXPECT_FALSE(LoadXMLDocument(reply.toUtf8(), dom)) << reply.left(60).toStdString();
        TMMAPIReplyHead head;
        head.Load(QStringLiteral("<Response status=\"ok\"><X/></Response>"));
        EXPECT_FALSE(head.Load(reply, {{"X"}})) << reply.left(60).toStdString();
        // Nothing is kept of the refused reply, nor of the one before it.
        EXPECT_EQ(head.RootTag(), QString());
        EXPECT_EQ(head.Status(), QString());
        EXPECT_FALSE(head.RootHasChildElement());
        EXPECT_EQ(head.PathText(0), QString());
    }
}
