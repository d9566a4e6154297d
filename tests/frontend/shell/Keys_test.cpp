// Key scripts through the main form's dispatcher, offscreen, over a small library in memory.
#include "tests/support/FakeServices.h"
#include "frontend/views/movies/FanArtScreenSaver.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/sync/TGX_SyncMovies.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ClockTick.h"
#include "frontend/shell/TGX_MovieViewsService.h"
#include "frontend/data/TGX_PointerLogic.h"
#include "tests/support/FakeSystemEvents.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "tests/support/FakePrompt.h"
#include "platform/Pump.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/support/TempDir.h"
#include "frontend/views/music/MusicMenu.h"
#include "frontend/views/music/MusicListsScreen.h"
#include "frontend/views/music/MusicAlbumScreen.h"
#include "frontend/views/music/NowPlayingScreen.h"
#include "frontend/views/music/SaveAsPlaylistDialog.h"
#include "frontend/shell/TGX_PointerInput.h"
#include "frontend/shell/TGX_TitlePlay.h"
#include "frontend/shell/TGX_PendingKeys.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vk;

namespace {

class KeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Fakes().Reset();
        Settings = tSettings();
        MovieDB = tMovieDB();
        const char* titles[] = {"Alien", "Aliens", "Brazil", "Heat", "heathers", "Lost", "Seinfeld", "Zodiac"};
        SortedTitles.Clear();
        for (int i = 0; i < 8; ++i) {
            tTitle t;
            t.SortTitle = QString::fromLatin1(titles[i]);
            MovieDB.Title.append(t);
            SortedTitles.AddObject(t.SortTitle, i);
        }
        MovieDB.Title[5].TVSeriesParent = true;
        SortedAlbums.Clear();
        int album = 0;
        for (const char* a : {"Abbey Road", "Blue", "Kind of Blue", "Revolver"}) SortedAlbums.AddObject(QString::fromLatin1(a), album++);
        TGXMode = Movie;
        Row = RowA;
        ItemIndex = 0;
        TitleIndex = 0;
        RowCount = 2;
        Breadcrumb = -1;
        ProcessingButton = false;
        Escaped = false;
        TakingABreak = false;
        NowPlaying = false;
        LastNumPress = tArrayLastNumPress();
        PrevSlides = {-1, -1, -1, -1, -1, -1};
        MusicScreenSaverLoading = MusicScreenSaverRunning = LightsOutScreenSaverRunning = false;
        SelGenres.clear();
        SelCats.clear();
        StartupFinished = false;
        clock = 46000.25;
        KeyClock = [this] { return clock; };
        form = new TForm1;
    }
    void TearDown() override
    {
        delete form;
        KeyClock = [] { return DelphiNow(); };
        Fakes().Reset();
    }

    void Key(quint16 code, quint8 shift = 0)
    {
        QChar none(0);
        form->FormKeyDown(nullptr, code, none, shift);
    }
    // A key as the view receives it: through the Qt event adapter.
    void Press(int qtKey, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, qtKey, mods, text);
        QCoreApplication::sendEvent(form, &e);
    }
    int Count(const QString& call) const { return Fakes().Calls.count(call); }
    bool Has(const QString& call) const { return Fakes().Calls.contains(call); }
    QStringList RowKeys() const { return Fakes().Calls.filter("RowKey:"); }

    TestProgramDir dir;
    ScopedScriptedPrompts prompts;
    TForm1* form = nullptr;
    TDateTime clock = 0; // the keys' clock (days)
};
constexpr double kOneSecond = 1.0 / 86400;

} // namespace

TEST_F(KeysTest, TypeAheadSelectsTheFirstMatchingTitle)
{
    Press(Qt::Key_H, "h");
    EXPECT_EQ(LastNumPress.SearchString, "H");
    EXPECT_EQ(ItemIndex, 3); // "Heat"
    EXPECT_EQ(Row, GetRow(3, 2));
    EXPECT_TRUE(Has("ShowSearchStr"));
    EXPECT_TRUE(Has("LoadDVDCovers:3"));
    for (const char* c : {"e", "a", "t", "h"})
        Press(QChar::fromLatin1(c[0]).toUpper().unicode(), c);
    EXPECT_EQ(LastNumPress.SearchString, "Heath");
    EXPECT_EQ(ItemIndex, 4); // "heathers": the match ignores case
    Press(Qt::Key_Q, "q");   // no title: the selection stays
    EXPECT_EQ(ItemIndex, 4);
    EXPECT_EQ(Row, RowA);
}

TEST_F(KeysTest, TypeAheadStartsAgainAfterAPause)
{
    Press(Qt::Key_B, "b");
    clock += 3 * kOneSecond;
    Press(Qt::Key_R, "r");
    EXPECT_EQ(LastNumPress.SearchString, "Br");
    EXPECT_EQ(ItemIndex, 2);
    clock += 4 * kOneSecond;
    Press(Qt::Key_H, "h");
    EXPECT_EQ(LastNumPress.SearchString, "H");
    EXPECT_EQ(ItemIndex, 3);
}

TEST_F(KeysTest, TypeAheadOverAlbumsInMusicMode)
{
    TGXMode = Music;
    Press(Qt::Key_K, "k");
    EXPECT_EQ(ItemIndex, 2);
    EXPECT_TRUE(Has("LoadCDCovers:2"));
}

TEST_F(KeysTest, DigitsTypeLettersOnTheGrid)
{
    Press(Qt::Key_4, "4"); // "4"
    EXPECT_EQ(ItemIndex, 0);
    Press(Qt::Key_4, "4"); // "g", upper-cased as the only letter
    Press(Qt::Key_4, "4"); // "h"
    EXPECT_EQ(LastNumPress.SearchString, "H");
    EXPECT_EQ(ItemIndex, 3);
}

TEST_F(KeysTest, PagingKeysMoveAndClamp)
{
    struct Case
    {
        quint16 key;
        int from;
        int expected;
    };
    // 8 titles, 2 rows: 30 columns = 60 entries, 10 columns = 20 entries
    const Case cases[] = {{VK_OEM_PERIOD, 0, 7}, {VK_OEM_COMMA, 6, 0}, {VK_OEM_6, 1, 7}, {VK_OEM_4, 7, 0},
        {VK_MEDIA_NEXT_TRACK, 2, 7}, {VK_MEDIA_PREV_TRACK, 5, 0}};
    for (const auto& c : cases) {
        Row = RowB;
        ItemIndex = c.from;
        Fakes().Calls.clear();
        Key(c.key);
        EXPECT_EQ(ItemIndex, c.expected) << c.key;
        EXPECT_EQ(Row, GetRow(c.expected, RowCount)) << c.key;
        EXPECT_TRUE(Has(QStringLiteral("LoadDVDCovers:%1").arg(c.expected))) << c.key;
    }
    // off the grid the jump keys do nothing; an empty list keeps entry 0
    Row = RowTop;
    ItemIndex = 3;
    Key(VK_OEM_PERIOD);
    EXPECT_EQ(ItemIndex, 3);
    Row = RowA;
    SortedTitles.Clear();
    Key(VK_OEM_PERIOD);
    EXPECT_EQ(ItemIndex, 0);
}

TEST_F(KeysTest, TrackKeysChangeSongsWhileMusicPlays)
{
    Fakes().AudioChannelState = [] { return 1; };
    ItemIndex = 3;
    Key(VK_MEDIA_NEXT_TRACK);
    Key(VK_MEDIA_PREV_TRACK);
    EXPECT_TRUE(Has("PlayNext:True"));
    EXPECT_TRUE(Has("PlayPrev"));
    EXPECT_EQ(ItemIndex, 3);
    Key(VK_PAUSE);
    Key(VK_MEDIA_STOP);
    EXPECT_TRUE(Has("AudioChannelPause"));
    EXPECT_TRUE(Has("StopMusic"));
}

TEST_F(KeysTest, EveryHotKeyReachesItsHandler)
{
    MovieDB.MyGenres = {"Action", "Drama", "Horror"};
    struct Case
    {
        quint16 key;
        quint8 shift;
        const char* call;
        tRowTypes row = RowA; // the grid's keys are the cover wall's; the icon bar's the main screen's
    };
    const Case cases[] = {
        {'1', ssCtrl, "UpdateMode"},
        {'5', ssCtrl, "UpdateMode"},
        {'9', ssCtrl, "UpdateMode"},
        {'0', ssCtrl, "UpdateModeBar"},
        {'Z', ssCtrl, "Exit_Image_1_SleepClick"},
        {'A', ssCtrl, "SortMovies"},
        {'F', ssCtrl, "UpdateBackground"},
        {'T', ssCtrl, "UpdateGlowEffect"},
        {'M', ssCtrl, "SortMovies"},
        {'D', ssCtrl, "SortMovies"},
        {'O', ssCtrl, "SortMovies"},
        {'U', ssCtrl, "UpdateIcons"},
        {'G', ssCtrl, "ShowGenre"},
        {'S', ssCtrl, "ShowSort"},
        {'E', ssCtrl, "SortMovies"},
        {'W', ssCtrl, "UpdateIcons"},
        {VK_OEM_5, ssCtrl | ssShift, "ShowAdvancedFilters"},
        {VK_OEM_2, ssCtrl | ssShift, "ShowSearch"},
        {'H', ssAlt, "UpdateMode"},
        {'G', ssAlt, "UpdateMode"},
        {'S', ssAlt, "SyncMovies"},
        {VK_ESCAPE, 0, "ToggleWatchedStatus2:0,-1,-1,-1,-1"},
        {VK_RETURN, 0, "RowKey:MainScreen.EnterOK(RowTop)", RowTop},
        {VK_BACK, 0, "RowKey:MainScreen.Back(RowTop)", RowTop},
        {VK_BROWSER_BACK, 0, "RowKey:MainScreen.Back(RowTop)", RowTop},
        {VK_LEFT, 0, "RowKey:MainScreen.Left(RowTop)", RowTop},
        {VK_RIGHT, 0, "RowKey:MainScreen.Right(RowTop)", RowTop},
        {VK_UP, 0, "RowKey:MainScreen.Up(RowTop)", RowTop},
        {VK_DOWN, 0, "RowKey:MainScreen.Down(RowTop)", RowTop},
        {VK_RETURN, 0, "ShowFanArt:0"},
        {VK_RIGHT, 0, "ShiftCoverArt:Right"},
        {VK_DOWN, 0, "ShiftCoverArt:Down"},
        {VK_PLAY, 0, "PlayClick:,0,-1,-1,False"},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        MovieDB.MyGenres = {"Action", "Drama", "Horror"};
        Row = c.row;
        Key(c.key, c.shift);
        EXPECT_TRUE(Has(QLatin1String(c.call))) << c.call << " for key " << c.key << "\n"
                                                << Fakes().Calls.join(", ").toStdString();
        EXPECT_FALSE(ProcessingButton);
    }
}

TEST_F(KeysTest, HotKeysSetTheirState)
{
    Key('5', ssCtrl);
    EXPECT_EQ(NewMode, Link06);
    Key('6', ssCtrl);
    EXPECT_EQ(NewMode, Link08);
    Key('0', ssCtrl);
    EXPECT_EQ(Row, RowMode);
    Row = RowA;
    Key('T', ssCtrl);
    EXPECT_EQ(MediaTypeIndex, 2);
    EXPECT_EQ(static_cast<int>(ShowMediaType), static_cast<int>(mtTV));
    Key('S', ssCtrl);
    EXPECT_EQ(Row, RowSort);
    Row = RowA;
    SearchFilterTitle = "x";
    SelGenres = QStringList{"Drama"};
    ShowWatchList = true;
    Key('E', ssCtrl);
    EXPECT_TRUE(SearchFilterTitle.isEmpty());
    EXPECT_TRUE(SelGenres.isEmpty());
    EXPECT_FALSE(ShowWatchList);
    EXPECT_EQ(AdvFilMaxYear, QDate::currentDate().year() + 1);
    EXPECT_EQ(NewAdvFilMaxYear, QDate::currentDate().year() + 1);
    EXPECT_EQ(MediaTypeIndex, 2) << "clearing the filters leaves the media-type index";
    Key(VK_OEM_2, ssCtrl | ssShift);
    EXPECT_EQ(Row, RowSearch);
    EXPECT_EQ(SearchIndex, 6);
}

TEST_F(KeysTest, CtrlKeysFromTheViewCarryNoCharacter)
{
    Press(Qt::Key_1, "1", Qt::ControlModifier);
    EXPECT_EQ(NewMode, Link01);
    Press(Qt::Key_A, QString(QChar(1)), Qt::ControlModifier); // Ctrl+A types a control character
    EXPECT_EQ(MediaTypeIndex, 0);
    EXPECT_TRUE(LastNumPress.SearchString.isEmpty());
    Press(Qt::Key_Slash, "?", Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Row, RowSearch);
    EXPECT_TRUE(Fakes().Calls.filter("ShowSearchStr").isEmpty()) << "Ctrl+character goes to no type-ahead";
}

TEST_F(KeysTest, HotKeysThatDoNothing)
{
    // Ctrl+backslash and Ctrl+slash need Shift; Ctrl+G without genres; Ctrl letters outside movie mode
    Key(VK_OEM_5, ssCtrl);
    Key(VK_OEM_2, ssCtrl);
    Key('G', ssCtrl);
    Key('C', ssCtrl);
    EXPECT_EQ(Row, RowA);
    TGXMode = Music;
    Key('S', ssCtrl);
    Key('A', ssCtrl);
    EXPECT_EQ(Row, RowA);
    EXPECT_FALSE(Has("SortMovies"));
    EXPECT_FALSE(Has("ShowSort"));
    Key('1', ssCtrl); // digits work in every mode
    EXPECT_TRUE(Has("UpdateMode"));
    Key('S', ssAlt);
    EXPECT_TRUE(Has("SyncMusic"));
}

TEST_F(KeysTest, WatchListStarOnTheGrid)
{
    TitleIndex = 2;
    ItemIndex = 3;
    QChar star('*');
    quint16 zero = 0;
    form->FormKeyDown(nullptr, zero, star, 0);
    EXPECT_TRUE(Has("ToggleWatchList:2"));
    EXPECT_TRUE(Has("CreateDVDCover:11,2,False,False")); // 2 rows: column 5 slot 10 + 3 mod 2
}

TEST_F(KeysTest, PlayOpensASeriesInsteadOfPlayingIt)
{
    TitleIndex = 5; // a TV series
    Key(VK_PLAY);
    EXPECT_FALSE(Has("PlayClick:,5,-1,-1,False"));
    Pump(); // the posted Enter arrives: the grid's Enter (the cover wall's) opens the series
    EXPECT_EQ(Row, RowSeriesDetail);
    EXPECT_TRUE(Has("ShowActorCrewDetail"));
    EXPECT_TRUE(RowKeys().isEmpty());
    Fakes().Calls.clear();
    Row = RowSeason;
    SeasonIndex = 2;
    EpisodeIndex = 4;
    Key(VK_MEDIA_PLAY_PAUSE); // nothing playing on the season row: nothing
    EXPECT_FALSE(Fakes().Calls.join(",").contains("PlayClick"));
    Key(VK_PLAY);
    EXPECT_TRUE(Has("PlayClick:,5,1,4,False"));
}

TEST_F(KeysTest, KeysInRowPauseAreDropped)
{
    Row = RowPause;
    Fakes().AudioChannelState = [] { return 1; };
    for (quint16 k : {VK_LEFT, VK_RETURN, VK_PLAY, VK_MEDIA_NEXT_TRACK, VK_PAUSE})
        Key(k);
    Key('1', ssCtrl);
    QChar a('a');
    quint16 zero = 0;
    form->FormKeyDown(nullptr, zero, a, 0);
    EXPECT_TRUE(RowKeys().isEmpty());
    EXPECT_FALSE(Has("UpdateMode"));
    EXPECT_FALSE(Has("PlayNext:True"));
    EXPECT_FALSE(Has("AudioChannelPause"));
    EXPECT_TRUE(LastNumPress.SearchString.isEmpty());
    EXPECT_EQ(Row, RowPause);
    EXPECT_GE(Count("ResetSlideShow"), 7) << "the screensaver is still woken";
}

TEST_F(KeysTest, AKeyArrivingDuringADispatchRunsAfterItInOrder)
{
    // The Left handler pumps twice, each time with a key waiting; neither runs inside it, both
    // run after it, in the order they came, each once.
    Row = RowTop; // a row of the main screen's handler
    int depth = 0, maxDepth = 0;
    Fakes().RowKey = [&](const QString&, const QString& key, const QString&) {
        Fakes().Calls.append("RowKey:" + key);
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (key == "Left") {
            form->PostKey(VK_RIGHT);
            Pump();
            form->PostKey(VK_UP);
            Pump();
        }
        --depth;
    };
    Key(VK_LEFT);
    EXPECT_EQ(RowKeys(), (QStringList{"RowKey:Left", "RowKey:Right", "RowKey:Up"}));
    EXPECT_EQ(maxDepth, 1);
    EXPECT_FALSE(ProcessingButton);
    Key(VK_DOWN); // afterwards keys work as before
    EXPECT_EQ(RowKeys(), (QStringList{"RowKey:Left", "RowKey:Right", "RowKey:Up", "RowKey:Down"}));
}

TEST_F(KeysTest, KeysWaitingWhenAHandlerLetsKeysThroughGoBeforeTheNextOne)
{
    // The Enter handler takes a key (Right) while it holds the guard, then opens the way for
    // keys (as a picker does while it waits) and a new key (Down) arrives: Right runs first.
    Row = RowTop; // a row of the main screen's handler
    Fakes().RowKey = [&](const QString&, const QString& key, const QString&) {
        Fakes().Calls.append("RowKey:" + key);
        if (key == "EnterOK") {
            form->PostKey(VK_RIGHT);
            Pump();
            ProcessingButton = false;
            form->PostKey(VK_DOWN);
            Pump();
        }
    };
    Key(VK_RETURN);
    EXPECT_EQ(RowKeys(), (QStringList{"RowKey:EnterOK", "RowKey:Right", "RowKey:Down"}));
    EXPECT_FALSE(ProcessingButton);
}

TEST_F(KeysTest, KeysWhileRowPauseKeepsKeysOutAreNotKept)
{
    // The Enter handler runs a fade that keeps every key out (RowPause): a key of that time
    // is dropped, not run afterwards.
    Row = RowTop; // a row of the main screen's handler
    Fakes().RowKey = [&](const QString&, const QString& key, const QString&) {
        Fakes().Calls.append("RowKey:" + key);
        if (key == "EnterOK") {
            Row = RowPause;
            form->PostKey(VK_LEFT);
            Pump();
            Row = RowTop;
        }
    };
    Key(VK_RETURN);
    EXPECT_EQ(RowKeys(), QStringList{"RowKey:EnterOK"});
    Key(VK_UP);
    EXPECT_EQ(RowKeys(), (QStringList{"RowKey:EnterOK", "RowKey:Up"}));
}

TEST_F(KeysTest, AFaultInTheDispatcherIsShownAndReleasesTheGuard)
{
    Fakes().UpdateModeBar = [] { throw EConvertError("bad value"); };
    Key('0', ssCtrl);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->shown.first(), "[FormKeyDown] EConvertError: bad value");
    EXPECT_FALSE(ProcessingButton);
    Fakes().RowKey = [](const QString&, const QString&, const QString&) { throw EReadError("x"); };
    Row = RowTop;
    Key(VK_RETURN);
    Key(VK_LEFT);
    ASSERT_EQ(prompts->shown.size(), 3);
    EXPECT_EQ(prompts->shown.at(1), "[FormKey_EnterOK] Mode =Movie, Row=RowTop, EReadError: x");
    EXPECT_EQ(prompts->shown.at(2), "[FormKeyLeft] EReadError: x");
}

TEST_F(KeysTest, FanArtScreensaverTakesTheFirstKey)
{
    ui::TImage* saver = form->FindScreen<tFanArtScreenSaver>()->Controls().ImageScreenSaver1;
    saver->SetVisible(true);
    PrevSlides = {4, 6, 2, -1, -1, -1};
    PrevSlideFilenames = {"a.jpg", "b.jpg", "c.jpg", "", "", ""};
    Key(VK_LEFT); // the previous slide; the screensaver stays
    EXPECT_TRUE(Has("ShowSlide:6,b.jpg"));
    EXPECT_EQ(PrevSlides[0], 6);
    EXPECT_EQ(PrevSlides[1], 2);
    EXPECT_EQ(PrevSlideFilenames[0], "b.jpg");
    EXPECT_TRUE(saver->isVisible());
    EXPECT_TRUE(form->TimerSlideShow->Enabled());
    Key(VK_DOWN); // any other key only hides it
    EXPECT_FALSE(saver->isVisible());
    EXPECT_TRUE(RowKeys().isEmpty());
}

// A screensaver that has started but not yet put its first picture wholly on screen (no title
// with fan art found, or its picture still fading in) has shown nothing to wake from: the key
// ends it and does its job, and a click goes to what lies under it.
TEST_F(KeysTest, AScreensaverNotYetOnScreenTakesNoKeyAndNoClick)
{
    tFanArtScreenSaver* screen = form->FindScreen<tFanArtScreenSaver>();
    ui::TImage* saver = screen->Controls().ImageScreenSaver1;
    Settings.ScreenSaver = true;
    PrevSlides = {6, -1, -1, -1, -1, -1};
    // The library has no fan art: the screensaver starts and finds no slide.
    screen->TimerSlideShowTimer();
    ASSERT_TRUE(saver->isVisible());
    EXPECT_EQ(saver->Opacity(), 0);
    EXPECT_TRUE(screen->Starting());
    const ui::TControl* under = form->ControlAt(QPointF(960, 540));
    EXPECT_TRUE(under != saver && under != screen->Controls().ImageScreenSaver2) << (under ? under->Name().toStdString() : "");
    Key(VK_DOWN); // the wall's second row
    EXPECT_FALSE(saver->isVisible());
    EXPECT_EQ(Row, RowB);
    EXPECT_EQ(ItemIndex, 1);

    // Half faded in, Enter is the grid's Enter, not the jump to the title of the slide.
    Fakes().Reset();
    saver->SetVisible(true);
    saver->SetOpacity(0.5);
    Key(VK_RETURN);
    EXPECT_FALSE(saver->isVisible());
    EXPECT_EQ(ItemIndex, 1);
    EXPECT_FALSE(Has("LoadDVDCovers:6"));
    EXPECT_EQ(Fakes().Calls.filter("ShowFanArt:").size(), 1) << Fakes().Calls.join(' ').toStdString(); // its details

    // Wholly on screen, the same key only wakes the screens.
    Fakes().Reset();
    Row = RowA;
    ItemIndex = 0;
    saver->SetVisible(true);
    saver->SetOpacity(1);
    EXPECT_TRUE(screen->Showing());
    Key(VK_DOWN);
    EXPECT_FALSE(saver->isVisible());
    EXPECT_EQ(Row, RowA);
    EXPECT_EQ(ItemIndex, 0);
}

TEST_F(KeysTest, EnterOnTheScreensaverJumpsToItsTitle)
{
    ui::TImage* saver = form->FindScreen<tFanArtScreenSaver>()->Controls().ImageScreenSaver1;
    saver->SetVisible(true);
    PrevSlides = {6, -1, -1, -1, -1, -1};
    Row = RowTop;
    Key(VK_RETURN);
    EXPECT_EQ(ItemIndex, 6);
    EXPECT_EQ(Row, RowA);
    EXPECT_TRUE(Has("LoadDVDCovers:6"));
    EXPECT_FALSE(saver->isVisible());
    EXPECT_TRUE(RowKeys().isEmpty());
}

TEST_F(KeysTest, VolumeKeysLeaveTheMusicScreensaver)
{
    MusicScreenSaverRunning = true;
    Settings.MusicScreenSaverMode = 1;
    Key(VK_VOLUME_UP);
    EXPECT_FALSE(Has("HideMusicScreenSaver"));
    EXPECT_FALSE(form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->Enabled());
    Key(VK_LEFT);
    EXPECT_TRUE(Has("HideMusicScreenSaver"));
    EXPECT_TRUE(RowKeys().isEmpty());
    EXPECT_TRUE(form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->Enabled());
    EXPECT_EQ(form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->Interval(), Settings.MusicScreenSaverDelay * 1000);
}

TEST_F(KeysTest, AKeyAfterAnOutsidePlayerRestartsTheAudio)
{
    TakingABreak = true;
    Key(VK_DOWN);
    EXPECT_FALSE(TakingABreak);
    const QStringList calls = Fakes().Calls;
    EXPECT_LT(calls.indexOf("FreeBASS"), calls.indexOf("InitializeBASS"));
}

TEST_F(KeysTest, DetailsTimerFollowsGridKeysInMovieMode)
{
    Key(VK_RIGHT);
    EXPECT_TRUE(form->TimerShowDetails->Enabled());
    Key(VK_BACK); // Back on the grid: no automatic details
    EXPECT_TRUE(Escaped);
    EXPECT_FALSE(form->TimerShowDetails->Enabled());
    TGXMode = Music;
    Key(VK_RIGHT);
    EXPECT_FALSE(form->TimerShowDetails->Enabled());
}

TEST_F(KeysTest, ACharacterKeyArrivesAsCodeThenCharacter)
{
    Fakes().ShowGetUser = [&](bool, bool) {};
    Row = RowGetPIN;
    Press(Qt::Key_7, "7");
    EXPECT_EQ(PIN, "7");
    PIN.clear();
    // Alt+character: the character is swallowed (system character)
    Press(Qt::Key_7, "7", Qt::AltModifier);
    EXPECT_EQ(PIN, "");
}

TEST_F(KeysTest, AClickOnTheRemoteGivesExactlyOneEnter)
{
    // The on-screen remote's OK button, shown.
    auto* ok = form->Find<ui::TImage>("Remote_Image_OK");
    ASSERT_NE(ok, nullptr);
    form->MainBars.Remote_Image_Frame->SetVisible(true);
    form->MainBars.Remote_Image_Frame->BringToFront();
    ok->SetVisible(true);
    Row = RowTop;
    const QPoint at = form->mapFromScene(ok->AbsoluteRect().center());
    QMouseEvent press(QEvent::MouseButtonPress, at, form->viewport()->mapToGlobal(at), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, form->viewport()->mapToGlobal(at), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->viewport(), &press);
    QCoreApplication::sendEvent(form->viewport(), &release);
    EXPECT_TRUE(RowKeys().isEmpty()) << "the key arrives through the queue";
    Pump();
    Pump();
    EXPECT_EQ(RowKeys(), QStringList{"RowKey:MainScreen.EnterOK(RowTop)"});
}

TEST_F(KeysTest, IconClicksWalkUpThenSelect)
{
    auto* icon = form->Find<ui::TImage>("ImageSort");
    ASSERT_NE(icon, nullptr);
    TGXMode = Music;
    Row = RowC;
    ItemIndex = 4;
    icon->Click(); // from a music cover row the focus walks up to the icon bar
    EXPECT_EQ(Row, RowTop);
    EXPECT_EQ(ItemIndex, 2);
    icon->Click(); // a movie-only icon in music mode: nothing
    Pump();
    EXPECT_TRUE(RowKeys().isEmpty());
    TGXMode = Movie;
    IconNum = IconSettings;
    icon->Click();
    EXPECT_EQ(IconNum, IconSort);
    Pump();
    EXPECT_EQ(RowKeys(), QStringList{"RowKey:MainScreen.EnterOK(RowTop)"});
}

TEST_F(KeysTest, GesturesJumpThroughTheDispatcher)
{
    RowCount = 1;
    ItemIndex = 0;
    PerformGesture(*form, static_cast<int>(tGesture::SwipeLeft), "ScaledLayout"); // Right10
    EXPECT_EQ(ItemIndex, 7);
    PerformGesture(*form, static_cast<int>(tGesture::SwipeLeft), "ImageDetailsBlank"); // Left10
    EXPECT_EQ(ItemIndex, 0);
    PerformGesture(*form, static_cast<int>(tGesture::ChevronRight), "ScaledLayout");
    Pump();
    EXPECT_EQ(ItemIndex, 7);
}

TEST_F(KeysTest, MediaKeysReachTheDispatcherAsTheirCodes)
{
    Row = RowFanArt;
    Breadcrumb = 3;
    Press(Qt::Key_MediaPlay); // no hook installed yet: nothing
    EXPECT_FALSE(Has("PlayClick:,3,-1,-1,False"));
    form->FWndProcPrevious = form; // the hook is installed
    int passedOn = 0;
    form->OnPassOn = [&](const TMessage& m) { passedOn += m.Msg == 0x319; };
    Press(Qt::Key_MediaPlay);
    EXPECT_TRUE(Has("PlayClick:,3,-1,-1,False"));
    EXPECT_EQ(passedOn, 1);
    // a remote's play button with device bits set
    Fakes().Calls.clear();
    TMessage m;
    m.Msg = 0x319;
    m.LParam = static_cast<qintptr>((0x8000u | 46u) << 16);
    form->WndProcSubClassed(m);
    EXPECT_TRUE(Has("PlayClick:,3,-1,-1,False"));
    // channel up on the grid moves ten columns
    Row = RowA;
    RowCount = 1;
    ItemIndex = 0;
    Press(Qt::Key_ChannelUp);
    EXPECT_EQ(ItemIndex, 7);
    EXPECT_TRUE(prompts->shown.isEmpty());
    // unsupported commands are shown only with debugging on
    Press(Qt::Key_VolumeUp);
    EXPECT_TRUE(prompts->shown.isEmpty());
    Settings.Debug = true;
    Press(Qt::Key_VolumeUp);
    EXPECT_EQ(prompts->shown, QStringList{"Unsupported Button, value: 10"});
    form->FWndProcPrevious = nullptr;
}

TEST_F(KeysTest, DiscArrivalPlaysOnlyAfterStartup)
{
    form->FWndProcPrevious = form;
    TFakeSystemEvents events;
    form->ConnectSystemEvents(&events);
    emit events.VolumeArrived("/dev/sr0", true);
    EXPECT_FALSE(Has("PlayInsertedDisc:D"));
    StartupFinished = true;
    emit events.VolumeArrived("/dev/sr0", true);
    EXPECT_EQ(Count("PlayInsertedDisc:D"), 1);
    Settings.VCDDriveLetter = "V";
    emit events.VolumeArrived("/dev/sdb1", false); // a USB stick: no drive, which plays nothing
    EXPECT_TRUE(Has("PlayInsertedDisc:"));
    Fakes().Calls.clear();
    Settings.VCDDriveLetter = "E";
    emit events.VolumeArrived("/dev/sr1", true); // the virtual drive's own mount
    NowPlaying = true;
    emit events.VolumeArrived("/dev/sr0", true);
    Settings.PlayInsertedDiscs = false;
    NowPlaying = false;
    emit events.VolumeArrived("/dev/sr0", true);
    EXPECT_TRUE(Fakes().Calls.filter("PlayInsertedDisc").isEmpty());
    form->FWndProcPrevious = nullptr;
}

TEST_F(KeysTest, ResumeWakesTheDevicesFlaggedForIt)
{
    form->FWndProcPrevious = form;
    TFakeSystemEvents events;
    form->ConnectSystemEvents(&events);
    auto& devices = Settings.EventHandlers.WakeOnLAN.Devices;
    devices[2] = {"00:11:22:33:44:55", "NAS", false, false, true};
    devices[5] = {"00:11:22:33:44", "Short", false, false, true};
    devices[7] = {"66:77:88:99:AA:BB", "Other", true, true, false};
    emit events.PrepareForSleep(true);
    EXPECT_TRUE(Fakes().Calls.filter("SendMagicPacket").isEmpty());
    emit events.PrepareForSleep(false);
    EXPECT_EQ(Fakes().Calls.filter("SendMagicPacket"), QStringList{"SendMagicPacket:00:11:22:33:44:55"});
    form->FWndProcPrevious = nullptr;
}

TEST_F(KeysTest, FocusAfterAnOutsidePlayerRestartsTheAudio)
{
    form->FWndProcPrevious = form;
    TakingABreak = true;
    TMessage m;
    m.Msg = 7;
    form->WndProcSubClassed(m);
    EXPECT_FALSE(TakingABreak);
    EXPECT_TRUE(Has("InitializeBASS"));
    form->FWndProcPrevious = nullptr;
}

// While a film plays in the player this program started, neither a key nor the focus coming
// back ends the break: the key waits for the film's end and then does its job, in order.
TEST_F(KeysTest, AFilmOfItsOwnPlayerPlaysOnThroughKeysAndFocus)
{
    bool playing = true;
    Fakes().PlayerRunning = [&] { return playing; };
    Fakes().ForegroundPlayerRunning = [&] { return playing; };
    form->FWndProcPrevious = form;
    TakingABreak = true;
    Row = RowA;
    ItemIndex = 0;
    Key(VK_DOWN);
    Key(VK_DOWN);
    TMessage focus;
    focus.Msg = 7; // WM_SETFOCUS
    form->WndProcSubClassed(focus);
    EXPECT_TRUE(TakingABreak);
    EXPECT_FALSE(Has("InitializeBASS"));
    EXPECT_EQ(QueuedKeyCount(), 2);
    EXPECT_TRUE(RowKeys().isEmpty());
    EXPECT_EQ(ItemIndex, 0);
    // the player ends: the focus back ends the break, and the keys that waited run
    playing = false;
    form->WndProcSubClassed(focus);
    EXPECT_FALSE(TakingABreak);
    EXPECT_TRUE(Has("InitializeBASS"));
    form->RunWaitingKeys();
    EXPECT_EQ(QueuedKeyCount(), 0);
    EXPECT_EQ(ItemIndex, 2); // both Downs, one after the other

    // A configured player runs (perhaps a launcher that hands the film on): a key waits for
    // it, the focus coming back ends the break as ever.
    playing = true;
    Fakes().ForegroundPlayerRunning = [] { return false; };
    TakingABreak = true;
    Key(VK_DOWN);
    EXPECT_TRUE(TakingABreak);
    EXPECT_EQ(QueuedKeyCount(), 1);
    form->WndProcSubClassed(focus);
    EXPECT_FALSE(TakingABreak);
    form->RunWaitingKeys();
    EXPECT_EQ(ItemIndex, 3);
    form->FWndProcPrevious = nullptr;
}

// A key for the film goes to the player's control socket when the player has one and mpv
// knows the key; otherwise it is not the player's.
TEST_F(KeysTest, AKeyForTheFilmGoesToThePlayersControlSocket)
{
    QTemporaryDir runtime;
    const QString socket = runtime.filePath("mpv.sock");
    QLocalServer mpv;
    ASSERT_TRUE(mpv.listen(socket));
    QStringList pressed;
    QObject::connect(&mpv, &QLocalServer::newConnection, [&] {
        QLocalSocket* s = mpv.nextPendingConnection();
        QObject::connect(s, &QLocalSocket::readyRead, [&, s] {
            const QJsonObject o = QJsonDocument::fromJson(s->readLine()).object();
            pressed << o.value("command").toArray().at(1).toString();
            s->write("{\"request_id\":1,\"error\":\"success\"}\n");
        });
    });
    Fakes().PlayerRunning = [] { return true; };
    Fakes().PlayerControlSocket = [&] { return socket; };
    // the socket is answered by this thread: the press waits for it on another
    const auto press = [&](quint16 key, quint8 shift) {
        std::atomic<int> taken{-1};
        std::thread t([&] { taken = form->KeyToPlayer(key, shift) ? 1 : 0; });
        WaitUntil([&] { return taken.load() >= 0; }, 5, 5000);
        t.join();
        return taken.load() == 1;
    };
    EXPECT_FALSE(press(VK_MEDIA_PLAY_PAUSE, 0)); // no film: nothing for the player
    TakingABreak = true;
    EXPECT_TRUE(press(VK_MEDIA_PLAY_PAUSE, 0));
    EXPECT_TRUE(press(VK_RIGHT, ssShift));
    EXPECT_FALSE(press(VK_LWIN, 0)); // a key mpv has no name for
    Fakes().PlayerControlSocket = [] { return QString(); };
    EXPECT_FALSE(press(VK_SPACE, 0)); // a player without a control socket
    EXPECT_EQ(pressed, QStringList({"PLAYPAUSE", "Shift+RIGHT"}));
}

TEST_F(KeysTest, TheFormOwnsEveryTimerWithItsInterval)
{
    struct Case
    {
        const char* name;
        int interval;
        bool enabled;
    };
    const Case cases[] = {{"TimerClock", 100, true}, {"TimerShowDetails", 5000, false},
        {"TimerSlideShow", 1000, false}, {"Timer_MusicScreenSaverUpdate", 45000, false},
        {"Timer_HideCursor", 10000, false}, {"Timer_PhotoViewer", 30, false},
        {"Timer_WOLTimeout", 1000, false}, {"Timer_QHBSync", 10, false},
        {"Timer_RetryQHBSync", 5000, false}, {"Timer_MediaPlayer", 163, false},
        {"TimerCheckForUpdates", 2500, false}};
    for (const auto& c : cases) {
        auto* t = form->findChild<ui::TTimer*>(QLatin1String(c.name));
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->Interval(), c.interval) << c.name;
        EXPECT_EQ(t->Enabled(), c.enabled) << c.name;
    }
    form->TimerSlideShow->SetEnabled(false);
    form->MouseClickResetsScreensavers();
    EXPECT_TRUE(form->TimerSlideShow->Enabled());
    EXPECT_TRUE(form->FindScreen<tNowPlayingScreen>()->ScreenSaverTimer()->Enabled());
    form->Timer_HideCursor->SetEnabled(true);
    form->FormMouseMove(form, 0, 1, 1);
    EXPECT_FALSE(form->Timer_HideCursor->Enabled());
}

TEST_F(KeysTest, ClockAndSearchTextFade)
{
    auto* clockLabel = form->Find<ui::TLabel>("LabelClock");
    ASSERT_NE(clockLabel, nullptr);
    auto* search = form->Find<ui::TLabel>("LabelSearchStr"); // the jump echo of the search band
    ASSERT_NE(search, nullptr);
    search->SetVisible(true);
    LastNumPress.Num[10].Time = clock - 3 * kOneSecond;
    form->TimerClockTimer(form);
    EXPECT_TRUE(clockLabel->Text().contains(':'));
    EXPECT_EQ(clockLabel->Text().count(':'), 1);
    EXPECT_TRUE(search->isVisible()) << "the search text stays while it is fresh";
    LastNumPress.Num[10].Time = clock - 4 * kOneSecond;
    form->TimerClockTimer(form);
    EXPECT_FALSE(search->isVisible());
}

TEST(ClockTick, JustAfterTheNextWholeSecondOrAtTheSearchTextsPace)
{
    const qint64 second = 1'765'800'000'000; // a whole second, in milliseconds since the epoch
    const struct
    {
        bool shown;
        qint64 now;
        int interval;
    } cases[] = {{false, second, 1060}, {false, second + 1, 1059}, {false, second + 500, 560},
        {false, second + 970, 90}, // woken early all the same: again just after the second
        {false, second + 999, 61}, {true, second, 100}, {true, second + 970, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(NextClockTickMs(c.shown, c.now), c.interval) << c.shown << " " << c.now % 1000;
}

TEST_F(KeysTest, TheClockTicksEverySecondAndEveryTenthWhileTheSearchTextWaitsToFade)
{
    auto* search = form->Find<ui::TLabel>("LabelSearchStr");
    ASSERT_NE(search, nullptr);
    ui::TTimer* clockTimer = form->TimerClock;
    form->TimerClockTimer(form);
    EXPECT_GE(clockTimer->Interval(), 61);
    EXPECT_LE(clockTimer->Interval(), 1060);
    EXPECT_TRUE(clockTimer->Enabled());

    // an arrow key on the wall shows the (empty) search text: the tick comes back to 100 ms
    // and the text is faded out by it, as before
    Row = RowTop;
    LastNumPress.Num[10].Time = clock - 4 * kOneSecond;
    Form1 = form; // the views service works on the program's form
    NewMovieViewsService()->ShowSearchStr();
    Form1 = nullptr;
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(clockTimer->Interval(), 100);
    ASSERT_TRUE(WaitUntil([&] { return !search->isVisible(); }, 1, 10000));
    EXPECT_GE(clockTimer->Interval(), 61);
    EXPECT_LE(clockTimer->Interval(), 1060);
}

TEST_F(KeysTest, WorkerCallbacksSetLabelsOnTheUiThread)
{
    auto* status = form->Find<ui::TLabel>("LabelProcessingStatus");
    ASSERT_NE(status, nullptr);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        form->SyncThreadCallback("LabelProcessingStatus=Scanning C:\\Movies a=b"); // blocks until handled
        done = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return done.load(); }, 1, 10000));
    worker.join();
    EXPECT_EQ(status->Text(), "Scanning C:\\Movies a=b");
    // the queued form: runs later on the UI thread, in order
    std::thread queued([&] {
        form->QueueThreadCallback("LabelTotalTitles=12");
        form->QueueThreadCallback("MMXMLParsingRunning=True");
    });
    queued.join();
    EXPECT_FALSE(MMXMLParsingRunning);
    Pump();
    EXPECT_EQ(form->Find<ui::TLabel>("LabelTotalTitles")->Text(), "12");
    EXPECT_TRUE(MMXMLParsingRunning);
    form->ThreadCallbackHandler("MMXMLParsingRunning=Yes");
    EXPECT_FALSE(MMXMLParsingRunning);
}

TEST_F(KeysTest, UnknownWorkerMessagesAreLoggedAndShown)
{
    form->ThreadCallbackHandler("NoEqualsSign");
    form->ThreadCallbackHandler("MovieArtSyncInProgress=True");
    ASSERT_EQ(prompts->shown.size(), 2);
    EXPECT_EQ(prompts->shown.at(0), "Unhandled Message received by Thread Callback Handler:\r\nNoEqualsSign");
    EXPECT_EQ(prompts->shown.at(1),
        "Unhandled Target/Value Message received by Thread Callback Handler:\r\nMovieArtSyncInProgress=True");
    EXPECT_EQ(dir.read("Logs/TGX Thread Error Log.txt"),
        "Unhandled Message received by Thread Callback Handler:\r\nNoEqualsSign\r\n"
        "Unhandled Target/Value Message received by Thread Callback Handler:\r\nMovieArtSyncInProgress=True\r\n");
}

TEST_F(KeysTest, ArtCacheCompletion)
{
    // without an error list only the icon bar is refreshed
    MovieArtSyncInProgress = true;
    form->ThreadCallbackHandler("MovieArtSyncInProgress=False");
    EXPECT_TRUE(Has("UpdateIcons"));
    EXPECT_TRUE(MovieArtSyncInProgress);
    // with errors while a sync error report is on screen: saved, prompt owed
    ArtCacheErrorLog = new QStringList{"one", "two"};
    Row = RowSyncErrors;
    form->ThreadCallbackHandler("MovieArtSyncInProgress=False");
    EXPECT_TRUE(ShowArtCacheErrorPrompt);
    EXPECT_FALSE(MovieArtSyncInProgress);
    EXPECT_EQ(ArtCacheErrorLog, nullptr);
    EXPECT_EQ(dir.read("Logs/TGX Art Caching Error Log.txt"), "one\r\ntwo\r\n");
    EXPECT_EQ(Row, RowSyncErrors);
    // otherwise the prompt opens from the main loop once the window is shown, never inside
    // the wait that delivered the message; it waits for its answer, then the focus comes back
    ArtCacheErrorLog = new QStringList{"three"};
    Row = RowB;
    int prompted = 0;
    Fakes().ShowSyncErrorPrompt = [&](const QString&) {
        ++prompted;
        Row = RowArtCacheErrorPrompt;
        QMetaObject::invokeMethod(
            qApp, [] { SettingsIndex = 1; Row = RowTop; }, Qt::QueuedConnection);
    };
    form->ThreadCallbackHandler("MovieArtSyncInProgress=False");
    EXPECT_EQ(prompted, 0);
    EXPECT_EQ(Row, RowB);
    EXPECT_TRUE(ShowArtCacheErrorPrompt);
    EXPECT_EQ(ArtCacheErrorLog, nullptr);
    EXPECT_FALSE(MovieArtSyncInProgress);
    // not yet shown: the prompt waits
    Startup = true;
    WaitUntil([] { return false; }, 10, 600);
    EXPECT_EQ(prompted, 0);
    Startup = false;
    form->show();
    // inside a wait (a nested loop pumping events) it still waits
    WaitUntil([] { return false; }, 10, 600);
    EXPECT_EQ(prompted, 0);
    // from the main loop it opens
    QEventLoop top;
    QTimer answered;
    QObject::connect(&answered, &QTimer::timeout, &top, [&] {
        if (prompted > 0 && Row == RowB)
            top.quit();
    });
    answered.start(20);
    QTimer::singleShot(10000, &top, &QEventLoop::quit);
    top.exec();
    EXPECT_EQ(prompted, 1);
    EXPECT_EQ(Row, RowB);
    EXPECT_FALSE(ShowArtCacheErrorPrompt);
    form->hide();
}

// The return from the player accounts the title that played, whatever the cursor did
// meanwhile (a play from the phone app, keys pressed during the film) and wherever a sync
// moved the title in the library.
TEST_F(KeysTest, TheWatchEventAtPlaybackReturnGoesToTheTitleThatPlayed)
{
    for (tTitle& t : MovieDB.Title) {
        t.ID = t.SortTitle;
        t.Title = t.SortTitle;
        t.Runtime = 100;
    }
    Settings.AutomarkWatched = false;
    Closing = false;
    struct Case
    {
        const char* what;
        std::function<void()> meanwhile;
        QString recorded;
    } cases[] = {
        {"the cursor moved", [] { TitleIndex = 6, ItemIndex = 4; }, "RecordWatchEvent:2,0,-1,-1,-1"},
        {"a sync re-sorted the library", [] { MovieDB.Title.swapItemsAt(2, 5); TitleIndex = 1; }, "RecordWatchEvent:5,0,-1,-1,-1"},
        {"a sync removed it", [] { MovieDB.Title.removeAt(2); }, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fakes().Calls.clear();
        const QList<tTitle> library = MovieDB.Title;
        Row = RowA;
        TitleIndex = 2;
        SeasonIndex = -1; // a whole title, no episode
        EpisodeIndex = -1;
        TakingABreak = true;
        BreakStarted = Clock().Now();
        QTimer::singleShot(50, [&] {
            c.meanwhile();
            TakingABreak = false;
        });
        tTitlePlay(*form).ProcessBreakReturn(QString());
        const QStringList accounted = Fakes().Calls.filter("WatchEvent:") + Fakes().Calls.filter("ToggleWatchedStatus2:");
        EXPECT_EQ(accounted, c.recorded.isEmpty() ? QStringList() : QStringList{c.recorded}) << prompts->shown.join(QLatin1Char('|')).toStdString();
        MovieDB.Title = library;
    }
}
