/*
 * Repaints the settings overlay in two stages, page to model and model to controls, and routes a
 * click by the control's name alone.
 */
#include "frontend/shell/TGX_SettingsOverlayScreen.h"

#include "frontend/data/TGX_SettingsScreensService.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/settings/TGX_SettingsOverlay.h"
#include "frontend/settings/TGX_SettingsOverlayView.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ScreenList.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"

void ShowSettingsOverlay()
{
    try {
        // The cast gives null when the entry found for MenuCat is no tSettingsOverlayPage, and
        // that null is passed on.
        const auto* page = dynamic_cast<const tSettingsOverlayPage*>(ScreenList().SettingsPages.Find(MenuCat));
        ShowSettingsModel(SettingsOverlayModel, page);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowSettings"), e));
    }
    // Outside the try, so the model reaches the controls even after a failure was shown.
    if (Form1 && Form1->SettingsOverlay)
        ApplySettingsOverlay(SettingsOverlayModel, *Form1->SettingsOverlay);
}

void SettingsOverlayClick(TForm1& Form, const QString& Name)
{
    // The two buttons are tested first because their names also match the page prefix and would
    // parse as page 14.
    if (Name == QLatin1String("Set_Lbl_Menu_14_Discard")) {
        SettingsScreens().Set_Lbl_Menu_14_DiscardClick();
    } else if (Name == QLatin1String("Set_Lbl_Menu_14_Save")) {
        SettingsScreens().Set_Lbl_Menu_14_SaveClick();
    } else if (Name.startsWith(QLatin1String("Set_Lbl_Menu_"))) {
        bool ok = false;
        // "Set_Lbl_Menu_03" yields 3.
        const int page = Name.mid(13, 2).toInt(&ok);
        if (ok)
            Form.SettingsPageLabelClick(page);
    } else if (Name.startsWith(QLatin1String("Set_Lbl_Row_"))) {
        SettingsScreens().SettingsCellClick(Name + QStringLiteral("Click"));
    }
}
