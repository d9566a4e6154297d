// The sync-error screens on an offscreen main form: a movie sync over a copy of the fixture
// library with one broken document offers its error log; keys and clicks answer the prompt,
// page the viewer and close it; an owed artwork-caching prompt follows; closing the program
// ends the wait. And the two reports written at close.
#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "tests/support/FakeServices.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/sync/TGX_SyncMovies.h"
#include "tests/fixtures/library/MovieSyncSetup.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "tests/support/FakePrompt.h"
#include "platform/Pump.h"
#include "platform/ui/UiColors.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/fixtures/library/LibraryTestKit.h"
#include "tests/support/TempDir.h"
#include "frontend/views/prompts/SyncChooser.h"
#include "frontend/views/prompts/SyncErrors.h"
#include "frontend/shell/TGX_CloseReports.h"
#include "frontend/shell/TGX_LibrarySync.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace vk;

namespace {

// Runs the real movie sync and its screens against a throwaway library, with the remaining
// services recorded by fakes. The screens work through process-wide variables (Row, SettingsIndex,
// Closing and others), so SetUp puts them in a known state before the form is built and TearDown
// clears what a test leaves in them. A sync blocks its caller while a prompt is up, so the tests
// hand their answers to SyncAnswering as a script and check the outcome once it returns.
class SyncScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Translation.resetToEnglish();
        Fakes().Reset();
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
        // Callers that reach the sync through the fakes' hook, rather than calling it directly,
        // get the real sync on this form too.
        Fakes().SyncMovies = [this] { ::SyncMovies(*form); };
        // The tags are never closed, so the document cannot be parsed. It is written after the
        // library is prepared, and it is what makes a full sync in these tests end with an error
        // to show.
        LibraryTestKit::WriteFile(root + "/Movies/Heat/Heat.mmTitle.xml", "<Title><ID>broken");
    }
    void TearDown() override
    {
        // The form goes first, while the globals its screens work on still hold their values.
        delete form;
        // One test ends its sync by setting this flag. Left on, it would cut short the waits of
        // whatever runs next in the same process.
        Closing = false;
        ShowArtCacheErrorPrompt = false;
        PathMap::instance().clear();
        Settings = tSettings();
        MovieDB = tMovieDB();
        Directories.clear();
        OldDirs.clear();
        ErrorLog.clear();
        Fakes().Reset();
    }

    // Sends one key straight to the form's dispatcher with a null character, so only the key code
    // and the shift state can decide what happens.
    void Key(quint16 code, quint8 shift = 0)
    {
        QChar none(0);
        form->FormKeyDown(nullptr, code, none, shift);
    }
    // Runs the script's steps from a timer while the sync waits: each step runs once its
    // row is up. The sync starts from the Alt+S hot key, directly, or from the script itself.
    enum class Start {
        Direct,
        HotKey,
        // The helper starts nothing itself: it only waits until the steps are used up, so one of
        // the steps has to set the sync going.
        Script
    };
    // The timer fires from the event processing that goes on while the sync waits, which is how a
    // step can answer a prompt inside a call that has not returned yet. The list is taken by value
    // because it is consumed step by step.
    void SyncAnswering(QList<QPair<tRowTypes, std::function<void()>>> steps, Start start = Start::Direct)
    {
        QTimer t;
        t.setInterval(1);
        QObject::connect(&t, &QTimer::timeout, [&] {
            // Only the head of the list is compared, so the steps run strictly in order and the
            // same row may occur twice in one script.
            if (!steps.isEmpty() && Row == steps.first().first) {
                // The step leaves the list before it runs. A step may itself start a sync that
                // processes events, and the next tick would otherwise run the same step again.
                auto step = steps.takeFirst().second;
                step();
            }
        });
        t.start();
        if (start == Start::HotKey)
            Key('S', ssAlt);
        else if (start == Start::Direct)
            ::SyncMovies(*form);
        else
            WaitUntil([&] { return steps.isEmpty(); }, 1, 60000);
        // Catches a sync that returned without putting up the expected row. Without this check the
        // expectations inside the unused steps would be skipped silently.
        EXPECT_TRUE(steps.isEmpty()) << steps.size() << " steps never ran";
    }
    ui::TLabel* L(const char* name) const { return form->Find<ui::TLabel>(QString::fromLatin1(name)); }
    // The name must belong to a control on the form, as the lookup result is used without a check.
    bool Shown(const char* name) const { return form->Find<ui::TControl>(QString::fromLatin1(name))->Visible(); }

    // The folder that stands for the program's own directory. The logs the tests write below it
    // are the ones the viewer opens.
    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    // Members outlive TearDown, so the library copy below this folder is still on disk while the
    // form is being deleted.
    QTemporaryDir tmp;
    QString root;
    // Owned by the fixture: made new in SetUp for each test and deleted in TearDown.
    TForm1* form = nullptr;
};

TEST_F(SyncScreens, HotKeySyncOffersTheLogAndTheViewerPagesAndCloses)
{
    // Filled by the viewer step and checked after the sync, when the viewer is already closed.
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
                 Key(VK_UP); // the prompt must be answered: nothing happens
                 Key(VK_BACK);
                 EXPECT_EQ(Row, RowSyncErrorPrompt);
                 // Left moves from NO (1) to YES (0), so the Enter below opens the viewer instead
                 // of ending the prompt.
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
                    // The label holds the whole report as one text with CRLF line ends, so the
                    // split gives the number of lines its height is based on.
                    seen = text->Text().split("\r\n");
                    EXPECT_EQ(text->y(), 40);
                    EXPECT_EQ(text->Height(), seen.size() * 21) << "lines of the log + 3, 21 units each";
                    Key(VK_DOWN); // a short log has one page
                    // The index that chose between YES and NO now counts the viewer's pages,
                    // starting at 0.
                    EXPECT_EQ(SettingsIndex, 0);
                    EXPECT_EQ(text->y(), 40);
                    // Back closes the viewer here; the artwork test closes it with Enter.
                    Key(VK_BACK);
                }}},
        Start::HotKey);
    EXPECT_EQ(Row, RowSync);
    EXPECT_FALSE(Shown("ImageSyncErrorsBackground"));
    EXPECT_FALSE(Shown("Rectangle_Backdrop"));
    // An assertion rather than an expectation, because the next line reads the first element.
    ASSERT_GE(seen.size(), 3);
    EXPECT_EQ(seen[0], QString(40, ' ') + "*** Showing 'TGX Sync Error Log.txt' - Press Enter to close the report ***");
    // The broken document has to be logged exactly once, and under its mapped M: path, not under
    // the temporary folder it really lies in.
    EXPECT_TRUE(seen.filter("[ERROR] Bad XML file: \"M:\\Movies\\Heat\\Heat.mmTitle.xml\"").size() == 1) << seen.join('\n').toStdString();
    EXPECT_FALSE(ProcessingButton);
    EXPECT_EQ(IconNum, IconCats);
    // One unreadable document does not spoil the sync: the other titles are loaded and the
    // snapshot for the next smart sync is written.
    EXPECT_FALSE(MovieDB.Title.isEmpty());
    EXPECT_TRUE(QFile::exists(SmartSyncFile));
}

TEST_F(SyncScreens, NoClickClosesThePromptWithoutTheViewer)
{
    // The click alone answers the prompt; no Enter follows.
    SyncAnswering({{RowSyncErrorPrompt, [&] { L("SyncError_Label_No")->Click(); }}});
    EXPECT_EQ(SettingsIndex, 1);
    EXPECT_EQ(Row, RowSync);
    EXPECT_FALSE(Shown("ImageSyncErrorBackground"));
    // The viewer puts its report into this label, so an empty text shows that it was not opened.
    EXPECT_TRUE(L("SyncErrors_Label_Errors")->Text().isEmpty()) << "the viewer never opened";
}

TEST_F(SyncScreens, YesClickOpensTheViewerAndAnOwedArtworkPromptFollows)
{
    QString artHeader, artFooter;
    // Marks an artwork prompt as owed. The sync has to take it up after its own prompt and viewer
    // are done, and clear the flag.
    ShowArtCacheErrorPrompt = true;
    // The second viewer reads this file, so it must be there before the sync starts.
    program.write("Logs/TGX Art Caching Error Log.txt", "art error\r\n");
    // RowSyncErrors stands in the script twice, once for each log. The artwork prompt between them
    // keeps the last step from running on the first viewer.
    SyncAnswering({{RowSyncErrorPrompt, [&] { L("SyncError_Label_Yes")->Click(); }},
        {RowSyncErrors, [&] { Key(VK_RETURN); }},
        {RowArtCacheErrorPrompt,
            [&] {
                // Both prompts share the same header and footer labels, so the artwork texts are
                // copied while they are up.
                artHeader = L("SyncError_Label_Header")->Text();
                artFooter = L("SyncError_Label_Footer")->Text();
                // NO is preselected again, although the first prompt was answered with YES and the
                // viewer left the index at its first page.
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

TEST_F(SyncScreens, ProgressTextsGoWhenTheSyncIsOverAndStayForAMusicModeLabel)
{
    // Movie mode: "Syncing Titles" and "Sync Complete" leave the screen with the sync.
    QString during;
    // The progress labels are still visible behind the prompt, so they can only be checked from
    // inside the step. Enter takes the preselected NO.
    SyncAnswering({{RowSyncErrorPrompt, [&] {
                        during = L("LabelProcessingStatus")->Text();
                        EXPECT_TRUE(Shown("LabelProcessing"));
                        EXPECT_TRUE(Shown("LabelProcessingStatus"));
                        Key(VK_RETURN);
                    }}});
    EXPECT_EQ(during, Translation->fSyncComplete);
    EXPECT_FALSE(Shown("LabelProcessing"));
    EXPECT_FALSE(Shown("LabelProcessingStatus"));

    // Music mode: the movie sync shows no progress, and leaves the labels as they were.
    TGXMode = Music;
    // A text the sync would have no reason to write, made visible by hand, so any touch by the
    // sync shows up below.
    L("LabelProcessing")->SetText("Music not loaded");
    L("LabelProcessing")->SetVisible(true);
    QFile::remove(SmartSyncFile); // a full sync again, which meets the broken document again
    SyncAnswering({{RowSyncErrorPrompt, [&] { Key(VK_RETURN); }}});
    EXPECT_TRUE(Shown("LabelProcessing"));
    EXPECT_EQ(L("LabelProcessing")->Text(), "Music not loaded");
    TGXMode = Movie;
}

TEST_F(SyncScreens, ClosingTheProgramEndsTheWait)
{
    // Nothing answers the prompt. The flag alone has to end the wait, which is why the row is
    // still the prompt's afterwards.
    SyncAnswering({{RowSyncErrorPrompt, [&] { Closing = true; }}});
    EXPECT_EQ(Row, RowSyncErrorPrompt);
    EXPECT_FALSE(TGX_SyncMovies::MovieSyncInProgress) << "a later sync can run";
    // The fakes record the calls they receive, so the absence of the name proves the view's list
    // was not rebuilt.
    EXPECT_FALSE(Fakes().Calls.contains("SortMovies")) << "the view is not rebuilt while closing";
}

TEST_F(SyncScreens, ImportMessagesReachTheCallbackHandlerInEveryMode)
{
    TGXMode = Music;
    // A known text that the import messages have to replace, even though the library on screen is
    // the music one.
    L("LabelTotalTitles")->SetText("albums");
    SyncAnswering({{RowSyncErrorPrompt, [&] { L("SyncError_Label_No")->Click(); }}});
    EXPECT_TRUE(L("LabelTotalTitles")->Text().startsWith("| ")) << L("LabelTotalTitles")->Text().toStdString();
    EXPECT_FALSE(MMXMLParsingRunning);
    EXPECT_TRUE(DataLoaded) << "outside movie mode the sync itself marks the library loaded";
}

TEST_F(SyncScreens, ViewerPagesALongLogAndStopsAtItsLastPage)
{
    QByteArray log;
    // One hundred lines, which the viewer's own three bring to 103, or 2163 units of height at 21
    // a line.
    for (int i = 0; i < 100; ++i) log += "line " + QByteArray::number(i) + "\r\n";
    program.write("Logs/TGX Sync Error Log.txt", log);
    // Selects which log ShowViewer opens. It is set by hand here because no sync runs in this
    // test.
    ShowErrorType = "MovieSyncErrors";
    // The viewer takes its page number from here, so it has to start at 0.
    SettingsIndex = 0;
    form->FindScreen<tSyncErrorsScreen>()->ShowViewer();
    ui::TLabel* text = L("SyncErrors_Label_Errors");
    EXPECT_EQ(text->Height(), 103 * 21);
    // The text starts at 40 and each page moves it up by 1000: 40, -960, -1960. At -1960 the last
    // 163 of its 2163 units are reached, so the third Down changes nothing.
    const int tops[] = {-960, -1960, -1960};
    for (int top : tops) {
        Key(VK_DOWN);
        EXPECT_EQ(text->y(), top);
    }
    // The index stops with the text. Had it gone on to 3, the Up below would land on -1960 again
    // instead of -960.
    EXPECT_EQ(SettingsIndex, 2);
    Key(VK_UP);
    EXPECT_EQ(text->y(), -960);
    // A missing log is reported, not shown.
    ShowErrorType = "MusicSyncErrors";
    form->FindScreen<tSyncErrorsScreen>()->ShowViewer();
    ASSERT_FALSE(prompts->shown.isEmpty());
    EXPECT_TRUE(prompts->shown.last().startsWith("[ShowSyncErrors] EFOpenError: ")) << prompts->shown.last().toStdString();
    MusicSyncInProgress = true;
    // With a music sync running, closing the viewer goes to PrevRow; after the movie syncs above
    // it went to RowSync.
    PrevRow = RowMusicCat;
    Row = RowSyncErrors;
    Key(VK_RETURN);
    EXPECT_EQ(Row, RowMusicCat) << "during a music sync the viewer returns to the row before it";
    // TearDown does not reset this flag, so it is put back here.
    MusicSyncInProgress = false;
}

// ---- the sync chooser ----------------------------------------------------------------------

TEST_F(SyncScreens, ChooserPaintsItsChoicesAndMovesWithUpAndDown)
{
    // Debug mode changes both the wording and the panel's width, while its left edge stays at 152.
    const struct
    {
        bool debug;
        int width;
        const char* full;
    } looks[] = {{false, 250, "Full Sync"}, {true, 375, "[DEBUG] Full Sync"}};
    for (const auto& look : looks) {
        Settings.Debug = look.debug;
        // Index 2 is Cancel. Show has to paint whatever entry is selected in white and the others
        // in blue.
        ExitIndex = 2;
        Row = RowSyncType;
        form->FindScreen<tSyncChooserScreen>()->Show();
        ui::TControl* panel = form->Find<ui::TControl>("ImageSyncOptions");
        EXPECT_TRUE(panel->Visible());
        EXPECT_EQ(panel->Width(), look.width);
        EXPECT_EQ(panel->x(), 152);
        EXPECT_EQ(L("Sync_Label0_FullSync")->Text(), look.full);
        EXPECT_EQ(L("Sync_Label2_Cancel")->Text(), "Cancel");
        EXPECT_EQ(L("Sync_Label2_Cancel")->FontColor(), QColor(Qt::white));
        EXPECT_EQ(L("Sync_Label0_FullSync")->FontColor().rgba(), ui::claColors::LightSkyBlue);
    }
    Settings.Debug = false;
    // The moves run on from Cancel at 2: Up gives 1, then 0, and stays at 0; Down gives 1, then 2,
    // and stays at 2. Left does nothing.
    const struct
    {
        quint16 key;
        int index;
    } moves[] = {{VK_UP, 1}, {VK_UP, 0}, {VK_UP, 0}, {VK_DOWN, 1}, {VK_DOWN, 2}, {VK_DOWN, 2}, {VK_LEFT, 2}};
    for (const auto& m : moves) {
        Key(m.key);
        EXPECT_EQ(ExitIndex, m.index);
    }
    EXPECT_EQ(L("Sync_Label1_SmartSync")->Text(), "Smart Sync");
    Key(VK_RETURN); // Cancel
    EXPECT_EQ(Row, RowTop);
    EXPECT_FALSE(Shown("ImageSyncOptions"));
    EXPECT_TRUE(QFile::exists(root + "/Movies/Heat/Heat.mmTitle.xml")) << "nothing synced";
    // An empty library after Enter on Cancel shows that no sync ran, since a sync would have
    // filled it.
    EXPECT_TRUE(MovieDB.Title.isEmpty());
}

TEST_F(SyncScreens, FullSyncClickDeletesTheSnapshotSmartSyncKeepsIt)
{
    Settings.UseQHB = false; // no controller: the chooser runs the folder sync
    // Clicks one entry of the chooser and returns when the resulting sync is over, with any error
    // prompt answered by the preselected NO.
    auto sync = [&](const char* label) {
        Row = RowSyncType;
        ExitIndex = 2;
        // Kept apart from the script because a prompt may or may not come, and a scripted step
        // that never ran would fail the test.
        QTimer answerNo; // whenever the error prompt is up
        QObject::connect(&answerNo, &QTimer::timeout, [&] {
            if (Row == RowSyncErrorPrompt) Key(VK_RETURN);
        });
        answerNo.start(1);
        SyncAnswering({{RowSyncType, [&] { L(label)->Click(); }}}, Start::Script);
        // The script counts as used up from the moment the click begins, so it does not tell
        // whether the sync has ended. Both the row and the progress flag have to say so.
        WaitUntil([&] { return Row != RowSyncType && !TGX_SyncMovies::MovieSyncInProgress; }, 1, 60000);
    };
    sync("Sync_Label0_FullSync");
    ASSERT_TRUE(QFile::exists(SmartSyncFile));
    // After a sync this list holds the folders it imported, so a full sync's count is the measure
    // for the other two.
    const int all = Directories.size();
    ASSERT_GT(all, 0);
    sync("Sync_Label1_SmartSync"); // nothing changed: only the broken folder comes again
    EXPECT_LT(Directories.size(), all);
    // Tests the capacity rather than the size, because a list that was merely emptied can keep its
    // memory.
    EXPECT_EQ(OldDirs.capacity(), 0) << "the previous snapshot is not kept once the sync is over";
    sync("Sync_Label0_FullSync"); // the snapshot is deleted first: every folder is imported
    EXPECT_EQ(Directories.size(), all);
    EXPECT_FALSE(Shown("ImageSyncOptions"));
}

TEST_F(SyncScreens, ChooserRunsTheControllerSyncOrTheMusicSync)
{
    // Points the music snapshot at the program folder, where the loop below writes a file of that
    // name.
    MusicSyncFile = ProgramPath("TGX_MusicSync.bin");
    // Choice 0 is the full sync and 1 the smart one. snapshotsKept concerns the music snapshot:
    // only a full music sync deletes it. In the last case a music sync is already running, so
    // nothing starts and the file stays even though a full sync was chosen.
    const struct
    {
        tTGXModes mode;
        bool qhb, musicBusy;
        int choice;
        const char* calls;
        bool snapshotsKept;
    } cases[] = {
        {Movie, true, false, 0, "SyncQHB,SortMovies", true},
        {Movie, true, false, 1, "SyncQHB,SortMovies", true},
        {Music, false, false, 0, "SyncMusic", false},
        {Music, false, false, 1, "SyncMusic", true},
        {Music, false, true, 0, "", true},
    };
    for (const auto& c : cases) {
        // Both files are written again for every case, since the case before may have deleted one.
        program.write("TGX_SmartSync.bin", "old");
        program.write("TGX_MusicSync.bin", "old");
        Settings.UseQHB = c.qhb;
        // Any value other than 0 serves: a full controller sync sets it to 0, and every other case
        // must leave it alone.
        Settings.LastQHBSync = 45000;
        TGXMode = c.mode;
        MusicSyncInProgress = c.musicBusy;
        Row = RowSyncType;
        ExitIndex = c.choice;
        Fakes().Calls.clear();
        Key(VK_RETURN);
        // The anchored pattern keeps these three names only. The joined result also checks their
        // order: the controller sync comes before the list is sorted.
        QStringList calls = Fakes().Calls.filter(QRegularExpression("^(SyncQHB|SortMovies|SyncMusic)$"));
        EXPECT_EQ(calls.join(','), c.calls) << int(c.mode) << c.choice;
        EXPECT_EQ(Settings.LastQHBSync, c.qhb && c.choice == 0 ? 0 : 45000);
        EXPECT_TRUE(QFile::exists(SmartSyncFile)) << "a controller or music sync keeps the movie snapshot";
        EXPECT_EQ(QFile::exists(MusicSyncFile), c.snapshotsKept);
    }
    MusicSyncInProgress = false;
    TGXMode = Movie;
}

// ---- reports at close ------------------------------------------------------------------

TEST_F(SyncScreens, ReportsListOutOfSyncTitlesAndAlbumsByAlbumArtist)
{
    MovieDB = tMovieDB();
    // Only titles whose two watched flags differ belong in the report, so Heat stays out. The
    // report states the WatchedTGX side: Alien is listed as WATCHED and Brazil as NOT WATCHED.
    const struct
    {
        const char* title;
        int num;
        bool mm, tgx;
    } titles[] = {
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
    // The first two albums differ only in the case of their artists and must share one heading, "A
    // & B:", spelled as in the first of them.
    const struct
    {
        QStringList artists;
        const char* album;
        const char* id;
    } albums[] = {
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
    Fakes().SortMovies = [&] {
        ++sorts;
        SortedTitles.Clear();
        // Each entry carries its position in MovieDB.Title, so the reversed list still leads back
        // to the right title. Brazil (1) therefore comes before Alien (0) in the report.
        for (int i = MovieDB.Title.size() - 1; i >= 0; --i) SortedTitles.AddObject(MovieDB.Title[i].Title, i);
    };
    int menu = 0;
    Fakes().SortMusic = [&] {
        // The menu index is noted at the moment of the call, which shows what the report had
        // selected when it asked for the list.
        menu = MusicMenuIndex;
        SortedAlbums.Clear();
        for (int i = 0; i < MusicDB.Albums.size(); ++i) SortedAlbums.AddObject(MusicDB.Albums[i].Album, i);
    };
    // A filter, the watch list and another sort order are switched on, so the report has something
    // to reset before it can list the whole library.
    SearchFilterActors = "someone";
    ShowWatchList = true;
    SortMethod = SortStarsDes;
    // One call writes both reports, the titles' and the albums'.
    OutofSyncTitlesReport();
    EXPECT_EQ(sorts, 1);
    EXPECT_TRUE(SearchFilterActors.isEmpty());
    EXPECT_FALSE(ShowWatchList);
    EXPECT_EQ(SortMethod, SortTitleAsc);
    EXPECT_EQ(GenreFilter, "ShowAll");
    EXPECT_EQ(menu, 8);

    const QStringList movies = QString::fromUtf8(program.read("Logs/TGX Out of Sync Titles Report.txt")).split("\r\n");
    ASSERT_GE(movies.size(), 12);
    EXPECT_EQ(movies[0], QString(80, '*'));
    // Only the start is compared, because the rest of the line varies.
    EXPECT_TRUE(movies[1].startsWith("Tanager Showcase \"Out of Sync Titles\" Report - "));
    // Both prefixes are fifteen characters long: "NOT WATCHED [7]" has no padding, while the
    // shorter "WATCHED" gets a number five wide, so the titles line up.
    EXPECT_EQ(movies.mid(6, 5), (QStringList{"NOT WATCHED [7] Brazil", "WATCHED [   12] Alien", " ", "2 My Movies titles need updating.", " "}));
    EXPECT_EQ(movies[11], "END OF REPORT");
    const QStringList music = QString::fromUtf8(program.read("Logs/Albums sorted by Album Artist Report.txt")).split("\r\n");
    ASSERT_GE(music.size(), 16);
    EXPECT_EQ(music[0], QString(85, '*'));
    // The numbering starts again at 01 under each artist heading.
    EXPECT_EQ(music.mid(6, 10), (QStringList{" ", "A & B:", QString(15, ' ') + "01)  One   (ALBUM_ID = \"id1\")", QString(15, ' ') + "02)  Two   (ALBUM_ID = \"id2\")", " ", "C:", QString(15, ' ') + "01)  Three   (ALBUM_ID = \"id3\")", " ", " ", "END OF REPORT"}));

    // Nothing to reset: the list is not rebuilt again.
    OutofSyncTitlesReport();
    EXPECT_EQ(sorts, 1);
    // TearDown resets MovieDB but not these, so the test clears them itself.
    MusicDB = tAlbums();
    SortedAlbums.Clear();
    SortedTitles.Clear();
}

} // namespace
