// The wait for a server woken before a play: one check a second until the share answers
// (the play resumes) or the wake time-out passes.
#include "frontend/shell/TGX_Main.h"

#include "frontend/media/TGX_DiscLocation.h"
#include "shared/TGX_Types_Shared.h"

void TForm1::Timer_WOLTimeoutTimer(QObject*)
{
    Timer_WOLTimeout->SetEnabled(false);
    tWOLTickHooks hooks;
    hooks.Discs = [](int TI) {
        return TI >= 0 && TI < MovieDB.Title.size() ? MovieDB.Title.at(TI).DiscInfo : QList<tDiscInfo>();
    };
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
            Rectangle_Backdrop->SetOpacity(0);
            Rectangle_Backdrop->SetVisible(false);
        }
    };
    hooks.AddStatusLine = [this](const QString& Line) {
        if (LabelProcessingStatus)
            LabelProcessingStatus->SetText(LabelProcessingStatus->Text() + QLatin1Char('\n') + Line);
    };
    if (Timer_WOLTimeoutTick(hooks) == tWOLTickOutcome::Again)
        Timer_WOLTimeout->SetEnabled(true);
}
