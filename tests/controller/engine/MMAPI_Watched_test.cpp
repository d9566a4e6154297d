// Watched marks into My Movies: the single-element call and its reply check, the flag files,
// and the exporter's scan of a sync folder against the fake API.
#include "tests/controller/engine/EngineTestKit.h"
#include "controller/engine/MMAPI_Dates.h"
#include "controller/engine/MMAPI_Watched.h"
#include "platform/PathMap.h"
#include "tests/support/SourceTree.h"

#include <QFile>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLocalServer>

namespace {

// BuildTree repeats these ids as literals, because Lines takes plain C strings, so a changed id
// has to be changed in both places.
const QString kSeason1 = QStringLiteral("7a000000-0000-4000-8000-000000000001");
const QString kSeason2 = QStringLiteral("7a000000-0000-4000-8000-000000000002");
const QString kLowWater = QStringLiteral("7a000000-0000-4000-8000-0000000000a1"); // watched in My Movies
const QString kNets = QStringLiteral("7a000000-0000-4000-8000-0000000000a2");
const QString kMovie = QStringLiteral("6f1c2a40-0000-4000-8000-0000000000f1");
const QString kOtherMovie = QStringLiteral("6f1c2a40-0000-4000-8000-0000000000f2");

// The code is 200 for every kind, so a test row fails or passes on the content of the reply and
// not on the HTTP status. Text matters for the Failed kind, whose rows leave Body empty.
tFakeMMFault Reply(tFakeMMFault::tKind Kind, const QByteArray& Body, const QString& Text = QString())
{
    tFakeMMFault f;
    f.Kind = Kind;
    f.Code = 200;
    f.Body = Body;
    f.Text = Text;
    return f;
}

// Every line gets CR LF, the last one included. The results are compared byte for byte, so a flag
// file saved without its final line end would fail.
QByteArray Lines(std::initializer_list<const char*> lines)
{
    QByteArray out;
    for (const char* l : lines) out += QByteArray(l) + "\r\n";
    return out;
}

} // namespace

// ---- Flag files

TEST(FlagFiles, ReadingTheirLines)
{
    // A BOM is skipped, LF and CR LF both end lines, the first of duplicate names wins and
    // names are compared without letter case; a Latin-1 line is read as such.
    const tFlagFile f = ParseFlagFile(QByteArray("\xEF\xBB\xBFid=abc\nID=second\r\nNote=Caf\xE9\r\nEpisodeID=\xC3\xA9t\xC3\xA9\r\n=x\r\nnoequals"));
    EXPECT_EQ(f.Value(QStringLiteral("ID")), QStringLiteral("abc"));
    // A lone E9 byte is not valid UTF-8, so this line falls back to Latin-1, while the C3 A9 pairs
    // of the EpisodeID line are read as UTF-8. The encoding is thus chosen line by line, not once
    // for the file.
    EXPECT_EQ(f.Value(QStringLiteral("Note")), QStringLiteral("Caf\u00e9"));
    EXPECT_EQ(f.Value(QStringLiteral("EpisodeID")), QStringLiteral("\u00e9t\u00e9"));
    EXPECT_EQ(f.Value(QStringLiteral("Missing")), QString());
    // The six are id, ID, Note, EpisodeID, "=x" and "noequals": duplicates, a line without a name,
    // one without an equals sign and a last line without an end all stay in the list.
    EXPECT_EQ(f.Lines.size(), 6);
    // Written back as UTF-8 with CR LF, every line kept.
    tFlagFile g = f;
    g.Lines.append(QStringLiteral("ProcessedV3_0=True"));
    // The single E9 byte comes back as C3 A9, and "noequals", which had no line end, gains one
    // before the new line follows it.
    EXPECT_EQ(g.Bytes(), QByteArray("id=abc\r\nID=second\r\nNote=Caf\xC3\xA9\r\nEpisodeID=\xC3\xA9t\xC3\xA9\r\n=x\r\nnoequals\r\nProcessedV3_0=True\r\n"));
    // Empty and binary files hold no values.
    EXPECT_TRUE(ParseFlagFile(QByteArray()).Lines.isEmpty());
    // The length is given because the data starts with a zero byte; taken as a C string it would
    // be empty and only repeat the check above.
    EXPECT_EQ(ParseFlagFile(QByteArray("\x00\x01\xFF\xFE", 4)).Value(QStringLiteral("ID")), QString());
}

TEST(FlagFiles, OnlyTrueInAnyCaseMeansProcessed)
{
    const struct
    {
        // Value is put behind "ProcessedV3_0=", so the empty row tests a line that has the name
        // but no value. A file without the line at all is checked after the loop.
        const char* Value;
        bool Processed;
    } rows[] = {{"True", true}, {"TRUE", true}, {"true", true}, {"False", false}, {"1", false}, {"yes", false}, {"", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Value);
        EXPECT_EQ(FlagFileProcessed(ParseFlagFile(QByteArray("ID=x\r\nProcessedV3_0=") + r.Value + "\r\n")), r.Processed);
    }
    EXPECT_FALSE(FlagFileProcessed(ParseFlagFile("ID=x\r\n")));
}

// ---- The single-element call

class WatchedCall : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        TGXME.ProgramName = QStringLiteral("TGXE");
    }
    QStringList SyncErrors() const { return FileLines(TGXME.SyncErrLogFile); }
};

TEST_F(WatchedCall, SuccessIsTheReplysStatus)
{
    const QString title = QStringLiteral("6f1c2a40-0000-4000-8000-000000000001");
    // The last argument says whether to clear: false sends ElementWatched and leaves the title
    // watched, true sends ClearElementWatched and leaves it unwatched.
    EXPECT_TRUE(UpdateWatchedFlag(memo, title, false));
    EXPECT_TRUE(TGXME.SyncLogging);
    EXPECT_EQ(api.Watched(title), std::optional<bool>(true));
    EXPECT_TRUE(UpdateWatchedFlag(memo, title, true));
    EXPECT_EQ(api.Watched(title), std::optional<bool>(false));
    EXPECT_EQ(api.Commands(), (QStringList{"ElementWatched", "ClearElementWatched"}));
    EXPECT_EQ(int(TGXME.SyncErrorCount), 0);

    // Replies that merely hold the letters "ok" are failures; a Response whose status is OK
    // in capitals is a success.
    const struct
    {
        // The NotXml kind carries its Body as it stands, well formed or not: the second row is a
        // proper Response element and has to be accepted.
        tFakeMMFault Fault;
        bool Ok;
    } rows[] = {
        {Reply(tFakeMMFault::NotXml, "OK"), false},
        {Reply(tFakeMMFault::NotXml, "<Response status=\"OK\"/>"), true},
        {Reply(tFakeMMFault::NotXml, "<Reply status=\"ok\"/>"), false},
        {Reply(tFakeMMFault::Failed, {}, QStringLiteral("Token invalid")), false},
        {Reply(tFakeMMFault::NotXml, "Booking failed"), false},
        {Reply(tFakeMMFault::NotXml, "<html><body>ok</body></html>"), false},
    };
    // The running total of failed rows. Five of the six rows fail, so it stands at 5 after the
    // loop and the unreachable API brings the count to 6.
    int errors = 0;
    for (const auto& r : rows) {
        // The Failed row has no body, so its text names it in the trace.
        SCOPED_TRACE(r.Fault.Body.isEmpty() ? r.Fault.Text.toStdString() : r.Fault.Body.toStdString());
        api.SetFault(QStringLiteral("ElementWatched"), r.Fault);
        EXPECT_EQ(UpdateWatchedFlag(memo, title, false), r.Ok);
        if (!r.Ok) {
            ++errors;
            EXPECT_TRUE(SyncErrors().last().startsWith(QStringLiteral("Bad API Response:  ")));
        }
        // This stands outside the branch on purpose of the accepted row: a success has to leave
        // the count where it was.
        EXPECT_EQ(int(TGXME.SyncErrorCount), errors);
    }
    EXPECT_TRUE(SyncErrors().contains(QStringLiteral("Bad API Response:  OK")));
    // Failed watched calls go into the sync count alone; the export count is a separate one and
    // stays at zero.
    EXPECT_EQ(int(TGXME.ExportErrorCount), 0);
    // No answer: the request's own lines and count.
    api.ClearFaults();
    // The faults are cleared first, so the next failure comes from the missing answer and not from
    // the last row's reply.
    api.SetDown(true);
    EXPECT_FALSE(UpdateWatchedFlag(memo, title, false));
    // Exactly one more: the request counts its own failure, and the watched call must not count it
    // a second time.
    EXPECT_EQ(int(TGXME.SyncErrorCount), errors + 1);
}

// ---- The scan

class WatchedScan : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        QString error;
        ASSERT_TRUE(api.LoadFixtureFile(SourceTreeFile(QStringLiteral("tests/fixtures/mymovies/tv-series.xml")), &error)) << error.toStdString();
        // The first movie has a poster and a backdrop, the second only a poster, so the scan can
        // write a fanart file for the first alone. The height of 150 and the width of 192 are what
        // the scan test looks for in the written files.
        ASSERT_TRUE(api.Add(QStringLiteral("<Image id=\"") + kMovie + QStringLiteral("\" type=\"MoviePoster\" format=\"jpeg\" width=\"100\" height=\"150\" color=\"#3c3c8a\"/>") +
                QStringLiteral("<Image id=\"") + kMovie + QStringLiteral("\" type=\"MovieBackdrop\" format=\"jpeg\" width=\"192\" height=\"108\" color=\"#202040\"/>") +
                QStringLiteral("<Image id=\"") + kOtherMovie + QStringLiteral("\" type=\"MoviePoster\" format=\"png\" width=\"100\" height=\"150\" color=\"#8a3c3c\"/>"),
            &error))
            << error.toStdString();
        TGXME.ProgramName = QStringLiteral("TGXE");
        TGXME.XMLTagline = QStringLiteral("<!-- tag -->");
        // At this version not-watched marks are pushed; BeforeMyMovies53NotWatchedMarksWait lowers
        // it to 5.2 to see them held back.
        TGXME.MMAPIVersion = 5.3f;
        TGXME.MyMoviesVer = QStringLiteral("5.30.1.2");
        TGXME.Overwrite = true;
        // Artwork export is off, yet the scan test expects movie pictures: the movie id files
        // bring them, and ScanMovieID is the switch that test turns off.
        TGXME.ExportArtwork = false;
        TGXME.ScanMovieID = true;
        TGXME.SyncLogging = true;
        TGXME.SyncErrHeaderDue = true;
        SetAPIDateFormat();
        // The map is one instance for the whole process, so entries of another test are dropped
        // before this one adds its own. TearDown clears it again, as the mapping points into this
        // test's folder.
        PathMap::instance().clear();
        PathMap::instance().add(QStringLiteral("M:\\"), dir.file(QStringLiteral("media")));
        BuildTree();
    }
    void TearDown() override
    {
        PathMap::instance().clear();
        EngineTest::TearDown();
    }
    // GoldenLogs calls this a second time after deleting the tree, so everything a scan changes or
    // consumes has to be written here. A failing ASSERT leaves only this function, and the files
    // after it are then missing.
    void BuildTree()
    {
        // An explicit False counts as unprocessed. After the push the file holds one ProcessedV3_0
        // line, with True in place of False, not both.
        Put("Again/TGX_Watched.txt", Lines({"ID=7a000000-0000-4000-8000-000000000002", "Watched=3/1/2026 8:00:00 PM", "ProcessedV3_0=False"}));
        Put("Done/TGX_Watched.txt", Lines({"ID=7a000000-0000-4000-8000-000000000002", "ProcessedV3_0=true"}));
        Put("Deep Harbour/TGX_Watched.txt", Lines({"ID=7a000000-0000-4000-8000-000000000001", "Watched=3/1/2026"}));
        Put("Deep Harbour/Show.S01e001.mkv", "video");
        Put("Deep Harbour/Show.S01e001.TGX_NotWatched.txt", Lines({"EpisodeID=7a000000-0000-4000-8000-0000000000a1", "NotWatched=3/2/2026"}));
        Put("Deep Harbour/Show.S01e001.mmEpisode.xml", "old");
        Put("Deep Harbour/Show.S01e002.mkv", "video");
        Put("Deep Harbour/Show.S01e002.mmEpisode.xml", "old");
        // Both ids are present here, the season's and the episode's, so the push shows which of
        // them is used.
        Put("Deep Harbour/Show.S01e002.TGX_Watched.txt",
            Lines({"ID=7a000000-0000-4000-8000-000000000001", "EpisodeID=7a000000-0000-4000-8000-0000000000a2", "Watched=3/2/2026"}));
        Put("Deep Harbour/mmTitle.xml", "<Title/>");
        QFile title(dir.file(QStringLiteral("media/Sync/Deep Harbour/mmTitle.xml")));
        ASSERT_TRUE(title.open(QIODevice::ReadWrite));
        // The old date is set after the content is written, since writing would date the file now.
        // It lets the scan test tell whether the title file was touched.
        ASSERT_TRUE(title.setFileTime(old_, QFileDevice::FileModificationTime));
        // This id exists in the library, so entering the hidden folder would show as one more push
        // of the second season.
        Put(".hidden/TGX_Watched.txt", Lines({"ID=7a000000-0000-4000-8000-000000000002"}));
        Put("$Recycle/TGX_Watched.txt", Lines({"ID=7a000000-0000-4000-8000-0000000000ff"}));
        // An id of blanks only counts as missing: no push, and an entry in the error log.
        Put("NoId/TGX_Watched.txt", Lines({"Watched=3/1/2026", "ID=  "}));
        // The name is all lower case here and mixed in the next file, so both spellings have to be
        // recognised. A name in front, as in "Film.mmMovieID.txt", is carried over to the
        // pictures: Film.jpg takes the place of folder.jpg.
        Put("Movie/mmmovieid.txt", Lines({"ID=6f1c2a40-0000-4000-8000-0000000000f1"}));
        Put("Movie/Film.mmMovieID.txt", Lines({"ID=6f1c2a40-0000-4000-8000-0000000000f2"}));
    }
    void Put(const char* relative, const QByteArray& bytes) { dir.write(QStringLiteral("media/Sync/") + QString::fromLatin1(relative), bytes); }
    QByteArray Get(const char* relative) const { return dir.read(QStringLiteral("media/Sync/") + QString::fromLatin1(relative)); }
    bool Has(const char* relative) const { return QFileInfo::exists(dir.file(QStringLiteral("media/Sync/") + QString::fromLatin1(relative))); }
    // The watched pushes the fake saw, in order: command and id.
    QStringList Pushes() const
    {
        QStringList out;
        // The ending matches ClearElementWatched as well as ElementWatched, so one test catches
        // both commands and leaves out the scan's other requests.
        for (const tFakeMMRequest& r : api.Requests())
            if (r.Command.endsWith(QLatin1String("ElementWatched"))) out << r.Command + QLatin1Char(' ') + r.Param(QStringLiteral("ID"));
        return out;
    }
    void Scan(bool Verbose)
    {
        tWatchedScanOptions options;
        options.Verbose = Verbose;
        ScanForWatchedFlags(memo, QStringLiteral("M:\\Sync\\"), 0, 0, options);
    }
    QStringList SyncLog() const { return FileLines(TGXME.SyncMsgLogFile); }
    QStringList SyncErrors() const { return FileLines(TGXME.SyncErrLogFile); }
    // Far enough back that a file dated by the scan is later by more than a day. As a member with
    // an initializer it is set at construction, before SetUp calls BuildTree.
    const QDateTime old_ = QDateTime(QDate(2020, 1, 1), QTime(12, 0));
};

TEST_F(WatchedScan, PushesEveryUnprocessedMarkInWalkOrder)
{
    Scan(false);
    // Eight flag files give five pushes: Done is already processed, NoId has no id and .hidden
    // contributes nothing. Within Deep Harbour the episodes come before the title's own mark.
    EXPECT_EQ(Pushes(), (QStringList{
                            "ElementWatched 7a000000-0000-4000-8000-0000000000ff", // $Recycle is entered (unknown id: refused)
                            "ElementWatched " + kSeason2,                          // Again (ProcessedV3_0=False)
                            "ClearElementWatched " + kLowWater,                    // the episode's not-watched mark
                            "ElementWatched " + kNets,                             // EpisodeID wins over ID
                            "ElementWatched " + kSeason1,                          // the title's mark
                        }));
    // The fixture has this episode as watched, so false can only come from the clearing call.
    EXPECT_EQ(api.Watched(kLowWater), std::optional<bool>(false));
    EXPECT_EQ(api.Watched(kNets), std::optional<bool>(true));
    // "ProcessedV3_0=True" appended once, the file saved with CR LF; failures stay unprocessed.
    EXPECT_EQ(Get("Again/TGX_Watched.txt"), Lines({"ID=7a000000-0000-4000-8000-000000000002", "Watched=3/1/2026 8:00:00 PM", "ProcessedV3_0=True"}));
    EXPECT_EQ(Get("Deep Harbour/TGX_Watched.txt"), Lines({"ID=7a000000-0000-4000-8000-000000000001", "Watched=3/1/2026", "ProcessedV3_0=True"}));
    // The lower-case "true" is still there, so a file that is already processed is not written
    // again.
    EXPECT_EQ(Get("Done/TGX_Watched.txt"), Lines({"ID=7a000000-0000-4000-8000-000000000002", "ProcessedV3_0=true"}));
    // A refused push leaves the file as it was, which is why the second scan below sends this id
    // again.
    EXPECT_EQ(Get("$Recycle/TGX_Watched.txt"), Lines({"ID=7a000000-0000-4000-8000-0000000000ff"}));
    EXPECT_EQ(Get("NoId/TGX_Watched.txt"), Lines({"Watched=3/1/2026", "ID=  "}));
    EXPECT_EQ(Get(".hidden/TGX_Watched.txt"), Lines({"ID=7a000000-0000-4000-8000-000000000002"}));
    // The pushed episode's file rewritten, its title file dated now.
    EXPECT_TRUE(Get("Deep Harbour/Show.S01e002.mmEpisode.xml").contains("Nets"));
    EXPECT_GT(QFileInfo(dir.file(QStringLiteral("media/Sync/Deep Harbour/mmTitle.xml"))).lastModified(), old_.addDays(1));
    // The movie pictures written, the id files consumed.
    EXPECT_EQ(QImage(dir.file(QStringLiteral("media/Sync/Movie/mymovies-front.jpg"))).height(), 150);
    EXPECT_TRUE(Has("Movie/folder.jpg"));
    EXPECT_EQ(QImage(dir.file(QStringLiteral("media/Sync/Movie/fanart.jpg"))).width(), 192);
    // These two come from the second movie's id file. Its picture is a PNG in the library, but the
    // names still end in .jpg.
    EXPECT_TRUE(Has("Movie/Film.mymovies-front.jpg"));
    EXPECT_TRUE(Has("Movie/Film.jpg"));
    EXPECT_FALSE(Has("Movie/Film-fanart.jpg"));
    EXPECT_FALSE(Has("Movie/mmmovieid.txt"));
    EXPECT_FALSE(Has("Movie/Film.mmMovieID.txt"));
    // A second scan pushes nothing again.
    api.ClearRequests();
    Scan(false);
    // The requests were cleared before this scan, so the list holds its pushes alone: the four
    // that succeeded are now marked, and only the refused one is repeated.
    EXPECT_EQ(Pushes(), (QStringList{"ElementWatched 7a000000-0000-4000-8000-0000000000ff"}));
}

// Golden scan logs: with CleanVerbose clear every line has two blanks of indent whatever the
// depth; verbose adds the folder lines and indents by depth.
TEST_F(WatchedScan, GoldenLogs)
{
    const auto golden = [](const char* name) {
        QFile file(SourceTreeFile(QStringLiteral("tests/fixtures/mymovies/watched-golden/") + QString::fromLatin1(name)));
        // EXPECT and not ASSERT, because the lambda returns a value and a fatal assertion can only
        // leave a void function.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // Splitting "a\nb\n" gives a, b and an empty string, and this drops the empty one. A
        // golden file has to end with a newline, or its last real line would be lost.
        lines.removeLast();
        return lines;
    };
    Scan(false);
    EXPECT_EQ(SyncLog(), golden("scan.log"));
    EXPECT_EQ(SyncErrors(), golden("scan-errors.log"));
    EXPECT_EQ(int(TGXME.SyncErrorCount), 2); // the refused push's reply and the missing id
    for (const QString& line : SyncLog()) EXPECT_TRUE(line.isEmpty() || line.startsWith(QLatin1String("  "))) << line.toStdString();
    // The window log got every run-log line.
    EXPECT_EQ(memo.Lines(), SyncLog());

    // Without this the lines of the first scan could stand in front of the verbose ones. The tree
    // is deleted and built anew as well, because the first scan marked flag files, consumed id
    // files and left pictures behind.
    QFile::remove(TGXME.SyncMsgLogFile);
    QDir(dir.file(QStringLiteral("media/Sync"))).removeRecursively();
    BuildTree();
    Scan(true);
    EXPECT_EQ(SyncLog(), golden("scan-verbose.log"));
}

TEST_F(WatchedScan, BeforeMyMovies53NotWatchedMarksWait)
{
    TGXME.MMAPIVersion = 5.2f;
    TGXME.MyMoviesVer = QStringLiteral("5.20.0.1");
    Scan(false);
    EXPECT_FALSE(Pushes().join(QLatin1Char(' ')).contains(QLatin1String("ClearElementWatched")));
    const QStringList log = SyncLog();
    EXPECT_TRUE(log.contains(QStringLiteral("            SKIPPING - This API call is broken in My Movies v5.20.0.1.  Please upgrade to My Movies v5.30 or newer.")));
    const QStringList errors = SyncErrors();
    const int at = int(errors.indexOf(QStringLiteral("This API call is broken in My Movies v5.20.0.1.  Please upgrade to My Movies v5.30 or newer:")));
    // A missing entry gives -1, and the checks below would then look at unrelated lines. The entry
    // is three lines long: the reason, the path and a blank.
    ASSERT_GE(at, 0);
    EXPECT_EQ(errors.at(at + 1), QStringLiteral("  M:\\Sync\\Deep Harbour\\Show.S01e001.TGX_NotWatched.txt"));
    EXPECT_EQ(errors.at(at + 2), QString());
    // The mark is neither pushed nor flagged as processed, so it remains for a scan with a newer
    // version.
    EXPECT_EQ(Get("Deep Harbour/Show.S01e001.TGX_NotWatched.txt"), Lines({"EpisodeID=7a000000-0000-4000-8000-0000000000a1", "NotWatched=3/2/2026"}));
    // The refused push and the missing id count as in the ordinary scan, and the held-back mark is
    // the third.
    EXPECT_EQ(int(TGXME.SyncErrorCount), 3);
}

TEST_F(WatchedScan, MovieIdFilesStayWhenNoAnswerCame)
{
    QDir(dir.file(QStringLiteral("media/Sync"))).removeRecursively();
    Put("Movie/mmMovieID.txt", Lines({"ID=6f1c2a40-0000-4000-8000-0000000000f1"}));
    Put("Blank/mmMovieID.txt", Lines({"Note=no id"}));
    api.SetDown(true);
    Scan(false);
    EXPECT_TRUE(Has("Movie/mmMovieID.txt"));
    EXPECT_FALSE(Has("Movie/mymovies-front.jpg"));
    EXPECT_FALSE(Has("Blank/mmMovieID.txt")); // without an id it is consumed
    EXPECT_EQ(int(TGXME.SyncErrorCount), 3);
    api.SetDown(false);
    Scan(false);
    // Because the file outlived the failed scan, this one finds it, fetches the picture and only
    // then removes it.
    EXPECT_FALSE(Has("Movie/mmMovieID.txt"));
    EXPECT_TRUE(Has("Movie/mymovies-front.jpg"));
    // Without ScanMovieID the files are left alone.
    TGXME.ScanMovieID = false;
    Put("Movie/mmMovieID.txt", Lines({"ID=6f1c2a40-0000-4000-8000-0000000000f1"}));
    Scan(false);
    EXPECT_TRUE(Has("Movie/mmMovieID.txt"));
}

TEST_F(WatchedScan, OddFlagFiles)
{
    QDir(dir.file(QStringLiteral("media/Sync"))).removeRecursively();
    // 70 KiB of x behind "ID=" makes 71683 bytes, above the limit of 65536.
    Put("Big/TGX_Watched.txt", QByteArray("ID=") + QByteArray(70 * 1024, 'x'));
    Put("Empty/TGX_Watched.txt", QByteArray());
    Put("Binary/TGX_Watched.txt", QByteArray("\x00\x01\x02\xFF", 4));
    Put("Control/TGX_Watched.txt", QByteArray("ID=\x01\x02\r\n"));
    Put("Upper/TGX_Watched.txt", Lines({"ID=7a000000-0000-4000-8000-000000000002", "ProcessedV3_0=TRUE"}));
    // If the walk followed this link, the processed file in Upper would be met twice and logged
    // twice.
    QFile::link(dir.file(QStringLiteral("media/Sync/Upper")), dir.file(QStringLiteral("media/Sync/Link")));
    Scan(false);
    // Only the control-character id reaches the API (encoded), which refuses it.
    EXPECT_EQ(Pushes(), QStringList{QStringLiteral("ElementWatched \x01\x02")});
    EXPECT_TRUE(SyncLog().contains(QStringLiteral("             [ERROR] The file is larger than 64 KiB and was not read")));
    EXPECT_TRUE(SyncErrors().contains(QStringLiteral("[ERROR] Flag file larger than 64 KiB, not read:  M:\\Sync\\Big\\TGX_Watched.txt")));
    // The two are the empty and the binary file; the oversized one is reported as too large
    // instead.
    EXPECT_EQ(SyncLog().count(QStringLiteral("        ID:  MISSING - Run a Full Sync in TGX v2.2 or newer to fix")), 2);
    EXPECT_EQ(SyncLog().count(QStringLiteral("             SKIPPING - Already Processed")), 1); // the link is not followed
    EXPECT_EQ(Get("Empty/TGX_Watched.txt"), QByteArray());
}

// A flag file that cannot be read (here a socket under the flag's name) ends the walk of its
// folder with the "[ScanForWatchedFlags]" box; the enclosing folders go on. A scheduled sync
// writes the text to the scan errors log instead.
TEST_F(WatchedScan, AFlagFileThatCannotBeReadEndsItsFolder)
{
    QDir(dir.file(QStringLiteral("media/Sync"))).removeRecursively();
    Put("A/B/Show.S01e001.mkv", "video");
    // Zed sorts after Show, so the walk would reach this valid mark only if it went on after the
    // file that cannot be opened.
    Put("A/B/Zed.TGX_Watched.txt", Lines({"ID=7a000000-0000-4000-8000-000000000002"}));
    Put("A/C/TGX_Watched.txt", Lines({"ID=7a000000-0000-4000-8000-000000000001"}));
    // A socket cannot be opened as a file even by root, which removed read permission would not
    // ensure. The server has to live through both scans, since it takes the socket away when it
    // closes.
    QLocalServer socket;
    socket.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(socket.listen(dir.file(QStringLiteral("media/Sync/A/B/Show.S01e001.TGX_Watched.txt"))));
    Scan(false);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith(QStringLiteral("[ScanForWatchedFlags] EFOpenError: Cannot open file \"M:\\Sync\\A\\B\\Show.S01e001.TGX_Watched.txt\""))) << prompts->shown[0].toStdString();
    EXPECT_EQ(Pushes(), QStringList{"ElementWatched " + kSeason1}); // B's later file is not reached; C is
    // The box stands in for the error count here; the scheduled scan below shows no box and counts
    // one error.
    EXPECT_EQ(int(TGXME.SyncErrorCount), 0);

    tWatchedScanOptions scheduled;
    scheduled.ShowErrorBox = false;
    ScanForWatchedFlags(memo, QStringLiteral("M:\\Sync\\"), 0, 0, scheduled);
    // Still the one box of the first scan; the same text now has to be in the error log.
    EXPECT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(SyncErrors().contains(prompts->shown[0]));
    EXPECT_EQ(int(TGXME.SyncErrorCount), 1);
}
