// The conversations with the controller: how each is opened, the greeting and version rules
// with the upgrade push, the disconnect handler, the retry timer and the transport (lines
// and counted streams over one socket of the main thread).
#include "frontend/sync/TGX_QHBSync.h"
#include "frontend/sync/TGX_QHBBusyNote.h"
#include "frontend/sync/TGX_QHBSyncReceived.h"
#include "frontend/sync/TGX_ArrivingStream.h"

#include "frontend/data/TGX_MainFormService.h"
#include "frontend/data/TGX_MainScreenService.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/sync/TGX_QHBSyncVars.h"
#include "platform/DelphiDateTime.h"
#include "platform/Exceptions.h"
#include "platform/Network.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/UiTimer.h"
#include "shared/TGX_Logging.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>

TGX_DECLARE_EXCEPTION(EIdAlreadyConnected, EIdException)

namespace {

const QString kClientCrLf = QStringLiteral("\r\n");
constexpr qint64 kSocketBufferBytes = 512 << 10;
} // namespace

// ---- texts -------------------------------------------------------------------------------------

QByteArray QHBRequestDocument(const QString& Name, const QString& Text)
{
    QByteArray line = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><Request>";
    const QByteArray name = Name.toUtf8();
    if (Text.isEmpty())
        line += '<' + name + "/>";
    else
        line += '<' + name + '>' + Text.toHtmlEscaped().toUtf8() + "</" + name + '>';
    return line + "</Request>";
}

QString QHBDateTimeText(double Value)
{
    const QString date = FixedDateText(Value);
    if (Value == std::floor(Value))
        return date;
    return date + QLatin1Char(' ') + FixedTimeText(Value);
}

QString QHBConnectFaultText(int SocketError, const QString& Text)
{
    // The numbers and texts the program's other connections give (the HTTP client, the share),
    // so that one fault reads the same wherever it is met.
    const auto fault = [](int number, const char* text) {
        return QStringLiteral("Socket Error # ") + QString::number(number) + kClientCrLf + QLatin1String(text);
    };
    switch (QAbstractSocket::SocketError(SocketError)) {
    case QAbstractSocket::HostNotFoundError: return fault(11001, "Host not found.");
    case QAbstractSocket::ConnectionRefusedError: return fault(10061, "Connection refused.");
    case QAbstractSocket::RemoteHostClosedError: return fault(10054, "Connection reset by peer.");
    case QAbstractSocket::SocketAccessError: return fault(10013, "Permission denied.");
    case QAbstractSocket::SocketTimeoutError: return fault(10060, "Connection timed out.");
    case QAbstractSocket::AddressInUseError: return fault(10048, "Address already in use.");
    case QAbstractSocket::SocketAddressNotAvailableError: return fault(10049, "Cannot assign requested address.");
    case QAbstractSocket::UnsupportedSocketOperationError: return fault(10047, "Address family not supported by protocol family.");
    case QAbstractSocket::NetworkError:
        // the one error the socket layer gives for several of the system's
        if (Text.contains(QLatin1String("timed out"), Qt::CaseInsensitive)) return fault(10060, "Connection timed out.");
        if (Text.contains(QLatin1String("Host unreachable"), Qt::CaseInsensitive)) return fault(10065, "No route to host.");
        if (Text.contains(QLatin1String("Network unreachable"), Qt::CaseInsensitive)) return fault(10051, "Network is unreachable.");
        break;
    default: break;
    }
    return Text;
}

tQHBSyncClient::tQHBSyncClient() = default;

tQHBSyncClient::~tQHBSyncClient()
{
    if (socket_)
        socket_->abort();
    dropArriving();
}

quint16 tQHBSyncClient::Port()
{
    bool ok = false;
    const uint port = qEnvironmentVariable("TGX_QHB_PORT").toUInt(&ok);
    return ok && port > 0 && port < 65536 ? quint16(port) : quint16(1031);
}

void tQHBSyncClient::AttachTimers(ui::TTimer* Tick, ui::TTimer* Retry)
{
    tick_ = Tick;
    retry_ = Retry;
    if (tick_)
        tick_->OnTimer = [this](ui::TTimer*) { Timer_QHBSyncTimer(); };
    if (retry_)
        retry_->OnTimer = [this](ui::TTimer*) { Timer_RetryQHBSyncTimer(); };
}

void tQHBSyncClient::setTick(bool On)
{
    if (!tick_) {
        ownTick_ = std::make_unique<ui::TTimer>(nullptr, QStringLiteral("Timer_QHBSync"));
        ownTick_->SetEnabled(false);
        ownTick_->SetInterval(10);
        tick_ = ownTick_.get();
        tick_->OnTimer = [this](ui::TTimer*) { Timer_QHBSyncTimer(); };
    }
    if (On && !tick_->Enabled())
        lastTick_.start();
    tick_->SetEnabled(On);
}

void tQHBSyncClient::tickNow()
{
    if (tick_ && tick_->Enabled())
        Timer_QHBSyncTimer();
}

void tQHBSyncClient::setRetry(bool On)
{
    if (!retry_) {
        ownRetry_ = std::make_unique<ui::TTimer>(nullptr, QStringLiteral("Timer_RetryQHBSync"));
        ownRetry_->SetEnabled(false);
        ownRetry_->SetInterval(5000);
        retry_ = ownRetry_.get();
        retry_->OnTimer = [this](ui::TTimer*) { Timer_RetryQHBSyncTimer(); };
    }
    if (On)
        retry_->SetInterval(retryMs_);
    retry_->SetEnabled(On);
}

bool tQHBSyncClient::retryArmed() const
{
    return retry_ && retry_->Enabled();
}

// ---- logging -----------------------------------------------------------------------------------

void tQHBSyncClient::log(const QString& Text, bool Clear) const
{
    DebugLogWrite(Text, QHB_SyncLog.isEmpty() ? ProgramDir() + QStringLiteral("Logs/DebugLog_QHB_Sync.txt") : QHB_SyncLog, Clear);
}

void tQHBSyncClient::logTimed(const QString& Text) const
{
    log(QLatin1Char('[') + QHBDateTimeText(DelphiNow()) + Text);
}

void tQHBSyncClient::logHeader(bool Clear) const
{
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    log(QStringLiteral("Debug Log Generated ") + locale.toString(QDate::currentDate(), QLocale::ShortFormat) + QLatin1Char(' ') +
            locale.toString(QTime::currentTime(), timeFormat.trimmed()) + QStringLiteral(" with TGX v") + TGXVersion,
        Clear);
    log(QString(65, QLatin1Char('-')));
}

// ---- flags -------------------------------------------------------------------------------------

void tQHBSyncClient::setMovieSyncing(bool On)
{
    QMutexLocker lock(&CriticalSection_DBLoad);
    QHBMovieDBSyncing = On;
}

void tQHBSyncClient::setUserSyncing(bool On)
{
    QMutexLocker lock(&CriticalSection_DBLoad);
    QHBUserDBSyncing = On;
}

void tQHBSyncClient::clearReceiving()
{
    dropArriving();
    ReceivingChangeFile = false;
    ReceivingFullFile = false;
    ReceivingUserDB = false;
}

// ---- transport ---------------------------------------------------------------------------------

bool tQHBSyncClient::Connected() const
{
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

void tQHBSyncClient::connectTo(const QString& Host, int TimeoutMs)
{
    // a stream still being decoded is applied first and ends its conversation, as it would
    // have before anything else could start
    if (decodePending() && !inTick_) {
        decode_.wait();
        Timer_QHBSyncTimer();
    }
    if (Connected())
        throw EIdAlreadyConnected(QStringLiteral("Already connected."));
    if (socket_) {
        // a connection that is still closing goes on closing on its own
        QTcpSocket* old = socket_.release();
        if (old->state() == QAbstractSocket::UnconnectedState) {
            delete old;
        } else {
            QObject::connect(old, &QAbstractSocket::disconnected, old, &QObject::deleteLater);
            QTimer::singleShot(5000, old, [old] { old->abort(), old->deleteLater(); });
        }
    }
    in_.clear();
    // a new conversation starts with none of the last one's waits
    SendingUpgrade = false;
    SendingUpdates = false;
    clearReceiving();
    socket_ = std::make_unique<QTcpSocket>();
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 0);
    // What the connection brings passes through a small buffer that stays in the cache, on its
    // way into the conversation's own buffer.
    socket_->setReadBufferSize(kSocketBufferBytes);
    socket_->connectToHost(Host, Port());
    QTcpSocket* s = socket_.get();
    const bool done = WaitUntil(
        [s] { return s->state() == QAbstractSocket::ConnectedState || s->state() == QAbstractSocket::UnconnectedState; }, 1,
        TimeoutMs);
    if (s != socket_.get())
        throw EIdSocketError(QStringLiteral("The connection was replaced while it was being opened"));
    if (!done) {
        socket_->abort();
        throw EIdConnectTimeout(QStringLiteral("Connect timed out."));
    }
    if (s->state() != QAbstractSocket::ConnectedState) {
        const QString reason = s->errorString();
        socket_->abort();
        throw EIdSocketError(QHBConnectFaultText(int(s->error()), reason));
    }
    progress_.start();
    // The handler runs inside the connect call; its faults are faults of the connect, and the
    // connection they leave behind is dropped.
    try {
        IdTCPClient1Connected();
    } catch (...) {
        SendingUpgrade = false;
        SendingUpdates = false;
        clearReceiving();
        setTick(false);
        if (socket_)
            socket_->abort();
        in_.clear();
        throw;
    }
}

void tQHBSyncClient::disconnect()
{
    if (!socket_)
        return;
    const bool was = socket_->state() != QAbstractSocket::UnconnectedState;
    if (was) {
        // what was written still goes out before the connection closes
        socket_->disconnectFromHost();
        if (socket_->state() != QAbstractSocket::UnconnectedState) {
            QTcpSocket* old = socket_.release();
            QObject::connect(old, &QAbstractSocket::disconnected, old, &QObject::deleteLater);
            QTimer::singleShot(5000, old, [old] { old->abort(), old->deleteLater(); });
        }
    }
    in_.clear();
    if (was)
        IdTCPClient1Disconnected();
}

void tQHBSyncClient::sendBytes(const QByteArray& Bytes)
{
    if (!Connected())
        throw EIdConnClosedGracefully(QStringLiteral("Connection Closed Gracefully."));
    if (socket_->write(Bytes) != Bytes.size())
        throw EIdSocketError(socket_->errorString());
}

void tQHBSyncClient::sendLine(const QByteArray& Line)
{
    sendBytes(Line + "\r\n");
}

void tQHBSyncClient::sendRequest(const QString& Name, const QString& Text)
{
    sendLine(QHBRequestDocument(Name, Text));
}

void tQHBSyncClient::pull()
{
    if (!socket_)
        return;
    // at most one chunk per call, read straight into the buffer (the stream's own room while a
    // stream arrives): a large stream arrives over several ticks and none of them holds the
    // main thread long
    const qint64 wanted = std::min(socket_->bytesAvailable(), limits_.ReadChunkBytes);
    if (wanted <= 0)
        return;
    if (arriving_ && !arriving_->Whole()) {
        qint64 fits = 0;
        char* room = arriving_->Room(&fits);
        const qint64 got = socket_->read(room, std::min(wanted, fits));
        if (got > 0) {
            arriving_->Arrive(got);
            progress_.start();
        }
        return;
    }
    const qsizetype had = in_.size();
    in_.resize(had + qsizetype(wanted));
    const qint64 got = socket_->read(in_.data() + had, wanted);
    in_.resize(had + qsizetype(std::max<qint64>(got, 0)));
    if (got > 0)
        progress_.start();
}

void tQHBSyncClient::pullStream()
{
    // A stream takes what the connection brings for a short slice of each tick: it flows at
    // the network's pace, and the main loop still runs between the slices. Once its count is
    // in, the bytes go from the connection straight into the stream's room; only what the
    // socket had already taken in comes through its own buffer first.
    QElapsedTimer slice;
    slice.start();
    while (socket_ && socket_->state() == QAbstractSocket::ConnectedState) {
        if (!arriving_ && in_.size() >= 4 && !startArriving())
            return; // a count out of bounds: the tick reports it
        if (arriving_ && arriving_->Whole())
            return;
        if (socket_->bytesAvailable() > 0) {
            pull();
            continue;
        }
        const int fd = int(socket_->socketDescriptor());
        ssize_t got = 0;
        if (arriving_) {
            qint64 fits = 0;
            char* room = arriving_->Room(&fits);
            got = ::recv(fd, room, size_t(std::min(fits, limits_.ReadChunkBytes)), MSG_DONTWAIT);
            if (got > 0)
                arriving_->Arrive(got);
        } else {
            // the count itself
            const qsizetype had = in_.size();
            in_.resize(4);
            got = ::recv(fd, in_.data() + had, size_t(4 - had), MSG_DONTWAIT);
            in_.resize(had + qsizetype(std::max<ssize_t>(got, 0)));
        }
        if (got > 0) {
            progress_.start();
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // the end of the connection (or a fault) is left to the socket, which notices it too
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return;
        const qint64 left = limits_.StreamSliceMs - slice.elapsed();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, int(left)) <= 0)
            return;
    }
}

bool tQHBSyncClient::lineReady() const
{
    return in_.contains('\n');
}

QString tQHBSyncClient::takeLine()
{
    const qsizetype end = in_.indexOf('\n');
    QByteArray line = in_.left(end);
    in_.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    progress_.start();
    return QString::fromLatin1(line);
}

QString tQHBSyncClient::waitLine(int TimeoutMs)
{
    pull();
    if (!lineReady()) {
        WaitUntil(
            [this] {
                pull();
                return lineReady() || !Connected() || in_.size() > limits_.MaxLineBytes;
            },
            1, TimeoutMs);
    }
    if (lineReady())
        return takeLine();
    if (!Connected())
        throw EIdConnClosedGracefully(QStringLiteral("Connection Closed Gracefully."));
    throw EIdReadTimeout(QStringLiteral("Read timed out."));
}

// ---- conversations -----------------------------------------------------------------------------

void tQHBSyncClient::SyncQHB()
{
    if (Settings.QHBNameOrIP.isEmpty())
        return;
    {
        // a conversation that is receiving a stream is not cut: it ends on its own
        if (decodePending() || (Connected() && (ReceivingChangeFile || ReceivingFullFile || ReceivingUserDB))) {
            logTimed(QStringLiteral("]  Sync skipped - a transfer from QHB is still in progress"));
            return;
        }
    }
    // an open connection is closed first: its disconnect handling clears the syncing flags
    const QString host = Settings.QHBNameOrIP;
    const int timeoutMs = Settings.QHBTimeout * 1000;
    disconnect();
    setMovieSyncing(true);
    Pump();

    logHeader(true);
    log(QStringLiteral("Performing a collection Sync to QHB, connection timeout set to ") + QString::number(timeoutMs) + QStringLiteral("ms"));
    logTimed(QStringLiteral("]  Connecting to ") + host);

    QElapsedTimer started;
    started.start();
    try {
        connectTo(host, timeoutMs);
    } catch (const std::exception& e) {
        QHBGoodConnect = false;
        setMovieSyncing(false);
        const QString text = FaultText(e);
        const qsizetype colon = text.indexOf(QStringLiteral(": "));
        logTimed(QStringLiteral("]  [ERROR]  ") + text.left(colon) + QStringLiteral(":  ") + text.mid(colon + 2));
    }
    // the tick carries the conversation on meanwhile; a longer one finishes in the background
    const auto syncing = [] {
        QMutexLocker lock(&CriticalSection_DBLoad);
        return QHBMovieDBSyncing;
    };
    // Between the pumps the wait sleeps until the controller sends more (10 ms at most): a
    // stream then flows at the network's pace instead of one socket buffer per sleep.
    while (syncing()) {
        if (started.elapsed() >= 15000) {
            logTimed(QStringLiteral("]  QHB Sync Timeout"));
            break;
        }
        Pump();
        if (!syncing())
            break;
        if (decodePending()) {
            // the received library is applied as soon as its decode is done, not on a later tick
            if (decode_.wait_for(std::chrono::milliseconds(SleepsDisabled() ? 0 : 10)) == std::future_status::ready)
                tickNow();
        } else if (SleepsDisabled()) {
            QThread::yieldCurrentThread();
        } else if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) {
            // what the controller sends is handled when it comes, not on a later tick
            if (socket_->waitForReadyRead(10))
                tickNow();
        } else {
            SleepMs(10);
        }
    }
}

void tQHBSyncClient::SyncUserDB(bool TestQHB)
{
    if (Settings.QHBNameOrIP.isEmpty())
        return;
    if (!TestQHB && conversationOpen()) {
        // another conversation holds the connection: this sync follows once it has ended
        if (!userSyncQueued_) {
            userSyncQueued_ = true;
            logTimed(QStringLiteral("]  UserDB Sync queued - another conversation with QHB is open"));
            runQueuedUserSync();
        }
        return;
    }
    if (TestQHB)
        QHBConnectivityTest = true;
    else
        setUserSyncing(true);
    const QString host = Settings.QHBNameOrIP;
    const int timeoutMs = Settings.QHBTimeout * 1000;

    log(QString());
    logHeader(false);
    log((TestQHB ? QStringLiteral("Testing Connectivity to QHB, connection timeout set to ")
                 : QStringLiteral("Performing a UserDB Sync to QHB, connection timeout set to ")) +
        QString::number(timeoutMs) + QStringLiteral("ms"));
    logTimed(QStringLiteral("]  Connecting to ") + host);
    try {
        connectTo(host, timeoutMs);
    } catch (const std::exception& e) {
        const QString text = FaultText(e);
        const qsizetype colon = text.indexOf(QStringLiteral(": "));
        const QString cls = text.left(colon), msg = text.mid(colon + 2);
        if (TestQHB)
            MessageDlg(QStringLiteral("[ERROR]  ") + cls + QStringLiteral(":  ") + msg, TMsgDlgType::mtError, mbOK);
        QHBConnectivityTest = false;
        setUserSyncing(false);
        logTimed(QStringLiteral("]  [ERROR]  ") + cls + QStringLiteral(":  ") + msg);
        if (!TestQHB && SelUser >= 0) {
            // the changes wait in the library: the retry's collection sync sends them up
            QHBGoodConnect = false;
            retryMs_ = kRetryFirstMs;
            setRetry(true);
        }
    }
}

bool tQHBSyncClient::conversationOpen() const
{
    if (decodePending() || (socket_ && socket_->state() != QAbstractSocket::UnconnectedState))
        return true;
    // a sync that is setting up its connection (it pumps messages first) counts as open
    QMutexLocker lock(&CriticalSection_DBLoad);
    return QHBMovieDBSyncing || QHBUserDBSyncing;
}

void tQHBSyncClient::runQueuedUserSync()
{
    QTimer::singleShot(100, &life_, [this] {
        if (!userSyncQueued_)
            return;
        if (conversationOpen()) {
            runQueuedUserSync();
            return;
        }
        userSyncQueued_ = false;
        SyncUserDB(false);
    });
}

void tQHBSyncClient::StartPing(bool UseLocalhost)
{
    if (Settings.QHBNameOrIP.isEmpty() && !UseLocalhost)
        return;
    if (Connected()) {
        logTimed(QStringLiteral("]  Skipping Ping - Already Connected"));
        return;
    }
    QHBPingResult = false;
    QHBPingTest = true;
    const QString host = UseLocalhost ? QStringLiteral("localhost") : Settings.QHBNameOrIP;
    logTimed(QStringLiteral("]  Connecting for Ping ") + host);
    try {
        connectTo(host, Settings.QHBTimeout * 1000);
    } catch (const std::exception&) {
        QHBPingTest = false;
    }
}

bool tQHBSyncClient::PingQHB(bool UseLocalhost)
{
    StartPing(UseLocalhost);
    WaitUntil([] { return !QHBPingTest; }, 10, 5000);
    return QHBPingResult;
}

void tQHBSyncClient::StartClose(bool UseLocalhost)
{
    QHBClosing = true;
    if (Connected()) {
        logTimed(QStringLiteral("]  Already Connected - Clearing Buffer"));
        socket_->readAll();
        in_.clear();
    }
    SleepMs(10);
    if (Connected()) {
        logTimed(QStringLiteral("]  Already Connected - Sending Close Command "));
        try {
            sendLine("Close");
        } catch (const std::exception& e) {
            logTimed(QStringLiteral("]    [ERROR] ") + FaultText(e));
        }
        setTick(true);
        return;
    }
    const QString host = UseLocalhost ? QStringLiteral("localhost") : Settings.QHBNameOrIP;
    logTimed(QStringLiteral("]  Connecting to Close ") + host);
    try {
        connectTo(host, Settings.QHBTimeout * 1000);
    } catch (const std::exception& e) {
        logTimed(QStringLiteral("]    [ERROR] ") + FaultText(e));
        QHBClosing = false;
    }
}

void tQHBSyncClient::CloseQHB(bool UseLocalhost)
{
    StartClose(UseLocalhost);
    WaitUntil([] { return !QHBClosing; }, 10, 30000);
}

// ---- connection handlers -----------------------------------------------------------------------

QString tQHBSyncClient::upgradeProgram() const
{
    return ProgramDir() + QStringLiteral("Tanager Hubkeeper/QHB");
}

void tQHBSyncClient::IdTCPClient1Connected()
{
    // The kind of this conversation: the end of a pushed controller's connection (it restarts)
    // clears the flags, and the conversation goes on to the gate and its next request.
    const bool test = QHBConnectivityTest;
    const bool collection = QHBMovieDBSyncing;
    QHBGoodConnect = true;
    const QString greeting = waitLine(limits_.GreetingWaitMs);
    logTimed(QStringLiteral("]    Server Accepted Connection, QHB v") + greeting);

    if (QHBPingTest) {
        logTimed(QStringLiteral("]    Ping Successful"));
        QHBPingResult = true;
        disconnect();
        return;
    }
    if (QHBClosing) {
        logTimed(QStringLiteral("]    Connected - Sending Close Command"));
        sendLine("Close");
        setTick(true);
        return;
    }

    // An older controller of this generation gets this front end's copy of the program
    // (ordinal comparison of the version texts).
    if (greeting < TGXVersion && greeting > QStringLiteral("7.0.2023.0000")) {
        const QString program = upgradeProgram();
        if (!QFileInfo(program).isFile()) {
            logTimed(QStringLiteral("]    Old QHB version detected, but ") + program + QStringLiteral(" is missing - QHB is not updated"));
        } else {
            // The request goes out before the box: a controller gives a new peer a few seconds
            // for its first line, and the box waits for the user. Its answer waits for the tick.
            SendingUpgrade = true;
            sendRequest(QStringLiteral("SendUpgrade"));
            MessageDlg(QStringLiteral("Old QHB version detected. Remotely updating QHB") + kClientCrLf + kClientCrLf + QStringLiteral(" • Current QHB version = v") +
                    greeting + kClientCrLf + kClientCrLf + QStringLiteral(" • Upgrade QHB version = v") + TGXVersion,
                TMsgDlgType::mtInformation, mbOK);
            setTick(true);
            // until the push is sent, refused (the controller closes) or the wait ran out
            WaitUntil([this] { return !SendingUpgrade || !Connected(); }, 10, limits_.UpgradeWaitMs);
            SendingUpgrade = false;
            for (int i = 0; i < 100; ++i) {
                SleepMs(45);
                Pump();
            }
        }
    }

    if (!greeting.startsWith(QStringLiteral("7.1"))) {
        if (test || collection)
            MessageDlg(QStringLiteral("[ERROR]  Incompatible QHB version - Please upgrade QHB & TGX as necessary:") + kClientCrLf + kClientCrLf +
                    QStringLiteral(" • QHB is running v") + greeting + kClientCrLf + kClientCrLf + QStringLiteral(" • TGX is running v") + TGXVersion,
                TMsgDlgType::mtError, mbOK);
        logTimed(QStringLiteral("]      [ABORTING]  Incompatible QHB version - Please upgrade QHB & TGX as necessary"));
        disconnect();
        setMovieSyncing(false);
        return;
    }

    if (test) {
        // sent before the box, as the upgrade request is
        sendLine("SendUsername");
        MessageDlg(QStringLiteral("SUCCESS!") + kClientCrLf + kClientCrLf + QStringLiteral("Connected to QHB v") + greeting + QStringLiteral(" Server ") +
                Settings.QHBNameOrIP,
            TMsgDlgType::mtInformation, mbOK);
        setTick(true);
        return;
    }

    logTimed(QStringLiteral("]    Requesting to Send User DB Updates"));
    SendingUpdates = true;
    sendRequest(QStringLiteral("SendUserDB"));
    setTick(true);
}

void tQHBSyncClient::IdTCPClient1Disconnected()
{
    logTimed(QStringLiteral("]    Client Connection Disconnected"));
    if (QHBPingTest) {
        QHBPingTest = false;
        return;
    }
    clearReceiving();
    // the conversation is over whatever it was waiting for
    SendingUpgrade = false;
    SendingUpdates = false;
    QHBClosing = false;
    QHBConnectivityTest = false;
    {
        QMutexLocker lock(&CriticalSection_DBLoad);
        QHBMovieDBSyncing = false;
        QHBUserDBSyncing = false;
    }
    setTick(false);
}

// ---- retry timer -------------------------------------------------------------------------------

void tQHBSyncClient::Timer_RetryQHBSyncTimer()
{
    setRetry(false);
    // The user picker waits for a choice: the sync follows it.
    if (!Settings.UseQHB || Closing || Row == RowGetUser || Row == RowGetPIN)
        return;
    if (Settings.Debug && Startup)
        DebugLogWrite(QLatin1Char('[') + QString::number(MainForm().StartupElapsedSeconds(), 'f', 4) + QStringLiteral("]   Retrying Syncing with QHB"),
            QString(), false);
    rememberPlace();
    SyncQHB();
    // A front end that met a busy or unreachable controller at start chose nobody: the users
    // come with the library, and the choice is made as they come in (chooseUserOnceIn). Until
    // then (the library still being read) the retry goes on.
    bool chooseLater = false;
    if (SelUser < 0 && QHBGoodConnect && !QHBServerBusy && !Closing) {
        QMutexLocker lock(&CriticalSection_DBLoad);
        chooseLater = decodePending() || MovieDB.UserDB.Users.isEmpty();
    }
    const bool rowShowsLibrary = int(Row) == 1 || (int(Row) >= 3 && int(Row) <= 7);
    if (!QHBGoodConnect || QHBServerBusy || MMGSDown || chooseLater) {
        // While My Movies is down the controller has nothing new: ask less and less often.
        retryMs_ = MMGSDown ? std::min(retryMs_ * 2, kRetryLongestMs) : kRetryFirstMs;
        setRetry(true);
        if (TGXMode == Movie && MovieScreenInFront(Row))
            MainScreen().UpdateIcons();
    } else {
        retryMs_ = kRetryFirstMs;
        if (TGXMode == Movie && rowShowsLibrary)
            Views().SortMoviesKeepingPlace(placeTitle_, placeOnIconBar_ && Row == RowTop);
    }
}
