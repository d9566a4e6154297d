/*
 * Shows the state of a TForm1 in the controller's main window and passes the user's clicks back to
 * it. Changes in the form arrive as signals, which refill the console, the progress bar and,
 * through applyExportControls, the captions and enabled states. The constructor creates and
 * connects the controls; FormCreate comes after it and fills in the start values. Minimizing from
 * the button, the title bar, the close question or at start all ends in
 * ApplicationEvents1Minimize. Describe, ClickControl and Grab let a caller read, operate and
 * picture the window by the object names set here.
 */
#include "controller/ui/QHB_MainWindow.h"

#include "widgets/TGX_SystemTray.h"
#include "controller/core/QHB_Main.h"
#include "controller/core/QHB_Vars.h"
#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "controller/ui/QHB_Desktop.h"
#include "controller/ui/QHB_Settings.h"
#include "controller/ui/QHB_UsersTab.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "widgets/TGX_DialogControls.h"
#include "widgets/TGX_LogView.h"
#include "widgets/TGX_Glyphs.h"
#include "widgets/TGX_WordWrapButton.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString DQ = QStringLiteral("\"");
const QString kCloseCaption = QStringLiteral("  Are you sure you want to close QHB?");
const QString kCloseText = QStringLiteral("QHB should remain running at all times so that TGX may connect and sync data. When minimized, QHB will move to "
                                          "your Windows System Tray (near the clock) and keep processing.") +
    QStringLiteral("\r\n\r\n\r\n") + DQ + QStringLiteral("Minimize QHB") + DQ + QStringLiteral(" = Keep running QHB minimized to the System Tray.") +
    QStringLiteral("\r\n\r\n") + DQ + QStringLiteral("Close QHB") + DQ + QStringLiteral(" = Exit QHB.  TGX will fail to connect to QHB.");
// The same where the desktop has no system tray: the window minimises instead.
const QString kCloseTextNoTray = QStringLiteral("QHB should remain running at all times so that TGX may connect and sync data. When minimized, QHB "
                                                "keeps processing.") +
    QStringLiteral("\r\n\r\n\r\n") + DQ + QStringLiteral("Minimize QHB") + DQ + QStringLiteral(" = Keep running QHB minimized.") +
    QStringLiteral("\r\n\r\n") + DQ + QStringLiteral("Close QHB") + DQ + QStringLiteral(" = Exit QHB.  TGX will fail to connect to QHB.");

// The controller's icon: a hub with four spokes.
QIcon HubIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 90, 160), 3));
    // The spokes are drawn first, so that the discs painted afterwards cover their ends.
    for (const QPointF& end : {QPointF(5, 5), QPointF(27, 5), QPointF(5, 27), QPointF(27, 27)}) p.drawLine(QPointF(16, 16), end);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(46, 160, 67));
    for (const QPointF& end : {QPointF(5, 5), QPointF(27, 5), QPointF(5, 27), QPointF(27, 27)}) p.drawEllipse(end, 4, 4);
    p.setBrush(QColor(40, 90, 160));
    p.drawEllipse(QPointF(16, 16), 7, 7);
    return QIcon(pm);
}

// Keeps a value on a single line of Describe's tab-separated text. The backslash has to be
// replaced first: done last, it would double the backslashes that the other replacements had just
// put in, and a line break could no longer be told from a typed backslash and n.
QString DumpEscaped(QString s)
{
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    s.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    s.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return s;
}

QString Flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

TQHBWindow::TQHBWindow(TForm1& Form_, QWidget* parent) : QWidget(parent), Form(Form_)
{
    setObjectName(QStringLiteral("Form1"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    // Client 798 x 592; the minimum 810 x 250 is that of the whole window, frame included.
    resize(798, 592);
    // setMinimumSize counts the area inside the frame, so the frame's share is taken off: 810 - 12
    // = 798 and 250 - 39 = 211.
    setMinimumSize(798, 211);
    setWindowIcon(HubIcon());

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(145);
    const auto label = [&](QWidget* parent_, const QString& name, const QString& text, int x, int y, int w, int h) {
        auto* l = new QLabel(text, parent_);
        l->setObjectName(name);
        l->setGeometry(x, y, w, h);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };
    Label_Summary_Header = label(panel, QStringLiteral("Label_Summary_Header"), QString(), 8, 4, 444, 16);
    QFont bold = tahoma;
    bold.setBold(true);
    Label_Summary_Header->setFont(bold);
    Label_Summary = label(panel, QStringLiteral("Label_Summary"), QString(), 8, 20, 444, 56);

    GroupBox_Testing = new QGroupBox(QStringLiteral("Export Testing Tools"), panel);
    GroupBox_Testing->setObjectName(QStringLiteral("GroupBox_Testing"));
    GroupBox_Testing->setGeometry(6, 78, 446, 62);
    const auto check = [&](const QString& name, const QString& text, int x, int w) {
        auto* c = new QCheckBox(text, GroupBox_Testing);
        c->setObjectName(name);
        c->setGeometry(x, 16, w, 20);
        return c;
    };
    CheckBox_Test = check(QStringLiteral("CheckBox_Test"), QStringLiteral("Test Only (No Save)"), 6, 128);
    CheckBox_TVOnly = check(QStringLiteral("CheckBox_TVOnly"), QStringLiteral("Only Export TV Series"), 136, 140);
    CheckBox_MustMatch = check(QStringLiteral("CheckBox_MustMatch"), QStringLiteral("Name must match exactly"), 278, 164);
    // Side by side at the widths their captions need in the font in use, never cut.
    DialogControls::CheckRow({CheckBox_Test, CheckBox_TVOnly, CheckBox_MustMatch}, 6, 16, GroupBox_Testing->width() - 6 - 4);
    Label_SearchFilter = label(GroupBox_Testing, QStringLiteral("Label_SearchFilter"), QStringLiteral("if Name contains:"), 8, 40, 100, 18);
    Edit_SearchFilter = new QLineEdit(GroupBox_Testing);
    Edit_SearchFilter->setObjectName(QStringLiteral("Edit_SearchFilter"));
    Edit_SearchFilter->setGeometry(110, 37, 300, 20);
    SButton_ClearText = new QToolButton(GroupBox_Testing);
    SButton_ClearText->setObjectName(QStringLiteral("SButton_ClearText"));
    SButton_ClearText->setText(QStringLiteral("X"));
    SButton_ClearText->setGeometry(414, 37, 24, 20);
    SButton_ClearText->setFont(bold);
    SButton_ClearText->setStyleSheet(QStringLiteral("color: red;"));

    Button_OpenSettings = new QToolButton(panel);
    Button_OpenSettings->setObjectName(QStringLiteral("Button_OpenSettings"));
    Button_OpenSettings->setText(QStringLiteral("Settings"));
    Button_OpenSettings->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Button_OpenSettings->setFont(bold);
    Button_OpenSettings->setGeometry(458, 4, 78, 64);
    const auto wrapped = [&](const QString& name, const QString& text, int x, int y, int w, int h) {
        auto* b = new TWordWrapButton(text, panel);
        b->setObjectName(name);
        b->setGeometry(x, y, w, h);
        return b;
    };
    Button_Export = wrapped(QStringLiteral("Button_Export"), QStringLiteral("Export"), 458, 72, 78, 34);
    Button_FullExport = wrapped(QStringLiteral("Button_FullExport"), QStringLiteral("Run Full Export Now"), 458, 108, 78, 34);
    Button_FullExport->setToolTip(QStringLiteral("Export Discless Movies"));
    // The log buttons draw their caption smaller rather than cut (an error count grown long).
    const auto button = [&](const QString& name, const QString& text, int y) {
        QPushButton* b = new TWordWrapButton(text, panel);
        b->setObjectName(name);
        b->setGeometry(540, y, 180, 21);
        return b;
    };
    Button_SyncErrors = button(QStringLiteral("Button_SyncErrors"), QStringLiteral("View Sync Errors Log (0 new)"), 4);
    Button_ViewSyncLog = button(QStringLiteral("Button_ViewSyncLog"), QStringLiteral("View Sync Log"), 26);
    Button_ClearSyncLog = button(QStringLiteral("Button_ClearSyncLog"), QStringLiteral("Clear ALL Sync Logs"), 48);
    Button_ExportErrors = button(QStringLiteral("Button_ExportErrors"), QStringLiteral("View Export Errors Log (0 new)"), 76);
    Button_ViewExportLog = button(QStringLiteral("Button_ViewExportLog"), QStringLiteral("View Export Log"), 98);
    Button_ClearExportLog = button(QStringLiteral("Button_ClearExportLog"), QStringLiteral("Clear ALL Export Logs"), 120);
    Button_Help = wrapped(QStringLiteral("Button_Help"), QStringLiteral("Open Online Help"), 724, 4, 70, 50);
    Button_Help->setToolTip(QStringLiteral("Open Online Help"));
    // The caption is settled once, here, while the minimize itself asks for a system tray again at
    // each call.
    Button_Minimize = wrapped(QStringLiteral("Button_Minimize"),
        SystemTrayAvailable() ? QStringLiteral("Minimize to System Tray") : QStringLiteral("Minimize"), 724, 58, 70, 84);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setValue(0);
    ProgressBar1->setFixedHeight(16);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: #06B025; }"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(8);
    Memo1->setFont(mono);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(ProgressBar1);
    // The panel and the bar have fixed heights, so the console takes up every change of the
    // window's height. At the minimum it keeps 211 - 145 - 16 = 50 pixels.
    layout->addWidget(Memo1, 1);

    TrayIcon1 = new QSystemTrayIcon(HubIcon(), this);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // A heading that can't be chosen. It still counts as index 0 for ClickControl, which makes
    // Open 1, the export item 2 and Close 3.
    PopupMenu1->addAction(QStringLiteral("Tanager Hubkeeper"))->setEnabled(false);
    QAction* open = PopupMenu1->addAction(QStringLiteral("Open"));
    TrayExportItem = PopupMenu1->addAction(QStringLiteral("Stop Exporting"));
    QAction* close = PopupMenu1->addAction(QStringLiteral("Close"));
    TrayIcon1->setContextMenu(PopupMenu1);

    // The console and the progress follow the form's models.
    auto* view = new TLogView(Memo1);
    // Lines logged before this window existed are loaded here; the signals connected below bring
    // just the later changes.
    view->SetAll(Form.Memo1.Lines());
    view->Flush();
    connect(&Form.Memo1, &TLogWindow::LineAdded, view, &TLogView::Append);
    connect(&Form.Memo1, &TLogWindow::LastReplaced, view, &TLogView::ReplaceLast);
    connect(&Form.Memo1, &TLogWindow::Cleared, view, &TLogView::Clear);
    connect(&Form.ProgressBar1, &TProgressModel::Changed, this, [this](int position, int max) {
        // The maximum has to be set first, because QProgressBar ignores a value outside its range:
        // position 1500 of 2000 would be lost while the maximum was still 1000.
        ProgressBar1->setMaximum(max);
        ProgressBar1->setValue(position);
    });
    connect(&Form, &TForm1::ExportControlsChanged, this, &TQHBWindow::applyExportControls);

    connect(Button_Export, &QPushButton::clicked, this, [this] { Form.Button_ExportClick(TExportSender::Button_Export); });
    // The tray item passes the same sender as the button, so the form can't tell the two apart and
    // both start or stop an export in the same way.
    connect(TrayExportItem, &QAction::triggered, this, [this] { Form.Button_ExportClick(TExportSender::Button_Export); });
    connect(Button_FullExport, &QPushButton::clicked, this, [this] { Form.Button_FullExportClick(); });
    connect(open, &QAction::triggered, this, &TQHBWindow::TrayIcon1DblClick);
    connect(close, &QAction::triggered, this, &TQHBWindow::Close1Click);
    // Other kinds of activation are ignored here; the context menu is opened by the tray icon
    // itself.
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::DoubleClick) TrayIcon1DblClick();
    });
    connect(Button_Minimize, &QPushButton::clicked, this, &TQHBWindow::ApplicationEvents1Minimize);
    connect(Button_OpenSettings, &QToolButton::clicked, this, &TQHBWindow::Button_OpenSettingsClick);
    connect(Button_Help, &QPushButton::clicked, this, &TQHBWindow::Button_HelpClick);
    connect(Button_ViewExportLog, &QPushButton::clicked, this, &TQHBWindow::Button_ViewExportLogClick);
    connect(Button_ViewSyncLog, &QPushButton::clicked, this, &TQHBWindow::Button_ViewSyncLogClick);
    connect(Button_ExportErrors, &QPushButton::clicked, this, &TQHBWindow::Button_ExportErrorsClick);
    connect(Button_SyncErrors, &QPushButton::clicked, this, &TQHBWindow::Button_SyncErrorsClick);
    connect(Button_ClearExportLog, &QPushButton::clicked, this, &TQHBWindow::Button_ClearExportLogClick);
    connect(Button_ClearSyncLog, &QPushButton::clicked, this, &TQHBWindow::Button_ClearSyncLogClick);
    // The clicked signal is used rather than toggled, since setChecked doesn't emit it: values set
    // by code don't come back to the form as the user's choice.
    for (QCheckBox* c : {CheckBox_Test, CheckBox_TVOnly, CheckBox_MustMatch}) connect(c, &QCheckBox::clicked, this, &TQHBWindow::CheckBox_TestClick);
    connect(Edit_SearchFilter, &QLineEdit::textChanged, this, &TQHBWindow::Edit_Change);
    connect(SButton_ClearText, &QToolButton::clicked, this, &TQHBWindow::SButton_ClearTextClick);

    // Created once and kept for the life of the window. Each opening shows the same dialog, and
    // Describe, ClickControl and Grab can ask it for its state without testing for null.
    frmSettings = new TfrmSettings(Form.Memo1, this);
}

// Nothing is deleted by hand: the controls were given Qt parents in the constructor and go with
// the window.
TQHBWindow::~TQHBWindow() = default;

// Second stage of the setup. It reads the caption and the check box values from the form and the
// start option from QHB, so those must be filled in before it is called.
void TQHBWindow::FormCreate()
{
    // 5: the tray's hint and balloon, the caption.
    TrayIcon1->setToolTip(QStringLiteral("Tanager Hubkeeper"));
    BalloonTitle = QStringLiteral("Tanager Hubkeeper is now running in the System Tray");
    BalloonText = QStringLiteral("Double-click the icon to restore the app window, or right-click for more options.");
    setWindowTitle(Form.Caption);
    {
        // The boxes take over the form's values without sending any signal. The inner braces end
        // the blocking before the rest of the setup goes on.
        const QSignalBlocker b1(CheckBox_Test), b2(CheckBox_TVOnly);
        CheckBox_Test->setChecked(Form.CheckBox_Test);
        CheckBox_TVOnly->setChecked(Form.CheckBox_TVOnly);
    }
    // 12: the settings button's glyph for this screen; the tray when so set.
    const int dpi = screen() ? int(screen()->logicalDotsPerInch()) : 96;
    const QPixmap glyph = ResizeGlyph(SettingsGlyph(), 1, dpi);
    Button_OpenSettings->setIcon(QIcon(glyph));
    // The icon size follows the scaled pixmap; left at the style's default, a glyph enlarged for a
    // high dpi screen would be shrunk again.
    Button_OpenSettings->setIconSize(glyph.size());
    // Puts the middle of the window on the middle of the free screen area. With 1920 x 1040 free
    // from the origin and a window of 798 x 592, the corner goes to 959 - 398 = 561 and 519 - 295
    // = 224.
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    applyExportControls();
    // The zero timer leaves the minimize to the event loop, so it comes after code that directly
    // follows this call, such as a show of the window, which would otherwise undo it.
    if (QHB.StartMinimized) QTimer::singleShot(0, this, &TQHBWindow::ApplicationEvents1Minimize);
}

// Copies the form's state onto the controls as a whole, whichever part of it changed, so the form
// needs just the one signal and an extra call does no harm. The one value that goes the other way
// is Form.Showing, at the end.
void TQHBWindow::applyExportControls()
{
    const QString caption = Form.Button_Export.Caption();
    // Keeps a history of the export button's captions for Describe. The comparison must come
    // before setText, which makes both texts equal. A change from "Export" to another caption and
    // back adds two entries, while a call without a change adds none. The 41st entry pushes out
    // the oldest.
    if (caption != Button_Export->text()) {
        captions_ << caption;
        if (captions_.size() > 40) captions_.removeFirst();
    }
    Button_Export->setText(caption);
    Button_FullExport->setText(Form.Button_FullExport.Caption());
    Button_Export->setVisible(Form.Button_ExportVisible);
    Button_FullExport->setVisible(Form.Button_FullExportVisible);
    // With no text of its own from the form, the tray item shows the caption of the export button,
    // which it stands in for.
    TrayExportItem->setText(Form.TrayExportItem.isEmpty() ? caption : Form.TrayExportItem);
    Button_OpenSettings->setEnabled(Form.Button_OpenSettingsEnabled);
    GroupBox_Testing->setEnabled(Form.GroupBox_TestingEnabled);
    // The group's present palette is taken and put back with one colour replaced, so its other
    // colours stay as they were.
    QPalette pal = GroupBox_Testing->palette();
    pal.setColor(QPalette::WindowText, Form.GroupBox_TestingFontColor);
    GroupBox_Testing->setPalette(pal);
    Label_Summary_Header->setText(Form.Label_Summary_Header);
    Label_Summary->setText(Form.Label_Summary);
    // An empty caption means that the form has set none; the "(0 new)" text from the constructor
    // then stays in place.
    if (!Form.Button_ExportErrorsCaption.isEmpty()) Button_ExportErrors->setText(Form.Button_ExportErrorsCaption);
    if (!Form.Button_SyncErrorsCaption.isEmpty()) Button_SyncErrors->setText(Form.Button_SyncErrorsCaption);
    Form.Showing = isVisible();
}

// The way back from ApplicationEvents1Minimize, for the tray's double-click and its Open item.
// showNormal also clears the minimized state that was set there, and raise and activateWindow
// bring the window in front of the others.
void TQHBWindow::TrayIcon1DblClick()
{
    TrayIcon1->hide();
    showNormal();
    raise();
    activateWindow();
    Form.Showing = true;
}

void TQHBWindow::ApplicationEvents1Minimize()
{
    // Without a system tray the window minimises and stays where it can be found.
    if (!SystemTrayAvailable()) {
        Form.Showing = false;
        // showMinimized causes a state change, and changeEvent answers that by calling this method
        // once more from a timer. The test makes that second call end here instead of minimizing
        // again.
        if (!(windowState() & Qt::WindowMinimized))
            showMinimized();
        return;
    }
    // Hidden before its state is changed: changeEvent then finds the window invisible and doesn't
    // queue another minimize.
    hide();
    setWindowState(windowState() | Qt::WindowMinimized);
    Form.Showing = false;
    TrayIcon1->show();
    // Qt shows no balloon for a hidden icon, so this has to follow show().
    if (QHB.ShowSysTrayBalloonHint) TrayIcon1->showMessage(BalloonTitle, BalloonText, QSystemTrayIcon::Information);
}

// Catches a minimize that didn't come from the button, such as one from the title bar, and sends
// it the same way to the tray. The timer lets Qt finish the state change first, so the window
// isn't hidden in the middle of its own event.
void TQHBWindow::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && isVisible())
        QTimer::singleShot(0, this, &TQHBWindow::ApplicationEvents1Minimize);
}

bool TQHBWindow::FormCloseQuery()
{
    // The answer is the index of the chosen button: 0 minimizes and 1 lets the window close. Any
    // other answer leaves the window open and as it was.
    const int answer = Prompt().ShowChoice(kCloseCaption, SystemTrayAvailable() ? kCloseText : kCloseTextNoTray, TMsgDlgType::mtWarning, {QStringLiteral("Minimize QHB"), QStringLiteral("Close QHB")}, 0);
    if (answer == 1) return true;
    if (answer == 0) ApplicationEvents1Minimize();
    return false;
}

void TQHBWindow::closeEvent(QCloseEvent* e)
{
    // An ignored event keeps the window alive; after the minimize answer it has already been
    // hidden or minimized by now.
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    // FormClose: pending events are processed; the program ends.
    Pump();
    e->accept();
    // Accepting the event closes just the window. The exit ends the event loop as well, even if
    // the application isn't set to quit with its last window.
    QCoreApplication::exit(0);
}

// The tray menu's Close ends the program directly, without the question and the pumping of events
// in closeEvent.
void TQHBWindow::Close1Click() { QCoreApplication::exit(0); }

// Whichever box was clicked, all three values are copied before the form's handler is called, so
// the handler works with what the window shows at that moment.
void TQHBWindow::CheckBox_TestClick()
{
    Form.Showing = isVisible();
    Form.CheckBox_Test = CheckBox_Test->isChecked();
    Form.CheckBox_TVOnly = CheckBox_TVOnly->isChecked();
    Form.CheckBox_MustMatch = CheckBox_MustMatch->isChecked();
    Form.CheckBox_TestClick();
}

// Runs at every change of the text, whether typed or cleared, and writes to TGXME directly rather
// than through the form.
void TQHBWindow::Edit_Change() { TGXME.SearchFilterText = Edit_SearchFilter->text(); }

// Clearing a text that isn't empty emits textChanged, so Edit_Change empties the stored filter
// too.
void TQHBWindow::SButton_ClearTextClick() { Edit_SearchFilter->clear(); }

// exec stays here until the dialog is closed, but runs an event loop of its own, so timers and the
// form's signals are still served meanwhile.
void TQHBWindow::Button_OpenSettingsClick() { frmSettings->exec(); }

void TQHBWindow::Button_HelpClick() { OpenProjectSite(Form.Memo1, QStringLiteral("/help/qhb")); }

void TQHBWindow::Button_ViewExportLogClick()
{
    // With no log file on the disk the click does nothing and gives no message; the other three
    // view buttons work the same way.
    if (QFile::exists(TGXME.ExportMsgLogFile)) QHBDesktop().OpenFile(TGXME.ExportMsgLogFile);
}

void TQHBWindow::Button_ViewSyncLogClick()
{
    if (QFile::exists(TGXME.SyncMsgLogFile)) QHBDesktop().OpenFile(TGXME.SyncMsgLogFile);
}

void TQHBWindow::Button_ExportErrorsClick()
{
    if (QFile::exists(TGXME.ExportErrLogFile)) QHBDesktop().OpenFile(TGXME.ExportErrLogFile);
    // The count starts again from zero whether or not there was a file to open. The button's
    // caption isn't changed here; that is left to applyExportControls.
    TGXME.ExportErrorCount = 0;
}

void TQHBWindow::Button_SyncErrorsClick()
{
    if (QFile::exists(TGXME.SyncErrLogFile)) QHBDesktop().OpenFile(TGXME.SyncErrLogFile);
    TGXME.SyncErrorCount = 0;
}

// One routine clears both kinds of log: false stands for the export logs, true for the sync logs.
void TQHBWindow::Button_ClearExportLogClick() { ClearEngineLogs(false); }

void TQHBWindow::Button_ClearSyncLogClick() { ClearEngineLogs(true); }

// Returns the window's state as UTF-8 text. Each line holds a name, a tab and the escaped value,
// with flags as 1 or 0. A line with just "Memo1" ends that part, and the rest is the console, one
// escaped line each. A reader must expect the "Settings." lines to be absent while the dialog is
// closed.
QByteArray TQHBWindow::Describe() const
{
    QString out;
    const auto line = [&](const QString& name, const QString& value) { out += name + QLatin1Char('\t') + DumpEscaped(value) + QLatin1Char('\n'); };
    line(QStringLiteral("Window"), Flag(isVisible()));
    line(QStringLiteral("TrayIcon"), Flag(TrayIcon1->isVisible()));
    line(QStringLiteral("Minimized"), Flag(isMinimized()));
    line(QStringLiteral("Title"), windowTitle());
    line(QStringLiteral("Size"), QStringLiteral("%1x%2").arg(width()).arg(height()));
    line(QStringLiteral("Button_Export"), Button_Export->text());
    // isVisible would be false for every button while the window is in the tray; isHidden tells
    // whether this button itself was hidden.
    line(QStringLiteral("Button_ExportVisible"), Flag(!Button_Export->isHidden()));
    line(QStringLiteral("Button_FullExport"), Button_FullExport->text());
    line(QStringLiteral("Button_FullExportVisible"), Flag(!Button_FullExport->isHidden()));
    line(QStringLiteral("Captions"), captions_.join(QLatin1Char('|')));
    QStringList items;
    // The entries are in the order ClickControl counts them, so the text starts with "Tanager
    // Hubkeeper (disabled)|Open|".
    for (const QAction* a : PopupMenu1->actions()) items << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
    line(QStringLiteral("TrayMenu"), items.join(QLatin1Char('|')));
    line(QStringLiteral("Button_OpenSettings"), Flag(Button_OpenSettings->isEnabled()));
    line(QStringLiteral("GroupBox_Testing"), Flag(GroupBox_Testing->isEnabled()));
    line(QStringLiteral("Label_Summary_Header"), Label_Summary_Header->text());
    line(QStringLiteral("Label_Summary"), Label_Summary->text());
    line(QStringLiteral("Button_ExportErrors"), Button_ExportErrors->text());
    line(QStringLiteral("Button_SyncErrors"), Button_SyncErrors->text());
    line(QStringLiteral("ProgressBar1"), QStringLiteral("%1/%2").arg(ProgressBar1->value()).arg(ProgressBar1->maximum()));
    line(QStringLiteral("ExportRunning"), Flag(TGXME.ExportRunning));
    line(QStringLiteral("WaitingForNextRun"), Flag(QHB.WaitingForNextRun));
    line(QStringLiteral("ChangesOnly"), Flag(TGXME.ChangesOnly));
    line(QStringLiteral("Settings"), Flag(frmSettings->isVisible()));
    if (frmSettings->isVisible()) {
        line(QStringLiteral("Settings.Title"), frmSettings->windowTitle());
        line(QStringLiteral("Settings.Button_Save"), frmSettings->Button_Save->text());
        line(QStringLiteral("Settings.Button_Close"), frmSettings->Button_Close->text());
        const QTabWidget* pages = frmSettings->PageControl_Settings;
        line(QStringLiteral("Settings.Page"), pages->currentWidget() ? pages->currentWidget()->objectName() : QString());
        // The users list is looked up by its type; if the page doesn't contain one, the line is
        // left out rather than written empty.
        if (const auto* users = frmSettings->TabSheet_4_TGXUsers->findChild<TUsersTab*>()) {
            QStringList names;
            for (int i = 0; i < users->UA_lst_Users->count(); ++i) names << users->UA_lst_Users->item(i)->text();
            line(QStringLiteral("Settings.UA_lst_Users"), names.join(QLatin1Char('|')));
        }
    }
    out += QStringLiteral("Memo1\n");
    // Read from the form's log and not from the widget, so the result doesn't depend on how much
    // the view has drawn.
    for (const QString& l : Form.Memo1.Lines()) out += DumpEscaped(l) + QLatin1Char('\n');
    return out.toUtf8();
}

// Operates a control by name: "PopupMenu1." with an index for a tray menu entry, "frmSettings."
// with a name for the settings dialog, or a plain name for this window. True means that the
// control was found. A disabled one ignores the click or trigger, and the answer is still true.
bool TQHBWindow::ClickControl(const QString& Name)
{
    if (Name.startsWith(QLatin1String("PopupMenu1."))) {
        bool ok = false;
        // Skips the 11 characters of "PopupMenu1.", so "PopupMenu1.3" gives 3, the Close entry.
        // Text that isn't a number leaves ok false, and an index past the end is refused before
        // at() could fail on it.
        const int index = Name.mid(11).toInt(&ok);
        if (!ok || index < 0 || index >= PopupMenu1->actions().size()) return false;
        PopupMenu1->actions().at(index)->trigger();
        return true;
    }
    QWidget* root = this;
    QString name = Name;
    if (Name.startsWith(QLatin1String("frmSettings."))) {
        root = frmSettings;
        name = Name.mid(12);
        // A page of the dialog is chosen by clicking its tab.
        QTabWidget* pages = frmSettings->PageControl_Settings;
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->objectName() == name) {
                // Pages are tried before buttons, so a page would win over a button of the same
                // name.
                pages->setCurrentIndex(i);
                return true;
            }
    }
    // The search covers nested children, and QAbstractButton takes in push buttons, tool buttons
    // and check boxes. The name of a label or an edit field finds nothing and gives false.
    auto* b = root->findChild<QAbstractButton*>(name);
    if (!b) return false;
    // click() runs the connected handlers before it returns. For Button_OpenSettings that means
    // this call comes back when the dialog has been closed.
    b->click();
    return true;
}

// Pictures the settings dialog while it is open, otherwise the window. grab() has the widget paint
// itself, so this also works while the window is hidden in the tray.
QImage TQHBWindow::Grab() { return (frmSettings->isVisible() ? frmSettings->grab() : grab()).toImage(); }
