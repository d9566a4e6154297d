#pragma once
// The front end's client of the controller's sync server: one TCP connection on the main
// thread (port 1031, TGX_QHB_PORT for tests), the conversations that open it (collection
// sync, user-database sync, connectivity test, ping, close), the greeting and version rules
// with the upgrade push, and the 10 ms tick that carries each conversation on (reply lines,
// uploads, received record streams and what is done with them). Lines and streams are
// gathered across ticks, so no read blocks the main thread; a stream is decoded on a worker as
// it arrives and applied once it arrived whole. The conversation log is Logs/DebugLog_QHB_Sync.txt (QHB_SyncLog).
#include "frontend/data/TGX_ControllerSyncService.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <future>
#include <memory>

class QTcpSocket;
struct tQHBReceived;
class tArrivingBytes;
namespace ui {
class TTimer;
}

// Limits of the received data: a stream count above this ends the conversation before
// anything is allocated; a line without its end beyond the line limit, a line or stream that
// makes no progress for the stall time, or a stream not whole within its total time (a byte
// now and then keeps no conversation open), ends it like a closed connection. Tests lower
// the times.
struct tQHBSyncLimits
{
    qint64 MaxStreamBytes = qint64(1) << 30;
    qint64 MaxLineBytes = 1 << 20;
    int StallMs = 60000;
    int StreamMs = 15 * 60 * 1000;   // one stream, from its count to its last byte
    int GreetingWaitMs = 30000;      // the greeting after a connect
    int UpgradeWaitMs = 60000;       // the wait for the program push to be sent
    qint64 ReadChunkBytes = 4 << 20; // taken from the socket per read
    int StreamSliceMs = 50;          // a stream is read for up to this long per tick
};

class tQHBSyncClient final : public tControllerSyncService
{
public:
    tQHBSyncClient();
    ~tQHBSyncClient() override;

    // The form's timers: Timer_QHBSync (10 ms, the tick) and Timer_RetryQHBSync (5000 ms);
    // their handlers are set here. Without them (tests) the client runs timers of its own.
    void AttachTimers(ui::TTimer* Tick, ui::TTimer* Retry);
    void SetLimits(const tQHBSyncLimits& Limits) { limits_ = Limits; }

    // tControllerSyncService. PingQHB waits (up to 500 x 10 ms) for the ping's end and
    // returns QHBPingResult; CloseQHB waits (up to 3000 x 10 ms) until QHBClosing is clear.
    void SyncQHB() override;
    void SyncUserDB(bool TestQHB) override;
    bool PingQHB(bool UseLocalhost) override;
    void CloseQHB(bool UseLocalhost) override;

    // The conversations without the self-update's polls.
    void StartPing(bool UseLocalhost);
    void StartClose(bool UseLocalhost);

    // The connection's handlers and the timers' handlers.
    void IdTCPClient1Connected();
    void IdTCPClient1Disconnected();
    void Timer_QHBSyncTimer();
    void Timer_RetryQHBSyncTimer();

    bool Connected() const;
    // A user-database sync asked for during another conversation waits to follow it.
    bool UserSyncQueued() const { return userSyncQueued_; }
    // The port the client connects to: 1031, or TGX_QHB_PORT when it holds a port number.
    static quint16 Port();
    // The longest time from the start of one tick to the start of the next while a
    // conversation ran (benchmark figure), and its reset.
    qint64 LongestTickGapMs() const { return longestGapMs_; }
    void ResetTickGap() { longestGapMs_ = 0; }

private:
    // Transport
    void connectTo(const QString& Host, int TimeoutMs); // raises on failure; runs the handler
    void disconnect();                                  // runs the disconnect handler
    void sendLine(const QByteArray& Line);              // adds CR LF; raises when closed
    void sendRequest(const QString& Name, const QString& Text = QString());
    void sendBytes(const QByteArray& Bytes);
    void pull();
    void pullStream(); // a stream being received: what arrives within one slice
    bool lineReady() const;
    QString takeLine();
    QString waitLine(int TimeoutMs); // the connect handler's reads (pumps meanwhile)
    void setTick(bool On);
    void tickNow(); // the tick's work at once, while the tick runs
    void setRetry(bool On);
    // Logging
    void log(const QString& Text, bool Clear = false) const;
    void logTimed(const QString& Text) const;
    void logHeader(bool Clear) const;
    // Conversation ends
    void endClosed();
    void endBusy();
    bool retryArmed() const;
    void setMovieSyncing(bool On);
    void setUserSyncing(bool On);
    void clearReceiving();
    // Tick steps
    void tick();
    bool classify(const QString& Line); // true for a ready line
    void closingMode();
    void upgradeMode();
    void uploadMode();
    void defaultMode();
    bool receivingMode(); // false while the stream is incomplete
    // Once a stream's count is in: the room for its bytes and its decode, which reads them as
    // they arrive. False for a count out of bounds.
    bool startArriving();
    void dropArriving(); // a stream whose conversation ends before it is whole
    // A received stream is decoded by a worker; the tick that finds it done applies it and
    // ends the conversation. A new connection first waits for a pending one.
    bool decodePending() const { return decode_.valid(); }
    // A connection is being opened, is open or is still applying what it received.
    bool conversationOpen() const;
    // Runs a queued user-database sync once the open conversation has ended.
    void runQueuedUserSync();
    void finishReceiving();
    void receivedChanges(tQHBReceived& Received);
    void receivedFull(tQHBReceived& Received);
    void receivedUserDB(tQHBReceived& Received);
    void showReceivedLibrary();
    void chooseUserOnceIn();
    // Where the user was before a received library was applied: the title under the cursor
    // and whether the keys were on the icon bar. The views put them back there.
    void rememberPlace();
    QString placeTitle_;
    bool placeOnIconBar_ = false;
    QString upgradeProgram() const;

    std::unique_ptr<QTcpSocket> socket_;
    QByteArray in_;
    QElapsedTimer progress_; // since the last byte arrived or the last item was handled
    QElapsedTimer lastTick_;
    qint64 longestGapMs_ = 0;
    ui::TTimer* tick_ = nullptr;
    ui::TTimer* retry_ = nullptr;
    // The retry's interval: doubled after each retry that finds My Movies still down.
    static constexpr int kRetryFirstMs = 5000;
    static constexpr int kRetryLongestMs = 5 * 60 * 1000;
    int retryMs_ = kRetryFirstMs;
    bool userSyncQueued_ = false;
    QObject life_; // the queued sync's timers end with the client
    std::unique_ptr<ui::TTimer> ownTick_, ownRetry_;
    tQHBSyncLimits limits_;
    bool inTick_ = false;
    std::future<std::unique_ptr<tQHBReceived>> decode_;
    // A stream still arriving and the decode that reads it; once it is whole that decode
    // becomes decode_.
    std::shared_ptr<tArrivingBytes> arriving_;
    QElapsedTimer arrivingSince_; // when its count came
    std::future<std::unique_ptr<tQHBReceived>> arrivingDecode_;
    std::future<void> discard_; // the replaced library, freed off the main thread
};

// The request document of one request: one line without its line end.
QByteArray QHBRequestDocument(const QString& Name, const QString& Text = QString());
// The date-time text of the sync log and the UpdateMovieDB request: "yyyy-mm-dd HH:mm:ss",
// the date alone when the value is exactly midnight.
QString QHBDateTimeText(double Value);
// The message of a connect that failed as QTcpSocket reports it (its error and text): "Socket
// Error # " + the error's number + CR LF + its text, numbered and worded as the program's other
// connections report them ("Socket Error # 10061", "Connection refused."); a fault without
// such a number keeps the socket layer's text.
QString QHBConnectFaultText(int SocketError, const QString& Text);
