#pragma once
// The controller's main window over the core's form (TForm1 of controller/core/QHB_Main.h):
// the configuration summary, the export buttons and the settings button as the refresh tick
// captions them, the log viewers and their counters, the help and minimise buttons, the
// export testing tools with the name filter, the progress bar and the console (Memo1). It
// minimises to the notification area (tray icon and menu, balloon) and asks before it closes.
#include <QStringList>
#include <QWidget>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSystemTrayIcon;
class QToolButton;
class TForm1;
class TfrmSettings;

class TQHBWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TQHBWindow(TForm1& Form, QWidget* parent = nullptr);
    ~TQHBWindow() override;

    // What the start-up sequence does for the window once the form has run FormCreate: the
    // caption, the tray's hint and balloon, the settings button's glyph (ResizeGlyph), the
    // test boxes, and the tray when StartMinimized is set.
    void FormCreate();

    void TrayIcon1DblClick();          // restore (also "Open" and WMRestoreApp)
    void ApplicationEvents1Minimize(); // to the tray
    void Close1Click();                // the tray's "Close": ends without asking
    // The close question; true when the window may close (the program then ends).
    bool FormCloseQuery();
    void CheckBox_TestClick();
    void Edit_Change();
    void SButton_ClearTextClick();
    void Button_OpenSettingsClick();
    void Button_HelpClick();
    void Button_ViewExportLogClick();
    void Button_ViewSyncLogClick();
    void Button_ExportErrorsClick();
    void Button_SyncErrorsClick();
    void Button_ClearExportLogClick();
    void Button_ClearSyncLogClick();

    // For tests driving the program from outside: "Name\tvalue" lines of the window's state
    // (and of the settings dialog while it is shown), then "Memo1" and its lines.
    QByteArray Describe() const;
    // A click on the named button, check box or tray item (the settings dialog's controls as
    // "frmSettings.Name"); false when there is none.
    bool ClickControl(const QString& Name);
    // What the window shows, or the settings dialog while it is shown.
    QImage Grab();

    TForm1& Form;
    QLabel* Label_Summary_Header = nullptr;
    QLabel* Label_Summary = nullptr;
    QToolButton* Button_OpenSettings = nullptr;
    QPushButton* Button_Export = nullptr;
    QPushButton* Button_FullExport = nullptr;
    QPushButton* Button_ViewSyncLog = nullptr;
    QPushButton* Button_ClearSyncLog = nullptr;
    QPushButton* Button_SyncErrors = nullptr;
    QPushButton* Button_ViewExportLog = nullptr;
    QPushButton* Button_ClearExportLog = nullptr;
    QPushButton* Button_ExportErrors = nullptr;
    QPushButton* Button_Help = nullptr;
    QPushButton* Button_Minimize = nullptr;
    QGroupBox* GroupBox_Testing = nullptr;
    QCheckBox* CheckBox_Test = nullptr;
    QCheckBox* CheckBox_TVOnly = nullptr;
    QCheckBox* CheckBox_MustMatch = nullptr;
    QLabel* Label_SearchFilter = nullptr;
    QLineEdit* Edit_SearchFilter = nullptr;
    QToolButton* SButton_ClearText = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QSystemTrayIcon* TrayIcon1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* TrayExportItem = nullptr; // the third item: Button_Export's caption
    TfrmSettings* frmSettings = nullptr;
    QString BalloonTitle, BalloonText;

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void applyExportControls();

    QStringList captions_; // Button_Export's recent captions, for Describe
};
