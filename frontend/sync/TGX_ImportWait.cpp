// The sync's wait for its import.
#include "frontend/sync/TGX_ImportWait.h"

#include "frontend/sync/TGX_SyncMovies.h"
#include "frontend/sync/TGX_XMLImport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

QString TargetOf(const QString& msg)
{
    const int eq = msg.indexOf('=');
    return eq < 0 ? msg : msg.left(eq);
}

bool Throttled(const QString& target)
{
    return target == QLatin1String("LabelProcessingStatus") || target == QLatin1String("LabelTotalTitles");
}

} // namespace

TImportStatusThrottle::TImportStatusThrottle(tShow show, int intervalMs, tClock clock)
    : show_(std::move(show)), interval_(intervalMs), clock_(std::move(clock))
{
}

int TImportStatusThrottle::Take(const QString& msg)
{
    const QString target = TargetOf(msg);
    if (!Throttled(target)) {
        Flush(true);
        show_(msg);
        return -1;
    }
    const qint64 now = clock_();
    const auto last = shownAt_.constFind(target);
    if (last == shownAt_.constEnd() || now - *last >= interval_) {
        heldOrder_.removeOne(target);
        held_.remove(target);
        shownAt_[target] = now;
        show_(msg);
    } else {
        if (!held_.contains(target)) heldOrder_.append(target);
        held_[target] = msg;
    }
    return Due();
}

int TImportStatusThrottle::Flush(bool force)
{
    const qint64 now = clock_();
    const QStringList order = heldOrder_;
    for (const QString& target : order) {
        if (!force && now - shownAt_.value(target) < interval_) continue;
        const QString msg = held_.take(target);
        heldOrder_.removeOne(target);
        shownAt_[target] = now;
        show_(msg);
    }
    return Due();
}

int TImportStatusThrottle::Due() const
{
    if (heldOrder_.isEmpty()) return -1;
    const qint64 now = clock_();
    qint64 due = -1;
    for (const QString& target : heldOrder_) {
        const qint64 left = std::max<qint64>(0, shownAt_.value(target) + interval_ - now);
        if (due < 0 || left < due) due = left;
    }
    return int(due);
}

void RunImportAndWait(const std::function<void(const QString&)>& forward)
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
    auto schedule = [](Wait& w, int due) {
        if (due >= 0 && w.timer && !w.timer->isActive()) w.timer->start(due);
    };
    QObject::connect(&timer, &QTimer::timeout, [wait, schedule] { schedule(*wait, wait->throttle->Flush(false)); });

    MMXMLParsingRunning = true;
    new Parse_MM_XML([wait, forward, run, schedule](const QString& msg) {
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
    });
    if (MMXMLParsingRunning) loop.exec();
    timer.stop();
    wait->loop = nullptr;
    wait->timer = nullptr;
}
