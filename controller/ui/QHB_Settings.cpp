/*
 * Runs the settings dialog: it builds the tabs, loads the settings into the controls and writes
 * them back on Save. The constructor creates the controls and connects them before FormCreate
 * fills them, and each showing runs FormCreate again after the scheduled tasks are queried.
 * Changes go through Edit_Change, which marks the dialog dirty when asked to and refreshes the
 * texts and buttons that depend on other controls. Save collects the controls into one record,
 * keeps the result in memory and in the stored settings, and then updates the share credentials in
 * the movie database. Close leaves without that step.
 */
#include "controller/ui/QHB_Settings.h"

#include "controller/core/QHB_Databases.h"
#include "controller/core/QHB_DebugLog.h"
#include "controller/core/QHB_Main.h"
#include "controller/core/QHB_Settings.h"
#include "controller/core/QHB_StartupTasks.h"
#include "controller/core/QHB_Vars.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "controller/ui/QHB_AdminLogin.h"
#include "controller/ui/QHB_Desktop.h"
#include "platform/Prompt.h"
#include "platform/SystemInfo.h"
#include "shared/TGX_Logging.h"

#include "widgets/TGX_DialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPushButton>
#include <QTimer>

namespace {


// The texts double as the stored values: FormCreate looks up TGXME.ChangesSince among them and
// Save stores the chosen text, so rewording an item loses the match with settings already saved.
const QStringList kChangesSince = {QStringLiteral("Last Run"), QStringLiteral("1 Hour"), QStringLiteral("12 Hours"), QStringLiteral("1 Day"),
    QStringLiteral("2 Days"), QStringLiteral("3 Days"), QStringLiteral("1 Week"), QStringLiteral("1 Month")};
const QColor kMaroon(0x80, 0x00, 0x00);
// SO_tmr_BlinkTextTimer compares the note's colour with this value to know which half of the blink
// it is in.
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QString kMyMoviesSite = QStringLiteral("https://www.mymovies.dk");


void SetTextColour(QWidget* w, const QColor& colour)
{
    // The palette is changed in a copy and set again, so the widget's other colours stay as they
    // are.
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    w->setPalette(pal);
}

} // namespace

// Fills the four tabs whose controls are built here; FillUserAndReportTabs, called from
// FormCreate, sees to the users and reports pages. FormCreate has to come last, because it writes
// into controls of all the tabs built above.
TfrmSettings::TfrmSettings(TLogWindow& Log, QWidget* parent) : TSettingsDialogFrame(parent), log_(Log)
{
    setObjectName(QStringLiteral("frmSettings"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(9);
    // Set before the pages are made, so that the controls created in them can take the font over.
    setFont(f);

    TabSheet_0_About = AddPage(QStringLiteral("TabSheet_0_About"), QStringLiteral("    About QHB    "));
    TabSheet_1_Startup = AddPage(QStringLiteral("TabSheet_1_Startup"), QStringLiteral("   Startup Options    "));
    TabSheet_2_Authentication = AddPage(QStringLiteral("TabSheet_2_Authentication"), QStringLiteral("   My Movies API Authentication    "));
    TabSheet_3_ExportSettings = AddPage(QStringLiteral("TabSheet_3_ExportSettings"), QStringLiteral("    Metadata Export    "));
    TabSheet_4_TGXUsers = AddPage(QStringLiteral("TabSheet_4_TGXUsers"), QStringLiteral("    TGX Users    "));
    TabSheet_5_Reports = AddPage(QStringLiteral("TabSheet_5_Reports"), QStringLiteral("    Reports    "));
    buildAboutTab(TabSheet_0_About);
    buildStartupTab(TabSheet_1_Startup);
    buildAuthenticationTab(TabSheet_2_Authentication);
    buildExportTab(TabSheet_3_ExportSettings);
    PageControl_Settings->setCurrentIndex(0);

    SO_tmr_BlinkText = new QTimer(this);
    SO_tmr_BlinkText->setObjectName(QStringLiteral("SO_tmr_BlinkText"));
    // One colour change each half second, so a full silver and red cycle takes a second.
    SO_tmr_BlinkText->setInterval(500);
    connect(SO_tmr_BlinkText, &QTimer::timeout, this, &TfrmSettings::SO_tmr_BlinkTextTimer);

    connect(Button_Save, &QPushButton::clicked, this, &TfrmSettings::Button_SaveClick);
    connect(Button_Close, &QPushButton::clicked, this, &TfrmSettings::Button_CloseClick);
    connect(Button_Help, &QPushButton::clicked, this, &TfrmSettings::Button_HelpClick);
    FormCreate();
}

void TfrmSettings::buildAboutTab(QWidget* page)
{
    Label_About1 = DialogControls::Text(page,
        QStringLiteral("Tanager Hubkeeper (QHB) is the hub of your Tanager Showcase (TGX) household. It reads your My Movies "
                       "collection through the My Movies API, keeps the master movie database and the users of every TGX front "
                       "end, publishes the movie artwork on the read-only network share \"QHB\", and serves the TGX front ends "
                       "on your network over TCP port 1031.\n\n"
                       "QHB should keep running at all times: when minimized it waits in the System Tray (on the task bar where the desktop has none), scans My Movies for "
                       "changes on its schedule and pushes the watched status of your titles back into My Movies.\n\n"
                       "Run only one copy of QHB for all your TGX front ends."),
        24, 24, 1000, 220, QStringLiteral("Label_About1"));
    Label_About2_TGX = DialogControls::Text(page, QStringLiteral("Tanager Showcase on the web"), 24, 200, 400, 24, QStringLiteral("Label_About2_TGX"));
    Label_About3_MyMovies = DialogControls::Text(page, QStringLiteral("My Movies on the web"), 24, 232, 400, 24, QStringLiteral("Label_About3_MyMovies"));
    for (QLabel* l : {Label_About2_TGX, Label_About3_MyMovies}) {
        l->setCursor(Qt::PointingHandCursor);
        // A label has no click signal, so eventFilter watches these two for the hover look and for
        // the mouse release that opens the site.
        l->installEventFilter(this);
    }
}

QString NetworkAccessText()
{
    return QStringLiteral("WHO CAN READ WHAT:  QHB serves front ends on TCP port 1031 to this PC and the PCs of its local networks only; "
                          "others are refused and logged.  Every PC on those networks can read the share's Username and Password above and "
                          "the PIN of every TGX user (administrators too), and can send changes to the users' watched titles, which QHB saves "
                          "and passes on to My Movies.  Run QHB on a home network you trust, and let your firewall open port 1031 to the "
                          "local networks only (sudo ufw allow from <your network> to any port 1031 proto tcp).");
}

// Builds the share account group, the two scheduling buttons and the start-up options. The
// password label stays empty here and the button captions are provisional: Edit_Change writes both
// according to the account in use and the tasks that exist.
void TfrmSettings::buildStartupTab(QWidget* page)
{
    Grp_Password = CaptionColouredGroup(QStringLiteral("REQUIRED - LOCAL WINDOWS ACCOUNT PASSWORD"), page);
    DialogControls::Place(Grp_Password, QStringLiteral("Grp_Password"), 16, 12, 1030, 210);
    Label_Password = DialogControls::Text(Grp_Password, QString(), 16, 28, 1000, 80, QStringLiteral("Label_Password"));
    Label_Password->setWordWrap(true);
    ChkBox_ShareUserOverride = DialogControls::Check(Grp_Password, QStringLiteral("ChkBox_ShareUserOverride"), QStringLiteral("Override Username"), 16, 120, 200);
    DialogControls::Text(Grp_Password, QStringLiteral("Username:"), 230, 122, 90, 22, QStringLiteral("Label_ShareUsername"));
    Edit_ShareUsername = DialogControls::Place(new QLineEdit(Grp_Password), QStringLiteral("Edit_ShareUsername"), 320, 118, 260, 24);
    DialogControls::Text(Grp_Password, QStringLiteral("Password:"), 230, 158, 90, 22, QStringLiteral("Label_SharePassword"));
    Edit_SharePassword = DialogControls::Place(new QLineEdit(Grp_Password), QStringLiteral("Edit_SharePassword"), 320, 154, 260, 24);
    // Hides the characters on the screen only; text() still gives Save the plain password.
    Edit_SharePassword->setEchoMode(QLineEdit::Password);

    SO_btn_ScheduleStartup = DialogControls::Button(page, QStringLiteral("SO_btn_ScheduleStartup"), QStringLiteral("Schedule QHB to Launch when Windows Boots"), 16, 236, 470, 34);
    SO_lbl_OR = DialogControls::Text(page, QStringLiteral("or"), 500, 244, 30, 22, QStringLiteral("SO_lbl_OR"));
    SO_btn_ScheduleLogon = DialogControls::Button(page, QStringLiteral("SO_btn_ScheduleLogon"), QStringLiteral("Schedule QHB to Launch when you Login"), 540, 236, 470, 34);
    SO_lbl_AdminNote = DialogControls::Text(page,
        QStringLiteral("NOTE:  The boot schedule button above may ask for your password: starting QHB at boot, before anyone logs on, "
                       "needs \"loginctl enable-linger\" for your account.\n"
                       "              If you click the button and nothing happens, look for the password prompt of your desktop."),
        16, 278, 1030, 44, QStringLiteral("SO_lbl_AdminNote"));
    QFont note = SO_lbl_AdminNote->font();
    note.setBold(true);
    note.setItalic(true);
    SO_lbl_AdminNote->setFont(note);
    // The note's resting colour, to which the schedule handlers return once the blinking ends.
    SetTextColour(SO_lbl_AdminNote, kMaroon);

    CheckBox_StartMinimized = DialogControls::Check(page, QStringLiteral("CheckBox_StartMinimized"), QStringLiteral("Start QHB minimized to System Tray"), 16, 340, 1000);
    CheckBox_AutoRun = DialogControls::Check(page, QStringLiteral("CheckBox_AutoRun"), QStringLiteral("Autostart Export on QHB program start"), 16, 372, 1000);
    CheckBox_DebugLogging = DialogControls::Check(page, QStringLiteral("CheckBox_DebugLogging"),
        QStringLiteral("Append Log File on each run instead of overwriting  (please review and clear it every so often to keep the file size in check)"),
        16, 404, 1030);
    CheckBox_ShowSysTrayBalloonHint = DialogControls::Check(page, QStringLiteral("CheckBox_ShowSysTrayBalloonHint"),
        QStringLiteral("Show the Balloon Hint when Minimizing to the System Tray"), 16, 436, 1000);
    Label_NetworkAccess = DialogControls::Text(page, NetworkAccessText(), 16, 472, 1030, 84, QStringLiteral("Label_NetworkAccess"));
    Label_NetworkAccess->setWordWrap(true);
    SetTextColour(Label_NetworkAccess, kMaroon);

    // The override has a handler of its own, because it also swaps the user name shown and enables
    // or disables its edit.
    connect(ChkBox_ShareUserOverride, &QCheckBox::toggled, this, &TfrmSettings::ChkBox_ShareUserOverrideClick);
    // textChanged fires for setText as well as for typing, so loading the settings marks the
    // dialog dirty too; FormCreate therefore ends with MarkClean.
    for (QLineEdit* e : {Edit_ShareUsername, Edit_SharePassword})
        connect(e, &QLineEdit::textChanged, this, [this] { Edit_Change(true); });
    for (QCheckBox* c : {CheckBox_StartMinimized, CheckBox_AutoRun, CheckBox_DebugLogging, CheckBox_ShowSysTrayBalloonHint})
        connect(c, &QCheckBox::toggled, this, [this] { Edit_Change(true); });
    connect(SO_btn_ScheduleStartup, &QPushButton::clicked, this, &TfrmSettings::SO_btn_ScheduleStartupClick);
    connect(SO_btn_ScheduleLogon, &QPushButton::clicked, this, &TfrmSettings::SO_btn_ScheduleLogonClick);
}

// Builds the API connection group. The user name and password controls exist but are hidden, and
// the two time-out edits are placed by measuring the captions they sit in.
void TfrmSettings::buildAuthenticationTab(QWidget* page)
{
    DialogControls::Text(page,
        QStringLiteral("QHB reads your collection through the My Movies API. Run only one copy of QHB for all your TGX front ends: "
                       "they all sync with it.\n"
                       "The My Movies API normally runs on this PC: then the PC name is \"localhost\". To enable the API, open My "
                       "Movies Collection Management, go to its settings and turn the API on; copy its API key into the field "
                       "below."),
        16, 12, 1030, 76, QStringLiteral("Label_AuthHelp"));
    GroupBox_APIConnection = CaptionColouredGroup(QStringLiteral("My Movies API Connection Settings"), TabSheet_2_Authentication);
    QGroupBox* g = DialogControls::Place(GroupBox_APIConnection, QStringLiteral("GroupBox_APIConnection"), 16, 96, 1030, 420);
    DialogControls::Text(g, QStringLiteral("My Movies Desktop PC Name or IP Address:"), 16, 36, 300, 22, QStringLiteral("Label_PCNameIP"));
    Edit_PCNameIP = DialogControls::Place(new QLineEdit(g), QStringLiteral("Edit_PCNameIP"), 320, 32, 240, 24);
    DialogControls::Text(g, QStringLiteral("NOTE: Use Localhost OR 127.0.0.1 if My Movies is running on this PC  "), 576, 36, 440, 22, QStringLiteral("Label_PCNameIPNote"));
    DialogControls::Text(g, QStringLiteral("API Key:"), 16, 80, 300, 22, QStringLiteral("Label_APIKey"));
    Edit_APIKey = DialogControls::Place(new QLineEdit(g), QStringLiteral("Edit_APIKey"), 320, 76, 400, 24);
    QLabel* orLabel = DialogControls::Text(g, QStringLiteral("OR"), 320, 110, 60, 22, QStringLiteral("Label_OR"));
    QLabel* userLabel = DialogControls::Text(g, QStringLiteral("Username:"), 16, 144, 300, 22, QStringLiteral("Label_Username"));
    Edit_Username = DialogControls::Place(new QLineEdit(g), QStringLiteral("Edit_Username"), 320, 140, 260, 24);
    QLabel* passwordLabel = DialogControls::Text(g, QStringLiteral("Password:"), 16, 180, 300, 22, QStringLiteral("Label_APIPassword"));
    Edit_Password = DialogControls::Place(new QLineEdit(g), QStringLiteral("Edit_Password"), 320, 176, 260, 24);
    Edit_Password->setEchoMode(QLineEdit::Password);
    // Hidden, yet still part of the round trip: FormCreate fills both edits and Save reads them
    // back, so stored values survive a save.
    for (QWidget* w : std::initializer_list<QWidget*>{orLabel, userLabel, passwordLabel, Edit_Username, Edit_Password}) w->setVisible(false);
    // Each time-out edit sits in the blanks of its label's caption.
    const auto inBlanks = [g](const QString& caption, const QString& name, const QString& labelName, int y) {
        // The label sits 4 pixels lower than the edit, which brings its text level with the text
        // in the edit.
        QLabel* label = DialogControls::Text(g, caption, 16, y + 4, 420, 22, labelName);
        const QFontMetrics fm(label->font());
        // Searches for two blanks in a row, because single blanks also separate the words: in "API
        // Read Timeout:" followed by the gap, the single ones at 3 and 8 are passed over and the
        // gap is found at 17.
        const int blanks = int(caption.indexOf(QStringLiteral("  ")));
        // The label starts at 16; the width of the words before the gap and a margin of 4 give the
        // left edge of the edit.
        const int x = 16 + fm.horizontalAdvance(caption.left(blanks)) + 4;
        // The last blank of the caption ends the gap, so mid() takes just the run of blanks.
        // Taking 8 off leaves 4 pixels free on each side.
        const int w = fm.horizontalAdvance(caption.mid(blanks, caption.lastIndexOf(QLatin1Char(' ')) + 1 - blanks)) - 8;
        // The edit is at least 40 wide whatever the font: a gap of 60 pixels gives 52, while one
        // of 45 would give 37 and is raised to 40.
        return DialogControls::NumberEdit(g, name, x, y, std::max(w, 40));
    };
    Edit_APIConnTimeout =
        inBlanks(QStringLiteral("API Connection Timeout:               Seconds"), QStringLiteral("Edit_APIConnTimeout"), QStringLiteral("Label_APIConnTimeout"), 228);
    Edit_APIReadTimeout =
        inBlanks(QStringLiteral("API Read Timeout:               Seconds"), QStringLiteral("Edit_APIReadTimeout"), QStringLiteral("Label_APIReadTimeout"), 264);
    DialogControls::Text(g, QStringLiteral("NOTE: Only increase timeout values if you are experiencing timeout related errors."), 16, 300, 900, 22,
        QStringLiteral("Label_TimeoutNote"));
    CheckBox_ShowMMAPICalls =
        DialogControls::Check(g, QStringLiteral("CheckBox_ShowMMAPICalls"), QStringLiteral("Show My Movies API Calls - This can help in troubleshooting"), 16, 344, 900);
    for (QLineEdit* e : {Edit_PCNameIP, Edit_APIKey, Edit_Username, Edit_Password, Edit_APIConnTimeout, Edit_APIReadTimeout})
        connect(e, &QLineEdit::textChanged, this, [this] { Edit_Change(true); });
    connect(CheckBox_ShowMMAPICalls, &QCheckBox::toggled, this, [this] { Edit_Change(true); });
    (void)page;
}

// Builds the three export groups. The day list starts empty, since its items depend on the refresh
// frequency; prepareFullRefreshLists fills it when the settings are loaded or the frequency
// changes.
void TfrmSettings::buildExportTab(QWidget* page)
{
    DialogControls::Text(page,
        QStringLiteral("A Changes Only export fetches the titles that changed in My Movies since the chosen time into the QHB "
                       "library, with their artwork. A Full Refresh export rebuilds the whole library and all artwork from "
                       "nothing; meanwhile the TGX front ends are told that QHB is busy.\n"
                       "CAUTION: do not run QHB exports and TGX Metadata Exporter exports at the same time: the My Movies API "
                       "serves one caller at a time."),
        16, 8, 1030, 76, QStringLiteral("Label_ExportHelp"));
    GroupBox_ChangesOnly = CaptionColouredGroup(QStringLiteral("Changes Only Export Options"), page);
    QGroupBox* c = DialogControls::Place(GroupBox_ChangesOnly, QStringLiteral("GroupBox_ChangesOnly"), 16, 90, 1030, 100);
    DialogControls::Text(c, QStringLiteral("Automatically scan for changes every"), 16, 32, 250, 22, QStringLiteral("Label_ScanEvery"));
    Edit_ExportInterval = DialogControls::NumberEdit(c, QStringLiteral("Edit_ExportInterval"), 270, 28, 60);
    DialogControls::Text(c, QStringLiteral("minutes (0 to disable auto-running)"), 340, 32, 300, 22, QStringLiteral("Label_Minutes"));
    DialogControls::Text(c, QStringLiteral("Scan for changes since"), 16, 66, 250, 22, QStringLiteral("Label_ChangesSince"));
    ComboBox_ChangesSince = DialogControls::List(c, QStringLiteral("ComboBox_ChangesSince"), kChangesSince, 270, 62, 160);

    GroupBox_FullRefresh = CaptionColouredGroup(QStringLiteral("Full Refresh Export Options"), page);
    QGroupBox* r = DialogControls::Place(GroupBox_FullRefresh, QStringLiteral("GroupBox_FullRefresh"), 16, 200, 1030, 70);
    DialogControls::Text(r, QStringLiteral("Automatically recreate the TGX DB and all JPG's:"), 16, 32, 330, 22, QStringLiteral("Label_FullRefresh"));
    ComboBox_WatchedSyncFreq = DialogControls::List(r, QStringLiteral("ComboBox_WatchedSyncFreq"),
        {QStringLiteral("Disabled"), QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Monthly")}, 350, 28, 130);
    ComboBox_WatchedSyncDay = DialogControls::List(r, QStringLiteral("ComboBox_WatchedSyncDay"), {}, 490, 28, 90);
    QStringList hours;
    // Gives "00:00" to "23:00"; the leading zero matters, because the stored time is looked up by
    // its text, so 7 must read "07:00".
    for (int h = 0; h < 24; ++h) hours << QString::asprintf("%02d:00", h);
    ComboBox_WatchedSyncTime = DialogControls::List(r, QStringLiteral("ComboBox_WatchedSyncTime"), hours, 590, 28, 90);

    GroupBox_ExportSettings = CaptionColouredGroup(QStringLiteral("Additional Metadata Export Options"), page);
    QGroupBox* a = DialogControls::Place(GroupBox_ExportSettings, QStringLiteral("GroupBox_ExportSettings"), 16, 280, 1030, 250);
    CheckBox_ExportMoviePosters = DialogControls::Check(a, QStringLiteral("CheckBox_ExportMoviePosters"), QStringLiteral("Export Movie Posters"), 16, 30, 400);
    DialogControls::Text(a,
        QStringLiteral("Movie posters are large: exporting them takes longer and fills the share faster, and the front ends "
                       "download more."),
        40, 56, 960, 22, QStringLiteral("Label_PostersHelp"));
    CheckBox_SuppressOfflineEpisodeErrors =
        DialogControls::Check(a, QStringLiteral("CheckBox_SuppressOfflineEpisodeErrors"), QStringLiteral("Suppress Offline Episode Errors"), 16, 90, 400);
    // Not shown, but FormCreate still loads the box and Save still stores it, so the setting keeps
    // its value.
    CheckBox_SuppressOfflineEpisodeErrors->setVisible(false);
    btnValidateDiscPaths = DialogControls::Button(a, QStringLiteral("btnValidateDiscPaths"), QStringLiteral("Validate File Paths for All Discs"), 16, 130, 300, 34);
    DialogControls::Text(a,
        QStringLiteral("Checks that the folder or file of every disc in the library can be reached from this PC, and lists those "
                       "that cannot in the QHB window."),
        330, 132, 680, 44, QStringLiteral("Label_ValidateHelp"));

    connect(Edit_ExportInterval, &QLineEdit::textChanged, this, [this] { Edit_Change(true); });
    // activated fires for a choice made by the user and not for a change from code, so filling
    // these lists does not mark the dialog dirty.
    for (QComboBox* box : {ComboBox_ChangesSince, ComboBox_WatchedSyncDay, ComboBox_WatchedSyncTime})
        connect(box, &QComboBox::activated, this, [this] { Edit_Change(true); });
    // A new frequency needs more than the dirty mark: the lists that go with it have to be
    // refilled.
    connect(ComboBox_WatchedSyncFreq, &QComboBox::activated, this, &TfrmSettings::ComboBox_WatchedSyncFreqChange);
    for (QCheckBox* box : {CheckBox_ExportMoviePosters, CheckBox_SuppressOfflineEpisodeErrors})
        connect(box, &QCheckBox::toggled, this, [this] { Edit_Change(true); });
    connect(btnValidateDiscPaths, &QPushButton::clicked, this, &TfrmSettings::btnValidateDiscPathsClick);
}

void TfrmSettings::showEvent(QShowEvent* e)
{
    // The controls are loaded before the frame handles the event, so the dialog comes up with the
    // current settings.
    FormShow();
    TSettingsDialogFrame::showEvent(e);
}

// Gives the two link labels their hover look and their click. Enter and Leave are passed on after
// the font and colour change; the mouse release is consumed.
bool TfrmSettings::eventFilter(QObject* watched, QEvent* e)
{
    // Gives null for an object that is not a label, which then goes straight to the frame's
    // filter.
    auto* link = qobject_cast<QLabel*>(watched);
    if (link && (link == Label_About2_TGX || link == Label_About3_MyMovies)) {
        if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
            // Bold and blue while the mouse is over the link, regular black otherwise.
            const bool over = e->type() == QEvent::Enter;
            QFont f = link->font();
            f.setBold(over);
            link->setFont(f);
            SetTextColour(link, over ? QColor(Qt::blue) : QColor(Qt::black));
        } else if (e->type() == QEvent::MouseButtonRelease) {
            if (link == Label_About2_TGX)
                Label_About2_TGXClick();
            else
                Label_About3_MyMoviesClick();
            return true;
        }
    }
    return TSettingsDialogFrame::eventFilter(watched, e);
}

// Prepares the dialog each time it is shown and asks for the administrator login. Edits left over
// from an earlier showing are overwritten by the stored settings.
void TfrmSettings::FormShow()
{
    // Both flags must be known before FormCreate, whose Edit_Change picks the captions and the
    // enabled state of the schedule buttons from them.
    StartupTaskExists = QueryScheduledTask(cStartupTaskName);
    LogonTaskExists = QueryScheduledTask(cLogonTaskName);
    FormCreate();
    if (!AdminUserLogin(this)) {
        // The dialog closes at once.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

// Refills the day and time lists for a frequency. Call it before selecting a day or a time,
// because a selection needs its item in the list.
void TfrmSettings::prepareFullRefreshLists(const QString& Freq)
{
    DialogControls::ScheduleLists(ComboBox_WatchedSyncDay, ComboBox_WatchedSyncTime, Freq);
}

// Loads the settings in memory into the controls; it runs from the constructor and again at each
// showing. The order matters: the dependent lists are filled before their items are selected, and
// the dirty mark is cleared at the very end, because many of the assignments set it.
void TfrmSettings::FormCreate()
{
    // 1, 2.
    WriteDebugLog(QStringLiteral("Creating QHB Settings Form"));
    setWindowTitle(QStringLiteral("Settings - Tanager Hubkeeper (QHB) v") + TForm1::GetAppVersion());
    WriteDebugLog(QStringLiteral("CmdExePath = ") + SystemctlPath());
    // 3.
    Edit_PCNameIP->setText(TGXME.PCNameIP);
    Edit_APIKey->setText(TGXME.APIKey);
    Edit_Username->setText(TGXME.Username);
    Edit_Password->setText(TGXME.Password);
    Edit_APIConnTimeout->setText(QString::number(TGXME.APIConnTimeout));
    Edit_APIReadTimeout->setText(QString::number(TGXME.APIReadTimeout));
    CheckBox_ShowMMAPICalls->setChecked(TGXME.ShowMMAPICalls);
    {
        // The click handler runs once below, whether or not the state changes.
        const QSignalBlocker block(ChkBox_ShareUserOverride);
        ChkBox_ShareUserOverride->setChecked(QHB.OverrideUsername);
    }
    // Set here for both states of the override; the handler called next touches just the user
    // name.
    Edit_SharePassword->setText(TGXME.SharePassword);
    ChkBox_ShareUserOverrideClick();
    CheckBox_StartMinimized->setChecked(QHB.StartMinimized);
    CheckBox_AutoRun->setChecked(QHB.AutoStart);
    CheckBox_DebugLogging->setChecked(DebugLogging.load());
    CheckBox_ShowSysTrayBalloonHint->setChecked(QHB.ShowSysTrayBalloonHint);
    CheckBox_ExportMoviePosters->setChecked(TGXME.ExportMoviePosters);
    CheckBox_SuppressOfflineEpisodeErrors->setChecked(TGXME.SuppressOfflineEpisodeErrors);
    // 4.
    if (!DialogControls::SelectText(ComboBox_ChangesSince, TGXME.ChangesSince)) {
        // Reached when the stored text matches none of the items, for example when it is empty.
        // Index 1 is then chosen, which is "1 Hour".
        WriteDebugLog(QStringLiteral(" Overriding Changes Since Item Index to 1"));
        ComboBox_ChangesSince->setCurrentIndex(1);
    }
    Edit_ExportInterval->setText(QString::number(QHB.ExportInterval));
    // 5.
    WriteDebugLog(QStringLiteral("  Initializing Option Values"));
    // Works from the stored frequency and not from the list, which gets its selection only in the
    // next step.
    prepareFullRefreshLists(QHB.FullRefreshFreq);
    // 6.
    WriteDebugLog(QStringLiteral("  Locating Current Item Indexes"));
    // The frequency, day and time are looked up by text, and unlike ChangesSince above they have
    // no replacement value here when the text is not found.
    DialogControls::SelectText(ComboBox_WatchedSyncFreq, QHB.FullRefreshFreq);
    DialogControls::SelectText(ComboBox_WatchedSyncDay, QHB.FullRefreshDay);
    DialogControls::SelectText(ComboBox_WatchedSyncTime, QHB.FullRefreshTime);
    // 7.
    FillUserAndReportTabs();
    // 8.
    Edit_Change(false);
    // Setting the edits and check boxes above has sent change signals that marked the dialog
    // dirty. Cleared any earlier, the mark would come back and an untouched dialog would count as
    // changed.
    MarkClean();
    WriteDebugLog(QStringLiteral("Done Creating QHB Settings Form"));
}

// Brings everything that depends on other controls up to date. Sender tells whether a setting was
// changed and the dialog needs saving; callers that only want the texts and buttons refreshed pass
// false.
void TfrmSettings::Edit_Change(bool Sender)
{
    // 1.
    if (Sender) MarkDirty();
    // 2.
    const bool overridden = ChkBox_ShareUserOverride->isChecked();
    // The label names the account whose password is wanted: the typed user name with the override
    // on, otherwise the login name. It follows the typing, because each change of the edit leads
    // here.
    const QString user = overridden ? Edit_ShareUsername->text() : LoginUserName();
    Label_Password->setText(QStringLiteral("Tanager Hubkeeper will place My Movies artwork into password protected, read-only shared network folder.") +
        QStringLiteral("\n\n") +
        QStringLiteral("Tanager Showcase running on other PC's will access this share remotely over the network.  In order for TGX to login "
                       "to this network folder, you need to provide the password for the ") +
        (overridden ? QStringLiteral("set User Account") : QStringLiteral("current User Account")) + QStringLiteral(" (Username \"") + user +
        QStringLiteral("\"):"));
    // 3.
    SO_btn_ScheduleStartup->setText(StartupTaskExists ? QStringLiteral("Delete Scheduled Task to Launch QHB when Windows Boots")
                                                      : QStringLiteral("Schedule QHB to Launch when Windows Boots"));
    // A button's caption follows its task, since the same button creates the task and deletes it.
    SO_btn_ScheduleLogon->setText(
        LogonTaskExists ? QStringLiteral("Delete Scheduled Task to Launch QHB when you Login") : QStringLiteral("Schedule QHB to Launch when you Login"));
    // Each button is locked while the other one's task exists, so that QHB is not scheduled twice.
    // With only the boot task present, the boot button reads "Delete ..." and works, while the
    // login button is disabled.
    SO_btn_ScheduleStartup->setEnabled(!LogonTaskExists);
    SO_btn_ScheduleLogon->setEnabled(!StartupTaskExists);
}

// Switches the user name edit between the stored share account and the login name. Switching on
// brings back TGXME.ShareUsername, so a name typed but not saved is lost when the box is switched
// off and on again.
void TfrmSettings::ChkBox_ShareUserOverrideClick()
{
    if (ChkBox_ShareUserOverride->isChecked()) {
        Edit_ShareUsername->setEnabled(true);
        Edit_ShareUsername->setText(TGXME.ShareUsername);
    } else {
        Edit_ShareUsername->setEnabled(false);
        Edit_ShareUsername->setText(LoginUserName());
    }
    // setText emits nothing when the text stays the same, as when the stored name equals the login
    // name. This direct call makes sure that the password label still changes its wording.
    Edit_Change(false);
}

// Refills the day and time lists for the new frequency. It marks the dialog itself, because this
// list is not connected to Edit_Change.
void TfrmSettings::ComboBox_WatchedSyncFreqChange()
{
    const QString freq = ComboBox_WatchedSyncFreq->currentText();
    prepareFullRefreshLists(freq);
    // Weekly and monthly refreshes need a day, so the first one is chosen; for the other
    // frequencies the list stays as prepareFullRefreshLists left it.
    if (freq == QLatin1String("Weekly") || freq == QLatin1String("Monthly")) ComboBox_WatchedSyncDay->setCurrentIndex(0);
    MarkDirty();
}

// Moves the dialog's state into the settings, in an order that later steps rely on: the record is
// converted first, the result is kept in memory and stored, and the databases are updated from
// memory after that.
void TfrmSettings::Button_SaveClick()
{
    // 1. The controls into the settings, written in their order.
    tSettingsDialogTexts d;
    d.OverrideUsername = ChkBox_ShareUserOverride->isChecked();
    d.ShareUsername = Edit_ShareUsername->text();
    d.SharePassword = Edit_SharePassword->text();
    d.StartMinimized = CheckBox_StartMinimized->isChecked();
    d.AutoStart = CheckBox_AutoRun->isChecked();
    d.DebugLogging = CheckBox_DebugLogging->isChecked();
    d.ShowSysTrayBalloonHint = CheckBox_ShowSysTrayBalloonHint->isChecked();
    d.PCNameIP = Edit_PCNameIP->text();
    d.APIKey = Edit_APIKey->text();
    d.UserName = Edit_Username->text();
    d.Password = Edit_Password->text();
    // The time-outs and the export interval go over as raw texts; SettingsFromDialog turns the
    // record into the values to write and hands corrected texts back in save.Dialog.
    d.APIConnTimeout = Edit_APIConnTimeout->text();
    d.APIReadTimeout = Edit_APIReadTimeout->text();
    d.ShowMMAPICalls = CheckBox_ShowMMAPICalls->isChecked();
    d.ExportMoviePosters = CheckBox_ExportMoviePosters->isChecked();
    d.SuppressOfflineEpisodeErrors = CheckBox_SuppressOfflineEpisodeErrors->isChecked();
    // Lists are read by their chosen text and not by index, which is the form FormCreate looks up
    // again at loading.
    d.ChangesSince = DialogControls::Selected(ComboBox_ChangesSince);
    d.ExportInterval = Edit_ExportInterval->text();
    d.FullRefreshFreq = DialogControls::Selected(ComboBox_WatchedSyncFreq);
    d.FullRefreshDay = DialogControls::Selected(ComboBox_WatchedSyncDay);
    d.FullRefreshTime = DialogControls::Selected(ComboBox_WatchedSyncTime);
    // The login name goes along with the record, which holds the user name as the edit shows it.
    const tSettingsSave save = SettingsFromDialog(d, LoginUserName());
    {
        // The raised time-outs show in their edits (without marking the dialog again).
        const QSignalBlocker b1(Edit_APIConnTimeout), b2(Edit_APIReadTimeout);
        Edit_APIConnTimeout->setText(save.Dialog.APIConnTimeout);
        Edit_APIReadTimeout->setText(save.Dialog.APIReadTimeout);
    }
    // Memory has to be updated before step 3, which copies the share credentials out of TGXME.
    KeepSettingsInMemory(save.Writes);
    WriteSettingsToRegistry(save.Writes); // shows "[ERROR] Could not save Settings to Registry" itself
    // 2.
    MarkClean();
    // 3. The credentials that the sync server hands to front ends, and the databases.
    {
        // The lock keeps other users of the database from seeing a new user name with an old
        // password. The enclosing braces release it before SaveDatabases asks for the same lock.
        QMutexLocker lock(&DatabaseLock);
        TGXME.MovieDB.ShareUsername = TGXME.ShareUsername;
        TGXME.MovieDB.SharePassword = TGXME.SharePassword;
    }
    // SaveDatabases takes DatabaseLock while it writes (and reports its faults after).
    if (!SaveDatabases()) ShowMessage(QStringLiteral("[ERROR] Could not save the Movie DB: see the QHB window for the cause"));
    // 4.
    accept();
}

void TfrmSettings::Button_CloseClick() { reject(); }

void TfrmSettings::Button_HelpClick() { OpenProjectSite(log_, QStringLiteral("/help/qhb")); }

// Only leaves a request in QHB and closes the dialog; the check itself is not made here. Nothing
// on this path calls Button_SaveClick, so changes in the controls are not stored by it.
void TfrmSettings::btnValidateDiscPathsClick()
{
    QHB.ValidateDiscPathsRequested = true;
    reject();
}

void TfrmSettings::Label_About2_TGXClick() { OpenProjectSite(log_); }

void TfrmSettings::Label_About3_MyMoviesClick() { QHBDesktop().OpenUrl(kMyMoviesSite); }

// Deletes the boot task if it exists and creates it otherwise, with the note blinking during the
// call because a password prompt may be waiting elsewhere on the desktop.
void TfrmSettings::SO_btn_ScheduleStartupClick()
{
    SO_tmr_BlinkText->start();
    if (StartupTaskExists)
        DeleteScheduledTask(cStartupTaskName);
    else
        CreateScheduledTask(cStartupTaskName, QStringLiteral("ONSTART"));
    SO_tmr_BlinkText->stop();
    // The timer may have stopped on silver or red, so the resting colour is put back explicitly.
    SetTextColour(SO_lbl_AdminNote, kMaroon);
    // The task is queried again instead of flipping the flag: if the password prompt was refused,
    // nothing was created, and the caption must go on offering to schedule.
    StartupTaskExists = QueryScheduledTask(cStartupTaskName);
    Edit_Change(false);
}

// The login counterpart of SO_btn_ScheduleStartupClick, with the same order of steps; it differs
// in the task's name and trigger.
void TfrmSettings::SO_btn_ScheduleLogonClick()
{
    SO_tmr_BlinkText->start();
    if (LogonTaskExists)
        DeleteScheduledTask(cLogonTaskName);
    else
        CreateScheduledTask(cLogonTaskName, QStringLiteral("ONLOGON"));
    SO_tmr_BlinkText->stop();
    SetTextColour(SO_lbl_AdminNote, kMaroon);
    LogonTaskExists = QueryScheduledTask(cLogonTaskName);
    // Passes false, because the task takes effect at once and is not among the settings that Save
    // stores; the call just renews the captions and the lock between the two buttons.
    Edit_Change(false);
}

// The note's own colour serves as the state. Starting from maroon, the first tick sets silver, the
// second red, the third silver again, so maroon does not return until a handler restores it.
void TfrmSettings::SO_tmr_BlinkTextTimer()
{
    const bool silver = SO_lbl_AdminNote->palette().color(QPalette::WindowText) == kSilver;
    SetTextColour(SO_lbl_AdminNote, silver ? QColor(Qt::red) : kSilver);
}
