// The sync-error screens on an offscreen main form: a movie sync over a copy of the fixture
// library with one broken document offers its error log; keys and clicks answer the prompt,
// page the viewer and close it; an owed artwork-caching prompt follows; closing the program
// ends the wait. And the two reports written at close.
#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/shell/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "frontend/sync/TGX_SyncMovies.h"
#include "tests/fixtures/library/MovieSyncSetup.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/UiColors.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/fixtures/library/LibraryTestKit.h"
#include "TempDir.h"

#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace vk;

namespace {

class SyncScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Translation.resetToEnglish();
        Services().Reset();
        ShellServices().Reset();
        root = tmp.path();
        LibraryTestKit::CopyTree(LibraryTestKit::FixtureDir() + "/tree/Movies", root + "/Movies");
        LibraryTestKit::PrepareMovieSync(root + "/Movies");
        TGXMode = Movie;
        Row = RowA;
        ProcessingButton = false;
        Closing = false;
        MusicSyncInProgress = false;
        ShowArtCacheErrorPrompt = false;
        SettingsIndex = 0;
        form = new TForm1;
        ShellServices().SyncMovies = [this] { form->SyncMovies(); };
        LibraryTestKit::WriteFile(root + "/Movies/Heat/Heat.mmTitle.xml", "<Title><ID>broken");
    }
    void TearDown() override
    {
        delete form;
        Closing = false;
        ShowArtCacheErrorPrompt = false;
        PathMap::instance().clear();
        Settings = tSettings();
        MovieDB = tMovieDB();
        Directories.clear();
        OldDirs.clear();
        ErrorLog.clear();
        Services().Reset();
        ShellServices().Reset();
    }

    void Key(quint16 code, quint8 shift = 0)
    {
        QChar none(0);
        form->FormKeyDown(nullptr, code, none, shift);
    }
    // Runs the script's steps from a timer while the sync waits: each step runs once its
    // row is up. The sync starts from the Alt+S hot key when asked.
    void SyncAnswering(QList<QPair<tRowTypes, std::function<void()>>> steps, bool viaHotKey = false)
    {
        QTimer t;
        t.setInterval(1);
        QObject::connect(&t, &QTimer::timeout, [&] {
            if (!steps.isEmpty() && Row == steps.first().first) {
                auto step = steps.takeFirst().second;
                step();
            }
        });
        t.start();
        if (viaHotKey)
            Key('S', ssAlt);
        else
            form->SyncMovies();
        EXPECT_TRUE(steps.isEmpty()) << steps.size() << " steps never ran";
    }
    ui::TLabel* L(const char* name) const { return form->Find<ui::TLabel>(QString::fromLatin1(name)); }
    bool Shown(const char* name) const { return form->Find<ui::TControl>(QString::fromLatin1(name))->Visible(); }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    QTemporaryDir tmp;
    QString root;
    TForm1* form = nullptr;
};

TEST_F(SyncScreens, HotKeySyncOffersTheLogAndTheViewerPagesAndCloses)
{
    QStringList seen;
    SyncAnswering(
        {{RowSyncErrorPrompt,
          [&] {
              EXPECT_TRUE(Shown("ImageSyncErrorBackground"));
              EXPECT_EQ(L("SyncError_Label_Header")->Text(), "Show Sync Errors?");
              EXPECT_EQ(L("SyncError_Label_Footer")->Text(), "Sync errors have been saved to \"Logs\\TGX Sync Error Log.txt\"");
              EXPECT_EQ(SettingsIndex, 1) << "NO is preselected";
              EXPECT_EQ(L("SyncError_Label_No")->FontColor(), QColor(Qt::white));
              EXPECT_EQ(L("SyncError_Label_Yes")->FontColor().rgba(), ui::claColors::LightSkyBlue);
              Key(VK_UP);   // the prompt must be answered: nothing happens
              Key(VK_BACK);
              EXPECT_EQ(Row, RowSyncErrorPrompt);
              Key(VK_LEFT);
              EXPECT_EQ(SettingsIndex, 0);
              EXPECT_EQ(L("SyncError_Label_Yes")->FontColor(), QColor(Qt::white));
              Key(VK_RETURN);
          }},
         {RowSyncErrors,
          [&] {
              EXPECT_FALSE(Shown("ImageSyncErrorBackground"));
              EXPECT_TRUE(Shown("ImageSyncErrorsBackground"));
              EXPECT_TRUE(Shown("Rectangle_Backdrop"));
              ui::TLabel* text = L("SyncErrors_Label_Errors");
              seen = text->Text().split("\r\n");
              EXPECT_EQ(text->y(), 40);
              EXPECT_EQ(text->Height(), seen.size() * 21) << "lines of the log + 3, 21 units each";
              Key(VK_DOWN);   // a short log has one page
              EXPECT_EQ(SettingsIndex, 0);
              EXPECT_EQ(text->y(), 40);
              Key(VK_BACK);
          }}},
        true);
    EXPECT_EQ(Row, RowSync);
    EXPECT_FALSE(Shown("ImageSyncErrorsBackground"));
    EXPECT_FALSE(Shown("Rectangle_Backdrop"));
    ASSERT_GE(seen.size(), 3);
    EXPECT_EQ(seen[0], QString(40, ' ') + "*** Showing 'TGX Sync Error Log.txt' - Press Enter to close the report ***");
    EXPECT_TRUE(seen.filter("[ERROR] Bad XML file: \"M:\\Movies\\Heat\\Heat.mmTitle.xml\"").size() == 1) << seen.join('\n').toStdString();
    EXPECT_FALSE(ProcessingButton);
    EXPECT_EQ(IconNum, IconCats);
    EXPECT_FALSE(MovieDB.Title.isEmpty());
    EXPECT_TRUE(QFile::exists(SmartSyncFile));
}

TEST_F(SyncScreens, NoClickClosesThePromptWithoutTheViewer)
{
    SyncAnswering({{RowSyncErrorPrompt, [&] { L("SyncError_Label_No")->Click(); }}});
    EXPECT_EQ(SettingsIndex, 1);
    EXPECT_EQ(Row, RowSync);
    EXPECT_FALSE(Shown("ImageSyncErrorBackground"));
    EXPECT_TRUE(L("SyncErrors_Label_Errors")->Text().isEmpty()) << "the viewer never opened";
}

TEST_F(SyncScreens, YesClickOpensTheViewerAndAnOwedArtworkPromptFollows)
{
    QString artHeader, artFooter;
    ShowArtCacheErrorPrompt = true;
    program.write("Logs/TGX Art Caching Error Log.txt", "art error\r\n");
    SyncAnswering({{RowSyncErrorPrompt, [&] { L("SyncError_Label_Yes")->Click(); }},
                   {RowSyncErrors, [&] { Key(VK_RETURN); }},
                   {RowArtCacheErrorPrompt,
                    [&] {
                        artHeader = L("SyncError_Label_Header")->Text();
                        artFooter = L("SyncError_Label_Footer")->Text();
                        EXPECT_EQ(SettingsIndex, 1);
                        Key(VK_LEFT);
                        Key(VK_RETURN);
                    }},
                   {RowSyncErrors,
                    [&] {
                        EXPECT_TRUE(L("SyncErrors_Label_Errors")->Text().contains("'TGX Art Caching Error Log.txt'"));
                        EXPECT_TRUE(L("SyncErrors_Label_Errors")->Text().contains("art error"));
                        Key(VK_RETURN);
                    }}});
    EXPECT_EQ(artHeader, "Show Artwork Caching Errors?");
    EXPECT_EQ(artFooter, "Artwork Caching errors have been saved to \"Logs\\TGX Art Caching Error Log.txt\"");
    EXPECT_FALSE(ShowArtCacheErrorPrompt);
    EXPECT_EQ(Row, RowSync) << "the row before the artwork prompt comes back";
}

TEST_F(SyncScreens, ClosingTheProgramEndsTheWait)
{
    SyncAnswering({{RowSyncErrorPrompt, [&] { Closing = true; }}});
    EXPECT_EQ(Row, RowSyncErrorPrompt);
    EXPECT_FALSE(TGX_SyncMovies::MovieSyncInProgress) << "a later sync can run";
    EXPECT_FALSE(Services().Calls.contains("SortMovies")) << "the view is not rebuilt while closing";
}

TEST_F(SyncScreens, ImportMessagesReachTheCallbackHandlerInEveryMode)
{
    TGXMode = Music;
    L("LabelTotalTitles")->SetText("albums");
    SyncAnswering({{RowSyncErrorPrompt, [&] { L("SyncError_Label_No")->Click(); }}});
    EXPECT_TRUE(L("LabelTotalTitles")->Text().startsWith("| ")) << L("LabelTotalTitles")->Text().toStdString() ;
    EXPECT_FALSE(MMXMLParsingRunning);
    EXPECT_TRUE(DataLoaded) << "outside movie mode the sync itself marks the library loaded";
}

TEST_F(SyncScreens, ViewerPagesALongLogAndStopsAtItsLastPage)
{
    QByteArray log;
    for (int i = 0; i < 100; ++i) log += "line " + QByteArray::number(i) + "\r\n";
    program.write("Logs/TGX Sync Error Log.txt", log);
    ShowErrorType = "MovieSyncErrors";
    SettingsIndex = 0;
    form->ShowSyncErrors();
    ui::TLabel* text = L("SyncErrors_Label_Errors");
    EXPECT_EQ(text->Height(), 103 * 21);
    const int tops[] = {-960, -1960, -1960};
    for (int top : tops) {
        Key(VK_DOWN);
        EXPECT_EQ(text->y(), top);
    }
    EXPECT_EQ(SettingsIndex, 2);
    Key(VK_UP);
    EXPECT_EQ(text->y(), -960);
    // A missing log is reported, not shown.
    ShowErrorType = "MusicSyncErrors";
    form->ShowSyncErrors();
    ASSERT_FALSE(prompts->shown.isEmpty());
    EXPECT_TRUE(prompts->shown.last().startsWith("[ShowSyncErrors] EFOpenError: ")) << prompts->shown.last().toStdString();
    MusicSyncInProgress = true;
    PrevRow = RowMusicCat;
    Row = RowSyncErrors;
    Key(VK_RETURN);
    EXPECT_EQ(Row, RowMusicCat) << "during a music sync the viewer returns to the row before it";
    MusicSyncInProgress = false;
}

// ---- reports at close ------------------------------------------------------------------

TEST_F(SyncScreens, ReportsListOutOfSyncTitlesAndAlbumsByAlbumArtist)
{
    MovieDB = tMovieDB();
    const struct { const char* title; int num; bool mm, tgx; } titles[] = {
        {"Alien", 12, false, true}, {"Brazil", 7, true, false}, {"Heat", 3, true, true}};
    for (const auto& t : titles) {
        tTitle x;
        x.Title = QString::fromLatin1(t.title);
        x.CollectionNum = t.num;
        x.Watched = t.mm;
        x.WatchedTGX = t.tgx;
        MovieDB.Title.append(x);
    }
    MusicDB = tAlbums();
    const struct { QStringList artists; const char* album; const char* id; } albums[] = {
        {{"A", "B"}, "One", "id1"}, {{"a", "b"}, "Two", "id2"}, {{"C"}, "Three", "id3"}};
    for (const auto& a : albums) {
        tMusic m;
        m.AlbumArtist = a.artists;
        m.Album = QString::fromLatin1(a.album);
        m.ID = QString::fromLatin1(a.id);
        MusicDB.Albums.append(m);
    }
    // The views' list builders, in reverse library order so the report's order shows.
    int sorts = 0;
    Services().SortMovies = [&] {
        ++sorts;
        SortedTitles.Clear();
        for (int i = MovieDB.Title.size() - 1; i >= 0; --i) SortedTitles.AddObject(MovieDB.Title[i].Title, i);
    };
    int menu = 0;
    Services().SortMusic = [&] {
        menu = MusicMenuIndex;
        SortedAlbums.Clear();
        for (int i = 0; i < MusicDB.Albums.size(); ++i) SortedAlbums.AddObject(MusicDB.Albums[i].Album, i);
    };
    SearchFilterActors = "someone";
    ShowWatchList = true;
    SortMethod = SortStarsDes;
    form->OutofSyncTitlesReport();
    EXPECT_EQ(sorts, 1);
    EXPECT_TRUE(SearchFilterActors.isEmpty());
    EXPECT_FALSE(ShowWatchList);
    EXPECT_EQ(SortMethod, SortTitleAsc);
    EXPECT_EQ(GenreFilter, "ShowAll");
    EXPECT_EQ(menu, 8);

    const QStringList movies = QString::fromUtf8(program.read("Logs/TGX Out of Sync Titles Report.txt")).split("\r\n");
    ASSERT_GE(movies.size(), 12);
    EXPECT_EQ(movies[0], QString(80, '*'));
    EXPECT_TRUE(movies[1].startsWith("Tanager Showcase \"Out of Sync Titles\" Report - "));
    EXPECT_EQ(movies.mid(6, 5), (QStringList{"NOT WATCHED [7] Brazil", "WATCHED [   12] Alien", " ", "2 My Movies titles need updating.", " "}));
    EXPECT_EQ(movies[11], "END OF REPORT");
    const QStringList music = QString::fromUtf8(program.read("Logs/Albums sorted by Album Artist Report.txt")).split("\r\n");
    ASSERT_GE(music.size(), 16);
    EXPECT_EQ(music[0], QString(85, '*'));
    EXPECT_EQ(music.mid(6, 10), (QStringList{" ", "A & B:", QString(15, ' ') + "01)  One   (ALBUM_ID = \"id1\")",
                                             QString(15, ' ') + "02)  Two   (ALBUM_ID = \"id2\")", " ", "C:",
                                             QString(15, ' ') + "01)  Three   (ALBUM_ID = \"id3\")", " ", " ", "END OF REPORT"}));

    // Nothing to reset: the list is not rebuilt again.
    form->OutofSyncTitlesReport();
    EXPECT_EQ(sorts, 1);
    MusicDB = tAlbums();
    SortedAlbums.Clear();
    SortedTitles.Clear();
}

}   // namespace
