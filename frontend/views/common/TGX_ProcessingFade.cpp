/*
 * Ends a processing notice by hiding and recolouring its labels first, then fading the backdrop in
 * a blocking loop that pumps between steps.
 */
#include "frontend/views/common/TGX_ProcessingFade.h"

#include "platform/Pump.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRectangle.h"

void EndProcessingNotice(ui::TLabel* Processing, ui::TLabel* Status, ui::TRectangle* Backdrop, quint32 TempColor1,
    quint32 TempColor2)
{
    for (ui::TLabel* l : {Processing, Status})
        if (l)
            l->SetVisible(false);
    if (Processing)
        Processing->SetFontColor(QColor::fromRgba(TempColor1));
    if (Status)
        Status->SetFontColor(QColor::fromRgba(TempColor2));
    if (Backdrop) {
        for (int i = 0; i < 20; ++i) {
            Backdrop->SetOpacity(Backdrop->Opacity() - 0.0375);
            Pump();
            SleepMs(5);
        }
        // Twenty steps take off 0.75 in all; this sets exactly zero whatever opacity the fade
        // began with.
        Backdrop->SetOpacity(0);
        Backdrop->SetVisible(false);
    }
}
