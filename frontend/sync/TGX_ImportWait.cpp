// The sync's wait for its import.
#include "frontend/sync/TGX_ImportWait.h"

#include "frontend/sync/TGX_SyncMovies.h"
#include "frontend/sync/TGX_XMLImport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <utility>

namespace {

// The throttled targets, in the order of their slots.
constexpr QLatin1StringView kThrottled[] = {QLatin1StringView("LabelProcessingStatus"), QLatin1StringView("LabelTotalTitles")};

// True when msg is a text of target: the target is what comes before its first '='. Where
// the '=' stands tells the targets apart before any character is compared.
bool OfTarget(const QString& msg, QLatin1StringView target)
{
    const qsizetype n = target.size();
    if (msg.size() < n || (msg.size() > n && msg.at(n) != QLatin1Char('='))) return false;
    const char16_t* m = reinterpret_cast<const char16_t*>(msg.constData());
    const char* t = target.data();
    for (qsizetype i = 0; i < n; ++i)
        if (m[i] != char16_t(uchar(t[i]))) return false;
    return true;
}

// The slot of msg's throttled target, or -1.
int ThrottledTarget(const QString& msg)
{
    for (int i = 0; i < int(std::size(kThrottled)); ++i)
        if (OfTarget(msg, kThrottled[i])) return i;
    return -1;
}

} // namespace

TImportStatusThrottle::TImportStatusThrottle(tShow show, int intervalMs, tClock clock)
    : show_(std::move(show)), interval_(intervalMs), clock_(std::move(clock))
{
}

TImportStatusThrottle::Slot* TImportStatusThrottle::SlotOf(const QString& msg)
{
    static_assert(std::size(kThrottled) == kSlots);
    const int i = ThrottledTarget(msg);
    return i >= 0 ? &slots_[i] : nullptr;
}

void TImportStatusThrottle::Show(Slot& s, qint64 now)
{
    s.held = false;
    s.shown = true;
    s.shownAt = now;
    const QString msg = std::exchange(s.text, QString());
    show_(msg);
}

int TImportStatusThrottle::Take(const QString& msg)
{
    Slot* s = SlotOf(msg);
    if (!s) {
        Flush(true);
        show_(msg);
        return -1;
    }
    const qint64 now = clock_();
    if (!s->shown || now - s->shownAt >= interval_) {
        s->text = msg;
        Show(*s, now); // a held text of the same target is dropped
    } else {
        s->held = true;
        s->text = msg;
        s->heldOrder = ++heldCount_;
    }
    return Due(now);
}

int TImportStatusThrottle::Flush(bool force)
{
    const qint64 now = clock_();
    // the held texts in the order they came (a replaced text counts as coming with its replacement)
    Slot* order[kSlots];
    int n = 0;
    for (Slot& s : slots_)
        if (s.held) order[n++] = &s;
    std::sort(order, order + n, [](const Slot* a, const Slot* b) { return a->heldOrder < b->heldOrder; });
    for (int i = 0; i < n; ++i) {
        if (!force && now - order[i]->shownAt < interval_) continue;
        Show(*order[i], now);
    }
    return Due(now);
}

int TImportStatusThrottle::Due(qint64 now) const
{
    qint64 due = -1;
    for (const Slot& s : slots_) {
        if (!s.held) continue;
        const qint64 left = std::max<qint64>(0, s.shownAt + interval_ - now);
        if (due < 0 || left < due) due = left;
    }
    return int(due);
}

bool RunImportAndWait(const std::function<void(const QString&)>& forward)
{
    // The import repeats its end message for about a second after its run; a sync that
    // starts sooner must not take those late messages of the previous import for its own.
    static std::atomic<int> importRun{0};
    const int run = ++importRun;

    struct Wait
    {
        QEventLoop* loop = nullptr; // null once the wait is over
        QTimer* timer = nullptr;
        std::unique_ptr<TImportStatusThrottle> throttle;
    };
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto wait = std::make_shared<Wait>();
    wait->loop = &loop;
    wait->timer = &timer;
    wait->throttle = std::make_unique<TImportStatusThrottle>(forward, kImportStatusIntervalMs, [clock] { return clock->elapsed(); });
    // The timer fires when the first held text is due; a running timer is moved only to an
    // earlier time.
    auto schedule = [](Wait& w, int due) {
        if (due < 0 || !w.timer) return;
        if (!w.timer->isActive() || w.timer->remainingTime() > due) w.timer->start(due);
    };
    QObject::connect(&timer, &QTimer::timeout, [wait, schedule] { schedule(*wait, wait->throttle->Flush(false)); });

    MMXMLParsingRunning = true;
    // Of the status texts that come between two hand-overs only the latest of each target
    // reaches the main thread, at the throttle's pace; the other texts come at once.
    const tImportMessagePace pace{ThrottledTarget, kImportStatusIntervalMs};
    const QPointer<Parse_MM_XML> import = new Parse_MM_XML([wait, forward, run, schedule](const QString& msg) {
        if (run != importRun.load()) return;
        if (!wait->loop) {
            forward(msg);
            return;
        }
        if (msg == QLatin1String("MMXMLParsingRunning=False")) {
            wait->throttle->Flush(true);
            MMXMLParsingRunning = false;
            forward(msg);
            wait->loop->quit();
            return;
        }
        schedule(*wait, wait->throttle->Take(msg));
    },
        pace);
    if (MMXMLParsingRunning) loop.exec();
    timer.stop();
    wait->loop = nullptr;
    wait->timer = nullptr;
    if (!MMXMLParsingRunning) return true;
    // The wait ended before the import's end message: the program is closing (its message
    // loop ends every wait). The import stops before its next folder, and its thread is
    // joined here, before anything it works on can go.
    if (import) {
        import->RequestStop();
        import->wait();
    }
    MMXMLParsingRunning = false;
    return false;
}
