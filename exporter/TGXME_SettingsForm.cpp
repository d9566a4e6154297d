/*
 * Builds the settings dialog page by page in code and moves values between its controls and the
 * settings in memory. FormCreate fills the controls from TGXE, TGXME and DebugLogging, edits pass
 * through Edit_Change to mark the dialog as changed, and Button_SaveClick collects the controls
 * into one struct for KeepExporterSettings and WriteExporterSettings. The sync folders are edited
 * in a working copy, NewSyncFolders, that reaches memory on Save. The cleanup page works
 * differently: its choices go straight into TGXE, are not among the saved settings and do not mark
 * the dialog. The change signals also fire when code sets a control, so loading has to end by
 * clearing the mark.
 */
#include "exporter/TGXME_SettingsForm.h"

#include "exporter/TGXME_CleanerForm.h"
#include "exporter/TGXME_Desktop.h"
#include "exporter/TGXME_RunControl.h"
#include "exporter/TGXME_Settings.h"
#include "exporter/TGXME_Vars.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "shared/TGX_Logging.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"

#include "widgets/TGX_DialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <exception>

namespace {


// These texts are the setting itself: the selected one is saved as ChangesSince and looked up
// again by its text. Rewording an entry makes values already stored stop matching, and reordering
// them changes what FormCreate's fallback, index 1, stands for.
const QStringList kChangesSince = {QStringLiteral("Last Run"), QStringLiteral("1 Hour"), QStringLiteral("12 Hours"), QStringLiteral("1 Day"),
    QStringLiteral("2 Days"), QStringLiteral("3 Days"), QStringLiteral("1 Week"), QStringLiteral("1 Month")};


} // namespace

// The pages are built and their signals connected before FormCreate runs, because it sets controls
// on four of them. It would meet pointers that are not set yet if it ran earlier.
TfrmSettings::TfrmSettings(TLogWindow& Log, QWidget* parent) : TSettingsDialogFrame(parent), log_(Log)
{
    setObjectName(QStringLiteral("frmSettings"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(9);
    setFont(f);

    QWidget* about = AddPage(QStringLiteral("TabSheet_5_About"), QStringLiteral("  About TGXE  "));
    DialogControls::Text(about, QStringLiteral("TGX Metadata Exporter (TGXE) reads your My Movies collection through the My Movies API and writes "
                                               "My Movies metadata files (mmTitle.xml, .mmSeries.xml, .mmEpisode.xml, .mmMovie.xml) and artwork "
                                               "(folder.jpg and more) beside your media, for Tanager Showcase (TGX) installations that do not use a "
                                               "Tanager Hubkeeper (QHB) controller.\n\n"
                                               "TGXE can export once when you press its run button, or scan for changes every few minutes. It also "
                                               "reads the watched flags that TGX leaves in your media folders and marks those titles as watched in "
                                               "My Movies (TGX Watched Status Syncing), and it can clean exported metadata files away again "
                                               "(TGXE Metadata Cleanup).\n\n"
                                               "Please do not run TGXE exports and QHB exports at the same time: the My Movies API serves one caller "
                                               "at a time."),
        24, 24, 1000, 300, QStringLiteral("Label_About1"));
    buildStartupTab(AddPage(QStringLiteral("TabSheet_0_Startup"), QStringLiteral("  Startup Options  ")));
    buildAuthenticationTab(AddPage(QStringLiteral("TabSheet_1_Authentication"), QStringLiteral(" My Movies API Authentication  ")));
    buildExportTab(AddPage(QStringLiteral("TabSheet_2_ExportSettings"), QStringLiteral("  TGXE Metadata Export  ")));
    buildWatchedSyncTab(AddPage(QStringLiteral("TabSheet_3_WatchedSync"), QStringLiteral("  TGX Watched Status Syncing  ")));
    buildCleanupTab(AddPage(QStringLiteral("TabSheet_4_MetadataCleanup"), QStringLiteral("  TGXE Metadata Cleanup  ")));
    PageControl_Settings->setCurrentIndex(0);

    // The three buttons are connected here because they serve the whole dialog; buttons that
    // belong to one page are connected in that page's builder.
    connect(Button_Save, &QPushButton::clicked, this, &TfrmSettings::Button_SaveClick);
    connect(Button_Close, &QPushButton::clicked, this, &TfrmSettings::Button_CloseClick);
    connect(Button_Help, &QPushButton::clicked, this, &TfrmSettings::Button_HelpClick);
    // Gives the controls their first values, so the dialog is filled even before it is shown;
    // showEvent repeats this at each show.
    FormCreate();
}

// Controls on this and the other pages are children of their group box, so Qt deletes them along
// with the dialog. CheckBox_AutoRun sits here, but whether it can be used depends on "Export
// Changes Only" on the export page; see Edit_Change.
void TfrmSettings::buildStartupTab(QWidget* page)
{
    QGroupBox* g = CaptionColouredGroup(QStringLiteral("Startup Options"), page);
    DialogControls::Place(g, QStringLiteral("GroupBox_Startup"), 16, 16, 1030, 200);
    CheckBox_StartMinimized = DialogControls::Check(g, QStringLiteral("CheckBox_StartMinimized"), QStringLiteral("Start TGXE minimized to System Tray"), 16, 32, 990);
    CheckBox_AutoRun = DialogControls::Check(g, QStringLiteral("CheckBox_AutoRun"), QStringLiteral("Autostart Export on TGXE program start"), 16, 68, 990);
    CheckBox_DebugLogging = DialogControls::Check(g, QStringLiteral("CheckBox_DebugLogging"),
        QStringLiteral("Append Log File on each run instead of overwriting (please remember to review and clear it every so often to keep the file size in check)"),
        16, 104, 1000);
    CheckBox_ShowSysTrayBalloonHint =
        DialogControls::Check(g, QStringLiteral("CheckBox_ShowSysTrayBalloonHint"), QStringLiteral("Show the Balloon Hint when Minimizing to the System Tray"), 16, 140, 990);
    // toggled also fires when setChecked changes a box from code, so filling the page in
    // FormCreate marks the dialog until MarkClean is called there.
    for (QCheckBox* c : {CheckBox_StartMinimized, CheckBox_AutoRun, CheckBox_DebugLogging, CheckBox_ShowSysTrayBalloonHint})
        connect(c, &QCheckBox::toggled, this, [this] { Edit_Change(true); });
}

// Lays out the connection settings. The two time-out edits are positioned by measuring text, the
// other controls by fixed coordinates.
void TfrmSettings::buildAuthenticationTab(QWidget* page)
{
    DialogControls::Text(page,
        QStringLiteral("TGXE reads your collection through the My Movies API. Enable the API in My Movies (My Movies Collection "
                       "Management, Settings, API) and enter its API key here, or the user name and password of your My Movies "
                       "account. The API normally runs on this PC: then the host is \"localhost\"."),
        16, 12, 1030, 60, QStringLiteral("Label_AuthHelp"));
    QGroupBox* g = CaptionColouredGroup(QStringLiteral("My Movies API Connection Settings"), page);
    DialogControls::Place(g, QStringLiteral("GroupBox_APIConnection"), 16, 80, 1030, 420);
    DialogControls::Text(g, QStringLiteral("My Movies PC Name or IP Address:"), 16, 36, 260, 22, QStringLiteral("Label_PCNameIP"));
    Edit_PCNameIP = DialogControls::Place(new QLineEdit(g), QStringLiteral("Edit_PCNameIP"), 280, 32, 260, 24);
    DialogControls::Text(g, QStringLiteral("NOTE: Use Localhost OR 127.0.0.1 if My Movies is running on this PC  "), 560, 36, 450, 22, QStringLiteral("Label_PCNameIPNote"));
    DialogControls::Text(g, QStringLiteral("API Key:"), 16, 80, 260, 22, QStringLiteral("Label_APIKey"));
    Edit_APIKey = DialogControls::Place(new QLineEdit(g), QStringLiteral("Edit_APIKey"), 280, 76, 400, 24);
    DialogControls::Text(g, QStringLiteral("OR"), 280, 110, 60, 22, QStringLiteral("Label_OR"));
    DialogControls::Text(g, QStringLiteral("Username:"), 16, 144, 260, 22, QStringLiteral("Label_Username"));
    Edit_Username = DialogControls::Place(new QLineEdit(g), QStringLiteral("Edit_Username"), 280, 140, 260, 24);
    DialogControls::Text(g, QStringLiteral("Password:"), 16, 180, 260, 22, QStringLiteral("Label_Password"));
    Edit_Password = DialogControls::Place(new QLineEdit(g), QStringLiteral("Edit_Password"), 280, 176, 260, 24);
    // The password is shown as mask characters; text() still returns what was typed, which is what
    // Save reads.
    Edit_Password->setEchoMode(QLineEdit::Password);
    // Each time-out edit sits in the blanks of its label's caption.
    const auto inBlanks = [g](const QString& caption, const QString& name, const QString& labelName, int y) {
        // The label sits 4 pixels lower than the edit so that their texts line up. It is created
        // first because later siblings are stacked on top in Qt, which keeps the edit visible
        // above the caption.
        QLabel* label = DialogControls::Text(g, caption, 16, y + 4, 400, 22, labelName);
        // Measured with the label's own font, since the blanks are as wide as that font draws
        // them.
        const QFontMetrics fm(label->font());
        // The caption must hold a run of at least two blanks with a single word behind it. In "API
        // Connection Timeout:" followed by its blanks and "Seconds", the run starts at index 23,
        // right after the colon; the single blanks between the words are not taken for it.
        const int blanks = int(caption.indexOf(QStringLiteral("  ")));
        // Starts at the label's left edge, 16, adds the width of the text before the blanks, and
        // leaves a gap of 4 pixels.
        const int x = 16 + fm.horizontalAdvance(caption.left(blanks)) + 4;
        // The last blank in the caption ends the run, so its width is that of the characters from
        // the first blank to the last one. Taking off 8 leaves 4 pixels free on both sides: a run
        // 60 pixels wide gives an edit of 52, and one of 45 would give 37, which the minimum below
        // raises to 40.
        const int w = fm.horizontalAdvance(caption.mid(blanks, caption.lastIndexOf(QLatin1Char(' ')) + 1 - blanks)) - 8;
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
    // textChanged, unlike textEdited, also fires for setText. That is why Save blocks signals
    // while it puts the raised time-outs back into their edits.
    for (QLineEdit* e : {Edit_PCNameIP, Edit_APIKey, Edit_Username, Edit_Password, Edit_APIConnTimeout, Edit_APIReadTimeout})
        connect(e, &QLineEdit::textChanged, this, [this] { Edit_Change(true); });
    connect(CheckBox_ShowMMAPICalls, &QCheckBox::toggled, this, [this] { Edit_Change(true); });
}

// Two groups: what an export writes and overwrites, and how the automatic changes-only cycle runs.
// Two boxes go by other names in memory: CheckBox_OverwriteXML is TGXME.Overwrite and
// CheckBox_OverwriteOtherArt is TGXME.OverwriteArt.
void TfrmSettings::buildExportTab(QWidget* page)
{
    QGroupBox* g = CaptionColouredGroup(QStringLiteral("Metadata Export Settings"), page);
    DialogControls::Place(g, QStringLiteral("GroupBox_ExportSettings"), 16, 12, 1030, 350);
    CheckBox_RestrictExport = DialogControls::Check(g, QStringLiteral("CheckBox_RestrictExport"),
        QStringLiteral("Restrict Export to Folders/Shares listed for TGX Watched Status Syncing (otherwise, ALL Titles in your My Movies database will export!)"),
        16, 28, 1000);
    CheckBox_OverwriteXML = DialogControls::Check(g, QStringLiteral("CheckBox_OverwriteXML"),
        QStringLiteral("Force Update XML Metadata (overwrite existing XML metadata files created by TGXE - we recommend you enable this)"), 16, 58, 1000);
    CheckBox_ExportArtwork = DialogControls::Check(g, QStringLiteral("CheckBox_ExportArtwork"), QStringLiteral("Export Artwork"), 16, 88, 400);
    // The indent of this box and the next two is layout; Edit_Change does not tie them to "Export
    // Artwork", so they can be ticked whatever that box says.
    CheckBox_OverwriteFolderJPG = DialogControls::Check(g, QStringLiteral("CheckBox_OverwriteFolderJPG"), QStringLiteral("Force Update Folder.jpg Art"), 40, 118, 400);
    CheckBox_OverwriteTVSeriesArt = DialogControls::Check(g, QStringLiteral("CheckBox_OverwriteTVSeriesArt"), QStringLiteral("Force Update TV Series Artwork"), 40, 148, 400);
    CheckBox_OverwriteOtherArt = DialogControls::Check(g, QStringLiteral("CheckBox_OverwriteOtherArt"), QStringLiteral("Force Update All Other Artwork"), 40, 178, 400);
    CheckBox_SuppressOfflineEpisodeErrors =
        DialogControls::Check(g, QStringLiteral("CheckBox_SuppressOfflineEpisodeErrors"), QStringLiteral("Suppress Offline Episode Errors"), 16, 208, 400);
    DialogControls::Text(g, QStringLiteral("TV Series target output filepaths:"), 16, 246, 240, 22, QStringLiteral("Label_TVStruct"));
    // The selected text is stored as TVOutputMode. "Collapsed" must stay first, because FormCreate
    // falls back to index 0 and the loader uses the same text as its default.
    ComboBox_TVStruct = DialogControls::List(g, QStringLiteral("ComboBox_TVStruct"), {QStringLiteral("Collapsed"), QStringLiteral("Structured")}, 260, 242, 160);
    DialogControls::Text(g,
        QStringLiteral("Collapsed: the series files go into the folder that holds the episodes' discs or files. Structured: the series "
                       "files go into the series folder and each season's files into its season folder."),
        440, 240, 570, 60, QStringLiteral("Label_TVStructHelp"));
    for (QCheckBox* c : {CheckBox_RestrictExport, CheckBox_OverwriteXML, CheckBox_ExportArtwork, CheckBox_OverwriteFolderJPG, CheckBox_OverwriteTVSeriesArt,
             CheckBox_OverwriteOtherArt, CheckBox_SuppressOfflineEpisodeErrors})
        connect(c, &QCheckBox::toggled, this, [this] { Edit_Change(true); });
    // activated fires for a choice made by the user and not for a selection made in code, so
    // FormCreate can select an entry without marking the dialog.
    connect(ComboBox_TVStruct, &QComboBox::activated, this, [this] { Edit_Change(true); });

    QGroupBox* a = CaptionColouredGroup(QStringLiteral("Automatic Export Options"), page);
    DialogControls::Place(a, QStringLiteral("GroupBox_ChangesOnly"), 16, 376, 1030, 170);
    // This box switches the usable state of the controls below it, and of CheckBox_AutoRun,
    // through Edit_Change.
    CheckBox_ChangesOnly = DialogControls::Check(a, QStringLiteral("CheckBox_ChangesOnly"), QStringLiteral("Export Changes Only"), 16, 30, 400);
    // The labels of this group are kept as members, unlike most others, because Edit_Change greys
    // them together with their edit and list.
    Label_SFCS = DialogControls::Text(a, QStringLiteral("Query for changes since"), 40, 70, 200, 22, QStringLiteral("Label_SFCS"));
    ComboBox_ChangesSince = DialogControls::List(a, QStringLiteral("ComboBox_ChangesSince"), kChangesSince, 250, 66, 160);
    Label_SFCE = DialogControls::Text(a, QStringLiteral("Query for changes every"), 40, 110, 200, 22, QStringLiteral("Label_SFCE"));
    // The 0 that the label behind it offers passes through Save unchanged, since the interval has
    // no floor as the time-outs have.
    Edit_ExportInterval = DialogControls::NumberEdit(a, QStringLiteral("Edit_ExportInterval"), 250, 106, 60);
    Label_Min = DialogControls::Text(a, QStringLiteral("minutes (0 to disable)"), 320, 110, 300, 22, QStringLiteral("Label_Min"));
    connect(CheckBox_ChangesOnly, &QCheckBox::toggled, this, [this] { Edit_Change(true); });
    connect(ComboBox_ChangesSince, &QComboBox::activated, this, [this] { Edit_Change(true); });
    connect(Edit_ExportInterval, &QLineEdit::textChanged, this, [this] { Edit_Change(true); });
}

// Lays out the sync schedule, the folder list and the movie id scan. Folder edits change
// NewSyncFolders and the list box side by side; the schedule's frequency decides what the day list
// offers.
void TfrmSettings::buildWatchedSyncTab(QWidget* page)
{
    QGroupBox* g = CaptionColouredGroup(QStringLiteral("TGX Watched Status Sync"), page);
    DialogControls::Place(g, QStringLiteral("GroupBox_WatchedSync"), 16, 12, 1030, 560);
    DialogControls::Text(g,
        QStringLiteral("TGX leaves watched flags in the media folders when a title has been watched. TGXE scans the folders listed "
                       "here for them and marks those titles as watched in My Movies, on the schedule below or at once with "
                       "\"Sync Now\"."),
        16, 28, 990, 48, QStringLiteral("Label_SyncHelp"));
    Button_SyncFoldersNow = DialogControls::Button(g, QStringLiteral("Button_SyncFoldersNow"), QStringLiteral("Sync Now"), 16, 86, 140);
    DialogControls::Text(g, QStringLiteral("Auto-Sync:"), 180, 92, 80, 22, QStringLiteral("Label_AutoSync"));
    // ComboBox_WatchedSyncFreqChange compares these texts literally, so "Weekly" and "Monthly"
    // must stay as they are spelled here.
    ComboBox_WatchedSyncFreq = DialogControls::List(g, QStringLiteral("ComboBox_WatchedSyncFreq"),
        {QStringLiteral("Disabled"), QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Monthly")}, 264, 88, 130);
    // Created without entries: what it can offer depends on the frequency, so prepareSyncLists has
    // to run before a day can be selected.
    ComboBox_WatchedSyncDay = DialogControls::List(g, QStringLiteral("ComboBox_WatchedSyncDay"), {}, 404, 88, 90);
    QStringList hours;
    // Two digits per hour give "00:00", "01:00" and so on up to "23:00". The text itself is saved,
    // so a stored time is found again only in this form.
    for (int h = 0; h < 24; ++h) hours << QString::asprintf("%02d:00", h);
    ComboBox_WatchedSyncTime = DialogControls::List(g, QStringLiteral("ComboBox_WatchedSyncTime"), hours, 504, 88, 90);
    ListBox_SyncFolders = DialogControls::Place(new QListWidget(g), QStringLiteral("ListBox_SyncFolders"), 16, 130, 840, 300);
    Button_SyncFolderAdd = DialogControls::Button(g, QStringLiteral("Button_SyncFolderAdd"), QStringLiteral("Add Folder"), 870, 130, 140);
    Button_SyncFolderRemove = DialogControls::Button(g, QStringLiteral("Button_SyncFolderRemove"), QStringLiteral("Remove Folder"), 870, 170, 140);
    // Nothing is selected in a new list; ListBox_SyncFoldersClick enables the button once a row
    // is.
    Button_SyncFolderRemove->setEnabled(false);
    CheckBox_ScanmmMovieID = DialogControls::Check(g, QStringLiteral("CheckBox_ScanmmMovieID"),
        QStringLiteral("Also Scan for mmMovieID.txt files to export non-Disc Movie Artwork"), 16, 444, 900);
    DialogControls::Text(g,
        QStringLiteral("A movie without a disc in My Movies can still get its artwork: put a text file named "
                       "\"mmMovieID.txt\" (or \"<movie file name without extension>.mmMovieID.txt\") into its media "
                       "folder, holding the line \"ID=<the movie's My Movies id>\"."),
        40, 474, 960, 44, QStringLiteral("Label_MovieIDHelp"));

    connect(Button_SyncFoldersNow, &QPushButton::clicked, this, &TfrmSettings::Button_SyncFoldersNowClick);
    // The frequency has a handler of its own where the other lists call Edit_Change, because a new
    // frequency also needs a new day list.
    connect(ComboBox_WatchedSyncFreq, &QComboBox::activated, this, &TfrmSettings::ComboBox_WatchedSyncFreqChange);
    connect(ComboBox_WatchedSyncDay, &QComboBox::activated, this, [this] { Edit_Change(true); });
    connect(ComboBox_WatchedSyncTime, &QComboBox::activated, this, [this] { Edit_Change(true); });
    connect(ListBox_SyncFolders, &QListWidget::itemSelectionChanged, this, &TfrmSettings::ListBox_SyncFoldersClick);
    connect(Button_SyncFolderAdd, &QPushButton::clicked, this, &TfrmSettings::Button_SyncFolderAddClick);
    connect(Button_SyncFolderRemove, &QPushButton::clicked, this, &TfrmSettings::Button_SyncFolderRemoveClick);
    connect(CheckBox_ScanmmMovieID, &QCheckBox::toggled, this, [this] { Edit_Change(true); });
}

// Lays out the cleanup page. Its boxes share one handler, CheckBox_DeleteSomethingClick, and none
// of its signals reach Edit_Change, so nothing done here needs Save or is undone by Close.
void TfrmSettings::buildCleanupTab(QWidget* page)
{
    QGroupBox* g = CaptionColouredGroup(QStringLiteral("Metadata Cleanup"), page);
    DialogControls::Place(g, QStringLiteral("GroupBox_MetadataCleanup"), 16, 12, 1030, 560);
    CheckBox_DeleteTitle = DialogControls::Check(g, QStringLiteral("CheckBox_DeleteTitle"), QStringLiteral("Delete mmTitle.xml / mmSeries.xml / mmEpisode.xml"), 16, 30, 600);
    CheckBox_DeleteMovie = DialogControls::Check(g, QStringLiteral("CheckBox_DeleteMovie"), QStringLiteral("Delete mmMovieID.xml"), 16, 60, 600);
    CheckBox_DeleteEnnTXT =
        DialogControls::Check(g, QStringLiteral("CheckBox_DeleteEnnTXT"), QStringLiteral("Delete E##.txt files (created by TGX - no longer needed)"), 16, 90, 600);
    CheckBox_DeleteMyMoviesXML = DialogControls::Check(g, QStringLiteral("CheckBox_DeleteMyMoviesXML"),
        QStringLiteral("Delete mymovies.xml (not recommended - use MMCM Cleanup)"), 16, 120, 600);
    ListBox_Folders = DialogControls::Place(new QListWidget(g), QStringLiteral("ListBox_Folders"), 16, 160, 840, 300);
    Button_AddFolder = DialogControls::Button(g, QStringLiteral("Button_AddFolder"), QStringLiteral("Add Folder"), 870, 160, 140);
    Button_DeleteFolder = DialogControls::Button(g, QStringLiteral("Button_DeleteFolder"), QStringLiteral("Remove Folder"), 870, 200, 140);
    Button_DeleteFolder->setEnabled(false);
    CheckBox_Verbose = DialogControls::Check(g, QStringLiteral("CheckBox_Verbose"), QStringLiteral("Verbose Logging"), 16, 474, 300);
    CheckBox_TestClean = DialogControls::Check(g, QStringLiteral("CheckBox_TestClean"), QStringLiteral("Test Clean Only (Do Not Delete)"), 16, 504, 300);
    // Ticked before the signals are connected, so building the page writes nothing into TGXE. The
    // first later change on this page copies all six boxes, this one included.
    CheckBox_TestClean->setChecked(true);
    Button_RunCleaner = DialogControls::Button(g, QStringLiteral("Button_RunCleaner"), QStringLiteral("Test Clean Now"), 870, 500, 140);
    // Stays disabled until CheckBox_DeleteSomethingClick finds at least one folder and one kind of
    // file to delete.
    Button_RunCleaner->setEnabled(false);

    // Verbose and test mode are in this loop although they select no files: the handler copies
    // them too, and the run button's caption follows the test box.
    for (QCheckBox* c : {CheckBox_DeleteTitle, CheckBox_DeleteMovie, CheckBox_DeleteEnnTXT, CheckBox_DeleteMyMoviesXML, CheckBox_Verbose, CheckBox_TestClean})
        connect(c, &QCheckBox::toggled, this, &TfrmSettings::CheckBox_DeleteSomethingClick);
    connect(ListBox_Folders, &QListWidget::itemSelectionChanged, this, &TfrmSettings::ListBox_FoldersClick);
    connect(Button_AddFolder, &QPushButton::clicked, this, &TfrmSettings::Button_AddFolderClick);
    connect(Button_DeleteFolder, &QPushButton::clicked, this, &TfrmSettings::Button_DeleteFolderClick);
    connect(Button_RunCleaner, &QPushButton::clicked, this, &TfrmSettings::Button_RunCleanerClick);
}

// Edits left behind by Close are dropped here and not in the Close button's handler, so a dialog
// shown again starts from the values in memory.
void TfrmSettings::showEvent(QShowEvent* e)
{
    // FormShow: the controls are reloaded from the settings at every show.
    FormCreate();
    TSettingsDialogFrame::showEvent(e);
}

// Fits the day and time lists to a frequency. Call it before selecting a day or time, because a
// selection made earlier belongs to the old entries.
void TfrmSettings::prepareSyncLists(const QString& Freq)
{
    DialogControls::ScheduleLists(ComboBox_WatchedSyncDay, ComboBox_WatchedSyncTime, Freq);
}

// Copies memory into the controls of the four settings pages and leaves the cleanup page as the
// user set it. It may be called repeatedly: the sync list is cleared before it is filled, and the
// mark and the buttons end in the same state whatever they were before.
void TfrmSettings::FormCreate()
{
    setWindowTitle(QStringLiteral("Settings - TGX Metadata Exporter (TGXE) v") + GetAppVersion());
    // 1.
    Edit_PCNameIP->setText(TGXME.PCNameIP);
    Edit_APIKey->setText(TGXME.APIKey);
    Edit_Username->setText(TGXME.Username);
    Edit_Password->setText(TGXME.Password);
    Edit_APIConnTimeout->setText(QString::number(TGXME.APIConnTimeout));
    Edit_APIReadTimeout->setText(QString::number(TGXME.APIReadTimeout));
    CheckBox_ShowMMAPICalls->setChecked(TGXME.ShowMMAPICalls);
    CheckBox_StartMinimized->setChecked(TGXE.StartMinimized);
    CheckBox_AutoRun->setChecked(TGXE.AutoStart);
    CheckBox_DebugLogging->setChecked(DebugLogging.load());
    CheckBox_ShowSysTrayBalloonHint->setChecked(TGXE.ShowSysTrayBalloonHint);
    // 2.
    if (!DialogControls::SelectText(ComboBox_TVStruct, TGXME.TVOutputMode)) ComboBox_TVStruct->setCurrentIndex(0);
    CheckBox_RestrictExport->setChecked(TGXME.RestrictExport);
    CheckBox_OverwriteXML->setChecked(TGXME.Overwrite);
    CheckBox_ExportArtwork->setChecked(TGXME.ExportArtwork);
    CheckBox_OverwriteFolderJPG->setChecked(TGXME.OverwriteFolderJpg);
    CheckBox_OverwriteTVSeriesArt->setChecked(TGXME.OverwriteTVSeriesArt);
    CheckBox_OverwriteOtherArt->setChecked(TGXME.OverwriteArt);
    CheckBox_SuppressOfflineEpisodeErrors->setChecked(TGXME.SuppressOfflineEpisodeErrors);
    CheckBox_ChangesOnly->setChecked(TGXME.ChangesOnly);
    // A stored text that is not in the list shows as index 1, "1 Hour". Memory keeps the unknown
    // text until Save replaces it with the selected one.
    if (!DialogControls::SelectText(ComboBox_ChangesSince, TGXME.ChangesSince)) ComboBox_ChangesSince->setCurrentIndex(1);
    Edit_ExportInterval->setText(QString::number(TGXE.ExportInterval));
    // 3.
    ListBox_SyncFolders->clear();
    // Must come before the day and time are selected below, since the day list starts out empty
    // and its entries depend on this frequency.
    prepareSyncLists(TGXE.WatchedSyncFreq);
    // Unlike the two lists on the export page, the schedule lists get no fallback index here when
    // the stored text is not found.
    DialogControls::SelectText(ComboBox_WatchedSyncFreq, TGXE.WatchedSyncFreq);
    DialogControls::SelectText(ComboBox_WatchedSyncDay, TGXE.WatchedSyncDay);
    DialogControls::SelectText(ComboBox_WatchedSyncTime, TGXE.WatchedSyncTime);
    // 4.
    CheckBox_ScanmmMovieID->setChecked(TGXME.ScanMovieID);
    // The working copy starts equal to memory. Add and Remove change this copy, so closing without
    // Save leaves TGXME.SyncFolders untouched.
    NewSyncFolders = TGXME.SyncFolders;
    ListBox_SyncFolders->addItems(NewSyncFolders);
    // The refilled list has no selected row, so there is nothing to remove yet.
    Button_SyncFolderRemove->setEnabled(false);
    // 5. (and the enabled states that follow "Export Changes Only")
    Edit_Change(false);
    // Setting the boxes and edits above has fired their change signals, which marked the dialog
    // and disabled "Sync Now". Clearing both has to be the last step, or a freshly loaded dialog
    // would look edited.
    MarkClean();
    Button_SyncFoldersNow->setEnabled(true);
}

// Common end of the change signals. With Sender true it refreshes the dependent controls and marks
// the dialog; FormCreate passes false to get the refresh without the mark.
void TfrmSettings::Edit_Change(bool Sender)
{
    const bool on = CheckBox_ChangesOnly->isChecked();
    // These controls matter only with "Export Changes Only". Disabling them keeps their contents,
    // so Save still stores a greyed interval or autostart tick as it stands. The list needs its
    // type spelled out because the elements are of different widget classes.
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox_AutoRun, Label_Min, Label_SFCE, Label_SFCS, Edit_ExportInterval, ComboBox_ChangesSince})
        w->setEnabled(on);
    if (!Sender) return;
    MarkDirty();
    // "Sync Now" closes the dialog without saving, so it is offered only while there are no
    // unsaved edits that it would drop.
    Button_SyncFoldersNow->setEnabled(false);
}

// Handles a frequency chosen by the user. With "Weekly" saved, choosing "Daily" marks the dialog;
// going back to "Weekly" brings the saved day back but does not clear that mark, since other edits
// may be waiting too.
void TfrmSettings::ComboBox_WatchedSyncFreqChange()
{
    const QString freq = ComboBox_WatchedSyncFreq->currentText();
    if (freq == TGXE.WatchedSyncFreq) {
        // Back to the saved frequency: the lists match it again, with the saved day; the
        // dialog's state is left as it is.
        prepareSyncLists(freq);
        // Needed after the lists were fitted again, because the day shown before belonged to the
        // other frequency.
        DialogControls::SelectText(ComboBox_WatchedSyncDay, TGXE.WatchedSyncDay);
        return;
    }
    prepareSyncLists(freq);
    // A weekly or monthly schedule needs a day, so the first entry is chosen at once and the user
    // cannot save one by merely forgetting to pick it.
    if (freq == QLatin1String("Weekly") || freq == QLatin1String("Monthly")) ComboBox_WatchedSyncDay->setCurrentIndex(0);
    MarkDirty();
    Button_SyncFoldersNow->setEnabled(false);
}

// Runs in a fixed order: collect the controls, apply the rules and fill memory, show the raised
// time-outs, write the registry from memory, clear the mark, close. Nothing in memory changes
// before all controls have been read.
void TfrmSettings::Button_SaveClick()
{
    tExporterDialogTexts d;
    d.StartMinimized = CheckBox_StartMinimized->isChecked();
    d.DebugLogging = CheckBox_DebugLogging->isChecked();
    d.AutoStart = CheckBox_AutoRun->isChecked();
    d.ShowSysTrayBalloonHint = CheckBox_ShowSysTrayBalloonHint->isChecked();
    d.PCNameIP = Edit_PCNameIP->text();
    d.APIKey = Edit_APIKey->text();
    d.UserName = Edit_Username->text();
    d.Password = Edit_Password->text();
    d.APIConnTimeout = Edit_APIConnTimeout->text();
    d.APIReadTimeout = Edit_APIReadTimeout->text();
    d.ShowMMAPICalls = CheckBox_ShowMMAPICalls->isChecked();
    d.RestrictExport = CheckBox_RestrictExport->isChecked();
    d.ExportArtwork = CheckBox_ExportArtwork->isChecked();
    d.Overwrite = CheckBox_OverwriteXML->isChecked();
    d.OverwriteFolderJpg = CheckBox_OverwriteFolderJPG->isChecked();
    d.OverwriteTVSeriesArt = CheckBox_OverwriteTVSeriesArt->isChecked();
    d.OverwriteArt = CheckBox_OverwriteOtherArt->isChecked();
    d.SuppressOfflineEpisodeErrors = CheckBox_SuppressOfflineEpisodeErrors->isChecked();
    // With no entry selected the index is -1 and an empty text is saved; the other lists below
    // follow the same rule.
    d.TVOutputMode = ComboBox_TVStruct->currentIndex() >= 0 ? ComboBox_TVStruct->currentText() : QString();
    d.ChangesOnly = CheckBox_ChangesOnly->isChecked();
    d.ChangesSince = ComboBox_ChangesSince->currentIndex() >= 0 ? ComboBox_ChangesSince->currentText() : QString();
    d.ExportInterval = Edit_ExportInterval->text();
    d.WatchedSyncFreq = ComboBox_WatchedSyncFreq->currentIndex() >= 0 ? ComboBox_WatchedSyncFreq->currentText() : QString();
    d.WatchedSyncDay = ComboBox_WatchedSyncDay->currentIndex() >= 0 ? ComboBox_WatchedSyncDay->currentText() : QString();
    d.WatchedSyncTime = ComboBox_WatchedSyncTime->currentIndex() >= 0 ? ComboBox_WatchedSyncTime->currentText() : QString();
    d.ScanMovieID = CheckBox_ScanmmMovieID->isChecked();
    // The working copy is taken, not the texts of the list box; the Add and Remove handlers keep
    // the two alike.
    d.SyncFolders = NewSyncFolders;
    // Takes the struct by reference and may raise its time-out texts: a typed "60" for the read
    // time-out comes back as "120".
    KeepExporterSettings(d);
    // The floors show in the edits (without marking the dialog again).
    {
        // Blocks textChanged for this scope, which would otherwise call Edit_Change, mark the
        // dialog and disable "Sync Now". The blockers release the edits at the closing brace.
        const QSignalBlocker b1(Edit_APIConnTimeout), b2(Edit_APIReadTimeout);
        Edit_APIConnTimeout->setText(d.APIConnTimeout);
        Edit_APIReadTimeout->setText(d.APIReadTimeout);
    }
    // Reads its values from memory and not from the struct, so it has to follow
    // KeepExporterSettings. It shows its own message when the registry cannot be written.
    WriteExporterSettings();
    MarkClean();
    Button_SyncFoldersNow->setEnabled(true);
    accept();
}

// Copies nothing to memory, so edits on the settings pages are lost at the next show. Choices on
// the cleanup page are in TGXE already and stay.
void TfrmSettings::Button_CloseClick() { reject(); }

void TfrmSettings::Button_HelpClick() { OpenOnlineHelp(log_); }

// Both Add buttons ask for a folder through this method and treat an empty result as "nothing
// chosen". An exception is shown as a message and also ends in an empty text, so it does not leave
// the button's handler.
QString TfrmSettings::WinVistaSelectFolder()
{
    try {
        // The program's own exception type is caught first because it can name its class in the
        // message; the standard one offers just its text.
        return ExporterDesktop().SelectFolder(this);
    } catch (const Exception& e) {
        ShowMessage(QStringLiteral("[WinVistaSelectFolder] ") + e.ClassName() + QStringLiteral(": ") + e.Message());
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[WinVistaSelectFolder] Exception: ") + QString::fromLocal8Bit(e.what()));
    }
    return QString();
}

// Adds a folder to the working copy and the list box in the same form, ending in one slash,
// because Remove later finds the entry by comparing these texts. Picking the same folder twice
// gives two entries.
void TfrmSettings::Button_SyncFolderAddClick()
{
    QString folder = WinVistaSelectFolder();
    // Drops a trailing slash so that the one added below is not doubled: "/media/films" and
    // "/media/films/" both end up as "/media/films/". The root "/" becomes empty and is therefore
    // not added.
    if (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    if (folder.isEmpty()) return;
    NewSyncFolders << folder + QLatin1Char('/');
    ListBox_SyncFolders->addItem(folder + QLatin1Char('/'));
    MarkDirty();
    Button_SyncFoldersNow->setEnabled(false);
}

// A list can have a current row that is not selected, so both are asked. The row test comes first
// because currentItem is null when there is no current row.
void TfrmSettings::ListBox_SyncFoldersClick() { Button_SyncFolderRemove->setEnabled(ListBox_SyncFolders->currentRow() >= 0 && ListBox_SyncFolders->currentItem()->isSelected()); }

// Takes the selected folder out of the working copy and the list box; memory follows on Save.
void TfrmSettings::Button_SyncFolderRemoveClick()
{
    QListWidgetItem* item = ListBox_SyncFolders->currentItem();
    if (!item) return;
    // The text must be read before the item is deleted. When a folder is listed twice, the first
    // equal entry of the working copy goes, whichever of the two rows was selected.
    const int i = NewSyncFolders.indexOf(item->text());
    if (i >= 0) {
        NewSyncFolders.removeAt(i);
        MarkDirty();
        Button_SyncFoldersNow->setEnabled(false);
    }
    // Deleting a QListWidgetItem also takes it out of its list widget, so no separate removal is
    // needed.
    delete item;
    // Qt may move the current row to a neighbour after a deletion. Clearing it, and disabling the
    // button last, makes the user select again before another folder can go.
    ListBox_SyncFolders->setCurrentRow(-1);
    Button_SyncFolderRemove->setEnabled(false);
}

// Starts nothing itself: it leaves a request in TGXE, noted as coming from the user, and closes
// the dialog. The run control's refresh tick deals with the pending sync.
void TfrmSettings::Button_SyncFoldersNowClick()
{
    TGXE.WatchedSyncPending = true;
    TGXE.WatchedSyncByUser = true;
    reject();
}

// Puts the folder straight into TGXE.CleanFolders, with no working copy in between, so Close does
// not take it back.
void TfrmSettings::Button_AddFolderClick()
{
    const QString folder = WinVistaSelectFolder();
    if (!folder.isEmpty()) {
        TGXE.CleanFolders << folder + QLatin1Char('/');
        ListBox_Folders->addItem(folder + QLatin1Char('/'));
    }
    // The first folder can be what the run button was waiting for, so its state is worked out
    // again.
    CheckBox_DeleteSomethingClick();
}

void TfrmSettings::ListBox_FoldersClick() { Button_DeleteFolder->setEnabled(ListBox_Folders->currentRow() >= 0 && ListBox_Folders->currentItem()->isSelected()); }

// Removes the selected cleanup folder from TGXE and the list box, matching by text as the sync
// list does.
void TfrmSettings::Button_DeleteFolderClick()
{
    QListWidgetItem* item = ListBox_Folders->currentItem();
    if (item) {
        const int i = TGXE.CleanFolders.indexOf(item->text());
        if (i >= 0) TGXE.CleanFolders.removeAt(i);
        delete item;
    }
    // Leaves no current row, so a second click cannot remove the neighbour that Qt may have made
    // current.
    ListBox_Folders->setCurrentRow(-1);
    Button_DeleteFolder->setEnabled(false);
    // Taking away the last folder must disable the run button again, even with kinds of files
    // still ticked.
    CheckBox_DeleteSomethingClick();
}

// Copies all six cleanup boxes into TGXE whichever one changed, then updates the run button. The
// folder handlers call it too, since the button depends on both the folders and the boxes.
void TfrmSettings::CheckBox_DeleteSomethingClick()
{
    TGXE.CleanTitleFiles = CheckBox_DeleteTitle->isChecked();
    TGXE.CleanMovieFiles = CheckBox_DeleteMovie->isChecked();
    TGXE.CleanEnnFiles = CheckBox_DeleteEnnTXT->isChecked();
    TGXE.CleanMyMoviesFiles = CheckBox_DeleteMyMoviesXML->isChecked();
    TGXE.CleanTestOnly = CheckBox_TestClean->isChecked();
    TGXE.CleanVerbose = CheckBox_Verbose->isChecked();
    // Only the four delete boxes count as a kind of file; test mode and verbose logging alone
    // leave nothing to do. One folder with "Delete mmMovieID.xml" ticked enables the button, while
    // four ticked boxes and no folder do not.
    const bool kind = TGXE.CleanTitleFiles || TGXE.CleanMovieFiles || TGXE.CleanEnnFiles || TGXE.CleanMyMoviesFiles;
    Button_RunCleaner->setEnabled(!TGXE.CleanFolders.isEmpty() && kind);
    // The caption tells the user whether the next click only tests or really deletes.
    Button_RunCleaner->setText(TGXE.CleanTestOnly ? QStringLiteral("Test Clean Now") : QStringLiteral("Clean Now"));
}

// Hands the cleaner nothing but its parent; the page's choices are already in TGXE, kept up to
// date by the handlers above.
void TfrmSettings::Button_RunCleanerClick()
{
    Cleaner = new TfrmCleaner(this);
    // Resets the pointer when the cleaner window is destroyed, so Cleaner does not go on pointing
    // at a deleted object.
    connect(Cleaner, &QObject::destroyed, this, [this] { Cleaner = nullptr; });
    // Runs the cleaner as a modal dialog: this handler does not return until that window is
    // closed.
    Cleaner->exec();
}
