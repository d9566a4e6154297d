// The update check's step machine with stand-in threads: each tick from the first of a
// round to "Done", the prompts it opens and the lines it writes to the main debug log.
#include <gtest/gtest.h>

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_PromptsVars.h"
#include "frontend/shell/TGX_UpdateTick.h"
#include "shared/TGX_Logging.h"
#include "tests/support/ResetGlobals.h"
#include "tests/support/TempDir.h"

#include <QFile>

namespace {

// Threads that end when the test says: a started check runs until the next tick unless
// Result sets the record and lowers the flag at once.
class TickActions final : public tUpdateCheckActions
{
public:
    // One log for both checks and the prompts, so a comparison with it proves the order of the
    // calls as well as their number.
    QStringList calls;
    // The default leaves the record as it was, so a case sets only the result it is about.
    std::function<void()> tgxResult = [] {};
    std::function<void()> anyDVDResult = [] {};
    // When false the flag stays up, as with a thread still at work, and the test lowers it by
    // hand.
    bool finishAtOnce = true;
    void StartCheckForUpdates() override
    {
        calls << "CheckTGX";
        tgxResult();
        // The result is in the record before the flag falls, because a lowered flag tells the next
        // tick to evaluate. The tick has to raise the flag before it calls this method: raised
        // afterwards, it would undo the lowering and the round would never leave the check.
        if (finishAtOnce)
            CheckingForUpdates = false;
    }
    void StartCheckForAnyDVDUpdate() override
    {
        calls << "CheckAnyDVD";
        anyDVDResult();
        if (finishAtOnce)
            CheckingForAnyDVDUpdate = false;
    }
    void ShowUpdatePrompt(tUpdatePromptKind k) override
    {
        // Indexed by the enum's value, so the order must match tUpdatePromptKind, and a kind added
        // to the enum needs a name here too.
        static const char* names[] = {"Failure", "Optional", "Required", "AnyDVD"};
        calls << QString("Prompt:") + names[int(k)];
    }
};

struct tTickRun
{
    QStringList steps; // UpdateStep after each tick
    // What the latest tick returned, including a tick that found the step held and so added
    // nothing to steps.
    tUpdateTimerState last;
};

// Ticks from the first of a round until the timer is off or sleeps 24 hours (at most 8).
tTickRun RunRound(TickActions& a)
{
    const tUpdateTimerIntervals I;
    tTickRun r;
    // First marks the start of a round; after that each tick is given the interval the one before
    // it returned, as the real timer would do.
    int interval = I.First;
    for (int i = 0; i < 8; ++i) {
        // With an optional update the ticks leave CheckTGX, EvalTGX and EvalTGX again. The third
        // is not recorded, so steps holds two entries, and a second prompt opened by that tick
        // would show up in calls.
        r.last = UpdateCheckTick(interval, a, I);
        // An open prompt holds the step: later ticks change nothing.
        if (!r.steps.isEmpty() && r.steps.last() == UpdateStep && UpdateStep == QLatin1String("EvalTGX"))
            break;
        // Recorded before the test for the end, so that "Done", or the empty step of a timer that
        // was switched off, is still in the list.
        r.steps << UpdateStep;
        if (!r.last.Enabled || r.last.Interval == I.Done)
            break;
        interval = r.last.Interval;
    }
    return r;
}

// Failed and ErrorMsg are left alone. An offer needs a Version equal to TGXVersion, a type other
// than "None" and a NewVersion that differs: with 7.1 running, "7.1", "Optional", "7.2" opens a
// prompt, while "7.0", "Optional", "7.2" does not.
void SetDocument(const QString& version, const QString& type, const QString& newVersion)
{
    UpdateStatus.Version = version;
    UpdateStatus.UpgradeType = type;
    UpdateStatus.NewVersion = newVersion;
}

} // namespace

TEST(UpdateTick, EdgeCasesOfTheRound)
{
    struct tCase
    {
        const char* name;
        std::function<void(TickActions&)> arrange;
        QStringList calls;
        QStringList steps;
        // The timer's state after the last tick; it stays on while a prompt is open.
        bool enabled;
        tRowTypes row;
        bool updateNow;
    };
    // A prompt about the program holds the round at EvalTGX, so the second check is not started;
    // the AnyDVD prompt comes last and the round still reaches "Done". The controller user's round
    // ends after the program check with the timer off.
    const QList<tCase> cases = {
        {"new install: no check, timer stays off", [](TickActions&) { NewInstall = true; }, {}, {""}, false, RowTop, false},
        {"both settings off", [](TickActions&) { Settings.CheckForUpdates = false; Settings.CheckForAnyDVDUpdates = false; }, {}, {"Done"},
            true, RowTop, false},
        {"controller user who is no administrator", [](TickActions&) { Settings.UseQHB = true; Admin = false; }, {"CheckTGX"},
            {"CheckTGX", "Done"}, false, RowTop, false},
        {"document offers None", [](TickActions& a) { a.tgxResult = [] { SetDocument("7.1", "None", "7.2"); }; },
            {"CheckTGX", "CheckAnyDVD"}, {"CheckTGX", "EvalAnyDVD", "Done"}, true, RowTop, false},
        {"document offers the running version", [](TickActions& a) { a.tgxResult = [] { SetDocument("7.1", "Optional", "7.1"); }; },
            {"CheckTGX", "CheckAnyDVD"}, {"CheckTGX", "EvalAnyDVD", "Done"}, true, RowTop, false},
        {"document of another version offers nothing",
            [](TickActions& a) { a.tgxResult = [] { SetDocument("7.0", "Optional", "7.2"); }; }, {"CheckTGX", "CheckAnyDVD"},
            {"CheckTGX", "EvalAnyDVD", "Done"}, true, RowTop, false},
        {"optional update", [](TickActions& a) { a.tgxResult = [] { SetDocument("7.1", "Optional", "7.2"); }; },
            {"CheckTGX", "Prompt:Optional"}, {"CheckTGX", "EvalTGX"}, true, RowUpdate, false},
        {"required update (empty type)", [](TickActions& a) { a.tgxResult = [] { SetDocument("7.1", "", "7.2"); }; },
            {"CheckTGX", "Prompt:Required"}, {"CheckTGX", "EvalTGX"}, true, RowUpdate, false},
        {"failed check", [](TickActions& a) { a.tgxResult = [] { UpdateStatus.Failed = true; UpdateStatus.ErrorMsg = "E: x"; }; },
            {"CheckTGX", "Prompt:Failure"}, {"CheckTGX", "EvalTGX"}, true, RowUpdateMessage, false},
        {"disc tool update", [](TickActions& a) {
             Settings.CheckForUpdates = false;
             a.anyDVDResult = [] { AnyDVDInfo.Available = true; };
         },
            {"CheckAnyDVD", "Prompt:AnyDVD"}, {"EvalAnyDVD", "Done"}, true, RowUpdateAnyDVD, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the reset wipes what the case before left behind, the common values
        // come next, and arrange runs last so that a case can override them, as the controller
        // case does with UseQHB.
        ResetAllGlobals();
        TGXVersion = "7.1";
        Settings.UseQHB = false;
        TickActions a;
        c.arrange(a);
        const tTickRun r = RunRound(a);
        EXPECT_EQ(a.calls, c.calls);
        EXPECT_EQ(r.steps, c.steps);
        EXPECT_EQ(r.last.Enabled, c.enabled);
        EXPECT_EQ(Row, c.row);
        // False in each case: a round may open a prompt but does not itself ask for the
        // installation.
        EXPECT_EQ(UpdateNow, c.updateNow);
    }
}

TEST(UpdateTick, ARunningCheckHoldsTheStepAndTheIntervalsFollowIt)
{
    TGXVersion = "7.1";
    Settings.UseQHB = false;
    TickActions a;
    a.finishAtOnce = false;
    const tUpdateTimerIntervals I;
    tUpdateTimerState s = UpdateCheckTick(I.First, a, I);
    EXPECT_EQ(UpdateStep, "CheckTGX");
    EXPECT_TRUE(CheckingForUpdates);
    EXPECT_EQ(s.Interval, I.Checking);
    s = UpdateCheckTick(s.Interval, a, I);
    EXPECT_EQ(UpdateStep, "CheckTGX") << "the thread still runs";
    // Still one entry: a tick during a running check does not start it a second time.
    EXPECT_EQ(a.calls, QStringList{"CheckTGX"});
    // Nothing is offered, so the next tick both evaluates the program check and starts the second
    // one; EvalTGX is not seen in between.
    CheckingForUpdates = false;
    s = UpdateCheckTick(s.Interval, a, I);
    EXPECT_EQ(UpdateStep, "EvalAnyDVD");
    EXPECT_TRUE(CheckingForAnyDVDUpdate);
    CheckingForAnyDVDUpdate = false;
    s = UpdateCheckTick(s.Interval, a, I);
    EXPECT_EQ(UpdateStep, "Done");
    EXPECT_EQ(s.Interval, I.Done);
    // 24 hours later a new round starts with the program check.
    s = UpdateCheckTick(s.Interval, a, I);
    EXPECT_EQ(UpdateStep, "CheckTGX");
    EXPECT_EQ(a.calls, (QStringList{"CheckTGX", "CheckAnyDVD", "CheckTGX"}));
}

TEST(UpdateTick, TheEvaluationWritesThePartsLinesToTheMainDebugLog)
{
    TestProgramDir dir;
    TGXVersion = "7.1";
    Settings.UseQHB = false;
    DebugLogging = true;
    DebugLogFile = dir.file("main.txt");
    TickActions a;
    a.tgxResult = [] { UpdateStatus.Failed = true; UpdateStatus.ErrorMsg = "EIdSocketError: refused"; };
    RunRound(a);
    // SetDocument does not lower Failed, so the reset keeps the first round's failure out of the
    // second. It also means the version and the log settings have to be given again.
    ResetAllGlobals();
    TGXVersion = "7.1";
    Settings.UseQHB = false;
    DebugLogging = true;
    // The same file as before: the second round must append to it, not replace it.
    DebugLogFile = dir.file("main.txt");
    TickActions b;
    b.tgxResult = [] { SetDocument("7.1", "Optional", "7.2"); };
    RunRound(b);
    // The whole file is compared. RunRound makes one more tick while the prompt is open, so this
    // also proves that a held step writes its lines only once.
    EXPECT_EQ(QString::fromUtf8(dir.read("main.txt")),
        "Evaluating TGX Upgrade Status\r\n  Failed Upgrade Check\r\n    EIdSocketError: refused\r\n"
        "Evaluating TGX Upgrade Status\r\n  New Version is Available\r\n    Showing Update Available Prompt\r\n");
}
