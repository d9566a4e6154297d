#pragma once
// TForm1: the exporter's main window. It shows the configuration summary, the log buttons
// with their error counts, the settings button, the run button, the testing tools, the
// progress bar and the live log (Memo1, bound to the run control's window log), and it
// minimises to the notification area. The run itself is TExporterRunControl's.
#include "exporter/TGXME_RunControl.h"
#include "widgets/TGX_Glyphs.h"

#include <QPixmap>
#include <QWidget>
#include <memory>

class IExporterPasses;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSystemTrayIcon;
class QTimer;
class QToolButton;
class TfrmSettings;


class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(IExporterPasses& Passes, QWidget* parent = nullptr);
    ~TForm1() override;

    // Start-up: names, log files, settings, the changes window, the settings button's glyph;
    // minimised to the tray when so set.
    void FormCreate();
    // Reads the settings and applies them to the window.
    void LoadConfig();

    void TrayIcon1DblClick();
    void ApplicationEvents1Minimize();
    void Close1Click();
    void CheckBox_TestClick();
    void Edit_Change();
    void Button_OpenSettingsClick();
    void Button_HelpClick();
    void Button_ViewExportLogClick();
    void Button_ViewSyncLogClick();
    void Button_ExportErrorsClick();
    void Button_SyncErrorsClick();
    void Button_ClearExportLogClick();
    void Button_ClearSyncLogClick();

    // For tests driving the program from outside: "Name\tvalue" lines of the window's state,
    // then "Memo1" and its lines.
    QByteArray Describe() const;
    // A click on the named button or check box (false when there is none).
    bool ClickControl(const QString& Name);

    TExporterRunControl Run;
    QLabel* Label_Summary = nullptr;
    QToolButton* Button_OpenSettings = nullptr;
    QPushButton* Button_SyncErrors = nullptr;
    QPushButton* Button_ViewSyncLog = nullptr;
    QPushButton* Button_ClearSyncLog = nullptr;
    QPushButton* Button_ExportErrors = nullptr;
    QPushButton* Button_ViewExportLog = nullptr;
    QPushButton* Button_ClearExportLog = nullptr;
    QPushButton* Button_Help = nullptr;
    QPushButton* Button_Export = nullptr;
    QPushButton* Button_Minimize = nullptr;
    QGroupBox* GroupBox_Testing = nullptr;
    QCheckBox* CheckBox_Test = nullptr;
    QCheckBox* CheckBox_TVOnly = nullptr;
    QLineEdit* Edit_SearchFilter = nullptr;
    QCheckBox* CheckBox_MustMatch = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QTimer* Timer_Refresh = nullptr;
    QTimer* Timer_Startup = nullptr;
    QSystemTrayIcon* TrayIcon1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    TfrmSettings* frmSettings = nullptr;
    QString BalloonTitle, BalloonText;

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void applyRefresh();

    QStringList captions_; // the run button's last captions, for Describe
};
