/*
 * Builds the exporter's main window and ties it to the run control, which does the work. Signals
 * from the control fill the log view, run button and progress bar, and Refreshed makes
 * applyRefresh copy the remaining texts; clicks, menu choices and timer ticks go the other way.
 * Settings that both sides use live in the shared TGXME and TGXE variables. The constructor only
 * builds and connects: FormCreate must follow to set paths and load settings, and the timers are
 * started after that.
 */
#include "exporter/TGXME_Main.h"

#include "widgets/TGX_SystemTray.h"
#include "exporter/TGXME_Desktop.h"
#include "exporter/TGXME_Settings.h"
#include "exporter/TGXME_SettingsForm.h"
#include "exporter/TGXME_Vars.h"
#include "controller/engine/MMAPI_Functions.h"
#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/MMAPI_Request.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "controller/engine/TGXME_MetadataXml.h"
#include "platform/ProgramDir.h"
#include "platform/Pump.h"
#include "widgets/TGX_DialogControls.h"
#include "widgets/TGX_LogView.h"
#include "widgets/TGX_WordWrapButton.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The tray icon: a document with a green arrow.
QIcon ExporterIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    p.setBrush(QColor(250, 250, 245));
    p.drawRect(QRectF(5, 3, 17, 24));
    p.setPen(QPen(QColor(46, 160, 67), 3));
    p.drawLine(QPointF(14, 17), QPointF(27, 17));
    p.drawLine(QPointF(22, 12), QPointF(27, 17));
    p.drawLine(QPointF(22, 22), QPointF(27, 17));
    return QIcon(pm);
}

// Keeps a value on one line of the dump. The backslash goes first: replaced last, it would double
// the backslashes just written for line breaks and tabs, and a reader could not undo the escaping.
QString DumpEscaped(QString s)
{
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    s.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return s;
}

} // namespace

// Run holds Passes by reference, so it must outlive the window.
TForm1::TForm1(IExporterPasses& Passes, QWidget* parent) : QWidget(parent), Run(Passes)
{
    setObjectName(QStringLiteral("Form1"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    resize(794, 609);
    // The minimum is wider than the size set just before, so the window starts 810 wide, not 794.
    setMinimumSize(810, 250);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    // The controls in the panel have fixed positions, the lowest ending at 141 (120 + 21, 74 + 67,
    // 28 + 113), so the panel's height is fixed too and only the log grows with the window.
    panel->setFixedHeight(145);
    Label_Summary = new QLabel(panel);
    Label_Summary->setObjectName(QStringLiteral("Label_Summary"));
    Label_Summary->setGeometry(8, 4, 430, 72);
    Label_Summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Button_OpenSettings = new QToolButton(panel);
    Button_OpenSettings->setObjectName(QStringLiteral("Button_OpenSettings"));
    Button_OpenSettings->setText(QStringLiteral("Settings"));
    Button_OpenSettings->setToolTip(QStringLiteral("Settings"));
    Button_OpenSettings->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QFont bold = tahoma;
    bold.setBold(true);
    Button_OpenSettings->setFont(bold);
    Button_OpenSettings->setGeometry(446, 4, 74, 66);
    // Every button draws its caption smaller rather than cut (an error count grown long).
    const auto button = [&](const QString& name, const QString& text, int x, int y, int w, int h = 24) {
        QPushButton* b = new TWordWrapButton(text, panel);
        b->setObjectName(name);
        b->setGeometry(x, y, w, h);
        return b;
    };
    Button_SyncErrors = button(QStringLiteral("Button_SyncErrors"), QStringLiteral("View Sync Errors Log (0 new)"), 526, 4, 192, 21);
    Button_ViewSyncLog = button(QStringLiteral("Button_ViewSyncLog"), QStringLiteral("View Sync Log"), 526, 26, 192, 21);
    Button_ClearSyncLog = button(QStringLiteral("Button_ClearSyncLog"), QStringLiteral("Clear ALL Sync Logs"), 526, 48, 192, 21);
    Button_ExportErrors = button(QStringLiteral("Button_ExportErrors"), QStringLiteral("View Export Errors Log (0 new)"), 526, 76, 192, 21);
    Button_ViewExportLog = button(QStringLiteral("Button_ViewExportLog"), QStringLiteral("View Export Log"), 526, 98, 192, 21);
    Button_ClearExportLog = button(QStringLiteral("Button_ClearExportLog"), QStringLiteral("Clear ALL Export Logs"), 526, 120, 192, 21);
    Button_Help = button(QStringLiteral("Button_Help"), QStringLiteral("?"), 722, 4, 68, 21);
    Button_Help->setToolTip(QStringLiteral("Open Online Help"));
    // The run button's captions ("Auto-Run TEST Export", "Stop (04:59 )") wrap in its square.
    Button_Export = new TWordWrapButton(QStringLiteral("Export"), panel);
    Button_Export->setObjectName(QStringLiteral("Button_Export"));
    Button_Export->setGeometry(446, 74, 74, 67);
    Button_Minimize =
        new TWordWrapButton(SystemTrayAvailable() ? QStringLiteral("Minimize to System Tray") : QStringLiteral("Minimize"), panel);
    Button_Minimize->setObjectName(QStringLiteral("Button_Minimize"));
    Button_Minimize->setGeometry(722, 28, 68, 113);

    GroupBox_Testing = new QGroupBox(QStringLiteral("Export Testing Tools"), panel);
    GroupBox_Testing->setObjectName(QStringLiteral("GroupBox_Testing"));
    GroupBox_Testing->setGeometry(8, 78, 430, 62);
    CheckBox_Test = new QCheckBox(QStringLiteral("Test Only (No Write)"), GroupBox_Testing);
    CheckBox_Test->setObjectName(QStringLiteral("CheckBox_Test"));
    CheckBox_Test->setGeometry(8, 16, 124, 20);
    CheckBox_TVOnly = new QCheckBox(QStringLiteral("Only Export TV Series"), GroupBox_Testing);
    CheckBox_TVOnly->setObjectName(QStringLiteral("CheckBox_TVOnly"));
    CheckBox_TVOnly->setGeometry(134, 16, 134, 20);
    auto* filterLabel = new QLabel(QStringLiteral("Only Export Titles with Name containing:"), GroupBox_Testing);
    filterLabel->setObjectName(QStringLiteral("Label_SearchFilter"));
    filterLabel->setGeometry(8, 38, 250, 20);
    Edit_SearchFilter = new QLineEdit(GroupBox_Testing);
    Edit_SearchFilter->setObjectName(QStringLiteral("Edit_SearchFilter"));
    Edit_SearchFilter->setGeometry(258, 37, 164, 20);
    CheckBox_MustMatch = new QCheckBox(QStringLiteral("Name must match exactly"), GroupBox_Testing);
    CheckBox_MustMatch->setObjectName(QStringLiteral("CheckBox_MustMatch"));
    CheckBox_MustMatch->setGeometry(270, 16, 158, 20);
    // The check boxes side by side at the widths their captions need (measured in the font in
    // use), never cut; a smaller font when the three do not fit the group's width.
    DialogControls::CheckRow({CheckBox_Test, CheckBox_TVOnly, CheckBox_MustMatch}, 8, 16, GroupBox_Testing->width() - 8 - 4);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFixedHeight(16);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: #06B025; }"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono(QStringLiteral("Courier New"));
    mono.setPointSize(8);
    Memo1->setFont(mono);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(ProgressBar1);
    layout->addWidget(Memo1, 1);

    // Both timers are only set up here; the program starts them once it has shown the window. This
    // one renews the run control's checks and captions ten times a second.
    Timer_Refresh = new QTimer(this);
    Timer_Refresh->setObjectName(QStringLiteral("Timer_Refresh"));
    Timer_Refresh->setInterval(100);
    Timer_Startup = new QTimer(this);
    Timer_Startup->setObjectName(QStringLiteral("Timer_Startup"));
    Timer_Startup->setInterval(1000);

    TrayIcon1 = new QSystemTrayIcon(ExporterIcon(), this);
    PopupMenu1 = new QMenu(this);
    // The order counts: applyRefresh and Describe reach the third entry, the stop one, by its
    // index 2.
    QAction* title = PopupMenu1->addAction(QStringLiteral("TGX Metadata Exporter"));
    title->setEnabled(false);
    QAction* open = PopupMenu1->addAction(QStringLiteral("Open"));
    QAction* stop = PopupMenu1->addAction(QStringLiteral("Stop Exporting"));
    QAction* close = PopupMenu1->addAction(QStringLiteral("Close"));
    TrayIcon1->setContextMenu(PopupMenu1);
    setWindowIcon(ExporterIcon());

    // The log view follows the run control's window log.
    auto* view = new TLogView(Memo1);
    connect(&Run.Memo, &TLogWindow::LineAdded, view, &TLogView::Append);
    connect(&Run.Memo, &TLogWindow::LastReplaced, view, &TLogView::ReplaceLast);
    connect(&Run.Memo, &TLogWindow::Cleared, view, &TLogView::Clear);
    connect(&Run.RunButton, &TButtonModel::CaptionChanged, this, [this](const QString& caption) {
        // The button still shows the old caption here, so a repeated one is not recorded again.
        // Only the last 20 are kept, or the countdown would make the list grow without end.
        if (caption != Button_Export->text()) {
            captions_ << caption;
            if (captions_.size() > 20) captions_.removeFirst();
        }
        Button_Export->setText(caption);
    });
    connect(&Run.Progress, &TProgressModel::Changed, this, [this](int position, int max) {
        // The maximum comes first because a progress bar ignores a value outside its range: with
        // the old maximum at 100, position 150 of 200 would be lost.
        ProgressBar1->setMaximum(max);
        ProgressBar1->setValue(position);
    });
    connect(&Run, &TExporterRunControl::Refreshed, this, &TForm1::applyRefresh);

    connect(Timer_Refresh, &QTimer::timeout, &Run, &TExporterRunControl::Timer_RefreshTimer);
    connect(Timer_Startup, &QTimer::timeout, this, [this] {
        // The timer repeats, so it is stopped before the call: a run started there can last longer
        // than a second and handles events, and a further tick would enter Timer_StartupTimer
        // again.
        Timer_Startup->stop();
        Run.Timer_StartupTimer();
    });
    // True marks a user's click, which can also stop a run or the waiting cycle; the interval
    // timer passes false. The tray menu's stop entry goes the same way, so it starts an export
    // when none is running.
    connect(Button_Export, &QPushButton::clicked, this, [this] { Run.Button_ExportClick(true); });
    connect(stop, &QAction::triggered, this, [this] { Run.Button_ExportClick(true); });
    connect(open, &QAction::triggered, this, &TForm1::TrayIcon1DblClick);
    connect(close, &QAction::triggered, this, &TForm1::Close1Click);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::DoubleClick || r == QSystemTrayIcon::Trigger) TrayIcon1DblClick();
    });
    connect(Button_Minimize, &QPushButton::clicked, this, &TForm1::ApplicationEvents1Minimize);
    connect(Button_OpenSettings, &QToolButton::clicked, this, &TForm1::Button_OpenSettingsClick);
    connect(Button_Help, &QPushButton::clicked, this, &TForm1::Button_HelpClick);
    connect(Button_ViewExportLog, &QPushButton::clicked, this, &TForm1::Button_ViewExportLogClick);
    connect(Button_ViewSyncLog, &QPushButton::clicked, this, &TForm1::Button_ViewSyncLogClick);
    connect(Button_ExportErrors, &QPushButton::clicked, this, &TForm1::Button_ExportErrorsClick);
    connect(Button_SyncErrors, &QPushButton::clicked, this, &TForm1::Button_SyncErrorsClick);
    connect(Button_ClearExportLog, &QPushButton::clicked, this, &TForm1::Button_ClearExportLogClick);
    connect(Button_ClearSyncLog, &QPushButton::clicked, this, &TForm1::Button_ClearSyncLogClick);
    for (QCheckBox* c : {CheckBox_Test, CheckBox_TVOnly, CheckBox_MustMatch}) connect(c, &QCheckBox::clicked, this, &TForm1::CheckBox_TestClick);
    connect(Edit_SearchFilter, &QLineEdit::textChanged, this, &TForm1::Edit_Change);

    frmSettings = new TfrmSettings(Run.Memo, this);
}

TForm1::~TForm1() = default;

// Called once, after the constructor and before the window is shown. The paths, the registry base
// path and the zeroed counters are set before LoadConfig and ReadLastRun; the first refresh comes
// after them, so that its texts are built from the loaded settings.
void TForm1::FormCreate()
{
    TGXME.ProgramName = QStringLiteral("TGXE");
    TrayIcon1->setToolTip(QStringLiteral("TGX Metadata Exporter"));
    BalloonTitle = QStringLiteral("TGX Metadata Exporter is now running in the System Tray");
    BalloonText = QStringLiteral("Double-click the icon to restore the app window, or right-click for more options.");
    const QString version = GetAppVersion();
    setWindowTitle(QStringLiteral("TGX Metadata Exporter (TGXE) v") + version);
    TGXME.XMLTagline = MakeXMLTagline(QStringLiteral("TGX Metadata Exporter (TGXE) v.") + version);
    TGXME.ProgramDir = ProgramDir();
    // The View buttons build these same four paths anew from ProgramDir(), so a changed log name
    // must be changed there too.
    TGXME.ExportMsgLogFile = ProgramDir() + QStringLiteral("TGX Metadata Exporter.log");
    TGXME.ExportErrLogFile = ProgramDir() + QStringLiteral("TGX Metadata Exporter - ERRORS.log");
    TGXME.SyncMsgLogFile = ProgramDir() + QStringLiteral("TGX Metadata Exporter - Scan Watched Folders.log");
    TGXME.SyncErrLogFile = ProgramDir() + QStringLiteral("TGX Metadata Exporter - Scan Watched Folders - ERRORS.log");
    TGXME.BaseRegPath = cTGXEBaseRegPath;
    TGXME.ExportErrorCount = 0;
    TGXME.SyncErrorCount = 0;
    LoadConfig();
    TGXME.LastRun = ReadLastRun();
    TGXME.ExportRunning = false;
    TGXE.TimerBusy = false;
    TGXE.WatchedSyncPending = false;
    const int dpi = screen() ? int(screen()->logicalDotsPerInch()) : 96;
    Button_OpenSettings->setIcon(QIcon(ResizeGlyph(SettingsGlyph(), 1, dpi)));
    Button_OpenSettings->setIconSize(ResizeGlyph(SettingsGlyph(), 1, dpi).size());
    Run.Timer_RefreshTimer();
    // The zero timer waits for the event loop, and so for the program's show(), which would undo a
    // window hidden at once.
    if (TGXE.StartMinimized) QTimer::singleShot(0, this, &TForm1::ApplicationEvents1Minimize);
}

void TForm1::LoadConfig()
{
    LoadExporterSettings();
    const QSignalBlocker b1(CheckBox_Test), b2(CheckBox_TVOnly);
    CheckBox_Test->setChecked(TGXME.TestExport);
    CheckBox_TVOnly->setChecked(TGXME.ExportTVOnly);
    // Minutes to milliseconds: 15 gives 900000, and a negative setting counts as 0. The timer is
    // not started here but by the run control at the end of a run.
    Run.Timer_ExportChanges.setInterval(std::max(0, TGXE.ExportInterval) * 60000);
}

void TForm1::applyRefresh()
{
    // The summary doubles its ampersands, and this label shows them literally, so "XML && ALL Art
    // files" becomes "XML & ALL Art files".
    Label_Summary->setText(QString(Run.Summary).replace(QStringLiteral("&&"), QStringLiteral("&")));
    Button_ExportErrors->setText(Run.ExportErrorsCaption);
    Button_SyncErrors->setText(Run.SyncErrorsCaption);
    if (PopupMenu1->actions().size() > 2) PopupMenu1->actions().at(2)->setText(Run.TrayMenuCaption);
    // ExportRunning stays true while the control waits for its next scheduled run, so the settings
    // and the testing tools stay locked between runs until the user stops the cycle.
    const bool running = TGXME.ExportRunning;
    Button_OpenSettings->setEnabled(!running);
    GroupBox_Testing->setEnabled(!running);
    QPalette pal = GroupBox_Testing->palette();
    pal.setColor(QPalette::WindowText, running ? Qt::blue : Qt::red);
    GroupBox_Testing->setPalette(pal);
}

// Also serves the window endpoint's restore and raise requests. showNormal() brings back a hidden
// window as well as a minimised one; raising and activating put it in front.
void TForm1::TrayIcon1DblClick()
{
    TrayIcon1->hide();
    showNormal();
    raise();
    activateWindow();
}

void TForm1::ApplicationEvents1Minimize()
{
    // Without a system tray the window minimises and stays where it can be found.
    if (!SystemTrayAvailable()) {
        // showMinimized() makes changeEvent queue this method again; the test ends that round
        // trip, since the window is then already minimised.
        if (!(windowState() & Qt::WindowMinimized))
            showMinimized();
        return;
    }
    hide();
    TrayIcon1->show();
    if (TGXE.ShowSysTrayBalloonHint) TrayIcon1->showMessage(BalloonTitle, BalloonText, QSystemTrayIcon::Information);
}

// Catches a minimise that did not come from the button, so that it ends in the tray too. The call
// is queued to let the window finish its state change before it is hidden, and the visibility test
// leaves out a window that is hidden already.
void TForm1::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && isVisible())
        QTimer::singleShot(0, this, &TForm1::ApplicationEvents1Minimize);
}

void TForm1::closeEvent(QCloseEvent* e)
{
    // FormClose: pending events are processed, then the program ends without asking; a run in
    // progress is stopped so that the program can end.
    TGXME.AbortRequested = true;
    // The flag alone is seen only between the steps of a run; this ends a request still waiting on
    // the API, so that the run can return.
    StopMMAPIRequests();
    Pump();
    e->accept();
    // The program turns off quitting with the last window, so closing this one has to end the
    // event loop itself.
    QCoreApplication::quit();
}

void TForm1::Close1Click()
{
    TGXME.AbortRequested = true;
    StopMMAPIRequests();
    QCoreApplication::quit();
}

// One handler for the three check boxes, which takes over all of them whichever was clicked.
// MustMatch is only kept in memory here; the two others are also stored, and LoadConfig sets their
// boxes at the next start. Nothing is taken over while the window is hidden.
void TForm1::CheckBox_TestClick()
{
    if (!isVisible()) return;
    TGXME.TestExport = CheckBox_Test->isChecked();
    TGXME.ExportTVOnly = CheckBox_TVOnly->isChecked();
    TGXME.MustMatch = CheckBox_MustMatch->isChecked();
    WriteRegBool(cTGXESettingsSubKey, QStringLiteral("TestExport"), TGXME.TestExport);
    WriteRegBool(cTGXESettingsSubKey, QStringLiteral("ExportTVOnly"), TGXME.ExportTVOnly);
}

void TForm1::Edit_Change() { TGXME.SearchFilterText = Edit_SearchFilter->text(); }

void TForm1::Button_OpenSettingsClick() { frmSettings->exec(); }

void TForm1::Button_HelpClick() { OpenOnlineHelp(Run.Memo); }

void TForm1::Button_ViewExportLogClick()
{
    const QString f = ProgramDir() + QStringLiteral("TGX Metadata Exporter.log");
    if (QFile::exists(f)) ExporterDesktop().OpenFile(f);
}

void TForm1::Button_ViewSyncLogClick()
{
    const QString f = ProgramDir() + QStringLiteral("TGX Metadata Exporter - Scan Watched Folders.log");
    if (QFile::exists(f)) ExporterDesktop().OpenFile(f);
}

// Opening the log marks its errors as seen: the count goes back to 0, also when no file exists,
// and the button's caption follows at the next refresh.
void TForm1::Button_ExportErrorsClick()
{
    const QString f = ProgramDir() + QStringLiteral("TGX Metadata Exporter - ERRORS.log");
    if (QFile::exists(f)) ExporterDesktop().OpenFile(f);
    TGXME.ExportErrorCount = 0;
}

void TForm1::Button_SyncErrorsClick()
{
    const QString f = ProgramDir() + QStringLiteral("TGX Metadata Exporter - Scan Watched Folders - ERRORS.log");
    if (QFile::exists(f)) ExporterDesktop().OpenFile(f);
    TGXME.SyncErrorCount = 0;
}

void TForm1::Button_ClearExportLogClick() { ClearEngineLogs(false); }

void TForm1::Button_ClearSyncLogClick() { ClearEngineLogs(true); }

// Values are escaped so that each takes exactly one line, whatever it holds: the summary's lines
// come out as one, with "\n" between them. The log lines stand last and without names, because
// their number varies and a reader can take everything after "Memo1" as log.
QByteArray TForm1::Describe() const
{
    QString out;
    const auto line = [&](const QString& name, const QString& value) { out += name + QLatin1Char('\t') + DumpEscaped(value) + QLatin1Char('\n'); };
    line(QStringLiteral("Window"), isVisible() ? QStringLiteral("1") : QStringLiteral("0"));
    line(QStringLiteral("TrayIcon"), TrayIcon1->isVisible() ? QStringLiteral("1") : QStringLiteral("0"));
    line(QStringLiteral("Title"), windowTitle());
    line(QStringLiteral("Button_Export"), Button_Export->text());
    line(QStringLiteral("Captions"), captions_.join(QLatin1Char('|')));
    line(QStringLiteral("Label_Summary"), Label_Summary->text());
    line(QStringLiteral("Button_ExportErrors"), Button_ExportErrors->text());
    line(QStringLiteral("Button_SyncErrors"), Button_SyncErrors->text());
    line(QStringLiteral("TrayMenu"), PopupMenu1->actions().at(2)->text());
    line(QStringLiteral("ExportRunning"), TGXME.ExportRunning ? QStringLiteral("1") : QStringLiteral("0"));
    line(QStringLiteral("WaitingForNextRun"), TGXE.WaitingForNextRun ? QStringLiteral("1") : QStringLiteral("0"));
    out += QStringLiteral("Memo1\n");
    for (const QString& l : Run.Memo.Lines()) out += DumpEscaped(l) + QLatin1Char('\n');
    return out.toUtf8();
}

// The search by object name goes down through nested children. click() does nothing on a disabled
// button, yet the result is still true, for it says only that the button was found. The call is
// synchronous: a click that starts an export returns when that run has ended.
bool TForm1::ClickControl(const QString& Name)
{
    auto* b = findChild<QAbstractButton*>(Name);
    if (!b) return false;
    b->click();
    return true;
}
