// The main form's design: the window, the scaled layout and the controls of the shell.
#include "frontend/shell/TGX_KeyState.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/shell/TGX_Main.h"

#include <QCloseEvent>
#include <QLocale>

QString TGXModeName(tTGXModes m)
{
    static const char* const names[] = {"Link01", "Link02", "Link03", "Link04", "Movie", "Link06", "Music",
        "Link08", "Link09", "Link10", "Link11", "LinkHDHR", "LinkSteam"};
    const auto i = static_cast<unsigned>(m);
    return i < std::size(names) ? QString::fromLatin1(names[i]) : QString::number(i);
}

TForm1::TForm1(QWidget* parent)
    : ui::TForm(QStringLiteral("Form1"), parent)
{
    CreateTimers();
    WireKeysAndInput();
    SetClientSize(1920, 1080);
    // An opaque window (only the splash is see-through): what no screen covers is black,
    // and a control that goes leaves nothing behind.
    SetFill(Qt::black);
    CreateControls();
    BindPointerHandlers();
    OnShowHandler = [this](QObject* sender) { FormShow(sender); };
    OnShow = [this] {
        if (OnShowHandler)
            OnShowHandler(this);
    };
    OnClose = [this](bool* accept) {
        TCloseAction action = TCloseAction::caFree;
        FormClose(this, action);
        *accept = action != TCloseAction::caNone;
    };
    OnResize = [this] { FormResize(this); };
}

void RemovePointerFilter(TForm1* form);

TForm1::~TForm1()
{
    RemovePointerFilter(this);
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::CreateControls()
{
    ScaledLayout = new ui::TScaledLayout(Root(), QStringLiteral("ScaledLayout"));
    ScaledLayout->SetBounds(0, 0, 1920, 1080);
    ScaledLayout->SetOriginalSize(1920, 1080);
    ScaledLayout->SetClipChildren(true);

    ImageBackground = new ui::TImage(ScaledLayout, QStringLiteral("ImageBackground"));
    ImageBackground->SetAlign(ui::TAlignLayout::Client);
    ImageBackground->SetWrapMode(ui::TImageWrapMode::Stretch);
    ImageBackground->SetHitTest(false);

    auto label = [this](const char* name, qreal x, qreal y, qreal w, qreal h, qreal size) {
        auto* l = new ui::TLabel(ScaledLayout, QString::fromLatin1(name));
        l->SetBounds(x, y, w, h);
        l->SetFont(QStringLiteral("Arial"), size);
        l->SetFontColor(QColor(0xF8, 0xF8, 0xFF));
        return l;
    };
    LabelTitle = label("LabelTitle", 314, 22, 1292, 50, 37);
    LabelYear = label("LabelYear", 314, 74, 200, 30, 22);
    LabelRuntime = label("LabelRuntime", 520, 74, 300, 30, 22);
    LabelTitleNum = label("LabelTitleNum", 1606, 22, 150, 30, 22);
    LabelTotalTitles = label("LabelTotalTitles", 1756, 22, 150, 30, 22);
    LabelProcessing = label("LabelProcessing", 160, 380, 1600, 70, 40);
    LabelProcessing->SetHorzAlign(ui::TTextAlign::Center);
    LabelProcessingStatus = label("LabelProcessingStatus", 160, 460, 1600, 240, 26);
    LabelProcessingStatus->SetHorzAlign(ui::TTextAlign::Center);
    LabelProcessingStatus->SetVertAlign(ui::TTextAlign::Leading);
    LabelProcessingStatus->SetWordWrap(true);
    LabelProcessing->SetVisible(false);
    LabelProcessingStatus->SetVisible(false);

    // The mode bar is parked above the visible area until the mode update slides it in.
    ImageModeBar = new ui::TImage(ScaledLayout, QStringLiteral("ImageModeBar"));
    ImageModeBar->SetBounds(0, -182, 1920, 182);

    // The screens, one struct of controls each.
    MainBars = CreateMainBars(*this);
    SyncChooser = CreateSyncChooser(*this);

    Rectangle_Backdrop = new ui::TRectangle(ScaledLayout, QStringLiteral("Rectangle_Backdrop"));
    Rectangle_Backdrop->SetBounds(0, 0, 1920, 1080);
    Rectangle_Backdrop->SetFillColor(Qt::black);
    Rectangle_Backdrop->SetStrokeNone();
    Rectangle_Backdrop->SetVisible(false);

    SyncErrors = CreateSyncErrors(*this);
    DetailsPanel = CreateDetailsPanel(*this);
    SortOverlay = CreateSortOverlay(*this);
    MediaTypeOverlay = CreateMediaTypeOverlay(*this);
    CheckListOverlay = CreateCheckListOverlay(*this);
    AdvFilterOverlay = CreateAdvFilterOverlay(*this);
    SearchOverlay = CreateSearchOverlay(*this);

    // Both are off until their owners start them: the media player with playback, the update
    // check at the end of the first show.
    Timer_MediaPlayer = new ui::TTimer(this, QStringLiteral("Timer_MediaPlayer"));
    Timer_MediaPlayer->SetEnabled(false);
    Timer_MediaPlayer->SetInterval(163);
    TimerCheckForUpdates = new ui::TTimer(this, QStringLiteral("TimerCheckForUpdates"));
    TimerCheckForUpdates->SetEnabled(false);
    TimerCheckForUpdates->SetInterval(2500);
    // The first tick ends start-up: from then on an inserted disc plays. The update check
    // itself runs from this timer once it is built.
    TimerCheckForUpdates->OnTimer = [](ui::TTimer*) {
        StartupFinished = true;
        MainScreen().TimerEvent(QStringLiteral("TimerCheckForUpdates"));
    };
}

void TForm1::CreateTimers()
{
    TimerClock = KeysTimer("TimerClock", 100, true);
    TimerShowDetails = KeysTimer("TimerShowDetails", 5000, false);
    TimerShowDetails->OnTimer = [](ui::TTimer*) { Views().TimerShowDetails(); };
    TimerSlideShow = KeysTimer("TimerSlideShow", 1000, false);
    Timer_MusicScreenSaverUpdate = KeysTimer("Timer_MusicScreenSaverUpdate", 45000, false);
    Timer_HideCursor = KeysTimer("Timer_HideCursor", 10000, false);
    Timer_PhotoViewer = KeysTimer("Timer_PhotoViewer", 30, false);
    Timer_WOLTimeout = KeysTimer("Timer_WOLTimeout", 1000, false);
    Timer_QHBSync = KeysTimer("Timer_QHBSync", 10, false);
    Timer_RetryQHBSync = KeysTimer("Timer_RetryQHBSync", 5000, false);
}

bool TForm1::FormVisible() const
{
    return isVisible();
}

QString ElapsedPrefix()
{
    const double seconds = StartupTimerRunning ? StartupTimer.nsecsElapsed() / 1e9 : StartupTimerStoppedAt;
    return QLatin1Char('[') + QLocale::system().toString(seconds, 'f', 4) + QStringLiteral("] ");
}
