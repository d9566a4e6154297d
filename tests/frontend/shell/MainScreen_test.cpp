// The main screen offscreen, driven by keys through the form's key handler with the real mode,
// bar and navigation code in force: the mode bar and two launcher links, the switch to music
// and back, Back on the icon bar, Enter on the covers, the start-up trace of the first switch,
// and the icon bar over a dark and a light background (screenshots).
#include "frontend/shell/TGX_Main.h"

#include "frontend/data/TGX_Config.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/shell/TGX_ShellServices_Wiring.h"
#include "platform/Pump.h"
#include "platform/ui/UiDefaultSkin.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/support/TestAssertions.h"
#include "tests/support/BuildTree.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeScreenInfo.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"
#include "frontend/shell/TGX_SkinArtLoad.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vk;

namespace {

// Recorded calls are plain strings such as "StartProgram:path|argument|Wait=True", so the part up
// to the colon is enough to count one kind of call, whatever its arguments were.
int CountPrefix(const QStringList& calls, const QString& prefix)
{
    int n = 0;
    for (const QString& c : calls)
        n += c.startsWith(prefix) ? 1 : 0;
    return n;
}

// Much of what these tests drive is global: the mode, the row, the settings and the installed
// services. SetUp therefore gives those it lists fixed starting values before the form exists, and
// a test sets further globals, such as DataLoaded, itself.
class MainScreenForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Translation.resetToEnglish();
        // The skin files go to disk before the form is constructed and the cover art is preloaded,
        // so the picture lookups made later by name have files behind them.
        ui::skin::WriteDefaultSkin(program.path() + "Skins/TGX Default");
        mainScreen = NewMainScreenService();
        // The service is installed as a raw pointer while the fixture keeps ownership. TearDown
        // puts the fakes back before the members are destroyed, so the installed pointer does not
        // outlive the object.
        InstallService(mainScreen.get());
        Fakes().Reset();
        Settings.UseQHB = false;
        Settings.ShowHelp = false;
        // A percentage: 40 gives the opacity 0.4 that the tests expect of a dimmed icon bar.
        Settings.IconBarTrans = 40;
        Settings.DVDRows = 3;
        Settings.CDRows = 3;
        // The link slots are numbered from 1. Emptying them means that a test meets just the links
        // it fills in itself.
        for (int n = 1; n <= tLinks::Count; ++n)
            Settings.Links.Slot(n) = tLink();
        TGXMode = Movie;
        NewMode = Movie;
        Row = RowTop;
        form = new TForm1;
        Form1 = form;
        ::PreLoadCoverArt(*form, false);
    }
    void TearDown() override
    {
        // The form goes first, while Form1 and the services are still in place, and the services
        // are swapped last.
        delete form;
        Form1 = nullptr;
        InstallFakeServices();
    }
    // Calls the handler directly instead of sending a Qt event, so the direct effects of a key are
    // complete on return. What the handler posts for later arrives only when the test calls
    // Pump().
    void Key(quint16 key)
    {
        QChar none(0);
        form->FormKeyDown(form, key, none, 0);
    }
    // With TGX_SCREENSHOT_DIR unset or empty the picture goes to the test's program folder, whose
    // path already ends in a slash. With it set to /tmp/shots, "a.png" becomes /tmp/shots/a.png.
    QString Shots(const QString& name) const
    {
        const QString keep = qEnvironmentVariable("TGX_SCREENSHOT_DIR");
        return (keep.isEmpty() ? program.path() : keep + "/") + name;
    }
    // Copies of a Qt image share one cache key until one of them is changed, so equal keys from
    // IconKey and PictureKey show that an icon displays that very loaded picture, with no pixel
    // comparison.
    qint64 IconKey(int icon) const { return form->MainBars.Icons[icon]->Bitmap().cacheKey(); }
    qint64 PictureKey(const QString& name) const { return form->MainBars.Pictures.value(name).Image().cacheKey(); }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    std::unique_ptr<tMainScreenService> mainScreen;
    TForm1* form = nullptr;
};

// The name is the same for each link built here. A test that depends on the name overwrites fName
// afterwards.
tLink Link(tLinkTypes type, const QString& path, const QString& params = QString())
{
    tLink l;
    l.fType = type;
    l.fName = QStringLiteral("Test link");
    l.fPath = path;
    l.fParams = params;
    return l;
}

} // namespace

TEST_F(MainScreenForm, ModeBarStartsLinksAndSwitchesModes)
{
    // The quotes hold "two words" together as one argument, and the space in the path must not
    // split the program name.
    Settings.Links.Link01 = Link(tLinkTypes::ltCustom_App, "%ProgramFiles%/TestApp/Run App", "--full \"two words\"");
    // The space and the & would break the address apart if it went through a shell or were split
    // like parameters.
    Settings.Links.Link08 = Link(tLinkTypes::ltCustom_URL, "https://example.com/tv guide?a=1&b=2");
    Settings.Links.Link09 = Link(tLinkTypes::ltURL, "file:///etc/passwd");
    // With both libraries marked as loaded the switches end in their normal state: the movie mode
    // sorts its titles and selects IconCats. Compare the wait-limit test, where it ends on
    // IconSettings without sorting.
    DataLoaded = true;
    MusicLoaded = true;
    SortedTitles.AddObject("A", 0);
    // Y is negative while the bar sits above the top edge and 0 when it is open. The value is kept
    // to check that the bar closes to the same place.
    const double hidden = form->ModeBarHiddenY();
    EXPECT_EQ(hidden, -182);

    // Up opens the bar: it slides down to 0 with the movie slot selected.
    Key(VK_UP);
    EXPECT_EQ(Row, RowMode);
    EXPECT_EQ(form->ImageModeBar->Y(), 0);
    EXPECT_EQ(form->MainBars.ModeSlots[Movie]->Bitmap().cacheKey(), PictureKey("ModeBar_Link05_Sel"));

    // The app link: the path token becomes a Linux folder, the parameters two arguments.
    Key(VK_LEFT);
    // Empty slots are passed over. With links 01, 08 and 09 filled in, Left from the movie slot
    // reaches Link01, and Right goes through Music, Link08 and Link09.
    EXPECT_EQ(NewMode, Link01);
    Key(VK_RETURN);
    EXPECT_TRUE(Fakes().Calls.contains("StartProgram:/opt/TestApp/Run App|--full|two words|Wait=True"))
        << Fakes().Calls.join('\n').toStdString();
    EXPECT_EQ(Row, RowTop);
    // A link is not a mode: after it starts, the selection falls back to the current mode and the
    // bar closes.
    EXPECT_EQ(NewMode, Movie);
    EXPECT_EQ(TGXMode, Movie);
    EXPECT_EQ(form->ImageModeBar->Y(), hidden);

    // The web link: the browser gets the address as one argument.
    Fakes().Calls.clear();
    Key(VK_UP);
    Key(VK_RIGHT);
    EXPECT_EQ(NewMode, Music);
    Key(VK_RIGHT);
    EXPECT_EQ(NewMode, Link08);
    Key(VK_RETURN);
    // This is an ASSERT because first() below needs a list that is not empty.
    ASSERT_EQ(CountPrefix(Fakes().Calls, "StartProgram:"), 1) << Fakes().Calls.join('\n').toStdString();
    const QString browser = Fakes().Calls.filter(QRegularExpression("^StartProgram:")).first();
    // Just the end of the call is compared, so the test does not depend on which browser command
    // the machine provides. Unlike the app link, the browser is not waited for.
    EXPECT_TRUE(browser.endsWith("|https://example.com/tv guide?a=1&b=2|Wait=False")) << browser.toStdString();

    // A file: link is refused: nothing starts.
    Fakes().Calls.clear();
    Key(VK_UP);
    // Three steps right from the movie slot: Music, Link08, Link09.
    for (int i = 0; i < 3; ++i)
        Key(VK_RIGHT);
    EXPECT_EQ(NewMode, Link09);
    Key(VK_RETURN);
    EXPECT_EQ(CountPrefix(Fakes().Calls, "StartProgram:"), 0);
    EXPECT_EQ(Row, RowTop);

    // Music and back.
    Fakes().Calls.clear();
    Key(VK_UP);
    Key(VK_RIGHT);
    Key(VK_RETURN);
    EXPECT_EQ(TGXMode, Music);
    EXPECT_EQ(Row, RowMusicMenu);
    // RowCount now follows Settings.CDRows, which SetUp sets to 3.
    EXPECT_EQ(RowCount, 3);
    // The menu is updated both before and after the sort, so the name has to appear twice around
    // SortMusic.
    EXPECT_TRUE(InOrder(Fakes().Calls, {"UpdateMusicMenu", "SortMusic", "UpdateMusicMenu"}));
    // The loop relies on the movie icons being consecutive in the enum, from IconMovieTV to
    // IconWatchList.
    for (int i = IconMovieTV; i <= IconWatchList; ++i) {
        EXPECT_FALSE(form->MainBars.Icons[i]->Visible()) << i;
    }
    Key(VK_UP);
    EXPECT_EQ(Row, RowMusicCat);
    Key(VK_UP);
    EXPECT_EQ(Row, RowTop);
    // From RowTop, Up opens the mode bar again. Music is now the selected slot, so one step left
    // is Movie.
    Key(VK_UP);
    Key(VK_LEFT);
    EXPECT_EQ(NewMode, Movie);
    Fakes().Calls.clear();
    Key(VK_RETURN);
    EXPECT_EQ(TGXMode, Movie);
    EXPECT_EQ(Row, RowTop);
    EXPECT_EQ(IconNum, IconCats);
    EXPECT_TRUE(InOrder(Fakes().Calls, {"CreateCheckboxes", "SortMovies"}));
    EXPECT_TRUE(form->MainBars.Icons[IconGenre]->Visible());
}

TEST_F(MainScreenForm, BackTwiceOnTheIconBarOpensTheExitPanel)
{
    DataLoaded = true;
    IconNum = IconCats;
    // The first Back only moves the selection to the exit icon. The second one, pressed there,
    // posts an Enter that opens the panel once events run.
    Key(VK_BACK);
    EXPECT_EQ(IconNum, IconExit);
    EXPECT_FALSE(Fakes().Calls.contains("ShowExit"));
    Key(VK_BACK);
    Pump(); // the synthesized Enter
    EXPECT_EQ(Row, RowExit);
    EXPECT_EQ(ExitIndex, 1);
    EXPECT_TRUE(Fakes().Calls.contains("ShowExit"));
}

// A database that never ends loading: the switch gives up after its limit, logs it and goes on
// as "not loaded" (the limit is lowered so the wait takes milliseconds).
TEST_F(MainScreenForm, DatabaseWaitEndsAtItsLimitAndTheSwitchGoesOnWithoutIt)
{
    // Checks the normal limit of one minute before lowering it. The 40 ms set next appear in the
    // log text as 0.04 s.
    EXPECT_EQ(DBLoadWaitLimitMs, 60000);
    DBLoadWaitLimitMs = 40;
    ErrorLogFile = program.path() + "TGX_ErrorLog.txt";
    struct
    {
        tTGXModes From, To;
        const char* Logged;
        tRowTypes Row;
        tIcons Icon;
    } const cases[] = {
        {Music, Movie, "[UpdateMode] The movie database was still loading after 0.04 s; the movie mode starts without it",
            RowTop, IconSettings},
        {Movie, Music, "[UpdateMode] The music database was still loading after 0.04 s; the music mode starts without it",
            RowTop, IconSettings},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Logged);
        // Each case starts with no log file, so the second cannot pass on a line written by the
        // first.
        QFile::remove(ErrorLogFile);
        Fakes().Calls.clear();
        {
            // MoviesLoading is guarded by this critical section. The block ends before UpdateMode
            // runs, so the test does not hold the lock during the switch.
            QMutexLocker lock(&CriticalSection_DBLoad);
            MoviesLoading = true;
        }
        // Both loading flags are now up and nothing here clears them, so the wait can end only by
        // reaching the limit.
        MusicLoading = true;
        TGXMode = c.From;
        NewMode = c.To;
        // The state that Enter on the mode bar would find: the bar has the focus and NewMode
        // differs from TGXMode.
        Row = RowMode;
        form->UpdateMode();
        EXPECT_EQ(TGXMode, c.To);
        EXPECT_EQ(Row, c.Row);
        EXPECT_EQ(IconNum, c.Icon);
        EXPECT_TRUE(QString::fromUtf8(program.read("TGX_ErrorLog.txt")).contains(c.Logged))
            << program.read("TGX_ErrorLog.txt").toStdString();
        EXPECT_FALSE(Fakes().Calls.contains("SortMovies"));
        EXPECT_FALSE(Fakes().Calls.contains("SortMusic"));
    }
}

TEST_F(MainScreenForm, EnterOnACoverOpensTheRowOfItsKind)
{
    // The titles are, by index: a box set parent, a collection, a series whose XML is loaded, a
    // series without it, and a title with no special kind.
    MovieDB.Title.resize(5);
    MovieDB.Title[0].SeriesBoxSetParent = true;
    MovieDB.Title[1].MediaType = mtCols;
    MovieDB.Title[2].TVSeriesParent = true;
    MovieDB.Title[2].SeriesInfo.XMLLoaded = true;
    MovieDB.Title[3].TVSeriesParent = true;
    struct Case
    {
        int title;
        bool enhanced;
        tRowTypes row;
        const char* call;
    };
    // The enhanced series view needs both the setting and the loaded XML. Title 2 opens RowSeries
    // with the setting on and RowSeriesDetail with it off, while title 3 gets RowSeriesDetail even
    // with the setting on.
    const Case cases[] = {
        {0, false, RowBoxSetDetail, "ShowActorCrewDetail"},
        {1, false, RowBoxSetDetail, "ShowActorCrewDetail"},
        {2, true, RowSeries, "ShowTVSeries"},
        {2, false, RowSeriesDetail, "ShowActorCrewDetail"},
        {3, true, RowSeriesDetail, "ShowActorCrewDetail"},
        {4, true, RowFanArt, "ShowFanArt:4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "title " << c.title << " enhanced " << c.enhanced);
        Settings.EnhancedTVSeriesView = c.enhanced;
        Row = RowB;
        TitleIndex = c.title;
        // The 7 is a marker. Opening RowSeries resets the season to -1, and the other rows must
        // leave it alone.
        SeasonIndex = 7;
        Fakes().Calls.clear();
        Key(VK_RETURN);
        EXPECT_EQ(Row, c.row);
        // PrevRow and Breadcrumb record the row and the title on which Enter was pressed.
        EXPECT_EQ(PrevRow, RowB);
        EXPECT_EQ(Breadcrumb, c.title);
        EXPECT_TRUE(Fakes().Calls.contains(c.call)) << Fakes().Calls.join('\n').toStdString();
        EXPECT_EQ(SeasonIndex, c.row == RowSeries ? -1 : 7);
    }
}

TEST_F(MainScreenForm, GridAndMusicRowsThroughTheKeyHandler)
{
    DataLoaded = true;
    MusicLoaded = true;
    // Seven titles in three rows fill the columns 0 to 2, 3 to 5 and 6. Item 2 on RowC is the foot
    // of the first column, so Down leads to item 3 on RowA.
    RowCount = 3;
    for (int i = 0; i < 7; ++i)
        SortedTitles.AddObject(QString::number(i), i);
    // Down from the icon bar onto the grid dims the bar.
    Key(VK_DOWN);
    EXPECT_EQ(Row, RowA);
    EXPECT_DOUBLE_EQ(form->MainBars.ImageIconBar->Opacity(), 0.4);
    ItemIndex = 2;
    Row = RowC;
    Key(VK_DOWN); // bottom row: top of the next column
    EXPECT_EQ(ItemIndex, 3);
    EXPECT_EQ(Row, RowA);
    EXPECT_TRUE(Fakes().Calls.contains("ShiftCoverArt:Right"));
    Key(VK_UP); // leaves the grid
    EXPECT_EQ(Row, RowTop);
    EXPECT_DOUBLE_EQ(form->MainBars.ImageIconBar->Opacity(), 1);

    // Music menu: a third quick move is dropped while the menu animates.
    TGXMode = Music;
    Row = RowMusicMenu;
    // The flag is set by hand and stays up, so the moves remain in the queue instead of being
    // carried out. Left and Left fit, and Right finds the queue full.
    MusicMenuUpdating = true;
    Key(VK_LEFT);
    Key(VK_LEFT);
    Key(VK_RIGHT);
    EXPECT_EQ(MusicMenuMoveQueue, QStringList({"Left", "Left"}));

    // Genre list: Enter sets the filter and queues two moves to the genre view.
    MusicMenuUpdating = false;
    MusicMenuMoveQueue.clear();
    Row = RowMusicGenres;
    MusicGenreLabelCount = 30;
    // Left steps back 13 labels here, from 14 to 1, and not to the neighbouring index 13.
    MusicGenreIndex = 14;
    Key(VK_LEFT);
    EXPECT_EQ(MusicGenreIndex, 1);
    Key(VK_RETURN);
    EXPECT_TRUE(MusicGenreFilter);
    EXPECT_EQ(MusicGenreFilterIndex, 1);
    EXPECT_EQ(Row, RowMusicMenu);
    EXPECT_EQ(MusicMenuMoveQueue, QStringList({"Left", "Left"}));
    // Back on the menu clears it again and returns to the genre list.
    Fakes().Calls.clear();
    Key(VK_BACK);
    EXPECT_FALSE(MusicGenreFilter);
    EXPECT_EQ(MusicGenreIndex, 1);
    EXPECT_EQ(Row, RowMusicGenres);
    // The labels are refreshed and the music is sorted again before the click that leads back to
    // the genre list.
    EXPECT_TRUE(InOrder(Fakes().Calls, {"UpdateMusicGenreLabels", "SortMusic", "MusicMenuClick:MusicMenu_Label_3_Genres"}));
}

TEST_F(MainScreenForm, IconBarFollowsADarkAndALightBackground)
{
    Settings.ShowClock = true;
    DataLoaded = true;
    MovieArtSyncInProgress = false;
    Settings.Folders.append(tScannedFolders());
    // A double && stands for one literal ampersand in a label. Text() keeps both and
    // DisplayedText() shows one, as checked below.
    form->LabelProcessing->SetText("Library && Sync");
    form->LabelProcessing->SetVisible(true);
    struct Case
    {
        const char* name;
        QColor top, bottom;
        tBlackWhite icons;
        const char* selected;
        const char* plain;
        QColor text;
    };
    // A dark background needs light icons and a light one dark icons. The selected icon takes the
    // plain white or black picture, and the others take the tinted one, sky blue or navy.
    const Case cases[] = {
        {"dark", QColor(0x05, 0x0A, 0x20), QColor(0x20, 0x30, 0x60), White, "_White", "_SkyBlue", Qt::white},
        {"light", QColor(0xF4, 0xF1, 0xE8), QColor(0xC8, 0xD8, 0xE8), Black, "_Black", "_NavyBlue", Qt::black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage bg(1920, 1080, QImage::Format_RGB32);
        {
            QPainter p(&bg);
            QLinearGradient g(0, 0, 0, 1080);
            g.setColorAt(0, c.top);
            g.setColorAt(1, c.bottom);
            p.fillRect(bg.rect(), g);
        }
        const QString file = program.path() + c.name + QStringLiteral("_background.png");
        ASSERT_TRUE(bg.save(file));
        Settings.MTAllBackground = file;
        MediaTypeIndex = 0;
        Row = RowTop;
        IconNum = IconSettings;
        // The order matters: UpdateBackground derives IconBarColor from the picture, and
        // UpdateIcons then picks the icon pictures by that colour.
        form->UpdateBackground();
        form->UpdateIcons();
        EXPECT_EQ(IconBarColor, c.icons);
        EXPECT_EQ(IconKey(IconSettings), PictureKey(QStringLiteral("IconBar01_Settings") + c.selected));
        EXPECT_EQ(IconKey(IconGenre), PictureKey(QStringLiteral("IconBar05_Genre") + c.plain));
        EXPECT_EQ(form->LabelProcessing->FontColor(), c.text);
        EXPECT_EQ(form->LabelProcessing->Text(), "Library && Sync");
        EXPECT_EQ(form->LabelProcessing->DisplayedText(), "Library & Sync");
        EXPECT_EQ(form->MainBars.ImageIconBar->Opacity(), 1);
        EXPECT_TRUE(form->MainBars.Icons[IconExit]->Visible());
        // The clock stays hidden although ShowClock is on, because exit has its place while the
        // focus is on the bar.
        EXPECT_FALSE(form->MainBars.LabelClock->Visible());
        EXPECT_TRUE(form->Grab().save(Shots(QStringLiteral("main_icon_bar_%1.png").arg(c.name))));

        // The focus moves into the grid: the bar dims to IconBarTrans, the clock replaces exit.
        Row = RowA;
        form->UpdateIcons();
        EXPECT_DOUBLE_EQ(form->MainBars.ImageIconBar->Opacity(), 0.4);
        EXPECT_EQ(form->MainBars.ImageChevron1->Y(), -40);
        EXPECT_TRUE(form->MainBars.LabelClock->Visible());
        EXPECT_FALSE(form->MainBars.Icons[IconExit]->Visible());
        // A fixed time keeps the screenshot independent of the hour at which the test runs.
        form->MainBars.LabelClock->SetText("20:45");
        form->UpdateGlowEffect();
        EXPECT_EQ(form->MainBars.LabelClock->FontColor(), c.text);
        EXPECT_TRUE(form->Grab().save(Shots(QStringLiteral("main_icon_bar_%1_dimmed.png").arg(c.name))));
    }
}

// The bar dims and brightens in steps on screen; a form not shown yet (its creation
// builds the first screen before the show) takes the end state at once.
TEST_F(MainScreenForm, IconBarDimsInStepsOnlyOnScreen)
{
    // The unshown pass has to come first, since the form stays visible once it has been shown.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "not shown");
        if (shown) {
            form->show();
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(form->isVisible(), shown);
        Row = RowTop;
        form->UpdateIcons();
        ASSERT_EQ(form->MainBars.ImageIconBar->Opacity(), 1);
        // What the screen can show between the steps: the opacities seen while events run.
        QList<double> seen;
        // An interval of 0 fires whenever the event loop gets a turn, so the probe samples the
        // opacity each time UpdateIcons lets events run. If it sets the end value without running
        // events, the list stays empty. The probe is declared after the list it writes to and so
        // is destroyed first.
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] { seen << form->MainBars.ImageIconBar->Opacity(); });
        probe.start();
        // Counts opacities strictly between the two ends. The margin of 1e-9 keeps a rounded 0.4
        // or 1 from counting as a step, while 0.7 does count.
        auto between = [&](double low, double high) {
            int n = 0;
            for (double o : seen) n += o > low + 1e-9 && o < high - 1e-9 ? 1 : 0;
            return n;
        };
        Row = RowA;
        form->UpdateIcons();
        EXPECT_DOUBLE_EQ(form->MainBars.ImageIconBar->Opacity(), 0.4);
        EXPECT_EQ(form->MainBars.ImageChevron1->Y(), -40);
        // One check for both passes: at least ten intermediate values when the form is shown, and
        // fewer than ten when it is not.
        EXPECT_EQ(between(0.4, 1) >= 10, shown) << between(0.4, 1);
        // Cleared so that the steps of the dimming do not count towards the brightening.
        seen.clear();
        Row = RowTop;
        form->UpdateIcons();
        EXPECT_EQ(form->MainBars.ImageIconBar->Opacity(), 1);
        EXPECT_EQ(form->MainBars.ImageChevron1->Y(), -10);
        EXPECT_EQ(between(0.4, 1) >= 10, shown) << between(0.4, 1);
        probe.stop();
    }
}

TEST_F(MainScreenForm, BadBackgroundsAndLinksAreRefusedOrKept)
{
    // A background naming a missing file and no title keeps the picture on screen.
    form->ImageBackground->SetBitmap(QImage(4, 4, QImage::Format_RGB32));
    const qint64 before = form->ImageBackground->Bitmap().cacheKey();
    Settings.MTAllBackground = program.path() + "missing.png";
    form->UpdateBackground();
    EXPECT_EQ(form->ImageBackground->Bitmap().cacheKey(), before);
    EXPECT_FALSE(Fakes().Calls.filter(QRegularExpression("^LoadFanArt")).size());
    // A title of that name has its fan art loaded.
    MovieDB.Title.resize(2);
    MovieDB.Title[1].Title = "Heat";
    Settings.MTAllBackground = "Heat";
    form->UpdateBackground();
    EXPECT_TRUE(Fakes().Calls.contains("LoadFanArt:ImageBackground,1"));
    // A 1 x 1 picture works as any other.
    QImage tiny(1, 1, QImage::Format_RGB32);
    // Nearly white, so the icons have to turn black even when there is a single pixel to judge by.
    tiny.fill(qRgb(250, 250, 250));
    ASSERT_TRUE(tiny.save(program.path() + "tiny.png"));
    Settings.MTAllBackground = program.path() + "tiny.png";
    form->UpdateBackground();
    EXPECT_EQ(IconBarColor, Black);
    // A file that is no picture is reported, not loaded.
    program.write("broken.png", "not a picture");
    Settings.MTAllBackground = program.path() + "broken.png";
    form->UpdateBackground();
    EXPECT_EQ(prompts->shown.size(), 1);
    // value(0) gives an empty string when no prompt was shown, so this check fails cleanly instead
    // of reading past the end.
    EXPECT_TRUE(prompts->shown.value(0).startsWith("[UpdateBackground] EReadError: ")) << prompts->shown.value(0).toStdString();

    // Links with empty paths or odd parameters start nothing or start without a shell.
    Fakes().Calls.clear();
    form->ProcessLink(Link(tLinkTypes::ltApp, ""));
    form->ProcessLink(Link(tLinkTypes::ltCustom_URL, "javascript:alert(1)"));
    form->ProcessLink(Link(tLinkTypes::ltPlayer, "", ""));
    // A player link with an empty path but a particular name. It must not start anything either,
    // by StartProgram or by ExecNewProcess.
    tLink store = Link(tLinkTypes::ltPlayer, "");
    store.fName = "Win10 Movies & TV";
    form->ProcessLink(store);
    EXPECT_EQ(CountPrefix(Fakes().Calls, "StartProgram:"), 0);
    EXPECT_EQ(CountPrefix(Fakes().Calls, "ExecNewProcess:"), 0);
    // A quote that is not closed runs to the end of the text, so the rest becomes one argument.
    // The semicolon is an ordinary character because no shell reads it.
    form->ProcessLink(Link(tLinkTypes::ltApp, "/usr/bin/app", "\"unbalanced ; rm -rf /"));
    EXPECT_TRUE(Fakes().Calls.contains("StartProgram:/usr/bin/app|unbalanced ; rm -rf /|Wait=True"))
        << Fakes().Calls.join('\n').toStdString();
}

TEST_F(MainScreenForm, BackgroundHelpByLibraryState)
{
    struct Case
    {
        const char* name;
        bool showHelp, folders, useQHB, dataLoaded;
        QStringList visible;
    };
    const QStringList none;
    // With UseQHB on and no library loaded, the help is the same as for nothing configured, even
    // though a folder exists. Without it, a folder brings Header2 and the sync hint Icon02. A
    // loaded library shows the icon hints and the footer without a header.
    const Case cases[] = {
        {"nothing configured", true, false, false, false, {"Header1", "Icon01", "Icon11"}},
        {"controller without address", true, true, true, false, {"Header1", "Icon01", "Icon11"}},
        {"folders, no library", true, true, false, false, {"Header2", "Icon01", "Icon02", "Icon11"}},
        {"library loaded", true, true, false, true,
            {"Icon01", "Icon02", "Icon03", "Icon04", "Icon05", "Icon06", "Icon07", "Icon08", "Icon09", "Icon10",
                "Icon11", "Footer"}},
        {"help off", false, true, false, true, none},
    };
    // The full set of labels is walked for each case, so a label that should be hidden is checked
    // as well as those that should show.
    const QStringList all = {"Header1", "Header2", "Icon01", "Icon02", "Icon03", "Icon04", "Icon05", "Icon06",
        "Icon07", "Icon08", "Icon09", "Icon10", "Icon11", "Footer"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings.ShowHelp = c.showHelp;
        Settings.Folders.clear();
        if (c.folders)
            Settings.Folders.append(tScannedFolders());
        Settings.UseQHB = c.useQHB;
        DataLoaded = c.dataLoaded;
        form->UpdateBackground();
        for (const QString& name : all) {
            ui::TControl* label = form->ImageBackground->FindControl(name);
            ASSERT_NE(label, nullptr) << name.toStdString();
            EXPECT_EQ(label->isVisible(), c.visible.contains(name)) << name.toStdString();
        }
    }
    // The last case has the help switched off, yet the translated texts are still set on the
    // labels.
    EXPECT_EQ(form->Find<ui::TLabel>("Icon02")->Text(), Translation->fHelpSync);
    EXPECT_EQ(form->LabelProcessing->Text(), Translation->fQuickStartGuideHeader);
}

namespace {

// Notes the virtual-key codes of the key presses posted to an object.
class tPostedKeys : public QObject
{
public:
    QList<quint32> Keys;
    // Returning false lets the event go on to the form, so watching does not change what happens.
    // The key is read from nativeVirtualKey, where posted presses carry the VK_ code that the
    // tests compare with.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress)
            Keys.append(static_cast<QKeyEvent*>(e)->nativeVirtualKey());
        return false;
    }
};

} // namespace

TEST_F(MainScreenForm, TunerLinkWaitsForItsProgramThenHandsUsF1)
{
    tPostedKeys posted;
    form->installEventFilter(&posted);
    form->ProcessLink(Link(tLinkTypes::ltApp, "/opt/hdhomerun/HDHomeRunView", "--fullscreen HDHomeRun"));
    EXPECT_TRUE(Fakes().Calls.contains("StartProgram:/opt/hdhomerun/HDHomeRunView|--fullscreen|HDHomeRun|Wait=True"))
        << Fakes().Calls.join('\n').toStdString();
    // F1 is posted, not handled inside ProcessLink, so it arrives only now. The filter must stay
    // installed until after this call.
    Pump();
    form->removeEventFilter(&posted);
    EXPECT_EQ(posted.Keys, QList<quint32>{VK_F1});
    EXPECT_EQ(Row, RowTop);
}

// The viewer the tuner app leaves running is waited for too; F1 comes once it is gone.
TEST_F(MainScreenForm, TunerLinkWaitsWhileTheViewerRuns)
{
    // The fake answers true while running is above 0: for 2, for 1, then false for 0. That makes
    // the three checks counted below.
    int running = 2;
    QList<quint32> keysWhileRunning;
    tPostedKeys posted;
    form->installEventFilter(&posted);
    // The replacement has to record its own call. It also pumps events inside each check, so that
    // an F1 posted too early would be delivered there and show up in keysWhileRunning.
    Fakes().ProcessExists = [&](const QString& name) {
        Fakes().Calls << "ProcessExists:" + name;
        Pump();
        keysWhileRunning += posted.Keys;
        return running-- > 0;
    };
    form->ProcessLink(Link(tLinkTypes::ltApp, "/opt/hdhomerun/HDHomeRunView", "--fullscreen HDHomeRun"));
    Pump();
    form->removeEventFilter(&posted);
    EXPECT_EQ(Fakes().Calls.count("ProcessExists:HDHomeRunView.exe"), 3) << Fakes().Calls.join('\n').toStdString();
    EXPECT_LT(Fakes().Calls.indexOf("StartProgram:/opt/hdhomerun/HDHomeRunView|--fullscreen|HDHomeRun|Wait=True"),
        Fakes().Calls.indexOf("ProcessExists:HDHomeRunView.exe"));
    EXPECT_TRUE(keysWhileRunning.isEmpty());
    EXPECT_EQ(posted.Keys, QList<quint32>{VK_F1});
}

// This does not use the fixture, because here the form goes through FormCreate and FormDestroy
// with a configuration read from disk.
TEST(MainScreenStartup, FirstSwitchWritesItsTraceLinesInOrder)
{
    TestProgramDir dir;
    QTemporaryDir runtime;
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    // Qt expects the runtime directory to be accessible to its owner alone, so the temporary one
    // gets exactly these permissions.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    ScopedScriptedPrompts prompts;
    ui::ScopedScreenMetrics screen{ui::TScreenMetrics{1920, 1080, 1, 96}};
    auto mainScreen = NewMainScreenService();
    InstallService(mainScreen.get());
    const QDir src(BuildTreeFile("programfiles"));
    // Copies one level: the files directly inside each subfolder. Files at the top and deeper
    // folders are left out.
    for (const QString& sub : src.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir().mkpath(dir.path() + sub);
        for (const QString& f : QDir(src.filePath(sub)).entryList(QDir::Files))
            QFile::copy(src.filePath(sub) + "/" + f, dir.path() + sub + "/" + f);
    }
    ui::skin::WriteDefaultSkin(dir.path() + "Skins/TGX Default");
    LoadConfig();
    QString cfg = QString::fromUtf8(dir.read("TGX.cfg"));
    // The pattern stops before the line ending, so the CR LF of the file is kept. LoadConfig has
    // already run by now, so the changed value takes effect through FormCreate below.
    cfg.replace(QRegularExpression("(?m)^DebugLogging=[^\r\n]*"), "DebugLogging=True");
    dir.write("TGX.cfg", cfg.toUtf8());
    {
        // The block destroys the form before the log is read and the services are swapped. Form1
        // is cleared first so that it does not point to a deleted form.
        auto form = std::make_unique<TForm1>();
        Form1 = form.get();
        form->FormCreate(form.get());
        EXPECT_EQ(TGXMode, Movie);
        form->FormDestroy(form.get());
        Form1 = nullptr;
    }
    QStringList steps;
    // Matches a time stamp with four decimals and one space. "[0.1234]   NewMode=Movie" becomes "
    // NewMode=Movie", so the indent that shows the nesting survives. Lines without a stamp are
    // skipped.
    static const QRegularExpression prefix(QStringLiteral("^\\[\\d+\\.\\d{4}\\] "));
    for (const QString& line : QString::fromUtf8(dir.read("Logs/DebugLog_Startup.txt")).split("\r\n"))
        if (prefix.match(line).hasMatch())
            steps << QString(line).remove(prefix);
    EXPECT_TRUE(InOrder(steps, {"Updating Mode", "  NewMode=Movie", "  Updating Background", "  Updating Icons", "  Updating Remote", "  Updating Mode Bar", "Checking MCE Remote Configuration"}));
    // These are globals, so they are put back to stop later tests from logging into this test's
    // folder.
    DebugLogFile.clear();
    DebugLogging = false;
    StartupPerfLog.reset();
    // Must come before the function ends, because mainScreen is destroyed there while the registry
    // would still point to it.
    InstallFakeServices();
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}
