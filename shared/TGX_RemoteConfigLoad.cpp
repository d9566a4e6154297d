// The background load of the mapping: a worker thread reads the files into a record of its
// own and hands it to the thread that started it, where it becomes RemCon.
#include "shared/TGX_Types_RemoteControl.h"

#include "platform/Pump.h"

#include <QMetaObject>
#include <QThread>

namespace {

std::atomic<int> g_loadsPending{0};
// Raised by the test reset: a load started before it hands nothing over.
std::atomic<int> g_generation{0};

class tRemoteConfigLoader final : public QThread
{
public:
    tRemoteConfigLoader(QString folder, std::function<void(const QString&)> logFault)
        : folder_(std::move(folder)), logFault_(std::move(logFault)), generation_(g_generation.load())
    {
        // Lives in the starting thread: the hand-over below and the deletion run there, in
        // that order (both are queued events of that thread).
        connect(this, &QThread::finished, this, &QObject::deleteLater);
    }

protected:
    void run() override
    {
        QStringList faults;
        TRemoteControl loaded = ReadRemoteConfig(folder_, &faults);
        QMetaObject::invokeMethod(
            this,
            [loaded = std::move(loaded), faults = std::move(faults), log = logFault_, generation = generation_]() mutable {
                if (generation != g_generation.load()) return;
                RemCon = std::move(loaded);
                g_loadsPending.fetch_sub(1);
                if (log)
                    for (const QString& line : faults) log(line);
            },
            Qt::QueuedConnection);
    }

private:
    QString folder_;
    std::function<void(const QString&)> logFault_;
    int generation_;
};

} // namespace

void BGLoadRemoteConfig(const QString& Folder, std::function<void(const QString&)> LogFault)
{
    g_loadsPending.fetch_add(1);
    (new tRemoteConfigLoader(Folder, std::move(LogFault)))->start();
}

bool RemoteConfigLoaded() { return g_loadsPending.load() == 0; }

bool WaitForRemoteConfig(int TimeoutMs)
{
    return RemoteConfigLoaded() || WaitUntil([] { return RemoteConfigLoaded(); }, 5, TimeoutMs);
}

void ResetRemoteControlGlobals()
{
    RemCon = TRemoteControl();
    EdtRemCon = TRemoteControl();
    KEY_MAP.clear();
    g_generation.fetch_add(1);
    g_loadsPending.store(0);
}
