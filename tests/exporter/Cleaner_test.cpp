// The metadata cleaner on a temporary tree: what test mode lists, what real mode deletes, the
// dot folders, the verbose indentation, an abort, a deletion that fails, links that would
// loop, and the dialog's log file holding the last run only.
#include "exporter/TGXME_Cleaner.h"
#include "exporter/TGXME_CleanerForm.h"
#include "exporter/TGXME_Vars.h"

#include "tests/exporter/ExporterTestKit.h"
#include "tests/support/TempDir.h"
#include "platform/ProgramVersion.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The media tree: top/ with a movie, a series with a season folder, a dot folder and a
// second top folder.
struct CleanerTree
{
    CleanerTree()
    {
        // Near misses stand among the files to delete: folder.jpg, notes.txt and X.mmMovieID.xml
        // match no kind, and the mmTitle.xml in .hidden would match by name but lies in a dot
        // folder.
        for (const char* f : {"top/Alien/mmTitle.xml", "top/Alien/folder.jpg", "top/Alien/Alien.mmTitle.xml.bak", "top/Alien/mymovies.xml",
                 "top/Show/Show.mmSeries.xml", "top/Show/Season 1/E01.mmEpisode.xml", "top/Show/Season 1/episode12.txt",
                 "top/Show/Season 1/E02.txt", "top/Show/Season 1/notes.txt", "top/Movie.mmMovie.xml", "top/X.mmMovieID.xml",
                 "top/.hidden/mmTitle.xml", "second/Other/mmTitle.xml"})
            dir.write(f, "x");
    }
    // The closing slash matters: logged paths are this text with the relative path added, and the
    // expected lines below are put together the same way.
    QString Top() const { return dir.file("top/"); }
    QString Second() const { return dir.file("second/"); }
    bool Exists(const QString& relative) const { return QFile::exists(dir.file(relative)); }
    // Serves as the program folder too: the dialog's log is written at its root, outside top/ and
    // second/, where the cleaning takes place.
    TestProgramDir dir;
};

// Switches on the four kinds of file and leaves the other options, such as Verbose, at their
// defaults.
tCleanerOptions AllKinds(const QStringList& folders, bool test)
{
    tCleanerOptions o;
    o.TitleFiles = o.MovieFiles = o.EnnFiles = o.MyMoviesFiles = true;
    o.TestOnly = test;
    o.Folders = folders;
    return o;
}

} // namespace

TEST(Cleaner, TheNameTests)
{
    tCleanerOptions o;
    const struct
    {
        // A name matches in any case and with text around the pattern, as Alien.MMTITLE.XML.bak
        // shows. The enn kind wants an e, two digits and .txt: episode12.txt fits through its last
        // e, "e12.txt", while e1.txt has one digit too few and E01.mmEpisode.xml lacks .txt after
        // the digits.
        const char* name;
        bool title, movie, enn, mymovies;
    } cases[] = {
        {"mmTitle.xml", true, false, false, false},
        {"Alien.MMTITLE.XML.bak", true, false, false, false},
        {"Show.mmSeries.xml", true, false, false, false},
        {"E01.mmEpisode.xml", true, false, false, false},
        {"Movie.mmMovie.xml", false, true, false, false},
        {"X.mmMovieID.xml", false, false, false, false},
        {"episode12.txt", false, false, true, false},
        {"E02.TXT", false, false, true, false},
        {"e1.txt", false, false, false, false},
        {"eAB.txt", false, false, false, false},
        {"mymovies.xml", false, false, false, true},
        {"folder.jpg", false, false, false, false},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        // The options are emptied before each check so that a single kind is on; a kind left over
        // from the check before could supply the match and hide a wrong result.
        o = {};
        o.TitleFiles = true;
        EXPECT_EQ(CleanerNameMatches(o, name), c.title) << c.name;
        o = {};
        o.MovieFiles = true;
        EXPECT_EQ(CleanerNameMatches(o, name), c.movie) << c.name;
        o = {};
        o.EnnFiles = true;
        EXPECT_EQ(CleanerNameMatches(o, name), c.enn) << c.name;
        o = {};
        o.MyMoviesFiles = true;
        EXPECT_EQ(CleanerNameMatches(o, name), c.mymovies) << c.name;
    }
}

TEST(Cleaner, TheSummaryLine)
{
    tCleanerOptions o;
    o.TitleFiles = o.EnnFiles = true;
    // The title kind alone brings three patterns and the enn kind one. The patterns come in a
    // fixed order, whichever kinds are chosen.
    EXPECT_EQ(CleanerSummary(o), "Deleting all *.mmTitle.xml, *.mmSeries.xml, *.mmEpisode.xml, *.E##.txt");
    o = AllKinds({}, true);
    // Test mode does not change the wording: the line says "Deleting" here as well.
    EXPECT_EQ(CleanerSummary(o), "Deleting all *.mmTitle.xml, *.mmSeries.xml, *.mmEpisode.xml, *.mmMovieID.xml, *.E##.txt, *.mymovies.xml");
    o = {};
    o.MyMoviesFiles = true;
    EXPECT_EQ(CleanerSummary(o), "Deleting all *.mymovies.xml");
}

TEST(Cleaner, TestModeListsAndDeletesNothingRealModeDeletesExactlyThose)
{
    CleanerTree tree;
    QStringList lines;
    TMetadataCleaner test(AllKinds({tree.Top(), tree.Second()}, true), [&](const QString& l) { lines << l; });
    test.Run("1.2.3.0004");
    const QString t = tree.Top();
    // Files and folders are taken together in name order, so Movie.mmMovie.xml comes between the
    // contents of Alien and those of Show. The near misses and the dot folder leave no line.
    const QStringList expected = {
        "TGX Metadata Cleaner v1.2.3.0004",
        "",
        "Deleting all *.mmTitle.xml, *.mmSeries.xml, *.mmEpisode.xml, *.mmMovieID.xml, *.E##.txt, *.mymovies.xml",
        "",
        CleanerStarLine(),
        "",
        "Cleaning: " + t,
        "    WILL DELETE:  " + t + "Alien/Alien.mmTitle.xml.bak",
        "    WILL DELETE:  " + t + "Alien/mmTitle.xml",
        "    WILL DELETE:  " + t + "Alien/mymovies.xml",
        "    WILL DELETE:  " + t + "Movie.mmMovie.xml",
        "    WILL DELETE:  " + t + "Show/Season 1/E01.mmEpisode.xml",
        "    WILL DELETE:  " + t + "Show/Season 1/E02.txt",
        "    WILL DELETE:  " + t + "Show/Season 1/episode12.txt",
        "    WILL DELETE:  " + t + "Show/Show.mmSeries.xml",
        "",
        "Finished Cleaning: " + t,
        "",
        "Cleaning: " + tree.Second(),
        "    WILL DELETE:  " + tree.Second() + "Other/mmTitle.xml",
        "",
        "Finished Cleaning: " + tree.Second(),
        "",
        CleanerStarLine(),
        "CLEANER FINISHED",
    };
    // Comparing the whole list pins the order, the blank lines and the absence of further lines.
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(CleanerStarLine().size(), 89);
    for (const char* f : {"top/Alien/mmTitle.xml", "top/Show/Season 1/episode12.txt", "top/Movie.mmMovie.xml", "second/Other/mmTitle.xml"})
        EXPECT_TRUE(tree.Exists(f)) << f;

    lines.clear();
    // The same tree can be used again because test mode left every file in place. Real mode has to
    // remove what was listed above and nothing else.
    TMetadataCleaner real(AllKinds({tree.Top(), tree.Second()}, false), [&](const QString& l) { lines << l; });
    real.Run("1.2.3.0004");
    EXPECT_TRUE(lines.contains("    DELETING:  " + t + "Show/Season 1/episode12.txt"));
    for (const char* f : {"top/Alien/mmTitle.xml", "top/Alien/Alien.mmTitle.xml.bak", "top/Alien/mymovies.xml", "top/Show/Show.mmSeries.xml",
             "top/Show/Season 1/E01.mmEpisode.xml", "top/Show/Season 1/episode12.txt", "top/Show/Season 1/E02.txt", "top/Movie.mmMovie.xml",
             "second/Other/mmTitle.xml"})
        EXPECT_FALSE(tree.Exists(f)) << f;
    // Kept: other files, the movie-id file, and everything below the dot folder.
    for (const char* f : {"top/Alien/folder.jpg", "top/Show/Season 1/notes.txt", "top/X.mmMovieID.xml", "top/.hidden/mmTitle.xml"})
        EXPECT_TRUE(tree.Exists(f)) << f;
}

TEST(Cleaner, VerboseLinesAreIndentedByDepth)
{
    CleanerTree tree;
    tCleanerOptions o;
    o.EnnFiles = true;
    o.TestOnly = false;
    o.Verbose = true;
    QStringList lines;
    TMetadataCleaner cleaner(o, [&](const QString& l) { lines << l; });
    // Called without Run, so the heading, the summary and the closing lines are missing from the
    // output.
    cleaner.CleanDirectory(tree.Top(), 0, 0);
    const QString t = tree.Top();
    // Each level adds two spaces: Alien and Show are indented by two, Season 1 by four. The
    // starting folder gets no scanning line, and the dot folder is not mentioned even in verbose
    // output.
    EXPECT_EQ(lines, (QStringList{
                         "",
                         "  Scanning Directory: " + t + "Alien",
                         "  Finished Scanning Directory: " + t + "Alien",
                         "",
                         "  Scanning Directory: " + t + "Show",
                         "",
                         "    Scanning Directory: " + t + "Show/Season 1",
                         "     ** DELETING **   " + t + "Show/Season 1/E02.txt",
                         "     ** DELETING **   " + t + "Show/Season 1/episode12.txt",
                         "    Finished Scanning Directory: " + t + "Show/Season 1",
                         "  Finished Scanning Directory: " + t + "Show",
                     }));
    // Test mode's verbose form.
    lines.clear();
    // The real pass above removed E02.txt and episode12.txt, so test mode needs a new file to
    // find.
    tree.dir.write("top/Show/Season 1/E03.txt", "x");
    o.TestOnly = true;
    TMetadataCleaner test(o, [&](const QString& l) { lines << l; });
    // Starts one folder further down, with 1 as the last argument where the call from top/ had 0.
    test.CleanDirectory(tree.Top() + "Show/", 0, 1);
    EXPECT_TRUE(lines.contains("     * WILL DELETE *  " + t + "Show/Season 1/E03.txt"));
}

TEST(Cleaner, AbortStopsAtTheNextEntryAndSkipsTheOtherFolders)
{
    CleanerTree tree;
    QStringList lines;
    // The callback is made before the cleaner it has to stop, so it reaches it through this
    // pointer. It must be set before Run, as the callback uses it without a check.
    TMetadataCleaner* self = nullptr;
    TMetadataCleaner cleaner(AllKinds({tree.Top(), tree.Second()}, false), [&](const QString& l) {
        lines << l;
        // The user presses ABORT while the first deletion is logged.
        if (l.startsWith("    DELETING:  ")) self->CleanAbort = true;
    });
    self = &cleaner;
    cleaner.Run("1.0.0.0001");
    // The tree holds nine matching files, eight under top/ and one under second/. The flag is set
    // while the first is being logged, so the other eight must not be reached.
    EXPECT_EQ(lines.filter("    DELETING:  ").size(), 1);
    EXPECT_EQ(lines.last(), "CLEANER ABORTED");
    // The abort has to end the loop over the folders too, not just the walk through the current
    // one.
    EXPECT_FALSE(lines.contains("Cleaning: " + tree.Second()));
    EXPECT_TRUE(tree.Exists("second/Other/mmTitle.xml"));
}

TEST(Cleaner, AFailedDeletionIsReported)
{
    CleanerTree tree;
    tCleanerOptions o;
    o.TitleFiles = true;
    o.TestOnly = false;
    QStringList lines;
    TMetadataCleaner cleaner(o, [&](const QString& l) { lines << l; });
    const QString refused = tree.Top() + "Alien/mmTitle.xml";
    // Stands in for the real deletion: one path is refused and the others are really removed. The
    // comparison is exact, so refused must be spelled as the cleaner builds it, the folder text
    // followed by the relative path.
    cleaner.RemoveFile = [&](const QString& path) { return path == refused ? false : QFile::remove(path); };
    cleaner.CleanDirectory(tree.Top(), 0, 0);
    const int at = int(lines.indexOf("    DELETING:  " + refused));
    ASSERT_GE(at, 0);
    // The error comes right after its DELETING line, which shows that the line is logged before
    // the deletion is tried.
    EXPECT_EQ(lines.value(at + 1), "    [ERROR] Could not delete:  " + refused);
    EXPECT_TRUE(tree.Exists("top/Alien/mmTitle.xml"));
    // Show comes after Alien in name order, so its file being gone proves that the run went on
    // after the failure.
    EXPECT_FALSE(tree.Exists("top/Show/Show.mmSeries.xml"));
}

TEST(Cleaner, LinksToFoldersAreNotFollowedAndMissingFoldersGiveNothing)
{
    CleanerTree tree;
    // This link leads back to top/ itself; following it would walk the same tree again and again.
    ASSERT_TRUE(QFile::link(tree.Top(), tree.dir.file("top/Show/loop")));
    // This one leads to a folder that is not on the list to clean; following it would delete
    // second/Other/mmTitle.xml.
    ASSERT_TRUE(QFile::link(tree.dir.file("second/Other"), tree.dir.file("top/elsewhere")));
    QStringList lines;
    TMetadataCleaner cleaner(AllKinds({tree.Top(), tree.dir.file("gone/")}, false), [&](const QString& l) { lines << l; });
    cleaner.Run("1.0.0.0001");
    EXPECT_EQ(lines.last(), "CLEANER FINISHED");
    EXPECT_TRUE(lines.filter("loop").isEmpty());
    EXPECT_TRUE(tree.Exists("second/Other/mmTitle.xml"));
    // A folder that does not exist still gets its closing line, and the run ends as finished, not
    // aborted.
    EXPECT_TRUE(lines.contains("Finished Cleaning: " + tree.dir.file("gone/")));
}

TEST(CleanerDialog, RunsOnceAndItsLogHoldsTheLastRunOnly)
{
    CleanerTree tree;
    TGXE.CleanTitleFiles = true;
    // With test mode on, both passes leave the tree as it is, so the logs differ only through the
    // folders chosen.
    TGXE.CleanTestOnly = true;
    TGXE.CleanFolders = {tree.Top()};
    const QString log = tree.dir.file("TGX Metadata Cleaner.log");
    for (int run = 1; run <= 2; ++run) {
        auto* dialog = new TfrmCleaner;
        // The dialog must not delete itself on closing, because the test goes on using the pointer
        // and deletes it at the end of the pass.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_EQ(dialog->size(), QSize(852, 522));
        EXPECT_EQ(dialog->windowTitle(), "TGX Metadata Cleaner");
        // Set after the dialog is built but before it is activated, so the run has to take its
        // folders at activation.
        if (run == 2) TGXE.CleanFolders = {tree.Second()};
        // The call returns when the cleaning is over, so the button and the log can be checked at
        // once without waiting.
        dialog->FormActivate();
        dialog->FormActivate(); // a second activation does not start a second run
        EXPECT_EQ(dialog->Button_Abort->text(), "Close");
        const QByteArray bytes = tree.dir.read("TGX Metadata Cleaner.log");
        const QStringList fileLines = QString::fromUtf8(bytes).split("\r\n");
        EXPECT_TRUE(bytes.endsWith("CLEANER FINISHED\r\n"));
        EXPECT_EQ(fileLines.first(), "TGX Metadata Cleaner v" + EmbeddedVersionText());
        // One closing line shows two things: the second activation started no run, and the second
        // pass replaced the first one's log instead of adding to it.
        EXPECT_EQ(fileLines.filter("CLEANER FINISHED").size(), 1);
        // The file ends with a line break, so splitting leaves an empty last piece: "A\r\nB\r\n"
        // gives "A", "B" and "". It is dropped before the comparison with the memo, whose lines
        // are parted by a plain \n.
        EXPECT_EQ(fileLines.mid(0, fileLines.size() - 1), dialog->Memo_Cleaner->toPlainText().split('\n'));
        if (run == 1) {
            dialog->show();
            KeepExporterScreenshot(dialog->grab().toImage(), "exporter-cleaner");
        }
        if (run == 2) {
            // The first pass listed Alien/mmTitle.xml under this path, so finding it now would
            // mean that old text was kept.
            EXPECT_FALSE(bytes.contains(tree.Top().toUtf8() + "Alien"));
            EXPECT_TRUE(bytes.contains("Cleaning: " + tree.Second().toUtf8()));
        }
        delete dialog;
    }
}
