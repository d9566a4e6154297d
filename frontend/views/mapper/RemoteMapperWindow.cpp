// The remote mapper's window: its creation and opening, the Main Settings tab, the working
// copy and Save, the refresh tick, the wheel filter and the window's endpoint.
#include "frontend/views/mapper/RemoteMapperWindow.h"

#include "frontend/data/TGX_Vars.h"
#include "frontend/views/mapper/RemoteMapperSystem.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/WindowRegistry.h"
#include "platform/ui/UiDefaultSkin.h"

#include <future>
#include <system_error>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>
#include <QWheelEvent>

namespace {

// How long an opening waits for the background load of the mapping to be handed over.
constexpr int kRemoteConfigWaitMs = 10000;
// The opening and the logon toggle both query the scheduled task by this one name, so the stored
// flag refers to the same task in both places.
const QString kLogonTaskName = QStringLiteral("TGX SysTray Service");

// Turns a list of items into a model that several combo boxes can share. The visible text becomes
// the row and the item's Object goes into Qt::UserRole, so a selection can be read back by value
// and not by its wording. Owner deletes the model, and the model deletes its rows.
QStandardItemModel* ListModel(const QList<remmap::tListItem>& Items, QObject* Owner)
{
    auto* m = new QStandardItemModel(Owner);
    for (const remmap::tListItem& i : Items) {
        auto* item = new QStandardItem(i.Text);
        item->setData(i.Object, Qt::UserRole);
        m->appendRow(item);
    }
    return m;
}

// Keeps a text inside one field of one line of DescribeControls, where tabs separate fields and
// line feeds separate controls. A label holding "a", tab, "b", line feed, "c" comes out as "a b",
// a backslash, an "n" and "c".
QString OneLine(QString s)
{
    return s.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

} // namespace

// ---------------------------------------------------------------------------------------
tMapperImage::tMapperImage(QWidget* Parent) : QLabel(Parent)
{
    // The pixmap is stretched to the label's rectangle, so the size of the label alone decides how
    // large a picture appears.
    setScaledContents(true);
}

// Both pictures are kept so that entering and leaving can swap them. The plain one shows at once,
// even if the pointer already rests on the image; the highlight then waits for the next entry.
void tMapperImage::SetPictures(const QPixmap& Plain, const QPixmap& Highlighted)
{
    plain_ = Plain;
    highlighted_ = Highlighted;
    setPixmap(plain_);
}

void tMapperImage::mouseReleaseEvent(QMouseEvent* e)
{
    // A click counts on release and only inside the image, so a press can be cancelled by dragging
    // off it. The image passes itself to OnClick, which lets one handler serve many images and
    // tell them apart.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick)
        OnClick(this);
}

void tMapperImage::enterEvent(QEnterEvent*)
{
    // An image that got its pixmap through setPixmap instead of SetPictures has null pictures here
    // and in leaveEvent, so the pointer changes nothing on it.
    if (!highlighted_.isNull())
        setPixmap(highlighted_);
}

void tMapperImage::leaveEvent(QEvent*)
{
    if (!plain_.isNull())
        setPixmap(plain_);
}

// ---------------------------------------------------------------------------------------
TForm2::TForm2(QWidget* Owner) : QDialog(Owner)
{
    // The constructor only builds controls with fixed or empty texts. The mapping and the system's
    // state come in with FormCreate, which has to run before the window is of use.
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setFixedSize(remmap::kDesignWidth, remmap::kDesignHeight);
    // The design's places fit a small dialog font of Arial's widths (Liberation Sans); the
    // wider default font cut the ends of the labels off ("Disable" for "Disabled").
    QFont small = font();
    small.setFamily(QStringLiteral("Liberation Sans"));
    small.setPixelSize(12);
    setFont(small);
    // The window's content keeps its design size; on a screen too small for it (720 lines)
    // the window takes the screen's room and its content scrolls.
    Scroll_ = new QScrollArea(this);
    Scroll_->setObjectName(QStringLiteral("ScaledLayout1_Scroll"));
    Scroll_->setFrameShape(QFrame::NoFrame);
    Scroll_->setGeometry(0, 0, remmap::kDesignWidth, remmap::kDesignHeight);
    ScaledLayout1 = new QWidget;
    ScaledLayout1->setObjectName(QStringLiteral("ScaledLayout1"));
    ScaledLayout1->setFixedSize(remmap::kDesignWidth, remmap::kDesignHeight);
    // The scroll area takes ownership of ScaledLayout1, which was created without a parent.
    // Controls placed on ScaledLayout1 keep their design coordinates whatever size the window ends
    // up with.
    Scroll_->setWidget(ScaledLayout1);
    // A widget that takes the keyboard is scrolled into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The signal reports focus changes of the whole application, with a null widget when focus
        // is lost, so both the null and the ancestor test are needed before scrolling.
        if (now && ScaledLayout1->isAncestorOf(now))
            Scroll_->ensureWidgetVisible(now);
    });

    // The rate line stands right of the tabs, above Save: at the top-left corner the tab
    // control covered half of it.
    HTLabel_FPS = CreateHTLabel(ScaledLayout1, 872, 14, QString());
    HTLabel_FPS->setObjectName(QStringLiteral("HTLabel_FPS"));
    TabControl1 = new QTabWidget(ScaledLayout1);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setGeometry(remmap::kTabX, remmap::kTabY, remmap::kTabWidth, remmap::kTabHeight);
    TabItem0_MainSettings = new QWidget;
    TabItem0_MainSettings->setObjectName(QStringLiteral("TabItem0_MainSettings"));
    TabControl1->addTab(TabItem0_MainSettings, QStringLiteral("Main Settings"));

    Tab0_Btn_Save = new QPushButton(QStringLiteral("Save"), ScaledLayout1);
    Tab0_Btn_Save->setObjectName(QStringLiteral("Tab0_Btn_Save"));
    Tab0_Btn_Save->setGeometry(872, 43, 57, 22);
    // Save starts disabled and is switched only by EnableSaveButton, which compares the working
    // copy with the live one.
    Tab0_Btn_Save->setEnabled(false);
    connect(Tab0_Btn_Save, &QPushButton::clicked, this, [this] { Tab0_Btn_SaveClick(); });

    HTLabel_1 = CreateHTLabel(ScaledLayout1, 8, 766, QString());
    HTLabel_1->setObjectName(QStringLiteral("HTLabel_1"));
    HTLabel_1->setFixedWidth(1033);

    tmr_Refresh = new QTimer(this);
    // The timer is set up here but not started. SetRefreshRunning starts it on the first show.
    tmr_Refresh->setInterval(kRefreshIntervalMs);
    connect(tmr_Refresh, &QTimer::timeout, this, [this] { tmr_RefreshTimer(); });

    // Makes one hidden picture holder. Its object name is the prefix plus the given name, so
    // "Delete" gives "Btn_Img_Delete", and the same given name selects the skin's picture.
    auto picture = [this](const char* Name) {
        auto* img = new tMapperImage(ScaledLayout1);
        img->setObjectName(QLatin1String("Btn_Img_") + QLatin1String(Name));
        img->setGeometry(0, 0, 32, 32);
        img->setPixmap(QPixmap::fromImage(ui::skin::RemoteMapperPicture(QLatin1String(Name))));
        img->hide();
        return img;
    };
    Btn_Img_ArrowUp = picture("ArrowUp");
    Btn_Img_ArrowDown = picture("ArrowDown");
    Btn_Img_Delete = picture("Delete");
    Btn_Img_ArrowUpSel = picture("ArrowUpSel");
    Btn_Img_ArrowDownSel = picture("ArrowDownSel");
    Btn_Img_DeleteSel = picture("DeleteSel");

    BuildMainSettings();
}

TForm2::~TForm2()
{
    // The filter sits on the application object, which may already be gone when the window is
    // destroyed, hence the test of qApp.
    if (wheelFilterInstalled_ && qApp)
        qApp->removeEventFilter(this);
    // The tick writes to HTLabel_FPS and advances the animations, so it has to stop before the
    // controls are deleted below.
    tmr_Refresh->stop();
    // The controls go while the window's state still exists: their last change signals
    // find Creating set and do nothing.
    Creating = true;
    delete ScaledLayout1;
    ScaledLayout1 = nullptr;
}

void TForm2::BuildMainSettings()
{
    QWidget* t = TabItem0_MainSettings;
    auto button = [t](const char* Name, int X, int Y, int W, const QString& Text) {
        auto* b = new QPushButton(Text, t);
        b->setObjectName(QLatin1String(Name));
        b->setGeometry(X, Y, W, 22);
        return b;
    };
    // A positive W fixes the label to one unwrapped line of that width. A W of 0 leaves the label
    // as CreateHTLabel made it, as the header label does.
    auto label = [this, t](const char* Name, int X, int Y, int W, const QString& Text) {
        QLabel* l = CreateHTLabel(t, X, Y, Text);
        l->setObjectName(QLatin1String(Name));
        if (W > 0) {
            l->setFixedSize(W, 17);
            l->setWordWrap(false);
        }
        return l;
    };
    Tab0_HtLbl_HIDStatus = label("Tab0_HtLbl_HIDStatus", 40, 8, 257, QString());
    Tab0_CheckBox_ShowSysTrayBalloonHint = new QCheckBox(QStringLiteral("Show SysTray Balloon Hint"), t);
    Tab0_CheckBox_ShowSysTrayBalloonHint->setObjectName(QStringLiteral("Tab0_CheckBox_ShowSysTrayBalloonHint"));
    Tab0_CheckBox_ShowSysTrayBalloonHint->setGeometry(40, 26, 231, 19);
    Tab0_Btn_ToggleHID = button("Tab0_Btn_ToggleHID", 298, 20, 97, QStringLiteral("Enable HID"));
    Tab0_HtLbl_HIDHelp = label("Tab0_HtLbl_HIDHelp", 410, 16, 409, QString());
    Tab0_Lbl_LongPressThresh = new QLabel(QStringLiteral("Long Button Press Threshold (ms):"), t);
    Tab0_Lbl_LongPressThresh->setObjectName(QStringLiteral("Tab0_Lbl_LongPressThresh"));
    Tab0_Lbl_LongPressThresh->setGeometry(40, 48, 185, 17);
    Tab0_Edit_LongPressThresh = new QLineEdit(t);
    Tab0_Edit_LongPressThresh->setObjectName(QStringLiteral("Tab0_Edit_LongPressThresh"));
    Tab0_Edit_LongPressThresh->setGeometry(230, 46, 41, 22);
    // typing and pasting take digits only
    Tab0_Edit_LongPressThresh->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Tab0_Edit_LongPressThresh));
    Tab0_Btn_ToggleService = button("Tab0_Btn_ToggleService", 298, 46, 135, QStringLiteral("Install MCE Service"));
    Tab0_HtLbl_RebootRequired = label("Tab0_HtLbl_RebootRequired", 480, 48, 255,
        QStringLiteral("<font color=red><b>Reboot Required to Apply HID Change</b></font>"));
    Tab0_HtLbl_RebootRequired->hide();
    Tab0_HtLbl_Header = label("Tab0_HtLbl_Header", 40, 74, 0, QStringLiteral("TGX Remote Control Profiles"));
    Tab0_Btn_AddProfile = button("Tab0_Btn_AddProfile", 208, 72, 73, QStringLiteral("Add Profile"));
    // The caption is left empty because it depends on the logon task; FormCreate fills it in once
    // the task has been queried.
    Tab0_Btn_ToggleSystray = button("Tab0_Btn_ToggleSystray", 298, 72, 271, QString());
    Tab0_Btn_LaunchSysTray = button("Tab0_Btn_LaunchSysTray", 580, 72, 197, QStringLiteral("Start TGX SysTray Service Now"));
    VertScrollBox1 = new QScrollArea(t);
    VertScrollBox1->setObjectName(QStringLiteral("VertScrollBox1"));
    VertScrollBox1->setGeometry(-11, 104, 844, 622);
    VertScrollBox1->setFrameShape(QFrame::NoFrame);
    VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    // The content starts with no height, and since the area does not resize its widget, the height
    // has to be set explicitly as summary panels are added or removed. Otherwise they would lie
    // outside the scrollable range.
    content->resize(844, 0);
    VertScrollBox1->setWidget(content);
    VertScrollBox1->setWidgetResizable(false);

    // The toggled and textChanged signals also fire when code sets the value, not just on user
    // input. FormCreate's own filling of these two controls therefore runs their handlers, which
    // store the value just read from EdtRemCon.
    connect(Tab0_CheckBox_ShowSysTrayBalloonHint, &QCheckBox::toggled, this, [this] { Tab0_CheckBox_ShowSysTrayBalloonHintChange(); });
    connect(Tab0_Edit_LongPressThresh, &QLineEdit::textChanged, this, [this] { Tab0_Edit_LongPressThreshChange(); });
    connect(Tab0_Btn_ToggleHID, &QPushButton::clicked, this, [this] { Tab0_Btn_ToggleHIDClick(); });
    connect(Tab0_Btn_ToggleService, &QPushButton::clicked, this, [this] { Tab0_Btn_ToggleServiceClick(); });
    connect(Tab0_Btn_ToggleSystray, &QPushButton::clicked, this, [this] { Tab0_Btn_ToggleSystrayClick(); });
    connect(Tab0_Btn_LaunchSysTray, &QPushButton::clicked, this, [this] { Tab0_Btn_LaunchSysTrayClick(); });
    connect(Tab0_Btn_AddProfile, &QPushButton::clicked, this, [this] { Tab0_Btn_AddProfileClick(); });
}

void TForm2::FormCreate()
{
    // The window is kept between openings, so a second run would add every profile again and
    // overwrite unsaved edits with the live mapping.
    if (created_)
        return;
    created_ = true;
    // While Creating is set, the filling below is marked as not coming from the user. It has to be
    // cleared before the closing status updates, when the window is ready for input.
    Creating = true;
    TSSLaunchLogonScheduled = RemoteMapperSystem().QueryScheduledTask(kLogonTaskName);
    Tab0_Btn_ToggleSystray->setText(RemoteMapperSystem().LogonTaskButtonText());
    // Whether the input service is installed is asked while the tabs are built (systemd
    // lists every unit, which takes a good part of a second on some machines); nothing else
    // asks the system meanwhile.
    std::future<bool> installed;
    // std::async with launch::async throws std::system_error when no thread can be started. The
    // future then stays without a state, and valid() further down tells the two cases apart.
    try {
        installed = std::async(std::launch::async, [] { return RemoteMapperSystem().CheckSvcStatus(); });
    } catch (const std::system_error&) {
        // no thread to be had: asked in its turn below
    }
    LastFPSUpdate = Clock().Now();
    Tab0_HtLbl_RebootRequired->hide();
    InitKeyMap();
    // The source comes first and the destination second. This copy must precede the filling of the
    // controls, because they read EdtRemCon and their handlers write back to it.
    CopyRemConRecord(RemCon, EdtRemCon);
    // Both master lists are built once and belong to the window. They have to exist before the
    // profiles are added, since the editors may draw on them.
    MasterCbxVirtKeyItems = ListModel(remmap::MasterVirtKeyItems(), this);
    MasterCbxMediaCmdItems = ListModel(remmap::MasterMediaCmdItems(), this);

    // Painting is held back while tabs and editors are added, so that the tab control is drawn
    // once at the end and not after each profile.
    TabControl1->setUpdatesEnabled(false);
    Tab0_CheckBox_ShowSysTrayBalloonHint->setChecked(EdtRemCon.ShowSysTrayBalloonHint);
    // The change of the text runs the edit's handler, which stores the same value and
    // evaluates Save: the window opens with Save disabled.
    Tab0_Edit_LongPressThresh->setText(QString::number(EdtRemCon.LongPressThreshold));
    for (int p = 0; p < EdtRemCon.Profiles.size(); ++p)
        AddGUIProfile(p);
    TabControl1->setUpdatesEnabled(true);

    Creating = false;
    // get() waits for the background query if it is still running and rethrows an exception raised
    // in it. Without a thread the query is made here directly, at the cost of a longer opening.
    UpdateSvcStatus(installed.valid() ? installed.get() : RemoteMapperSystem().CheckSvcStatus());
    UpdateHIDStatus();
    EnableSaveButton();

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize s = screen ? screen->size() : QSize();
    HTLabel_1->setText(QStringLiteral("SSH=") + QString::number(s.height()) + QStringLiteral(", SSW=") + QString::number(s.width()) +
        QStringLiteral(", SLSH=1, SLSX=1"));
}

// ---------------------------------------------------------------------------------------
// Working copy and Save

void TForm2::EnableSaveButton()
{
    // The whole records are compared instead of a "changed" flag being kept, so putting a value
    // back to what it was disables Save again.
    Tab0_Btn_Save->setEnabled(RemConRecordsDiffer(RemCon, EdtRemCon));
}

void TForm2::Tab0_CheckBox_ShowSysTrayBalloonHintChange()
{
    EdtRemCon.ShowSysTrayBalloonHint = Tab0_CheckBox_ShowSysTrayBalloonHint->isChecked();
    EnableSaveButton();
}

void TForm2::Tab0_Edit_LongPressThreshChange()
{
    // The validator admits an empty text, so the conversion also runs on an empty string while the
    // user is retyping the number. The stored value follows every keystroke, not just the finished
    // entry.
    EdtRemCon.LongPressThreshold = remmap::ThresholdFromText(Tab0_Edit_LongPressThresh->text());
    EnableSaveButton();
}

QString TForm2::MappingFolder() const
{
    // The folder name is appended without a separator, so the program directory has to end with a
    // slash.
    return ProgramDir() + QStringLiteral("TGX Remote Handler/");
}

void TForm2::Tab0_Btn_SaveClick()
{
    // The save works on its own snapshot. What is written to disk and what becomes RemCon are then
    // the same record, even if EdtRemCon changes in the meantime.
    TRemoteControl rc;
    CopyRemConRecord(EdtRemCon, rc);
    for (int p = 0; p < rc.Profiles.size(); ++p) {
        // A mismatch only warns, with one message per affected profile; the save goes on
        // afterwards.
        const QString warning = remmap::AppStrMismatchWarning(rc, p);
        if (!warning.isEmpty())
            ShowMessage(warning);
    }
    // Every file is written aside first and renamed after; the live copy changes only when
    // all of them are in place.
    QString why;
    if (WriteRemoteConfig(MappingFolder(), rc, TGXVersion, &why))
        CopyRemConRecord(rc, RemCon);
    else
        ReportError(QStringLiteral("Tab0_Btn_SaveClick"), EFCreateError(why));
    // After a successful write the records match and Save goes dim. After a failure RemCon is
    // unchanged, so the differences remain and Save stays available for another try.
    EnableSaveButton();
}

// ---------------------------------------------------------------------------------------
// System buttons (their work is the system controls' own)

void TForm2::UpdateHIDStatus()
{
    // The state is asked anew on each call and never cached. The caption of the tray service
    // button is refreshed here as well, which is why the launch command ends with this method.
    const bool on = RemoteMapperSystem().CheckHIDStatus();
    Tab0_HtLbl_HIDStatus->setText(QStringLiteral("<b>Windows MCE Remote HID Status:  </b>  <font color=Blue>") +
        (on ? QStringLiteral("Enabled") : QStringLiteral("Disabled")) + QStringLiteral("</font>"));
    Tab0_Btn_ToggleHID->setText(on ? QStringLiteral("Disable HID") : QStringLiteral("Enable HID"));
    Tab0_HtLbl_HIDHelp->setText(on
            ? QStringLiteral("<i><font size=4>&larr;</font> Disable HID to make TGX Remote Handler the sole button processor</i>")
            : QStringLiteral("<i><font size=4>&larr;</font> Enable HID to allow Windows to also process button presses</i>"));
    Tab0_Btn_LaunchSysTray->setText(RemoteMapperSystem().TrayServiceRunning() ? QStringLiteral("Restart TGX SysTray Service Now")
                                                                              : QStringLiteral("Start TGX SysTray Service Now"));
}

void TForm2::UpdateSvcStatus()
{
    UpdateSvcStatus(RemoteMapperSystem().CheckSvcStatus());
}

void TForm2::UpdateSvcStatus(bool installed)
{
    // This caption is more than a text: Tab0_Btn_ToggleServiceClick reads it to decide between
    // installing and uninstalling. The wording has to stay identical in both places.
    Tab0_Btn_ToggleService->setText(installed ? QStringLiteral("Uninstall MCE Service") : QStringLiteral("Install MCE Service"));
    // installing needs the service's program
    Tab0_Btn_ToggleService->setEnabled(!systemBusy_ && (installed || RemoteMapperSystem().IRServiceProgramExists()));
}

void TForm2::RunSystemCommand(const std::function<void()>& Command)
{
    // the four buttons wait while one of their commands runs (the window stays alive)
    if (systemBusy_)
        return;
    // The flag is set before the buttons are disabled and the command starts, so a click arriving
    // while the command handles events returns at the test above. It also keeps UpdateSvcStatus
    // from enabling the service button too early.
    systemBusy_ = true;
    for (QPushButton* b : {Tab0_Btn_ToggleHID, Tab0_Btn_ToggleService, Tab0_Btn_ToggleSystray, Tab0_Btn_LaunchSysTray})
        b->setEnabled(false);
    try {
        Command();
    } catch (const std::exception& e) {
        // A failed command is reported and then treated like a finished one, so the buttons come
        // back either way.
        ReportError(QStringLiteral("RunSystemCommand"), e);
    }
    systemBusy_ = false;
    // The service button is missing from this list because it may have to stay disabled.
    // UpdateSvcStatus decides that, and systemBusy_ must already be false by then or the button
    // would remain off.
    for (QPushButton* b : {Tab0_Btn_ToggleHID, Tab0_Btn_ToggleSystray, Tab0_Btn_LaunchSysTray})
        b->setEnabled(true);
    UpdateSvcStatus();
}

void TForm2::Tab0_Btn_ToggleHIDClick()
{
    RunSystemCommand([this] {
        // The order matters: if the toggle throws, neither the status nor the reboot notice is
        // touched, and RunSystemCommand reports the error.
        RemoteMapperSystem().ToggleHID();
        UpdateHIDStatus();
        Tab0_HtLbl_RebootRequired->show();
    });
}

void TForm2::Tab0_Btn_ToggleServiceClick()
{
    // The argument is true when the button currently offers installation, so the action matches
    // what the user saw on it.
    RunSystemCommand([this] { RemoteMapperSystem().ToggleService(Tab0_Btn_ToggleService->text() == QLatin1String("Install MCE Service")); });
}

void TForm2::Tab0_Btn_ToggleSystrayClick()
{
    RunSystemCommand([this] {
        RemoteMapperSystem().ToggleLogonTask();
        // The task is queried again instead of the flag being inverted, so a toggle that had no
        // effect still leaves the true state.
        TSSLaunchLogonScheduled = RemoteMapperSystem().QueryScheduledTask(kLogonTaskName);
        Tab0_Btn_ToggleSystray->setText(RemoteMapperSystem().LogonTaskButtonText());
    });
}

void TForm2::Tab0_Btn_LaunchSysTrayClick()
{
    RunSystemCommand([this] {
        const bool running = RemoteMapperSystem().TrayServiceRunning();
        // This interim caption lasts until UpdateHIDStatus, after the restart, replaces it
        // according to whether the service then runs.
        Tab0_Btn_LaunchSysTray->setText(running ? QStringLiteral("Stopping...") : QStringLiteral("Starting..."));
        RemoteMapperSystem().RestartTrayService();
        UpdateHIDStatus();
    });
}

// ---------------------------------------------------------------------------------------
// Refresh tick and wheel filter

void TForm2::tmr_RefreshTimer()
{
    const QDateTime now = Clock().Now();
    const qint64 ms = LastFPSUpdate.msecsTo(now);
    if (ms > 1000) {
        // Ticks since the last measurement are divided by the seconds elapsed: 60 ticks in 1200 ms
        // give 60 / 1.2 = 50. Up to and including 1000 ms the previous figure stays on display.
        FPS = float(Frames / (double(ms) / 1000.0));
        LastFPSUpdate = now;
        Frames = 0;
    } else if (ms < 0) {
        LastFPSUpdate = now; // the clock went back: count from now
        Frames = 0;
    }
    HTLabel_FPS->setText(remmap::FPSText(kRefreshIntervalMs, FPS));
    HTLabel_FPS->adjustSize();
    AdvanceAnimations();
    ++Frames;
    // Called after the animations have advanced, so in a hidden window the tick that finishes the
    // last animation also stops the timer.
    SetRefreshRunning();
}

void TForm2::SetRefreshRunning()
{
    // An animation keeps the timer going even when the window is hidden, so a move or deletion
    // under way is completed and not left half done. The isActive tests avoid restarting a running
    // timer, which would begin its interval afresh.
    const bool run = isVisible() || AnimationRunning();
    if (run && !tmr_Refresh->isActive())
        tmr_Refresh->start();
    else if (!run && tmr_Refresh->isActive())
        tmr_Refresh->stop();
}

bool TForm2::WheelPassesOn(int ClientX) const
{
    return remmap::WheelPassesOn(TabControl1->currentIndex(), ClientX);
}

bool TForm2::eventFilter(QObject* Watched, QEvent* Event)
{
    // The filter is installed on the application and sees the events of all its objects, so
    // everything but wheel events leaves by the shortest way.
    if (Event->type() != QEvent::Wheel)
        return QDialog::eventFilter(Watched, Event);
    try {
        auto* w = qobject_cast<QWidget*>(Watched);
        // isAncestorOf looks only within one window. The drop-down list of a combo box is a window
        // of its own, so wheel turns over an open list are not filtered.
        if (!w || (w != this && !isAncestorOf(w)))
            return false;
        const auto* wheel = static_cast<QWheelEvent*>(Event);
        // The position is converted to the window's coordinates, whichever child received the
        // event, so one column rule holds for all controls.
        const int x = mapFromGlobal(wheel->globalPosition()).toPoint().x();
        if (WheelPassesOn(x))
            return false;
        Event->accept();
        return true; // dropped: no scrolling, no change of a list over the editors
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("WndProcSubClassed"), e);
        // After an error the event goes on to its control, as if there were no filter.
        return false;
    }
}

void TForm2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Now that the frame is known: the window fits the screen it opened on.
    FitToScreen(screen());
    if (!wheelFilterInstalled_) {
        // The filter exists only while the window is shown, so a hidden window does not burden the
        // application's events. The flag prevents a second installation, since a show event can
        // arrive more than once.
        qApp->installEventFilter(this);
        wheelFilterInstalled_ = true;
    }
    SetRefreshRunning();
    if (!endpoint_) {
        // The endpoint is created on the first show and then kept; later shows only make it listen
        // again. Its callbacks hold a plain pointer to this window, which is sound because the
        // window owns the endpoint.
        endpoint_ = std::make_unique<TWindowEndpoint>(QStringLiteral("TForm2"), QString::fromLatin1(kCaption));
        endpoint_->OnDescribe = [this] { return DescribeControls(); };
        endpoint_->OnClickControl = [this](const QString& Name) { ClickControl(Name); };
        endpoint_->OnGrab = [this] { return isVisible() ? grab().toImage() : QImage(); };
        // Closing through the endpoint takes the same way as cancelling the dialog, so a running
        // exec() ends and the working copy keeps its edits.
        endpoint_->OnClose = [this] { reject(); };
        endpoint_->OnRaise = [this] {
            raise();
            activateWindow();
        };
    }
    endpoint_->Listen();
}

void TForm2::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    // Undoes what showEvent set up: the filter, the listening endpoint and, unless an animation
    // still runs, the timer.
    if (wheelFilterInstalled_) {
        qApp->removeEventFilter(this);
        wheelFilterInstalled_ = false;
    }
    if (endpoint_)
        endpoint_->Close();
    SetRefreshRunning();
}

// ---------------------------------------------------------------------------------------
// Description for tests and the endpoint

void TForm2::FitToScreen(const QScreen* Screen)
{
    if (!Screen)
        return;
    const QRect room = Screen->availableGeometry();
    // The window's frame (its title bar and edges) takes some of the room as well; before
    // the first show it is not known yet, and a title bar's height is allowed for.
    const QRect outer = frameGeometry(), inner = geometry();
    // Until the system has placed a frame around the window, both rectangles are equal. Equality
    // is therefore read as "not known yet", and the fixed allowance is used.
    const bool known = outer != inner;
    const QMargins frame = known ? QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                                       outer.bottom() - inner.bottom())
                                 : QMargins(4, 32, 4, 4);
    // With a room of 1280 x 720 and the allowance of 4, 32, 4 and 4, the window gets at most 1280
    // - 8 = 1272 by 720 - 36 = 684, or its design size where that is smaller.
    const int w = std::min(remmap::kDesignWidth, room.width() - frame.left() - frame.right());
    const int h = std::min(remmap::kDesignHeight, room.height() - frame.top() - frame.bottom());
    setFixedSize(w, h);
    // No layout manages the scroll area, so it has to be given the new size by hand or it would
    // keep the design's.
    Scroll_->setGeometry(0, 0, w, h);
    // Whole on the screen: its title and its top line never above the screen's edge.
    const int x = std::clamp(outer.x(), room.left(), std::max(room.left(), room.right() + 1 - (w + frame.left() + frame.right())));
    // QRect's bottom() is the last line inside, hence the + 1. In a room of 720 lines from 0, a
    // window 400 high with its frame can start at 320 at the lowest, so a y of 500 becomes 320.
    // The inner max keeps clamp's upper bound from falling below its lower one; a window taller
    // than the room is then held at the top.
    const int y = std::clamp(outer.y(), room.top(), std::max(room.top(), room.bottom() + 1 - (h + frame.top() + frame.bottom())));
    move(x, y);
}

QByteArray TForm2::DescribeControls() const
{
    QByteArray out;
    // The window itself: where it stands on the screen and its size.
    {
        const QRect g = frameGeometry();
        QString line = objectName();
        for (int v : {g.x(), g.y(), g.width(), g.height()})
            line += QLatin1Char('\t') + QString::number(v);
        // The fixed fields are opacity, shown, an empty text, enabled, "-" for not checkable and
        // an empty list. They keep the window's line in the same eleven columns as the controls'
        // lines.
        out += (line + QStringLiteral("\t1.00\t1\t\t1\t-\t")).toUtf8() + '\n';
    }
    for (const QWidget* w : findChildren<QWidget*>()) {
        // Controls without a name could not be addressed by ClickControl, and names beginning with
        // "qt_" are those Qt gives to its own inner widgets.
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // shown: nothing between it and the window is hidden (tab pages are hidden by the
        // tab control when another tab is in front; that does not count)
        bool shown = true;
        // isHidden tells whether a widget was itself hidden, whereas isVisible would be false for
        // everything while the window is closed. Walking up the parents with it gives the same
        // answer before and after showing.
        for (const QWidget* a = w; a && a != this; a = a->parentWidget()) {
            const QWidget* parent = a->parentWidget();
            if (a->isHidden() && !(parent && qobject_cast<const QStackedWidget*>(parent))) {
                shown = false;
                break;
            }
        }
        QString text;
        QString checked = QStringLiteral("-");
        QString items;
        if (const auto* l = qobject_cast<const QLabel*>(w))
            text = l->text();
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            text = b->text();
            // A plain push button keeps the "-", so a reader can tell "not checkable" from
            // "unchecked".
            if (b->isCheckable())
                checked = b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        } else if (const auto* e = qobject_cast<const QLineEdit*>(w))
            text = e->text();
        else if (const auto* c = qobject_cast<const QComboBox*>(w)) {
            text = c->currentText();
            QStringList all;
            for (int i = 0; i < c->count(); ++i)
                all << c->itemText(i);
            items = all.join(QLatin1Char('|'));
        } else if (const auto* t = qobject_cast<const QTabWidget*>(w)) {
            // For a tab control the text field carries the index of the front tab, and the list
            // field the tab captions joined by "|".
            text = QString::number(t->currentIndex());
            QStringList all;
            for (int i = 0; i < t->count(); ++i)
                all << t->tabText(i);
            items = all.join(QLatin1Char('|'));
        }
        // These coordinates are relative to the control's parent, unlike those of the window's own
        // line, which are on the screen.
        const QRect g = w->geometry();
        QString line = w->objectName();
        for (int v : {g.x(), g.y(), g.width(), g.height()})
            line += QLatin1Char('\t') + QString::number(v);
        line += QStringLiteral("\t1.00\t") + (shown ? QStringLiteral("1") : QStringLiteral("0"));
        line += QLatin1Char('\t') + OneLine(text) + QLatin1Char('\t') + (w->isEnabled() ? QStringLiteral("1") : QStringLiteral("0")) +
            QLatin1Char('\t') + checked + QLatin1Char('\t') + OneLine(items);
        out += line.toUtf8() + '\n';
    }
    return out;
}

bool TForm2::ClickControl(const QString& Name)
{
    // The first descendant with this name is taken, so names have to be unique within the window.
    // Only the enabled state is tested: a control on a tab that is not in front can be clicked
    // too.
    QWidget* w = findChild<QWidget*>(Name);
    if (!w || !w->isEnabled())
        return false;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->click();
        return true;
    }
    // tMapperImage has no Q_OBJECT macro, so qobject_cast cannot identify it and dynamic_cast is
    // used. The handler is called directly, without a mouse event.
    if (auto* img = dynamic_cast<tMapperImage*>(w)) {
        if (img->OnClick)
            img->OnClick(img);
        return true;
    }
    if (auto* t = qobject_cast<QTabWidget*>(w)) {
        // A click on the tab control moves to the next tab and wraps round: with three tabs, index
        // 2 leads to 0. The max avoids a division by zero when there are none.
        t->setCurrentIndex((t->currentIndex() + 1) % std::max(1, t->count()));
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------

TForm2* RemoteMapperForm(QWidget* Owner)
{
    // The mapping is read on a thread at start; the window works on what it handed over.
    WaitForRemoteConfig(kRemoteConfigWaitMs);
    // Form2 is a QPointer and turns null when the window is destroyed, for instance with its
    // owner, so the next call builds a new one. The Owner of the creating call stays the parent;
    // later callers only affect the placing.
    if (!Form2) {
        Form2 = new TForm2(Owner);
        Form2->FormCreate();
    }
    const QScreen* screen = Owner && Owner->screen() ? Owner->screen() : QGuiApplication::primaryScreen();
    // The first fit settles the size, which the centring below needs. Centring may push the window
    // over the screen's edge, and the second fit brings it back.
    Form2->FitToScreen(screen);
    if (Owner) {
        const QRect o = Owner->geometry();
        Form2->move(o.center() - QPoint(Form2->width() / 2, Form2->height() / 2));
    }
    Form2->FitToScreen(screen);
    return Form2;
}

void ShowRemoteMapper(QWidget* Owner)
{
    TForm2* form = RemoteMapperForm(Owner);
    // The dialog's result is not used: Save does its own writing, and closing the window in any
    // way leaves the unsaved edits in the working copy for the next opening.
    form->exec();
}
