// Stand-ins for the subsystems still to come (the controller share and artwork cache): each
// routine writes its first call to the debug log and gives the answer that changes nothing.
#include "frontend/shell/TGX_ShellServices_Wiring.h"

#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MovieArtService.h"
#include "frontend/data/TGX_Vars.h"
#include "shared/TGX_Logging.h"

#include <QMutexLocker>

void tNotYetLog::Note(const QString& Routine)
{
    // A call made before the debug log is open is noted at the next call instead.
    if (!DebugLogging || DebugLogFile.isEmpty())
        return;
    {
        QMutexLocker l(&lock_);
        if (logged_.contains(Routine))
            return;
        logged_.insert(Routine);
    }
    DebugLogWrite(Routine + QStringLiteral(" is not available yet"), QString(), false);
}

namespace {

class tStandIn
{
public:
    explicit tStandIn(tNotYetLog& Log) : log_(Log) {}

protected:
    void NotYet(const char* Routine) { log_.Note(QString::fromLatin1(Routine)); }
    void NotYet(const QString& Routine) { log_.Note(Routine); }

private:
    tNotYetLog& log_;
};

// The share and the artwork cache come with their own issue: the runs end at once, so the
// icon bar and the exit panel do not wait for them.
class tStandInMovieArt final : public tMovieArtService, tStandIn
{
public:
    using tStandIn::tStandIn;
    void ConnectToQHBShare() override { NotYet("ConnectToQHBShare"); }
    void StartArtCacheListing() override { NotYet("GetSubDirectoryInfo"); }
    void StartUpdateMovieArt() override
    {
        NotYet("UpdateMovieArt");
        MovieArtSyncInProgress = false;
    }
    void StartUpdateChangedMovieArt(const QList<tTitle>&) override
    {
        NotYet("UpdateChangedMovieArt");
        MovieArtSyncInProgress = false;
    }
};

} // namespace

std::unique_ptr<tMovieArtService> NewStandInMovieArt(tNotYetLog& Log)
{
    return std::make_unique<tStandInMovieArt>(Log);
}
