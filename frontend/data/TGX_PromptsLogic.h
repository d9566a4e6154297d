#pragma once
// The screen-free rules of the shell's prompts: the user choice and the PIN pad, the exit
// panel's buttons and cursor, and the sizes of the start-up notices.
#include "shared/TGX_Types_Shared.h"

#include <QList>
#include <QString>

struct tSettings;

// ---- user picker ----------------------------------------------------------------------------
// Enabled users from position 1 on (position 0 is never offered nor counted).
int EnabledUserCount(const QList<tUserAccount>& Users);
// Positions of the enabled users from 1 on, in table order (the picker's names).
QList<int> PickerUserPositions(const QList<tUserAccount>& Users);

struct tUserChoice
{
    int SelUser = -1; // chosen position, -1: show the picker
    bool ShowPicker = false;
    int ItemIndex = 1; // the highlighted name (from 1) when the picker shows
    QString Refusal;   // why a remembered user was not taken (for the debug log)
};
// The silent choice of GetUser, or the picker with its highlighted name.
tUserChoice ChooseUser(const QList<tUserAccount>& Users, int LastUserID, bool UserPromptOnStartup, bool ForcePrompt);

// The picker's name label "UserID_<position>" to the position (-1 when it names none).
int UserPositionOfLabel(const QString& LabelName);

// Copies the user's preferences into the settings of the same names (not the link slots); a
// preference no front end stores (a row count, a delay, a transparency or a mode outside what
// the settings offer, an empty language, profile or skin) leaves its setting as it is.
void CopyPreferencesToSettings(const tUserPreferences& P, tSettings& S);

// ---- exit panel -----------------------------------------------------------------------------
struct tExitLayout
{
    bool UserButton = false;
    int PanelWidth = 585;
    int X[6] = {38, 38, 142, 246, 358, 470}; // change user, sleep, exit, cancel, restart, shut down
};
tExitLayout ExitPanelLayout(int QHBUserCount);
// The exit panel's Left (Right = false) and Right keys.
int ExitPanelMove(int ExitIndex, int QHBUserCount, bool Right);

// ---- start-up notices -------------------------------------------------------------------------
struct tNoticeGeometry
{
    int Top = 240;
    int Height = 600;
    int ButtonTop = 510;
};
// The controller introduction's panel for a language (the privacy notice keeps the design).
tNoticeGeometry QHBIntroGeometry(const QString& Language);
// The date form of the privacy notice's dismissal (yyyymmdd).
int DateStamp(int Year, int Month, int Day);
// The notice is shown while the stored dismissal is before this date.
inline constexpr int kPrivPolDueDate = 20200930;
