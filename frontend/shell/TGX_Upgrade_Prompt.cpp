// The update prompt: the texts of an update check's answer painted on the update panel
// (frontend/views/prompts/UpgradeAlert.*), faded in over the screens.
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_PromptsVars.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_Upgrade.h"
#include "frontend/shell/TGX_UpdateCheck.h"
#include "frontend/views/prompts/UpgradeAlert.h"
#include "frontend/views/prompts/UpgradeAlertLayout.h"
#include "platform/BuildHosts.h"
#include "platform/Pump.h"
#include "platform/ui/UiColors.h"
#include "platform/ui/UiHtmlLabel.h"

namespace {

// Falls back to the word "update" when no update host is configured, so the prompt's text has a
// server to name.
QString UpdateServerName()
{
    const QString host = BuildHost(tBuildHost::Update);
    return host.isEmpty() ? QStringLiteral("update") : host;
}

} // namespace

// Fills the update panel from the texts for Kind, then fades it in while pumping events. The
// function blocks until the fades are over, a little over two seconds at least. Row stays at
// RowPause for that time and gets the prompt's own value only at the end, so code run by Pump sees
// a paused screen and not a half-built prompt.
void ShowUpdatePrompt(TForm1& Form, tUpdatePromptKind Kind)
{
    auto* alert = Form.FindScreen<tUpgradeAlertScreen>();
    if (!alert)
        return;
    const tUpgradeAlertControls& c = alert->Controls();
    const tUpdatePromptText p = UpdatePromptText(Kind, UpdateStatus, AnyDVDInfo, TGXVersion, UpdateServerName());
    TempRow = Row;
    Row = RowPause;
    // The answers start grey and invisible because the last fade adds to whatever opacity they
    // have. Without the reset they keep the opacity of an earlier prompt.
    if (p.ResetAnswers) {
        for (ui::TLabel* l : {c.Upgrade_Label_Yes, c.Upgrade_Label_No}) {
            l->SetFontColor(QColor::fromRgba(kUpgradeAnswerGrey));
            l->SetOpacity(0);
        }
    }
    c.Upgrade_Label_Header->SetText(p.Header);
    c.Upgrade_Label_Subtitle->SetText(p.Subtitle);
    c.Upgrade_Label_Yes->SetText(p.Yes);
    ui::TControl* panel = c.ImageUpgradeAlert;
    const double w = panel->Width();
    if (p.TwoAnswers) {
        c.Upgrade_Label_Yes->SetX(w / 2 - 122);
        c.Upgrade_Label_No->SetX(kUpgradeNoX);
        c.Upgrade_Label_No->SetVisible(true);
    } else {
        c.Upgrade_Label_Yes->SetX(w / 2 - 24);
        c.Upgrade_Label_No->SetVisible(false);
    }
    if (p.HTMLNotes.isEmpty()) {
        // Only one of the two notes labels carries text at a time. The other is emptied, so notes
        // from an earlier prompt do not show through.
        c.Upgrade_HTLabel_Notes->SetHtml(QString());
        c.Upgrade_HTLabel_Notes->SetHeight(0);
        // The label shows "&&" as one ampersand.
        QString notes = p.Notes;
        c.Upgrade_Label_Notes->SetText(notes.replace(QLatin1Char('&'), QStringLiteral("&&")));
        // Counts 22 units a line, on the text before its ampersands are doubled. Three lines give
        // a label of 66 and a panel of 186, which puts the answers at 136.
        c.Upgrade_Label_Notes->SetHeight(22.0 * p.Notes.split(QStringLiteral("\r\n")).size());
        panel->SetHeight(c.Upgrade_Label_Notes->Height() + 120);
    } else {
        c.Upgrade_Label_Notes->SetText(QString());
        c.Upgrade_HTLabel_Notes->SetDefaultColor(Qt::white);
        c.Upgrade_HTLabel_Notes->SetWidth(kUpgradeNotesWidth);
        c.Upgrade_HTLabel_Notes->SetHtml(p.HTMLNotes);
        // The content height depends on the width and the text, so both are set before it is read.
        c.Upgrade_HTLabel_Notes->SetHeight(c.Upgrade_HTLabel_Notes->ContentHeight());
        panel->SetHeight(c.Upgrade_HTLabel_Notes->Height() + 100);
    }
    // The answers hang from the panel's lower edge, so this must follow the branch that sets its
    // height.
    c.Upgrade_Label_Yes->SetY(panel->Height() - 50);
    c.Upgrade_Label_No->SetY(panel->Height() - 50);
    CentreUpgradePanel(panel);
    UpdateNow = p.UpdateNow;

    Form.Rectangle_Backdrop->SetOpacity(0);
    Form.Rectangle_Backdrop->SetVisible(true);
    Form.Rectangle_Backdrop->BringToFront();
    panel->SetOpacity(0);
    panel->SetVisible(true);
    panel->BringToFront();
    // Twenty steps bring the panel from 0 to 1 and the backdrop from 0 to 0.5. Pump in each step
    // lets the change be painted.
    for (int i = 0; i < 20; ++i) {
        panel->SetOpacity(panel->Opacity() + 0.05);
        Form.Rectangle_Backdrop->SetOpacity(Form.Rectangle_Backdrop->Opacity() + 0.025);
        Pump();
        SleepMs(10);
    }
    // Repeated adding of 0.05 leaves a rounding error, so the end values are set exactly.
    panel->SetOpacity(1);
    Form.Rectangle_Backdrop->SetOpacity(0.5);
    // Holds the panel for about 1.8 seconds before the answers appear, still pumping so that the
    // window stays alive.
    for (int i = 0; i < 18; ++i) {
        Pump();
        SleepMs(100);
    }
    c.Upgrade_Label_Yes->SetFontColor(QColor::fromRgba(p.YesColour));
    c.Upgrade_Label_No->SetFontColor(QColor::fromRgba(ui::claColors::White));
    for (int i = 0; i < 20; ++i) {
        for (ui::TLabel* l : {c.Upgrade_Label_Yes, c.Upgrade_Label_No})
            l->SetOpacity(l->Opacity() + 0.05);
        Pump();
        SleepMs(10);
    }
    for (ui::TLabel* l : {c.Upgrade_Label_Yes, c.Upgrade_Label_No})
        if (l->Opacity() > 0.999)
            l->SetOpacity(1);
    // From here on the prompt counts as open. The value of Row tells a failure message, a program
    // update and an AnyDVD update apart.
    switch (Kind) {
    case tUpdatePromptKind::Failure: Row = RowUpdateMessage; break;
    case tUpdatePromptKind::Optional:
    case tUpdatePromptKind::Required: Row = RowUpdate; break;
    case tUpdatePromptKind::AnyDVD: Row = RowUpdateAnyDVD; break;
    }
}
