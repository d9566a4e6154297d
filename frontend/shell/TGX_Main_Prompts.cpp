// The form's routines of the shell's prompts: the exit panel, the start-up notices and the
// update prompts are screens of the list (frontend/views) that draw themselves and take their
// clicks and their rows' keys, as are the user picker and its PIN pad (the choice of the user:
// TGX_Main_UserChoice.cpp). The sync chooser and the sync prompts answer in TGX_Main_Sync.cpp
// and TGX_Main_SyncErrors.cpp.
#include "frontend/shell/TGX_Main.h"

#include "frontend/views/prompts/ExitPanel.h"
#include "frontend/views/prompts/StartupNotices.h"
#include "frontend/views/prompts/UpgradeAlert.h"

void TForm1::ShowExit()
{
    if (auto* panel = FindScreen<tExitPanelScreen>())
        panel->Show();
}

// The exit panel's six choices, by their images.
void TForm1::Exit_Image_0_UserClick(QObject*) { ExitChoiceClick(-1); }
void TForm1::Exit_Image_1_SleepClick(QObject*) { ExitChoiceClick(0); }
void TForm1::Exit_Image_2_ExitClick(QObject*) { ExitChoiceClick(1); }
void TForm1::Exit_Image_3_CancelClick(QObject*) { ExitChoiceClick(2); }
void TForm1::Exit_Image_4_RestartClick(QObject*) { ExitChoiceClick(3); }
void TForm1::Exit_Image_5_ShutdownClick(QObject*) { ExitChoiceClick(4); }

void TForm1::ExitChoiceClick(int Index)
{
    if (auto* panel = FindScreen<tExitPanelScreen>())
        panel->Choose(Index);
}

// The start-up notices' screen (tStartupNoticesScreen).
void TForm1::ShowLanguageChooser(const QStringList& Languages)
{
    if (auto* notices = FindScreen<tStartupNoticesScreen>())
        notices->ShowLanguageChooser(Languages);
}

void TForm1::ShowPrivacyPolicy()
{
    if (auto* notices = FindScreen<tStartupNoticesScreen>())
        notices->ShowPrivacyPolicy();
}

void TForm1::ShowQHBIntro()
{
    if (auto* notices = FindScreen<tStartupNoticesScreen>())
        notices->ShowQHBIntro();
}

void TForm1::PrivPol_Button_DismissClick(QObject*)
{
    if (auto* notices = FindScreen<tStartupNoticesScreen>())
        notices->DismissClick();
}

void TForm1::PrivPol_Button_ViewNowClick(QObject* Sender)
{
    if (auto* notices = FindScreen<tStartupNoticesScreen>())
        notices->ViewNowClick(Sender != nullptr);
}

void TForm1::DefLanguage_Listbox_LanguageClick(QObject*)
{
    if (auto* notices = FindScreen<tStartupNoticesScreen>())
        notices->LanguageClick();
}

void TForm1::DefLanguage_Button_OKClick(QObject*)
{
    if (auto* notices = FindScreen<tStartupNoticesScreen>())
        notices->LanguageOKClick();
}

// The update prompts' panel (tUpgradeAlertScreen); the update check paints it
// (TGX_Main_UpdatePrompt.cpp).
void TForm1::Upgrade_Label_YesClick(QObject*)
{
    if (auto* alert = FindScreen<tUpgradeAlertScreen>())
        alert->AnswerClick(true);
}

void TForm1::Upgrade_Label_NoClick(QObject*)
{
    if (auto* alert = FindScreen<tUpgradeAlertScreen>())
        alert->AnswerClick(false);
}

void TForm1::ShowChangelog()
{
    if (auto* alert = FindScreen<tUpgradeAlertScreen>())
        alert->ShowChangelog();
}

// The prompts' rows are their screens'.
bool TForm1::PromptsRowKey(const QString& Key) { return ScreenRowKey(Key); }
