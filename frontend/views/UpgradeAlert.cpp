// The update prompt panel: its controls, the four prompts with their fades, the answer
// clicks and the change-log panel.
#include "frontend/views/UpgradeAlert.h"
#include "frontend/views/UpgradeAlertLayout.h"

#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_PromptsVars.h"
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


} // namespace

void CentreUpgradePanel(ui::TControl* panel)
{
    panel->SetPosition((1920 - panel->Width()) / 2, (1080 - panel->Height()) / 2);
}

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
    c.Upgrade_Label_Notes = Label(c.ImageUpgradeAlert, QStringLiteral("Upgrade_Label_Notes"), (kUpgradeAlertWidth - kUpgradeNotesWidth) / 2,
        kUpgradeNotesTop, kUpgradeNotesWidth, 22, 15);
    c.Upgrade_Label_Notes->SetHorzAlign(ui::TTextAlign::Leading);
    c.Upgrade_Label_Notes->SetVertAlign(ui::TTextAlign::Leading);
    c.Upgrade_Label_Notes->SetWordWrap(false);
    c.Upgrade_HTLabel_Notes = new ui::THtmlLabel(c.ImageUpgradeAlert, QStringLiteral("Upgrade_HTLabel_Notes"));
    c.Upgrade_HTLabel_Notes->SetBounds((kUpgradeAlertWidth - kUpgradeNotesWidth) / 2, kUpgradeNotesTop, kUpgradeNotesWidth, 0);
    ui::TFontSettings notesFont;
    notesFont.Size = 15;
    c.Upgrade_HTLabel_Notes->SetDefaultFont(notesFont);
    c.Upgrade_Label_Yes = Label(c.ImageUpgradeAlert, QStringLiteral("Upgrade_Label_Yes"), kUpgradeAlertWidth / 2 - 122, 350, 100, 40, 28);
    c.Upgrade_Label_No = Label(c.ImageUpgradeAlert, QStringLiteral("Upgrade_Label_No"), kUpgradeNoX, 350, 100, 40, 28);
    for (ui::TLabel* l : {c.Upgrade_Label_Yes, c.Upgrade_Label_No}) {
        l->SetHorzAlign(ui::TTextAlign::Leading);
        l->SetHitTest(true);
    }
    c.Upgrade_Label_No->SetText(QStringLiteral("NO"));
    TForm1* f = &form;
    c.Upgrade_Label_Yes->OnClick = [f](ui::TControl*) { f->Upgrade_Label_YesClick(f); };
    c.Upgrade_Label_No->OnClick = [f](ui::TControl*) { f->Upgrade_Label_NoClick(f); };
    return c;
}

namespace {

void AnswerClick(TForm1& form, ui::TLabel* clicked, ui::TLabel* other, const QString& routine)
{
    try {
        if (!clicked || !clicked->Visible() || clicked->Opacity() != 1.0)
            return;
        clicked->SetFontColor(QColor::fromRgba(ui::claColors::White));
        other->SetFontColor(QColor::fromRgba(ui::claColors::LightSkyBlue));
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
    if (f.open(QIODevice::ReadOnly))
        html = QStringDecoder(QStringConverter::Utf8).decode(f.readAll());
    c.Upgrade_HTLabel_Notes->SetDefaultColor(Qt::white);
    c.Upgrade_HTLabel_Notes->SetWidth(kUpgradeNotesWidth);
    c.Upgrade_HTLabel_Notes->SetHtml(html);
    c.Upgrade_HTLabel_Notes->SetHeight(c.Upgrade_HTLabel_Notes->ContentHeight());
    panel->SetHeight(c.Upgrade_HTLabel_Notes->Height() + 150);
    c.Upgrade_Label_Yes->SetY(panel->Height() - 50);
    c.Upgrade_Label_No->SetY(panel->Height() - 50);
    CentreUpgradePanel(panel);
    panel->SetOpacity(1);
    panel->SetVisible(true);
    panel->BringToFront();
    Row = RowShowChangelog;
}
