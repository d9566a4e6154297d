#pragma once
// TfrmSettings: the controller's settings dialog over the shared frame (widgets/): six tabs
// (About, start-up options with the artwork share's account and the start at logon or at
// boot, the My Movies API connection, the export schedule, the front ends' users, the watch
// reports). Created once with the main window; reloaded from the settings in memory at every
// show (after the administrator login) and written back only by Save.
#include "widgets/TGX_SettingsFrame.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimer;
class TLogWindow;

// The Startup page's note on who can read what over the sync port.
QString NetworkAccessText();

class TfrmSettings : public TSettingsDialogFrame
{
    Q_OBJECT
public:
    // Log: the main window's log (the help links' note goes there when no site is set).
    explicit TfrmSettings(TLogWindow& Log, QWidget* parent = nullptr);

    // Fills the controls from the settings (also run by FormShow) and leaves the dialog clean.
    void FormCreate();
    // Queries the start-up tasks, runs FormCreate, then the administrator login; a failed
    // login closes the dialog at once (cancel). Run at every show.
    void FormShow();
    // Sender: a control changed (the dialog becomes dirty); false: only the dependent
    // captions (Label_Password, the two task buttons) are refreshed.
    void Edit_Change(bool Sender);
    void ChkBox_ShareUserOverrideClick();
    void ComboBox_WatchedSyncFreqChange();
    void Button_SaveClick();
    void Button_CloseClick();
    void Button_HelpClick();
    void btnValidateDiscPathsClick();
    void Label_About2_TGXClick();
    void Label_About3_MyMoviesClick();
    void SO_btn_ScheduleStartupClick();
    void SO_btn_ScheduleLogonClick();
    void SO_tmr_BlinkTextTimer();

    // The start-up tasks found by the last query.
    bool StartupTaskExists = false;
    bool LogonTaskExists = false;

    // The pages of the front ends' users and of the watch reports (filled by their own
    // units: FillUserAndReportTabs runs at every FormCreate).
    QWidget* TabSheet_0_About = nullptr;
    QWidget* TabSheet_1_Startup = nullptr;
    QWidget* TabSheet_2_Authentication = nullptr;
    QWidget* TabSheet_3_ExportSettings = nullptr;
    QWidget* TabSheet_4_TGXUsers = nullptr;
    QWidget* TabSheet_5_Reports = nullptr;

    // About tab
    QLabel* Label_About1 = nullptr;
    QLabel* Label_About2_TGX = nullptr;
    QLabel* Label_About3_MyMovies = nullptr;
    // Start-up tab
    QGroupBox* Grp_Password = nullptr;
    QLabel* Label_Password = nullptr;
    QCheckBox* ChkBox_ShareUserOverride = nullptr;
    QLineEdit* Edit_ShareUsername = nullptr;
    QLineEdit* Edit_SharePassword = nullptr;
    QPushButton* SO_btn_ScheduleStartup = nullptr;
    QPushButton* SO_btn_ScheduleLogon = nullptr;
    QLabel* SO_lbl_OR = nullptr;
    QLabel* SO_lbl_AdminNote = nullptr;
    QLabel* Label_NetworkAccess = nullptr; // who can read what over the sync port
    QTimer* SO_tmr_BlinkText = nullptr;
    QCheckBox* CheckBox_StartMinimized = nullptr;
    QCheckBox* CheckBox_AutoRun = nullptr;
    QCheckBox* CheckBox_DebugLogging = nullptr;
    QCheckBox* CheckBox_ShowSysTrayBalloonHint = nullptr;
    // API tab
    QGroupBox* GroupBox_APIConnection = nullptr;
    QLineEdit* Edit_PCNameIP = nullptr;
    QLineEdit* Edit_APIKey = nullptr;
    QLineEdit* Edit_Username = nullptr;
    QLineEdit* Edit_Password = nullptr;
    QLineEdit* Edit_APIConnTimeout = nullptr;
    QLineEdit* Edit_APIReadTimeout = nullptr;
    QCheckBox* CheckBox_ShowMMAPICalls = nullptr;
    // Export tab
    QGroupBox* GroupBox_ChangesOnly = nullptr;
    QLineEdit* Edit_ExportInterval = nullptr;
    QComboBox* ComboBox_ChangesSince = nullptr;
    QGroupBox* GroupBox_FullRefresh = nullptr;
    QComboBox* ComboBox_WatchedSyncFreq = nullptr;
    QComboBox* ComboBox_WatchedSyncDay = nullptr;
    QComboBox* ComboBox_WatchedSyncTime = nullptr;
    QGroupBox* GroupBox_ExportSettings = nullptr;
    QCheckBox* CheckBox_ExportMoviePosters = nullptr;
    QCheckBox* CheckBox_SuppressOfflineEpisodeErrors = nullptr;
    QPushButton* btnValidateDiscPaths = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildAboutTab(QWidget* page);
    void buildStartupTab(QWidget* page);
    void buildAuthenticationTab(QWidget* page);
    void buildExportTab(QWidget* page);
    // Empties the day list and sets the lists' enabled states (and the day list's items) for
    // a frequency; another text leaves the enabled states as they are.
    void prepareFullRefreshLists(const QString& Freq);
    // Step 7 of FormCreate: the user tab's lists and the current user's values, then the
    // report lists (with their debug lines); the administrator choice is reset.
    void FillUserAndReportTabs();

    TLogWindow& log_;
};
