// What the main form provides to the other subsystems, reached through Form1 once the
// program block has created it.
#include "frontend/shell/TGX_ShellServices_Wiring.h"

#include "frontend/shell/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_MainVars.h"

namespace {

class tMainFormOfForm1 final : public tMainFormService
{
public:
    void EnableSlideShowTimer(int intervalMs) override
    {
        if (!Form1)
            return;
        Form1->TimerSlideShow->SetInterval(intervalMs);
        Form1->TimerSlideShow->SetEnabled(true);
    }
    void SetDetailsTimerInterval(int intervalMs) override
    {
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
        return StartupTimerRunning ? StartupTimer.nsecsElapsed() / 1e9 : StartupTimerStoppedAt;
    }
};

class tLibrarySyncOfForm1 final : public tLibrarySyncService
{
public:
    void SyncMovies() override
    {
        if (Form1)
            Form1->SyncMovies();
    }
    void WriteOutOfSyncReport() override
    {
        if (Form1)
            Form1->OutofSyncTitlesReport();
    }
    void ShowSyncErrorPrompt(const QString& Kind) override
    {
        if (Form1)
            Form1->ShowSyncErrorPrompt(Kind);
    }
    void ShowSyncErrors() override
    {
        if (Form1)
            Form1->ShowSyncErrors();
    }
};

} // namespace

std::unique_ptr<tMainFormService> NewMainFormService() { return std::make_unique<tMainFormOfForm1>(); }
std::unique_ptr<tLibrarySyncService> NewLibrarySyncService() { return std::make_unique<tLibrarySyncOfForm1>(); }
