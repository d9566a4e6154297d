/*
 * Runs the tray service's window and binds its parts together. The constructor builds the widgets
 * and callbacks, and FormCreate then reads the configuration, opens the log, the mailslots and the
 * phone servers, and grabs the hot keys. From there a timer drives the focus check, a folder
 * watcher renews the hot keys, and the tray icon brings the window back. Report lines go through
 * Output() into View, whose change handler rewrites the memo. Each way out ends in closeEvent,
 * which asks the user unless ending_ is already set.
 */
#include "tray/TGX_SysTray_Form.h"

#include "tray/TGX_ActiveProfile.h"
#include "tray/TGX_ActiveWindowTitle.h"
#include "tray/TGX_LauncherHotKeys.h"
#include "tray/TGX_XSession.h"
#include "tray/TGX_SysTray_PortGuard.h"
#include "tray/TGX_SysTray_State.h"
#include "shared/TGX_Links.h"
#include "shared/TGX_MCEShortcuts.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Types_RemoteControl.h"
#include "platform/Exceptions.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgramDir.h"
#include "platform/ProgramVersion.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileSystemWatcher>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

namespace TGX_SysTray {

namespace {

// The tray icon: a remote control, drawn here.
QIcon RemoteIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 20, 20), 1.5));
    p.setBrush(QColor(45, 45, 50));
    p.drawRoundedRect(QRectF(9, 2, 14, 28), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(46, 160, 67));
    p.drawEllipse(QPointF(16, 8), 3, 3);
    p.setBrush(QColor(200, 200, 205));
    // Six buttons: columns at x 13 and 19, rows at y 15, 20 and 25, even on both sides of the
    // body's centre line at x 16.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) p.drawEllipse(QPointF(13 + col * 6, 15 + row * 5), 1.6, 1.6);
    return QIcon(pm);
}

// Whether the desktop has a system tray to hide the window into (Qt tells); without one the
// window minimises, so that it can still be found. TGX_SYSTEM_TRAY=1 or 0 says so instead (the
// same rule as widgets/TGX_SystemTray.h, for the tests that run offscreen).
bool SystemTrayAvailable()
{
    // Only the exact values "1" and "0" decide; an unset or different value leaves the answer to
    // Qt. It is asked anew on each call, so a tray that appears later is noticed.
    const QByteArray forced = qgetenv("TGX_SYSTEM_TRAY");
    if (forced == "1")
        return true;
    if (forced == "0")
        return false;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

const QString kCloseCaption = QStringLiteral("  Are you sure you want to close TSS?");
const QString kCloseText =
    QStringLiteral("TGX SysTray Service (TSS) should remain running at all times to handle MCE Remote Control and My Movies App "
                   "input. When minimized, TSS will move to your Windows System Tray (near the clock) and keep processing.\r\n\r\n\r\n"
                   "\"Minimize TSS\" = Keep running TSS minimized to the System Tray.\r\n\r\n"
                   "\"Close TSS\" = Exit TSS.  Remote Input may stop working");
// The same where the desktop has no system tray: the window minimises instead.
const QString kCloseTextNoTray =
    QStringLiteral("TGX SysTray Service (TSS) should remain running at all times to handle MCE Remote Control and My Movies App "
                   "input. When minimized, TSS keeps processing.\r\n\r\n\r\n"
                   "\"Minimize TSS\" = Keep running TSS minimized.\r\n\r\n"
                   "\"Close TSS\" = Exit TSS.  Remote Input may stop working");

} // namespace

QString TrayWindowTitle(const QString& Version) { return kTrayCaption + QStringLiteral(" v") + Version; }

QString GetServiceVersion()
{
    // FormCreate calls this without a try block of its own, so a failure must end here: a version
    // that cannot be read costs only the number in the title and the log, not the start-up.
    try {
        return FormatProgramVersion(EmbeddedVersion());
    } catch (...) {
        return QStringLiteral("0.0.0.0000");
    }
}

// Keys and Starter are dereferenced here, so both must be set before a form is made; FormCreate
// needs Ports as well, while Titles may be null. Output() is called while members are still being
// initialised, which works because its lambdas only capture this and touch View and LogFile later,
// when a line is written.
TForm1::TForm1(const tTrayServices& Services, QWidget* parent)
    : QWidget(parent), Mailslots(Output()), Engine(RemCon, *Services.Keys, *Services.Starter, Output()),
      AppServers(
          Engine, [this](const QString& text) { return Mailslots.SendIPCMessage(text); }, Output()),
      services_(Services)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kTrayCaption);
    resize(784, 441);
    // Centres the window in the area the desktop leaves free. With 1920 x 1040 available, the
    // centre (959, 519) less the window's own (391, 220) puts the top left corner at (568, 299).
    // Without a screen the position stays as it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    Memo1->setFont(mono);
    auto* layout = new QVBoxLayout(this); // anchored to all four sides
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    // Connected only once Memo1 exists, since the handler writes straight into it.
    View.OnChange = [this] { Memo1Change(); };

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(kTrayCaption)->setEnabled(false);
    PopupMenu1->addSeparator();
    connect(PopupMenu1->addAction(QStringLiteral("Open")), &QAction::triggered, this, [this] { TrayIcon1DblClick(); });
    connect(PopupMenu1->addAction(QStringLiteral("Exit")), &QAction::triggered, this, [this] { Exit1Click(); });
    TrayIcon1 = new QSystemTrayIcon(RemoteIcon(), this);
    TrayIcon1->setContextMenu(PopupMenu1);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        if (why == QSystemTrayIcon::DoubleClick) TrayIcon1DblClick();
    });

    // Only set up here; FormCreate starts it as one of its last steps, so no timed focus check
    // runs before the configuration is read.
    tmr_CheckFocus = new QTimer(this);
    tmr_CheckFocus->setInterval(kFocusCheckMs);
    connect(tmr_CheckFocus, &QTimer::timeout, this, [this] { ActiveFocusChanged(); });
    tmr_Startup = new QTimer(this);
    tmr_Startup->setInterval(1);
    tmr_Startup->setSingleShot(true);
    connect(tmr_Startup, &QTimer::timeout, this, [this] { tmr_StartupTimer(); });

    // These hooks let an incoming mailslot message reach the form and the engine. LongPressList is
    // looked up at each call, not captured, so a list changed later is seen.
    Mailslots.RefreshProfile = [this] { ActiveFocusChanged(); };
    Mailslots.ProcessButton = [this](const QString& button, qint64 value) { Engine.ProcessRemoteButton(button, value); };
    Mailslots.LongPressList = [] { return LongPressList; };
}

TForm1::~TForm1()
{
    // HotKeys stays null until the first GrabLauncherHotKeys. The servers stop before the
    // mailslots are freed because a play request still being answered sends through Mailslots;
    // Stop waits for such connections.
    if (HotKeys) HotKeys->Release();
    AppServers.Stop();
    Mailslots.Client.FreeClient();
    Mailslots.Server.FreeServer();
}

tTrayOutput TForm1::Output()
{
    // The lambdas hold this, so no copy may be used after the form is gone. LogFile is read at
    // each write, which lets the outputs handed out in the constructor follow the path that
    // FormCreate sets later.
    tTrayOutput out;
    out.Log = [](const QString& line) { DebugLogWrite(line, LogFile, false); };
    out.ViewLine = [this](const QString& line) { View.AddLine(line); };
    out.ViewAppend = [this](const QString& text) { View.AppendToLastLine(text); };
    return out;
}

QByteArray TForm1::Describe() const
{
    QString out = QStringLiteral("Window\t") + (isVisible() ? QLatin1Char('1') : QLatin1Char('0')) + QStringLiteral("\nTrayIcon\t") +
        (TrayIcon1->isVisible() ? QLatin1Char('1') : QLatin1Char('0')) + QStringLiteral("\nTitle\t") + windowTitle() + QLatin1Char('\n');
    for (const QString& line : View.Lines()) out += line + QLatin1Char('\n');
    // Last, after the view's lines: the window minimised (where there is no tray to hide in).
    out += QStringLiteral("Minimized\t") + (isMinimized() ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char('\n');
    return out.toUtf8();
}

void TForm1::FormCreate()
{
    const tTrayOutput out = Output();
    IsAdmin = services_.Ports->IsUserAdmin();
    DebugLogging.store(true); // the tray service's log is always written
    BalloonShown = false;
    // The phone-app servers take connections now; they serve them once the start-up is done.
    const quint16 wmcPort = WMCPort(), mmPort = MyMoviesPort();
    // Each port travels with the step that opens its server; nothing else in this form activates
    // the two. The ports are captured by value, so the callbacks do not depend on the locals here.
    services_.Ports->CheckFirewall(out, IsAdmin, {wmcPort, [this, wmcPort](QString* error) { return AppServers.ActivateWMC(wmcPort, error); }},
        {mmPort, [this, mmPort](QString* error) { return AppServers.ActivateMyMovies(mmPort, error); }});

    // The mapping, from the program's own folder.
    QStringList loadFaults;
    // Faults are collected rather than logged at once, because the log file is named and begun
    // only further down.
    RemCon = ReadRemoteConfig(ProgramDir(), &loadFaults);

    // The installation folder is the parent of the program's own folder.
    InstallFolder = QDir::cleanPath(ProgramDir() + QStringLiteral("..")) + QLatin1Char('/');
    // A catalogue that cannot be read is logged; the service goes on without its links.
    const QString linkFile = InstallFolder + QStringLiteral("Links/LinkOptions.json");
    try {
        LoadLinkOptions(linkFile);
    } catch (const std::exception& e) {
        // Drops whatever was read before the fault, so later code finds an empty catalogue and not
        // half of one.
        LinkOptions = tLinkOptions();
        loadFaults << FormatFault(QStringLiteral("FormCreate"), e) + QStringLiteral(" (") + linkFile + QStringLiteral(", the service goes on without its links)");
    }
    AddLink(HDHomeRunLink, QStringLiteral("719f"), tLinkTypes::ltNone, QString(), QString(), QString(), QString());
    Engine.InstallFolder = InstallFolder;
    Engine.HDHomeRunLink = HDHomeRunLink;
    Engine.FocusedWindowKeys = services_.FocusKeys;

    BalloonTitle = QStringLiteral("TGX SysTray Service is now running in the System Tray");
    BalloonText = QStringLiteral("Double-click the icon to restore the app window, or right-click for more options.");
    TrayIcon1->setToolTip(kTrayCaption);

    ServiceVersion = GetServiceVersion();
    setWindowTitle(TrayWindowTitle(ServiceVersion));

    // Play requests take a mode below 2 as the front end not being in focus, so -1 makes them
    // start it and wait until another mode is stored.
    CurrentMode.store(-1);
    // Log lines written through Output() go to this file from here on; its folder is made before
    // the heading below is written.
    LogFile = InstallFolder + QStringLiteral("Logs/DebugLog_TGX_SysTrayService.txt");
    CreateOwnerOnlyFolder(InstallFolder + QStringLiteral("Logs"));

    const QString now = NowText();
    DebugLogWrite(QStringLiteral(" TGX SystemTray Service (TSS) v") + ServiceVersion + QStringLiteral(" - ") + now, LogFile, true);
    out.ToLog(QString(70, QLatin1Char('*')));
    out.ToLog(QString());
    for (const QString& fault : loadFaults) out.ToLog(fault);
    out.ToLog(QStringLiteral("Creating IPC Server"));
    out.ToView(QStringLiteral(" TGX SystemTray Service (TSS) v") + ServiceVersion + QStringLiteral(" - Started: ") + now);
    out.ToView(QString(79, QLatin1Char('*')));
    out.ToView(QStringLiteral("Creating IPC Server"));

    const QString q(QLatin1Char('"'));
    // A failed client or server is reported in the log and the view, and the start-up goes on: the
    // focus timer, the phone servers and the hot keys do not depend on either result.
    if (Mailslots.CreateClient()) {
        const QString line = QStringLiteral("  TGXIPClient ") + q + kTrayClientName + q + QStringLiteral(" Created Successfully");
        out.ToLog(line);
        out.ToView(line);
    } else {
        out.ToLog(QStringLiteral("  TGXIPClient Creation FAILED"));
        out.ToView(QStringLiteral("  TGXIPClient Creation FAILED"));
    }
    // Set before the server is created, so a message that arrives at once already finds the
    // version.
    Mailslots.ServiceVersion = ServiceVersion;
    if (Mailslots.CreateTGXServer()) {
        const QString line = QStringLiteral("  TGXIPServer ") + q + kTrayServerName + q + QStringLiteral(" Created Successfully");
        out.ToLog(line);
        out.ToView(line);
        ActiveFocusChanged();
        out.ToLog(QStringLiteral("    Monitoring..."));
        out.ToView(QStringLiteral("    Monitoring..."));
    } else {
        out.ToLog(QStringLiteral("  TGXIPServer Creation FAILED"));
        out.ToView(QStringLiteral("  TGXIPServer Creation FAILED"));
    }
    tmr_CheckFocus->start();
    // Phone connections accepted since the port check have been waiting for this. Each waits no
    // longer than its line time limit, 10 seconds by default, and then closes without a reply, so
    // slow work added above this call can cost requests.
    AppServers.SetReady();
    GrabLauncherHotKeys();
    HotKeyEntries = new QFileSystemWatcher(this);
    // The watcher cannot take a folder that does not exist, so it is made first; launcher entries
    // written there later then lead to a new grab.
    QDir().mkpath(MCEShortcutFolder());
    HotKeyEntries->addPath(MCEShortcutFolder());
    connect(HotKeyEntries, &QFileSystemWatcher::directoryChanged, this, [this] { GrabLauncherHotKeys(); });
}

// Runs at start-up and again whenever the watcher reports the entry folder changed, so it must
// cope with being called repeatedly and with entries that have come or gone.
void TForm1::GrabLauncherHotKeys()
{
    const QList<tLauncherHotKey> entries = ReadLauncherHotKeys(MCEShortcutFolder());
    if (!HotKeys) HotKeys = new tHotKeyGrabber(this);
    QList<tHotKey> keys;
    QStringList names;
    for (const tLauncherHotKey& e : entries) {
        // The entry is captured by value: HotKeys keeps these callbacks long after the list and
        // the loop variable are gone.
        auto run = [this, e](const QString& pressed) {
            View.AddLine(QStringLiteral("  Hot Key ") + pressed + QStringLiteral(" (") + e.Entry + QLatin1Char(')'));
            TAction action;
            action.Action = e.Action;
            Engine.ExecuteRemoteAction(action, false, false);
        };
        // Each entry yields two keys with the same effect, first the written chord without a
        // keysym, then the bare keysym without a chord. Three entries therefore give six keys.
        keys.append({e.Modifiers, e.Key, 0, [run, e] { run(e.Text); }});
        // The label comes from the keysym's distance to 0x1008ff40: 0x1008ff42 shows as
        // "XF86Launch2".
        keys.append({0, 0, e.OwnKeysym, [run, e] { run(QStringLiteral("XF86Launch") + QString::number(e.OwnKeysym - 0x1008ff40)); }});
        names.append(e.Text + QStringLiteral(" (") + e.Entry + QLatin1Char(')'));
    }
    const QString signature = names.join(QStringLiteral(", "));
    // A folder change that leaves chords and entries alike, such as "Ctrl+Alt+7 (TGX.desktop)",
    // keeps the present grab and adds no view line. No entries give an empty signature.
    if (signature == grabbedHotKeys_) return;
    // Stored before the grab is tried, so after a refusal or without an X session the next attempt
    // comes only when the signature changes.
    grabbedHotKeys_ = signature;
    // The old keys go before the new ones are requested, and also when no entry is left, so a
    // removed entry's chord is given back to other programs.
    HotKeys->Release();
    if (entries.isEmpty()) return;
    if (!XSessionUsable()) {
        View.AddLine(QStringLiteral("  Launcher Hot Keys not grabbed: no X session (the MCE shortcut buttons need one)"));
        return;
    }
    QStringList report;
    const int grabbed = HotKeys->Grab(keys, &report);
    for (const QString& line : report) View.AddLine(line);
    // A result other than 0 shows the whole signature, even if some keys were refused; the report
    // lines above it carry the details.
    View.AddLine(grabbed ? QStringLiteral("  Launcher Hot Keys: ") + signature
                         : QStringLiteral("  Launcher Hot Keys not grabbed: the X session refused them"));
}

void TForm1::ActiveFocusChanged()
{
    IActiveWindowTitle& titles = services_.Titles ? *services_.Titles : ::ActiveWindowTitle();
    // The namespace is needed: the bare name would find this method, which takes no arguments, and
    // hide the free function.
    TGX_SysTray::ActiveFocusChanged(titles, RemCon, Output());
}

void TForm1::tmr_StartupTimer()
{
    tmr_Startup->stop();
    // The service starts out of sight, by the same route as when the user minimises it.
    ApplicationEvents1Minimize();
}

void TForm1::ApplicationEvents1Minimize()
{
    // Without a system tray the window minimises and stays where it can be found.
    if (!SystemTrayAvailable()) {
        // showMinimized changes the window state, which brings changeEvent back into this method;
        // the check ends that second round.
        if (!isMinimized())
            showMinimized();
        return;
    }
    hide();
    // The icon is there only while the window is hidden, and it must be visible before
    // showMessage, which does nothing for a hidden icon. BalloonShown limits the hint to once per
    // start-up.
    TrayIcon1->show();
    if (RemCon.ShowSysTrayBalloonHint && !BalloonShown) {
        TrayIcon1->showMessage(BalloonTitle, BalloonText, QSystemTrayIcon::Information);
        BalloonShown = true;
    }
}

void TForm1::TrayIcon1DblClick()
{
    // The reverse of minimising: the icon goes and the window returns. showNormal also clears a
    // minimised state, and the last two calls bring the window to the front and request the
    // keyboard focus.
    TrayIcon1->hide();
    showNormal();
    raise();
    activateWindow();
}

void TForm1::Exit1Click() { EndProgram(); }

// The queued call runs once control is back in the event loop. With this as its context it is
// dropped if the form is destroyed first.
int TForm1::WMQueryEndSession()
{
    // The answer goes out first; the program ends right after.
    QMetaObject::invokeMethod(
        this, [this] { EndProgram(); }, Qt::QueuedConnection);
    return 1;
}

void TForm1::EndProgram()
{
    // Must be set before close(), which delivers closeEvent at once; otherwise the question would
    // appear and could keep the program running.
    ending_ = true;
    close();
}

bool TForm1::FormCloseQuery()
{
    if (ending_) return true;
    // The answer is the index of the chosen button. Anything but 0 or 1, such as a dismissed
    // prompt, leaves both the window and the program as they are.
    const int answer = Prompt().ShowChoice(kCloseCaption, SystemTrayAvailable() ? kCloseText : kCloseTextNoTray, TMsgDlgType::mtWarning,
        {QStringLiteral("Minimize TSS"), QStringLiteral("Close TSS")}, 0);
    if (answer == 1) return true;                  // "Close TSS"
    if (answer == 0) ApplicationEvents1Minimize(); // "Minimize TSS": keeps running in the tray
    return false;
}

void TForm1::closeEvent(QCloseEvent* e)
{
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    e->accept();
    // FormClose: pending messages once, then the program ends.
    ending_ = true;
    // The timer stops before Pump so that no further focus check starts among the pending events.
    // A second close delivered by Pump asks nothing, since ending_ is set.
    tmr_CheckFocus->stop();
    TrayIcon1->hide();
    Pump();
    // Only ends the event loop; the servers and mailslots are shut down in the destructor.
    QCoreApplication::exit(0);
}

void TForm1::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Catches the window's own minimise button, so that it too leads to the tray where there is
    // one.
    if (e->type() == QEvent::WindowStateChange && isMinimized()) ApplicationEvents1Minimize();
}

void TForm1::Memo1Change()
{
    // The whole text is replaced on each change, which also puts the cursor back at the top;
    // moving it to the end keeps the newest line in sight.
    Memo1->setPlainText(View.Lines().join(QLatin1Char('\n')));
    Memo1->moveCursor(QTextCursor::End);
}

} // namespace TGX_SysTray
