/*
 * Asks the user, then talks a line-based TCP protocol with the running copy until it agrees to
 * close or the wait runs out. HandOverFromBackgroundCopy drives it: ConnectToRunningInstance opens
 * the socket and sends the first request, then timer ticks read the answers while the wait loop
 * pumps events. Both sides of that exchange meet only in the global HandOver, where a tick sets
 * Done and the loop reads it. Without Pump no tick would run.
 */
#include "controller/core/QHB_HandOver.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>
#include <QTimer>

namespace {

const QString kHandOverBlankLine = QStringLiteral("\r\n\r\n");

const QString kAskStop = QStringLiteral("QHB is currently running as a Background Process.  To open QHB in GUI mode, the current Background Process must be stopped.") +
    kHandOverBlankLine + QStringLiteral("Do you want to continue, stopping the QHB background process and restarting QHB in GUI mode?");

const QString kAskAbortExport = QStringLiteral("QHB is currently processing a Full Export while running as a Background Process.  To open QHB in GUI mode, the current Background Process must be stopped.") +
    kHandOverBlankLine +
    QStringLiteral("If you continue, the Full Export will be aborted. While this will not harm QHB or the Movie DB, you will lose the current progress, as you will need to restart the Full Export from the beginning.") +
    kHandOverBlankLine + QStringLiteral("Do you want to continue, stopping the QHB background process and restarting QHB in GUI mode?");

void send(const QByteArray& line)
{
    if (HandOver.TCPClient) {
        HandOver.TCPClient->write(line + "\r\n");
        HandOver.TCPClient->flush();
    }
}

// Callers test canReadLine first. The line ending is stripped because the answers are compared
// whole: "Closing\r\n" becomes "Closing".
QString readLine()
{
    QByteArray line = HandOver.TCPClient->readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    return QString::fromLatin1(line);
}

// Resetting the pointers to null lets this run repeatedly, and lets send and the tick see that the
// client is gone.
void freeClient()
{
    if (HandOver.TCPTimer) {
        HandOver.TCPTimer->stop();
        delete HandOver.TCPTimer;
        HandOver.TCPTimer = nullptr;
    }
    if (HandOver.TCPClient) {
        HandOver.TCPClient->abort();
        delete HandOver.TCPClient;
        HandOver.TCPClient = nullptr;
    }
}

} // namespace

void TNotifyEvent::TCPClient_Connected()
{
    // The greeting: the running copy's version, not needed here.
    if (!HandOver.TCPClient->canReadLine()) {
        QElapsedTimer t;
        t.start();
        // Waits in slices of 100 ms, at most about 5 s, and stops early if the connection drops. A
        // greeting that comes later is read by a tick and ignored as an unknown line.
        while (!HandOver.TCPClient->canReadLine() && t.elapsed() < 5000 && HandOver.TCPClient->state() == QAbstractSocket::ConnectedState)
            HandOver.TCPClient->waitForReadyRead(100);
    }
    if (HandOver.TCPClient->canReadLine()) readLine();
    HandOver.TCPTimer = new QTimer;
    HandOver.TCPTimer->setInterval(10);
    QObject::connect(HandOver.TCPTimer, &QTimer::timeout, [] { TNotifyEvent::TCPTimer_OnTimer(); });
    send("Close");
    HandOver.TCPTimer->start();
}

void TNotifyEvent::TCPTimer_OnTimer()
{
    QTcpSocket* client = HandOver.TCPClient;
    if (!client) return;
    // The other copy answers "Closing" and ends at once: its answer may already be buffered
    // when the connection is seen closed, and it still counts.
    if (!client->canReadLine() && client->state() == QAbstractSocket::ConnectedState) client->waitForReadyRead(0);
    // One line is taken per tick. If the peer disconnects without "Closing", ticks keep returning
    // here until the wait loop gives up.
    if (!client->canReadLine()) return;
    const QString line = readLine();
    if (line == QLatin1String("Busy")) {
        HandOver.TCPTimer->stop(); // no tick while the question is open
        // On Cancel nothing is sent; polling resumes, and the hand-over fails unless "Closing"
        // still arrives in time.
        if (MessageDlg(kAskAbortExport, TMsgDlgType::mtConfirmation, mbOK | mbCancel) == mrOk) send("ForceClose");
        if (HandOver.TCPTimer) HandOver.TCPTimer->start();
    } else if (line == QLatin1String("Closing")) {
        freeClient();
        HandOver.Done = true;
    }
}

bool ConnectToRunningInstance()
{
    freeClient();
    // The name is looked up first, so that the connect time-out is the connection's alone.
    const QHostInfo host = QHostInfo::fromName(QStringLiteral("localhost"));
    const QHostAddress address = host.addresses().isEmpty() ? QHostAddress(QHostAddress::LocalHost) : host.addresses().first();
    HandOver.TCPClient = new QTcpSocket;
    HandOver.TCPClient->connectToHost(address, HandOver.Port);
    if (!HandOver.TCPClient->waitForConnected(5)) {
        // The text is copied out before freeClient deletes the socket.
        const QString error = HandOver.TCPClient->errorString();
        freeClient();
        ShowMessage(FormatFault(QStringLiteral("ConnectToRunningInstance"), EIdSocketError(error)));
        return false;
    }
    TNotifyEvent::TCPClient_Connected();
    return true;
}

bool HandOverFromBackgroundCopy(quint16 Port)
{
    if (MessageDlg(kAskStop, TMsgDlgType::mtConfirmation, mbOK | mbCancel) != mrOk) return false;
    // A true left from an earlier hand-over would end the wait loop at once.
    HandOver.Done = false;
    HandOver.Port = Port;
    if (!ConnectToRunningInstance()) return false;
    int waits = 0;
    // 1000 rounds of 10 ms give about 10 s plus the time spent in Pump. An open "Busy" question
    // holds up its round, so the user's thinking time does not use up the count.
    while (waits < 1000 && !HandOver.Done) {
        Pump();
        SleepMs(10);
        ++waits;
    }
    SleepMs(1000);
    if (!HandOver.Done) {
        freeClient();
        ShowMessage(QStringLiteral("[ERROR] QHB Background Service failed to close"));
        return false;
    }
    return true;
}
