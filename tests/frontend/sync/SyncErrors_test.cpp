// Error prompt texts, viewer paging and the two close reports.
#include "frontend/sync/TGX_SyncErrors.h"
#include "platform/ui/UiColors.h"
#include "shared/TGX_Translations.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(SyncErrors, PromptTextsAndSelection)
{
    // The expected texts are the English ones, so a translation left loaded by another test would
    // fail every text comparison here.
    Translation.resetToEnglish();
    // The second argument is the selected answer: 1 colours Yes blue and leaves No white, 0 as in
    // the artwork prompt below leaves Yes white.
    const tSyncErrorPrompt movie = SyncErrorPrompt(QString(), 1, false);
    EXPECT_FALSE(movie.ArtCache);
    EXPECT_EQ(movie.Header, "Show Sync Errors?");
    EXPECT_EQ(movie.Footer, "Sync errors have been saved to \"Logs\\TGX Sync Error Log.txt\"");
    EXPECT_EQ(movie.NoColor, ui::claColors::White);
    EXPECT_EQ(movie.YesColor, ui::claColors::LightSkyBlue);
    const tSyncErrorPrompt art = SyncErrorPrompt("ArtCache", 0, true);
    EXPECT_TRUE(art.ArtCache);
    EXPECT_EQ(art.Header, "Show Artwork Caching Errors?");
    EXPECT_EQ(art.Footer, "Artwork Caching errors have been saved to \"Logs\\TGX Art Caching Error Log.txt\"");
    EXPECT_EQ(art.YesColor, ui::claColors::White);
    // With the third argument true an unnamed prompt names the music log, while the ArtCache
    // prompt above keeps its own log in spite of the same value.
    EXPECT_EQ(SyncErrorPrompt(QString(), 0, true).Footer, "Sync errors have been saved to \"Logs\\Music_Sync_Errors.txt\"");
}

TEST(SyncErrors, ViewerHeightAndPaging)
{
    Translation.resetToEnglish();
    TestProgramDir program;
    auto log = [&](int lines) {
        QByteArray b;
        for (int i = 0; i < lines; ++i) b += "line\r\n";
        program.write("Logs/TGX Sync Error Log.txt", b);
    };
    log(10);
    tSyncErrorsView v = SyncErrorsView("MovieSyncErrors", 1);
    EXPECT_EQ(v.Height, 273);
    EXPECT_EQ(v.Page, 0);
    EXPECT_EQ(v.Top, 40);
    EXPECT_TRUE(v.Text.startsWith(QString(40, ' ') + "*** Showing 'TGX Sync Error Log.txt' - Press Enter to close the report ***\r\n\r\nline\r\n"));
    log(100);
    // Each page moves the text up by 1000 from 40, giving -960 and -1960. A hundred lines end at
    // page 2, so a request for page 3 is held there.
    const struct
    {
        int page, want, top;
    } cases[] = {{0, 0, 40}, {1, 1, -960}, {2, 2, -1960}, {3, 2, -1960}};
    for (const auto& c : cases) {
        v = SyncErrorsView("MovieSyncErrors", c.page);
        EXPECT_EQ(v.Page, c.want) << c.page;
        EXPECT_EQ(v.Top, c.top) << c.page;
    }
    // The test has written no music log, and the view must throw here instead of coming back
    // empty.
    EXPECT_THROW(SyncErrorsView("MusicSyncErrors", 0), std::exception);
}

TEST(SyncErrors, OutOfSyncReport)
{
    // A and B have differing flags and count as out of sync; the flags of C agree, so the total
    // says 2.
    const QStringList l = OutofSyncTitlesReportLines({{"A", 12, false, true}, {"B", 12, true, false}, {"C", 3, true, true}}, "now");
    EXPECT_EQ(l[1], "Tanager Showcase \"Out of Sync Titles\" Report - now");
    EXPECT_EQ(l[6], "WATCHED [   12] A");
    EXPECT_EQ(l[7], "NOT WATCHED [12] B");
    EXPECT_EQ(l[9], "2 My Movies titles need updating.");
    EXPECT_EQ(l.last(), "END OF REPORT");
    EXPECT_EQ(l.size(), 12);
}

TEST(SyncErrors, AlbumReportGroupsArtistsWithoutRegardToCase)
{
    // "A & B" and "a & b" form one group headed by the first spelling. The numbering runs on
    // within it, 01 and 02, and starts again at 01 for C.
    const QStringList l = AlbumArtistReportLines({{{"A", "B"}, "One", "1"}, {{"a", "b"}, "Two", "2"}, {{"C"}, "Three", "3"}}, "now");
    const QStringList body = l.mid(6);
    EXPECT_EQ(body, QStringList({" ", "A & B:", QString(15, ' ') + "01)  One   (ALBUM_ID = \"1\")", QString(15, ' ') + "02)  Two   (ALBUM_ID = \"2\")", " ", "C:", QString(15, ' ') + "01)  Three   (ALBUM_ID = \"3\")", " ", " ", "END OF REPORT"}));
}

} // namespace
