// The update check's step machine.
#include "frontend/shell/TGX_UpdateTick.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_PromptsVars.h"
#include "shared/TGX_Logging.h"

#include <QMutexLocker>

// Drives the update check as a chain of steps kept in UpdateStep, moved on by one timer tick at a
// time. UpdateCheckTick starts a check through the actions object, returns, and on later ticks
// looks at the flags lowered by the check threads before it evaluates their results. The program's
// own check comes first, then the disc tool's, then a long pause. The returned interval carries
// state too: a tick that arrives with more than the Checking interval begins a new round.
tUpdateTimerIntervals UpdateTimerIntervals()
{
    tUpdateTimerIntervals i;
    if (qEnvironmentVariable("TGX_FAST_UPDATE_TIMER") == QLatin1String("1")) {
        // All three shrink alike, to 250, 100 and 8,640,000 ms, so First and Done stay above
        // Checking, which UpdateCheckTick relies on to recognise a new round.
        i.First /= 10;
        i.Checking /= 10;
        i.Done /= 10;
    }
    return i;
}

tUpdateTimerState UpdateCheckTick(int Interval, tUpdateCheckActions& A, const tUpdateTimerIntervals& I)
{
    tUpdateTimerState out{false, Interval};
    // Enabled is still false here, so the timer stays off.
    if (NewInstall)
        return out;
    if (!Settings.CheckForUpdates && Interval > I.Checking) {
        UpdateStep = QStringLiteral("CheckAnyDVD");
        // Lowering the local copy also keeps the program check below from starting.
        Interval = I.Checking;
    }
    bool checking = false;
    bool checkingAnyDVD = false;
    {
        QMutexLocker lock(&CriticalSection_UpdateCheck);
        checking = CheckingForUpdates;
        checkingAnyDVD = CheckingForAnyDVDUpdate;
    }
    if (Interval > I.Checking && !checking) {
        UpdateStep = QStringLiteral("CheckTGX");
        CheckingForUpdates = true;
        // The local copy must follow the flag, or the evaluation below would run in this same tick
        // on results that are not there yet.
        checking = true;
        A.StartCheckForUpdates();
    }
    if (UpdateStep == QLatin1String("CheckTGX") && !checking) {
        if (Settings.UseQHB && !Admin) {
            UpdateStep = QStringLiteral("Done");
            out.Interval = Interval;
            return out;
        }
        UpdateStep = QStringLiteral("EvalTGX");
        DebugLogWrite(QStringLiteral("Evaluating TGX Upgrade Status"), QString(), false);
        UpdateStatusFailed = UpdateStatus.Failed;
        if (UpdateStatus.Failed) {
            DebugLogWrite(QStringLiteral("  Failed Upgrade Check"), QString(), false);
            DebugLogWrite(QStringLiteral("    ") + UpdateStatus.ErrorMsg, QString(), false);
            A.ShowUpdatePrompt(tUpdatePromptKind::Failure);
            Row = RowUpdateMessage;
        } else if (UpdateStatus.Version == TGXVersion) {
            if (UpdateStatus.NewVersion == TGXVersion) {
                UpdateStep = QStringLiteral("CheckAnyDVD");
            } else if (UpdateStatus.UpgradeType == QLatin1String("None")) {
                UpdateNow = false;
                UpdateStep = QStringLiteral("CheckAnyDVD");
            } else {
                DebugLogWrite(QStringLiteral("  New Version is Available"), QString(), false);
                DebugLogWrite(QStringLiteral("    Showing Update Available Prompt"), QString(), false);
                A.ShowUpdatePrompt(UpdateStatus.UpgradeType == QLatin1String("Optional") ? tUpdatePromptKind::Optional
                                                                                         : tUpdatePromptKind::Required);
                Row = RowUpdate;
            }
        }
        // With a prompt open the step stays at EvalTGX, which matches nothing below, so the disc
        // tool's check waits. A document published for another program version shows no prompt and
        // passes on here.
        if (Row != RowUpdate && Row != RowUpdateMessage)
            UpdateStep = QStringLiteral("CheckAnyDVD");
    }
    if (UpdateStep == QLatin1String("CheckAnyDVD")) {
        if (Settings.CheckForAnyDVDUpdates) {
            UpdateStep = QStringLiteral("EvalAnyDVD");
            CheckingForAnyDVDUpdate = true;
            checkingAnyDVD = true;
            A.StartCheckForAnyDVDUpdate();
        } else {
            UpdateStep = QStringLiteral("Done");
        }
    }
    if (UpdateStep == QLatin1String("EvalAnyDVD") && !checkingAnyDVD) {
        // Set before the prompt, so the round ends whether or not one is shown.
        UpdateStep = QStringLiteral("Done");
        if (AnyDVDInfo.Available) {
            A.ShowUpdatePrompt(tUpdatePromptKind::AnyDVD);
            Row = RowUpdateAnyDVD;
        }
    }
    // After Done the next tick comes with 86,400,000 ms, above the 1000 of Checking, and so opens
    // the next round a day later.
    out.Interval = UpdateStep == QLatin1String("Done") ? I.Done : I.Checking;
    out.Enabled = true;
    return out;
}
