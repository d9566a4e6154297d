// The reset of every unit's globals that the test main runs before every test.
#include <gtest/gtest.h>

#include "frontend/data/TGX_Config.h"
#include "frontend/data/TGX_MCERemoteService.h"
#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/shell/TGX_Program.h"
#include "frontend/shell/TGX_SplashForm.h"
#include "frontend/shell/TGX_UpdateCheck.h"
#include "frontend/sync/TGX_SyncMovies.h"
#include "platform/HardwareId.h"
#include "platform/ProgramDir.h"
#include "shared/TGX_Links.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Ratings.h"
#include "shared/TGX_TokenScrambling.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_Types_Shared.h"
#include "tests/support/ResetGlobals.h"

#include <functional>

namespace {
// One row of the table: a way to disturb a global, or a few related ones, and a way to tell
// whether it is back at its start value. Both functions take no arguments and work directly on the
// globals, so a case holds no state of its own.
struct tGlobalCase
{
    const char* name;
    // Must leave a value that isInitial rejects, otherwise the check before the reset fails.
    // Settings, for example, flips UseQHB relative to a default-constructed tSettings, so it
    // differs whichever default that struct has.
    std::function<void()> change; // away from the initial value
    // Compares with the start value, which need not be zero or empty: AdvFilMaxYear goes from 2000
    // back to 1889, SelUser from 2 back to -1. Where several globals are joined by &&, one changed
    // value is enough to make this false, but after the reset all of them have to be back.
    std::function<bool()> isInitial;
};

// Built once on the first call and returned by reference, so both loops of the test walk the same
// cases in the same order. A new global is covered by adding a row here.
const QList<tGlobalCase>& Cases()
{
    // KeyClock holds a function, which cannot be compared with another, so its case calls it and
    // checks that the answer is not the planted time 1.0. PrevSlides is sampled at indexes 0 and
    // 5, although only index 0 is changed.
    static const QList<tGlobalCase> cases = {
        {"StartupPerfLog", [] { StartupPerfLog = std::make_unique<QStringList>(QStringList{"x"}); },
            [] { return !StartupPerfLog; }},
        {"Row", [] { Row = RowSettings; }, [] { return Row == RowTop; }},
        {"MCERegInfo", [] { MCERegInfo.IsAdmin = MCERegInfo.ChangedClose = true; }, [] { return MCERegInfo == tMCERegRecord{}; }},
        {"UpdateStatus", [] { UpdateStatus.Failed = true; CheckingForUpdates = true; AnyDVDInfo.Available = true; },
            [] { return !UpdateStatus.Failed && !CheckingForUpdates && !AnyDVDInfo.Available; }},
        {"AdvFilMaxYear", [] { AdvFilMaxYear = 2000; }, [] { return AdvFilMaxYear == 1889; }},
        {"StartupTimer", [] { StartupTimer.start(); }, [] { return !StartupTimer.isValid(); }},
        {"ItemIndex", [] { ItemIndex = 7; }, [] { return ItemIndex == 0; }},
        {"SortedTitles", [] { SortedTitles.AddObject("a", 1); }, [] { return SortedTitles.Count() == 0; }},
        {"KeyClock", [] { KeyClock = [] { return TDateTime(1.0); }; },
            [] { return KeyClock && KeyClock() != TDateTime(1.0); }},
        {"PrevSlides", [] { PrevSlides[0] = 3; }, [] { return PrevSlides[0] == -1 && PrevSlides[5] == -1; }},
        {"ArtCacheErrorLog", [] { ArtCacheErrorLog = new QStringList{"x"}; }, [] { return !ArtCacheErrorLog; }},
        {"NewAdvFilShowUnrated", [] { NewAdvFilShowUnrated = false; }, [] { return NewAdvFilShowUnrated; }},
        {"Form1", [] { Form1 = reinterpret_cast<TForm1*>(0x10); }, [] { return !Form1; }},
        {"WindowName", [] { TGX_Program::WindowName = "TGX v1"; }, [] { return TGX_Program::WindowName.isEmpty(); }},
        {"SplashTicks", [] { TGX_SplashForm::I = 5; }, [] { return TGX_SplashForm::I == 0; }},
        {"MovieDB", [] { MovieDB.Title.append(tTitle{}); }, [] { return MovieDB.Title.isEmpty(); }},
        {"SelUser", [] { SelUser = 2; }, [] { return SelUser == -1; }},
        {"PerfMon", [] { PerfMon = true; }, [] { return !PerfMon; }},
        {"ConfigFile",
            [] {
                ConfigFileUnreadable = true;
                ConfigFileEncoding.Bom = true;
            },
            [] { return !ConfigFileUnreadable && !ConfigFileEncoding.Bom; }},
        {"DebugLogging", [] { DebugLogging = true; DebugLogFile = QString("x.txt"); },
            [] { return !DebugLogging && DebugLogFile.isEmpty(); }},
        {"TokenScramble", [] { TokenScrambleMultiplier = 1; TokenScrambleAddend = 2; },
            [] { return TokenScrambleMultiplier == 52845 && TokenScrambleAddend == 22719; }},
        {"Translation",
            [] {
                tTranslations t;
                t.fNone = "nichts";
                // The whole set is replaced through a shared pointer to const. The check compares
                // the contents with a default tTranslations, so the reset may install a different
                // object as long as its texts are equal.
                Translation.set(std::make_shared<const tTranslations>(t));
            },
            [] { return *Translation.get() == tTranslations{}; }},
        {"LinkOptions", [] { LinkOptions.fLinks.append(tLink{}); }, [] { return LinkOptions.fLinks.isEmpty(); }},
        {"Regions", [] { Regions << "Europe"; }, [] { return Regions.isEmpty(); }},
        {"TmpStr", [] { HardwareId::TmpStr = "board"; }, [] { return HardwareId::TmpStr.isEmpty(); }},
        {"DataLoaded", [] { DataLoaded = true; TGXVersion = "4"; }, [] { return !DataLoaded && TGXVersion.isEmpty(); }},
        {"Settings", [] { Settings.UseQHB = !tSettings{}.UseQHB; UseQHB = true; },
            [] { return Settings.UseQHB == tSettings{}.UseQHB && !UseQHB; }},
        {"FolderXIndex", [] { FolderXIndex = 3; }, [] { return FolderXIndex == 0; }},
        {"WatchedStatus", [] { WatchedStatus.append(tWatchedState{}); }, [] { return WatchedStatus.isEmpty(); }},
        {"MediaPlayerQueue", [] { MediaPlayerQueue.append(tQueue{}); }, [] { return MediaPlayerQueue.isEmpty(); }},
        {"PlayingSongIndex", [] { PlayingSongIndex = 4; }, [] { return PlayingSongIndex == -1; }},
        {"MovieDBRebuildRequired", [] { MovieDBRebuildRequired = true; }, [] { return !MovieDBRebuildRequired; }},
        {"SyncFlags", [] { TGX_SyncMovies::DirCount = 9; MMXMLParsingRunning = true; },
            [] { return TGX_SyncMovies::DirCount == 0 && !MMXMLParsingRunning; }},
    };
    return cases;
}
} // namespace

TEST(ResetAllGlobals, PutsTheGlobalsOfEveryUnitBackToTheirInitialValues)
{
    // Every global is changed before the single reset, so one call has to restore them all
    // together.
    for (const tGlobalCase& c : Cases()) {
        c.change();
        // Proves that the change took effect; without it a case whose change did nothing would
        // pass after the reset. ASSERT ends the test at the first such case, before the reset is
        // reached.
        ASSERT_FALSE(c.isInitial()) << c.name;
    }
    ResetAllGlobals();
    // EXPECT carries on after a failure, so one run names each global that was not restored.
    for (const tGlobalCase& c : Cases())
        EXPECT_TRUE(c.isInitial()) << c.name;
}

// The test main resets before every test: the first test leaves state behind that the second
// (next in declaration order) must not see.
TEST(ResetBeforeEveryTest, A_LeavesStartupStateBehind)
{
    // An empty list is enough, because the next test looks only at whether the pointer is set.
    StartupPerfLog = std::make_unique<QStringList>();
    Startup = true;
    MovieDB.Title.append(tTitle{});
    SUCCEED();
}

// Makes no reset call itself, so after the test above it passes only if the test main has reset in
// between. Run alone through a filter, it sees no leftovers and shows only the start values.
TEST(ResetBeforeEveryTest, B_StartsFromTheInitialState)
{
    EXPECT_FALSE(StartupPerfLog);
    EXPECT_FALSE(Startup);
    EXPECT_TRUE(MovieDB.Title.isEmpty());
}
