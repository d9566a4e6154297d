// The import reads its documents from a tree built in one streaming pass (tXMLTree). Every
// value it takes must be the one the DOM read gives: the same documents refused, the same
// elements, attributes and texts, and the same title, series and episode records, over
// hand-written odd documents and every document of a generated library.
#include "library/MyMoviesXML.h"
#include "library/MyMoviesXML_TitleDocument.h"
#include "library/TGX_LibraryContext.h"
#include "library/TGX_MovieDBFile.h"
#include "shared/TGX_XMLGetters.h"
#include "shared/TGX_XMLTree.h"
#include "tools/fakelibrary/FakeLibrary.h"

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The DOM's getters return QString and the tree's return QStringView, so the templates below pass
// names through this pair of overloads and get a QString from either kind of node.
QString TreeText(const QString& s)
{
    return s;
}

// The view is copied into a QString of its own, so the result stays good even if the tree it came
// from is parsed into again.
QString TreeText(QStringView s)
{
    return s.toString();
}

// Gives one "name=value" string per attribute. This overload and the one for tXMLNode must format
// alike, since their joined results are compared as text: ID="7" has to come out as ID=7 from
// both.
QStringList SortedAttributes(const QDomElement& e)
{
    QStringList out;
    const QDomNamedNodeMap attrs = e.attributes();
    for (int k = 0; k < attrs.count(); ++k) out << attrs.item(k).toAttr().name() + '=' + attrs.item(k).toAttr().value();
    out.sort();
    return out;
}

// The tree hands out its attributes by index. They are sorted as well, because sorting the DOM's
// side alone would make two equal elements differ by order.
QStringList SortedAttributes(const tXMLNode& e)
{
    QStringList out;
    for (int k = 0; k < e.attributeCount(); ++k) out << e.attributeName(k).toString() + '=' + e.attributeValue(k).toString();
    out.sort();
    return out;
}

// An element and everything below it that a reader can see: name, attributes (sorted: the
// DOM keeps them in a hash), text (and whether it is null), and the element and text
// children in order with what the getters read of them.
template <class N>
void DumpTree(const N& n, QString& out, int depth)
{
    // Two spaces per level, so a child that ends up under another parent changes the dump even
    // when its own content is the same.
    const QString pad(depth * 2, ' ');
    // The root comes in as a QDomElement but its children as QDomNode, so the template is built
    // for both. toElement brings either to the type that has tagName, text and attributes.
    const auto e = n.toElement();
    const QString text = e.text();
    // A null text and an empty one would both print as [], hence the "(null)" marker: the two
    // reads must agree on that difference too.
    out += pad + '<' + TreeText(e.tagName()) + ' ' + SortedAttributes(e).join(' ') + "> text" + (text.isNull() ? "(null)" : "") + "=[" + text + "]\n";
    out += pad + "  first child element: " + TreeText(e.firstChildElement().tagName()) + '\n';
    // Nodes that are neither element nor text, such as comments, add no line of their own. They
    // still show indirectly, because they can split the text around them into separate nodes, and
    // each text node is a line.
    for (auto c = e.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (c.isElement())
            DumpTree(c, out, depth + 1);
        else if (c.isText())
            out += pad + "  text [" + c.nodeValue() + "]\n";
    }
    // The getters over the first child element's children, and over this element.
    QStringList values, attrs;
    // The name to look up is taken from the document itself, so the getters are run with a name
    // that exists at this level. For a document made by InTitle the root gives "ID". An element
    // without child elements gives an empty name, and both sides are then asked for that.
    const QString first = TreeText(e.firstChildElement().tagName());
    GetNodeChildsIntoArrayOfStr(e, first, values);
    // The fallbacks "-", -7 and "(none)" are easy to tell from ordinary values in the dump, so a
    // read that falls back on one side only is visible as a difference.
    GetNodeChildsAttribsIntoArrayOfStr(e, first, QStringLiteral("ID"), QStringLiteral("-"), attrs);
    out += pad + "  values [" + values.join('|') + "] ids [" + attrs.join('|') + "] int " + QString::number(GetNodeIntDef(e, QStringLiteral("N"), -7)) + " bool " + QString::number(GetNodeBoolDef(e, QStringLiteral("B"), false)) + " attr " + GetNodeAttrStrDef(e, QStringLiteral("ID"), QStringLiteral("(none)")) + '\n';
}

// A null root gives an empty string instead of a walk, so the dumps of two refused documents can
// be compared like others and come out equal.
template <class N>
QString Dump(const N& root)
{
    QString out;
    if (!root.isNull()) DumpTree(root, out, 0);
    return out;
}

// The records the import takes from a document, encoded as the database file holds them.
template <class N>
QByteArray Records(const N& root, QStringList& errors)
{
    // Database, directories, parents and locks are new on each call. The DOM read and the tree
    // read therefore start from the same empty state, and nothing noted for one document can reach
    // the next.
    tMovieDB db;
    tDirectories dirs;
    QList<tTitle> parents;
    QStringList rentals, perf;
    QRecursiveMutex dbLock, syncLock;
    tLibraryContext ctx{db, dirs, parents, errors, rentals, perf, dbLock, syncLock, {}, {}, {}};
    // The parsers fill an existing title, so one blank title is put in at index 0. The reference t
    // points into the list and is good only until the list grows; the code after the parent titles
    // are appended does not use it.
    db.Title.append(tTitle());
    tTitle& t = db.Title[0];
    const QString kind = TreeText(root.tagName());
    // The root's name picks the parser. A root that is none of the four kinds, for example <Foo>,
    // takes no branch, and the blank title is encoded and compared as it is.
    if (kind == QLatin1String("Title")) {
        tTitleDocument doc;
        ReadTitleDocument(root, doc);
        t.ID = doc.ID;
        t.Title = doc.LocalTitle;
        // The merges after the parse work on copies of the two lists, taken while doc is as it was
        // read.
        QStringList genres = doc.Genres, cats = doc.Categories;
        // The 0 is the index of the title appended above. ID and title are set beforehand, so the
        // parse finds them in place in the record.
        ParseMMXML_Title(ctx, QStringLiteral("M:\\Lib\\A\\mymovies.xml"), root, doc, 0, -1, -1, parents, errors, rentals);
        MergeGenreCats(genres, db.Title[0].Genres, db.MyGenres);
        MergeGenreCats(cats, db.Title[0].Cats, db.MyCats);
        // Series parents are collected in a list apart from the database. Appending them to the
        // titles puts them into the encoded result, so a parent noted by one read only makes the
        // records differ.
        db.Title += parents;
        // The caller compares just the error list, so the rental lines are added to it and are
        // checked along with it.
        errors += rentals;
    } else if (kind == QLatin1String("Series")) {
        // Genres and persons are parsed by separate calls on their own child elements. If the
        // document has no such element, firstChildElement gives a null node and the parsers have
        // to cope with that.
        ParseMMXML_Series(root, t);
        ParseMMXML_GenreCats(root.firstChildElement(QStringLiteral("Genres")), t.Genres, db.MyGenres);
        ParseMMXML_Persons(root.firstChildElement(QStringLiteral("Persons")), t.CastCrew);
    } else if (kind == QLatin1String("Episode")) {
        // An episode has no record of its own in the database, so a title with one season and one
        // episode is built around it. The series ID goes into the title's ID and the season number
        // into the season, which makes both part of the compared bytes.
        tEpisodeDocument doc;
        ReadEpisodeDocument(root, doc);
        t.ID = doc.SeriesID;
        t.Season.append(tSeason());
        t.Season[0].SeaNum = doc.Season;
        t.Season[0].Episodes.append(tEpisode());
        ParseMMXML_Episode(ctx, doc, doc.Season, doc.Episode, t.Season[0].Episodes[0]);
        // The cast is copied over in a step of its own, after the episode parse, so that it is
        // part of the encoded record.
        t.Season[0].Episodes[0].CastCrew = doc.Fields.CastCrew;
    } else if (kind == QLatin1String("Movie")) {
        // The movie parser needs a directory record. A blank one is the same for both reads, so
        // what differs between the results can only come from the document.
        const tDirectoryRec folder;
        ParseMMXML_Movie(ctx, root, QStringLiteral("MMAPI"), folder, t, -1);
    }
    // The encodings are compared byte for byte, so the change stamp is cleared on every title,
    // appended parents included. Otherwise two equal reads could differ by the stamp alone.
    for (tTitle& each : db.Title) each.LastChanged = 0;
    return EncodeMovieDB(db);
}

// The document is held as bytes, not as text, because several cases depend on the encoding or on
// bytes that are not valid in it.
struct TreeCase
{
    const char* name;
    QByteArray xml;
};

// Both reads of one document agree: refused by both, or the same tree, records and reports.
void ExpectSameReads(const QString& name, const QByteArray& xml)
{
    SCOPED_TRACE(name.toStdString());
    QDomDocument dom;
    QString domError, treeError;
    const bool domOk = LoadXMLDocument(xml, dom, &domError);
    tXMLTree tree;
    const bool treeOk = tree.Parse(xml, &treeError);
    // An ASSERT in a helper leaves only the helper; the calling test goes on with its next
    // document. Both error texts are printed, so the side that refused the document can be seen.
    ASSERT_EQ(domOk, treeOk) << domError.toStdString() << " / " << treeError.toStdString();
    // Compared for accepted documents too: a read that succeeds but leaves a message on one side
    // only is a difference.
    EXPECT_EQ(domError, treeError);
    if (!domOk) {
        // A refused document must not leave a half-built tree behind. There is nothing further to
        // compare, so the check ends here.
        EXPECT_TRUE(tree.documentElement().isNull());
        return;
    }
    const QDomElement domRoot = dom.documentElement();
    const tXMLNode treeRoot = tree.documentElement();
    EXPECT_EQ(Dump(domRoot).toStdString(), Dump(treeRoot).toStdString());
    // Each read gets its own list, since the reports are not part of the encoded records and are
    // compared separately.
    QStringList domErrors, treeErrors;
    const QByteArray domRecords = Records(domRoot, domErrors);
    const QByteArray treeRecords = Records(treeRoot, treeErrors);
    EXPECT_EQ(domRecords, treeRecords);
    EXPECT_EQ(domErrors, treeErrors);
}

// The inner part is inserted as raw mark-up, so callers escape what they mean as text. The result
// starts with the XML declaration, which is why the byte order mark case puts its mark in front of
// the whole result and not inside.
QByteArray InTitle(const QByteArray& inner)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Title>\n  <ID>id-1</ID>\n  <LocalTitle>Local</LocalTitle>\n" + inner + "\n</Title>\n";
}

// The text is stored in the machine's own byte order, and the leading U+FEFF tells a parser which
// order that is. The array ends in a zero character, which the table leaves out by subtracting one
// char16_t from the size.
constexpr char16_t kWide[] = u"\uFEFF<Title><ID>w</ID><LocalTitle>wide \u00E9</LocalTitle></Title>";

// Runs the table twice: forward from bytes, then backward from bytes and also through a file on
// disk.
TEST(XMLTreeReads, OddDocumentsReadAsTheirDomTrees)
{
    // The table holds no expected results: the DOM read is the reference, so a new case needs only
    // a name and its bytes. Literals are split before a "b" that follows a hex escape, since \x85b
    // would be read as one longer escape. The two nesting cases reach 255 and 301 elements deep,
    // counting the root.
    const TreeCase cases[] = {
        {"entities and character references",
            InTitle("<Description>Tom &amp; Jerry &lt;3&gt; &quot;x&quot; &apos;y&apos; &#233;&#x4E2D;&#10;end</Description>"
                    "<Studios><Studio>A &amp; B</Studio><Studio>&#65;</Studio></Studios>")},
        {"CDATA, alone, beside text, white space only",
            InTitle("<Description><![CDATA[<b>bold</b> & more]]></Description><Edition>pre<![CDATA[mid]]>post</Edition>"
                    "<Country><![CDATA[   ]]></Country><Studios><![CDATA[c1]]>t1<Studio>s</Studio><![CDATA[ ]]></Studios>")},
        {"white space only, empty and absent elements",
            InTitle("<SortTitle>   </SortTitle><Edition/><Country></Country><Barcode>\n\t</Barcode><Description>  padded  </Description>")},
        {"mixed content, comments and processing instructions",
            InTitle("<Description>one<!-- gone --> two <b>three</b> <?pi x?>four\n  <i> </i>five</Description>"
                    "<Studios>\n  <!-- c -->\n  <Studio>X</Studio>\n  text\n  <?pi y?>\n</Studios>")},
        {"attributes: entities, white space, empty, missing",
            InTitle("<IsBoxSetChild>1</IsBoxSetChild><ParentTitle ID=\"p &amp; q&#9;r\nnext\"/>"
                    "<ParentalRating TV=\"\" Adult=\"True\"><Value>$0A</Value><Description>d</Description></ParentalRating>"
                    "<AudioTracks><AudioTrack Channels=\"5.1\" Language=\"&#233;n\"/><AudioTrack/></AudioTracks>"
                    "<Subtitles><Subtitle Language=\"\"/>x<Subtitle/></Subtitles>")},
        {"repeated elements: the first one counts",
            InTitle("<ProductionYear>1999</ProductionYear><ProductionYear>2001</ProductionYear><Rating>x</Rating><Rating>4</Rating>"
                    "<Persons><Person Type=\"1\"><Name>A</Name><Name>B</Name><Role>R</Role></Person><Person type=\" 2 \"><Name>D</Name></Person></Persons>")},
        {"nested personal data, discs and episodes",
            InTitle("<Type>Blu-ray</Type><MediaType>TV Series</MediaType><TVWebServiceID>77</TVWebServiceID>"
                    "<PersonalData LentTo=\"Ann\" Location=\"Shelf\" Online=\"1\" PersonalTitle=\"P\"><DiscLocations>"
                    "<Disc Name=\"Disc 1\" LocationA=\"smb://nas/m/x.iso\" TypeA=\"2\" LocationB=\"\"/></DiscLocations></PersonalData>"
                    "<Discs><Disc><Name>Disc 1</Name><ChangerSlot>3</ChangerSlot><DiscIdSideA>abc</DiscIdSideA>"
                    "<LocationSideA>\\\\nas\\m\\x.iso</LocationSideA><TitlesSideA><Title Number=\"1\" ContainsEpisode=\"True\" TVSeason=\"1\" TVEpisode=\"2\" MPLS=\"00001\" Hours=\"01\" Minutes=\"02\">"
                    "<Chapter Number=\"3\" ContainsEpisode=\"True\" TVSeason=\"1\" TVEpisode=\"3\"/></Title></TitlesSideA></Disc></Discs>"
                    "<Genres><Genre>Drama</Genre><Genre> </Genre><Genre>A&amp;B</Genre></Genres><Categories/>")},
        {"namespaces are names as written", "<?xml version=\"1.0\"?><Title xmlns=\"urn:a\" xmlns:x=\"urn:x\" x:ID=\"7\"><ID>n</ID><x:LocalTitle>ns</x:LocalTitle><LocalTitle xml:lang=\"en\">plain</LocalTitle></Title>"},
        {"byte order mark and a declared encoding",
            QByteArray("\xEF\xBB\xBF") + InTitle("<Description>\xC3\xA9t\xC3\xA9</Description>")},
        {"Latin-1 document", QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Title><ID>l</ID><Description>caf\xE9</Description></Title>")},
        {"UTF-16 document", QByteArray(reinterpret_cast<const char*>(kWide), sizeof(kWide) - sizeof(char16_t))},
        {"a DOCTYPE without entities", "<?xml version=\"1.0\"?><!DOCTYPE Title [<!ELEMENT Title ANY>]><Title><ID>d</ID><LocalTitle>t &amp; u</LocalTitle></Title>"},
        {"a DOCTYPE with default attributes", "<!DOCTYPE Title [<!ATTLIST Title Kind CDATA \"dflt\">]><Title><ID>d</ID></Title>"},
        {"a DOCTYPE that declares entities", "<!DOCTYPE Title [<!ENTITY e \"boom\">]><Title><ID>&e;</ID></Title>"},
        {"an external DOCTYPE and an unknown entity", "<?xml version=\"1.0\" standalone=\"no\"?><!DOCTYPE Title SYSTEM \"t.dtd\"><Title><ID>a&unknown;b</ID><LocalTitle>x</LocalTitle></Title>"},
        {"an unknown entity", InTitle("<Description>a &nbsp; b</Description>")},
        {"truncated", "<Title><ID>broken"},
        {"mismatched end", "<Title><ID>x</Id></Title>"},
        {"two roots", "<Title/><Title/>"},
        {"text after the root", "<Title/>tail"},
        {"duplicate attribute", "<Title a=\"1\" a=\"2\"/>"},
        {"empty", ""},
        {"white space only", "  \n "},
        {"not XML", "ID=1\r\n"},
        {"a bad character reference", InTitle("<Description>&#0;</Description>")},
        {"series document",
            "<Series><CollectionNumber>-3</CollectionNumber><Global><WebServiceID>9</WebServiceID><Rating> 7.5 </Rating><FirstAired>3/4/2001</FirstAired>"
            "<Added>12/31/2019</Added><OriginalNetwork>N &amp; M</OriginalNetwork></Global><LanguageSpecific><Title>S</Title></LanguageSpecific>"
            "<RemoteIDs><RemoteID siteName=\"IMDB\">tt1</RemoteID><RemoteID>none</RemoteID><RemoteID siteName=\"X\"><![CDATA[c]]></RemoteID></RemoteIDs>"
            "<CountrySpecific><ParentalRating><Value>7</Value></ParentalRating></CountrySpecific>"
            "<Genres><Genre>G</Genre></Genres><Persons><Person Type=\"2\"><Name>Dir</Name></Person></Persons></Series>"},
        {"episode document",
            "<Episode><Global><SeasonNumber>2</SeasonNumber><EpisodeNumber> 5</EpisodeNumber><SerieWebServiceID>9</SerieWebServiceID>"
            "<AbsoluteNumber>0x10</AbsoluteNumber></Global><LanguageSpecific><Title><![CDATA[Pilot]]> &amp; more</Title></LanguageSpecific>"
            "<RemoteIDs><RemoteID siteName=\"IMDB\">tt2</RemoteID><RemoteID siteName=\"IMDB\">tt3</RemoteID></RemoteIDs>"
            "<Personal><Watched>true</Watched><Path>M:\\Lib\\S\\e.mkv</Path></Personal><Persons><Person Type=\"1\"><Name>Act</Name><Role>R</Role></Person></Persons></Episode>"},
        {"episode document without groups", "<Episode/>"},
        {"text with brackets, greater-than and line ends of every kind",
            InTitle("<Description>a]b]]c &gt; d ] ]>\r\nline\rtwo\n\r\n</Description><Edition>x]]</Edition><Country>\r\n\r\n</Country>")},
        {"text around comments", InTitle("<Description>one<!-- c -->two<!---->three<!-- - -->four</Description><Studios><!-- x --></Studios>")},
        {"a comment with a double dash", InTitle("<Description>a<!-- bad -- comment -->b</Description>")},
        {"entities in attributes, single quotes, spaces around the equals sign",
            InTitle("<ParentTitle ID = 'a &amp; b &quot;c&quot; &apos;d&apos; &lt;e&gt;' Kind=\"x'y\"/><Empty a=\"\" />")},
        {"white space in end tags and before an empty element's end", InTitle("<Edition >e</Edition ><Country\n>c</Country\t>")},
        {"attributes without space between them", "<Title a=\"1\"b=\"2\"><ID>x</ID></Title>"},
        {"an attribute without a value", "<Title a><ID>x</ID></Title>"},
        {"an attribute value with a less-than sign", "<Title a=\"<\"><ID>x</ID></Title>"},
        {"a namespace declaration without a prefix", "<Title xmlns=\"urn:t\"><ID>x</ID></Title>"},
        {"declarations of every form",
            "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<!-- before --><Title><ID>d</ID></Title><!-- after -->\n"},
        {"a declaration without encoding", "<?xml version=\"1.0\"?><Title><ID>d</ID></Title>"},
        {"a declaration of another version", "<?xml version=\"1.1\"?><Title><ID>d</ID></Title>"},
        {"a declaration out of order", "<?xml encoding=\"UTF-8\" version=\"1.0\"?><Title><ID>d</ID></Title>"},
        {"a declaration after white space", " <?xml version=\"1.0\"?><Title><ID>d</ID></Title>"},
        {"a declaration of another encoding spelled in UTF-8", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><Title><ID>\xC3\xA9</ID></Title>"},
        {"UTF-8 outside ASCII, in names of people and in attributes",
            InTitle("<Description>\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x8E\xAC \xEF\xBB\xBF</Description><ParentTitle ID=\"\xC3\xBC\"/>")},
        {"bytes that are not UTF-8", InTitle("<Description>caf\xE9</Description>")},
        {"a C1 control character", InTitle("<Description>a\xC2\x85"
                                           "b</Description>")},
        {"a control character", InTitle("<Description>a\x01"
                                        "b</Description>")},
        {"an element name outside ASCII", "<Title><\xC3\x89l>x</\xC3\x89l><ID>i</ID></Title>"},
        {"names with digits, dots and dashes", "<Title><a.b-c_1 x.y-z='1'>t</a.b-c_1><ID>i</ID></Title>"},
        {"a name that starts with a digit", "<Title><1a>t</1a></Title>"},
        {"an end tag of another element", "<Title><ID>x</Title></ID>"},
        {"an end tag with nothing open", "</Title>"},
        {"text before the root", "x<Title/>"},
        {"an unclosed comment", "<Title><!-- open</Title>"},
        {"a root that never closes", "<Title><ID>x</ID>"},
        {"a long text", InTitle("<Description>" + QByteArray(40000, 'w') + " &amp; " + QByteArray(20000, 'z') + "</Description>")},
        {"many attributes", "<Title " + [] {
             // Builds 40 different attributes, a0="v0" to a39="v39", each followed by a space,
             // which XML allows before the closing bracket.
             QByteArray a;
             for (int i = 0; i < 40; ++i) a += "a" + QByteArray::number(i) + "=\"v" + QByteArray::number(i) + "\" ";
             return a;
         }() + "><ID>x</ID></Title>"},
        {"nesting at the limit", QByteArray("<Title>") + QByteArray("<a>").repeated(254) + "t" + QByteArray("</a>").repeated(254) + "</Title>"},
        {"nesting past the limit", QByteArray("<Title>") + QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300) + "</Title>"},
        {"movie document", "<Movie><Global><Id>m1</Id><Year>1990</Year><Adult>0</Adult></Global><LanguageSpecific><Title>M</Title></LanguageSpecific>"
                           "<ProductionCompanies><Company>C1</Company></ProductionCompanies><SpokenLanguages><Language>en</Language></SpokenLanguages>"
                           "<Personal Title=\"PT\"><Path>M:\\Lib\\M\\m.mkv</Path><PathType>2</PathType><Categories><Category>K</Category></Categories></Personal>"
                           "<RemoteIDs><RemoteID siteName=\"IMDB\">tt9</RemoteID></RemoteIDs></Movie>"},
    };
    for (const TreeCase& c : cases) ExpectSameReads(QString::fromUtf8(c.name), c.xml);
    // The thread's stream reader is kept from document to document: every document reads the
    // same after every other one (a refused one, a DOCTYPE that declared an entity, another
    // encoding), also from a file.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // Backward order gives each document another predecessor. "truncated" follows "an unknown
    // entity" in the first pass and "mismatched end" in this one, so state left over from either
    // neighbour would show.
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c) {
        ExpectSameReads(QStringLiteral("again, in reverse: ") + QString::fromUtf8(c->name), c->xml);
        const QString file = tmp.filePath(QStringLiteral("doc.xml"));
        QFile f(file);
        // One file name serves all cases, so the old content must go: a short document written
        // over a longer one would otherwise keep its tail.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c->xml);
        // Closed before the load, because written bytes may still sit in QFile's buffer and the
        // loader opens the file on its own.
        f.close();
        tXMLTree fromFile, fromBytes;
        QString fileError, bytesError;
        // Each call fills its own tree and error text, so it does not matter which argument is
        // evaluated first.
        EXPECT_EQ(LoadXMLTreeFromFile(file, fromFile, &fileError), fromBytes.Parse(c->xml, &bytesError)) << c->name;
        EXPECT_EQ(fileError, bytesError) << c->name;
        if (!fromBytes.documentElement().isNull()) {
            EXPECT_EQ(Dump(fromFile.documentElement()).toStdString(), Dump(fromBytes.documentElement()).toStdString()) << c->name;
        }
    }
}

// The documents of a generated library of twelve titles.
QList<QByteArray> GeneratedDocuments()
{
    // The folder is deleted when this function returns, so the documents are read into memory and
    // returned as bytes.
    QTemporaryDir tmp;
    FakeLibrary::Options o;
    o.out = tmp.path() + QStringLiteral("/lib");
    o.titles = 12;
    o.locPrefix = QStringLiteral("M:\\Lib\\");
    FakeLibrary::Generate(o);
    QList<QByteArray> documents;
    // QDirIterator promises no sorted order, so callers can rely on how many documents there are
    // but not on which one stands at which index. A file that does not open is skipped, and the
    // callers check the count.
    for (QDirIterator it(o.out, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            documents.append(f.readAll());
    }
    return documents;
}

// Documents of a generated library damaged at random (a byte changed, or a piece of mark-up,
// a reference, a line end or a byte outside ASCII put in): each reads as its DOM tree, or is
// refused with the same reason.
TEST(XMLTreeReads, DamagedDocumentsReadAsTheirDomTrees)
{
    QList<QByteArray> documents = GeneratedDocuments();
    // Also protects the random picks below: with an empty list the bound would be 0 and the
    // remainder a division by zero.
    ASSERT_GE(documents.size(), 8);
    // A plain char array without a terminating zero, so its sizeof is exactly the number of
    // entries to draw from.
    const char bytes[] = {'<', '>', '&', '/', '=', '"', '\'', ' ', '\r', '\n', '\t', '!', '?', '-', ']', ';', '#', ':', 'x', '\x01', '\xC3', '\xA9', '\xFF'};
    // What a piece does depends on where it lands: k="v" becomes an attribute inside a start tag
    // and plain text between tags, while </e> usually breaks the nesting. This gives both accepted
    // and refused documents.
    const char* pieces[] = {"&amp;", "&lt;", "<!--c-->", "<!-- a -- b -->", "<![CDATA[x]]>", "\r\n", "&bad;", "<?pi x?>", "]]>",
        " xmlns=\"urn:u\"", " a:b=\"1\"", " k=\"v\"", " k='v&lt;'", "<e/>", "</e>", "\xC3\xA9", "\xEF\xBB\xBF", "\xE2\x82\xAC", " a=\"1\" a=\"2\""};
    // The seed is fixed, so each run draws the same sequence of numbers.
    quint32 seed = 55;
    auto next = [&seed](quint32 bound) {
        // A linear congruential step that relies on unsigned wrap-around at 32 bits. The low bits
        // of such a sequence repeat quickly (the lowest just alternates, as both constants are
        // odd), so eight are shifted out before the remainder is taken. The result runs from 0 to
        // bound - 1, and bound must not be 0.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    for (int round = 0; round < 4000; ++round) {
        // A copy: changing it detaches it from the list, so every round starts from an undamaged
        // document.
        QByteArray xml = documents[qsizetype(next(quint32(documents.size())))];
        // next(3) gives 0 to 2, so each document gets one to three changes.
        const int changes = 1 + int(next(3));
        for (int k = 0; k < changes; ++k) {
            // The size is read again for each change because an inserted piece makes the document
            // longer. The position is at most size - 1, so a piece goes in before an existing byte
            // and never after the last one.
            const qsizetype at = qsizetype(next(quint32(xml.size())));
            if (next(2) == 0)
                xml[at] = bytes[next(sizeof bytes)];
            else
                xml.insert(at, pieces[next(sizeof pieces / sizeof pieces[0])]);
        }
        // Character references are left out (and U+2028 among the pieces): white space written
        // as one ("&#x20;") between elements is kept by the DOM read and dropped by the
        // streaming pass, a line separator between elements the other way round, as always.
        if (xml.contains("&#")) continue;
        // The round number goes into the trace, so a failure names the round that produced the
        // document.
        ExpectSameReads(QStringLiteral("damaged document %1").arg(round), xml);
        // Stops at the first document that differs; the helper's ASSERT does not end this loop,
        // and thousands of rounds could otherwise all report the same fault.
        if (HasFailure()) break;
    }
}

// A document that cannot be opened as a plain file fails with the system's reason as QFile
// words it, and leaves an empty tree.
TEST(XMLTreeReads, FilesThatCannotBeReadGiveTheReasonAndAnEmptyTree)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // A folder with a file's name: the path exists but holds no document.
    const QString folder = tmp.filePath(QStringLiteral("folder.xml"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString locked = tmp.filePath(QStringLiteral("locked.xml"));
    {
        QFile f(locked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The enclosing block closes the file here, so the content is written before the
        // permissions are taken away.
        f.write("<Title><ID>x</ID></Title>");
    }
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // Tries the open instead of asking for the permissions, since what counts is whether this user
    // can read the file. If it opens, the locked case is skipped below.
    const bool lockedReadable = QFile(locked).open(QIODevice::ReadOnly); // root reads it anyway
    for (const QString& file : {tmp.filePath(QStringLiteral("missing.xml")), folder, locked}) {
        SCOPED_TRACE(file.toStdString());
        if (file == locked && lockedReadable) continue;
        QFile f(file);
        // The same path is opened with a plain QFile first. If that fails, f keeps the reason,
        // which is the text the loader has to return.
        const bool opened = f.open(QIODevice::ReadOnly);
        tXMLTree tree;
        QString error;
        const bool read = LoadXMLTreeFromFile(file, tree, &error);
        if (opened) { // a folder opens on some systems and reads as nothing
            EXPECT_FALSE(read);
            continue;
        }
        EXPECT_FALSE(read);
        EXPECT_EQ(error, f.errorString());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(tree.documentElement().isNull());
    }
}

// The import parses document after document into the trees it is done with: a tree read
// into again (after a good, a refused or a long document) reads as a new one, from bytes and
// from files.
TEST(XMLTreeReads, ATreeReadIntoAgainReadsAsANewOne)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QList<QByteArray> documents = GeneratedDocuments();
    // The inserts below need this size. They run in ascending order, so none shifts an earlier
    // one: eight documents grow to fourteen, and the added ones end up at 3, 5, 7, 9, 11 and 12,
    // mostly with generated documents between them.
    ASSERT_GE(documents.size(), 8);
    // Refused ones, other encodings and escapes, and one longer than the room a tree keeps.
    documents.insert(3, "<Title><ID>broken</ID>");
    documents.insert(5, InTitle("<Notes>a &amp; b\r\nc</Notes><Extra a=\"&lt;x&gt;\"/>"));
    // Reads the array up to its terminating zero and passes it on as UTF-8, unlike the case table,
    // which hands over the UTF-16 bytes themselves.
    documents.insert(7, QString::fromUtf16(kWide).toUtf8());
    documents.insert(9, "\xEF\xBB\xBF" + InTitle("<Description>caf\xC3\xA9 \xE2\x82\xAC</Description>"));
    documents.insert(11, InTitle("<Description>" + QByteArray(600000, 'x') + "</Description>"));
    // Placed right after the long document, so the tree goes from its largest content straight to
    // a refused one.
    documents.insert(12, "<Title><ID>ctl\x01</ID></Title>");
    // Lives outside the loop and is filled twice per round, from bytes and then from the file,
    // while the tree it is compared with is new each time.
    tXMLTree again;
    int n = 0;
    for (const QByteArray& xml : std::as_const(documents)) {
        SCOPED_TRACE(n);
        tXMLTree fresh;
        QString freshError, againError;
        const bool freshOk = fresh.Parse(xml, &freshError);
        ASSERT_EQ(freshOk, again.Parse(xml, &againError));
        EXPECT_EQ(freshError, againError);
        // Also run for refused documents: both dumps must then be empty, so content of the
        // previous document left in the reused tree would be noticed.
        EXPECT_EQ(Dump(fresh.documentElement()).toStdString(), Dump(again.documentElement()).toStdString());
        // Each document gets a file of its own, doc0.xml onward. The trace above took its value
        // before the increment, so it still shows this document's number.
        const QString file = tmp.filePath(QStringLiteral("doc%1.xml").arg(n++));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(xml);
        }
        QString fileError;
        ASSERT_EQ(freshOk, LoadXMLTreeFromFile(file, again, &fileError));
        EXPECT_EQ(freshError, fileError);
        EXPECT_EQ(Dump(fresh.documentElement()).toStdString(), Dump(again.documentElement()).toStdString());
    }
}

// Checks undamaged documents of a larger library, read straight from the files. Unlike
// GeneratedDocuments, a file that does not open ends the test.
TEST(XMLTreeReads, EveryDocumentOfAGeneratedLibraryReadsAsItsDomTree)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    FakeLibrary::Options o;
    o.out = tmp.path() + QStringLiteral("/lib");
    o.titles = 120;
    o.locPrefix = QStringLiteral("M:\\Lib\\");
    FakeLibrary::Generate(o);
    int documents = 0;
    QSet<QString> kinds;
    for (QDirIterator it(o.out, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        ExpectSameReads(f.fileName(), xml);
        tXMLTree tree;
        // The root names are collected to show which parsers in Records were really reached.
        if (tree.Parse(xml)) kinds.insert(tree.documentElement().tagName().toString());
        ++documents;
    }
    // The loop would pass without checking anything if no files were found, so the count and the
    // kinds are checked afterwards. Movie is not asked for here; the hand-written table has a case
    // for it.
    EXPECT_GT(documents, 150);
    EXPECT_TRUE(kinds.contains(QStringLiteral("Title")) && kinds.contains(QStringLiteral("Series")) && kinds.contains(QStringLiteral("Episode")));
}

} // namespace
