// The services as the program wires them: this system's implementations.
#include "tests/support/FakePrompt.h"
#include "frontend/data/TGX_Config.h"
#include "frontend/data/TGX_MCERemoteService.h"
#include "frontend/data/TGX_MovieArtService.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_KeyLogic.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ScreenList.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "platform/Prompt.h"
#include "platform/ui/UiTimer.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Registry.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/support/FakeDisplayRefresh.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The program's wiring for one test, with the debug log in a temporary program folder.
struct WiredFixture
{
    // The destructor body runs before this member is destroyed, so the log path is cleared while
    // the folder object still exists.
    TestProgramDir dir;
    // Wires the program's own services and points the debug log into the temporary folder.
    // DebugLogging itself is not switched on here: a test that wants to judge the log sets it.
    WiredFixture()
    {
        WireServices();
        DebugLogFile = dir.file(QStringLiteral("Logs/DebugLog.txt"));
        QDir().mkpath(dir.file(QStringLiteral("Logs")));
    }
    // The log switch and path are globals that outlive the fixture, so both are reset here;
    // otherwise a later test in the same process would go on logging to this test's folder. The
    // wired services stay in force.
    ~WiredFixture()
    {
        DebugLogging = false;
        DebugLogFile.clear();
    }
    // Splits at CRLF and drops empty strings, so the final line end does not count as a line:
    // "a\r\nb\r\n" gives two entries, and an empty log gives an empty list.
    QStringList LogLines() const
    {
        QStringList lines = QString::fromUtf8(dir.read(QStringLiteral("Logs/DebugLog.txt"))).split(QStringLiteral("\r\n"));
        lines.removeAll(QString());
        return lines;
    }
};

} // namespace

TEST(Services, WiringPutsEveryInterfaceInForce)
{
    WireServices();
    // A filled slot shows only that something is installed for the interface. The calls further
    // down then show that it is not the recording fake.
    EXPECT_NE(tServiceSlot<tMainFormService>::InForce, nullptr);
    EXPECT_NE(tServiceSlot<tStartupNoticesService>::InForce, nullptr);
    EXPECT_NE(tServiceSlot<tViewsService>::InForce, nullptr);
    EXPECT_NE(tServiceSlot<tMusicScreensService>::InForce, nullptr);
    EXPECT_NE(tServiceSlot<tAudioService>::InForce, nullptr);
    EXPECT_NE(tServiceSlot<tControllerSyncService>::InForce, nullptr);
    EXPECT_NE(tServiceSlot<tSettingsScreensService>::InForce, nullptr);
    EXPECT_NE(tServiceSlot<tMCERemoteService>::InForce, nullptr);
    EXPECT_NE(tServiceSlot<tMainScreenService>::InForce, nullptr);
    EXPECT_NE(tServiceSlot<tDatabaseService>::InForce, nullptr);
    EXPECT_NE(tServiceSlot<tPlaybackService>::InForce, nullptr);
    EXPECT_NE(tServiceSlot<tSlideShowService>::InForce, nullptr);
    EXPECT_NE(tServiceSlot<tLibrarySyncService>::InForce, nullptr);
    EXPECT_NE(tServiceSlot<tSystemService>::InForce, nullptr);
    EXPECT_NE(tServiceSlot<tShellPromptsService>::InForce, nullptr);

    // Nothing of the program's wiring reaches the test's recorder.
    Views().SortMovies();
    MusicScreens().PlayPrev();
    Audio().AudioChannelPause();
    ControllerSync().SyncQHB();
    SettingsScreens().ShowSettings();
    MainScreen().UpdateIcons();
    StartupNotices().ShowPrivacyPolicy();
    Playback().GetVCDDrives();
    SlideShows().ResetSlideShow();
    LibrarySync().SyncMovies(); // no form yet: nothing to sync on
    EXPECT_TRUE(Fakes().Calls.isEmpty()) << Fakes().Calls.join(", ").toStdString();
}

TEST(Services, TheMCERemoteMappingReadsTheSettingsAndFillsMCERegInfo)
{
    WiredFixture fx;
    // Kept so that the variable can be put back at the end. An unset variable reads as a null
    // array, which differs from one that is set but empty.
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    // The launcher file looked for below lands under this folder, so the test leaves the user's
    // own data directory alone.
    qputenv("XDG_DATA_HOME", fx.dir.file(QStringLiteral("data")).toUtf8());
    {
        // The inner block ends the life of reg before the service reads the mapping.
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(MCERemoteKey, true));
        reg.WriteBinaryData(MCEMappingValue, QByteArray::fromHex("5C000000040525"));
    }
    ScopedScriptedPrompts prompts;
    Settings.ButtonLaunch = QStringLiteral("Green");
    Settings.ButtonMovie = QStringLiteral("Blue");
    Settings.Debug = true;
    TGXVersion = QStringLiteral("9.8.2024.0707");
    // The first call passes false and is judged by what it reports: with the value stored above,
    // the launch button already agrees with the settings and the movie button does not.
    MCERemote().ConfigureMCERemote(false);
    EXPECT_TRUE(MCERegInfo.IsAdmin);
    EXPECT_FALSE(MCERegInfo.ChangedLaunch);
    EXPECT_TRUE(MCERegInfo.ChangedMovie);
    const QString log = QString::fromUtf8(fx.dir.read(QStringLiteral("Logs/DebugLog_MCERegCheck.txt")));
    EXPECT_TRUE(log.contains(QStringLiteral(" with TGX v9.8.2024.0707\r\n")));
    // The second call passes true and is judged by what it leaves behind: the backup flag, the
    // launcher file and the stored mapping, which keeps its seven bytes and gains seven more.
    MCERemote().ConfigureMCERemote(true);
    EXPECT_FALSE(MCERegInfo.ChangedLaunch);
    EXPECT_TRUE(MCERegInfo.RegBackedUp);
    EXPECT_TRUE(QFile::exists(fx.dir.file(QStringLiteral("data/applications/TGX Movie.desktop"))));
    EXPECT_EQ(ReadRegEntry(HKEY_LOCAL_MACHINE, MCERemoteKey, MCEMappingValue, QStringLiteral("Hex")), QStringLiteral("5C0000000405255E000000040524"));
    if (data.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", data);
}

TEST(Services, ThePlaybacksRefreshRateIsTheDisplays)
{
    WiredFixture fx;
    // Logging has to be on for the check at the end: with it off, an empty log would say nothing
    // about the calls.
    DebugLogging = true;
    ScopedFakeDisplayRefresh display;
    display->rate = 24;
    EXPECT_EQ(Playback().GetRefreshRate(), 24u);
    EXPECT_TRUE(Playback().SetRefreshRate(50));
    // The refused 75 still reaches the display, so it appears among the requests, while the rate
    // stays at the 50 accepted before it.
    EXPECT_FALSE(Playback().SetRefreshRate(75));
    EXPECT_EQ(display->asked, QList<quint32>({50, 75}));
    EXPECT_EQ(display->rate, 50u);
    EXPECT_TRUE(fx.LogLines().isEmpty()) << fx.LogLines().join("\n").toStdString();
}

TEST(Services, EveryTimerOfTheWiredFormHasItsHandler)
{
    WiredFixture fx;
    DebugLogging = true;
    ScopedScriptedPrompts prompts;
    auto form = std::make_unique<TForm1>();
    // Form1 is a plain pointer to a form that the unique_ptr owns, so it must be cleared before
    // the form is destroyed at the end of the test.
    Form1 = form.get();
    // Every timer of the form is run by its owner once the form is made: the form, the screens
    // that drive them (slide show, photo viewer, music screensaver), the media player and the
    // controller sync client.
    const QList<ui::TTimer*> timers = form->findChildren<ui::TTimer*>();
    QStringList names, without;
    for (ui::TTimer* t : timers) {
        names << t->objectName();
        if (!t->OnTimer)
            without << t->objectName();
    }
    // These names guard the check after them: if the search found no timers, the list of those
    // without a handler would be empty too and the test would pass on nothing.
    for (const char* name : {"TimerClock", "TimerShowDetails", "TimerSlideShow", "Timer_MusicScreenSaverUpdate",
             "Timer_HideCursor", "Timer_PhotoViewer", "Timer_WOLTimeout", "Timer_QHBSync", "Timer_RetryQHBSync",
             "Timer_MediaPlayer", "TimerCheckForUpdates"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    EXPECT_TRUE(without.isEmpty()) << without.join(QLatin1Char(' ')).toStdString();

    // The keys of the rows on which a key does nothing (the save-as-playlist field takes its own
    // keys) change nothing and write nothing.
    for (tRowTypes r : {RowSaveAsPlaylist, RowContest}) {
        // The row is set directly instead of being reached by keys, so each of the five keys
        // starts from the row under test and must leave it there.
        Row = r;
        for (quint16 key : {vk::VK_LEFT, vk::VK_RIGHT, vk::VK_UP, vk::VK_DOWN, vk::VK_RETURN}) {
            QChar none(0);
            form->FormKeyDown(nullptr, key, none, 0);
            EXPECT_EQ(Row, r) << RowTypeName(r).toStdString() << " " << key;
        }
    }
    EXPECT_TRUE(fx.LogLines().filter(QStringLiteral("not available")).isEmpty()) << fx.LogLines().join("\n").toStdString();
    // Row is a global shared with other tests, so it goes back to a wall row.
    Row = RowA;
    Form1 = nullptr;
}

TEST(Services, MainScreenWithoutAFormChangesNothing)
{
    WiredFixture fx;
    // The two modes differ on purpose: if UpdateMode carried the new mode over without a form,
    // TGXMode would turn from Link01 into Music.
    TGXMode = Link01;
    NewMode = Music;
    MainScreen().UpdateMode();
    MainScreen().RowKey(QStringLiteral("MainScreen"), QStringLiteral("Left"), QStringLiteral("RowTop"));
    EXPECT_EQ(TGXMode, Link01);
    EXPECT_EQ(NewMode, Music);
    TGXMode = NewMode = Movie;
}

TEST(Services, StandInLanguageChooserIsVisibleOnceAsked)
{
    WiredFixture fx;
    // Asked first while still hidden, so the later true can only come from the call that shows the
    // chooser.
    EXPECT_FALSE(StartupNotices().LanguageChooserVisible());
    StartupNotices().ShowLanguageChooser({QStringLiteral("English")});
    EXPECT_TRUE(StartupNotices().LanguageChooserVisible());
}

TEST(Services, MainFormTakesTheTimersAndStateOfTheSettingsLoad)
{
    WiredFixture fx;
    ScopedScriptedPrompts prompts;
    auto form = std::make_unique<TForm1>();
    Form1 = form.get();
    // First run writes the defaults; then the delays of the test go in.
    ASSERT_TRUE(LoadConfig());
    QString text = QString::fromUtf8(fx.dir.read(QStringLiteral("TGX.cfg")));
    // (?m) lets ^ match at each line start, and the class stops before the CR, so only the value
    // changes and the line end stays.
    text.replace(QRegularExpression(QStringLiteral("(?m)^DetailsDelay=[^\r\n]*")), QStringLiteral("DetailsDelay=7"));
    text.replace(QRegularExpression(QStringLiteral("(?m)^ScreensaverEnabled=[^\r\n]*")), QStringLiteral("ScreensaverEnabled=True"));
    text.replace(QRegularExpression(QStringLiteral("(?m)^ScreensaverDelay=[^\r\n]*")), QStringLiteral("ScreensaverDelay=90"));
    fx.dir.write(QStringLiteral("TGX.cfg"), text.toUtf8());
    // Switched off by hand, so that finding it enabled below is the work of the second load.
    form->TimerSlideShow->SetEnabled(false);

    ASSERT_TRUE(LoadConfig());
    // The file holds seconds and the timers take milliseconds: 7 becomes 7000 and 90 becomes
    // 90000.
    EXPECT_EQ(form->TimerShowDetails->Interval(), 7000);
    EXPECT_EQ(form->TimerSlideShow->Interval(), 90000);
    EXPECT_TRUE(form->TimerSlideShow->Enabled());

    // Starts away from 0, so the 0 read back shows that the service wrote the form's state.
    ItemIndex = 5;
    MainForm().SetItemIndex(0);
    EXPECT_EQ(ItemIndex, 0);
    TGXMode = Music;
    EXPECT_EQ(MainForm().CurrentMode(), tServiceMode::Music);
    TGXMode = Link02;
    EXPECT_EQ(MainForm().CurrentMode(), tServiceMode::Other);
    TGXMode = Movie;
    EXPECT_EQ(MainForm().CurrentMode(), tServiceMode::Movie);

    // The timer is stopped and the global pointer cleared while the form still exists; the
    // settings then return to their defaults for later tests.
    form->TimerSlideShow->SetEnabled(false);
    Form1 = nullptr;
    Settings = tSettings();
}

TEST(ServicesDeathTest, CallToAnInterfaceNobodyWiredStopsWithItsName)
{
    // In this style the child process runs the test binary anew up to the death statement instead
    // of continuing from a bare fork, which matters once threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The null service is installed in the child process only, so this process keeps its wiring.
    // The text must match what the child writes to stderr.
    EXPECT_DEATH(
        {
            InstallService<tViewsService>(nullptr);
            Views().SortMovies();
        },
        "Views: no service wired");
}

// A settings page added to the screen list takes the cells of its page number through the
// program's settings interface; other pages' cells stay with the stand-in.
TEST(Services, SettingsCellsReachThePageOfTheScreenList)
{
    // A page with a single on/off cell. Its number, 5, is what ties it to the MenuCat set below,
    // and its state can be read directly to count the clicks that arrived.
    struct tSwitchPage final : tSettingsPage
    {
        int PageNumber() const override { return 5; }
        QString Title() const override { return QStringLiteral("Switch"); }
        int Rows() const override { return 1; }
        void PaintCell(int, int, tSettingsCell& Cell) const override { Cell.Value = On ? QStringLiteral("On") : QStringLiteral("Off"); }
        bool ActOnCell(int, int) override
        {
            On = !On;
            return true;
        }
        bool On = false;
    };
    WiredFixture fx;
    DebugLogging = true;
    auto owned = std::make_unique<tSwitchPage>();
    // The list takes ownership of the page, so this pointer is good only as long as the list holds
    // it; it is not used after the services are wired again.
    tSwitchPage* page = owned.get();
    ScreenList().SettingsPages.Add(std::move(owned));
    MenuCat = 5;
    MenuRow = 1; // the cursor on the cell: the click acts
    MenuCol = 0;
    // Cleared first, so that the flag found set below comes from the click.
    Settings.Changed = false;
    SettingsScreens().SettingsCellClick(QStringLiteral("Set_Lbl_Row_01AClick"));
    EXPECT_TRUE(page->On);
    EXPECT_TRUE(Settings.Changed);
    MenuCat = 11; // a reserved place of the menu: no page
    SettingsScreens().SettingsCellClick(QStringLiteral("Set_Lbl_Row_01AClick"));
    // A click that still reached the page would have toggled it a second time, back to off.
    EXPECT_TRUE(page->On);
    EXPECT_TRUE(fx.LogLines().isEmpty()) << fx.LogLines().join("\n").toStdString();
    // Wiring again builds the program's list anew.
    WireServices();
    // An assertion that ends the test, because the next line dereferences the result. Page 5 must
    // exist again, but under the program's own title.
    ASSERT_NE(ScreenList().SettingsPages.Find(5), nullptr);
    EXPECT_NE(ScreenList().SettingsPages.Find(5)->Title(), QStringLiteral("Switch"));
}
