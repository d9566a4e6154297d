// What the main form provides to the other subsystems, reached through Form1 once the
// program block has created it.
#include "frontend/shell/TGX_ShellServices_Wiring.h"

#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainVars.h"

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

// The modes, bars, background and remote of the main form, and the keys of its rows; the rows
// and timers of screens still to come are noted once in the debug log.
class tMainScreenOfForm1 final : public tMainScreenService
{
public:
    explicit tMainScreenOfForm1(tNotYetLog& Log) : log_(Log) {}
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
            Form1->Exit_Image_1_SleepClick(nullptr);
    }
    void RowKey(const QString& Part, const QString& Key, const QString&) override
    {
        if (Part == QLatin1String("MainScreen")) {
            if (Form1)
                Form1->MainScreenRowKey(Key);
            return;
        }
        if (Part == QLatin1String("Panels")) {
            if (Form1)
                Form1->PanelsRowKey(Key);
            return;
        }
        log_.Note(QStringLiteral("RowKey"));
    }
    void TimerEvent(const QString& TimerName) override { log_.Note(TimerName + QStringLiteral("Timer")); }

private:
    tNotYetLog& log_;
};

} // namespace

std::unique_ptr<tMainScreenService> NewMainScreenService(tNotYetLog& Log)
{
    return std::make_unique<tMainScreenOfForm1>(Log);
}
std::unique_ptr<tMainFormService> NewMainFormService() { return std::make_unique<tMainFormOfForm1>(); }
std::unique_ptr<tLibrarySyncService> NewLibrarySyncService() { return std::make_unique<tLibrarySyncOfForm1>(); }
