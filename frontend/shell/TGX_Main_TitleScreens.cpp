// The title screens' forwarders: the disc chooser is a screen object (tSelectDiscScreen), as
// are the details screen and its cover zoom (tFanArtScreen), the title lists and the series and
// season screens.
#include "frontend/shell/TGX_Main.h"


void TForm1::SetNamedVisible(const QString& Name, bool Visible)
{
    if (ui::TControl* c = FindControl(Name))
        c->SetVisible(Visible);
}

// The disc picker is a screen of the list (tSelectDiscScreen, frontend/views/movies/SelectDiscPicker.cpp).
void TForm1::SelectDiscRowKey(const QString& Key)
{
    if (auto* picker = FindScreen<tSelectDiscScreen>())
        picker->RowKey(Key);
}

void TForm1::ShowSelectDisc(int Title, int Season, bool Episode)
{
    if (auto* picker = FindScreen<tSelectDiscScreen>())
        picker->Show(Title, Season, Episode);
}

void TForm1::DiscLabelClick(QObject* Sender)
{
    if (auto* picker = FindScreen<tSelectDiscScreen>())
        picker->LineClick(Sender);
}

void TForm1::SelectDisc_Label_CancelClick(QObject*)
{
    if (auto* picker = FindScreen<tSelectDiscScreen>())
        picker->CancelClick();
}
