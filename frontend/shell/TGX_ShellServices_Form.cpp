// What the main form provides to the other subsystems, reached through Form1 once the
// program block has created it.
#include "frontend/shell/TGX_ShellServices_Wiring.h"

#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainVars.h"
#include "platform/Pump.h"
#include "frontend/views/prompts/ExitPanel.h"
#include "frontend/views/music/NowPlayingScreen.h"
#include "frontend/shell/TGX_CloseReports.h"
#include "frontend/views/prompts/SyncErrors.h"
#include "frontend/shell/TGX_PointerInput.h"
#include "frontend/shell/TGX_LibrarySync.h"

namespace {

// Form1 is looked up in each call that needs it and never stored, so the object can exist before
// the form does; such calls do nothing until then. The mode, the item index and the startup time
// come from globals and work without a form.
class tMainFormOfForm1 final : public tMainFormService
{
public:
    void EnableSlideShowTimer(int intervalMs) override
    {
        if (!Form1)
            return;
        // The interval is set first, so the timer is enabled with the new value already in place.
        Form1->TimerSlideShow->SetInterval(intervalMs);
        Form1->TimerSlideShow->SetEnabled(true);
    }
    void SetDetailsTimerInterval(int intervalMs) override
    {
        // Unlike EnableSlideShowTimer, this leaves the timer's enabled state alone.
        if (Form1)
            Form1->TimerShowDetails->SetInterval(intervalMs);
    }
    tServiceMode CurrentMode() override
    {
        return TGXMode == Movie ? tServiceMode::Movie : TGXMode == Music ? tServiceMode::Music
                                                                         : tServiceMode::Other;
    }
    void SetItemIndex(int index) override { ItemIndex = index; }
    double StartupElapsedSeconds() override
    {
        // While the startup timer runs, the time is live: 2,500,000,000 ns gives 2.5. Once it has
        // stopped, the recorded value is returned, which must therefore be in seconds too.
        return StartupTimerRunning ? StartupTimer.nsecsElapsed() / 1e9 : StartupTimerStoppedAt;
    }
    void PostKey(quint16 Key) override
    {
        if (Form1)
            Form1->PostKey(Key);
    }
    void FadeOutMusicBackdrop() override
    {
        if (!Form1 || !Form1->Rectangle_Backdrop)
            return;
        // Each step takes 1/15 off the opacity, so a backdrop starting at 1.0 goes to about 0.933,
        // then 0.867, and ends near 0. The waits alone add up to 15 x 16 = 240 ms, and the caller
        // gets control back only after the last step.
        for (int step = 0; step < 15; ++step) {
            Form1->Rectangle_Backdrop->SetOpacity(Form1->Rectangle_Backdrop->Opacity() - 1.0 / 15);
            Pump();
            SleepMs(16);
        }
        // The opacity is left where the fade ended, so showing the backdrop again also means
        // raising its opacity.
        Form1->Rectangle_Backdrop->SetVisible(false);
    }
    void RestartMusicScreenSaverTimer(int IntervalMs) override
    {
        // Null covers both cases, no form and no such screen; either way there is no timer to
        // restart.
        auto* nowPlaying = Form1 ? Form1->FindScreen<tNowPlayingScreen>() : nullptr;
        if (!nowPlaying)
            return;
        ui::TTimer* saver = nowPlaying->ScreenSaverTimer();
        // Switching the timer off and on again makes the wait start afresh from this call, even
        // when it was already running.
        saver->SetEnabled(false);
        saver->SetInterval(IntervalMs);
        saver->SetEnabled(true);
    }
    void BackButtonClick() override
    {
        if (Form1)
            Image_SeriesBackButtonClick(*Form1);
    }
    void ScreenSaverClick() override
    {
        if (Form1)
            ImageScreenSaver1Click(*Form1);
    }
};

class tLibrarySyncOfForm1 final : public tLibrarySyncService
{
public:
    void SyncMovies() override
    {
        // The leading :: is needed: a plain SyncMovies would find this member, which takes no
        // arguments, instead of the function that takes the form.
        if (Form1)
            ::SyncMovies(*Form1);
    }
    void WriteOutOfSyncReport() override
    {
        if (Form1)
            OutofSyncTitlesReport();
    }
    void ShowSyncErrorPrompt(const QString& Kind) override
    {
        if (auto* errors = Form1 ? Form1->FindScreen<tSyncErrorsScreen>() : nullptr)
            errors->ShowPrompt(Kind);
    }
    void ShowSyncErrors() override
    {
        if (auto* errors = Form1 ? Form1->FindScreen<tSyncErrorsScreen>() : nullptr)
            errors->ShowViewer();
    }
};

// The modes, bars, background and remote of the main form, and the keys of its rows.
class tMainScreenOfForm1 final : public tMainScreenService
{
public:
    void UpdateMode() override
    {
        if (Form1)
            Form1->UpdateMode();
    }
    void UpdateIcons() override
    {
        if (Form1)
            Form1->UpdateIcons();
    }
    void UpdateModeBar() override
    {
        if (Form1)
            Form1->UpdateModeBar();
    }
    void UpdateBackground() override
    {
        if (Form1)
            Form1->UpdateBackground();
    }
    void UpdateRemote(bool ForceWhite, bool UpdateColor) override
    {
        if (Form1)
            Form1->UpdateRemote(ForceWhite, UpdateColor);
    }
    void Exit_Image_1_SleepClick() override
    {
        if (Form1)
            if (auto* panel = Form1->FindScreen<tExitPanelScreen>())
                panel->Choose(0);
    }
    // Part decides which of the form's two key handlers gets Key. Another Part is ignored, and the
    // third argument is not used.
    void RowKey(const QString& Part, const QString& Key, const QString&) override
    {
        if (Part == QLatin1String("MainScreen")) {
            if (Form1)
                Form1->MainScreenRowKey(Key);
            return;
        }
        if (Part == QLatin1String("Panels")) {
            if (Form1)
                Form1->ScreenRowKey(Key);
        }
    }
};

} // namespace

// These factories need no form, so WireServices can call them before Form1 is set.
std::unique_ptr<tMainScreenService> NewMainScreenService() { return std::make_unique<tMainScreenOfForm1>(); }
std::unique_ptr<tMainFormService> NewMainFormService() { return std::make_unique<tMainFormOfForm1>(); }
std::unique_ptr<tLibrarySyncService> NewLibrarySyncService() { return std::make_unique<tLibrarySyncOfForm1>(); }
