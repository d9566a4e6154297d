/*
 * Ends a processing notice by hiding both status labels, giving them back the passed colours and
 * fading the backdrop out while messages are pumped. A missing control is skipped.
 */
#include "frontend/views/TGX_ProcessingFade.h"

#include "frontend/shell/TGX_Main.h"
#include "platform/Pump.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRectangle.h"

void EndProcessingNotice(TForm1& form, quint32 TempColor1, quint32 TempColor2)
{
    for (ui::TLabel* l : {form.LabelProcessing, form.LabelProcessingStatus})
        if (l)
            l->SetVisible(false);
    if (form.LabelProcessing)
        form.LabelProcessing->SetFontColor(QColor::fromRgba(TempColor1));
    if (form.LabelProcessingStatus)
        form.LabelProcessingStatus->SetFontColor(QColor::fromRgba(TempColor2));
    if (ui::TRectangle* backdrop = form.Rectangle_Backdrop) {
        for (int i = 0; i < 20; ++i) {
            // Twenty steps of 0.0375 take off 0.75, so a backdrop at 0.75 arrives at 0; the exact
            // 0 set after the loop removes any rounding rest.
            backdrop->SetOpacity(backdrop->Opacity() - 0.0375);
            Pump();
            SleepMs(5);
        }
        backdrop->SetOpacity(0);
        backdrop->SetVisible(false);
    }
}
