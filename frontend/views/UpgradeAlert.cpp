// The update prompt panel: its controls, the four prompts with their fades, the answer
// clicks and the change-log panel.
#include "frontend/views/UpgradeAlert.h"

#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_PromptsVars.h"
#include "frontend/shell/TGX_UpdateCheck.h"
#include "platform/BuildHosts.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/UiColors.h"
#include "platform/ui/UiHtmlLabel.h"
#include "shared/TGX_VirtualKeys.h"

#include <QFile>
#include <QStringDecoder>

namespace {

constexpr double kNotesTop = 76;
// Both notes controls are centred with this width: (900 - 804) / 2 puts their left edge at 48.
constexpr double kNotesWidth = 804;
constexpr quint32 kDarkGrey = 0xFFA9A9A9;

// The common look of the panel's labels: white, centred, wrapped and deaf to the mouse.
// CreateUpgradeAlert overrides alignment, wrapping and hit testing afterwards where a label needs
// something else.
ui::TLabel* Label(ui::TControl* parent, const QString& name, double x, double y, double w, double h, double size)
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

// Works in the 1920 x 1080 design space and reads the panel's present size, so it has to run after
// the height is set. A 900 x 400 panel lands at (510, 340), the same place CreateUpgradeAlert
// gives it.
void Centre(ui::TControl* panel)
{
    panel->SetPosition((1920 - panel->Width()) / 2, (1080 - panel->Height()) / 2);
}

// The name handed to UpdatePromptText; a build with no update host gets the plain word "update",
// so the name is never empty.
QString UpdateServerName()
{
    const QString host = BuildHost(tBuildHost::Update);
    return host.isEmpty() ? QStringLiteral("update") : host;
}

} // namespace

tUpgradeAlertControls CreateUpgradeAlert(TForm1& form)
{
    tUpgradeAlertControls c;
    c.ImageUpgradeAlert = new ui::TImage(form.ScaledLayout, QStringLiteral("ImageUpgradeAlert"));
    c.ImageUpgradeAlert->SetBounds(510, 340, kUpgradeAlertWidth, 400);
    c.ImageUpgradeAlert->SetWrapMode(ui::TImageWrapMode::Stretch);
    c.ImageUpgradeAlert->SetVisible(false);
    c.Upgrade_Label_Header = Label(c.ImageUpgradeAlert, QStringLiteral("Upgrade_Label_Header"), 24, 12, kUpgradeAlertWidth - 48, 34, 26);
    c.Upgrade_Label_Subtitle =
        Label(c.ImageUpgradeAlert, QStringLiteral("Upgrade_Label_Subtitle"), 24, 46, kUpgradeAlertWidth - 48, 26, 15);
    c.Upgrade_Label_Notes = Label(c.ImageUpgradeAlert, QStringLiteral("Upgrade_Label_Notes"), (kUpgradeAlertWidth - kNotesWidth) / 2,
        kNotesTop, kNotesWidth, 22, 15);
    c.Upgrade_Label_Notes->SetHorzAlign(ui::TTextAlign::Leading);
    c.Upgrade_Label_Notes->SetVertAlign(ui::TTextAlign::Leading);
    // Wrapping is off because ShowUpdatePrompt sizes this label by counting line breaks; a wrapped
    // line would take room that the count does not include.
    c.Upgrade_Label_Notes->SetWordWrap(false);
    c.Upgrade_HTLabel_Notes = new ui::THtmlLabel(c.ImageUpgradeAlert, QStringLiteral("Upgrade_HTLabel_Notes"));
    // The height starts at 0 and is set from the content's own height each time HTML is loaded.
    c.Upgrade_HTLabel_Notes->SetBounds((kUpgradeAlertWidth - kNotesWidth) / 2, kNotesTop, kNotesWidth, 0);
    ui::TFontSettings notesFont;
    notesFont.Size = 15;
    c.Upgrade_HTLabel_Notes->SetDefaultFont(notesFont);
    c.Upgrade_Label_Yes = Label(c.ImageUpgradeAlert, QStringLiteral("Upgrade_Label_Yes"), kUpgradeAlertWidth / 2 - 122, 350, 100, 40, 28);
    c.Upgrade_Label_No = Label(c.ImageUpgradeAlert, QStringLiteral("Upgrade_Label_No"), kUpgradeNoX, 350, 100, 40, 28);
    // The answers are the two labels that must receive clicks, so the hit testing that Label
    // switched off is switched on again here.
    for (ui::TLabel* l : {c.Upgrade_Label_Yes, c.Upgrade_Label_No}) {
        l->SetHorzAlign(ui::TTextAlign::Leading);
        l->SetHitTest(true);
    }
    c.Upgrade_Label_No->SetText(QStringLiteral("NO"));
    // The handlers keep a bare pointer to the form, so the form has to outlive these labels.
    TForm1* f = &form;
    c.Upgrade_Label_Yes->OnClick = [f](ui::TControl*) { f->Upgrade_Label_YesClick(f); };
    c.Upgrade_Label_No->OnClick = [f](ui::TControl*) { f->Upgrade_Label_NoClick(f); };
    return c;
}

// Fills the panel from UpdatePromptText, sizes and centres it, fades it in over the backdrop, and
// after a pause fades in the answers. It returns once the prompt is up and does not wait for an
// answer; the Row set at the end says which prompt is open.
void TForm1::ShowUpdatePrompt(tUpdatePromptKind Kind)
{
    const tUpgradeAlertControls& c = *UpgradeAlert;
    const tUpdatePromptText p = UpdatePromptText(Kind, UpdateStatus, AnyDVDInfo, TGXVersion, UpdateServerName());
    // The current Row is kept in TempRow, and RowPause holds for the whole animation, because the
    // pumping below lets other events run before the prompt is ready.
    TempRow = Row;
    Row = RowPause;
    // Starting from opacity 0 keeps the answers unseen until their own fade at the end. Without a
    // reset they keep the colour and opacity they had while the panel appears.
    if (p.ResetAnswers) {
        for (ui::TLabel* l : {c.Upgrade_Label_Yes, c.Upgrade_Label_No}) {
            l->SetFontColor(QColor::fromRgba(kDarkGrey));
            l->SetOpacity(0);
        }
    }
    c.Upgrade_Label_Header->SetText(p.Header);
    c.Upgrade_Label_Subtitle->SetText(p.Subtitle);
    c.Upgrade_Label_Yes->SetText(p.Yes);
    ui::TControl* panel = c.ImageUpgradeAlert;
    const double w = panel->Width();
    // Two answers stand either side of the middle, at x 328 and 472 on the 900 wide panel; a
    // single answer moves to 426 and the second is hidden.
    if (p.TwoAnswers) {
        c.Upgrade_Label_Yes->SetX(w / 2 - 122);
        c.Upgrade_Label_No->SetX(kUpgradeNoX);
        c.Upgrade_Label_No->SetVisible(true);
    } else {
        c.Upgrade_Label_Yes->SetX(w / 2 - 24);
        c.Upgrade_Label_No->SetVisible(false);
    }
    // One of the two notes controls carries the text and the other is emptied, since both sit at
    // the same place and old notes would show through.
    if (p.HTMLNotes.isEmpty()) {
        c.Upgrade_HTLabel_Notes->SetHtml(QString());
        c.Upgrade_HTLabel_Notes->SetHeight(0);
        // The label shows "&&" as one ampersand.
        QString notes = p.Notes;
        c.Upgrade_Label_Notes->SetText(notes.replace(QLatin1Char('&'), QStringLiteral("&&")));
        // Lines are counted on the original text at 22 units each: three lines give a height of 66
        // and a panel of 186. Empty notes still count as one line.
        c.Upgrade_Label_Notes->SetHeight(22.0 * p.Notes.split(QStringLiteral("\r\n")).size());
        panel->SetHeight(c.Upgrade_Label_Notes->Height() + 120);
    } else {
        c.Upgrade_Label_Notes->SetText(QString());
        c.Upgrade_HTLabel_Notes->SetDefaultColor(Qt::white);
        // Width and HTML go in before ContentHeight is read, because the height of flowing text
        // depends on both.
        c.Upgrade_HTLabel_Notes->SetWidth(kNotesWidth);
        c.Upgrade_HTLabel_Notes->SetHtml(p.HTMLNotes);
        c.Upgrade_HTLabel_Notes->SetHeight(c.Upgrade_HTLabel_Notes->ContentHeight());
        panel->SetHeight(c.Upgrade_HTLabel_Notes->Height() + 100);
    }
    // The answers hang 50 above the bottom edge, so they are placed after either branch has set
    // the panel's height.
    c.Upgrade_Label_Yes->SetY(panel->Height() - 50);
    c.Upgrade_Label_No->SetY(panel->Height() - 50);
    Centre(panel);
    UpdateNow = p.UpdateNow;

    Rectangle_Backdrop->SetOpacity(0);
    Rectangle_Backdrop->SetVisible(true);
    // The backdrop comes to the front first and the panel after it; in the other order the
    // backdrop would cover the panel.
    Rectangle_Backdrop->BringToFront();
    panel->SetOpacity(0);
    panel->SetVisible(true);
    panel->BringToFront();
    for (int i = 0; i < 20; ++i) {
        // Twenty steps of 0.05 bring the panel to 1 while steps of 0.025 bring the backdrop to
        // 0.5. The exact values are set after the loop, as the sums may be off by a rounding
        // error.
        panel->SetOpacity(panel->Opacity() + 0.05);
        Rectangle_Backdrop->SetOpacity(Rectangle_Backdrop->Opacity() + 0.025);
        Pump();
        SleepMs(10);
    }
    panel->SetOpacity(1);
    Rectangle_Backdrop->SetOpacity(0.5);
    // Holds the finished panel for about 1.8 s before the answers fade in, pumping every 100 ms so
    // the window keeps responding.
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
    // Twenty additions of 0.05 need not give exactly 1, and AnswerClick compares with 1.0 exactly;
    // without this rounding up, a fully shown answer could ignore clicks.
    for (ui::TLabel* l : {c.Upgrade_Label_Yes, c.Upgrade_Label_No})
        if (l->Opacity() > 0.999)
            l->SetOpacity(1);
    // Row leaves RowPause here, after the last fade, so the prompt's own row is not active before
    // its answers are shown. Optional and required updates share one row.
    switch (Kind) {
    case tUpdatePromptKind::Failure: Row = RowUpdateMessage; break;
    case tUpdatePromptKind::Optional:
    case tUpdatePromptKind::Required: Row = RowUpdate; break;
    case tUpdatePromptKind::AnyDVD: Row = RowUpdateAnyDVD; break;
    }
}

namespace {

// Turns a click into the Return key: the clicked answer goes white, the other light sky blue, and
// the key is posted after a short wait. A fault is shown as a message and does not leave the click
// handler.
void AnswerClick(TForm1& form, ui::TLabel* clicked, ui::TLabel* other, const QString& routine)
{
    try {
        // A hidden answer, or one still fading in, is ignored; the exact 1.0 is reached at the end
        // of ShowUpdatePrompt or set by ShowChangelog.
        if (!clicked || !clicked->Visible() || clicked->Opacity() != 1.0)
            return;
        clicked->SetFontColor(QColor::fromRgba(ui::claColors::White));
        other->SetFontColor(QColor::fromRgba(ui::claColors::LightSkyBlue));
        // Lets the new colours be drawn before the 100 ms wait, which would otherwise pass with
        // the old ones on screen.
        Pump();
        SleepMs(100);
        form.PostKey(vk::VK_RETURN);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(routine, e));
    }
}

} // namespace

void TForm1::Upgrade_Label_YesClick(QObject*)
{
    AnswerClick(*this, UpgradeAlert->Upgrade_Label_Yes, UpgradeAlert->Upgrade_Label_No, QStringLiteral("Upgrade_Label_YesClick"));
}

void TForm1::Upgrade_Label_NoClick(QObject*)
{
    AnswerClick(*this, UpgradeAlert->Upgrade_Label_No, UpgradeAlert->Upgrade_Label_Yes, QStringLiteral("Upgrade_Label_NoClick"));
}

// Shows the change log in the same panel, at once and without the backdrop. Texts, positions,
// visibility and opacity are all set again because an earlier prompt may have left its own.
void TForm1::ShowChangelog()
{
    const tUpgradeAlertControls& c = *UpgradeAlert;
    ui::TControl* panel = c.ImageUpgradeAlert;
    c.Upgrade_Label_Yes->SetText(QStringLiteral("OK"));
    c.Upgrade_Label_Yes->SetFontColor(QColor::fromRgba(ui::claColors::White));
    c.Upgrade_Label_Yes->SetOpacity(1);
    c.Upgrade_Label_Yes->SetX(panel->Width() / 2 - 24);
    c.Upgrade_Label_No->SetVisible(false);
    c.Upgrade_Label_Header->SetText(QStringLiteral("Tanager Showcase Changelog"));
    c.Upgrade_Label_Subtitle->SetText(QStringLiteral("Showing the Changelog for your current version: v") + TGXVersion);
    c.Upgrade_Label_Notes->SetText(QString());
    QString html;
    QFile f(ProgramDir() + QStringLiteral("Changelog.html"));
    // When Changelog.html cannot be opened the HTML stays empty, and the panel still appears with
    // its heading and OK.
    if (f.open(QIODevice::ReadOnly))
        html = QStringDecoder(QStringConverter::Utf8).decode(f.readAll());
    c.Upgrade_HTLabel_Notes->SetDefaultColor(Qt::white);
    c.Upgrade_HTLabel_Notes->SetWidth(kNotesWidth);
    c.Upgrade_HTLabel_Notes->SetHtml(html);
    c.Upgrade_HTLabel_Notes->SetHeight(c.Upgrade_HTLabel_Notes->ContentHeight());
    panel->SetHeight(c.Upgrade_HTLabel_Notes->Height() + 150);
    c.Upgrade_Label_Yes->SetY(panel->Height() - 50);
    c.Upgrade_Label_No->SetY(panel->Height() - 50);
    Centre(panel);
    panel->SetOpacity(1);
    panel->SetVisible(true);
    panel->BringToFront();
    Row = RowShowChangelog;
}
