#pragma once
// The update check and its prompts, and the installation of a program update, on the main
// form (its timer TimerCheckForUpdates, its backdrop, its status labels and the update panel
// tUpgradeAlertScreen).
class TForm1;
enum class tUpdatePromptKind;

// One tick of TimerCheckForUpdates: the update check's next step, the timer set for the one
// after it.
void TimerCheckForUpdatesTimer(TForm1& Form);
// The texts of an update check's answer painted on the update panel, faded in over the screens.
void ShowUpdatePrompt(TForm1& Form, tUpdatePromptKind Kind);
// Downloads, checks and installs the program update (Upgrade false: nothing is done).
void UpgradeTGX(TForm1& Form, bool Upgrade);
// The disc tool's update, which this system does not install.
void UpgradeAnyDVD(TForm1& Form);
