// Stand-ins for the subsystems still to come (the settings screens' menus and buttons): each
// routine writes its first call to the debug log and gives the answer that changes nothing. The
// settings overlay itself is drawn by ShowSettingsOverlay.
#include "frontend/shell/TGX_ShellServices_Wiring.h"

#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ScreenList.h"
#include "frontend/shell/TGX_SettingsOverlayScreen.h"
#include "frontend/views/RemoteMapperWindow.h"
#include "frontend/views/SlideshowManager.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Types_RemoteControl.h"
#include "platform/ProgramDir.h"

#include "platform/Pump.h"

#include <QGuiApplication>
#include <QMutexLocker>

void tNotYetLog::Note(const QString& Routine)
{
    // A call made before the debug log is open is noted at the next call instead.
    if (!DebugLogging || DebugLogFile.isEmpty())
        return;
    {
        QMutexLocker l(&lock_);
        if (logged_.contains(Routine))
            return;
        logged_.insert(Routine);
    }
    DebugLogWrite(Routine + QStringLiteral(" is not available yet"), QString(), false);
}

namespace {

class tStandIn
{
public:
    explicit tStandIn(tNotYetLog& Log) : log_(Log) {}

protected:
    void NotYet(const char* Routine) { log_.Note(QString::fromLatin1(Routine)); }
    void NotYet(const QString& Routine) { log_.Note(Routine); }

private:
    tNotYetLog& log_;
};

class tStandInSettingsScreens final : public tSettingsScreensService, tStandIn
{
public:
    using tStandIn::tStandIn;
    void LinkOptionsPopupClick(QAction*) override { NotYet("LinkOptionsPopupClick"); }
    void PlayerPopupClick(QAction*) override { NotYet("PlayerPopupClick"); }
    void PDVDLPPopupClick(QAction*) override { NotYet("PDVDLPPopupClick"); }
    void MCELaunchPopupClick(QAction*) override { NotYet("MCELaunchPopupClick"); }
    void MCEClosePopupClick(QAction*) override { NotYet("MCEClosePopupClick"); }
    void MCEMusicPopupClick(QAction*) override { NotYet("MCEMusicPopupClick"); }
    void MCEMoviePopupClick(QAction*) override { NotYet("MCEMoviePopupClick"); }
    void LanguagePopupClick(QAction*) override { NotYet("LanguagePopupClick"); }
    void TGXSkinsPopupClick(QAction*) override { NotYet("TGXSkinsPopupClick"); }
    void CoverProfilesPopupClick(QAction*) override { NotYet("CoverProfilesPopupClick"); }
    void DrivePopupClick(QAction*) override { NotYet("DrivePopupClick"); }
    void ShowSettings() override { ShowSettingsOverlay(); }
    void SettingsCellClick(const QString& Handler) override
    {
        // a first click on a cell only takes the cursor there
        if (SettingsCellClickMovesCursor(Handler))
            return;
        // the music library page's slideshow cell opens the slideshow manager
        if (Form1 && MenuCat == 2 && Handler == QLatin1String("Set_Lbl_Row_14BClick")) {
            ShowSlideshowManager(*Form1);
            return;
        }
        // the MCE remote page's "configure" cell opens the remote mapper (modal)
        if (Form1 && MenuCat == 8 && Handler == QLatin1String("Set_Lbl_Row_01BClick")) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            Pump();
            RemoteMapperForm(Form1);
            QGuiApplication::restoreOverrideCursor();
            ShowRemoteMapper(Form1);
            return;
        }
        // a cell of a page of the screen list
        int row = 0, col = 0;
        bool changed = false;
        if (SettingsCellOfHandler(Handler, row, col) && ScreenList().SettingsPages.Act(MenuCat, row, col, changed)) {
            if (changed)
                Settings.Changed = true;
            // the overlay repaints unless the cell opened an editor or another overlay
            if (Row == RowSettings)
                ShowSettingsOverlay();
            return;
        }
        NotYet(Handler);
    }
    void Set_Lbl_Menu_14_DiscardClick() override { SettingsDiscardClick(); }
    void Set_Lbl_Menu_14_SaveClick() override { SettingsSaveClick(); }
    // The remote mapping of "TGX Remote Handler/", read on a thread of its own; faults go to
    // the error log.
    void BGLoadRemoteConfig() override
    {
        ::BGLoadRemoteConfig(ProgramDir() + QStringLiteral("TGX Remote Handler/"), [](const QString& Fault) {
            AppendString(ErrorLogFile.isEmpty() ? ProgramDir() + QStringLiteral("TGX_ErrorLog.txt") : ErrorLogFile, Fault);
        });
    }
};

} // namespace

std::unique_ptr<tSettingsScreensService> NewStandInSettingsScreens(tNotYetLog& Log)
{
    return std::make_unique<tStandInSettingsScreens>(Log);
}
