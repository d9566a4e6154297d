// The exit panel's controls, its drawing, its keys and its six choices.
#include "frontend/views/prompts/ExitPanel.h"

#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_PromptsLogic.h"
#include "frontend/data/TGX_PromptsVars.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/Exceptions.h"
#include "platform/PowerControl.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiColors.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Translations.h"

#include <algorithm>

namespace {

// Position in this array is the choice's ExitIndex plus one. The X positions, captions and routine
// names below follow the same order, and the names also form the keys for the pictures in
// SkinImages, so a change here has to be made in all of them.
const char* const kButtonNames[6] = {"0_User", "1_Sleep", "2_Exit", "3_Cancel", "4_Restart", "5_Shutdown"};

// The stroke is 4 wide in both states, so moving the highlight changes colours but not the frame's
// thickness. The plain state has a fully transparent fill that lets the panel show through.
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
    // " 12 " is accepted as 12, while empty text fails like any other non-number. The throw leaves
    // Choose's switch before its power request, and the catch there shows the message. Zero or a
    // negative number means that no scene is run.
    const int scene = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    if (scene > 0)
        Playback().EventHandler_MiCasaVerde(QString::number(scene));
}

// Asks for a power action; a refusal is logged (and returned).
// Asks the system for the power action; false when it was refused, with the system's answer in
// *Why (logind's error, or why no power service could be asked).
bool RequestPower(tPowerAction action, const QString& routine, QString* Why = nullptr)
{
    QString error;
    if (PowerControl().Request(action, error))
        return true;
    if (Why)
        *Why = error;
    // A refusal goes to both the error log and the debug log, whether or not the caller asked for
    // the reason, because restart and shut down ignore the result.
    AppendString(ErrorLogFile,
        QStringLiteral("[%1] %2 was refused: %3").arg(routine, PowerActionName(action), error));
    DebugLogWrite(QStringLiteral("[%1] %2 was refused: %3").arg(routine, PowerActionName(action), error),
        QString(), false);
    return false;
}

} // namespace

void tExitPanelScreen::Create(tScreenHost& Host)
{
    // Kept for the exit choice, which closes the form through it. Create has to run before Show,
    // which uses the controls without a null test.
    Host_ = &Host;
    tExitPanelControls& c = Controls_;
    c.Rectangle_Exit = new ui::TRectangle(Host.Layout(), QStringLiteral("Rectangle_Exit"));
    // Centres the panel on a 1920 x 1080 layout: X is 667.5 and Y is 424.5.
    c.Rectangle_Exit->SetBounds((1920 - 585) / 2.0, (1080 - 231) / 2.0, 585, 231);
    c.Rectangle_Exit->SetFillGradient(QColor::fromRgba(0xFF165394), QColor::fromRgba(0xFF4CBBF6));
    c.Rectangle_Exit->SetStroke(QColor::fromRgba(ui::claColors::SlateGray), 5);
    c.Rectangle_Exit->SetCornerRadius(11);
    c.Rectangle_Exit->SetVisible(false);

    c.Exit_Image_Logo = new ui::TImage(c.Rectangle_Exit, QStringLiteral("Exit_Image_Logo"));
    c.Exit_Image_Logo->SetBounds(165, 15, 396, 50);
    c.Exit_Image_Logo->SetHitTest(false);

    c.Exit_Label_Warning = new ui::TLabel(c.Rectangle_Exit, QStringLiteral("Exit_Label_Warning"));
    // Shares the strip at the top with the logo and ends at Y 83, just above the buttons at 86.
    c.Exit_Label_Warning->SetBounds(36, 8, 525, 75);
    c.Exit_Label_Warning->SetFont(QStringLiteral("Segoe UI"), 28);
    c.Exit_Label_Warning->SetFontColor(QColor::fromRgba(0xFFCF2D2D));
    c.Exit_Label_Warning->SetHorzAlign(ui::TTextAlign::Center);
    c.Exit_Label_Warning->SetWordWrap(true);
    c.Exit_Label_Warning->SetVisible(false);

    c.Exit_Label_Action = new ui::TLabel(c.Rectangle_Exit, QStringLiteral("Exit_Label_Action"));
    c.Exit_Label_Action->SetPosition(36, 169);
    c.Exit_Label_Action->SetFont(QStringLiteral("Segoe UI"), 28);
    // The panel is light sky blue at its foot, where the action's name stands: dark navy reads
    // there (white did not).
    c.Exit_Label_Action->SetFontColor(QColor(0x0B, 0x16, 0x33));
    c.Exit_Label_Action->SetAutoSize(true);

    // The first two places are equal because the change-user button is hidden at first and takes
    // no room. Show spreads all six out when there is more than one user.
    const int designX[6] = {38, 38, 142, 246, 358, 470};
    for (int i = 0; i < 6; ++i) {
        auto* r = new ui::TRectangle(
            c.Rectangle_Exit, QStringLiteral("Exit_Rectangle_") + QLatin1String(kButtonNames[i]));
        r->SetBounds(designX[i], 86, 75, 75);
        r->SetCornerRadius(11);
        HighlightButton(r, false);
        // The click handler sits on the image inside the frame, so the frame itself takes no
        // clicks.
        r->SetHitTest(false);
        auto* img = new ui::TImage(r, QStringLiteral("Exit_Image_") + QLatin1String(kButtonNames[i]));
        // The offset is -12.5 each way, so a 100-pixel picture is centred on the 75-pixel frame
        // and overhangs it evenly.
        img->SetBounds((75 - 100) / 2.0, (75 - 100) / 2.0, 100, 100);
        img->SetPicture(SkinImages.value(img->Name()));
        c.Buttons[i] = r;
        c.Images[i] = img;
    }
    c.Buttons[0]->SetVisible(false);
    // The loop index is captured by value, so each image keeps its own choice, from -1 for change
    // user to 4 for shut down.
    for (int i = 0; i < 6; ++i)
        c.Images[i]->OnClick = [this, i](ui::TControl*) { Choose(i - 1); };
}

void tExitPanelScreen::Show()
{
    try {
        const tExitPanelControls& c = Controls_;
        const auto tr = Translation.get();
        // Kept in a member because RowKey passes the same count to ExitPanelMove, so the keys
        // follow the layout that was last shown.
        QHBUserCount = UseQHB ? EnabledUserCount(MovieDB.UserDB.Users) : 0;
        if (QHBUserCount > 1) {
            const tExitLayout l = ExitPanelLayout(QHBUserCount);
            c.Rectangle_Exit->SetWidth(l.PanelWidth);
            c.Rectangle_Exit->SetX((1920 - l.PanelWidth) / 2.0);
            c.Buttons[0]->SetVisible(true);
            for (int i = 0; i < 6; ++i)
                c.Buttons[i]->SetX(l.X[i]);
        }
        for (int i = 0; i < 6; ++i) {
            // Every button is cleared before one is lit, since Show also runs again on each move
            // of the selection. Pictures that were not in SkinImages when Create ran are looked up
            // again here.
            HighlightButton(c.Buttons[i], false);
            if (c.Images[i]->IsEmpty())
                c.Images[i]->SetPicture(SkinImages.value(c.Images[i]->Name()));
        }
        c.Exit_Label_Warning->SetText(tr->fWarnArtCacheRunning);
        c.Exit_Label_Warning->SetVisible(MovieArtSyncInProgress);
        const QString texts[6] = {tr->fChangeUser, tr->fSleep, tr->fExit, tr->fCancel, tr->fReboot, tr->fShutdown};
        // Guards both arrays: -1 maps to entry 0 and 4 to entry 5. Any other index leaves no
        // button lit and the caption as it was.
        if (ExitIndex >= -1 && ExitIndex <= 4) {
            c.Exit_Label_Action->SetText(texts[ExitIndex + 1]);
            HighlightButton(c.Buttons[ExitIndex + 1], true);
            // The caption stands under the chosen button (centred on it, inside the panel), so
            // it names the button the user looks at.
            const ui::TRectangle* chosen = c.Buttons[ExitIndex + 1];
            // Read after SetText, because the label sizes itself to its text.
            const qreal width = c.Exit_Label_Action->Width();
            const qreal centred = chosen->X() + chosen->Width() / 2 - width / 2;
            // With a 200-wide caption in the 585-wide panel, a button at X 38 gives -24.5, which
            // is raised to 12, and one at 470 gives 407.5, which is lowered to 373. The inner max
            // keeps the upper limit from falling below 12, as std::clamp requires.
            c.Exit_Label_Action->SetX(std::clamp<qreal>(centred, 12, std::max<qreal>(12, c.Rectangle_Exit->Width() - width - 12)));
        }
        c.Rectangle_Exit->SetVisible(true);
        c.Rectangle_Exit->BringToFront();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowExit"), e));
    }
}

// The first click selects the choice; a click on the selected one performs it. Opening the
// panel from elsewhere (the sleep hot key) hands the keys to it.
bool tExitPanelScreen::SelectFirst(int Index)
{
    // False tells Choose to go on and perform the action. RowKey passes the current ExitIndex, so
    // the OK key always acts at once, while a click on another button only moves the selection.
    if (ExitIndex == Index)
        return false;
    ExitIndex = Index;
    if (Row != RowExit)
        Row = RowExit;
    Show();
    return true;
}

void tExitPanelScreen::Hide()
{
    // Only the drawing is hidden. Row is left alone, so callers set it themselves to take the keys
    // away from the panel.
    if (Controls_.Rectangle_Exit)
        Controls_.Rectangle_Exit->SetVisible(false);
}

void tExitPanelScreen::Choose(int Index)
{
    static const char* const routines[6] = {"Exit_UserClick", "Exit_SleepClick", "Exit_ExitClick", "Exit_CancelClick",
        "Exit_RestartClick", "Exit_ShutdownClick"};
    // Keeps Index + 1 inside the six routine names, and leaves 4 as the only value that can reach
    // the default case.
    if (Index < -1 || Index > 4)
        return;
    const QString routine = QString::fromLatin1(routines[Index + 1]);
    try {
        if (SelectFirst(Index))
            return;
        switch (Index) {
        case -1: // change user
            Row = RowTop;
            Hide();
            SelUser = -1;
            ProcessingButton = false;
            StartupNotices().GetUser(true);
            break;
        case 0: // sleep
            // Runs before Row and the panel change, so a faulty scene number leaves the panel open
            // and the machine awake.
            PowerOffScene();
            Row = RowTop;
            Hide();
            // The application keeps running after a refused sleep, so this is the one power choice
            // that also shows the reason on screen.
            if (QString why; !RequestPower(tPowerAction::Suspend, routine, &why))
                ShowMessage(QStringLiteral("[ERROR] Could not enter Sleep mode") +
                    (why.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + why));
            break;
        case 1: // exit
            // Set before the form is closed, so that code run by the closing already finds it
            // true.
            Closing = true;
            Host_->CloseForm();
            SystemControl().TerminateApplication();
            break;
        case 2: // cancel
            Row = RowTop;
            Hide();
            break;
        case 3: // restart
            PowerOffScene();
            // The result is not used: the application ends even when the restart is refused, and
            // the refusal is found only in the logs.
            RequestPower(tPowerAction::Reboot, routine);
            SystemControl().TerminateApplication();
            break;
        default: // shut down
            PowerOffScene();
            RequestPower(tPowerAction::PowerOff, routine);
            SystemControl().TerminateApplication();
            break;
        }
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(routine, e));
    }
}

void tExitPanelScreen::RowKey(const QString& Key)
{
    if (Key == QLatin1String("Left") || Key == QLatin1String("Right")) {
        // Only the index changes here; Show then moves the highlight and the caption to match it.
        ExitIndex = ExitPanelMove(ExitIndex, QHBUserCount, Key == QLatin1String("Right"));
        Show();
    } else if (Key == QLatin1String("EnterOK")) {
        Choose(ExitIndex);
    } else if (Key == QLatin1String("Back")) {
        // Has the same effect as the cancel choice, whichever button is selected.
        Hide();
        Row = RowTop;
    }
}
