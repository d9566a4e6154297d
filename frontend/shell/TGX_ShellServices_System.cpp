// Control of programs and of the system, and the database and translation loaders, as this
// system implements them.
#include "frontend/shell/TGX_ShellServices_Wiring.h"

#include "frontend/shell/TGX_ProgControl.h"

#include "frontend/data/TGX_Languages.h"
#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/media/TGX_PlayClickLogic.h"
#include "frontend/media/TGX_MusicQueue.h"
#include "platform/Network.h"
#include "platform/Processes.h"
#include "platform/SystemInfo.h"
#include "platform/WindowRegistry.h"

#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_MainVars.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"
#include "platform/ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <atomic>

namespace {
// The database threads started here (they delete themselves once done).
QMutex g_dbThreadsLock;
QList<QPointer<QThread>> g_dbThreads;

void Track(QThread* thread)
{
    QMutexLocker lock(&g_dbThreadsLock);
    g_dbThreads.removeAll(nullptr);
    g_dbThreads.append(thread);
}
} // namespace

bool WaitForDatabaseThreads(int TimeoutMs)
{
    QList<QPointer<QThread>> threads;
    {
        QMutexLocker lock(&g_dbThreadsLock);
        threads = g_dbThreads;
    }
    QElapsedTimer clock;
    clock.start();
    // The movie database keeps count of its own loads and saves.
    bool all = WaitForMovieDBThreads(TimeoutMs);
    all = WaitForMusicDBSaves(int(std::max<qint64>(0, TimeoutMs - clock.elapsed()))) && all;
    if (!all)
        AppendString(ErrorLogFile.isEmpty() ? ProgramDir() + QStringLiteral("TGX_ErrorLog.txt") : ErrorLogFile,
            QStringLiteral("[WaitForDatabaseThreads] A database thread was still running after ") +
                QString::number(TimeoutMs) + QStringLiteral(" ms"));
    for (const QPointer<QThread>& t : threads) {
        if (!t)
            continue;
        const qint64 left = std::max<qint64>(0, TimeoutMs - clock.elapsed());
        if (!t->wait(QDeadlineTimer(left))) {
            all = false;
            AppendString(ErrorLogFile.isEmpty() ? ProgramDir() + QStringLiteral("TGX_ErrorLog.txt") : ErrorLogFile,
                QStringLiteral("[WaitForDatabaseThreads] A database thread was still running after ") +
                    QString::number(TimeoutMs) + QStringLiteral(" ms"));
        }
    }
    return all;
}

void CloseProgNameSafe(const QString& Name) { CloseProgName(Name); }

namespace {

class tSystemControl final : public tSystemService
{
public:
    void CloseProgName(const QString& Name) override { ::CloseProgName(Name); }
    bool IsProgNameRunning(const QString& Name) override { return ::IsProgNameRunning(Name); }
    bool ProcessExists(const QString& ExeFileName) override { return ::ProcessExists(ExeFileName); }
    quint32 ExecNewProcess(const QString& Program, const QString& Command) override
    {
        return ::ExecNewProcess(Program, Command, false, false, true);
    }
    quint32 StartProgram(const QString& Program, const QStringList& Arguments, bool Wait) override
    {
        if (!Wait)
            return QProcess::startDetached(Program, Arguments) ? 0 : 99;
        QProcess p;
        p.start(Program, Arguments);
        if (!p.waitForStarted(5000))
            return 99;
        // The UI stays alive while the program runs; closing the front end stops waiting.
        while (p.state() != QProcess::NotRunning && !Closing) {
            Pump();
            p.waitForFinished(10);
        }
        if (p.state() != QProcess::NotRunning)
            return 99;
        return p.exitStatus() == QProcess::NormalExit ? static_cast<quint32>(p.exitCode()) : 111;
    }
    QString StartPlayer(const tPlayerRun& Run) override
    {
        // What the player writes (its error output, or its own log) goes to a temporary file,
        // read back when it ends at once and unlinked while it plays on: never a pipe that would
        // break when this program ends first.
        QTemporaryFile said(QDir::tempPath() + QStringLiteral("/tgx-player-XXXXXX.txt"));
        if (!said.open())
            return QStringLiteral("No temporary file for the player's messages: ") + said.errorString();
        auto* p = new QProcess;
        p->setStandardInputFile(QProcess::nullDevice());
        p->setStandardOutputFile(QProcess::nullDevice());
        QStringList args = Run.Arguments;
        if (Run.LogOption.isEmpty()) {
            p->setStandardErrorFile(said.fileName());
        } else {
            p->setStandardErrorFile(QProcess::nullDevice());
            args.prepend(Run.LogOption + said.fileName());
        }
        p->start(Run.Program, args);
        if (!p->waitForStarted(5000)) {
            const QString why = p->errorString();
            delete p;
            return why;
        }
        QElapsedTimer watch;
        watch.start();
        while (p->state() != QProcess::NotRunning && watch.elapsed() < Run.WatchMs && !Closing) {
            Pump();
            p->waitForFinished(10);
        }
        if (p->state() != QProcess::NotRunning) {
            // Still playing: the process object ends with the player. It is never deleted while the
            // player runs, which would stop the player with this program.
            player_ = p;
            QObject::connect(p, &QProcess::finished, p, [p, ended = Run.Ended] {
                p->deleteLater();
                if (ended)
                    ended();
            });
            said.remove(); // the player keeps writing to the unlinked file
            return QString();
        }
        said.seek(0);
        QByteArray output = said.read(256 * 1024);
        if (!said.atEnd()) {
            // a long log: its last part holds the reason it ended
            said.seek(std::max<qint64>(0, said.size() - 128 * 1024));
            output += '\n' + said.readAll();
        }
        const QString why = PlayerFailureReason(p->exitStatus() != QProcess::NormalExit, p->exitCode(), output);
        delete p;
        return why;
    }
    bool PlayerRunning() override { return player_ && player_->state() != QProcess::NotRunning; }
    bool KeepPCAwake(bool KeepAwake) override { return ::KeepPCAwake(KeepAwake); }
    int NetShareDisconnect(const QString& RemotePath) override { return ::NetShareDisconnect(RemotePath); }
    void TerminateApplication() override { QCoreApplication::quit(); }

private:
    QPointer<QProcess> player_; // the last player that ran on past its first moments
};

// The loader and save threads start themselves and free themselves when done.
class tDatabaseThreads final : public tDatabaseService
{
public:
    void StartMovieDBLoader() override { new BGLoadMovieDB(); }
    // the queue refers to the library it was filled from
    void StartMusicDBLoader() override
    {
        ClearMediaPlayerQueue();
        Track(new BGLoadMusicDB());
    }
    void StartTranslationLoader() override { LoadTranslations::Start(QString()); }
    void UpdateLocalMovieDB() override { new ::UpdateLocalMovieDB(); }
};

} // namespace

std::unique_ptr<tSystemService> NewSystemService() { return std::make_unique<tSystemControl>(); }
std::unique_ptr<tDatabaseService> NewDatabaseService() { return std::make_unique<tDatabaseThreads>(); }
