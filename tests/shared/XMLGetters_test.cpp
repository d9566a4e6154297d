#include <gtest/gtest.h>
#include "shared/TGX_XMLGetters.h"
#include "tests/support/TempDir.h"
#include <QDomDocumentType>
#include <QDomElement>
#include <QDomNamedNodeMap>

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

namespace {

// Every node of a DOM tree, one a line: kind, name, value and the element's attributes sorted
// (a DOM keeps them in no particular order), with the document type's name and ids.
QString DomLines(const QDomNode& n, int depth = 0)
{
    QString out = QString(depth, QLatin1Char(' ')) + QString::number(n.nodeType()) + QLatin1Char(' ') + n.nodeName() + QLatin1Char('=') + n.nodeValue();
    if (n.isElement()) {
        QStringList attributes;
        const QDomNamedNodeMap map = n.attributes();
        for (int k = 0; k < map.count(); ++k) attributes << map.item(k).nodeName() + QLatin1Char('=') + map.item(k).nodeValue();
        attributes.sort();
        out += QLatin1Char(' ') + attributes.join(QLatin1Char(' '));
    }
    if (n.isDocument()) {
        const QDomDocumentType t = n.toDocument().doctype();
        out += QLatin1Char(' ') + t.name() + QLatin1Char('|') + t.publicId() + QLatin1Char('|') + t.systemId();
    }
    out += QLatin1Char('\n');
    for (QDomNode c = n.firstChild(); !c.isNull(); c = c.nextSibling()) out += DomLines(c, depth + 1);
    return out;
}

} // namespace

// The loader builds the tree the toolkit's parser builds (its declaration, comments and
// instructions around the element, DOCTYPE, default attributes, unknown entities, CDATA, text
// and the white space it drops), and refuses what it refuses in its words.
TEST(XMLGetters, TheLoaderBuildsWhatTheToolkitsParserBuilds)
{
    const QByteArray docs[] = {
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<!-- before --><?pi x?>\n<!DOCTYPE Title>\n<Title a=\"1\" b='2'>"
        "<!--in--><?p q?>t<![CDATA[ ]]> <b/>\r\n<c>&amp;&#65;&lt;</c></Title>\n<!--after--><?z?>\n",
        "<?xml version='1.0' standalone='no'?><!DOCTYPE Title PUBLIC \"-//x\" \"t.dtd\"><Title><ID>a&unknown;b</ID></Title>",
        "<!DOCTYPE Title [<!ATTLIST Title Kind CDATA \"dflt\"><!ELEMENT Title ANY>]><Title><ID>d</ID></Title>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xE9</a>",
        "<a xmlns=\"urn:a\" xmlns:p=\"urn:p\" p:q=\"1\"><p:b/><![CDATA[]]></a>",
        "<a>x<!--c-->y <b> </b>\t</a>",
        "<a><b>",
        "",
        "<a/><b/>",
        "<a></b>",
        "<!DOCTYPE a><!DOCTYPE a><a/>",
        "x<a/>",
        "<a><!DOCTYPE a SYSTEM 'x'></a>",
        "<a/><!DOCTYPE a>",
    };
    for (const QByteArray& d : docs) {
        SCOPED_TRACE(d.constData());
        QDomDocument theirs;
        QString theirError;
        int line = 0, column = 0;
        const bool theirRead = theirs.setContent(d, &theirError, &line, &column);
        QDomDocument ours;
        QString ourError;
        ASSERT_EQ(LoadXMLDocument(d, ours, &ourError), theirRead);
        if (!theirRead) {
            EXPECT_EQ(ourError, QStringLiteral("%1 (line %2, column %3)").arg(theirError).arg(line).arg(column));
            continue;
        }
        EXPECT_EQ(DomLines(ours).toStdString(), DomLines(theirs).toStdString());
    }
}

// Text of white space in Unicode's wide sense only (a no-break space, an em space, an
// ideographic space) is character data: the loader keeps it where the toolkit's parser drops
// it, also right after a CDATA section; XML's own white space alone is still dropped.
TEST(XMLGetters, ANoBreakSpaceIsTextEvenAfterACDATASection)
{
    const QByteArray xml = "<Title><Name>\xC2\xA0</Name><Role><![CDATA[x]]>\xC2\xA0</Role><Em>\xE2\x80\x83</Em><Space> \t\r\n</Space>"
                           "<Genres><Genre>\xE3\x80\x80</Genre></Genres></Title>";
    QDomDocument doc;
    ASSERT_TRUE(LoadXMLDocument(xml, doc));
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(GetNodeStrDef(root, "Name", "def"), QString(QChar(0xA0)));
    EXPECT_EQ(GetNodeStrDef(root, "Role", "def"), QStringLiteral("x") + QChar(0xA0));
    EXPECT_EQ(GetNodeStrDef(root, "Em", "def"), QString(QChar(0x2003)));
    EXPECT_EQ(GetNodeStrDef(root, "Space", "def"), QString());
    EXPECT_TRUE(root.firstChildElement("Space").firstChild().isNull());
    QStringList genres;
    ASSERT_TRUE(GetNodeChildsIntoArrayOfStr(root, "Genres", genres));
    EXPECT_EQ(genres, QStringList{QString(QChar(0x3000))});
    // The toolkit's parser alone drops them.
    QDomDocument raw;
    ASSERT_TRUE(raw.setContent(xml));
    EXPECT_EQ(raw.documentElement().firstChildElement("Role").text(), QStringLiteral("x"));
}

// An element with more attributes than any document of the system has is refused before a
// reader sees it (the toolkit's reader compares each attribute with every one before it:
// 90,000 attributes took over half a minute), in one pass over the bytes; so is a DOCTYPE
// whose defaults would give as many. Comments, CDATA and quoted values do not count.
TEST(XMLGetters, AnElementWithTooManyAttributesIsRefusedInOnePass)
{
    const auto attributes = [](int n, const char* quote = "\"") {
        QByteArray a;
        for (int i = 0; i < n; ++i) a += " a" + QByteArray::number(i) + "=" + quote + "v" + quote;
        return a;
    };
    const QByteArray crowded = "<Response status=\"ok\">\n<Titles>\n<Title" + attributes(90000) + "/></Titles></Response>";
    QDomDocument doc;
    QString error;
    EXPECT_FALSE(LoadXMLDocument(crowded, doc, &error));
    EXPECT_EQ(error, QStringLiteral("The document has an element with more than %1 attributes (line 3, column 1)").arg(kMaxXMLAttributes));
    EXPECT_TRUE(XMLHasCrowdedElement(crowded));
    EXPECT_TRUE(XMLHasCrowdedElement("<!DOCTYPE a [<!ATTLIST a" + QByteArray(" x CDATA 'v'").repeated(kMaxXMLAttributes + 1) + ">]><a/>"));
    EXPECT_TRUE(XMLHasCrowdedElement("<a" + attributes(kMaxXMLAttributes + 1, "'") + "/>"));
    // At the bound, or with equals signs where they are no attributes: read as usual.
    const QByteArray fine[] = {
        "<a" + attributes(kMaxXMLAttributes) + "/>",
        "<a b=\"" + QByteArray(1000, '=') + "\">" + QByteArray(1000, '=') + "<!--" + QByteArray(1000, '=') + "--><![CDATA[" +
            QByteArray(1000, '=') + "]]><?p " + QByteArray(1000, '=') + "?></a>",
        "<!DOCTYPE a [<!-- it's ' quoted --><!ATTLIST a x CDATA 'v'>]><a/>",
    };
    for (const QByteArray& d : fine) {
        EXPECT_FALSE(XMLHasCrowdedElement(d)) << d.left(60).constData();
        EXPECT_TRUE(LoadXMLDocument(d, doc, &error)) << error.toStdString();
    }
    tXMLTree tree;
    QString treeError;
    EXPECT_FALSE(tree.Parse(crowded, &treeError));
    EXPECT_EQ(treeError, QStringLiteral("The document has an element with more than %1 attributes (line 3, column 1)").arg(kMaxXMLAttributes));
    EXPECT_FALSE(tree.ParseDocument(crowded, &treeError));
}
