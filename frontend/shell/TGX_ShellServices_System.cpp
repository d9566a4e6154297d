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
#include <memory>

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
        // What the player writes (its error output, or its own log) goes to a file of its own,
        // never a pipe that would break when this program ends first. The file stays while the
        // player runs (mpv writes its log by the file's name), is read once it has ended and
        // goes with the process object.
        auto* p = new QProcess;
        auto* said = new QTemporaryFile(QDir::tempPath() + QStringLiteral("/tgx-player-XXXXXX.txt"), p);
        if (!said->open()) {
            const QString why = QStringLiteral("No temporary file for the player's messages: ") + said->errorString();
            delete p;
            return why;
        }
        p->setStandardInputFile(QProcess::nullDevice());
        p->setStandardOutputFile(QProcess::nullDevice());
        QStringList args = Run.Arguments;
        if (Run.LogOption.isEmpty()) {
            p->setStandardErrorFile(said->fileName());
        } else {
            p->setStandardErrorFile(QProcess::nullDevice());
            args.prepend(Run.LogOption + said->fileName());
        }
        p->start(Run.Program, args);
        if (!p->waitForStarted(5000)) {
            const QString why = p->errorString();
            delete p;
            return why;
        }
        // The process object ends with the player: it is never deleted while the player runs,
        // which would stop the player with this program.
        const auto last = last_;
        last->Process = p;
        last->Failure.clear();
        last->ControlSocket = Run.ControlSocket;
        last->Foreground = Run.Foreground;
        QObject::connect(p, &QProcess::finished, p, [p, said, last, ended = Run.Ended] {
            const QString why = PlayerFailureReason(p->exitStatus() != QProcess::NormalExit, p->exitCode(), WhatItSaid(*said));
            if (last->Process == p) {
                last->Failure = why;
                last->ControlSocket.clear();
            }
            p->deleteLater();
            if (ended)
                ended(why);
        });
        return QString();
    }
    bool PlayerRunning() override { return last_->Process && last_->Process->state() != QProcess::NotRunning; }
    bool ForegroundPlayerRunning() override { return PlayerRunning() && last_->Foreground; }
    QString PlayerFailure() override { return PlayerRunning() ? QString() : last_->Failure; }
    QString PlayerControlSocket() override { return PlayerRunning() ? last_->ControlSocket : QString(); }
    bool KeepPCAwake(bool KeepAwake) override { return ::KeepPCAwake(KeepAwake); }
    int NetShareDisconnect(const QString& RemotePath) override { return ::NetShareDisconnect(RemotePath); }
    void TerminateApplication() override { QCoreApplication::quit(); }

private:
    // What the player started last has said, kept apart from this object for the end of a
    // player that outlives it.
    struct tLastPlayer
    {
        QPointer<QProcess> Process;
        QString Failure, ControlSocket;
        bool Foreground = false;
    };
    std::shared_ptr<tLastPlayer> last_ = std::make_shared<tLastPlayer>();

    // What a player wrote: all of a short text; of a long log its start and its last part,
    // which holds the reason it ended.
    static QByteArray WhatItSaid(QTemporaryFile& said)
    {
        said.seek(0);
        QByteArray output = said.read(256 * 1024);
        if (!said.atEnd()) {
            said.seek(std::max<qint64>(0, said.size() - 128 * 1024));
            output += '\n' + said.readAll();
        }
        return output;
    }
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
