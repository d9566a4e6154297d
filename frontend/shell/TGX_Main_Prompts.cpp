// The keys of the shell's prompts: the user picker and its PIN pad, the exit panel, the
// start-up notices and the update prompts. The sync chooser and the sync prompts answer in
// TGX_Main_Sync.cpp and TGX_Main_SyncErrors.cpp.
#include "frontend/shell/TGX_Main.h"

#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_PromptsLogic.h"
#include "frontend/data/TGX_PromptsVars.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "platform/Pump.h"
#include "platform/ui/UiColors.h"

namespace {

bool Is(const QString& a, const char* b) { return a == QLatin1String(b); }

bool IsWhite(ui::TLabel* l) { return l && l->FontColor().rgba() == ui::claColors::White; }

void SetColour(ui::TLabel* l, quint32 argb)
{
    if (l)
        l->SetFontColor(QColor::fromRgba(argb));
}

} // namespace

bool TForm1::PromptsRowKey(const QString& Key)
{
    auto* yes = qobject_cast<ui::TLabel*>(KeysControl(QStringLiteral("Upgrade_Label_Yes")));
    auto* no = qobject_cast<ui::TLabel*>(KeysControl(QStringLiteral("Upgrade_Label_No")));
    ui::TControl* alert = KeysControl(QStringLiteral("ImageUpgradeAlert"));
    ui::TControl* notes = KeysControl(QStringLiteral("Upgrade_HTLabel_Notes"));
    // The closing fade of an update prompt: 20 steps that keep every key out.
    auto fade = [&](double notesStep, double backdropStep) {
        for (int i = 0; i < 20; ++i) {
            Row = RowPause;
            if (alert)
                alert->SetOpacity(alert->Opacity() - 0.05);
            if (notes && notesStep > 0)
                notes->SetOpacity(notes->Opacity() - notesStep);
            if (backdropStep > 0)
                Rectangle_Backdrop->SetOpacity(Rectangle_Backdrop->Opacity() - backdropStep);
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
    auto back = [&] {
        if (Is(Key, "Back") && MusicScreenSaverRunning)
            MusicScreens().HideMusicScreenSaver();
    };

    switch (Row) {
    case RowGetUser:
        if (Is(Key, "Up")) {
            if (ItemIndex > 1)
                --ItemIndex;
            ShowGetUser(false, false);
        } else if (Is(Key, "Down")) {
            if (ItemIndex < UserPicker.Users.size())
                ++ItemIndex;
            ShowGetUser(false, false);
        } else if (Is(Key, "EnterOK")) {
            if (ItemIndex >= 1 && ItemIndex <= UserPicker.Users.size()) {
                Row = RowPause;
                SelUser = UserPositionOfLabel(UserPicker.Users.at(ItemIndex - 1)->Name());
            }
        } else {
            back();
        }
        return true;
    case RowGetPIN:
        if (Is(Key, "Back")) {
            if (!PIN.isEmpty())
                PIN.chop(1);
            ShowGetUser(true, false);
        } else if (Is(Key, "EnterOK")) {
            Row = RowPause;
        }
        return true;
    case RowExit:
        if (Is(Key, "Left") || Is(Key, "Right")) {
            ExitIndex = ExitPanelMove(ExitIndex, QHBUserCount, Is(Key, "Right"));
            ShowExit();
        } else if (Is(Key, "EnterOK")) {
            switch (ExitIndex) {
            case -1: Exit_Image_0_UserClick(nullptr); break;
            case 0: Exit_Image_1_SleepClick(nullptr); break;
            case 1: Exit_Image_2_ExitClick(nullptr); break;
            case 2: Exit_Image_3_CancelClick(nullptr); break;
            case 3: Exit_Image_4_RestartClick(nullptr); break;
            case 4: Exit_Image_5_ShutdownClick(nullptr); break;
            default: break;
            }
        } else if (Is(Key, "Back")) {
            ExitPanel.Rectangle_Exit->SetVisible(false);
            Row = RowTop;
        }
        return true;
    case RowDefLanguage:
        if (Is(Key, "Left"))
            SetFocused(Notices.DefLanguage_Listbox_Language);
        else if (Is(Key, "Right"))
            SetFocused(Notices.DefLanguage_Button_OK);
        else if (Is(Key, "EnterOK"))
            DefLanguage_Button_OKClick(nullptr);
        else
            back();
        return true;
    case RowPrivPol:
    case RowQHBIntro:
        if (Is(Key, "Left"))
            SetFocused(Notices.PrivPol_Button_ViewNow);
        else if (Is(Key, "Right"))
            SetFocused(Notices.PrivPol_Button_Dismiss);
        else
            back();
        return true;
    case RowUpdate:
        if (Is(Key, "Left")) {
            if (!UpdateNow && IsWhite(no))
                selectYes();
        } else if (Is(Key, "Right")) {
            if (!UpdateNow && yes && yes->Text().toUpper() != QLatin1String("OK") && IsWhite(yes))
                selectNo();
        } else if (Is(Key, "EnterOK")) {
            const bool install = (UpdateNow || IsWhite(yes)) && !UpdateStatusFailed;
            fade(0.25, install ? 0 : 0.025);
            if (alert)
                alert->SetVisible(false);
            Pump();
            if (notes)
                notes->SetOpacity(1);
            if (!install)
                Rectangle_Backdrop->SetVisible(false);
            if (install) {
                ShellPrompts().UpgradeTGX(true);
            } else {
                Row = TempRow;
                UpdateStep = QStringLiteral("CheckAnyDVD");
            }
        } else {
            back();
        }
        return true;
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
                Rectangle_Backdrop->SetVisible(false);
            if (accept)
                ShellPrompts().UpgradeAnyDVD();
            else
                Row = TempRow;
            UpdateStep = QStringLiteral("Done");
        } else {
            back();
        }
        return true;
    case RowUpdateMessage:
        if (Is(Key, "EnterOK")) {
            fade(0, 0.025);
            if (alert)
                alert->SetVisible(false);
            Rectangle_Backdrop->SetVisible(false);
            Row = TempRow;
            if (UpdateStep == QLatin1String("EvalTGX"))
                UpdateStep = QStringLiteral("CheckAnyDVD");
            else if (UpdateStep == QLatin1String("EvalAnyDVD"))
                UpdateStep = QStringLiteral("Done");
        } else {
            back();
        }
        return true;
    case RowShowChangelog:
        if (Is(Key, "EnterOK")) {
            fade(0, 0);
            if (alert)
                alert->SetVisible(false);
            Row = RowSettings;
        } else {
            back();
        }
        return true;
    default: return false;
    }
}
