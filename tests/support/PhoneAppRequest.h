#pragma once
// One request of the phone app to a phone-app port of this PC ("GET /?" + the query), made on
// a thread of its own while the calling thread keeps serving its events (a front end's stand-in,
// the program's window); the whole reply, empty when nothing answered.
#include "platform/Pump.h"

#include <QByteArray>
#include <QTcpSocket>
#include <atomic>
#include <thread>

inline QByteArray PhoneAppRequest(quint16 port, const QByteArray& query)
{
    QByteArray reply;
    std::atomic<bool> done{false};
    std::thread t([&] {
        QTcpSocket s;
        s.connectToHost("127.0.0.1", port);
        if (s.waitForConnected(10000)) {
            s.write("GET /?" + query + " HTTP/1.1\r\nHost: pc\r\n\r\n");
            s.waitForBytesWritten(10000);
            while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(30000))
                reply += s.readAll();
            reply += s.readAll();
        }
        done = true;
    });
    WaitUntil([&] { return done.load(); }, 5, 60000);
    t.join();
    return reply;
}
