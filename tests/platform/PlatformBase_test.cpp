/*
 * Checks the small building blocks the rest of the program stands on: path mapping, file look-up
 * that ignores case, date and rounding arithmetic, error text, prompts, waiting and whole-file
 * replacement. The tests do not depend on each other's results, but several touch state of the
 * whole process, such as the program folder, the installed prompt and the TZ variable. Scoped
 * objects hold most of that state for one test or block, so where they are declared decides which
 * look-ups and messages they affect. TZ is put back by hand at the end of its test.
 */
#include <gtest/gtest.h>
#include <thread>
#include "platform/AtomicFile.h"
#include "platform/CaseInsensitiveFile.h"
#include "platform/DelphiDateTime.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "platform/ProgramVersion.h"
#include "tests/support/FakePrompt.h"
#include "platform/Pump.h"
#include "tests/support/TempDir.h"
#include <QDir>
#include <QFile>
#include <QThread>
#include <ctime>

TEST(ProgramDir, OverrideHasTrailingSlashAndJoins)
{
    TestProgramDir tmp;
    EXPECT_TRUE(ProgramDir().endsWith('/'));
    // canonicalPath resolves symbolic links and gives no trailing slash, so the slash is added
    // here before comparing.
    EXPECT_EQ(ProgramDir(), QDir(tmp.path()).canonicalPath() + "/");
    EXPECT_EQ(ProgramPath("Logs\\DebugLog.txt"), ProgramDir() + "Logs/DebugLog.txt");
    // Where both parts bring a slash only one is kept, and backslashes in the second part become
    // slashes.
    EXPECT_EQ(PathJoin("/a/", "/b"), "/a/b");
    EXPECT_EQ(PathJoin("/a", "b\\c"), "/a/b/c");
}

// A large map (20,000 entries) loads whole, in the order of its lines, and a later text adds
// to it; its load time is bench/pathmap.cpp's.
TEST(PathMap, ALargeMapLoadsWhole)
{
    QString text;
    // Both %1 take the same number, and each pair of backslashes in the literal is one in the
    // text, so the last line reads \\nas\s19999=/mnt/s19999. The numbers also make many prefixes
    // the beginning of others (s1, s19, s199), which must not answer for them.
    for (int i = 0; i < 20000; ++i) text += QStringLiteral("\\\\nas\\s%1=/mnt/s%1\r\n").arg(i);
    PathMap m;
    m.loadFromText(text);
    EXPECT_EQ(m.toLocal("\\\\nas\\s0\\a"), "/mnt/s0/a");
    EXPECT_EQ(m.toLocal("\\\\nas\\s19999\\b"), "/mnt/s19999/b");
    m.loadFromText("\\\\nas\\s0=/elsewhere\r\n\\\\nas\\extra=/mnt/extra\r\n");
    EXPECT_EQ(m.toLocal("\\\\nas\\extra\\c"), "/mnt/extra/c");
    EXPECT_EQ(m.toLocal("\\\\nas\\s0\\a"), "/mnt/s0/a"); // equal prefixes: the first entry wins
}

TEST(PathMap, PrefixTable)
{
    PathMap m;
    // One text holds the kinds of line a map may meet: a comment, a plain entry, an entry ending
    // in separators on both sides, an entry nested in another, and a line without '='. The last
    // must not spoil the entries before it. The ending separators must not double up:
    // \\server\qhb\MovieCache\12 gives /mnt/qhb/MovieCache/12.
    m.loadFromText("; comment\r\nC:\\Movies=/srv/movies\r\n\\\\SERVER\\QHB\\=/mnt/qhb/\r\nC:\\Movies\\Kids=/srv/kids\r\nbroken line\r\n");
    struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\Movies\\Alien\\mymovies.xml", "/srv/movies/Alien/mymovies.xml"},
        {"c:\\movies", "/srv/movies"},
        {"C:\\Movies\\Kids\\Up", "/srv/kids/Up"}, // longest prefix wins
        {"C:\\MoviesOld\\X", "C:/MoviesOld/X"},   // whole components only
        {"\\\\server\\qhb\\MovieCache\\12", "/mnt/qhb/MovieCache/12"},
        {"D:\\Other\\file.iso", "D:/Other/file.iso"}, // no mapping: backslashes become '/'
        {"/already/local", "/already/local"},
    };
    for (auto& c : cases) EXPECT_EQ(m.toLocal(c.in), QString(c.out)) << c.in;
    // The way back turns the separators after the prefix into backslashes. A path no entry covers
    // comes back unchanged, whereas toLocal still turns its backslashes into slashes.
    EXPECT_EQ(m.toWindows("/srv/movies/Alien"), "C:\\Movies\\Alien");
    EXPECT_EQ(m.toWindows("/elsewhere"), "/elsewhere");
}

// A thread that has looked paths up sees a change of the map at its next look-up, and two
// maps never answer for each other.
TEST(PathMap, ChangesShowAtTheNextLookUp)
{
    PathMap a;
    // Looking up before the first add gives the next check its point: an answer kept from the
    // empty map would still be M:/Movies/Up.
    EXPECT_EQ(a.toLocal("M:\\Movies\\Up"), "M:/Movies/Up");
    a.add("M:\\Movies", "/srv/a");
    EXPECT_EQ(a.toLocal("M:\\Movies\\Up"), "/srv/a/Up");
    EXPECT_EQ(a.toLocal("m:/movies/Up/x.xml"), "/srv/a/Up/x.xml"); // '/' as '\\', any case
    {
        PathMap b;
        b.add("M:\\Movies", "/srv/b");
        EXPECT_EQ(b.toLocal("M:\\Movies\\Up"), "/srv/b/Up");
        EXPECT_EQ(a.toLocal("M:\\Movies\\Up"), "/srv/a/Up");
    }
    // If kept answers were told apart by the map's address alone, a map at the same address as the
    // one gone would answer /srv/b/Up here.
    PathMap c; // may take the place of the one gone
    EXPECT_EQ(c.toLocal("M:\\Movies\\Up"), "M:/Movies/Up");
    a.clear();
    EXPECT_EQ(a.toLocal("M:\\Movies\\Up"), "M:/Movies/Up");
    a.add(QString::fromUtf8("M:\\Fil\xC3\xA9s"), "/srv/f");
    EXPECT_EQ(a.toLocal(QString::fromUtf8("m:\\FIL\xC3\x89S\\a")), "/srv/f/a"); // folded beyond ASCII too
    // The folder name goes on after the prefix, so the entry does not apply and only the
    // separators change.
    EXPECT_EQ(a.toLocal(QString::fromUtf8("M:\\Fil\xC3\xA9sX\\a")), QString::fromUtf8("M:/Fil\xC3\xA9sX/a"));
    EXPECT_EQ(a.toWindows("/srv/f/a"), QString::fromUtf8("M:\\Fil\xC3\xA9s\\a"));
    // Another thread sees the map as it is.
    QString other;
    // The join comes before the result is read, so the two threads never touch the string at the
    // same time.
    std::thread([&] { other = a.toLocal("M:\\Fil\xC3\xA9s\\b"); }).join();
    EXPECT_EQ(other, "/srv/f/b");
}

TEST(CaseInsensitiveFile, FindsNamesIgnoringCase)
{
    TestProgramDir tmp;
    tmp.write("Movie/VIDEO_TS/VTS_01_1.VOB", "x");
    tmp.write("Movie/MyMovies.XML", "<x/>");
    EXPECT_EQ(FindCaseInsensitive(tmp.path() + "Movie", "mymovies.xml"), tmp.path() + "Movie/MyMovies.XML");
    EXPECT_TRUE(FindCaseInsensitive(tmp.path() + "Movie", "missing.xml").isEmpty());
    // An empty name finds nothing, rather than the folder itself.
    EXPECT_TRUE(FindCaseInsensitive(tmp.path() + "Movie", "").isEmpty());
    // Here the folders are misspelled as well as the file name; each part of the result has its
    // spelling on disk.
    EXPECT_EQ(ResolveCaseInsensitive(tmp.path() + "movie/video_ts/vts_01_1.vob"), tmp.path() + "Movie/VIDEO_TS/VTS_01_1.VOB");
    EXPECT_TRUE(DirectoryExistsCI(tmp.path() + "MOVIE/Video_TS"));
    // The name exists but is a folder, so it does not count as a file.
    EXPECT_FALSE(FileExistsCI(tmp.path() + "MOVIE/Video_TS"));
    EXPECT_TRUE(FileExistsCI(tmp.path() + "movie/mymovies.xml"));
}

// Within a batch of look-ups each folder is listed once, and every look-up still finds what a
// look-up of its own finds: the exact spelling first, then among several spellings the same
// one, names beyond ASCII too.
TEST(CaseInsensitiveFile, LookUpsOfABatchAnswerAsLookUpsAlone)
{
    TestProgramDir tmp;
    tmp.write("Covers/Folder.jpg", "a");
    tmp.write("Covers/FOLDER.JPG", "b");
    tmp.write("Covers/folder.jpg", "c");
    tmp.write("Covers/Fanart.JPG", "d");
    tmp.write("Covers/back.jpg", "e");
    // a folder large enough that its sorted listing is not kept in the system's order
    for (int i = 0; i < 40; ++i) tmp.write(QStringLiteral("Covers/%1/Folder.jpg").arg(70000 + i), "j");
    // With the three above, seven spellings of one name now lie in the folder, which needs a file
    // system that tells case apart. "Folder.JPG" and "FOLDER.Jpg" below match none of them
    // exactly, so they test that the same one is chosen each time.
    for (const char* name : {"fOLDER.JPG", "FoLdEr.JpG", "folDER.jpg", "FOLDER.jpg"}) tmp.write(QStringLiteral("Covers/") + name, "k");
    tmp.write(QString::fromUtf8("Films/Am\xC3\xA9lie/Cover.jpg"), "f");
    tmp.write(QString::fromUtf8("Films/\xC3\x89T\xC3\x89.JPG"), "g");
    tmp.write("Films/Up/Folder.jpg", "h");
    const QString covers = tmp.path() + "Covers", films = tmp.path() + "Films";
    // The checks at the end pick answers by position in this list, so new entries belong at its
    // end.
    const QList<std::pair<QString, QString>> lookups = {
        {covers, "folder.jpg"}, {covers, "Folder.JPG"}, {covers, "FOLDER.Jpg"}, {covers, "fanart.jpg"},
        {covers, "BACK.JPG"}, {covers, "missing.jpg"}, {films, QString::fromUtf8("AM\xC3\x89LIE")},
        {films, QString::fromUtf8("\xC3\xA9t\xC3\xA9.jpg")}, {films, "up"}, {tmp.path() + "Missing", "x.jpg"}};
    QStringList alone, batched;
    // This pass must run before the scoped listings exist, as it supplies the answers the batch is
    // compared with.
    for (const auto& [dir, name] : lookups) alone << FindCaseInsensitive(dir, name);
    {
        const ScopedFolderListings listings;
        for (const auto& [dir, name] : lookups) batched << FindCaseInsensitive(dir, name);
        batched << ResolveCaseInsensitive(films + QString::fromUtf8("/am\xC3\xA9lie/cover.JPG"));
        // A file added during the batch is found under its own name; in another spelling
        // only by a look-up that lists the folder anew.
        tmp.write("Covers/new.jpg", "i");
        batched << FindCaseInsensitive(covers, "new.jpg") << FindCaseInsensitive(covers, "NEW.jpg");
    }
    EXPECT_EQ(FindCaseInsensitive(covers, "NEW.jpg"), covers + "/new.jpg");
    EXPECT_EQ(alone.at(0), covers + "/folder.jpg");
    EXPECT_EQ(alone.at(3), covers + "/Fanart.JPG");
    EXPECT_EQ(alone.at(6), films + QString::fromUtf8("/Am\xC3\xA9lie"));
    EXPECT_EQ(alone.at(7), films + QString::fromUtf8("/\xC3\x89T\xC3\x89.JPG"));
    EXPECT_TRUE(alone.at(5).isEmpty());
    EXPECT_TRUE(alone.at(9).isEmpty());
    // The batch holds three answers more than the list: the resolved path, then new.jpg in its own
    // spelling and in another. The last is empty because the folder was listed before the file was
    // written; the same look-up after the block finds it.
    EXPECT_EQ(batched.mid(0, lookups.size()), alone);
    EXPECT_EQ(batched.at(lookups.size()), films + QString::fromUtf8("/Am\xC3\xA9lie/Cover.jpg"));
    EXPECT_EQ(batched.at(lookups.size() + 1), covers + "/new.jpg");
    EXPECT_TRUE(batched.at(lookups.size() + 2).isEmpty());
}

TEST(DelphiDateTime, ConversionsAndFormats)
{
    EXPECT_DOUBLE_EQ(EncodeDelphiDate(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDelphiDate(2000, 1, 1), 36526.0);
    // Whole days and the fraction of a day simply add up: 45351 for the date, and 47109 of 86400
    // seconds, about 0.54524, for 13:05:09.
    const TDateTime v = EncodeDelphiDate(2024, 2, 29) + EncodeDelphiTime(13, 5, 9);
    EXPECT_EQ(FixedDateText(v), "2024-02-29");
    EXPECT_EQ(FixedTimeText(v), "13:05:09");
    EXPECT_EQ(DelphiToQDateTime(v), QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9)));
    EXPECT_NEAR(QDateTimeToDelphi(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9))), v, 1e-9);
    // Before the epoch the fraction counts away from zero.
    EXPECT_EQ(DelphiToQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    TDateTime parsed = 0;
    EXPECT_TRUE(TryParseFixedDateTime("2024-02-29 13:05:09", parsed));
    EXPECT_NEAR(parsed, v, 1e-9);
    EXPECT_TRUE(TryParseFixedDateTime("2024-02-29", parsed));
    EXPECT_DOUBLE_EQ(parsed, EncodeDelphiDate(2024, 2, 29));
    // 2023 has no 29 February; the text is refused, not carried over to 1 March.
    EXPECT_FALSE(TryParseFixedDateTime("2023-02-29", parsed));
    EXPECT_FALSE(TryParseFixedDateTime("yesterday", parsed));
    // "mm" is read by its place: after the day it is the month (02), after "hh" the minutes (05).
    EXPECT_EQ(FormatDelphiDateTime("dd/mm/yy hh:mm", v), "29/02/24 13:05");
}

// With the offset read once per second, the clock still gives the local time of every zone
// (whole hours, a quarter hour, half an hour with daylight saving), call after call.
TEST(DelphiDateTime, NowWithTheOffsetReadOncePerSecondIsTheLocalTime)
{
    const QByteArray old = qgetenv("TZ");
    // qgetenv gives an empty value for an unset variable too, so this flag decides between setting
    // TZ again and removing it.
    const bool had = qEnvironmentVariableIsSet("TZ");
    for (const char* zone : {"UTC", "America/New_York", "Asia/Kathmandu", "Australia/Lord_Howe", "Pacific/Chatham"}) {
        SCOPED_TRACE(zone);
        qputenv("TZ", zone);
        // The C library takes up a changed TZ for certain only after tzset; the same holds for the
        // restored value at the end.
        tzset();
        // Made after the change of zone and gone before the next, so each zone starts with an
        // offset read for itself.
        const ScopedLocalNowCache cache;
        for (int i = 0; i < 4; ++i) {
            const TDateTime before = QDateTimeToDelphi(QDateTime::currentDateTime());
            // The two clock readings around this call bracket it: an offset wrong by even a
            // quarter hour would fall outside them.
            const TDateTime now = DelphiNow();
            const TDateTime after = QDateTimeToDelphi(QDateTime::currentDateTime());
            EXPECT_LE(before, now);
            EXPECT_LE(now, after);
        }
    }
    if (had)
        qputenv("TZ", old);
    else
        qunsetenv("TZ");
    tzset();
}

TEST(Rounding, HalfToEven)
{
    struct
    {
        double in, out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}};
    // Ties go to the even neighbour, so 1.5 and 2.5 both give 2, where rounding away from zero
    // would give 3 for the latter. 2.4999 and 2.5001 are no ties and go to the nearest number.
    for (auto& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(Exceptions, FormatCarriesClassName)
{
    EXPECT_EQ(FormatFault("LoadConfig", EConvertError("'x' is not a valid integer value")),
        "[LoadConfig] EConvertError: 'x' is not a valid integer value");
    // A standard exception keeps its text but appears under the general name Exception.
    EXPECT_EQ(FormatFault("R", std::runtime_error("boom")), "[R] Exception: boom");
    ScopedScriptedPrompts prompts;
    ReportError("UpdateLocalMovieDB", EWriteError("disk full"));
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->shown[0], "[UpdateLocalMovieDB] EWriteError: disk full");
}

TEST(Prompt, WorkerThreadHandsTextToUiThread)
{
    ScopedScriptedPrompts prompts;
    QThread* t = QThread::create([] { ShowMessage("from worker"); });
    t->start();
    // Waiting here runs no event loop, so the message stays queued and nothing is shown yet. It
    // also shows that ShowMessage returns on a worker without waiting for the UI thread, or this
    // would never end.
    t->wait();
    delete t;
    EXPECT_TRUE(prompts->shown.isEmpty());
    // WaitUntil lets the queued message through while it waits.
    EXPECT_TRUE(WaitUntil([&] { return !prompts->shown.isEmpty(); }, 1, 2000));
    EXPECT_EQ(prompts->shown.value(0), "from worker");
}

TEST(Prompt, WithoutAnInstalledPromptNoWindowOpensAndYesOrOkAnswers)
{
    SetPrompt(nullptr);
    const struct
    {
        unsigned buttons;
        int answer;
    } cases[] = {
        {mbOK, mrOk}, {mbYes | mbNo, mrYes}, {mbOK | mbCancel, mrOk}, {mbYes | mbNo | mbCancel, mrYes}, {0, mrOk}};
    // Yes is answered where it is offered, otherwise OK, even when no button is given at all.
    for (const auto& c : cases)
        EXPECT_EQ(MessageDlg("question", TMsgDlgType::mtConfirmation, c.buttons), c.answer) << c.buttons;
    {
        ScopedScriptedPrompts prompts;
        EXPECT_EQ(&Prompt(), &prompts.get());
        // No differs from the answer given without a prompt, so it can only come from the scripted
        // one.
        prompts->answers = {mrNo};
        EXPECT_EQ(MessageDlg("question", TMsgDlgType::mtConfirmation, mbYes | mbNo), mrNo);
    }
    EXPECT_EQ(MessageDlg("question", TMsgDlgType::mtConfirmation, mbYes | mbNo), mrYes) << "the installed prompt is gone";
}

TEST(Pump, WaitUntilHonoursTimeout)
{
    int n = 0;
    // The predicate counts its own calls and turns true at the third, long before the limit.
    EXPECT_TRUE(WaitUntil([&] { return ++n >= 3; }, 10, 1000));
    EXPECT_FALSE(WaitUntil([] { return false; }, 10, 50));
}

TEST(AtomicFile, ReplacesWholeFileOrKeepsOld)
{
    TestProgramDir tmp;
    const QString f = tmp.file("db.bin");
    ASSERT_TRUE(AtomicWriteFile(f, "first"));
    ASSERT_TRUE(AtomicWriteFile(f, "second"));
    EXPECT_EQ(tmp.read("db.bin"), "second");
    QString err;
    // The missing folders are not created: the write fails and gives a reason, and the throwing
    // form below raises EStreamError for the same case.
    EXPECT_FALSE(AtomicWriteFile(tmp.file("missing/dir/db.bin"), "x", &err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_THROW(AtomicWriteFileOrThrow(tmp.file("missing/dir/db.bin"), "x"), EStreamError);
    // No temporary files stay behind.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"db.bin"});
}

TEST(ProgramVersion, BuildHasFourDigits)
{
    EXPECT_EQ(FormatProgramVersion({1, 2, 3, 7}), "1.2.3.0007");
    // The build is filled up to four digits and cut to its last four, so 12345 shows as 2345, the
    // same as build 2345 would. The other numbers are written as they are.
    EXPECT_EQ(FormatProgramVersion({1, 2, 3, 12345}), "1.2.3.2345");
    EXPECT_EQ(FormatProgramVersion({4, 0, 2026, 123}), "4.0.2026.0123");
}
