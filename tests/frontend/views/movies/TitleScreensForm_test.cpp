// The series, season and title-list screens on an offscreen main form: named controls and
// their places, the selection rules, scrolling, fades, the list's grid and band, focus moves
// that show what a full rebuild shows, clicks, bad input, and screenshots.
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/views/movies/SeriesScreen.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "frontend/views/movies/TGX_TitleScreensLogic.h"
#include "frontend/views/movies/TGX_TitleScreensVars.h"
#include "frontend/views/movies/TitleListScreen.h"
#include "frontend/views/movies/TGX_BrowseRest.h"
#include "frontend/views/common/TGX_PictureCache.h"
#include "platform/PathMap.h"
#include "platform/Pump.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/frontend/views/SkinForm.h"
#include "tests/frontend/views/SkinFixture.h"
#include "tests/support/TestAssertions.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPaintEvent>
#include "tests/platform/ui/WindowPicture.h"

#include <gtest/gtest.h>
#include <iomanip>
#include <memory>

namespace {

class TitleScreensForm : public SkinFormTest
{
protected:
    void SetUp() override
    {
        PrepareProgram();
        Settings.ShowOverlays = true;
        Settings.LocalArt = false;
        TGXMode = Movie;
        MovieDB = tMovieDB();
        StartForm();
        form->SetFill(Qt::black);
        Fakes().Calls.clear();
    }

    int AddTitle(const QString& id, const QString& title, QRgb colour)
    {
        tTitle t;
        t.ID = id;
        t.Title = t.SortTitle = title;
        t.Year = 2000 + MovieDB.Title.size();
        t.Runtime = 90;
        t.Online = true;
        t.MediaType = mtMovie;
        t.Directory = program.path() + "Media/" + id;
        QDir().mkpath(t.Directory);
        t.ImgFolder = "folder.jpg";
        SolidImage(60, 90, colour).save(t.Directory + "/folder.jpg", "JPG", 95);
        MovieDB.Title.append(t);
        return MovieDB.Title.size() - 1;
    }

    // A series of `seasons` seasons of `episodes` episodes; the first `watchedSeasons` are
    // watched, and in the others the first three episodes.
    int AddSeries(int seasons, int episodes, int watchedSeasons)
    {
        const int s = AddTitle("SER", "The Series & Co", qRgb(20, 40, 90));
        tTitle& t = MovieDB.Title[s];
        t.MediaType = mtTV;
        t.TVSeriesParent = true;
        t.SeriesInfo.XMLLoaded = true;
        t.SeriesInfo.FirstAired = "9/22/2004 00:00:00";
        t.SeriesInfo.OrigStatus = "Ended";
        t.SeriesInfo.OrigNetwork = "ABC";
        t.SeriesInfo.OrigCountry = "USA";
        t.SeriesInfo.OrigRunTime = 42;
        t.Genres = {"Drama", "Mystery"};
        t.Runtime = 42;
        t.Description = "Survivors of a plane crash.";
        t.ImgFanArt = "fanart.jpg";
        SolidImage(320, 180, qRgb(60, 90, 60)).save(t.Directory + "/fanart.jpg", "JPG", 90);
        for (int se = 0; se < seasons; ++se) {
            tSeason season;
            season.SeaNum = se + 1;
            for (int e = 0; e < episodes; ++e) {
                tEpisode ep;
                ep.EpiNum = e + 1;
                ep.Name = QStringLiteral("S%1E%2  Episode %3  more").arg(se + 1).arg(e + 1).arg(e + 1);
                ep.FirstAired = QStringLiteral("5/%1/%2").arg(e + 1).arg(2004 + se);
                ep.Rating = "7.5";
                ep.WatchedTGX = se < watchedSeasons || e < 3;
                ep.Runtime = e == 0 ? QString() : "44";
                ep.CastCrew.Actors = {{"Guest One", "", ""}, {"Guest Two", "", ""}};
                ep.CastCrew.Crew.Director = {{"Jack Bender", ""}};
                season.Episodes.append(ep);
            }
            t.Season.append(season);
        }
        return s;
    }

    QImage Shot(const QString& name)
    {
        Pump();
        const QImage shot = form->Grab();
        const QString keep = qEnvironmentVariable("TGX_SCREENSHOT_DIR");
        if (!keep.isEmpty()) {
            QDir().mkpath(keep);
            shot.save(keep + "/" + name + ".png");
        } else {
            shot.save(program.path() + name + ".png");
        }
        return shot;
    }
    ui::TControl* Named(const QString& n) const { return form->FindControl(n); }
    QString Text(const QString& n) const
    {
        const auto* l = form->Find<ui::TLabel>(n);
        return l ? l->Text() : QStringLiteral("<none>");
    }
};

TEST_F(TitleScreensForm, SeriesScreenOpensOnTheFirstUnwatchedSeasonAndScrolls)
{
    TitleIndex = AddSeries(20, 20, 2);
    Row = RowSeries;
    SeasonIndex = -1;
    form->FindScreen<tSeriesScreen>()->Show();
    EXPECT_EQ(SeasonIndex, 3);
    ASSERT_EQ(SeaBanners.size(), 20);
    for (int n : {0, 7, 19}) {
        ui::TControl* b = Named(QStringLiteral("Banner_%1").arg(n));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->X(), 1482);
        EXPECT_EQ(b->Y(), n * 74 + 136);
        EXPECT_FALSE(static_cast<ui::TImage*>(b)->IsEmpty()) << "a generated banner";
    }
    EXPECT_NEAR(SeaBanners[2]->Opacity(), 1.0, 1e-6);
    EXPECT_NEAR(SeaBanners[0]->Opacity(), 0.5, 1e-6);
    EXPECT_NEAR(form->FindScreen<tSeriesScreen>()->Controls().Series_Rectangle_ViewDiscs->Opacity(), 0.5, 1e-6);
    EXPECT_EQ(form->FindScreen<tSeriesScreen>()->Controls().Series_Image_BannerFrame->Y(), 0);
    EXPECT_EQ(form->FindScreen<tSeriesScreen>()->Controls().Series_Image_BannerFrame->Height(), 1688);
    EXPECT_EQ(Text("Series_Label_Title"), "The Series && Co");
    EXPECT_EQ(Text("Series_Label_Years"), "2004-2023");
    EXPECT_EQ(Text("Series_Label_Runtime"), "First Aired 9/22/2004,  42 min,  Drama, Mystery");
    EXPECT_EQ(Text("Series_Label_Located"), "ABC,  USA,  No digital media available");
    EXPECT_EQ(Text("Series_Label_ViewDiscs"), "View Discs");
    EXPECT_TRUE(form->FindScreen<tSeriesScreen>()->Controls().ImageSeriesBackground->isVisible());
    EXPECT_FALSE(form->FindScreen<tSeriesScreen>()->Controls().ImageSeriesBackground->IsEmpty());
    Shot("series_screen_open");

    SeasonIndex = 15;
    form->FindScreen<tSeriesScreen>()->Show();
    EXPECT_EQ(form->FindScreen<tSeriesScreen>()->Controls().Series_Image_BannerFrame->Y(), -608);
    EXPECT_NEAR(SeaBanners[14]->Opacity(), 1.0, 1e-6);
    EXPECT_NEAR(SeaBanners[2]->Opacity(), 0.5, 1e-6);
    Shot("series_screen_season15");

    // a click on another banner selects it, a click on the selected one opens the season
    SeaBanners[4]->Click();
    EXPECT_EQ(SeasonIndex, 5);
    EXPECT_EQ(Row, RowSeries);
    SeaBanners[4]->Click();
    EXPECT_EQ(Row, RowSeason);
    EXPECT_EQ(EpisodeIndex, 3);
}

TEST_F(TitleScreensForm, SeasonScreenListsEpisodesAndFadesIn)
{
    TitleIndex = AddSeries(20, 20, 2);
    MovieDB.Title[TitleIndex].Season[14].Episodes[4].Name = "Tom & Jerry";
    Row = RowSeries;
    SeasonIndex = -1;
    form->FindScreen<tSeriesScreen>()->Show();
    SeasonIndex = 15;
    form->FindScreen<tSeriesScreen>()->Show();
    Row = RowSeason;
    EpisodeIndex = -1;
    form->FindScreen<tSeriesScreen>()->ShowSeason();
    EXPECT_EQ(EpisodeIndex, 3);
    ASSERT_EQ(DiscLabels.size(), 20);
    EXPECT_EQ(Text("EpisodeLabel_0"), "1 - Episode 1");
    EXPECT_EQ(Text("EpisodeLabel_3"), "4 - Episode 4 *");
    EXPECT_EQ(Text("EpisodeLabel_4"), "5 - Tom && Jerry *");
    EXPECT_EQ(DiscLabels[3]->TextSettings().FontColor, QColor(Qt::white));
    EXPECT_EQ(DiscLabels[0]->TextSettings().FontColor, QColor(0x87, 0xCE, 0xFA));
    EXPECT_EQ(DiscLabels[5]->Y(), 5 * 72 + 65);
    EXPECT_EQ(form->FindScreen<tSeriesScreen>()->Controls().Season_Rectangle_Episode->Y(), 3 * 72 + 56);
    EXPECT_TRUE(form->FindScreen<tSeriesScreen>()->Controls().Season_Image_Frame->isVisible());
    EXPECT_NEAR(form->FindScreen<tSeriesScreen>()->Controls().Season_Image_Frame->Opacity(), 1.0, 1e-6);
    EXPECT_FALSE(form->FindScreen<tSeriesScreen>()->Controls().Series_Image_Details_Frame->isVisible());
    EXPECT_EQ(Text("Season_Label_Episode_Title"), "The Series && Co");
    EXPECT_EQ(Text("Season_Label_Episode_SeaEpiNumber"), "Season 15 Episode 4");
    EXPECT_EQ(Text("Season_Label_AirDate"), "5/4/2018,  44");
    EXPECT_EQ(Text("Season_Label_Episode_Name"), "Episode 4");
    EXPECT_EQ(Text("Season_Label_Episode_Cast"), "Guest act by Guest One, Guest Two");
    EXPECT_EQ(Text("Season_Label_Episode_Director"), "Directed by Jack Bender");
    EXPECT_EQ(Text("Season_Label_Episode_Writer"), "");
    EXPECT_EQ(Text("Season_Label_Episode_Number"), "4");
    EXPECT_EQ(Text("Season_Label_Total_Episodes"), "| 20");
    EXPECT_GE(form->FindScreen<tSeriesScreen>()->Controls().Season_Label_Episode_Name->Y(), 292);
    Shot("season_screen");

    EpisodeIndex = 11;
    form->FindScreen<tSeriesScreen>()->ShowSeason();
    EXPECT_EQ(form->FindScreen<tSeriesScreen>()->Controls().Season_Image_EpisodeFrame->Y(), -288);
    EXPECT_EQ(DiscLabels[11]->TextSettings().FontColor, QColor(Qt::white));
    EXPECT_EQ(DiscLabels[3]->TextSettings().FontColor, QColor(0x87, 0xCE, 0xFA));
    // the first episode has no runtime of its own
    EpisodeIndex = 0;
    form->FindScreen<tSeriesScreen>()->ShowSeason();
    EXPECT_EQ(Text("Season_Label_AirDate"), "5/1/2018,  ~42m");

    // clicks: another label selects it, the selected one is played through an Enter
    EnterKeyCounter counter;
    form->installEventFilter(&counter);
    DiscLabels[2]->Click();
    EXPECT_EQ(EpisodeIndex, 2);
    DiscLabels[2]->Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.Enters, 1);
    form->removeEventFilter(&counter);
}

TEST_F(TitleScreensForm, SeriesAndSeasonBadInput)
{
    // no seasons: "View Discs" selected, nothing to scroll
    TitleIndex = AddSeries(0, 0, 0);
    MovieDB.Title[TitleIndex].SeriesInfo.FirstAired = "2004";
    MovieDB.Title[TitleIndex].SeriesInfo.OrigStatus = "ended";
    Row = RowSeries;
    SeasonIndex = -1;
    form->FindScreen<tSeriesScreen>()->Show();
    EXPECT_EQ(SeasonIndex, 0);
    EXPECT_TRUE(SeaBanners.isEmpty());
    EXPECT_EQ(Text("Series_Label_Years"), "?-?");
    EXPECT_NEAR(form->FindScreen<tSeriesScreen>()->Controls().Series_Rectangle_ViewDiscs->Opacity(), 1.0, 1e-6);
    EXPECT_EQ(form->FindScreen<tSeriesScreen>()->Controls().Series_Image_BannerFrame->Y(), 912);

    // 40 seasons, all watched; seasons without episodes; odd dates and ratings
    MovieDB = tMovieDB();
    TitleIndex = AddSeries(40, 2, 40);
    tTitle& t = MovieDB.Title[TitleIndex];
    t.Season[39].Episodes.clear();
    t.Season[1].Episodes[0].FirstAired = "1/1/1753";
    t.Season[1].Episodes[0].Rating = "abc";
    t.Season[1].Episodes[1].FirstAired = "13/45/2004";
    t.Season[1].Episodes[1].Rating = "7,5";
    t.Season[1].Episodes[1].Name = "A  B  C  D";
    SeasonIndex = -1;
    form->FindScreen<tSeriesScreen>()->Show();
    EXPECT_EQ(SeasonIndex, 1);
    EXPECT_EQ(SeaBanners.size(), 40);
    SeasonIndex = 40;
    form->FindScreen<tSeriesScreen>()->Show();
    EXPECT_EQ(form->FindScreen<tSeriesScreen>()->Controls().Series_Image_BannerFrame->Y(), 912 - 40 * 76);
    Row = RowSeason;
    EpisodeIndex = -1;
    form->FindScreen<tSeriesScreen>()->ShowSeason();
    EXPECT_EQ(EpisodeIndex, -1);
    EXPECT_TRUE(DiscLabels.isEmpty());
    EXPECT_EQ(Text("Season_Label_Total_Episodes"), "| 0");
    SeasonIndex = 2;
    EpisodeIndex = -1;
    form->FindScreen<tSeriesScreen>()->ShowSeason();
    EXPECT_EQ(Text("Season_Label_AirDate"), "~42m");
    EXPECT_EQ(Text("EpisodeLabel_1"), "2 - B");
    EpisodeIndex = 1;
    form->FindScreen<tSeriesScreen>()->ShowSeason();
    EXPECT_EQ(Text("Season_Label_AirDate"), "13/45/2004,  44");
    EXPECT_EQ(Text("Season_Label_Episode_Name"), "B");
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join("\n").toStdString();
}

TEST_F(TitleScreensForm, SeriesDiscListAndGrid)
{
    const int s = AddSeries(2, 2, 0);
    for (const char* name : {"Disc 3", "Disc 1", "Disc 2"}) {
        const int d = AddTitle(QStringLiteral("D%1").arg(MovieDB.Title.size()), QString::fromLatin1(name), qRgb(200, 50, 50));
        MovieDB.Title[d].TVSeriesID = "SER";
        MovieDB.Title[d].DiscInfo = {tDiscInfo{}};
    }
    TitleIndex = s;
    Row = RowSeries;
    SeasonIndex = -1;
    form->FindScreen<tSeriesScreen>()->Show();
    EXPECT_EQ(Text("Series_Label_Located"), "ABC,  USA,  located online on 3 discs,  4 Episodes");
    SeasonIndex = 0;
    form->FindScreen<tSeriesScreen>()->ViewDiscsClick("Series_Rectangle_ViewDiscs");
    EXPECT_EQ(Row, RowSeriesDetail);
    EXPECT_EQ(Breadcrumb, s);
    EXPECT_FALSE(form->FindScreen<tSeriesScreen>()->Controls().ImageSeriesBackground->isVisible());
    EXPECT_TRUE(SeaBanners.isEmpty());

    ACIndex = 0;
    PrevACIndex = 0;
    CoverRowOffset = 0;
    form->FindScreen<tTitleListScreen>()->Show();
    ASSERT_EQ(ActorCrewTitles, (QList<int>{s + 2, s + 3, s + 1}));
    EXPECT_EQ(Text("ActorCrewDetail_Label_Name"), "The Series && Co");
    EXPECT_EQ(Text("ActorCrewDetail_Label_Title"), "Disc 1");
    EXPECT_EQ(Text("ActorCrewDetail_Label_TitleNum"), "1");
    EXPECT_EQ(Text("ActorCrewDetail_Label_TotalTitles"), "| 3");
    const int W = CoverProfile.Width;
    ASSERT_GT(W, 0);
    for (int k : {1, 2}) {
        ui::TControl* c = Named(QStringLiteral("Cover_%1").arg(k));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->X(), CoverGridX(W, k));
        EXPECT_EQ(c->Y(), 100);
        EXPECT_EQ(c->Width(), W);
        EXPECT_FALSE(static_cast<ui::TImage*>(c)->IsEmpty());
    }
    EXPECT_NEAR(Named("Cover_0")->Width(), 1.5 * W, 1e-6) << "the focused cover at one and a half times";
    Shot("series_disc_list");
}

TEST_F(TitleScreensForm, CollectionOrderBackdropAndEmptyBoxSet)
{
    const int a = AddTitle("A", "Alpha", qRgb(250, 0, 0));
    const int b = AddTitle("B", "Beta", qRgb(0, 250, 0));
    const int c = AddTitle("C", "Gamma", qRgb(0, 0, 250));
    const int col = AddTitle("COL1", "My Collection", qRgb(90, 90, 90));
    tTitle& t = MovieDB.Title[col];
    t.MediaType = mtCols;
    tMovie m1, m2;
    m1.ID = "c";
    m1.TitleIDs = {"b"};
    m2.ID = "missing";
    m2.TitleIDs = {"A", "a"};
    t.Movie = {m1, m2};
    ArtCacheDir = program.path() + "ArtCache/";
    QDir().mkpath(ArtCacheDir + "COL1");
    SolidImage(192, 108, qRgb(128, 0, 128)).save(ArtCacheDir + "COL1/MovCol-Backdrop.jpg", "JPG", 90);
    TitleIndex = col;
    Row = RowBoxSetDetail;
    ACIndex = PrevACIndex = CoverRowOffset = 0;
    form->FindScreen<tTitleListScreen>()->Show();
    EXPECT_EQ(ActorCrewTitles, (QList<int>{b, c, a, a}));
    EXPECT_TRUE(form->FindScreen<tTitleListScreen>()->Controls().FanArt_Image_ActorCrewCustBackdrop->isVisible());
    EXPECT_EQ(Text("ActorCrewDetail_Label_Title"), "Beta");
    EXPECT_EQ(Text("ActorCrewDetail_Label_TotalTitles"), "| 4");
    Shot("collection_list");

    const int empty = AddTitle("EMPTY", "Empty", qRgb(1, 1, 1));
    MovieDB.Title[empty].SeriesBoxSetParent = true;
    MovieDB.Title[empty].ChildTitles = {"nothing"};
    TitleIndex = empty;
    ACIndex = PrevACIndex = CoverRowOffset = 0;
    form->FindScreen<tTitleListScreen>()->Show();
    EXPECT_TRUE(ActorCrewTitles.isEmpty());
    EXPECT_EQ(ACIndex, -1);
    EXPECT_EQ(PrevACIndex, -1);
    EXPECT_EQ(Named("Cover_0"), nullptr);
    EXPECT_FALSE(form->FindScreen<tTitleListScreen>()->Controls().FanArt_Image_ActorCrewCustBackdrop->isVisible());
    EXPECT_EQ(Text("ActorCrewDetail_Label_Title"), "Empty Box Set");
    EXPECT_EQ(Text("ActorCrewDetail_Label_TitleNum"), "0");
    EXPECT_EQ(Text("ActorCrewDetail_Label_TotalTitles"), "| 0");
    EXPECT_EQ(Text("ActorCrewDetail_Label_Year"), "");
    Shot("empty_box_set");
}

class PersonList : public TitleScreensForm
{
protected:
    void Build(int n)
    {
        for (int i = 0; i < n; ++i) {
            const int t = AddTitle(QStringLiteral("P%1").arg(i), QStringLiteral("Film %1").arg(i, 2, 10, QLatin1Char('0')),
                qRgb((i * 37) % 256, (i * 91) % 256, (i * 53) % 256));
            MovieDB.Title[t].CastCrew.Actors = {{i % 2 ? "Jo Smith" : "Joanna Brown", "", ""}};
        }
        Headshots.Actor = {new ui::TLabel(form->ScaledLayout, "CastName_0")};
        Headshots.Actor[0]->SetText("jo");
        FAPanel = 2;
        FARow = 1;
        FACol = 0;
        Row = RowActorCrewDetail;
        SortMethod = 0;
        ACIndex = PrevACIndex = CoverRowOffset = 0;
    }
    struct tSnapshot
    {
        QList<QRectF> Bounds;
        QList<QImage> Pictures;
        QStringList Band;
        int Offset = 0;
    };
    tSnapshot Snap()
    {
        tSnapshot s;
        for (const auto& c : ActorCrewCovers) {
            // Rows that cannot be on screen have no cover controls.
            if (!c) {
                s.Bounds.append(QRectF());
                s.Pictures.append(QImage());
                continue;
            }
            s.Bounds.append(QRectF(c->X(), c->Y(), c->Width(), c->Height()));
            s.Pictures.append(c->Y() < 1080 ? c->Bitmap() : QImage());
        }
        for (const char* n : {"ActorCrewDetail_Label_Title", "ActorCrewDetail_Label_Year", "ActorCrewDetail_Label_TitleNum",
                 "ActorCrewDetail_Label_TotalTitles", "ActorCrewDetail_Label_Name"})
            s.Band << Text(QString::fromLatin1(n));
        s.Offset = CoverRowOffset;
        return s;
    }
};

TEST_F(PersonList, MovesShowWhatAFullRebuildShows)
{
    Build(40);
    form->FindScreen<tTitleListScreen>()->Show();
    ASSERT_EQ(ActorCrewTitles.size(), 40);
    EXPECT_EQ(Text("ActorCrewDetail_Label_Name"), "jo");
    Shot("person_list");
    const int moves[][2] = {{0, 1}, {1, 7}, {7, 13}, {13, 19}, {19, 25}, {25, 19}, {19, 13}, {13, 7}, {7, 1}, {1, 39}, {39, 33}};
    for (const auto& m : moves) {
        const int offsetBefore = CoverRowOffset;
        PrevACIndex = m[0];
        ACIndex = m[1];
        if (m[0] == 19 && m[1] == 25) // a title's watched state changes between moves
            MovieDB.Title[ActorCrewTitles[24]].WatchedTGX = !MovieDB.Title[ActorCrewTitles[24]].WatchedTGX;
        form->FindScreen<tTitleListScreen>()->Show();
        const tSnapshot kept = Snap();
        // the same move from scratch
        FreeActorCrewCovers();
        PrevACIndex = m[0];
        ACIndex = m[1];
        CoverRowOffset = offsetBefore;
        form->FindScreen<tTitleListScreen>()->Show();
        const tSnapshot fresh = Snap();
        ASSERT_EQ(kept.Bounds, fresh.Bounds) << m[0] << "->" << m[1];
        ASSERT_EQ(kept.Band, fresh.Band) << m[0] << "->" << m[1];
        ASSERT_EQ(kept.Offset, fresh.Offset);
        for (int k = 0; k < kept.Pictures.size(); ++k)
            ASSERT_TRUE(kept.Pictures[k] == fresh.Pictures[k]) << m[0] << "->" << m[1] << " cover " << k;
    }
    Shot("person_list_moved");
}

TEST_F(PersonList, StackedCoversAreDrawnOnlyWhereTheyShow)
{
    Build(60);
    form->FindScreen<tTitleListScreen>()->Show();
    form->show();
    for (int to = 6; to <= 42; to += 6) { // down to row 7: rows 0 to 5 stack at the top
        PrevACIndex = ACIndex;
        ACIndex = to;
        form->FindScreen<tTitleListScreen>()->Show();
    }
    ASSERT_EQ(CoverRowOffset, 6);
    // A stacked cover is drawn only where the cover of the next row leaves it to be seen; the
    // covers of the grid below are drawn whole.
    const auto* stacked = qobject_cast<ui::TImage*>(Named("Cover_8"));
    ASSERT_NE(stacked, nullptr);
    EXPECT_FALSE(stacked->HiddenPart().isEmpty());
    EXPECT_LT(stacked->HiddenPart().top(), 20);
    EXPECT_TRUE(qobject_cast<ui::TImage*>(Named("Cover_44"))->HiddenPart().isEmpty());
    EXPECT_TRUE(qobject_cast<ui::TImage*>(Named("Cover_50"))->HiddenPart().isEmpty());
    // What the window shows is what drawing every cover whole shows.
    const QImage shown = window_picture::FullRepaint(*form);
    EXPECT_TRUE(shown == form->Grab().convertToFormat(QImage::Format_ARGB32));
    // and so after moving back up (the stack gives a row back)
    PrevACIndex = ACIndex;
    ACIndex = 36;
    form->FindScreen<tTitleListScreen>()->Show();
    EXPECT_TRUE(window_picture::FullRepaint(*form) == form->Grab().convertToFormat(QImage::Format_ARGB32));
    Shot("person_list_stacked");
}

namespace {

// The regions a window's paints cover, one per paint.
class tPaintRegions : public QObject
{
public:
    QList<QRegion> Paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Paints.append(static_cast<QPaintEvent*>(event)->region());
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// A move repaints what moves: never the whole window (the list's pages are not stacked anew),
// and nothing once its last frame is out (the covers that grow and shrink are drawn at the
// sizes they rest at in that frame); the window then shows what drawing all of it shows. Moves
// along a row, down and up rows that slide and stack, and a jump of rows.
TEST_F(PersonList, AMoveRepaintsWhatMovesAndNothingAfterItsLastFrame)
{
    Build(60);
    form->FindScreen<tTitleListScreen>()->Show();
    form->show();
    // a first move once the window shows (its first paints take in the whole window)
    ACIndex = 1;
    form->FindScreen<tTitleListScreen>()->Show();
    window_picture::FullRepaint(*form);
    tPaintRegions regions;
    form->viewport()->installEventFilter(&regions);
    const QRegion window(form->viewport()->rect());
    const int moves[][2] = {{1, 2}, {2, 8}, {8, 14}, {14, 20}, {20, 21}, {21, 15}, {15, 9}, {9, 45}, {45, 44}};
    for (const auto& m : moves) {
        PrevACIndex = m[0];
        ACIndex = m[1];
        regions.Paints.clear();
        form->FindScreen<tTitleListScreen>()->Show();
        const qsizetype frames = regions.Paints.size();
        EXPECT_GT(frames, 0) << m[0] << "->" << m[1];
        for (const QRegion& r : std::as_const(regions.Paints))
            EXPECT_NE(r.intersected(window), window) << m[0] << "->" << m[1] << ": the whole window repainted";
        window_picture::Settle();
        EXPECT_EQ(regions.Paints.size(), frames) << m[0] << "->" << m[1] << ": painted after the move's last frame";
        form->viewport()->removeEventFilter(&regions);
        EXPECT_TRUE(window_picture::OnScreen(*form) == window_picture::FullRepaint(*form)) << m[0] << "->" << m[1];
        form->viewport()->installEventFilter(&regions);
    }
    form->viewport()->removeEventFilter(&regions);
}

TEST_F(PersonList, AJumpOfSeveralRowsEndsWhereTheListDrawnAfreshShowsIt)
{
    Build(90);
    tTitleListScreen* list = form->FindScreen<tTitleListScreen>();
    list->Show();
    form->show();
    // Queued presses are taken in one jump: down from the top into the stack, further down,
    // back up out of the stack, up to the first rows, and a single row and a move in the row.
    const int moves[][2] = {{0, 42}, {42, 75}, {75, 13}, {13, 1}, {1, 7}, {7, 8}};
    for (const auto& m : moves) {
        PrevACIndex = m[0];
        ACIndex = m[1];
        list->Show();
        const QImage moved = form->Grab();
        const int offset = CoverRowOffset;
        FreeActorCrewCovers();
        PrevACIndex = ACIndex = m[1];
        CoverRowOffset = offset;
        list->Show();
        ASSERT_EQ(CoverRowOffset, offset);
        ASSERT_TRUE(moved == form->Grab()) << m[0] << "->" << m[1];
    }
    Shot("person_list_after_jumps");
}

TEST_F(PersonList, AtRestAfterALongBrowseOnlyTheCoversInSightAndTheNextMovesAreKept)
{
    Build(150);
    tTitleListScreen* list = form->FindScreen<tTitleListScreen>();
    list->Show();
    form->show();
    // Down to row 20 (the rows above stack at the top, each with its cover), then back up in
    // two jumps (as held keys go): the stacked rows' controls are left spare.
    for (int to = 6; to <= 120; to += 6) {
        PrevACIndex = ACIndex;
        ACIndex = to;
        list->Show();
    }
    for (int to : {60, 13}) {
        PrevACIndex = ACIndex;
        ACIndex = to;
        list->Show();
    }
    auto coverControls = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int n = 0;
        for (const QGraphicsItem* kid : Named("FanArt_Image_ActorCrewDetail")->childItems())
            if (const auto* c = dynamic_cast<const ui::TImage*>(kid); c && c->Name().startsWith("Cover_"))
                ++n;
        return n;
    };
    auto present = [] {
        int n = 0;
        for (const auto& c : ActorCrewCovers)
            n += c ? 1 : 0;
        return n;
    };
    // The jump kept the controls of the rows it showed before (stacked then, below the screen
    // now) with their covers, and left the others spare.
    ASSERT_GT(present(), 60);
    ASSERT_GE(coverControls(), present() + 60);
    const QImage before = form->Grab();
    const tSnapshot shown = Snap();

    ReleaseBrowseMemory();

    // The controls of the rows in sight stay with the row a move down brings on (its cover as
    // drawn ready), and two rows of spare ones; the screen shows what it showed.
    EXPECT_EQ(present(), 30); // rows 0 to 4
    EXPECT_EQ(coverControls(), present() + 12);
    EXPECT_TRUE(form->Grab() == before);
    const tSnapshot kept = Snap();
    for (int k = 0; k < kept.Pictures.size(); ++k)
        ASSERT_TRUE(kept.Pictures[k] == shown.Pictures[k]) << "cover " << k;
    // The decoded pictures kept are those of the covers in sight whole: not the wall's cells
    // under the list, nor the covers stacked at the top (row 0, at offset 1).
    EXPECT_EQ(CoversShownWhole(), 18);
    EXPECT_EQ(CoverControlCount(), 18);
    EXPECT_LE(CoverPictureCache().Count(), 18 + kRestCoverMargin);

    // The moves from here still show what a full rebuild shows: down (a row comes on), and
    // a jump down (spare controls run out and new ones are made).
    for (const auto& m : {std::pair{13, 19}, std::pair{19, 85}}) {
        const int offsetBefore = CoverRowOffset;
        PrevACIndex = m.first;
        ACIndex = m.second;
        list->Show();
        const tSnapshot moved = Snap();
        FreeActorCrewCovers();
        PrevACIndex = m.first;
        ACIndex = m.second;
        CoverRowOffset = offsetBefore;
        list->Show();
        const tSnapshot fresh = Snap();
        ASSERT_EQ(moved.Bounds, fresh.Bounds) << m.first << "->" << m.second;
        for (int k = 0; k < moved.Pictures.size(); ++k)
            ASSERT_TRUE(moved.Pictures[k] == fresh.Pictures[k]) << m.first << "->" << m.second << " cover " << k;
        ReleaseBrowseMemory();
    }

    // A hidden list has no covers in sight.
    Named("FanArt_Image_ActorCrewDetail")->SetVisible(false);
    EXPECT_EQ(CoversShownWhole(), 0);
}

TEST_F(PersonList, RowsSlideAndStack)
{
    Build(30);
    form->FindScreen<tTitleListScreen>()->Show();
    const int H = CoverProfile.Height;
    PrevACIndex = 0;
    ACIndex = 8; // row 0 to row 1: nothing slides
    form->FindScreen<tTitleListScreen>()->Show();
    EXPECT_EQ(CoverRowOffset, 0);
    EXPECT_EQ(Named("Cover_6")->Y() + (Named("Cover_6")->Height() - H) / 2, (H + 20) + 100);
    PrevACIndex = 8;
    ACIndex = 14; // row 1 to row 2: the rows slide up, row 1 joins the stack
    form->FindScreen<tTitleListScreen>()->Show();
    EXPECT_EQ(CoverRowOffset, 1);
    EXPECT_EQ(Named("Cover_7")->Y(), 110);
    EXPECT_EQ(Named("Cover_13")->Y() + (Named("Cover_13")->Height() - H) / 2, CoverGridY(H, 2, 1));
    EXPECT_EQ(Named("Cover_0")->Y(), 100) << std::setprecision(17) << Named("Cover_0")->Y();
    PrevACIndex = 14;
    ACIndex = 8; // back up: the rows slide down
    form->FindScreen<tTitleListScreen>()->Show();
    EXPECT_EQ(CoverRowOffset, 0);
    EXPECT_EQ(Named("Cover_7")->Y(), CoverGridY(H, 1, 1) + (H + 10));
}

TEST_F(PersonList, ClicksAndBadCastRow)
{
    Build(10);
    form->FindScreen<tTitleListScreen>()->Show();
    Named("Cover_4")->Click();
    EXPECT_EQ(ACIndex, 4);
    EXPECT_EQ(PrevACIndex, 0);
    EXPECT_EQ(Text("ActorCrewDetail_Label_TitleNum"), "5");
    EnterKeyCounter counter;
    form->installEventFilter(&counter);
    Named("Cover_4")->Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.Enters, 1);
    form->removeEventFilter(&counter);

    // a cast row past the end of the list: reported, and an empty list
    FARow = 5;
    ACIndex = PrevACIndex = CoverRowOffset = 0;
    form->FindScreen<tTitleListScreen>()->Show();
    EXPECT_TRUE(ActorCrewTitles.isEmpty());
    EXPECT_EQ(Text("ActorCrewDetail_Label_Title"), "Empty Box Set");
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith("[ShowActorCrewDetail] ERangeError: ")) << prompts->shown[0].toStdString();
}

} // namespace
