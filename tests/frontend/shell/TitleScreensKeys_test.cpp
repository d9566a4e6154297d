// The keys of the title screens through the main form's dispatcher, offscreen, with the
// screens' routines recorded by the fakes: the details screen and its zoom, the title lists,
// the series and season screens and the disc chooser.
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/views/movies/TGX_TitleScreensVars.h"
#include "platform/BuildHosts.h"
#include "platform/Pump.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/frontend/shell/FormKeys.h"
#include "tests/support/FakeServices.h"
#include "frontend/views/movies/SeriesScreen.h"

#include <gtest/gtest.h>
#include <memory>

using namespace vk;

namespace {

// Drives the title screens by key through the form and checks two things: the focus variables the
// screens share, and the drawing or playing calls the fakes recorded. Because those routines are
// only recorded, a test sets Row, the indexes and the lists by hand to put the form on a screen,
// clears the recorded calls, presses a key and compares.
class TitleScreensKeys : public FormKeysTest
{
protected:
    void SetUp() override
    {
        Fakes().Reset();
        Settings = tSettings();
        MovieDB = tMovieDB();
        // Twenty titles whose ID and name carry their index, enough for every title number the
        // tests open.
        for (int i = 0; i < 20; ++i) {
            tTitle t;
            t.ID = QStringLiteral("T%1").arg(i);
            t.Title = t.SortTitle = QStringLiteral("Title %1").arg(i);
            MovieDB.Title.append(t);
        }
        TGXMode = Movie;
        // The selected title. It is the 3 that appears in the recorded calls whenever Breadcrumb
        // is -1.
        TitleIndex = 3;
        ItemIndex = 0;
        RowCount = 3;
        Breadcrumb = -1;
        form = std::make_unique<TForm1>();
        // The labels are created on the form's layout, so the form has to exist before this point.
        for (int i = 0; i < 4; ++i)
            Headshots.Actor.append(new ui::TLabel(form->ScaledLayout, QStringLiteral("Actor_%1").arg(i)));
        for (int i = 0; i < 2; ++i)
            Headshots.Crew.append(new ui::TLabel(form->ScaledLayout, QStringLiteral("Crew_%1").arg(i)));
        // Drops whatever was recorded while the form was built, so a test sees only the calls its
        // own keys cause.
        Fakes().Calls.clear();
    }
    // Leaves out calls that say nothing about the key under test. UpdateRemote is dropped only
    // with both arguments False; its other forms remain in the expected lists.
    static QStringList Calls() { return CallsWithout({"ToggleDetails", "ResetSlideShow", "UpdateRemote:False,False"}); }
};

TEST_F(TitleScreensKeys, DetailsArrowsRedrawTheShownTitle)
{
    Row = RowFanArt;
    // Breadcrumb names the title on the details screen, and while it is set it wins over
    // TitleIndex, hence the 7 in the recorded call.
    Breadcrumb = 7;
    FAPanel = 0;
    FARow = 0;
    Key(VK_RIGHT);
    EXPECT_EQ(FAPanel, 1);
    EXPECT_EQ(Calls(), QStringList{"ShowFanArt:7"});
    // similar titles while their list is built: nothing at all
    FAPanel = 5;
    // The focus is on the second cover of the strip, a place from which Left would normally move.
    FARow = 2;
    FACol = 1;
    SimilarMovies = {4, 5, 6};
    SimilarMoviesUpdateInProgress = true;
    Fakes().Calls.clear();
    Key(VK_LEFT);
    EXPECT_EQ(FACol, 1);
    EXPECT_TRUE(Calls().isEmpty());
    // without a breadcrumb the selected title is redrawn
    SimilarMoviesUpdateInProgress = false;
    Breadcrumb = -1;
    // The same key now moves from column 1 to 0, which shows that it was the flag that blocked it
    // before.
    Key(VK_LEFT);
    EXPECT_EQ(FACol, 0);
    EXPECT_EQ(Calls(), QStringList{"ShowFanArt:3"});
}

TEST_F(TitleScreensKeys, SimilarStripReachesItsLastCover)
{
    Row = RowFanArt;
    Breadcrumb = 7;
    FAPanel = 5;
    FARow = 2;
    FACol = 1;
    SimilarMovies = {4, 5, 6};
    // Four entries for three titles: a limit taken from this list would let the focus run on to
    // column 3, where there is no title.
    SimilarMovieCovers = {nullptr, nullptr, nullptr, nullptr}; // three covers and the glow
    Key(VK_RIGHT);
    EXPECT_EQ(FACol, 2);
    Key(VK_RIGHT);
    EXPECT_EQ(FACol, 2);
}

TEST_F(TitleScreensKeys, DetailsEnter)
{
    MovieDB.Title[7].Trailers = {{"Trailer", "\\\\server\\trailers\\seven.mkv"}};
    // The space and the ampersand have to be escaped in the address, giving ab%20c%26d. Left as it
    // is, the ampersand would end the parameter after "ab c".
    MovieDB.Title[8].YouTubeTrailerID = "ab c&d";
    // A trailer entry with an empty path counts as none, so the YouTube ID of the same title is
    // used instead.
    MovieDB.Title[9].Trailers = {{"Trailer", ""}};
    MovieDB.Title[9].YouTubeTrailerID = "xyz";
    // Panel, Row and Col give the focused spot. In panel 0, row 1, column 0 plays the title and
    // column 1 its trailer, the title's own file before YouTube. In panel 5, row 2, the column
    // picks the similar title: column 1 of {11, 12, 13} opens 12.
    struct tCase
    {
        int Breadcrumb, Panel, Row, Col;
        QString Host; // empty: the built-in host
        QStringList Expected;
        tRowTypes RowAfter;
    } cases[] = {
        {7, 0, 1, 0, "", {"PlayClick:,7,-1,-1,False"}, RowFanArt},
        {-1, 0, 1, 0, "", {"PlayClick:,3,-1,-1,False"}, RowFanArt},
        {7, 0, 1, 1, "", {"PlayMovieTrailer:\\\\server\\trailers\\seven.mkv"}, RowFanArt},
        {8, 0, 1, 1, "", {"PlayMovieTrailer:https://www.youtube.com/watch?v=ab%20c%26d"}, RowFanArt},
        {9, 0, 1, 1, "videos.example", {"PlayMovieTrailer:https://videos.example/watch?v=xyz"}, RowFanArt},
        {9, 0, 1, 1, "-", {}, RowFanArt}, // no host built in: nothing played
        {3, 0, 1, 1, "", {}, RowFanArt},  // no trailer at all
        {7, 0, 1, 2, "", {}, RowFanArt},
        {7, 2, 2, 0, "", {"ShowActorCrewDetail", "UpdateGlowEffect"}, RowActorCrewDetail},
        {7, 5, 1, 0, "", {"FanArt_SimilarMovies_Label_ToggleWatchedClick"}, RowFanArt},
        {7, 5, 2, 1, "", {"ShowFanArt:12"}, RowFanArt},
        {7, 1, 3, 0, "", {}, RowFanArt},
    };
    for (const auto& c : cases) {
        // The override outlasts a case, so each one starts from the built-in host again.
        ResetBuildHosts();
        // An empty Host already means the built-in one, so the table uses "-" for a build that has
        // no trailer host.
        if (c.Host == "-")
            SetBuildHostOverride(tBuildHost::Trailer, QString());
        else if (!c.Host.isEmpty())
            SetBuildHostOverride(tBuildHost::Trailer, c.Host);
        Row = RowFanArt;
        Breadcrumb = c.Breadcrumb;
        FAPanel = c.Panel;
        FARow = c.Row;
        FACol = c.Col;
        // Neither 0 nor -1, so the case that opens a person's list can show that the selection
        // goes back to the first cover.
        ACIndex = 5;
        SimilarMovies = {11, 12, 13};
        Fakes().Calls.clear();
        Key(VK_RETURN);
        EXPECT_EQ(Calls(), c.Expected) << c.Breadcrumb << " " << c.Panel << "," << c.Row << "," << c.Col;
        EXPECT_EQ(Row, c.RowAfter);
        if (c.RowAfter == RowActorCrewDetail) {
            EXPECT_TRUE(ACIndex == 0 && PrevACIndex == 0 && CoverRowOffset == 0);
        }
    }
    // Keeps the last override from reaching later tests.
    ResetBuildHosts();
}

TEST_F(TitleScreensKeys, ActionPanelActsOnTheTitleShown)
{
    // Back from a person's list leaves its entries behind: the action still concerns the
    // title on the details screen.
    Row = RowActorCrewDetail;
    Breadcrumb = 7;
    ActorCrewTitles = {15, 16};
    // Points at title 16 in the old list. An action that went by this list would hit 16 instead of
    // the 7 on screen.
    ACIndex = 1;
    Key(VK_BACK);
    EXPECT_EQ(Row, RowFanArt);
    FAPanel = 6;
    FARow = 1;
    Fakes().Calls.clear();
    Key(VK_RETURN);
    // first() needs a list that is not empty, so the test stops here if the key did nothing.
    ASSERT_FALSE(Calls().isEmpty());
    // The change comes first and the redraw after it, so that the screen can show the new state.
    EXPECT_EQ(Calls().first(), "ToggleWatchedStatus2:7,-1,-1,-1,-1");
    EXPECT_TRUE(Calls().contains("ShowFanArt:7"));
    FARow = 2;
    Fakes().Calls.clear();
    Key(VK_RETURN);
    EXPECT_EQ(Calls().mid(0, 2), (QStringList{"ToggleWatchList:7", "ShowFanArt:7"}));
    // opened from the list, the list's entry is the title shown
    Row = RowActorCrewDetail;
    // Enter on the list's first entry makes title 15 the breadcrumb, and the action has to follow
    // it.
    ACIndex = 0;
    Key(VK_RETURN);
    EXPECT_EQ(Breadcrumb, 15);
    FAPanel = 6;
    FARow = 1;
    Fakes().Calls.clear();
    Key(VK_RETURN);
    EXPECT_EQ(Calls().first(), "ToggleWatchedStatus2:15,-1,-1,-1,-1");
}

TEST_F(TitleScreensKeys, DetailsBackAndZoom)
{
    // From row 3 of a panel, Back only redraws the same title and stays. From rows 0 and 1 it
    // leaves: box set and series details go back to their cover list, plain details to PrevRow.
    struct tCase
    {
        tRowTypes From;
        int Panel, Row;
        tRowTypes To;
        int BreadcrumbAfter;
        QStringList Expected;
    } cases[] = {
        {RowFanArt, 2, 3, RowFanArt, 7, {"ShowFanArt:7", "UpdateGlowEffect", "UpdateDetails"}},
        // back to the list: drawn again on top of the details (no move of its focus)
        {RowBoxFanArt, 0, 1, RowBoxSetDetail, 7, {"ShowActorCrewDetail", "UpdateGlowEffect", "UpdateDetails"}},
        {RowSeriesFanArt, 2, 0, RowSeriesDetail, 7, {"ShowActorCrewDetail", "UpdateGlowEffect", "UpdateDetails"}},
        {RowFanArt, 0, 1, RowB, -1,
            {"FreeActorCrewCovers", "FreeHeadshots", "UpdateRemote:False,True", "UpdateGlowEffect", "UpdateDetails"}},
    };
    for (const auto& c : cases) {
        Row = c.From;
        PrevRow = RowB;
        Breadcrumb = 7;
        FAPanel = c.Panel;
        FARow = c.Row;
        // The two differ beforehand, so a PrevACIndex of 2 after the key proves that it was taken
        // over from ACIndex.
        ACIndex = 2;
        PrevACIndex = 0;
        Fakes().Calls.clear();
        Key(VK_BACK);
        EXPECT_EQ(Row, c.To) << int(c.From);
        if (c.To == RowBoxSetDetail || c.To == RowSeriesDetail) {
            EXPECT_EQ(PrevACIndex, 2);
        }
        EXPECT_EQ(Breadcrumb, c.BreadcrumbAfter);
        EXPECT_EQ(Calls(), c.Expected) << int(c.From);
        // Leaving for the main list clears the cover selection along with the breadcrumb; going
        // back to a cover list keeps it.
        EXPECT_EQ(ACIndex, c.To == RowB ? -1 : 2);
    }
    // Enter is the only one of the tested keys that leaves a zoom, and it returns to the details
    // screen the zoom belongs to. Even Back is ignored.
    const tRowTypes zooms[][2] = {
        {RowFanArtZoom, RowFanArt}, {RowSeriesFanArtZoom, RowSeriesFanArt}, {RowBoxFanArtZoom, RowBoxFanArt}};
    for (const auto& z : zooms) {
        Row = z[0];
        Fakes().Calls.clear();
        for (quint16 k : {VK_LEFT, VK_UP, VK_BACK})
            Key(k);
        EXPECT_EQ(Row, z[0]);
        EXPECT_TRUE(Calls().isEmpty());
        Key(VK_RETURN);
        EXPECT_EQ(Row, z[1]);
    }
}

TEST_F(TitleScreensKeys, CoverListMoves)
{
    ActorCrewTitles.clear();
    // Fourteen covers at six to a row make two full rows and a third with only 12 and 13.
    for (int i = 0; i < 14; ++i)
        ActorCrewTitles.append(i);
    // Up and Down move by six, and a move that would leave the list is dropped rather than
    // clamped. From 7, Down reaches 13; from 8 it would be 14, so the focus stays. From 5, Up
    // would be -1 and stays too.
    struct tCase
    {
        int From;
        quint16 Key;
        int To;
    } cases[] = {
        {0, VK_LEFT, 0},
        {1, VK_LEFT, 0},
        {13, VK_RIGHT, 13},
        {12, VK_RIGHT, 13},
        {5, VK_UP, 5},
        {6, VK_UP, 0},
        {7, VK_DOWN, 13},
        {8, VK_DOWN, 8},
        {2, VK_DOWN, 8},
    };
    // The three cover lists share one set of moves, so every case runs on each of them.
    for (tRowTypes row : {RowActorCrewDetail, RowSeriesDetail, RowBoxSetDetail})
        for (const auto& c : cases) {
            Row = row;
            ACIndex = c.From;
            // A value no move can produce. If it is still there afterwards, the key left the
            // previous position alone, as it must when nothing moved.
            PrevACIndex = 99;
            Fakes().Calls.clear();
            Key(c.Key);
            EXPECT_EQ(ACIndex, c.To) << c.From << " " << c.Key;
            const bool moved = c.To != c.From;
            EXPECT_EQ(PrevACIndex, moved ? c.From : 99);
            EXPECT_EQ(Calls(), moved ? QStringList{"ShowActorCrewDetail"} : QStringList{});
        }
}

TEST_F(TitleScreensKeys, CoverListEnterAndBack)
{
    // Out of order on purpose: entry 2 is title 17, so a breadcrumb of 2 would show that the
    // position was used instead of the title.
    ActorCrewTitles = {9, 4, 17};
    const tRowTypes opens[][2] = {
        {RowBoxSetDetail, RowBoxFanArt}, {RowSeriesDetail, RowSeriesFanArt}, {RowActorCrewDetail, RowFanArt}};
    for (const auto& o : opens) {
        Row = o[0];
        ACIndex = 2;
        // Focus left over from an earlier title. Opening a title has to put it back to panel 0,
        // row 1, column 0.
        FARow = 0;
        FAPanel = 3;
        Fakes().Calls.clear();
        Key(VK_RETURN);
        EXPECT_EQ(Row, o[1]);
        EXPECT_EQ(Breadcrumb, 17);
        EXPECT_TRUE(FARow == 1 && FACol == 0 && FAPanel == 0);
        EXPECT_EQ(Calls(), QStringList{"ShowFanArt:17"});
    }
    // an empty list opens nothing
    Row = RowBoxSetDetail;
    ActorCrewTitles.clear();
    // The selection that goes with an empty list; Enter must not look up an entry with it.
    ACIndex = -1;
    Fakes().Calls.clear();
    Key(VK_RETURN);
    EXPECT_EQ(Row, RowBoxSetDetail);
    EXPECT_TRUE(Calls().isEmpty());

    // A person's list goes back to the details screen and redraws the title only if there is a
    // breadcrumb. Box sets and series return to PrevRow whatever the breadcrumb is, and of the two
    // only the box set loads covers again, from ItemIndex 4.
    struct tBack
    {
        tRowTypes From;
        int Breadcrumb;
        tTGXModes Mode;
        tRowTypes To;
        QStringList Expected;
    } backs[] = {
        {RowActorCrewDetail, 7, Movie, RowFanArt, {"ShowFanArt:7", "UpdateGlowEffect"}},
        {RowActorCrewDetail, -1, Movie, RowFanArt, {"FreeActorCrewCovers", "UpdateGlowEffect"}},
        {RowBoxSetDetail, 7, Movie, RowC, {"FreeActorCrewCovers", "FreeHeadshots", "UpdateGlowEffect", "LoadDVDCovers:4"}},
        {RowSeriesDetail, 7, Movie, RowC, {"FreeActorCrewCovers", "FreeHeadshots", "UpdateGlowEffect"}},
    };
    for (const auto& b : backs) {
        Row = b.From;
        PrevRow = RowC;
        Breadcrumb = b.Breadcrumb;
        ItemIndex = 4;
        TGXMode = b.Mode;
        Fakes().Calls.clear();
        Key(VK_BACK);
        EXPECT_EQ(Row, b.To);
        EXPECT_EQ(Calls(), b.Expected) << int(b.From);
    }
}

TEST_F(TitleScreensKeys, SeriesRow)
{
    // With three seasons the valid positions are 1 to 3, as position 0 belongs to "View Discs".
    MovieDB.Title[3].Season.resize(3);
    // Positions count from 1 but the banners from 0, so Enter on position 3 clicks Banner_2.
    struct tCase
    {
        int From;
        quint16 Key;
        int To;
        QStringList Expected;
    } cases[] = {
        {0, VK_UP, 0, {}},
        // the series has no disc titles, so no "View Discs" above its first season: Up stays
        {1, VK_UP, 1, {}},
        {2, VK_UP, 1, {"ShowTVSeries"}},
        {3, VK_DOWN, 3, {}},
        {2, VK_DOWN, 3, {"ShowTVSeries"}},
        {0, VK_LEFT, 0, {}},
        {0, VK_RETURN, 0, {"Series_Rectangle_ViewDiscsClick:Series_Rectangle_ViewDiscs", "UpdateRemote:True,False"}},
        {3, VK_RETURN, 3, {"Series_Rectangle_ViewDiscsClick:Banner_2"}},
    };
    for (const auto& c : cases) {
        Row = RowSeries;
        SeasonIndex = c.From;
        Fakes().Calls.clear();
        Key(c.Key);
        EXPECT_EQ(SeasonIndex, c.To);
        EXPECT_EQ(Calls(), c.Expected) << c.From << " " << c.Key;
    }
    Row = RowSeries;
    PrevRow = RowD;
    // Set so that Back can be seen to clear both the breadcrumb and the cover selection on its way
    // to PrevRow.
    Breadcrumb = 3;
    ACIndex = 0;
    Fakes().Calls.clear();
    Key(VK_BACK);
    EXPECT_EQ(Row, RowD);
    EXPECT_EQ(Breadcrumb, -1);
    EXPECT_EQ(ACIndex, -1);
    EXPECT_EQ(Calls(), (QStringList{"FreeSeaBanners", "UpdateGlowEffect"}));
}

TEST_F(TitleScreensKeys, SeasonRow)
{
    MovieDB.Title[3].Season.resize(2);
    // Only the second season has episodes, so a wrong season index would find no row to move in.
    MovieDB.Title[3].Season[1].Episodes.resize(4);
    // Season positions count from 1, so this is Season[1] and appears as the 1 in the PlayClick
    // call.
    SeasonIndex = 2;
    // Unlike seasons, episodes count from 0: with four of them the last position is 3, and Enter
    // on 2 plays episode 2.
    struct tCase
    {
        int From;
        quint16 Key;
        int To;
        QStringList Expected;
    } cases[] = {
        {0, VK_UP, 0, {}},
        {2, VK_UP, 1, {"ShowTVSeason"}},
        {3, VK_DOWN, 3, {}},
        {2, VK_DOWN, 3, {"ShowTVSeason"}},
        {2, VK_RETURN, 2, {"PlayClick:,3,1,2,False"}},
    };
    for (const auto& c : cases) {
        Row = RowSeason;
        EpisodeIndex = c.From;
        Fakes().Calls.clear();
        Key(c.Key);
        EXPECT_EQ(EpisodeIndex, c.To);
        EXPECT_EQ(Calls(), c.Expected) << c.From << " " << c.Key;
    }
    // Back fades the series frames in again
    Row = RowSeason;
    // The season screen's state is set up by hand, since the routine that draws it is only
    // recorded: its frame is shown and the two series frames are hidden.
    form->FindScreen<tSeriesScreen>()->Controls().ImageSeriesBackground->SetVisible(true);
    form->FindScreen<tSeriesScreen>()->Controls().Season_Image_Frame->SetVisible(true);
    form->FindScreen<tSeriesScreen>()->Controls().Season_Image_Frame->SetOpacity(1);
    form->FindScreen<tSeriesScreen>()->Controls().Series_Image_Details_Frame->SetVisible(false);
    form->FindScreen<tSeriesScreen>()->Controls().Series_Image_BannerFrame->SetVisible(false);
    Fakes().Calls.clear();
    Key(VK_BACK);
    EXPECT_EQ(Row, RowSeries);
    EXPECT_FALSE(form->FindScreen<tSeriesScreen>()->Controls().Season_Image_Frame->isVisible());
    // The fade is finished by the time Key returns. The opacity is a computed fraction, hence the
    // small tolerance.
    EXPECT_NEAR(form->FindScreen<tSeriesScreen>()->Controls().Series_Image_Details_Frame->Opacity(), 1.0, 1e-6);
    EXPECT_NEAR(form->FindScreen<tSeriesScreen>()->Controls().Series_Image_BannerFrame->Opacity(), 1.0, 1e-6);
    EXPECT_TRUE(form->FindScreen<tSeriesScreen>()->Controls().Series_Image_BannerFrame->isVisible());
    EXPECT_EQ(Calls(), QStringList{"ShowTVSeries"});
}

TEST_F(TitleScreensKeys, DiscChooser)
{
    // Two discs take positions 0 and 1; the closing entry is one past them, at 2.
    for (int i = 0; i < 2; ++i)
        DiscLabels.append(new ui::TLabel(form->ScaledLayout, QStringLiteral("DiscLabel_%1").arg(i)));
    // The chooser goes back to the row kept here, not to PrevRow.
    TempRow = RowFanArt;
    Breadcrumb = 6;
    // DiscIndex is also the answer: it keeps the chosen disc after Enter, and is -1 after Back or
    // the closing entry, meaning that nothing is to be played.
    struct tCase
    {
        int From;
        quint16 Key;
        int To;
        QStringList Expected;
        bool Closes;
    } cases[] = {
        {0, VK_UP, 0, {}, false},
        {1, VK_UP, 0, {"ShowSelectDisc:6,-1,False"}, false},
        {1, VK_DOWN, 2, {"ShowSelectDisc:6,-1,False"}, false}, // the closing entry
        {2, VK_DOWN, 2, {}, false},
        {1, VK_RETURN, 1, {}, true},
        {2, VK_RETURN, -1, {}, true}, // the closing entry plays nothing
        {0, VK_BACK, -1, {}, true},
    };
    for (const auto& c : cases) {
        // Set again for each case, because a case that closes the chooser has left this row.
        Row = RowSelectDisc;
        DiscIndex = c.From;
        Fakes().Calls.clear();
        Key(c.Key);
        EXPECT_EQ(DiscIndex, c.To) << c.From << " " << c.Key;
        EXPECT_EQ(Calls(), c.Expected) << c.From << " " << c.Key;
        EXPECT_EQ(Row, c.Closes ? RowFanArt : RowSelectDisc);
    }
}

} // namespace
