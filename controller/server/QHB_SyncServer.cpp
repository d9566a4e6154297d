#include "controller/server/QHB_SyncServer.h"
#include "controller/core/QHB_Changes.h"
#include "controller/core/QHB_Console.h"
#include "controller/core/QHB_Databases.h"
#include "controller/core/QHB_DebugLog.h"
#include "controller/core/QHB_Upgrade.h"
#include "controller/core/QHB_Vars.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "controller/server/QHB_Requests.h"
#include "platform/Exceptions.h"
#include "shared/TGX_TypeDescriptors.h"
#include "shared/TGX_UserDB.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QtEndian>

#include <climits>

struct TSyncServer::tClient
{
    TTcpConnection& Connection;
    QString ClientID;
    QElapsedTimer Life;    // since the connection was accepted
    bool Known = false;    // this PC, or a peer that synced before
    bool Spoke = false;    // a whole line came
    bool Uploaded = false; // its user-database upload was taken
    bool Merged = false;   // an upload brought watch events: the push to My Movies is due

    bool send(const QString& line) { return Connection.Write(line.toLatin1() + "\r\n"); }
    bool sendStream(const QByteArray& bytes)
    {
        char count[4];
        qToBigEndian<qint32>(qint32(bytes.size()), count);
        return Connection.Write(QByteArray(count, 4)) && Connection.Write(bytes);
    }
};

namespace {

const QString DQ = QStringLiteral("\"");

template <class T>
QByteArray encode(const T& value, quint16 version)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    TQueltDynamic::WriteTo(buf, value, TypeInfo<T>(), version);
    return bytes;
}

template <class T>
bool decode(const QByteArray& bytes, T& value, quint16 version)
{
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    try {
        return TQueltDynamic::ReadFrom(buf, value, TypeInfo<T>(), version);
    } catch (const std::exception&) {
        return false;
    }
}

// A user-database upload of version 8, else 7 or 6 (converted, with the console line); an
// empty one when no version reads.
tUserDB decodeUpload(const QByteArray& bytes)
{
    tUserDB upload;
    if (decode(bytes, upload, cUserDBVersion)) return upload;
    tUserDBv7 v7;
    if (decode(bytes, v7, cUserDBVersionV7)) {
        ConvertUserDB(v7, upload, cNoCatRestrictingLoader, cNoCatBlockingLoader, cNoCatUnblockingLoader);
        ConsoleLine(QStringLiteral("Upgraded format from v7 to v8"));
        return upload;
    }
    tUserDBv6 v6;
    if (decode(bytes, v6, cUserDBVersionV6)) {
        ConvertUserDB(v6, upload, cNoCatRestrictingLoader, cNoCatBlockingLoader, cNoCatUnblockingLoader);
        ConsoleLine(QStringLiteral("Upgraded format from v6 to v8"));
        return upload;
    }
    return tUserDB();
}

// A copy of a live database taken under DatabaseLock. Qt's containers share their data until
// one side changes, so the copy costs next to nothing and holds the lock for a moment only;
// the copy is then serialised without the lock (several replies at once, each on its own
// thread), and what the main thread changes meanwhile does not reach it.
template <class T>
T snapshotOf(const T& live)
{
    QMutexLocker lock(&DatabaseLock);
    return live;
}

} // namespace

TSyncServer::TSyncServer(QString Greeting, tSyncServerHooks Hooks, tSyncServerLimits Limits)
    : greeting_(std::move(Greeting)), hooks_(std::move(Hooks)), limits_(Limits),
      budget_(Limits.MaxUploadBytesInFlight, Limits.MaxUploadBytesPerPeer, Limits.UploadBytesKeptForKnown)
{
    tTcpServerLimits tcp;
    tcp.MaxConnections = limits_.MaxConnections;
    tcp.MaxPerPeer = limits_.MaxPerPeer;
    tcp.ReservedForThisPC = limits_.ReservedForThisPC;
    tcp.MaxAtWork = limits_.MaxAtWork;
    tcp.AtWorkKeptForKnown = limits_.AtWorkKeptForKnown;
    TTcpServer::tSteps steps;
    steps.Connected = [this](TTcpConnection& c) { return connected(c); };
    steps.Step = [this](TTcpConnection& c) { return step(c); };
    steps.Ended = [this](TTcpConnection& c) { ended(c); };
    tcp_ = std::make_unique<TTcpServer>(std::move(steps), tcp, [](const QString& Peer, const QString& Reason) {
        const QString line = QStringLiteral("[REFUSED] Connection from ") + Peer + QStringLiteral(": ") + Reason;
        ConsoleLine(line);
        WriteDebugLog(ConsoleText(line)); });
}

int TSyncServer::within(const tClient& Client, int Ms) const
{
    const qint64 left = std::max<qint64>(0, limits_.ConversationMs - Client.Life.elapsed());
    return int(std::min<qint64>(Ms < 0 ? INT_MAX : Ms, left));
}

void TSyncServer::synced(tClient& Client)
{
    if (!Client.Uploaded) return;
    Client.Known = true;
    tcp_->RememberPeer(Client.Connection.PeerAddress());
}

TSyncServer::~TSyncServer() { Stop(); }

bool TSyncServer::Start(quint16 Port, QString* Error) { return tcp_->Listen(Port, Error); }
quint16 TSyncServer::Port() const { return tcp_->Port(); }
void TSyncServer::Stop() { tcp_->Stop(); }
int TSyncServer::ConnectionCount() const { return tcp_->ConnectionCount(); }

bool TSyncServer::KnownPeer(const QString& Address) const { return tcp_->KnownPeer(Address); }

bool TSyncServer::FullExportRunning()
{
    return TGXME.ExportRunning && (!TGXME.ChangesOnly || QHB.FirstExportRunning) && !QHB.WaitingForNextRun;
}

quint16 TSyncServer::DefaultPort()
{
    bool ok = false;
    const uint port = qEnvironmentVariable("TGX_QHB_PORT").toUInt(&ok);
    return ok && port > 0 && port < 65536 ? quint16(port) : quint16(1031);
}

std::shared_ptr<TSyncServer::tClient> TSyncServer::clientOf(TTcpConnection& Connection)
{
    const auto* client = std::any_cast<std::shared_ptr<tClient>>(&Connection.Context);
    return client ? *client : nullptr;
}

bool TSyncServer::connected(TTcpConnection& Connection)
{
    auto client = std::make_shared<tClient>(tClient{Connection, Connection.PeerAddress() + QLatin1Char(':') + QString::number(Connection.PeerPort()), {}});
    client->Life.start();
    client->Known = Connection.PeerKind() == tPeerKind::ThisPC || tcp_->KnownPeer(Connection.PeerAddress());
    Connection.Context = client;
    Connection.SetWriteTimeout(limits_.StallMs);
    // Reading and sending alike end with the conversation's time.
    Connection.SetDeadline(limits_.ConversationMs);
    IdTCPServerConnect(*client);
    return awaitNext(*client);
}

bool TSyncServer::step(TTcpConnection& Connection)
{
    const auto client = clientOf(Connection);
    if (!client) return false;
    try {
        if (!IdTCPServerExecute(*client)) return false;
    } catch (const std::exception& e) {
        // A step that fails ends this connection only.
        WriteDebugLog(FormatFault(QStringLiteral("IdTCPServerExecute"), e) + QStringLiteral(" (Client ") + client->ClientID + QLatin1Char(')'));
        return false;
    }
    return awaitNext(*client);
}

void TSyncServer::ended(TTcpConnection& Connection)
{
    const auto client = clientOf(Connection);
    if (!client) return;
    if (within(*client, -1) <= 0)
        ConsoleLine(QStringLiteral("[ERROR]  Client ") + client->ClientID + QStringLiteral(" reached the time limit of a connection"));
    IdTCPServerDisconnect(*client);
}

bool TSyncServer::awaitNext(tClient& Client)
{
    if (within(Client, -1) <= 0) return false;
    TSessionID session;
    if (sessions_.Get(Client.ClientID, session) && (session.ReceivingUpgrade || session.ReceivingUpdates)) {
        // An upload follows its ready line at once.
        Client.Connection.AwaitBytes(within(Client, limits_.StallMs));
        return true;
    }
    // A peer may think before its next line, but once a line starts it must end within a few
    // seconds: a byte now and then holds no place. A new peer's first line must have come
    // within a few seconds of its connect (front ends send theirs at once). Whoever the peer
    // is, a connection silent for the idle time ends.
    const int firstLeft = Client.Spoke || Client.Known ? -1 : int(std::max<qint64>(0, limits_.FirstLineMs - Client.Life.elapsed()));
    const int idle = firstLeft < 0 ? within(Client, limits_.IdleMs) : std::min(within(Client, limits_.IdleMs), firstLeft);
    Client.Connection.AwaitLine(limits_.MaxLineBytes, idle, within(Client, limits_.LineMs), firstLeft);
    return true;
}

void TSyncServer::IdTCPServerConnect(tClient& Client)
{
    sessions_.FindSession(Client.ClientID, true, false);
    ConsoleEmptyLine();
    ConsoleLine(QStringLiteral("Received a Client Connection Request from ") + Client.ClientID);
    Client.send(greeting_);
}

void TSyncServer::IdTCPServerDisconnect(tClient& Client)
{
    sessions_.FindSession(Client.ClientID, false, true);
    ConsoleLine(QStringLiteral("Disconnected from Client ") + Client.ClientID);
    // Only a conversation that brought watch events has anything to push to My Movies.
    if (Client.Merged && hooks_.ClientDisconnected) hooks_.ClientDisconnected(Client.ClientID);
}

bool TSyncServer::IdTCPServerExecute(tClient& Client)
{
    TSessionID session;
    if (!sessions_.Get(Client.ClientID, session)) {
        ConsoleLine(QStringLiteral("[ERROR]  Could not retrieve Session information for Client ") + Client.ClientID);
        return false; // nothing to serve it by: end it rather than ask again and again
    }
    if (session.ReceivingUpgrade) return receiveUpgrade(Client);
    if (session.ReceivingUpdates) return receiveUserDB(Client);
    // The whole line is there (the connection waited for it without a thread).
    QByteArray line;
    if (Client.Connection.ReadLine(line, limits_.MaxLineBytes, 0, 0) != TTcpConnection::tRead::Ok) return false;
    Client.Spoke = true;
    return handleLine(Client, line);
}

bool TSyncServer::answerReadiness(tClient& Client)
{
    if (TGXME.MMGSDown) {
        ConsoleLine(QStringLiteral("Notifying Client that Server is Ready and MMGS is Down"));
        return Client.send(QStringLiteral("Ready_MMGSDown"));
    }
    ConsoleLine(QStringLiteral("Notifying Client that Server is Ready"));
    return Client.send(QStringLiteral("Ready"));
}

bool TSyncServer::answerBusy(tClient& Client)
{
    ConsoleLine(QStringLiteral("Full Sync In Progres - Replying ") + DQ + QStringLiteral("Busy") + DQ);
    return Client.send(QStringLiteral("Busy"));
}

void TSyncServer::endProcess(tClient& Client)
{
    Client.Connection.Shutdown();
    ConsoleLine(QStringLiteral("Terminating"));
    QMutexLocker lock(&DatabaseLock); // a save under way finishes first
    if (hooks_.EndProcess) hooks_.EndProcess();
}

bool TSyncServer::handleLine(tClient& Client, const QByteArray& Line)
{
    const QString L = LineText(Line);
    if (L == QLatin1String("Close") || L == QLatin1String("ForceClose")) {
        if (!Client.Connection.PeerIsLoopback()) {
            ConsoleLine(QStringLiteral("[REFUSED] ") + L + QStringLiteral(" from non-local Client ") + Client.ClientID);
            return false;
        }
        ConsoleLine(QStringLiteral("Client is requesting:  ") + L);
        if (L == QLatin1String("Close") && FullExportRunning()) {
            ConsoleLine(QStringLiteral("Full Sync In Progres - Replying ") + DQ + QStringLiteral("Busy") + DQ);
            return Client.send(QStringLiteral("Busy"));
        }
        Client.send(QStringLiteral("Closing"));
        endProcess(Client);
        return false;
    }
    if (L == QLatin1String("SendUsername") || L == QLatin1String("SendPassword")) {
        QString value;
        {
            QMutexLocker lock(&DatabaseLock);
            value = L == QLatin1String("SendUsername") ? TGXME.MovieDB.ShareUsername : TGXME.MovieDB.SharePassword;
        }
        return Client.send((L == QLatin1String("SendUsername") ? QStringLiteral("UN=") : QStringLiteral("PW=")) + value);
    }
    const tRequest request = ParseRequestLine(L); // raises on a line that is no request
    ConsoleLine(QStringLiteral("Client is requesting:  ") + request.Name);
    if (FullExportRunning()) return answerBusy(Client);
    return handleRequest(Client, request.Name, request.Text);
}

bool TSyncServer::handleRequest(tClient& Client, const QString& Request, const QString& Text)
{
    if (Request == QLatin1String("SendUpgrade")) {
        sessions_.SetReceivingUpgrade(Client.ClientID, true);
        return answerReadiness(Client);
    }
    if (Request == QLatin1String("SendUserDB")) {
        sessions_.SetReceivingUpdates(Client.ClientID, true);
        return answerReadiness(Client);
    }
    if (Request == QLatin1String("UpdateUserDB")) {
        ConsoleLine(QStringLiteral("Sending User DB"));
        if (!Client.send(QStringLiteral("SendingUserDB")) || !Client.sendStream(encode(snapshotOf(TGXME.MovieDB.UserDB), cUserDBVersion))) return false;
        synced(Client);
        return true;
    }
    if (Request == QLatin1String("UpdateMovieDB")) {
        TDateTime since = 0;
        if (!TryParseFixedDateTime(Text, since)) {
            ConsoleLine(QStringLiteral("[ERROR]  EConvertError: '") + Text + QStringLiteral("' is not a valid date and time"));
            since = 0;
        }
        // The run flags and the library are read under one lock: a full export sets its flags
        // under that lock before it empties the library, so no front end is sent a library that
        // a starting full export has just emptied.
        bool busy = false;
        bool full = false;
        TDateTime lastRefresh = 0;
        tMovieDB library;
        {
            QMutexLocker lock(&DatabaseLock);
            busy = FullExportRunning();
            if (!busy) {
                lastRefresh = TGXME.MovieDB.LastRefresh;
                full = lastRefresh > since;
                if (full)
                    library = TGXME.MovieDB;
                else
                    BuildChangedMovieDB(library, since);
            }
        }
        if (busy) return answerBusy(Client);
        ConsoleLine(QStringLiteral("Getting MovieDB Updates Since ") + DateTimeText(since));
        ConsoleLine(QStringLiteral("Last MovieDB Full Export ") + DateTimeText(lastRefresh));
        if (!Client.send(full ? QStringLiteral("SendingFullExport") : QStringLiteral("SendingChanges"))) return false;
        const QByteArray bytes = encode(library, cMovieDBVersion);
        ConsoleLine((full ? QStringLiteral("File Ready - Sending Full Export (") : QStringLiteral("File Ready - Sending Changes (")) +
            QString::number(bytes.size()) + QStringLiteral(" Bytes)"));
        if (!Client.sendStream(bytes)) return false;
        synced(Client);
        return true;
    }
    return true; // an unknown request: no answer, the connection stays
}

bool TSyncServer::receiveUserDB(tClient& Client)
{
    QByteArray head;
    if (Client.Connection.ReadExact(head, 4, within(Client, limits_.StallMs)) != TTcpConnection::tRead::Ok) return false;
    const qint32 count = qFromBigEndian<qint32>(head.constData());
    const QString what = QStringLiteral("User DB upload");
    if (count < 0 || count > limits_.MaxUserDBBytes)
        return refuseUpload(Client, what, QStringLiteral("size ") + QString::number(count) + QStringLiteral(" outside 0..") + QString::number(limits_.MaxUserDBBytes));
    // Received into an owner-only temporary file, and read back whole once it is complete; the
    // upload room is taken as the bytes come.
    TUploadShare share(budget_, Client.Connection.PeerAddress(), Client.Known, limits_.MaxUserDBBytes);
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/QHB_UserDB.XXXXXX") + cUploadSuffix);
    if (!file.open()) return refuseUpload(Client, what, QStringLiteral("cannot be received: ") + file.errorString());
    const auto sink = [&](const char* data, qsizetype size) { return share.Take(size) && file.write(data, size) == size; };
    if (Client.Connection.ReadStream(count, within(Client, limits_.StallMs), within(Client, -1), sink) != TTcpConnection::tRead::Ok) {
        if (share.Refusal() != TUploadBudget::tTake::Ok) return refuseUpload(Client, what, share.RefusalText());
        return false;
    }
    ConsoleLine(QStringLiteral("Received UserDB Update File from Client"));
    file.seek(0);
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.size() != count) return refuseUpload(Client, what, QStringLiteral("cannot be read back: ") + file.errorString());
    const tUserDB upload = decodeUpload(bytes);
    // What one upload may add to the master for good is bounded (a front end uploads only what
    // changed since its last sync).
    if (upload.WatchEvents.size() > limits_.MaxUploadEntries || upload.WatchLists.size() > limits_.MaxUploadEntries)
        return refuseUpload(Client, what,
            QString::number(upload.WatchEvents.size()) + QStringLiteral(" watch events and ") + QString::number(upload.WatchLists.size()) +
                QStringLiteral(" watch-list entries, more than ") + QString::number(limits_.MaxUploadEntries) + QStringLiteral(" of either"));
    bool saved = false;
    {
        QMutexLocker lock(&DatabaseLock);
        // The master as it was, shared until the merge changes it: put back when the merge cannot
        // be saved, so that what is served is what a restart finds.
        const tUserDB before = TGXME.MovieDB.UserDB;
        if (MergeUserDBUpdate(upload))
            ConsoleLine(QStringLiteral("Successfully Processed UserDB Updates"));
        else
            ConsoleLine(QStringLiteral("ERRORS while processing UserDB Updates"));
        // Saved either way: held only in memory, the merged events would be lost by the next
        // export run that is thrown away. During a full export the library is half built and
        // stays off the disk. Files that would not change are not written again: most
        // uploads bring nothing, and the front end waits for the answer.
        saved = FullExportRunning() ? SaveUserDBBesideSavedLibrary() : SaveChangedDatabases();
        if (!saved)
            TGXME.MovieDB.UserDB = before;
        else if (TGXME.MovieDB.UserDB.WatchEvents.size() != before.WatchEvents.size())
            Client.Merged = true;
    }
    if (!saved) return refuseUpload(Client, what, QStringLiteral("not saved (see the fault above): the front end keeps its changes"));
    sessions_.SetReceivingUpdates(Client.ClientID, false);
    Client.Uploaded = true;
    return answerReadiness(Client);
}

bool TSyncServer::refuseUpload(tClient& Client, const QString& What, const QString& Reason)
{
    const QString line = QStringLiteral("[REFUSED] ") + What + QStringLiteral(" from Client ") + Client.ClientID + QStringLiteral(": ") + Reason;
    ConsoleLine(line);
    WriteDebugLog(ConsoleText(line));
    sessions_.SetReceivingUpdates(Client.ClientID, false);
    return false; // closed without an answer
}

bool TSyncServer::refuseUpgrade(tClient& Client, const QString& Reason)
{
    const QString line = QStringLiteral("[REFUSED] Program upgrade from Client ") + Client.ClientID + QStringLiteral(": ") + Reason;
    ConsoleLine(line);
    WriteDebugLog(ConsoleText(line));
    sessions_.SetReceivingUpgrade(Client.ClientID, false);
    return false; // closed without an answer
}

bool TSyncServer::receiveUpgrade(tClient& Client)
{
    QByteArray nameLine;
    const int lineMs = within(Client, limits_.LineMs);
    if (Client.Connection.ReadLine(nameLine, limits_.MaxLineBytes, lineMs, lineMs) != TTcpConnection::tRead::Ok) return false;
    const QString name = LineText(nameLine);
    if (name != cUpgradeFileName) return refuseUpgrade(Client, QStringLiteral("unexpected file name"));
    // Refused before a byte of the program is taken when nothing could make it trusted.
    const QStringList trusted = TrustedUpgradeDigests();
    if (trusted.isEmpty()) return refuseUpgrade(Client, QStringLiteral("no trusted build is listed"));
    if (!ProgramFolderWritable()) return refuseUpgrade(Client, QStringLiteral("program folder not writable"));
    QByteArray head;
    if (Client.Connection.ReadExact(head, 8, within(Client, limits_.StallMs)) != TTcpConnection::tRead::Ok) return false;
    const qint64 count = qFromBigEndian<qint64>(head.constData());
    const qint64 cap = MaxUpgradeBytes(limits_.MaxProgramBytes);
    if (count < 0 || count > cap) return refuseUpgrade(Client, QStringLiteral("size ") + QString::number(count) + QStringLiteral(" outside 0..") + QString::number(cap));
    TUploadShare share(budget_, Client.Connection.PeerAddress(), Client.Known, cap);
    // Hashed as it arrives into an owner-only temporary file beside the program, which is
    // removed unless the build is trusted and installed. It is given its name at once (Qt may
    // otherwise keep it unnamed until the end), so that every file system sees the same.
    auto fresh = std::make_unique<QTemporaryFile>(UpgradeUploadTemplate());
    if (!fresh->open() || fresh->fileName().isEmpty()) return refuseUpgrade(Client, QStringLiteral("cannot be received: ") + fresh->errorString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto sink = [&](const char* data, qsizetype size) {
        if (!share.Take(size)) return false;
        hash.addData(QByteArrayView(data, size));
        return fresh->write(data, size) == size;
    };
    if (Client.Connection.ReadStream(count, within(Client, limits_.StallMs), within(Client, -1), sink) != TTcpConnection::tRead::Ok) {
        if (share.Refusal() != TUploadBudget::tTake::Ok) return refuseUpgrade(Client, share.RefusalText());
        return false;
    }
    ConsoleLine(QStringLiteral("Received Updated ") + name + QStringLiteral(" from Client: ") + QString::number(count) + QStringLiteral(" Bytes)"));

    const QString digest = QString::fromLatin1(hash.result().toHex());
    if (!trusted.contains(digest)) return refuseUpgrade(Client, QStringLiteral("SHA-256 ") + digest + QStringLiteral(" is not trusted"));
    QString error;
    const bool installed = InstallUpgradedProgramFile(*fresh, &error);
    fresh.reset(); // a temporary file keeps its descriptor until it goes: the program could not be run meanwhile
    if (!installed) {
        const QString line = QStringLiteral("[ERROR]  Program upgrade from Client ") + Client.ClientID + QStringLiteral(" not installed: ") + error;
        ConsoleLine(line);
        WriteDebugLog(ConsoleText(line));
        return false;
    }
    Client.send(QStringLiteral("Restarting"));
    Client.Connection.Shutdown();
    ConsoleLine(QStringLiteral("Restarting"));
    QMutexLocker lock(&DatabaseLock); // a save under way finishes first
    if (!hooks_.StartUpgradedProgram || !hooks_.StartUpgradedProgram())
        ConsoleLine(QStringLiteral("[ERROR]  Unable to run ") + DQ + UpgradedProgramPath() + DQ);
    ConsoleLine(QStringLiteral("ExitCode=") + QStringLiteral("0"));
    if (hooks_.EndProcess) hooks_.EndProcess();
    return false;
}
