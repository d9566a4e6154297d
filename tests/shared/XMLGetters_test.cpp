#include <gtest/gtest.h>
#include "shared/TGX_XMLGetters.h"
#include "tests/support/TempDir.h"
#include <QDomElement>

namespace {
QDomElement rootOf(QDomDocument& doc, const QByteArray& xml)
{
    EXPECT_TRUE(LoadXMLDocument(xml, doc)) << xml.constData();
    return doc.documentElement();
}

const QByteArray kTitle = R"(<Title id="42" hex="$1F" flag="TRUE" bad="12ab">
  <LocalTitle>Alien</LocalTitle>
  <Empty></Empty>
  <Year>1979</Year>
  <Year>2000</Year>
  <Runtime>117min</Runtime>
  <Hex>$FF</Hex>
  <Neg>-0x10</Neg>
  <Watched>false</Watched>
  <Flag2>1</Flag2>
  <Maybe>yes</Maybe>
  <Mixed>a<b>b</b>c</Mixed>
  <year>1</year>
  <Genres><Genre>Horror</Genre><Genre>Sci-Fi</Genre></Genres>
  <NoGenres></NoGenres>
  <Discs><Disc name="A" side="1"/><Disc name="B"/></Discs>
  <Studio><Name lang="en">Brandywine</Name></Studio>
</Title>)";
} // namespace

TEST(XMLGetters, SingleValues)
{
    QDomDocument doc;
    const QDomElement t = rootOf(doc, kTitle);
    EXPECT_EQ(GetNodeStrDef(t, "LocalTitle", "def"), "Alien");
    EXPECT_EQ(GetNodeStrDef(t, "Empty", "def"), ""); // an existing empty child
    EXPECT_EQ(GetNodeStrDef(t, "Missing", "def"), "def");
    EXPECT_EQ(GetNodeStrDef(t, "Mixed", "def"), "abc"); // text content
    EXPECT_EQ(GetNodeIntDef(t, "Year", -1), 1979);      // first in document order
    EXPECT_EQ(GetNodeIntDef(t, "year", -1), 1);         // letter case matters
    EXPECT_EQ(GetNodeIntDef(t, "Runtime", -1), -1);     // number followed by letters
    EXPECT_EQ(GetNodeIntDef(t, "Hex", -1), 255);
    EXPECT_EQ(GetNodeIntDef(t, "Neg", 0), -16);
    EXPECT_EQ(GetNodeIntDef(t, "Missing", 7), 7);
    EXPECT_FALSE(GetNodeBoolDef(t, "Watched", true));
    EXPECT_TRUE(GetNodeBoolDef(t, "Flag2", false));
    EXPECT_TRUE(GetNodeBoolDef(t, "Maybe", true));
    EXPECT_FALSE(GetNodeBoolDef(t, "Maybe", false));
    EXPECT_EQ(GetNodeAttrStrDef(t, "id", "x"), "42");
    EXPECT_EQ(GetNodeAttrStrDef(t, "ID", "x"), "x");
    EXPECT_EQ(GetNodeAttrIntDef(t, "hex", 0), 31);
    EXPECT_EQ(GetNodeAttrIntDef(t, "bad", 5), 5);
    EXPECT_TRUE(GetNodeAttrBoolDef(t, "flag", false));
    EXPECT_FALSE(GetNodeAttrBoolDef(t, "missing", false));
    EXPECT_EQ(GetChildNodeStrDef(t, "Studio", "Name", "d"), "Brandywine");
    EXPECT_EQ(GetChildNodeStrDef(t, "Studio", "Missing", "d"), "d");
    EXPECT_EQ(GetChildNodeStrDef(t, "Missing", "Name", "d"), "d");
    EXPECT_EQ(GetChildNodeAttrStrDef(t, "Studio", "Name", "d"), "d"); // attribute of Studio itself
    EXPECT_EQ(GetChildNodeAttrStrDef(t, "Discs", "Name", "d"), "d");
    EXPECT_EQ(GetNodeIntDef(t, "Year", -1, 3), 1979); // the node index is not used
}

TEST(XMLGetters, ArraysOfChildren)
{
    QDomDocument doc;
    const QDomElement t = rootOf(doc, kTitle);
    QStringList a{"unchanged"};
    EXPECT_TRUE(GetNodeChildsIntoArrayOfStr(t, "Genres", a));
    EXPECT_EQ(a, QStringList({"Horror", "Sci-Fi"}));
    EXPECT_TRUE(GetNodeChildsIntoArrayOfStr(t, "NoGenres", a));
    EXPECT_TRUE(a.isEmpty());
    a = {"unchanged"};
    EXPECT_FALSE(GetNodeChildsIntoArrayOfStr(t, "Missing", a));
    EXPECT_EQ(a, QStringList{"unchanged"});
    EXPECT_TRUE(GetNodeChildsIntoArrayOfStr(t, "Mixed", a));
    EXPECT_EQ(a, QStringList({"a", "b", "c"})); // text nodes count as child nodes
    EXPECT_TRUE(GetNodeChildsAttribsIntoArrayOfStr(t, "Discs", "side", "0", a));
    EXPECT_EQ(a, QStringList({"1", "0"}));
    a = {"unchanged"};
    EXPECT_FALSE(GetNodeChildsAttribsIntoArrayOfStr(t, "Missing", "side", "0", a));
    EXPECT_EQ(a, QStringList{"unchanged"});
}

TEST(XMLGetters, NoRootGivesDefaults)
{
    const QDomNode none;
    QStringList a{"keep"};
    EXPECT_EQ(GetNodeStrDef(none, "A", "d"), "d");
    EXPECT_EQ(GetNodeIntDef(none, "A", 3), 3);
    EXPECT_TRUE(GetNodeBoolDef(none, "A", true));
    EXPECT_EQ(GetNodeAttrStrDef(none, "A", "d"), "d");
    EXPECT_EQ(GetNodeAttrIntDef(none, "A", 4), 4);
    EXPECT_FALSE(GetNodeAttrBoolDef(none, "A", false));
    EXPECT_EQ(GetChildNodeStrDef(none, "A", "B", "d"), "d");
    EXPECT_EQ(GetChildNodeAttrStrDef(none, "A", "B", "d"), "d");
    EXPECT_FALSE(GetNodeChildsIntoArrayOfStr(none, "A", a));
    EXPECT_FALSE(GetNodeChildsAttribsIntoArrayOfStr(none, "A", "x", "d", a));
    EXPECT_EQ(a, QStringList{"keep"});
}

TEST(XMLGetters, Conversions)
{
    struct
    {
        const char* text;
        bool ok;
        int value;
    } ints[] = {
        {"0", true, 0},
        {"123", true, 123},
        {"-45", true, -45},
        {"+7", true, 7},
        {"$1f", true, 31},
        {"0x1F", true, 31},
        {"0X10", true, 16},
        {"-$10", true, -16},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, int(-2147483648LL)},
        {"2147483648", false, 0},
        {"$100000000", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"12ab", false, 0},
        {" 12", false, 0},
        {"12 ", false, 0},
        {"1.5", false, 0},
        {"0b1", false, 0},
    };
    for (auto& c : ints) {
        int v = 12345;
        EXPECT_EQ(XMLTextToInt(c.text, v), c.ok) << c.text;
        if (c.ok) { EXPECT_EQ(v, c.value) << c.text; }
    }
    struct
    {
        const char* text;
        bool ok;
        bool value;
    } bools[] = {
        {"True", true, true},
        {"FALSE", true, false},
        {"tRuE", true, true},
        {"0", true, false},
        {"1", true, true},
        {"-1", true, true},
        {"$0", true, false},
        {"0.0", true, false},
        {"2.5", true, true},
        {"yes", false, false},
        {"", false, false},
        {"T", false, false},
        {"true ", false, false},
    };
    for (auto& c : bools) {
        bool v = false;
        EXPECT_EQ(XMLTextToBool(c.text, v), c.ok) << c.text;
        if (c.ok) { EXPECT_EQ(v, c.value) << c.text; }
    }
}

TEST(XMLGetters, UnsafeOrBrokenDocumentsAreRefused)
{
    TestProgramDir tmp;
    tmp.write("secret.txt", "TOP-SECRET-MARKER");
    const QByteArray external = "<?xml version=\"1.0\"?>\n<!DOCTYPE Title [<!ENTITY x SYSTEM \"file://" +
        tmp.file("secret.txt").toUtf8() + "\">]>\n<Title><LocalTitle>&x;</LocalTitle></Title>";
    const QByteArray laughs = "<!DOCTYPE t [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
                              "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><t><v>&c;</v></t>";
    const QByteArray parameter = "<!DOCTYPE t [<!ENTITY % p SYSTEM \"file://" + tmp.file("secret.txt").toUtf8() +
        "\"> %p;]><t><v>1</v></t>";
    const QByteArray cases[] = {external, laughs, parameter, "<Title><LocalTitle>x</Title>", "not xml at all", ""};
    for (const QByteArray& xml : cases) {
        QDomDocument doc;
        QString error;
        EXPECT_FALSE(LoadXMLDocument(xml, doc, &error)) << xml.constData();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(doc.documentElement().isNull());
        EXPECT_EQ(GetNodeStrDef(doc.documentElement(), "LocalTitle", "def"), "def");
        EXPECT_EQ(GetNodeIntDef(doc.documentElement(), "v", 9), 9);
    }
    // QDomDocument on its own never fetches the external entity either.
    QDomDocument raw;
    raw.setContent(external);
    EXPECT_FALSE(raw.toByteArray().contains("TOP-SECRET-MARKER"));

    // A DOCTYPE without entity declarations is fine.
    QDomDocument doc;
    EXPECT_TRUE(LoadXMLDocument("<!DOCTYPE Title><Title><LocalTitle>ok</LocalTitle></Title>", doc));
    EXPECT_EQ(GetNodeStrDef(doc.documentElement(), "LocalTitle", "def"), "ok");
    tmp.write("t.xml", "\xEF\xBB\xBF<Title><Year>2001</Year></Title>");
    EXPECT_TRUE(LoadXMLDocumentFromFile(tmp.file("t.xml"), doc));
    EXPECT_EQ(GetNodeIntDef(doc.documentElement(), "Year", 0), 2001);
    EXPECT_FALSE(LoadXMLDocumentFromFile(tmp.file("missing.xml"), doc));
}

// Documents from outside nest their elements at most kMaxXMLDepth deep: a deeper one is
// refused before a tree is built, by the DOM read and by the import's streaming tree alike
// (100,000 levels would take minutes to build and could overflow the stack of a reader).
TEST(XMLGetters, DocumentsNestedTooDeepAreRefused)
{
    auto nested = [](int levels) {
        QByteArray xml;
        for (int i = 0; i < levels; ++i)
            xml += "<a>";
        xml += "x";
        for (int i = 0; i < levels; ++i)
            xml += "</a>";
        return xml;
    };
    for (const int levels : {kMaxXMLDepth, kMaxXMLDepth + 1, 100000}) {
        SCOPED_TRACE(levels);
        const bool refused = levels > kMaxXMLDepth;
        const QByteArray xml = nested(levels);
        QString error;
        EXPECT_EQ(XMLNestedTooDeep(xml, kMaxXMLDepth, &error), refused);
        QDomDocument doc;
        EXPECT_EQ(LoadXMLDocument(xml, doc, &error), !refused);
        tXMLTree tree;
        QString treeError;
        EXPECT_EQ(tree.Parse(xml, &treeError), !refused);
        if (refused) {
            EXPECT_TRUE(error.startsWith("The document nests its elements deeper than 256 levels (line 1, column ")) << error.toStdString();
            EXPECT_EQ(treeError, error);
            EXPECT_TRUE(doc.documentElement().isNull());
        } else {
            EXPECT_EQ(doc.documentElement().tagName(), "a");
        }
    }
}
