// The metadata files of the export engine: the document frame and its bytes, the title files
// of disc locations and the movie files, against the fake API and a media tree reached
// through the path map.
#include "tests/controller/engine/EngineTestKit.h"

#include "controller/engine/MMAPI_Metadata.h"
#include "controller/engine/TGXME_MetadataXml.h"
#include "platform/PathMap.h"

#include <QDir>

namespace {

// Set as the XMLTagline of the run in SetUp and expected byte for byte in the files, so both sides
// of a comparison come from this one constant. The title file test also matches its opening words
// literally.
const QString kTagline = QStringLiteral("<!-- This file was created by TGX Metadata Exporter (TGXE) v.4.1.0.7 and is intended for use by "
                                        "Tanager Showcase (TGX). For more information on TGX and TGXE, please visit https://example.org)-->");

} // namespace

// Maps two Windows roots into the test's temporary folder. The engine is given paths such as
// M:\Movies\Alien and logs them in that form, while its files land below media or nas, where the
// tests read them with dir.read. A test therefore checks two things side by side: the log lines
// with Windows paths and the bytes in the mapped folder.
class Metadata : public EngineTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, so the settings below are laid over whatever it prepares.
        EngineTest::SetUp();
        TGXME.ProgramName = QStringLiteral("TGXE");
        TGXME.XMLTagline = kTagline;
        // Artwork adds its own lines to the run log. With it off, the exact log comparisons hold
        // metadata lines alone, and the artwork test turns it on for itself.
        TGXME.ExportArtwork = false;
        // The path map is a shared instance, not a member of the fixture, so it is emptied before
        // the two roots are added and again in TearDown.
        PathMap::instance().clear();
        PathMap::instance().add(QStringLiteral("M:\\"), dir.file(QStringLiteral("media")));
        PathMap::instance().add(QStringLiteral("\\\\nas\\video"), dir.file(QStringLiteral("nas")));
        // The export reports a missing folder as an error and does not create it, so each folder
        // that is to receive a file must exist beforehand. M:\Movies\Gone is left out on purpose,
        // because the error cases below depend on its absence.
        for (const char* d : {"media/Movies/Alien", "media/Movies/Trilogy", "media/Movies/Night Train", "nas/Films/Heat"})
            QDir().mkpath(dir.file(QString::fromLatin1(d)));
    }
    void TearDown() override
    {
        // The mappings point into this test's folder and must not reach the next test.
        PathMap::instance().clear();
        EngineTest::TearDown();
    }
    // Wraps the given XML in the PersonalData of a small title document. Both arguments are pasted
    // in unescaped, so personal must be well-formed XML with its special characters already
    // escaped, and attrs must begin with a space because it directly follows the tag name.
    tMetadataDocument TitleDoc(const QString& personal, const QString& attrs = QString())
    {
        tMetadataDocument d;
        // EXPECT and not ASSERT, since the fatal googletest checks need a function that returns
        // void. After a failed build the test goes on with the document as it is.
        EXPECT_TRUE(d.Build(QStringLiteral("<Title") + attrs + QStringLiteral("><LocalTitle>Alien</LocalTitle><PersonalData>") + personal +
            QStringLiteral("</PersonalData></Title>")));
        return d;
    }
};

// Builds a document from text, changes its tree and compares the complete output, so a change in
// attribute order, escaping, line ends or byte order mark shows up here.
TEST_F(Metadata, TheFrameKeepsWhatMyMoviesSent)
{
    tMetadataDocument d;
    // The attribute names are deliberately out of alphabetical order and one value holds an
    // escaped ampersand and quote. A writer that sorted attributes or lost the escapes would fail
    // the comparisons below.
    ASSERT_TRUE(d.Build(QStringLiteral("<Title zeta=\"1\" alpha=\"2\" mid=\"3\" bb=\"&amp;&quot;\" IsBoxSetParent=\"False\">"
                                       "<A x=\"1\" b=\"2\" c=\"3\">R&amp;B &lt;live&gt;</A><Empty/><B><C>text</C></B></Title>")));
    // Added after parsing, this element must appear in both outputs as the last child of the root,
    // which shows that the bytes are made from the current tree and not from the text passed to
    // Build.
    d.Tree().AppendChild(d.Root(), d.Tree().CreateElement(u"Added"));
    const QByteArray indented = d.Bytes(true);
    // Indenting uses two spaces for each level. An element that holds text stays on one line,
    // since white space put around the text would become part of its value.
    EXPECT_EQ(indented,
        QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n") + kTagline.toUtf8() +
            "\n<Title zeta=\"1\" alpha=\"2\" mid=\"3\" bb=\"&amp;&quot;\" IsBoxSetParent=\"False\">\n"
            "  <A x=\"1\" b=\"2\" c=\"3\">R&amp;B &lt;live&gt;</A>\n  <Empty/>\n  <B>\n    <C>text</C>\n  </B>\n  <Added/>\n</Title>\n");
    // Without indenting, the declaration and the tagline still have lines of their own and the
    // file still ends in a line feed. What changes is that the root element is written on one
    // line.
    EXPECT_EQ(d.Bytes(false),
        QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n") + kTagline.toUtf8() +
            "\n<Title zeta=\"1\" alpha=\"2\" mid=\"3\" bb=\"&amp;&quot;\" IsBoxSetParent=\"False\"><A x=\"1\" b=\"2\" c=\"3\">R&amp;B "
            "&lt;live&gt;</A><Empty/><B><C>text</C></B><Added/></Title>\n");
    // A reply's elements as sent.
    const QString reply = QStringLiteral("<?xml version=\"1.0\"?><Response status=\"ok\"><Title b=\"1\" a=\"2\"><X/></Title>"
                                         "<PersonalData><Y>1</Y></PersonalData></Response>");
    // The index counts the child elements of the reply's root from 0. The attributes come back as
    // b before a, in the order they were sent.
    EXPECT_EQ(ReplyElementText(reply, 0), QStringLiteral("<Title b=\"1\" a=\"2\"><X/></Title>"));
    EXPECT_EQ(ReplyElementText(reply, 1), QStringLiteral("<PersonalData><Y>1</Y></PersonalData>"));
    // An index past the last child gives an empty string. Qt treats null and empty strings as
    // equal here, so the check does not tell them apart.
    EXPECT_EQ(ReplyElementText(reply, 2), QString());
}

TEST_F(Metadata, LocationNames)
{
    // The type and location go in; the file and base are what must come out.
    struct Case
    {
        QString type, location, file, base;
    };
    // Type 1 is a folder: the file goes inside it and the base gains a closing backslash. Type 2
    // is a disc file: its extension gives way to .mmTitle.xml and the base stays the location
    // itself. In the last row the dot belongs to a folder name, so nothing is cut off and the
    // suffix is appended to Alien.
    const Case cases[] = {
        {"1", "D:\\Movies\\Alien", "D:\\Movies\\Alien\\mmTitle.xml", "D:\\Movies\\Alien\\"},
        {"2", "D:\\Movies\\Alien.iso", "D:\\Movies\\Alien.mmTitle.xml", "D:\\Movies\\Alien.iso"},
        {"2", "D:\\Movies.v2\\Alien", "D:\\Movies.v2\\Alien.mmTitle.xml", "D:\\Movies.v2\\Alien"},
    };
    for (const Case& c : cases) {
        QString file, base;
        ASSERT_TRUE(TitleFileOfLocation(c.type, c.location, file, base));
        EXPECT_EQ(file, c.file);
        EXPECT_EQ(base, c.base);
    }
    QString file, base;
    // A type other than the two known ones is refused through the return value, which the export
    // turns into its Unknown Type error.
    EXPECT_FALSE(TitleFileOfLocation(QStringLiteral("3"), QStringLiteral("D:\\x"), file, base));
    EXPECT_EQ(SmbToUnc(QStringLiteral("smb://nas/video/Films/Heat")), QStringLiteral("\\\\nas\\video\\Films\\Heat"));
    // The scheme is matched without regard to case. Slashes are turned one for one, so the doubled
    // one in the middle and the one at the end are kept as backslashes.
    EXPECT_EQ(SmbToUnc(QStringLiteral("SMB://nas//video/")), QStringLiteral("\\\\nas\\\\video\\"));
    // The conversion looks at the start of the text alone; the same letters further inside a
    // Windows path leave it unchanged.
    EXPECT_EQ(SmbToUnc(QStringLiteral("M:\\smb:\\x")), QStringLiteral("M:\\smb:\\x"));
    // A path that climbs with .. is refused even though it starts at a mapped root, as it could
    // otherwise lead out of the mapped folder.
    EXPECT_FALSE(UsableLocalPath(QStringLiteral("M:\\Movies\\..\\..\\etc")));
    EXPECT_FALSE(UsableLocalPath(QStringLiteral("relative\\path")));
    EXPECT_TRUE(UsableLocalPath(QStringLiteral("M:\\Movies\\Alien")));
}

TEST_F(Metadata, TitleFilesBesideTheirLocations)
{
    // One disc for each way to reach a file: a folder, a disc image in a folder and a network file
    // given as an smb address.
    tMetadataDocument doc = TitleDoc(QStringLiteral("<DiscLocations>"
                                                    "<Disc Name=\"Disc 1\" TypeA=\"1\" LocationA=\"M:\\Movies\\Alien\"/>"
                                                    "<Disc Name=\"Disc 2\" TypeA=\"2\" LocationA=\"M:\\Movies\\Trilogy\\Trilogy.iso\"/>"
                                                    "<Disc Name=\"Disc 3\" TypeA=\"2\" LocationA=\"smb://nas/video/Films/Heat/Heat.mkv\"/>"
                                                    "</DiscLocations>"));
    // Every disc has no side B, so the last side handled counts as skipped.
    EXPECT_FALSE(ExportDiscLocations(memo, QStringLiteral("id1"), doc, QStringLiteral("Alien")));
    // The Disc line repeats the location as it was entered, while the SAVING line shows the path
    // in use. For the third disc that is the smb address first and the UNC path after it.
    EXPECT_EQ(RunLog(), (QStringList{
                            "    Disc \"Disc 1\" Type=\"1\" LocationA=M:\\Movies\\Alien",
                            "       SAVING:  M:\\Movies\\Alien\\mmTitle.xml",
                            "    Disc \"Disc 2\" Type=\"2\" LocationA=M:\\Movies\\Trilogy\\Trilogy.iso",
                            "       SAVING:  M:\\Movies\\Trilogy\\Trilogy.mmTitle.xml",
                            "    Disc \"Disc 3\" Type=\"2\" LocationA=smb://nas/video/Films/Heat/Heat.mkv",
                            "       SAVING:  \\\\nas\\video\\Films\\Heat\\Heat.mmTitle.xml",
                        }));
    // The same title document goes to each disc, so the first file serves as the reference for the
    // other two.
    const QByteArray first = dir.read(QStringLiteral("media/Movies/Alien/mmTitle.xml"));
    EXPECT_TRUE(first.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<!-- This file"));
    EXPECT_EQ(dir.read(QStringLiteral("media/Movies/Trilogy/Trilogy.mmTitle.xml")), first);
    EXPECT_EQ(dir.read(QStringLiteral("nas/Films/Heat/Heat.mmTitle.xml")), first);

    // Overwrite off: the skipped line, the file untouched; on: rewritten to the same bytes.
    dir.write(QStringLiteral("media/Movies/Alien/mmTitle.xml"), "old");
    memo.Clear();
    // With a single disc, the last line of the run log is certain to belong to the file under
    // test.
    tMetadataDocument one = TitleDoc(QStringLiteral("<DiscLocations><Disc Name=\"Disc 1\" TypeA=\"1\" LocationA=\"M:\\Movies\\Alien\"/></DiscLocations>"));
    ExportDiscLocations(memo, QStringLiteral("id1"), one, QStringLiteral("Alien"));
    EXPECT_EQ(RunLog().last(), QStringLiteral("       SKIPPED (File already exists, Force Update XML Metadata disabled):  M:\\Movies\\Alien\\mmTitle.xml"));
    EXPECT_EQ(dir.read(QStringLiteral("media/Movies/Alien/mmTitle.xml")), QByteArray("old"));
    TGXME.Overwrite = true;
    ExportDiscLocations(memo, QStringLiteral("id1"), one, QStringLiteral("Alien"));
    // The bytes of the first rewrite are kept and compared with those of a second run, so nothing
    // that varies between runs may enter the file.
    const QByteArray again = dir.read(QStringLiteral("media/Movies/Alien/mmTitle.xml"));
    ExportDiscLocations(memo, QStringLiteral("id1"), one, QStringLiteral("Alien"));
    EXPECT_EQ(dir.read(QStringLiteral("media/Movies/Alien/mmTitle.xml")), again);
    // Without this check the comparison above would also pass if both runs had left the old
    // content in place.
    EXPECT_NE(again, QByteArray("old"));
    // A test run writes nothing.
    TGXME.TestExport = true;
    // The verb in the log line is taken from this setting, so it is set together with TestExport
    // to make the line read as an announcement.
    TGXME.SAVEString = QStringLiteral("WILL SAVE");
    // The file left by the earlier runs has to go first, or its absence afterwards could prove
    // nothing.
    QFile::remove(dir.file(QStringLiteral("media/Movies/Alien/mmTitle.xml")));
    ExportDiscLocations(memo, QStringLiteral("id1"), one, QStringLiteral("Alien"));
    EXPECT_EQ(RunLog().last(), QStringLiteral("       WILL SAVE:  M:\\Movies\\Alien\\mmTitle.xml"));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("media/Movies/Alien/mmTitle.xml"))));
    // Neither the skip over an existing file nor the test run counts as an error.
    EXPECT_EQ(TGXME.ExportErrorCount, 0);
}

// Gives the export one disc for each reason not to write and checks the run log, the error log,
// the counter and the folders against each other.
TEST_F(Metadata, LocationsThatCannotBeWritten)
{
    TGXME.RestrictExport = true;
    // The watched folder is a path in the temporary folder, while the discs carry Windows paths.
    // M:\Movies\Gone\Deeper passes the restriction through its mapping, whereas Q:\Films\X has no
    // mapping and is skipped.
    TGXME.SyncFolders = {dir.file(QStringLiteral("media/Movies/"))};
    tMetadataDocument doc = TitleDoc(QStringLiteral("<DiscLocations>"
                                                    "<Disc Name=\"Gone\" TypeA=\"1\" LocationA=\"M:\\Movies\\Gone\\Deeper\"/>"
                                                    "<Disc Name=\"Up\" TypeA=\"1\" LocationA=\"M:\\Movies\\..\\..\\..\\tmp\"/>"
                                                    "<Disc Name=\"Odd\" TypeA=\"3\" LocationA=\"M:\\Movies\\Alien\"/>"
                                                    "<Disc Name=\"NoType\" LocationA=\"M:\\Movies\\Alien\"/>"
                                                    "<Disc Name=\"Off\"/>"
                                                    "<Disc Name=\"Elsewhere\" TypeA=\"1\" LocationA=\"Q:\\Films\\X\"/>"
                                                    "</DiscLocations>"));
    EXPECT_FALSE(ExportDiscLocations(memo, QStringLiteral("id1"), doc, QStringLiteral("Alien")));
    // SAVING is logged before the write is tried, so a failed disc shows both that line and its
    // error. A disc without a type is reported as offline; if it still has a location, as NoType
    // does, it goes on to the unknown type error, while Off ends after its one line.
    EXPECT_EQ(RunLog(), (QStringList{
                            "    Disc \"Gone\" Type=\"1\" LocationA=M:\\Movies\\Gone\\Deeper",
                            "       SAVING:  M:\\Movies\\Gone\\Deeper\\mmTitle.xml",
                            "       [ERROR] The Disc's File Path is not accessible:  M:\\Movies\\Gone\\Deeper\\",
                            "    Disc \"Up\" Type=\"1\" LocationA=M:\\Movies\\..\\..\\..\\tmp",
                            "       SAVING:  M:\\Movies\\..\\..\\..\\tmp\\mmTitle.xml",
                            "       [ERROR] The Disc's File Path is not accessible:  M:\\Movies\\..\\..\\..\\tmp\\",
                            "    Disc \"Odd\" Type=\"3\" LocationA=M:\\Movies\\Alien",
                            "[ERROR] Unknown Type=\"3\" for M:\\Movies\\Alien",
                            "       Skipping Offline Disc:  \"NoType\"",
                            "    Disc \"NoType\" Type=\"\" LocationA=M:\\Movies\\Alien",
                            "[ERROR] Unknown Type=\"\" for M:\\Movies\\Alien",
                            "       Skipping Offline Disc:  \"Off\"",
                            "    Disc \"Elsewhere\" Type=\"1\" LocationA=Q:\\Films\\X",
                            "       * SKIPPING:  Export Restriction enabled and Disc Location not in TGX Watched Sync Folder List",
                        }));
    // The first five lines of the error log come before its first entry and are passed over. An
    // inaccessible path takes two lines here, the second naming the disc and side; an unknown type
    // takes one.
    EXPECT_EQ(ErrorLog().mid(5), (QStringList{
                                     "[ERROR] Alien - Disc File Path is not accessible:  M:\\Movies\\Gone\\Deeper\\",
                                     "        Disc \"Gone\" Type=\"1\" Side A",
                                     "[ERROR] Alien - Disc File Path is not accessible:  M:\\Movies\\..\\..\\..\\tmp\\",
                                     "        Disc \"Up\" Type=\"1\" Side A",
                                     "[ERROR] Unknown Type=\"3\" for M:\\Movies\\Alien",
                                     "[ERROR] Unknown Type=\"\" for M:\\Movies\\Alien",
                                 }));
    // Gone, Up, Odd and NoType count one error each. The offline disc and the restricted one are
    // skips and add nothing.
    EXPECT_EQ(TGXME.ExportErrorCount, 4);
    EXPECT_FALSE(QDir(dir.file(QStringLiteral("media/Movies/Gone"))).exists());
    // Odd and NoType both point at this existing folder, so an empty listing shows that an unknown
    // type does not fall back to either known one.
    EXPECT_TRUE(QDir(dir.file(QStringLiteral("media/Movies/Alien"))).entryList(QDir::Files).isEmpty());
}

// Serves a movie of its own for each row and checks the last log line, the file and the fields
// returned, then the error log of all rows together.
TEST_F(Metadata, MovieFilesByPathType)
{
    struct Case
    {
        QString pathType; // empty: no PathType element
        QString path;
        QString line; // the run log's last line
        QString file; // the movie file, relative to the temporary folder ("" none)
    };
    // Path type 1 is a folder and 2 a file, as with the discs. A missing type and -1 both mean
    // offline, which is logged but is no error. For a file, the folder that must exist is its
    // parent, so M:\Movies\Gone\x.mkv is reported as M:\Movies\Gone.
    const Case cases[] = {
        {"1", "M:\\Movies\\Alien", "          SAVING:  M:\\Movies\\Alien\\mmMovie.xml", "media/Movies/Alien/mmMovie.xml"},
        {"2", "M:\\Movies\\Night Train\\Night Train.mkv", "          SAVING:  M:\\Movies\\Night Train\\Night Train.mmMovie.xml",
            "media/Movies/Night Train/Night Train.mmMovie.xml"},
        {"", "M:\\Movies\\Alien", "        SKIPPING:  My Movies Collection Management indicates that this Location is offline or invalid.", ""},
        {"-1", "", "        SKIPPING:  My Movies Collection Management indicates that this Location is offline or invalid.", ""},
        {"7", "M:\\Movies\\Alien", "          [ERROR]  Unhandled File Path Type:  \"7\"", ""},
        {"1", "M:\\Movies\\Gone", "          [ERROR]  Directory Does Not Exist:  \"M:\\Movies\\Gone\"", ""},
        {"2", "M:\\Movies\\Gone\\x.mkv", "          [ERROR]  Directory Does Not Exist:  \"M:\\Movies\\Gone\"", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Gives each row an id of its own. The counter is padded to two digits, so the first row
        // ends in 000000000101 and the last group keeps the twelve digits a GUID needs.
        const QString id = QStringLiteral("6f1c2a40-0000-4000-8000-0000000001%1").arg(++n, 2, 10, QLatin1Char('0'));
        // The three values are filled in by one arg call, so a percent sign inside a value would
        // not be taken for a placeholder. An empty pathType leaves the element out altogether
        // instead of sending an empty one.
        api.Add(QStringLiteral("<MovieData id=\"%1\"><Movie><LanguageSpecific><Title>M</Title></LanguageSpecific><Personal><Path>%2</Path>%3"
                               "<DunePaths><P>x</P></DunePaths><PlayerPaths/><LocalTrailer>M:\\t.mkv</LocalTrailer></Personal></Movie></MovieData>")
                    .arg(id, c.path.toHtmlEscaped(), c.pathType.isEmpty() ? QString() : QStringLiteral("<PathType>%1</PathType>").arg(c.pathType)));
        const tMMAPIMovie movie = GetMovie(memo, id, QStringLiteral("M"), true);
        // Ok tells that the movie was read, not that a file was written: it must be true for the
        // offline and error rows as well.
        ASSERT_TRUE(movie.Ok) << n;
        EXPECT_EQ(movie.LocalTrailer, QStringLiteral("M:\\t.mkv"));
        EXPECT_EQ(RunLog().last(), c.line) << n;
        if (!c.file.isEmpty()) {
            const QByteArray bytes = dir.read(c.file);
            // The file's root is the Movie element itself; the MovieData element around it in the
            // reply is not written.
            EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n" + kTagline.toUtf8() + "\n<Movie>"))
                << n;
            const QString text = QString::fromUtf8(bytes);
            // The player elements are removed whether they have content, like DunePaths, or are
            // empty, like PlayerPaths.
            EXPECT_FALSE(text.contains(QLatin1String("DunePaths")));
            EXPECT_FALSE(text.contains(QLatin1String("PlayerPaths")));
            EXPECT_FALSE(text.contains(QLatin1String("\n  "))); // not indented
        }
    }
    // Only the last three rows reach the error log, in table order and with two lines each.
    EXPECT_EQ(ErrorLog().mid(5), (QStringList{
                                     "[ERROR]  Unhandled File Path Type:  \"7\"",
                                     "         While Processing Movie:  M",
                                     "[ERROR]  Directory Does Not Exist:  \"M:\\Movies\\Gone\"",
                                     "         While Processing Movie:  M",
                                     "[ERROR]  Directory Does Not Exist:  \"M:\\Movies\\Gone\"",
                                     "         While Processing Movie:  M",
                                 }));
    EXPECT_EQ(TGXME.ExportErrorCount, 3);
    // The fixture movie: the trailer id is read; without WriteFiles nothing is written.
    const tMMAPIMovie alien = GetMovie(memo, QStringLiteral("6f1c2a40-0000-4000-8000-0000000000a1"), QStringLiteral("Alien"), false);
    EXPECT_EQ(alien.YouTubeTrailerId, QStringLiteral("a1b2c3"));
}

// Uses a test run to see the artwork names in the log: first beside the movie, then in the movie
// cache.
TEST_F(Metadata, MovieArtworkNamesFollowThePath)
{
    TGXME.ExportArtwork = true;
    TGXME.TestExport = true;
    TGXME.SAVEString = QStringLiteral("WILL SAVE");
    GetMovie(memo, QStringLiteral("6f1c2a40-0000-4000-8000-0000000000a2"), QStringLiteral("Night Train"), true);
    GetMovie(memo, QStringLiteral("6f1c2a40-0000-4000-8000-0000000000a1"), QStringLiteral("Alien"), true);
    // For a movie file the pictures take its name, as in Night Train.jpg and Night
    // Train-fanart.jpg. For a folder they have the fixed names folder.jpg and fanart.jpg.
    EXPECT_EQ(RunLog(), (QStringList{
                            "          WILL SAVE:  M:\\Movies\\Night Train\\Night Train.mmMovie.xml",
                            "           WILL SAVE:  M:\\Movies\\Night Train\\Night Train.mymovies-front.jpg",
                            "           WILL SAVE:  M:\\Movies\\Night Train\\Night Train.jpg",
                            "           WILL SAVE:  M:\\Movies\\Night Train\\Night Train-fanart.jpg",
                            "          WILL SAVE:  M:\\Movies\\Alien\\mmMovie.xml",
                            "           WILL SAVE:  M:\\Movies\\Alien\\mymovies-front.jpg",
                            "           WILL SAVE:  M:\\Movies\\Alien\\folder.jpg",
                            "           WILL SAVE:  M:\\Movies\\Alien\\fanart.jpg",
                        }));
    // A test run settles the names without asking the API for a picture.
    EXPECT_EQ(api.Count(QStringLiteral("GetImage")), 0);
    EXPECT_TRUE(QDir(dir.file(QStringLiteral("media/Movies/Alien"))).entryList(QDir::Files).isEmpty());
    // The controller: below MovieCache + the movie's id, named after the movie's file.
    TGXME.ProgramName = QStringLiteral("QHB");
    TGXME.MovieCache = dir.file(QStringLiteral("share/MovieCache/"));
    memo.Clear();
    // The run log keeps the lines of the two calls above, so its length is noted and just the
    // lines added later are compared.
    const int before = RunLog().size();
    GetMovie(memo, QStringLiteral("6f1c2a40-0000-4000-8000-0000000000a2"), QStringLiteral("Night Train"), true);
    // The list holds three pictures and no mmMovie.xml, so under this program name the metadata
    // file is not announced even though writing was requested. The log shows the path from
    // MovieCache on, not the temporary folder before it.
    EXPECT_EQ(RunLog().mid(before), (QStringList{
                                        "           WILL SAVE:  MovieCache\\6f1c2a40-0000-4000-8000-0000000000a2\\Night Train.mymovies-front.jpg",
                                        "           WILL SAVE:  MovieCache\\6f1c2a40-0000-4000-8000-0000000000a2\\Night Train.jpg",
                                        "           WILL SAVE:  MovieCache\\6f1c2a40-0000-4000-8000-0000000000a2\\Night Train-fanart.jpg",
                                    }));
}

TEST_F(Metadata, MoviesMyMoviesCannotGive)
{
    struct Case
    {
        QString id;
        QStringList run, errors;
    };
    // The API's error text decides the explanation: an invalid guid is reported as missing
    // metadata, a movie that was not found as corrupt metadata. The run log and the error log word
    // this differently, so both are listed.
    const Case cases[] = {
        {"not-a-guid",
            {"   [ERROR] Bad API Response for ID not-a-guid - X",
                "           [+] Disc Title is missing Movie metadata in My Movies Collection Management"},
            {"[ERROR] Bad API Reponse (\"The parameter 'guid' does not contain a valid guid.\") for ID not-a-guid - X",
                "        This is because the [+] Disc Title's Movie metadata is missing in MMCM"}},
        {"6f1c2a40-0000-4000-8000-00000000ffff",
            {"   [ERROR] Bad API Response for ID 6f1c2a40-0000-4000-8000-00000000ffff - X",
                "           [+] Disc Title's attached Movie metadata is corrupt in My Movies Collection Management"},
            {"[ERROR] Bad API Reponse (\"Movie was not found.\") for ID 6f1c2a40-0000-4000-8000-00000000ffff - X",
                "        This is because the [+] Disc Title's Movie metadata is corrupt in MMCM"}},
    };
    for (const Case& c : cases) {
        // Both logs grow from case to case; the lengths before the call mark where the new lines
        // begin.
        const int r = RunLog().size(), e = ErrorLog().size();
        EXPECT_FALSE(GetMovie(memo, c.id, QStringLiteral("X"), true).Ok);
        EXPECT_EQ(RunLog().mid(r), c.run);
        // The first error also brings the five opening lines of the log. In the first case e is 0
        // and five lines are skipped; in the second e is 7, five plus the two lines of the first
        // error, and nothing more is skipped.
        EXPECT_EQ(ErrorLog().mid(e).mid(e == 0 ? 5 : 0), c.errors);
    }
    // One error is counted for each movie, although each leaves two lines in the error log.
    EXPECT_EQ(TGXME.ExportErrorCount, 2);
    // A reply that is no document: the building error.
    tFakeMMFault notXml;
    notXml.Kind = tFakeMMFault::NotXml;
    api.SetFault(QStringLiteral("GetMovie"), notXml);
    EXPECT_FALSE(GetMovie(memo, QStringLiteral("6f1c2a40-0000-4000-8000-0000000000a1"), QStringLiteral("Alien"), true).Ok);
    // Only the start is compared, which leaves the wording of the parser's message open.
    EXPECT_TRUE(RunLog().last().startsWith(QLatin1String(" [GETMOVIE-ERROR] EXMLDocError: "))) << RunLog().last().toStdString();
    EXPECT_EQ(ErrorLog().last(), QStringLiteral("        In {GetMovie} - GUID: 6f1c2a40-0000-4000-8000-0000000000a1 - Title: Alien"));
    EXPECT_EQ(TGXME.ExportErrorCount, 3);
}
