#pragma once
// The step machine of the update check, run once per tick of TimerCheckForUpdates. What it
// starts and shows goes through tUpdateCheckActions, so it runs without threads or screen.
#include "frontend/shell/TGX_UpdateCheck.h"

class tUpdateCheckActions
{
public:
    virtual ~tUpdateCheckActions() = default;
    virtual void StartCheckForUpdates() = 0;
    virtual void StartCheckForAnyDVDUpdate() = 0;
    // Opens a prompt; it leaves Row at the prompt's row.
    virtual void ShowUpdatePrompt(tUpdatePromptKind Kind) = 0;
};

struct tUpdateTimerIntervals
{
    int First = 2500;      // the first tick after the first show
    int Checking = 1000;   // while a round is under way
    int Done = 86'400'000; // after a round
};
// The intervals in force: a tenth of them when TGX_FAST_UPDATE_TIMER is 1 (tests).
tUpdateTimerIntervals UpdateTimerIntervals();

struct tUpdateTimerState
{
    bool Enabled = false;
    int Interval = 0;
};

// One tick with the timer's interval; returns the timer's state afterwards.
tUpdateTimerState UpdateCheckTick(int Interval, tUpdateCheckActions& Actions, const tUpdateTimerIntervals& I);
