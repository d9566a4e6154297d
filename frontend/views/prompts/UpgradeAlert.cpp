// The update prompt panel: its controls, the four prompts with their fades, the answer
// clicks and the change-log panel.
#include "frontend/views/prompts/UpgradeAlert.h"
#include "frontend/views/prompts/UpgradeAlertLayout.h"

#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_PromptsVars.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiColors.h"
#include "platform/ui/UiHtmlLabel.h"
#include "shared/TGX_VirtualKeys.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Builds the update prompt panel, lets clicks and keys choose between its two answers, and closes
// it with a fade. The choice is kept in no variable of its own: the answer whose font is white is
// the selected one, so the arrow keys and clicks set colours and Enter reads them back. The shared
// Row tells RowKey which prompt a key belongs to, and UpdateStep records where the update check
// goes on afterwards. Create has to run before ShowChangelog and RowKey, which use the controls
// and the host it stores.
bool Is(const QString& a, const char* b) { return a == QLatin1String(b); }

// Compares the whole ARGB value, so an answer in any other colour, such as the grey of the
// fade-in, counts as not selected. A null label does too.
bool IsWhite(ui::TLabel* l) { return l && l->FontColor().rgba() == ui::claColors::White; }

void SetColour(ui::TLabel* l, quint32 argb)
{
    if (l)
        l->SetFontColor(QColor::fromRgba(argb));
}


// Labels start centred, wrapping and deaf to the mouse; Create changes these settings for the
// notes and the answers.
ui::TLabel* UpgradeLabel(ui::TControl* parent, const QString& name, double x, double y, double w, double h, double size)
{
    auto* l = new ui::TLabel(parent, name);
    l->SetBounds(x, y, w, h);
    l->SetFont(QStringLiteral("Segoe UI"), size);
    l->SetFontColor(Qt::white);
    l->SetHorzAlign(ui::TTextAlign::Center);
    l->SetWordWrap(true);
    l->SetHitTest(false);
    return l;
}


} // namespace

// A panel of 900 x 400 lands at (1920 - 900) / 2 = 510 and (1080 - 400) / 2 = 340, the place
// Create gives it. Call this again after each change of height, or the panel is no longer centred.
void CentreUpgradePanel(ui::TControl* panel)
{
    panel->SetPosition((1920 - panel->Width()) / 2, (1080 - panel->Height()) / 2);
}

void tUpgradeAlertScreen::Create(tScreenHost& Host)
{
    Host_ = &Host;
    tUpgradeAlertControls& c = Controls_;
    c.ImageUpgradeAlert = new ui::TImage(Host.Layout(), QStringLiteral("ImageUpgradeAlert"));
    c.ImageUpgradeAlert->SetBounds(510, 340, kUpgradeAlertWidth, 400);
    c.ImageUpgradeAlert->SetWrapMode(ui::TImageWrapMode::Stretch);
    c.ImageUpgradeAlert->SetVisible(false);
    c.Upgrade_Label_Header = UpgradeLabel(c.ImageUpgradeAlert, QStringLiteral("Upgrade_Label_Header"), 24, 12, kUpgradeAlertWidth - 48, 34, 26);
    c.Upgrade_Label_Subtitle =
        UpgradeLabel(c.ImageUpgradeAlert, QStringLiteral("Upgrade_Label_Subtitle"), 24, 46, kUpgradeAlertWidth - 48, 26, 15);
    c.Upgrade_Label_Notes = UpgradeLabel(c.ImageUpgradeAlert, QStringLiteral("Upgrade_Label_Notes"), (kUpgradeAlertWidth - kUpgradeNotesWidth) / 2,
        kUpgradeNotesTop, kUpgradeNotesWidth, 22, 15);
    c.Upgrade_Label_Notes->SetHorzAlign(ui::TTextAlign::Leading);
    c.Upgrade_Label_Notes->SetVertAlign(ui::TTextAlign::Leading);
    c.Upgrade_Label_Notes->SetWordWrap(false);
    // This label shares its place with the plain notes label, so a painter that fills one should
    // empty the other, as ShowChangelog does. Its height stays 0 until there is content to
    // measure.
    c.Upgrade_HTLabel_Notes = new ui::THtmlLabel(c.ImageUpgradeAlert, QStringLiteral("Upgrade_HTLabel_Notes"));
    c.Upgrade_HTLabel_Notes->SetBounds((kUpgradeAlertWidth - kUpgradeNotesWidth) / 2, kUpgradeNotesTop, kUpgradeNotesWidth, 0);
    ui::TFontSettings notesFont;
    notesFont.Size = 15;
    c.Upgrade_HTLabel_Notes->SetDefaultFont(notesFont);
    // YES starts at 450 - 122 = 328 and NO at 450 + 22 = 472. With widths of 100 the pair spans
    // 328 to 572, evenly about the panel's middle at 450.
    c.Upgrade_Label_Yes = UpgradeLabel(c.ImageUpgradeAlert, QStringLiteral("Upgrade_Label_Yes"), kUpgradeAlertWidth / 2 - 122, 350, 100, 40, 28);
    c.Upgrade_Label_No = UpgradeLabel(c.ImageUpgradeAlert, QStringLiteral("Upgrade_Label_No"), kUpgradeNoX, 350, 100, 40, 28);
    for (ui::TLabel* l : {c.Upgrade_Label_Yes, c.Upgrade_Label_No}) {
        l->SetHorzAlign(ui::TTextAlign::Leading);
        l->SetHitTest(true);
    }
    c.Upgrade_Label_No->SetText(QStringLiteral("NO"));
    c.Upgrade_Label_Yes->OnClick = [this](ui::TControl*) { AnswerClick(true); };
    c.Upgrade_Label_No->OnClick = [this](ui::TControl*) { AnswerClick(false); };
}

// Answers nothing itself: it moves the white colour to the clicked label and posts Return, and
// RowKey then reads the colour as it would after the arrow keys.
void tUpgradeAlertScreen::AnswerClick(bool Yes)
{
    ui::TLabel* clicked = Yes ? Controls_.Upgrade_Label_Yes : Controls_.Upgrade_Label_No;
    ui::TLabel* other = Yes ? Controls_.Upgrade_Label_No : Controls_.Upgrade_Label_Yes;
    try {
        // An answer that is hidden or not yet at full opacity ignores the click, so a prompt can't
        // be answered while its answers are still fading in.
        if (!clicked || !clicked->Visible() || clicked->Opacity() != 1.0)
            return;
        clicked->SetFontColor(QColor::fromRgba(ui::claColors::White));
        other->SetFontColor(QColor::fromRgba(ui::claColors::LightSkyBlue));
        // Pumping before the short wait lets the new colours be seen before Return starts to close
        // the panel.
        Pump();
        SleepMs(100);
        Host_->PostKey(vk::VK_RETURN);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(Yes ? QStringLiteral("Upgrade_Label_YesClick") : QStringLiteral("Upgrade_Label_NoClick"), e));
    }
}

// Reuses the prompt's controls with YES turned into a single OK. Text, colour, opacity and
// position are set afresh because an earlier prompt may have left others behind.
void tUpgradeAlertScreen::ShowChangelog()
{
    const tUpgradeAlertControls& c = Controls_;
    ui::TControl* panel = c.ImageUpgradeAlert;
    c.Upgrade_Label_Yes->SetText(QStringLiteral("OK"));
    c.Upgrade_Label_Yes->SetFontColor(QColor::fromRgba(ui::claColors::White));
    // AnswerClick accepts only an opacity of exactly 1, so OK needs this to be clickable.
    c.Upgrade_Label_Yes->SetOpacity(1);
    c.Upgrade_Label_Yes->SetX(panel->Width() / 2 - 24);
    c.Upgrade_Label_No->SetVisible(false);
    c.Upgrade_Label_Header->SetText(QStringLiteral("Tanager Showcase Changelog"));
    c.Upgrade_Label_Subtitle->SetText(QStringLiteral("Showing the Changelog for your current version: v") + TGXVersion);
    c.Upgrade_Label_Notes->SetText(QString());
    QString html;
    QFile f(ProgramDir() + QStringLiteral("Changelog.html"));
    // If the file can't be opened, html stays empty and the panel still appears with its header
    // and OK.
    if (f.open(QIODevice::ReadOnly))
        html = QStringDecoder(QStringConverter::Utf8).decode(f.readAll());
    c.Upgrade_HTLabel_Notes->SetDefaultColor(Qt::white);
    c.Upgrade_HTLabel_Notes->SetWidth(kUpgradeNotesWidth);
    c.Upgrade_HTLabel_Notes->SetHtml(html);
    // Measured only once the width and the text are set, since the wrapped height depends on both.
    c.Upgrade_HTLabel_Notes->SetHeight(c.Upgrade_HTLabel_Notes->ContentHeight());
    // The 150 covers the header above the notes and the answer row below. For notes 300 high the
    // panel is 450 high and OK sits at 400, which is 24 below the end of the notes at 76 + 300 =
    // 376.
    panel->SetHeight(c.Upgrade_HTLabel_Notes->Height() + 150);
    c.Upgrade_Label_Yes->SetY(panel->Height() - 50);
    c.Upgrade_Label_No->SetY(panel->Height() - 50);
    CentreUpgradePanel(panel);
    // The closing fade leaves the panel at opacity 0, so showing it again takes more than making
    // it visible.
    panel->SetOpacity(1);
    panel->SetVisible(true);
    panel->BringToFront();
    Row = RowShowChangelog;
}

void tUpgradeAlertScreen::Show()
{
    if (!Controls_.ImageUpgradeAlert)
        return;
    Controls_.ImageUpgradeAlert->SetVisible(true);
    Controls_.ImageUpgradeAlert->BringToFront();
}

void tUpgradeAlertScreen::Hide()
{
    if (Controls_.ImageUpgradeAlert)
        Controls_.ImageUpgradeAlert->SetVisible(false);
}

// Dispatches on Row, and each Enter branch follows one order: read the answer, fade, hide, then
// set Row or hand over to an upgrade. The fade leaves Row at RowPause, which this screen does not
// own, so a branch that merely closes the panel must set Row itself or keys stay shut out.
void tUpgradeAlertScreen::RowKey(const QString& Key)
{
    ui::TLabel* yes = Controls_.Upgrade_Label_Yes;
    ui::TLabel* no = Controls_.Upgrade_Label_No;
    ui::TControl* alert = Controls_.ImageUpgradeAlert;
    ui::TControl* notes = Controls_.Upgrade_HTLabel_Notes;
    ui::TRectangle* backdrop = Host_->Backdrop();
    // The closing fade of an update prompt: 20 steps that keep every key out.
    auto fade = [&](double notesStep, double backdropStep) {
        // Twenty steps of 0.05 take the panel from 1 to 0. A backdropStep of 0.025 takes 0.5 off
        // the backdrop in the same time, and a notesStep of 0.25 uses up the notes' opacity in the
        // first four steps. A step of 0 leaves that control alone.
        for (int i = 0; i < 20; ++i) {
            // Set in each step, so a change of Row made during Pump does not outlast the next
            // step.
            Row = RowPause;
            if (alert)
                alert->SetOpacity(alert->Opacity() - 0.05);
            if (notes && notesStep > 0)
                notes->SetOpacity(notes->Opacity() - notesStep);
            if (backdropStep > 0)
                backdrop->SetOpacity(backdrop->Opacity() - backdropStep);
            Pump();
            SleepMs(10);
        }
        if (alert)
            alert->SetVisible(false);
    };
    auto selectYes = [&] {
        SetColour(no, ui::claColors::LightSkyBlue);
        SetColour(yes, ui::claColors::White);
    };
    auto selectNo = [&] {
        SetColour(yes, ui::claColors::LightSkyBlue);
        SetColour(no, ui::claColors::White);
    };
    // Back never answers a prompt; it only ends a running music screensaver.
    auto back = [&] {
        if (Is(Key, "Back") && MusicScreenSaverRunning)
            MusicScreens().HideMusicScreenSaver();
    };

    switch (Row) {
    case RowUpdate:
        if (Is(Key, "Left")) {
            if (!UpdateNow && IsWhite(no))
                selectYes();
        } else if (Is(Key, "Right")) {
            // With UpdateNow set, or with a single OK, there is no second answer to move to.
            if (!UpdateNow && yes && yes->Text().toUpper() != QLatin1String("OK") && IsWhite(yes))
                selectNo();
        } else if (Is(Key, "EnterOK")) {
            // UpdateNow installs whichever label is white, while a failed update check never
            // installs, even with YES or OK white.
            const bool install = (UpdateNow || IsWhite(yes)) && !UpdateStatusFailed;
            // The backdrop fades only when nothing is installed; otherwise it stays up behind the
            // upgrade.
            fade(0.25, install ? 0 : 0.025);
            if (alert)
                alert->SetVisible(false);
            Pump();
            // The fade took the notes to 0, so they are restored here for the next prompt that
            // uses them.
            if (notes)
                notes->SetOpacity(1);
            if (!install)
                backdrop->SetVisible(false);
            if (install) {
                ShellPrompts().UpgradeTGX(true);
            } else {
                // Declining returns to the row saved in TempRow and sends the update check on to
                // its next step.
                Row = TempRow;
                UpdateStep = QStringLiteral("CheckAnyDVD");
            }
        } else {
            back();
        }
        return;
    case RowUpdateAnyDVD:
        if (Is(Key, "Left")) {
            if (IsWhite(no))
                selectYes();
        } else if (Is(Key, "Right")) {
            if (IsWhite(yes))
                selectNo();
        } else if (Is(Key, "EnterOK")) {
            const bool accept = IsWhite(yes);
            fade(0, accept ? 0 : 0.025);
            if (alert)
                alert->SetVisible(false);
            if (!accept)
                backdrop->SetVisible(false);
            if (accept)
                ShellPrompts().UpgradeAnyDVD();
            else
                Row = TempRow;
            // Set for both answers; after YES this happens only when UpgradeAnyDVD has returned.
            UpdateStep = QStringLiteral("Done");
        } else {
            back();
        }
        return;
    case RowUpdateMessage:
        if (Is(Key, "EnterOK")) {
            fade(0, 0.025);
            if (alert)
                alert->SetVisible(false);
            backdrop->SetVisible(false);
            Row = TempRow;
            // A message closes one stage of the check: after EvalTGX comes CheckAnyDVD, after
            // EvalAnyDVD comes Done. Any other step is left as it is.
            if (UpdateStep == QLatin1String("EvalTGX"))
                UpdateStep = QStringLiteral("CheckAnyDVD");
            else if (UpdateStep == QLatin1String("EvalAnyDVD"))
                UpdateStep = QStringLiteral("Done");
        } else {
            back();
        }
        return;
    case RowShowChangelog:
        if (Is(Key, "EnterOK")) {
            // Only the panel fades; the backdrop is left untouched, and control goes back to the
            // settings row rather than to TempRow.
            fade(0, 0);
            if (alert)
                alert->SetVisible(false);
            Row = RowSettings;
        } else {
            back();
        }
        return;
    default: return;
    }
}
