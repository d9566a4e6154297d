// The main form's design: the window, the scaled layout and the controls of the shell.
#include "frontend/views/music/MusicAlbumScreen.h"
#include "frontend/views/music/MusicListsScreen.h"
#include "frontend/views/music/MusicMenu.h"
#include "frontend/views/music/MusicScreenSaver.h"
#include "frontend/views/music/NowPlayingScreen.h"
#include "frontend/views/music/SaveAsPlaylistDialog.h"
#include "frontend/views/music/SongListScreen.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_PendingKeys.h"
#include "frontend/shell/TGX_ScreenList.h"
#include "frontend/views/movies/CoverWall.h"
#include "frontend/views/movies/FanArtScreen.h"
#include "frontend/views/movies/FanArtScreenSaver.h"
#include "frontend/views/photos/PhotoViewer.h"
#include "frontend/views/prompts/UpgradeAlert.h"
#include "frontend/shell/TGX_UpdateTick.h"
#include "frontend/shell/TGX_PointerInput.h"
#include "frontend/shell/TGX_Upgrade.h"

#include <QCloseEvent>
#include <QLocale>

namespace {

// What the screens of the list may ask of the form.
class tFormScreenHost final : public tScreenHost
{
public:
    explicit tFormScreenHost(TForm1& form)
        : form_(form)
    {
    }
    ui::TScaledLayout* Layout() override { return form_.ScaledLayout; }
    void PostKey(quint16 Key) override { form_.PostKey(Key); }
    ui::TRectangle* Backdrop() override { return form_.Rectangle_Backdrop; }
    void CloseForm() override { form_.close(); }
    ui::TForm* Form() override { return &form_; }
    int TakeQueuedKeys(quint16 Key) override { return ::TakeQueuedKeys(Key); }
    bool KeysWaiting() override { return ::QueuedKeyCount() > 0; }

private:
    TForm1& form_;
};

} // namespace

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
    // Only the area of the controls that changed is repainted: a clock tick, a fade step of a
    // small label or a moved highlight no longer redraws every picture of the screen.
    SetRepaintChangedOnly(true);
    // A paint that a waiting key replaces at once is left out: the keys of a held key are
    // handled at their own pace and the screen shows where they lead.
    SetPaintHold([] { return QueuedKeyCount() > 0; });
    CreateControls();
    BindPointerHandlers(*this);
    OnShowHandler = [this](QObject* sender) { FormShow(sender); };
    // The first show's work runs once the window is on screen: the show event comes before the
    // window is mapped, and what the first show waits for (the user's choice at start, a
    // prompt) has to be seen and answered.
    OnShow = [this] {
        if (OnShowHandler)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (OnShowHandler)
                        OnShowHandler(this);
                },
                Qt::QueuedConnection);
    };
    OnClose = [this](bool* accept) {
        TCloseAction action = TCloseAction::caFree;
        FormClose(this, action);
        *accept = action != TCloseAction::caNone;
    };
    OnResize = [this] { FormResize(this); };
}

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

    const QColor ghostWhite(0xF8, 0xF8, 0xFF), lightSkyBlue(0x87, 0xCE, 0xFA);
    auto label = [&](ui::TControl* parent, const char* name, qreal x, qreal y, qreal w, qreal h, const char* family,
                     qreal size, const QColor& colour) {
        auto* l = new ui::TLabel(parent, QString::fromLatin1(name));
        l->SetBounds(x, y, w, h);
        l->SetFont(QString::fromLatin1(family), size);
        l->SetFontColor(colour);
        return l;
    };
    // The title strip along the bottom: the selection's title, year or artist, and running
    // time or track summary; the counter sits at the bottom right of the screen.
    auto* strip = new ui::TImage(ScaledLayout, QStringLiteral("ImageTitleSummary"));
    strip->SetBounds(24, 880, 1585, 200);
    strip->SetHitTest(false);
    LabelTitle = label(strip, "LabelTitle", 314, 22, 1271, 43, "Arial", 37, ghostWhite);
    LabelTitle->SetAutoSize(true);
    LabelYear = label(strip, "LabelYear", 314, 65, 900, 43, "Verdana", 32, ghostWhite);
    LabelRuntime = label(strip, "LabelRuntime", 314, 108, 900, 43, "Verdana", 32, lightSkyBlue);
    LabelTitleNum = label(ScaledLayout, "LabelTitleNum", 1620, 986, 90, 43, "Verdana", 32, ghostWhite);
    LabelTitleNum->SetHorzAlign(ui::TTextAlign::Trailing);
    LabelTotalTitles = label(ScaledLayout, "LabelTotalTitles", 1722, 988, 190, 43, "Verdana", 32, lightSkyBlue);
    // Glows and the strip's shadow; the background logic colours them to suit the picture.
    new ui::TShadowEffect(strip, QStringLiteral("ImageTitleSummary_ShadowEffect"));
    new ui::TGlowEffect(LabelTitle, QStringLiteral("LabelTitle_GlowEffect")); // gold until then
    for (ui::TLabel* l : {LabelYear, LabelRuntime, LabelTitleNum, LabelTotalTitles})
        new ui::TGlowEffect(l, l->Name() + QStringLiteral("_GlowEffect"));
    LabelProcessing = label(ScaledLayout, "LabelProcessing", 160, 380, 1600, 70, "Arial", 40, ghostWhite);
    LabelProcessing->SetHorzAlign(ui::TTextAlign::Center);
    LabelProcessingStatus =
        label(ScaledLayout, "LabelProcessingStatus", 160, 460, 1600, 240, "Arial", 26, ghostWhite);
    LabelProcessingStatus->SetHorzAlign(ui::TTextAlign::Center);
    LabelProcessingStatus->SetVertAlign(ui::TTextAlign::Leading);
    LabelProcessingStatus->SetWordWrap(true);
    LabelProcessing->SetVisible(false);
    LabelProcessingStatus->SetVisible(false);

    // The mode bar is parked above the visible area until the mode update slides it in.
    ImageModeBar = new ui::TImage(ScaledLayout, QStringLiteral("ImageModeBar"));
    ImageModeBar->SetBounds(0, -182, 1920, 182);

    // The screens, one struct of controls each.
    MainBars = CreateMainBars({ScaledLayout, ImageModeBar, LabelProcessing, LabelProcessingStatus, this});
    // The screens of the one list.
    ScreenHost = std::make_unique<tFormScreenHost>(*this);
    Screens = CreateScreens();
    for (const std::unique_ptr<tScreen>& screen : Screens)
        screen->Create(*ScreenHost);
    if (auto* overlay = FindScreen<tSortOverlayScreen>())
        SortOverlay = overlay->Controls();
    if (auto* overlay = FindScreen<tMediaTypeOverlayScreen>())
        MediaTypeOverlay = overlay->Controls();
    if (auto* wall = FindScreen<tCoverWallScreen>())
        wall->UseDetailsTimer(TimerShowDetails);
    if (auto* details = FindScreen<tDetailsPanelScreen>())
        details->UseTimer(TimerShowDetails);
    if (auto* saver = FindScreen<tFanArtScreenSaver>())
        saver->RunBy(TimerSlideShow);

    Rectangle_Backdrop = new ui::TRectangle(ScaledLayout, QStringLiteral("Rectangle_Backdrop"));
    Rectangle_Backdrop->SetBounds(0, 0, 1920, 1080);
    Rectangle_Backdrop->SetFillColor(Qt::black);
    Rectangle_Backdrop->SetStrokeNone();
    Rectangle_Backdrop->SetVisible(false);

    // The screens over the backdrop (the settings overlay).
    for (std::unique_ptr<tScreen>& screen : CreateScreensAboveBackdrop(*this)) {
        screen->Create(*ScreenHost);
        Screens.push_back(std::move(screen));
    }

    // Off until the end of the first show starts it.
    TimerCheckForUpdates = new ui::TTimer(this, QStringLiteral("TimerCheckForUpdates"));
    TimerCheckForUpdates->SetEnabled(false);
    TimerCheckForUpdates->SetInterval(UpdateTimerIntervals().First);
    // The first tick ends start-up: from then on an inserted disc plays.
    TimerCheckForUpdates->OnTimer = [this](ui::TTimer*) {
        StartupFinished = true;
        TimerCheckForUpdatesTimer(*this);
    };
}

void TForm1::CreateTimers()
{
    TimerClock = KeysTimer("TimerClock", 100, true);
    TimerShowDetails = KeysTimer("TimerShowDetails", 5000, false);
    TimerShowDetails->OnTimer = [](ui::TTimer*) { Views().TimerShowDetails(); };
    TimerSlideShow = KeysTimer("TimerSlideShow", 1000, false);
    Timer_HideCursor = KeysTimer("Timer_HideCursor", 10000, false);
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
