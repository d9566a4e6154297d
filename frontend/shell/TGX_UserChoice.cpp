// The choice of the current user (at start, and from the exit panel's change of user): who,
// the PIN check, and the preferences the chosen user brings. The picker and its PIN pad are
// the screen tUserPickerScreen (frontend/views/prompts/UserPicker.cpp).
#include "frontend/shell/TGX_UserChoice.h"

#include "frontend/shell/TGX_Main.h"

#include "frontend/data/TGX_Config.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_Languages.h"
#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_PromptsLogic.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/views/prompts/UserPicker.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"

// Works through shared state: the picker's handlers, run by Pump, change SelUser, PIN and Row, and
// the loops here wait for those changes. The order is choice, PIN check, then preferences, so
// nothing of a user's settings is taken over before the PIN has matched.
void GetUser(TForm1& Form, bool ForcePrompt)
{
    auto* picker = Form.FindScreen<tUserPickerScreen>();
    if (!picker)
        return;
    try {
        TempRow = Row;
        QList<tUserAccount>& users = MovieDB.UserDB.Users;
        const tUserChoice choice =
            ChooseUser(users, Settings.LastUserID, Settings.UserPromptOnStartup, ForcePrompt);
        if (!choice.Refusal.isEmpty())
            DebugLogWrite(QStringLiteral("[GetUser] ") + choice.Refusal, QString(), false);
        ItemIndex = choice.ItemIndex;
        SelUser = choice.SelUser;
        // With fewer than three entries in the table no picker is shown, and the answer of
        // ChooseUser stands as it is.
        if (users.size() >= 3) {
            Row = RowGetUser;
            if (choice.ShowPicker) {
                // Without an enabled user the loop below would wait for a choice that cannot be
                // made.
                if (PickerUserPositions(users).isEmpty()) {
                    DebugLogWrite(QStringLiteral("[GetUser] No enabled user to choose from"), QString(), false);
                } else {
                    picker->Show(false, false);
                    // Closing also ends the wait, and SelUser can then still be -1. The later
                    // steps therefore test it again.
                    while (SelUser == -1 && !Closing) {
                        SleepMs(10);
                        Pump();
                    }
                }
            }
        }
        ItemIndex = 0;
        // A choice outside the table selects nobody.
        if (SelUser >= users.size())
            SelUser = -1;
        // The test for -1 must come first, since users.at needs a valid index.
        if (SelUser >= 0 && !users.at(SelUser).PIN.isEmpty()) {
            // Cleared before the pad opens so that digits of an earlier entry do not count towards
            // this one.
            PIN.clear();
            Row = RowGetPIN;
            picker->Show(true, false);
            // The entry is over when Row leaves RowGetPIN. If Closing ends the loop instead, an
            // incomplete PIN falls into the mismatch branch below.
            while (Row == RowGetPIN && !Closing) {
                SleepMs(10);
                Pump();
            }
            if (PIN != users.at(SelUser).PIN) {
                // Shows the pad again with its second flag set and holds it for 1.5 seconds,
                // without pumping, before the program is told to end.
                picker->Show(true, true);
                SleepMs(1500);
                SystemControl().TerminateApplication();
                // the program ends: nobody is chosen
                SelUser = -1;
                PIN.clear();
                Row = TempRow;
                return;
            }
            PIN.clear();
            picker->FreeLabels();
        }
        Row = TempRow;
        if (SelUser >= 0) {
            const tUserAccount& u = users.at(SelUser);
            UseQHB = true;
            // What is remembered is the position in the user table, the same kind of value as
            // SelUser.
            Settings.LastUserID = SelUser;
            Admin = u.Admin;
            // Must come before the lines below, which read the media type, disc type, delays and
            // row counts from Settings and would otherwise take the previous user's.
            CopyPreferencesToSettings(u.Preferences, Settings);
            LoadLanguages(QString());
            UpdateWatchedStatus(0, false, false, false);
            Views().PreLoadCoverArt(false);
            ParResShowUnrated = u.CanSeeUnrated;
            ParResShowAdult = u.CanSeeAdult;
            ParResMaxRating = u.MaxParRating;
            ShowMediaType = Settings.DefaultMediaType;
            SortMethod = GetSortMethod(static_cast<tMediaType>(Settings.DefaultMediaType));
            AdvFilDiscTypes = Settings.DefaultDiscType;
            ShowWatched = Settings.DefaultShowWatched;
            // The settings hold seconds and the timers take milliseconds: a delay of 3 becomes
            // 3000.
            Form.TimerShowDetails->SetInterval(Settings.DetailsDelay * 1000);
            Form.TimerSlideShow->SetInterval(Settings.ScreenSaverDelay * 1000);
            MainScreen().UpdateIcons();
            // Movie mode rebuilds and sorts its covers for the new row count at once; music mode
            // only takes over the count.
            if (TGXMode == Movie) {
                RowCount = Settings.DVDRows;
                Views().CreateDVDCovers();
                ItemIndex = 0;
                Views().SortMovies();
            } else if (TGXMode == Music) {
                RowCount = Settings.CDRows;
            }
        }
        // Reached with nobody chosen as well; the configuration is saved and the picker hidden in
        // either case.
        SaveConfig();
        picker->Hide();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("GetUser"), e));
    }
}
