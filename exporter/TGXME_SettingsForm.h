#pragma once
// TfrmSettings: the exporter's settings dialog over the shared frame (widgets/): six tabs
// (About, start-up, API, export, watched-status sync, metadata cleanup), reloaded from the
// settings in memory at every show and written back only by Save. The cleanup tab feeds the
// metadata cleaner (TfrmCleaner), whose options last for the program's run.
#include "widgets/TGX_SettingsFrame.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class TLogWindow;
class TfrmCleaner;

class TfrmSettings : public TSettingsDialogFrame
{
    Q_OBJECT
public:
    // Log: the main window's log (the help button's note goes there).
    explicit TfrmSettings(TLogWindow& Log, QWidget* parent = nullptr);

    void FormCreate();
    void Edit_Change(bool Sender);
    void ComboBox_WatchedSyncFreqChange();
    void Button_SaveClick();
    void Button_CloseClick();
    void Button_HelpClick();
    QString WinVistaSelectFolder();
    void Button_SyncFolderAddClick();
    void ListBox_SyncFoldersClick();
    void Button_SyncFolderRemoveClick();
    void Button_SyncFoldersNowClick();
    void Button_AddFolderClick();
    void ListBox_FoldersClick();
    void Button_DeleteFolderClick();
    void CheckBox_DeleteSomethingClick();
    void Button_RunCleanerClick();

    // The dialog's working copy of the sync folders.
    QStringList NewSyncFolders;
    // The cleaner dialog of the last run (until it closes).
    TfrmCleaner* Cleaner = nullptr;

    // Start-up tab
    QCheckBox* CheckBox_StartMinimized = nullptr;
    QCheckBox* CheckBox_AutoRun = nullptr;
    QCheckBox* CheckBox_DebugLogging = nullptr;
    QCheckBox* CheckBox_ShowSysTrayBalloonHint = nullptr;
    // API tab
    QLineEdit* Edit_PCNameIP = nullptr;
    QLineEdit* Edit_APIKey = nullptr;
    QLineEdit* Edit_Username = nullptr;
    QLineEdit* Edit_Password = nullptr;
    QLineEdit* Edit_APIConnTimeout = nullptr;
    QLineEdit* Edit_APIReadTimeout = nullptr;
    QCheckBox* CheckBox_ShowMMAPICalls = nullptr;
    // Export tab
    QCheckBox* CheckBox_RestrictExport = nullptr;
    QCheckBox* CheckBox_OverwriteXML = nullptr;
    QCheckBox* CheckBox_ExportArtwork = nullptr;
    QCheckBox* CheckBox_OverwriteFolderJPG = nullptr;
    QCheckBox* CheckBox_OverwriteTVSeriesArt = nullptr;
    QCheckBox* CheckBox_OverwriteOtherArt = nullptr;
    QCheckBox* CheckBox_SuppressOfflineEpisodeErrors = nullptr;
    QComboBox* ComboBox_TVStruct = nullptr;
    QCheckBox* CheckBox_ChangesOnly = nullptr;
    QLabel* Label_SFCS = nullptr;
    QComboBox* ComboBox_ChangesSince = nullptr;
    QLabel* Label_SFCE = nullptr;
    QLineEdit* Edit_ExportInterval = nullptr;
    QLabel* Label_Min = nullptr;
    // Watched-status tab
    QPushButton* Button_SyncFoldersNow = nullptr;
    QComboBox* ComboBox_WatchedSyncFreq = nullptr;
    QComboBox* ComboBox_WatchedSyncDay = nullptr;
    QComboBox* ComboBox_WatchedSyncTime = nullptr;
    QListWidget* ListBox_SyncFolders = nullptr;
    QPushButton* Button_SyncFolderAdd = nullptr;
    QPushButton* Button_SyncFolderRemove = nullptr;
    QCheckBox* CheckBox_ScanmmMovieID = nullptr;
    // Cleanup tab
    QCheckBox* CheckBox_DeleteTitle = nullptr;
    QCheckBox* CheckBox_DeleteMovie = nullptr;
    QCheckBox* CheckBox_DeleteEnnTXT = nullptr;
    QCheckBox* CheckBox_DeleteMyMoviesXML = nullptr;
    QListWidget* ListBox_Folders = nullptr;
    QPushButton* Button_AddFolder = nullptr;
    QPushButton* Button_DeleteFolder = nullptr;
    QCheckBox* CheckBox_Verbose = nullptr;
    QCheckBox* CheckBox_TestClean = nullptr;
    QPushButton* Button_RunCleaner = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildStartupTab(QWidget* page);
    void buildAuthenticationTab(QWidget* page);
    void buildExportTab(QWidget* page);
    void buildWatchedSyncTab(QWidget* page);
    void buildCleanupTab(QWidget* page);
    // Fills the day list and sets the enabled states of the day and hour lists for a
    // frequency text; false (lists untouched apart from the emptied day list) for another text.
    void prepareSyncLists(const QString& Freq);

    TLogWindow& log_;
};
