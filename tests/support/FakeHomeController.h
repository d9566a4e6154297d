/*
 * Runs a small HTTP server whose sockets live on a worker thread while the test configures and
 * inspects it from its own thread. The constructor and destructor create and delete the server
 * through blocking calls to context_, which belongs to that worker. Answers and the request log
 * are shared under lock_, and serve copies what it needs before writing.
 */
#pragma once
// A fake home controller on 127.0.0.1 (a port it picks): records every request path and
// answers the scene list and the run-scene request. Serves on a thread of its own, so the
// blocking requests of the program under test reach it.
#include <QMutex>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

class FakeHomeController
{
public:
    FakeHomeController()
    {
        context_.moveToThread(&thread_);
        thread_.start();
        // The blocking call makes sure that port_ is set before the constructor returns. It isn't
        // written again, so port() reads it without the lock.
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                server_ = new QTcpServer(&context_);
                QObject::connect(server_, &QTcpServer::pendingConnectionAvailable, server_, [this] {
                    while (QTcpSocket* s = server_->nextPendingConnection()) serve(s);
                });
                server_->listen(QHostAddress::LocalHost, 0);
                port_ = server_->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~FakeHomeController()
    {
        // The server and its sockets must be deleted on the thread they belong to, while its event
        // loop still runs. Only then can the thread be stopped and joined, which must happen
        // before thread_ is destroyed.
        QMetaObject::invokeMethod(
            &context_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    quint16 port() const { return port_; }
    QStringList requests() const
    {
        QMutexLocker l(&lock_);
        return requests_;
    }
    void setSceneList(const QByteArray& xml)
    {
        QMutexLocker l(&lock_);
        sceneList_ = xml;
    }
    void setRunSceneAnswer(const QByteArray& body, int status = 200)
    {
        QMutexLocker l(&lock_);
        runAnswer_ = body;
        runStatus_ = status;
    }

private:
    void serve(QTcpSocket* sock)
    {
        QObject::connect(sock, &QTcpSocket::disconnected, sock, &QObject::deleteLater);
        QObject::connect(sock, &QTcpSocket::readyRead, sock, [this, sock] {
            // Peeking leaves an incomplete head in the socket, so the next readyRead sees it again
            // from the start.
            const QByteArray req = sock->peek(65536);
            if (!req.contains("\r\n\r\n")) return;
            sock->readAll();
            // The second word of the request line is the target with its query; a line without one
            // gives an empty path.
            const QByteArray path = req.split(' ').value(1);
            QByteArray body;
            int status = 200;
            {
                QMutexLocker l(&lock_);
                requests_ << QString::fromUtf8(path);
                // Any target without id=sdata gets the run-scene answer, so a wrong path shows up
                // in requests() and not as an error status.
                if (path.contains("id=sdata"))
                    body = sceneList_;
                else {
                    body = runAnswer_;
                    status = runStatus_;
                }
            }
            sock->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") +
                "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            sock->disconnectFromHost();
        });
    }

    QThread thread_;
    QObject context_;
    QTcpServer* server_ = nullptr;
    quint16 port_ = 0;
    mutable QMutex lock_;
    QStringList requests_;
    QByteArray sceneList_ = "<root><scenes><scene name=\"Movie\" id=\"3\"/><scene name=\" Lights up \" id=\"7\"/></scenes></root>";
    QByteArray runAnswer_ = "<RunSceneResponse><OK>OK</OK></RunSceneResponse>";
    int runStatus_ = 200;
};
