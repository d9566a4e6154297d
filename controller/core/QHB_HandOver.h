#pragma once
// The hand-over of a start with a window from a copy of QHB that runs without one (the copy
// the start-up task began): the new start asks the user, then asks the running copy over its
// sync port to close ("Close", or "ForceClose" when it is in a full export and the user
// agrees), and goes on once that copy answered "Closing".
#include <QString>

class QTcpSocket;
class QTimer;

// The hand-over's client, its poll timer and whether the running copy has closed: globals of
// the program's entry.
struct tHandOverState
{
    QTcpSocket* TCPClient = nullptr;
    QTimer* TCPTimer = nullptr;
    bool Done = false;
    quint16 Port = 1031;
};
inline tHandOverState HandOver;

// The event handlers of the client and its timer.
class TNotifyEvent
{
public:
    // Connected: reads the running copy's greeting, starts the 10 ms timer, sends "Close".
    static void TCPClient_Connected();
    // Each tick: one waiting line. "Busy" asks whether to abort the running copy's full
    // export and sends "ForceClose" on OK; "Closing" ends the hand-over (Done); other lines
    // are ignored.
    static void TCPTimer_OnTimer();
};

// Connects to "localhost" at HandOver.Port (connect time-out 5 ms); runs TCPClient_Connected
// once connected. False, with the fault shown, when no connection could be made.
bool ConnectToRunningInstance();

// The whole rule for a start with a window when another copy runs without one: the first
// question (Cancel: false), the hand-over, at most 1000 waits of 10 ms for "Closing", then a
// pause of 1000 ms. False (after "[ERROR] QHB Background Service failed to close" when the
// copy did not close) when the new start must end; true when it goes on.
bool HandOverFromBackgroundCopy(quint16 Port);
