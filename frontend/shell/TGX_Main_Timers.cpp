// The main form's timers (the clock, the cursor hiding, the idle timers) and the receiver of
// the worker threads' "Target=Value" messages.
#include "frontend/shell/TGX_Main.h"
#include "frontend/views/common/TGX_TitleCounter.h"

#include "frontend/shell/TGX_ClockTick.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/sync/TGX_QHBSync.h"
#include "frontend/sync/TGX_SyncMovies.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"
#include "frontend/views/music/NowPlayingScreen.h"
#include "frontend/shell/TGX_TitlePlay.h"
#include "frontend/views/overlays/SearchOverlay.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QKeyEvent>
#include <QLocale>
#include <QThread>
#include <QTimer>
#include <QTime>

namespace {

// The locale's long time format without a time-zone mark.
QString LocaleTimeText(const QTime& t)
{
    const QLocale locale = QLocale::system();
    QString fmt = locale.timeFormat(QLocale::LongFormat);
    fmt.remove(QStringLiteral(" t"));
    fmt.remove(QLatin1Char('t'));
    return locale.toString(t, fmt.trimmed());
}

void LogUnhandled(const QString& header, const QString& Msg)
{
    try {
        CreateOwnerOnlyFolder(ProgramDir() + QStringLiteral("Logs"));
        AppendString(ProgramDir() + QStringLiteral("Logs/TGX Thread Error Log.txt"), header);
        AppendString(ProgramDir() + QStringLiteral("Logs/TGX Thread Error Log.txt"), LogSafeText(Msg));
    } catch (...) {
    }
    ShowMessage(header + QStringLiteral("\r\n") + Msg);
}

} // namespace

int NextClockTickMs(bool SearchTextShown, qint64 NowMs)
{
    if (SearchTextShown)
        return kClockSearchTickMs;
    // Time-zone offsets are whole seconds, so local and universal seconds turn together. The
    // timer may fire up to a twentieth of its interval early (a coarse timer, woken with
    // others): aimed further past the second than that, it does not wake just before the
    // second turns, only to wake again just after.
    constexpr int kAfterTheSecondMs = 60;
    return int(1000 - ((NowMs % 1000) + 1000) % 1000) + kAfterTheSecondMs;
}

void ScheduleClockTick(TForm1& Form)
{
    ui::TTimer* timer = Form.TimerClock;
    if (!timer || !timer->Enabled())
        return;
    const auto* overlay = Form.FindScreen<tSearchOverlayScreen>();
    const ui::TControl* search = overlay ? overlay->Controls().LabelSearchStr : nullptr;
    const bool shown = search && search->isVisible();
    if (shown && timer->Interval() == kClockSearchTickMs)
        return;
    timer->SetInterval(NextClockTickMs(shown, QDateTime::currentMSecsSinceEpoch()));
}

ui::TTimer* TForm1::KeysTimer(const char* name, int intervalMs, bool enabled)
{
    auto* t = new ui::TTimer(this, QLatin1String(name));
    t->SetEnabled(false);
    t->SetInterval(intervalMs);
    t->SetEnabled(enabled);
    return t;
}

bool TForm1::WireKeysAndInput()
{
    OnKeyDown = [this](QKeyEvent* e) { KeyPressAdapter(e); };
    // A key's release ends the search field's key (a held key repeats its press alone).
    OnKeyUp = [this](QKeyEvent* e) {
        if (e->isAutoRepeat())
            return;
        if (auto* search = FindScreen<tSearchOverlayScreen>())
            search->EditKeyUp();
    };
    OnMouseMove = [this](const QPointF& p) { FormMouseMove(this, 0, p.x(), p.y()); };
    TimerClock->OnTimer = [this](ui::TTimer*) { TimerClockTimer(TimerClock); };
    Timer_HideCursor->OnTimer = [this](ui::TTimer*) { Timer_HideCursorTimer(Timer_HideCursor); };
    // the controller sync client runs the tick and the retry on the form's timers
    if (auto* client = dynamic_cast<tQHBSyncClient*>(&ControllerSync()))
        client->AttachTimers(Timer_QHBSync, Timer_RetryQHBSync);
    Timer_WOLTimeout->OnTimer = [this](ui::TTimer*) { tTitlePlay(*this).Timer_WOLTimeoutTimer(Timer_WOLTimeout); };
    InstallPointerFilter(this);
    ConnectDesktopEvents(this);
    return true;
}

void TForm1::TimerClockTimer(QObject* /*Sender*/)
{
    try {
        // The controls are the form's own, not looked up by name.
        if (Settings.ShowClock) {
            if (ui::TLabel* clock = MainBars.LabelClock)
                clock->SetText(ClockText(LocaleTimeText(QTime::currentTime())));
        }
        const auto* overlay = FindScreen<tSearchOverlayScreen>();
        ui::TLabel* search = overlay ? overlay->Controls().LabelSearchStr : nullptr;
        if (search && search->isVisible() && KeyClock() > LastNumPress.Num[10].Time + kTypeAheadWindowDays) {
            if (search->Text().isEmpty()) {
                search->SetOpacity(0); // an empty text has nothing to fade out
            } else {
                for (int i = 9; i >= 0; --i) {
                    search->SetOpacity(i / 10.0);
                    Pump();
                }
            }
            search->SetVisible(false);
        }
        ScheduleClockTick(*this);
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[TimerClock] ") + FaultText(e));
    }
}

void TForm1::Timer_HideCursorTimer(QObject* /*Sender*/)
{
    try {
        if (KeysControlVisible(QStringLiteral("ImageScreenSaver1")) || MusicScreenSaverRunning ||
            LightsOutScreenSaverRunning) {
            if (ScaledLayout)
                ScaledLayout->setCursor(Qt::BlankCursor);
            Timer_HideCursor->SetEnabled(false);
        }
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[Timer_HideCursor] ") + FaultText(e));
    }
}

void TForm1::MouseClickResetsScreensavers()
{
    try {
        ui::TTimer* saver = nullptr;
        if (auto* nowPlaying = FindScreen<tNowPlayingScreen>())
            saver = nowPlaying->ScreenSaverTimer();
        TimerSlideShow->SetEnabled(false);
        if (saver)
            saver->SetEnabled(false);
        TimerSlideShow->SetEnabled(true);
        if (saver)
            saver->SetEnabled(true);
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[MouseClickResetsScreensavers] ") + FaultText(e));
    }
}

void TForm1::ThreadCallbackHandler(const QString& Msg)
{
    try {
        const tCallbackMessage m = SplitCallbackMessage(Msg);
        if (!m.Valid) {
            LogUnhandled(QStringLiteral("Unhandled Message received by Thread Callback Handler:"), Msg);
            return;
        }
        if (m.Target == QLatin1String("LabelTotalTitles") || m.Target == QLatin1String("LabelProcessingStatus")) {
            if (auto* label = Find<ui::TLabel>(m.Target))
                label->SetText(m.Value);
            if (m.Target == QLatin1String("LabelTotalTitles"))
                PlaceTitleCounter(LabelTitleNum, LabelTotalTitles, kStripTitleCounter);
            return;
        }
        if (m.Target == QLatin1String("MMXMLParsingRunning")) {
            MMXMLParsingRunning = CallbackBool(m.Value);
            return;
        }
        if (Msg != QLatin1String("MovieArtSyncInProgress=False")) {
            LogUnhandled(QStringLiteral("Unhandled Target/Value Message received by Thread Callback Handler:"), Msg);
            return;
        }

        // the art cache has finished
        MainScreen().UpdateIcons();
        if (!ArtCacheErrorLog)
            return;
        ShowArtCacheErrorPrompt = false;
        if (!ArtCacheErrorLog->isEmpty()) {
            QByteArray text;
            for (const QString& line : *ArtCacheErrorLog)
                text += LogSafeText(line).toUtf8() + "\r\n";
            CreateOwnerOnlyFolder(ProgramDir() + QStringLiteral("Logs"));
            AtomicWriteFile(ProgramDir() + QStringLiteral("Logs/TGX Art Caching Error Log.txt"), text);
            ShowArtCacheErrorPrompt = true;
            if (Row != RowSyncErrorPrompt && Row != RowSyncErrors)
                QueueArtCacheErrorPrompt();
        }
        MovieArtSyncInProgress = false;
        delete ArtCacheErrorLog;
        ArtCacheErrorLog = nullptr;
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[ThreadCallbackHandler] ") + FaultText(e));
    }
}

// The art cache's error prompt waits for the user's answer: it opens only from the main event
// loop once the window is shown, never inside another routine's wait (a sync that waits for
// its conversation, the start-up's user choice), which it would hold until it is answered.
void TForm1::QueueArtCacheErrorPrompt()
{
    QTimer::singleShot(200, this, [this] {
        if (!ShowArtCacheErrorPrompt || Closing)
            return;
        if (Startup || !FormVisible() || PumpDepth() > 0 || Row == RowSyncErrorPrompt || Row == RowSyncErrors ||
            Row == RowArtCacheErrorPrompt) {
            QueueArtCacheErrorPrompt();
            return;
        }
        ShowArtCacheErrorPrompt = false;
        TempRow = Row;
        SettingsIndex = 1;
        LibrarySync().ShowSyncErrorPrompt(QStringLiteral("ArtCache"));
        while (Row == RowArtCacheErrorPrompt) {
            SleepMs(10);
            if (Closing)
                return;
            Pump();
        }
        if (SettingsIndex == 0) {
            ShowErrorType = QStringLiteral("MovieArtCacheErrors");
            LibrarySync().ShowSyncErrors();
            while (Row == RowSyncErrors) {
                SleepMs(10);
                if (Closing)
                    return;
                Pump();
            }
        }
        Row = TempRow;
    });
}

void TForm1::QueueThreadCallback(const QString& Msg)
{
    QMetaObject::invokeMethod(
        this, [this, Msg] { ThreadCallbackHandler(Msg); }, Qt::QueuedConnection);
}

void TForm1::SyncThreadCallback(const QString& Msg)
{
    if (QThread::currentThread() == thread())
        ThreadCallbackHandler(Msg);
    else
        QMetaObject::invokeMethod(
            this, [this, Msg] { ThreadCallbackHandler(Msg); }, Qt::BlockingQueuedConnection);
}
