// The wait for a server woken before a play: one check a second until the share answers
// (the play resumes) or the wake time-out passes.
#include "frontend/shell/TGX_Main.h"

#include "frontend/media/TGX_DiscLocation.h"
#include "platform/Pump.h"
#include "shared/TGX_Types_Shared.h"

namespace {

// The backdrop fades in 20 steps of 5 ms (or out with a negative step).
void FadeBackdrop(ui::TRectangle* Backdrop, double Step)
{
    // A form without a backdrop skips the fade and its 100 ms of waiting.
    if (!Backdrop)
        return;
    for (int i = 0; i < 20; ++i) {
        Backdrop->SetOpacity(Backdrop->Opacity() + Step);
        Pump();
        SleepMs(5);
    }
}

} // namespace

// Fills a tDiscCheck with the title's discs and a wake-up callback, then leaves the decision to
// the free function of the same name. The callback shows the wait screen and stays on it only if
// the packet was sent.
bool TForm1::ValidateDiscLocation(int TI, int D, tContainers& Container, QString& Location, const QString& LogFile, bool& WOL)
{
    tDiscCheck check;
    check.LogFile = LogFile;
    // An index outside the list leaves Discs empty instead of reading past the end.
    if (TI >= 0 && TI < MovieDB.Title.size())
        check.Discs = MovieDB.Title.at(TI).DiscInfo;
    // Captures this call's parameters by reference, so the callback must not be kept after
    // ValidateDiscLocation returns.
    check.SendMagicPacket = [&](int Device, const QString& Server) {
        if (Rectangle_Backdrop) {
            Rectangle_Backdrop->SetOpacity(0);
            Rectangle_Backdrop->SetVisible(true);
            Rectangle_Backdrop->BringToFront();
            // 20 steps of 0.0375 raise the opacity from 0 to 0.75, so the screen behind stays
            // faintly visible.
            FadeBackdrop(Rectangle_Backdrop, 0.0375);
        }
        // Read before the labels turn white, as the old colours are needed to undo the change. A
        // missing label gives 0, which is never applied.
        const quint32 color1 = LabelProcessing ? LabelProcessing->FontColor().rgba() : 0;
        const quint32 color2 = LabelProcessingStatus ? LabelProcessingStatus->FontColor().rgba() : 0;
        for (ui::TLabel* l : {LabelProcessing, LabelProcessingStatus}) {
            if (!l)
                continue;
            l->SetFontColor(Qt::white);
            l->BringToFront();
            l->SetVisible(true);
        }
        if (LabelProcessing)
            LabelProcessing->SetText(QStringLiteral("Waking Offline Server"));
        if (LabelProcessingStatus)
            LabelProcessingStatus->SetText(QStringLiteral("Playback will resume when ") + Server + QStringLiteral(" wakes..."));
        Pump();
        const bool sent = SendMagicPacketAndPark(Device, Server, Location, LogFile);
        if (LabelProcessingStatus)
            LabelProcessingStatus->SetText(LabelProcessingStatus->Text() + QLatin1Char('\n') +
                (sent ? QStringLiteral("Magic Packet Sent Successfully") : QStringLiteral("Unknown Error sending Magic Packet!")));
        PumpedPause();
        if (sent) {
            // The wait screen stays up after a successful send, so the old colours are kept in the
            // queue for HideWaitScreen, which runs in a later timer call.
            WOLPlayQueue.TempColor1 = color1;
            WOLPlayQueue.TempColor2 = color2;
            return true;
        }
        if (LabelProcessing) {
            LabelProcessing->SetVisible(false);
            LabelProcessing->SetFontColor(QColor::fromRgba(color1));
        }
        if (LabelProcessingStatus) {
            LabelProcessingStatus->SetVisible(false);
            LabelProcessingStatus->SetFontColor(QColor::fromRgba(color2));
        }
        if (Rectangle_Backdrop) {
            FadeBackdrop(Rectangle_Backdrop, -0.0375);
            // The repeated subtraction can leave a tiny remainder, so the end value is set
            // exactly.
            Rectangle_Backdrop->SetOpacity(0);
            Rectangle_Backdrop->SetVisible(false);
        }
        return false;
    };
    // The leading :: selects the free function; without it the name would mean this method.
    return ::ValidateDiscLocation(check, TI, D, Container, Location, WOL);
}

void TForm1::Timer_WOLTimeoutTimer(QObject*)
{
    // Off during the tick, because hiding the wait screen pumps events and the timer could
    // otherwise fire inside its own handler.
    Timer_WOLTimeout->SetEnabled(false);
    tWOLTickHooks hooks;
    hooks.Discs = [](int TI) {
        return TI >= 0 && TI < MovieDB.Title.size() ? MovieDB.Title.at(TI).DiscInfo : QList<tDiscInfo>();
    };
    // Undoes what the wake-up callback set up, with the colours it left in WOLPlayQueue.
    hooks.HideWaitScreen = [this] {
        if (LabelProcessing) {
            LabelProcessing->SetVisible(false);
            LabelProcessing->SetFontColor(QColor::fromRgba(WOLPlayQueue.TempColor1));
        }
        if (LabelProcessingStatus) {
            LabelProcessingStatus->SetVisible(false);
            LabelProcessingStatus->SetFontColor(QColor::fromRgba(WOLPlayQueue.TempColor2));
        }
        if (Rectangle_Backdrop) {
            FadeBackdrop(Rectangle_Backdrop, -0.0375);
            Rectangle_Backdrop->SetOpacity(0);
            Rectangle_Backdrop->SetVisible(false);
        }
        Pump();
    };
    hooks.AddStatusLine = [this](const QString& Line) {
        if (LabelProcessingStatus)
            LabelProcessingStatus->SetText(LabelProcessingStatus->Text() + QLatin1Char('\n') + Line);
    };
    // Only Again starts another wait; after any other outcome the timer stays off.
    if (Timer_WOLTimeoutTick(hooks) == tWOLTickOutcome::Again)
        Timer_WOLTimeout->SetEnabled(true);
}
