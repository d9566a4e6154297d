// The exit panel's controls, its drawing and its six choices.
#include "frontend/views/ExitPanel.h"

#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_PromptsLogic.h"
#include "frontend/data/TGX_PromptsVars.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/views/TGX_SkinArt.h"
#include "platform/Exceptions.h"
#include "platform/PowerControl.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/UiColors.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Translations.h"

namespace {

// Builds the exit panel, redraws it for the current selection and carries out its six choices. The
// panel's controls are created once, hidden, and their clicks lead to the form's handlers. Each
// handler first goes through SelectFirst, which moves ExitIndex and redraws through ShowExit, and
// acts only when its choice was already selected. ExitIndex runs from -1 (user) to 4 (shutdown),
// so a button's place in the arrays here is ExitIndex + 1. The handlers turn exceptions into a
// message naming the routine.
const char* const kButtonNames[6] = {"0_User", "1_Sleep", "2_Exit", "3_Cancel", "4_Restart", "5_Shutdown"};

// Both branches set fill and stroke, so a call with false undoes an earlier highlight completely.
// The plain fill has alpha 0, which lets the panel's gradient show through.
void HighlightButton(ui::TRectangle* r, bool highlight)
{
    if (highlight) {
        r->SetFillGradient(QColor::fromRgba(0xFFB00C0C), Qt::white);
        r->SetStroke(QColor::fromRgba(0xFFFFFFFF), 4);
    } else {
        r->SetFillColor(QColor::fromRgba(0));
        r->SetStroke(QColor::fromRgba(0xFF87CEFA), 4);
    }
}

// The home controller's power-off scene; a text that is no whole number is a fault of the
// handler before anything is powered off.
void PowerOffScene()
{
    const QString text = Settings.EventHandlers.MiCasaVerde.PowerOff;
    bool ok = false;
    const int scene = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    // Zero or a negative number passes the check above but sends nothing, so the power action goes
    // ahead without a scene.
    if (scene > 0)
        Playback().EventHandler_MiCasaVerde(QString::number(scene));
}

// Asks for a power action; a refusal is logged (and returned).
bool RequestPower(tPowerAction action, const QString& routine)
{
    QString error;
    if (PowerControl().Request(action, error))
        return true;
    AppendString(ErrorLogFile,
        QStringLiteral("[%1] %2 was refused: %3").arg(routine, PowerActionName(action), error));
    DebugLogWrite(QStringLiteral("[%1] %2 was refused: %3").arg(routine, PowerActionName(action), error),
        QString(), false);
    return false;
}

} // namespace

tExitPanelControls CreateExitPanel(TForm1& form)
{
    tExitPanelControls c;
    c.Rectangle_Exit = new ui::TRectangle(form.ScaledLayout, QStringLiteral("Rectangle_Exit"));
    // Centred on the 1920 x 1080 design area: x = (1920 - 585) / 2 = 667.5 and y = (1080 - 231) /
    // 2 = 424.5.
    c.Rectangle_Exit->SetBounds((1920 - 585) / 2.0, (1080 - 231) / 2.0, 585, 231);
    c.Rectangle_Exit->SetFillGradient(QColor::fromRgba(0xFF165394), QColor::fromRgba(0xFF4CBBF6));
    c.Rectangle_Exit->SetStroke(QColor::fromRgba(ui::claColors::SlateGray), 5);
    c.Rectangle_Exit->SetCornerRadius(11);
    c.Rectangle_Exit->SetVisible(false);

    c.Exit_Image_Logo = new ui::TImage(c.Rectangle_Exit, QStringLiteral("Exit_Image_Logo"));
    c.Exit_Image_Logo->SetBounds(165, 15, 396, 50);
    c.Exit_Image_Logo->SetHitTest(false);

    c.Exit_Label_Warning = new ui::TLabel(c.Rectangle_Exit, QStringLiteral("Exit_Label_Warning"));
    c.Exit_Label_Warning->SetBounds(36, 8, 525, 75);
    c.Exit_Label_Warning->SetFont(QStringLiteral("Segoe UI"), 28);
    c.Exit_Label_Warning->SetFontColor(QColor::fromRgba(0xFFCF2D2D));
    c.Exit_Label_Warning->SetHorzAlign(ui::TTextAlign::Center);
    c.Exit_Label_Warning->SetWordWrap(true);
    c.Exit_Label_Warning->SetVisible(false);

    c.Exit_Label_Action = new ui::TLabel(c.Rectangle_Exit, QStringLiteral("Exit_Label_Action"));
    c.Exit_Label_Action->SetPosition(36, 169);
    c.Exit_Label_Action->SetFont(QStringLiteral("Segoe UI"), 28);
    c.Exit_Label_Action->SetFontColor(Qt::white);
    c.Exit_Label_Action->SetAutoSize(true);

    // The first two share x = 38 because the user button stays hidden in this layout. The other
    // five then fill the 585 width, the last one ending at 470 + 75 = 545.
    const int designX[6] = {38, 38, 142, 246, 358, 470};
    TForm1* f = &form;
    for (int i = 0; i < 6; ++i) {
        auto* r = new ui::TRectangle(
            c.Rectangle_Exit, QStringLiteral("Exit_Rectangle_") + QLatin1String(kButtonNames[i]));
        r->SetBounds(designX[i], 86, 75, 75);
        r->SetCornerRadius(11);
        HighlightButton(r, false);
        // The click handlers sit on the images, so the frame itself takes no hits.
        r->SetHitTest(false);
        auto* img = new ui::TImage(r, QStringLiteral("Exit_Image_") + QLatin1String(kButtonNames[i]));
        // The picture is larger than its frame: (75 - 100) / 2 = -12.5, so it overhangs by 12.5 on
        // every side.
        img->SetBounds((75 - 100) / 2.0, (75 - 100) / 2.0, 100, 100);
        // The skin picture is looked up by the control's own name, such as "Exit_Image_1_Sleep",
        // so renaming a control or a kButtonNames entry also changes the key.
        img->SetPicture(SkinImages.value(img->Name()));
        c.Buttons[i] = r;
        c.Images[i] = img;
    }
    c.Buttons[0]->SetVisible(false);
    // These handlers keep a plain pointer to the form, which must therefore outlive the images.
    c.Images[0]->OnClick = [f](ui::TControl*) { f->Exit_Image_0_UserClick(f); };
    c.Images[1]->OnClick = [f](ui::TControl*) { f->Exit_Image_1_SleepClick(f); };
    c.Images[2]->OnClick = [f](ui::TControl*) { f->Exit_Image_2_ExitClick(f); };
    c.Images[3]->OnClick = [f](ui::TControl*) { f->Exit_Image_3_CancelClick(f); };
    c.Images[4]->OnClick = [f](ui::TControl*) { f->Exit_Image_4_RestartClick(f); };
    c.Images[5]->OnClick = [f](ui::TControl*) { f->Exit_Image_5_ShutdownClick(f); };
    return c;
}

// Serves both to open the panel and to redraw it after the selection moved, so it sets every
// button again on each call. ExitPanel must already hold the controls from CreateExitPanel.
void TForm1::ShowExit()
{
    try {
        const tExitPanelControls& c = ExitPanel;
        const auto tr = Translation.get();
        QHBUserCount = UseQHB ? EnabledUserCount(MovieDB.UserDB.Users) : 0;
        // The user choice is offered only when there is someone to change to, from two enabled
        // users on. The panel then takes its width and button positions from ExitPanelLayout and
        // is centred again for that width.
        if (QHBUserCount > 1) {
            const tExitLayout l = ExitPanelLayout(QHBUserCount);
            c.Rectangle_Exit->SetWidth(l.PanelWidth);
            c.Rectangle_Exit->SetX((1920 - l.PanelWidth) / 2.0);
            c.Buttons[0]->SetVisible(true);
            for (int i = 0; i < 6; ++i)
                c.Buttons[i]->SetX(l.X[i]);
        }
        // All six are cleared first so that only the selected one ends up highlighted. Pictures
        // still empty get another lookup in SkinImages.
        for (int i = 0; i < 6; ++i) {
            HighlightButton(c.Buttons[i], false);
            if (c.Images[i]->IsEmpty())
                c.Images[i]->SetPicture(SkinImages.value(c.Images[i]->Name()));
        }
        c.Exit_Label_Warning->SetText(tr->fWarnArtCacheRunning);
        c.Exit_Label_Warning->SetVisible(MovieArtSyncInProgress);
        const QString texts[6] = {tr->fChangeUser, tr->fSleep, tr->fExit, tr->fCancel, tr->fReboot, tr->fShutdown};
        // The range check protects both arrays: -1 gives index 0 and 4 gives index 5. With any
        // other value no button is highlighted and the action text stays as it was.
        if (ExitIndex >= -1 && ExitIndex <= 4) {
            c.Exit_Label_Action->SetText(texts[ExitIndex + 1]);
            HighlightButton(c.Buttons[ExitIndex + 1], true);
        }
        c.Rectangle_Exit->SetVisible(true);
        c.Rectangle_Exit->BringToFront();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowExit"), e));
    }
}

namespace {

// The first click selects the choice; a click on the selected one performs it. Opening the
// panel from elsewhere (the sleep hot key) hands the keys to it.
bool SelectFirst(TForm1& form, int index)
{
    // False tells the handler to go on and act; true means the click was used up by selecting.
    // With ExitIndex 2, a first click on Sleep sets it to 0 and redraws, and a second one performs
    // the sleep.
    if (ExitIndex == index)
        return false;
    ExitIndex = index;
    if (Row != RowExit)
        Row = RowExit;
    form.ShowExit();
    return true;
}

void HidePanel(TForm1& form)
{
    form.ExitPanel.Rectangle_Exit->SetVisible(false);
}

} // namespace

void TForm1::Exit_Image_0_UserClick(QObject*)
{
    try {
        if (SelectFirst(*this, -1))
            return;
        Row = RowTop;
        HidePanel(*this);
        SelUser = -1;
        ProcessingButton = false;
        GetUser(true);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("Exit_UserClick"), e));
    }
}

void TForm1::Exit_Image_1_SleepClick(QObject*)
{
    try {
        if (SelectFirst(*this, 0))
            return;
        // Runs before the panel closes: if the scene setting raises, the catch shows the message,
        // the panel stays open and no suspend is requested.
        PowerOffScene();
        // The keys go back to the top row and the panel is hidden before the suspend request, so a
        // refusal also finds the panel closed.
        Row = RowTop;
        HidePanel(*this);
        if (!RequestPower(tPowerAction::Suspend, QStringLiteral("Exit_SleepClick")))
            ShowMessage(QStringLiteral("[ERROR] Could not enter Sleep mode"));
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("Exit_SleepClick"), e));
    }
}

void TForm1::Exit_Image_2_ExitClick(QObject*)
{
    try {
        if (SelectFirst(*this, 1))
            return;
        // Set before close(), which delivers the close event at once, so code run by that event
        // already sees it.
        Closing = true;
        close();
        SystemControl().TerminateApplication();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("Exit_ExitClick"), e));
    }
}

void TForm1::Exit_Image_3_CancelClick(QObject*)
{
    try {
        if (SelectFirst(*this, 2))
            return;
        Row = RowTop;
        HidePanel(*this);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("Exit_CancelClick"), e));
    }
}

void TForm1::Exit_Image_4_RestartClick(QObject*)
{
    try {
        if (SelectFirst(*this, 3))
            return;
        // A fault here jumps to the catch, so neither the reboot request nor the termination below
        // is reached.
        PowerOffScene();
        RequestPower(tPowerAction::Reboot, QStringLiteral("Exit_RestartClick"));
        SystemControl().TerminateApplication();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("Exit_RestartClick"), e));
    }
}

void TForm1::Exit_Image_5_ShutdownClick(QObject*)
{
    try {
        if (SelectFirst(*this, 4))
            return;
        // As with restart, the scene comes first, since nothing more can be sent once the program
        // has ended.
        PowerOffScene();
        RequestPower(tPowerAction::PowerOff, QStringLiteral("Exit_ShutdownClick"));
        SystemControl().TerminateApplication();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("Exit_ShutdownClick"), e));
    }
}
