// How the import finds the library title a document belongs to: series documents compare
// ids in upper case, episodes in lower case (the folder's id first, then the series id),
// movie and title documents exactly; the first matching title wins; placeholder titles
// are filled later; a bad series document leaves a title named after its folder, found
// under that name; a missing-document placeholder reuses the LAST title of the folder's name;
// season artwork beside a parent folder comes from the first folder record of that
// Directory (any case).
// Each case pins the library (order, ids, titles, seasons), the error log and the
// import's own debug lines.
#include "frontend/sync/TGX_XMLImport.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "platform/PathMap.h"
#include "tests/support/FakePrompt.h"
#include "shared/TGX_Logging.h"
#include "tests/fixtures/library/LibraryTestKit.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace LibraryTestKit;

namespace {

// One disc entry; entries with the same folder share one folder record (in order).
struct Doc
{
    // The kind decides what the test writes to disk and which container the disc entry gets: 'S'
    // gives ctSeries, 'E' gives ctEpisode holding ctMKV, and 'M', 'T' and 'N' give plain ctMKV.
    // 'G' adds no disc entry.
    char kind;      // 'S' series, 'E' episode, 'M' movie, 'T' title, 'N' no document, 'G' group folder
    // Written with forward slashes, because the same text is joined to the temporary directory's
    // path; Win() turns the slashes round for the M:\Lib form.
    QString folder; // below M:\Lib ("" for M:\Lib itself)
    QString file;   // document file name (for 'G': the folder's Directory when not empty)
    QByteArray xml;
    // The default lets most entries in the table stop after the document.
    QStringList artwork = {}; // file names in the folder
};

struct LookupCase
{
    // Becomes the last part of the gtest name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    QStringList library; // titles before the import, "ID|Title"
    // Order matters. In EpisodesBeforeTheirSeriesAndAfterIt the first episode of series 77 creates
    // a placeholder, the second joins it, and the series document then fills that same title
    // instead of adding another.
    QList<Doc> docs;
    // Compared as one exact string in DumpTitles() form, so a title that moves, an extra season or
    // a missing line end fails the case.
    QString titles; // the library after it
    QString errors; // ErrorLog
    QString debug;  // the import's lookup debug lines
};

// gtest finds this overload through the argument's namespace and uses it to describe the
// parameter; without it the struct would be printed as raw bytes.
void PrintTo(const LookupCase& c, std::ostream* os)
{
    *os << c.name;
}

// The three-argument arg() fills all markers in one pass and by number, so %3 may stand before %2
// in the text and a percent sign in a title is not substituted again.
QByteArray Series(const QString& id, const QString& title, const QString& added = QStringLiteral("1/1/2020"))
{
    return QStringLiteral("<Series><Global><WebServiceID>%1</WebServiceID><FirstAired>3/9/2004</FirstAired><Added>%3</Added></Global>"
                          "<LanguageSpecific><Title>%2</Title></LanguageSpecific></Series>")
        .arg(id, title, added)
        .toUtf8();
}

// Chained arg() calls each fill the lowest marker left, so the calls must follow the marker
// numbers, and %3 is filled in both places: Episode("77", 1, 2) gives season 1, episode 2 and the
// title "E2".
QByteArray Episode(const QString& seriesId, int s, int e)
{
    return QStringLiteral("<Episode><Global><SeasonNumber>%2</SeasonNumber><EpisodeNumber>%3</EpisodeNumber>"
                          "<SerieWebServiceID>%1</SerieWebServiceID></Global><LanguageSpecific><Title>E%3</Title></LanguageSpecific></Episode>")
        .arg(seriesId)
        .arg(s)
        .arg(e)
        .toUtf8();
}

QByteArray Movie(const QString& id, const QString& title)
{
    return QStringLiteral("<Movie><Global><Id>%1</Id></Global><LanguageSpecific><Title>%2</Title></LanguageSpecific></Movie>").arg(id, title).toUtf8();
}

// Carries the media type "TV Series" but no TVWebServiceID, which is why the cases that use it
// expect the error about the missing id. A movie document spells its id element Id, this one ID.
QByteArray TitleDoc(const QString& id, const QString& title)
{
    return QStringLiteral("<Title><ID>%1</ID><LocalTitle>%2</LocalTitle><MediaType>TV Series</MediaType></Title>").arg(id, title).toUtf8();
}

// The import reads and writes global state, so the fixture resets it on both sides of a case:
// before, so that nothing left by another test takes part in a lookup, and after, so that this
// case leaves nothing behind.
class ImportLookup : public ::testing::TestWithParam<LookupCase>
{
protected:
    void SetUp() override
    {
        PathMap::instance().clear();
        // The folder records and the expected texts can use fixed M:\Lib paths while the files lie
        // in a temporary directory whose name differs on each run.
        PathMap::instance().add(QStringLiteral("M:\\Lib"), tmp.path());
        Settings = decltype(Settings)();
        // Needed for the 'N' entries: with this on, media without a document reaches the title
        // lookup by folder name.
        Settings.ImportTitlesMissingXML = true;
        MovieDB = tMovieDB();
        TVParents.clear();
        ErrorLog.clear();
        Directories.clear();
        // The log path is global, so the old value is kept for TearDown(). The new path is set
        // before logging is switched on, so that no line goes to the old file.
        savedLogFile = DebugLogFile.value();
        DebugLogFile = tmp.path() + QStringLiteral("/debug.txt");
        DebugLogging = true;
    }
    void TearDown() override
    {
        // Logging goes off before the path is put back, the reverse of SetUp(), so nothing from
        // this case is written to the restored file.
        DebugLogging = false;
        DebugLogFile = savedLogFile;
        PathMap::instance().clear();
        Settings = decltype(Settings)();
        MovieDB = tMovieDB();
        Directories.clear();
        ErrorLog.clear();
        TVParents.clear();
    }
    // Starts the import and returns only when it has reported its end, so the caller can read the
    // library and the logs straight afterwards.
    void Run()
    {
        int ends = 0;
        // The lambda counts into a local variable by reference, so Run() must not return while
        // messages can still arrive. The object is not kept or deleted here.
        new Parse_MM_XML([&](const QString& m) {
            // The end message comes eleven times even for an empty folder list, as
            // EmptyFolderListSendsDoneAndTheEndMessages pins. The loop below leaves only on that
            // count, so both must change together.
            if (m == QLatin1String("MMXMLParsingRunning=False")) ++ends;
        });
        while (ends < 11) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        // One more pass handles what is still queued behind the eleventh message before the
        // results are read.
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order and after TearDown(), so the temporary directory goes
    // only once the path map and the log path no longer point into it.
    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    QTemporaryDir tmp;
    QString savedLogFile;
};

// Builds the Windows form of a path below the mapped root: Win("Other/Bad") gives
// M:\Lib\Other\Bad, and an empty folder with a name gives a file directly in M:\Lib.
QString Win(const QString& folder, const QString& name = QString())
{
    QString p = QStringLiteral("M:\\Lib");
    // replace() changes the string in place, hence the copy of the const argument.
    if (!folder.isEmpty()) p += '\\' + QString(folder).replace('/', '\\');
    if (!name.isEmpty()) p += '\\' + name;
    return p;
}

// Writes one line per title in stored order, as ID|Title|TVSeriesID|flag with P for a series
// parent, then the seasons: "S1:1,3," is season 1 with episodes 1 and 3.
QString DumpTitles()
{
    QString out;
    for (const tTitle& t : MovieDB.Title) {
        out += t.ID + '|' + t.Title + '|' + t.TVSeriesID + '|' + (t.TVSeriesParent ? "P" : "-");
        for (const tSeason& s : t.Season) {
            out += QStringLiteral(" S%1:").arg(s.SeaNum);
            for (const tEpisode& e : s.Episodes) out += QStringLiteral("%1,").arg(e.EpiNum);
            // Artwork is printed only when set, so an expected line without "poster=" also states
            // that no poster was found.
            if (!s.ImgPoster.isEmpty()) out += QStringLiteral(" poster=") + s.ImgPoster;
            if (!s.ImgBanner.isEmpty()) out += QStringLiteral(" banner=") + s.ImgBanner;
        }
        out += '\n';
    }
    return out;
}

// Keeps only the debug lines that tell how a title was looked up, so other log output can change
// without touching the expected texts.
QString DumpDebug(const QString& file)
{
    // The spaces before "Importing" are part of the key: only the indented import lines match, not
    // any line with that word in it.
    static const char* const keys[] = {"[RESOLVED]", "[WARNING]", "Creating placeholder", "Adding", "Appending to", "        Importing ", "Parsing Season"};
    QString out;
    for (const QString& line : QString::fromUtf8(ReadFile(file)).split(QStringLiteral("\r\n"))) {
        for (const char* k : keys)
            if (line.contains(QLatin1String(k))) {
                // Trimming drops the indentation, so the expected texts carry none. The break that
                // follows keeps a line that holds two keys from being listed twice.
                out += line.trimmed() + '\n';
                break;
            }
    }
    return out;
}

// Builds the folder records and the files of one case, runs the import once, and compares the
// three texts. All three are checked even when the first differs, since together they show where a
// lookup went another way.
TEST_P(ImportLookup, FindsTheSameTitles)
{
    const LookupCase& c = GetParam();
    for (const QString& entry : c.library) {
        // Only the id and the title are set, so a title from the starting library shows an empty
        // series id and "-" until a document changes it.
        tTitle t;
        t.ID = entry.section('|', 0, 0);
        t.Title = entry.section('|', 1, 1);
        MovieDB.Title.append(t);
    }
    tDirectories dirs;
    for (const Doc& d : c.docs) {
        // A group folder may give its Directory word for word; that is how "M:\LIB" gets in beside
        // "M:\Lib" to test the lookup that ignores case.
        const QString dir = d.kind == 'G' && !d.file.isEmpty() ? d.file : Win(d.folder);
        // Only the last record is compared, and with case, so entries meant to share a folder must
        // stand next to each other in the table.
        if (dirs.isEmpty() || dirs.last().Directory != dir) {
            tDirectoryRec r;
            r.Directory = dir;
            r.GroupDir = d.kind == 'G';
            dirs.append(r);
        }
        // Taken after the append, which could move the records and leave an earlier reference
        // dangling.
        tDirectoryRec& r = dirs.last();
        for (const QString& a : d.artwork) {
            // The artwork file is really created, though empty, and is also listed in the record
            // under its M:\Lib path.
            WriteFile(tmp.path() + '/' + (d.folder.isEmpty() ? QString() : d.folder + '/') + a, "");
            r.Artwork << Win(d.folder, a);
        }
        if (d.kind == 'G') continue;
        const QString rel = d.folder.isEmpty() ? d.file : d.folder + '/' + d.file;
        // For 'N' no file is written and the entry's XML stays empty, which is how a record says
        // that media has no document.
        if (d.kind != 'N') WriteFile(tmp.path() + '/' + rel, d.xml);
        tDirDiscInfo e;
        e.XML = d.kind == 'N' ? QString() : Win(d.folder, d.file);
        switch (d.kind) {
        case 'S':
            // A series document describes the folder itself, so its location is the folder and not
            // a media file.
            e.Loc = dir;
            e.Container = ctSeries;
            break;
        case 'E':
            // X.S01E01.mmEpisode.xml becomes X.S01E01.mkv. The replacement respects case, so a
            // document ending in .MMEPISODE.XML keeps its own name as the location.
            e.Loc = Win(d.folder, QString(d.file).replace(QStringLiteral(".mmEpisode.xml"), QStringLiteral(".mkv")));
            e.Container = ctEpisode;
            e.EpiContainer = ctMKV;
            break;
        default:
            // The count of entries already in the record keeps names apart within a folder:
            // m0.mkv, then m1.mkv.
            e.Loc = Win(d.folder, QStringLiteral("m%1.mkv").arg(r.DiscInfo.size()));
            e.Container = ctMKV;
            break;
        }
        r.DiscInfo.append(e);
    }
    Directories = dirs;

    Run();

    const QString titles = DumpTitles();
    // The file date of a bad document is today's, in the user's format.
    const QString errors = QString(ErrorLog.join('\n') + (ErrorLog.isEmpty() ? "" : "\n")).replace(QRegularExpression(QStringLiteral("\\(Last Updated [^)]*\\)")), "(Last Updated -)");
    const QString debug = DumpDebug(tmp.path() + QStringLiteral("/debug.txt"));
    // Compared as std::string so that gtest prints a failure as readable text with a line diff.
    EXPECT_EQ(titles.toStdString(), c.titles.toStdString());
    EXPECT_EQ(errors.toStdString(), c.errors.toStdString());
    EXPECT_EQ(debug.toStdString(), c.debug.toStdString());
}

// In IdsThatDifferOnlyInCase the series id "Abc" equals "abc" in upper case and renames that first
// title SerA; the episode's "ABC" lowers to "abc" and joins it too. Movie "ABC" matches only the
// second title exactly, and "aBc" matches none, so it is added. In FullCaseMapping the sharp s
// becomes SS in upper case, so series STRASSE finds the library title, but lowering STRASSE does
// not give the sharp s back, so that episode gets a placeholder.
const LookupCase kCases[] = {
    {"IdsThatDifferOnlyInCase",
        {"abc|Lower", "ABC|Upper"},
        {{'S', "A", "A.mmSeries.xml", Series("Abc", "SerA")},
            {'E', "B", "B.S01E02.mmEpisode.xml", Episode("ABC", 1, 2)},
            {'M', "C", "mymovies.xml", Movie("ABC", "Film C")},
            {'M', "D", "mymovies.xml", Movie("aBc", "Film D")}},
        "abc|SerA||- S1:2,\n"
        "ABC|Film C||-\n"
        "aBc|Film D||-\n",
        "",
        "Importing SerA, Season 1 Episode 2\n"
        "Parsing Season 1 Episode 2 XML into S=0, E=0\n"
        "Appending to ABC - Film C\n"
        "Adding aBc - Film D\n"},
    {"EpisodesBeforeTheirSeriesAndAfterIt",
        {},
        {{'E', "E1", "X.S01E01.mmEpisode.xml", Episode("77", 1, 1)},
            {'E', "E2", "X.S02E05.mmEpisode.xml", Episode("77", 2, 5)},
            {'S', "Ser", "X.mmSeries.xml", Series("77", "X")},
            {'E', "E3", "X.S01E03.mmEpisode.xml", Episode("77", 1, 3), {"X.Season01.poster.jpg"}},
            {'S', "Ser2", "X.mmSeries.xml", Series("77", "X again")}},
        "77|X again|77|P S1:1,3, poster=M:\\Lib\\E3\\X.Season01.poster.jpg S2:5,\n",
        "[WARNING] Did not find TV Series Parent for Season 1 Episode 1, XML File:\n"
        "          M:\\Lib\\E1\\X.S01E01.mmEpisode.xml\n"
        "          Creating placeholder for TV Series ID: 77\n"
        "          You can prevent this warning by placing the mmSeries.xml file in this folder.\n"
        " \n"
        "[RESOLVED] Found TV Series Parent for TV Series ID 77 in:\n"
        "           M:\\Lib\\Ser\\X.mmSeries.xml\n"
        " \n",
        "[WARNING] Did not find TV Series Parent for Season 1 Episode 1\n"
        "Creating placeholder for TV Series ID: 77\n"
        "Parsing Season 1 Episode 1 XML into S=0, E=0\n"
        "Importing mmSeries.xml Metadata Missing, Season 2 Episode 5\n"
        "Parsing Season 2 Episode 5 XML into S=1, E=0\n"
        "[RESOLVED] Found TV Series Parent for TV Series ID: 77\n"
        "Importing X, Season 1 Episode 3\n"
        "Parsing Season 1 Episode 3 XML into S=0, E=1\n"},
    {"SeriesIdEqualToAMovieId",
        {},
        {{'M', "Mov", "mymovies.xml", Movie("77", "A Film")},
            {'S', "Ser", "X.mmSeries.xml", Series("77", "A Series")},
            {'E', "Ep", "X.S01E01.mmEpisode.xml", Episode("77", 1, 1)}},
        "77|A Series||- S1:1,\n",
        "",
        "Adding 77 - A Film\n"
        "Importing A Series, Season 1 Episode 1\n"
        "Parsing Season 1 Episode 1 XML into S=0, E=0\n"},
    {"FullCaseMapping",
        {"stra\u00dfe|Street"},
        {{'S', "S", "X.mmSeries.xml", Series("STRASSE", "Upper Street")},
            {'E', "E", "X.S01E01.mmEpisode.xml", Episode("STRASSE", 1, 1)},
            {'E', "F", "X.S01E02.mmEpisode.xml", Episode("Stra\u00dfe", 1, 2)}},
        "stra\u00dfe|Upper Street||- S1:2,\n"
        "STRASSE|mmSeries.xml Metadata Missing|STRASSE|P S1:1,\n",
        "[WARNING] Did not find TV Series Parent for Season 1 Episode 1, XML File:\n"
        "          M:\\Lib\\E\\X.S01E01.mmEpisode.xml\n"
        "          Creating placeholder for TV Series ID: STRASSE\n"
        "          You can prevent this warning by placing the mmSeries.xml file in this folder.\n"
        " \n",
        "[WARNING] Did not find TV Series Parent for Season 1 Episode 1\n"
        "Creating placeholder for TV Series ID: STRASSE\n"
        "Parsing Season 1 Episode 1 XML into S=0, E=0\n"
        "Importing Upper Street, Season 1 Episode 2\n"
        "Parsing Season 1 Episode 2 XML into S=0, E=0\n"},
    {"BadSeriesDocumentRenamedToItsFolder",
        {"Dup|First", "Dup|Second"},
        {{'S', "Bad", "X.mmSeries.xml", Series("88", "Broken").left(60)}, // cut short: no document
            {'E', "Ep", "X.S01E01.mmEpisode.xml", Episode("bad", 1, 1)},
            {'S', "Good", "Y.mmSeries.xml", Series("88", "Fine")},
            {'E', "Ep2", "Y.S01E01.mmEpisode.xml", Episode("88", 1, 1)},
            {'N', "Other/Bad", "", ""},
            {'N', "Dup", "", ""}},
        "Dup|First||-\n"
        "Dup|Dup||-\n"
        "Bad|Bad||- S1:1,\n"
        "88|Fine|88|P S1:1,\n",
        "[ERROR] Bad XML file: \"M:\\Lib\\Bad\\X.mmSeries.xml\" (Last Updated -)\n"
        " \n"
        "[ERROR] Found playable media without a XML metadata file in Folder \"M:\\Lib\\Other\\Bad\"\n"
        " \n"
        "[ERROR] Found playable media without a XML metadata file in Folder \"M:\\Lib\\Dup\"\n"
        " \n",
        "Importing Bad, Season 1 Episode 1\n"
        "Parsing Season 1 Episode 1 XML into S=0, E=0\n"
        "Adding TV Series ID 88\n"
        "Importing Fine, Season 1 Episode 1\n"
        "Parsing Season 1 Episode 1 XML into S=0, E=0\n"},
    {"FolderIdBeforeSeriesIdAndSeasonArtwork",
        {"zz|Other"},
        {{'G', "", "", "", {"X.Season01.banner.jpg"}},
            {'G', "", "M:\\LIB", "", {"X.Season01.poster.jpg"}},
            {'T', "Show", "mymovies.xml", TitleDoc("TtX", "Show X")},
            {'E', "Show", "X.S01E01.mmEpisode.xml", Episode("zz", 1, 1), {"Show X.Season01.poster.jpg"}}},
        "zz|Other||-\n"
        "TtX|Show X||- S1:1, banner=M:\\Lib\\X.Season01.banner.jpg\n",
        "[ERROR] A title set as a 'TV Series' is missing the required TVWebServiceID: \"Show X\"\n"
        "        Overriding Media Type during import, setting it to 'Other Media Types' to allow title to display in TGX.\n"
        "        Please assign a TV Series to the title in My Movies to enable TV Series Grouping.\n"
        " \n",
        "Adding TtX - Show X\n"
        "Importing Show X, Season 1 Episode 1\n"
        "Parsing Season 1 Episode 1 XML into S=0, E=0\n"},
    // Season artwork named after the episode base is looked for only beside documents whose
    // name holds ".mmEpisode.xml" in that case.
    {"EpisodeBaseArtworkNeedsTheDocumentSuffixAsWritten",
        {},
        {{'T', "Show", "mymovies.xml", TitleDoc("TtX", "Show X")},
            {'E', "Show", "X.S01E01.MMEPISODE.XML", Episode("zz", 1, 1), {"X.Season01.poster.jpg"}}},
        "TtX|Show X||- S1:1,\n",
        "[ERROR] A title set as a 'TV Series' is missing the required TVWebServiceID: \"Show X\"\n"
        "        Overriding Media Type during import, setting it to 'Other Media Types' to allow title to display in TGX.\n"
        "        Please assign a TV Series to the title in My Movies to enable TV Series Grouping.\n"
        " \n",
        "Adding TtX - Show X\n"
        "Importing Show X, Season 1 Episode 1\n"
        "Parsing Season 1 Episode 1 XML into S=0, E=0\n"},
};

// Names each test after its case, such as Cases/ImportLookup.FindsTheSameTitles/FullCaseMapping,
// instead of by index, so a filter still works when the table is reordered.
INSTANTIATE_TEST_SUITE_P(Cases, ImportLookup, ::testing::ValuesIn(kCases), [](const auto& info) { return std::string(info.param.name); });

} // namespace
