// The wait for a server woken before a play: one check a second until the share answers
// (the play resumes) or the wake time-out passes.
#include "frontend/shell/TGX_TitlePlay.h"

#include "frontend/shell/TGX_Main.h"

#include "frontend/media/TGX_DiscLocation.h"
#include "platform/Pump.h"
#include "shared/TGX_Types_Shared.h"

namespace {

// The backdrop fades in 20 steps of 5 ms (or out with a negative step).
void FadeBackdrop(ui::TRectangle* Backdrop, double Step)
{
    // A missing backdrop returns at once, so the caller isn't held up by the fade's sleeps.
    if (!Backdrop)
        return;
    // The fade runs on the caller's time: 20 sleeps of 5 ms block it for at least 100 ms. With a
    // step of 0.0375 the opacity moves by 20 * 0.0375 = 0.75, so a fade in from 0 stops at 0.75
    // and the backdrop stays partly see-through.
    for (int i = 0; i < 20; ++i) {
        Backdrop->SetOpacity(Backdrop->Opacity() + Step);
        Pump();
        SleepMs(5);
    }
}

} // namespace

// Collects the title's discs and a wake callback in a tDiscCheck, then leaves the decision to the
// free function of the same name. The callback captures this method's arguments by reference, so
// it must not be kept after the call returns.
bool tTitlePlay::ValidateDiscLocation(int TI, int D, tContainers& Container, QString& Location, const QString& LogFile, bool& WOL)
{
    tDiscCheck check;
    check.LogFile = LogFile;
    if (TI >= 0 && TI < MovieDB.Title.size())
        check.Discs = MovieDB.Title.at(TI).DiscInfo;
    check.SendMagicPacket = [&](int Device, const QString& Server) {
        if (F.Rectangle_Backdrop) {
            F.Rectangle_Backdrop->SetOpacity(0);
            F.Rectangle_Backdrop->SetVisible(true);
            F.Rectangle_Backdrop->BringToFront();
            FadeBackdrop(F.Rectangle_Backdrop, 0.0375);
        }
        // The colours are read before the labels turn white, because both ways out need them:
        // after a sent packet they are parked in WOLPlayQueue for the timer, otherwise they are
        // put back below. The 0 for a missing label is never applied, as the restoring code skips
        // missing labels too.
        const quint32 color1 = F.LabelProcessing ? F.LabelProcessing->FontColor().rgba() : 0;
        const quint32 color2 = F.LabelProcessingStatus ? F.LabelProcessingStatus->FontColor().rgba() : 0;
        for (ui::TLabel* l : {F.LabelProcessing, F.LabelProcessingStatus}) {
            if (!l)
                continue;
            l->SetFontColor(Qt::white);
            l->BringToFront();
            l->SetVisible(true);
        }
        if (F.LabelProcessing)
            F.LabelProcessing->SetText(QStringLiteral("Waking Offline Server"));
        if (F.LabelProcessingStatus)
            F.LabelProcessingStatus->SetText(QStringLiteral("Playback will resume when ") + Server + QStringLiteral(" wakes..."));
        Pump();
        const bool sent = SendMagicPacketAndPark(Device, Server, Location, LogFile);
        if (F.LabelProcessingStatus)
            F.LabelProcessingStatus->SetText(F.LabelProcessingStatus->Text() + QLatin1Char('\n') +
                (sent ? QStringLiteral("Magic Packet Sent Successfully") : QStringLiteral("Unknown Error sending Magic Packet!")));
        PumpedPause();
        // After a sent packet the wait screen stays up; Timer_WOLTimeoutTimer takes it down
        // through HideWaitScreen.
        if (sent) {
            WOLPlayQueue.TempColor1 = color1;
            WOLPlayQueue.TempColor2 = color2;
            return true;
        }
        if (F.LabelProcessing) {
            F.LabelProcessing->SetVisible(false);
            F.LabelProcessing->SetFontColor(QColor::fromRgba(color1));
        }
        if (F.LabelProcessingStatus) {
            F.LabelProcessingStatus->SetVisible(false);
            F.LabelProcessingStatus->SetFontColor(QColor::fromRgba(color2));
        }
        if (F.Rectangle_Backdrop) {
            FadeBackdrop(F.Rectangle_Backdrop, -0.0375);
            // Adding and subtracting 0.0375 can leave a rounding remainder, so the end value is
            // set outright.
            F.Rectangle_Backdrop->SetOpacity(0);
            F.Rectangle_Backdrop->SetVisible(false);
        }
        return false;
    };
    return ::ValidateDiscLocation(check, TI, D, Container, Location, WOL);
}

void tTitlePlay::Timer_WOLTimeoutTimer(QObject*)
{
    // The timer is off while a tick runs and is enabled again only when the outcome is Again, so a
    // slow check or the fade can't overlap with the next tick. With another outcome it stays off.
    F.Timer_WOLTimeout->SetEnabled(false);
    tWOLTickHooks hooks;
    hooks.Discs = [](int TI) {
        return TI >= 0 && TI < MovieDB.Title.size() ? MovieDB.Title.at(TI).DiscInfo : QList<tDiscInfo>();
    };
    hooks.HideWaitScreen = [this] {
        if (F.LabelProcessing) {
            F.LabelProcessing->SetVisible(false);
            F.LabelProcessing->SetFontColor(QColor::fromRgba(WOLPlayQueue.TempColor1));
        }
        if (F.LabelProcessingStatus) {
            F.LabelProcessingStatus->SetVisible(false);
            F.LabelProcessingStatus->SetFontColor(QColor::fromRgba(WOLPlayQueue.TempColor2));
        }
        if (F.Rectangle_Backdrop) {
            FadeBackdrop(F.Rectangle_Backdrop, -0.0375);
            F.Rectangle_Backdrop->SetOpacity(0);
            F.Rectangle_Backdrop->SetVisible(false);
        }
        Pump();
    };
    hooks.AddStatusLine = [this](const QString& Line) {
        if (F.LabelProcessingStatus)
            F.LabelProcessingStatus->SetText(F.LabelProcessingStatus->Text() + QLatin1Char('\n') + Line);
    };
    if (Timer_WOLTimeoutTick(hooks) == tWOLTickOutcome::Again)
        F.Timer_WOLTimeout->SetEnabled(true);
}
