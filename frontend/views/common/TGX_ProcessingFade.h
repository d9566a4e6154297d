#pragma once
// The end of a processing notice over the backdrop: the two status labels hidden in their
// own colours again and the backdrop faded out (20 steps) and hidden.
#include <QtGlobal>

namespace ui {
class TLabel;
class TRectangle;
} // namespace ui

// Processing and Status are the notice's two labels (LabelProcessing, LabelProcessingStatus),
// Backdrop the form's Rectangle_Backdrop; a missing control is left out.
void EndProcessingNotice(ui::TLabel* Processing, ui::TLabel* Status, ui::TRectangle* Backdrop, quint32 TempColor1,
    quint32 TempColor2);
