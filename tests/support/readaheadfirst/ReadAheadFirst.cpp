// The library file's read ahead starts before the application object exists, as in TGX, and
// its thread makes objects of the toolkit before this thread does: it must not become the
// toolkit's main thread (the application object would then be of another thread, and once the
// read ahead's thread ends, this thread's objects too). Ends 0 when the application and a local
// server then work without a complaint about threads, 1 otherwise (the complaints on
// standard error).
#include "frontend/data/TGX_MovieDBReadAhead.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int Complaints = 0;

void Record(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // The decode's own complaints about the pipe are not the question here.
    if (type == QtDebugMsg || type == QtInfoMsg || !text.contains(QLatin1String("thread"), Qt::CaseInsensitive))
        return;
    ++Complaints;
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(Record);
    // The library file is a pipe: the read ahead's thread opens it (making its first objects of
    // the toolkit) and waits there while this thread makes the application object, as a slow
    // disk or a loaded machine has it; then the pipe ends and the decode fails.
    const char* tmp = std::getenv("TMPDIR");
    const std::string fifo = std::string(tmp && *tmp ? tmp : "/tmp") + "/tgx-readahead-first-" + std::to_string(getpid()) + ".bin";
    ::unlink(fifo.c_str());
    if (::mkfifo(fifo.c_str(), 0600) != 0) {
        std::perror("mkfifo");
        return 2;
    }
    StartMovieDBReadAhead(QString::fromStdString(fifo));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    QCoreApplication app(argc, argv);
    const int writer = ::open(fifo.c_str(), O_WRONLY);
    if (writer >= 0)
        ::close(writer);
    DropMovieDBReadAhead();
    ::unlink(fifo.c_str());
    // What the ended thread left to the event loop is done.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QLocalServer server;
    const QString name = QStringLiteral("tgx-readahead-first-") + QString::number(getpid());
    QLocalServer::removeServer(name);
    if (!server.listen(name)) {
        std::fprintf(stderr, "cannot listen: %s\n", qPrintable(server.errorString()));
        return 2;
    }
    bool answered = false;
    QObject::connect(&server, &QLocalServer::newConnection, &server, [&] {
        while (QLocalSocket* peer = server.nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [&, peer] {
                answered = peer->readAll() == "ping";
                app.quit();
            });
        }
    });
    QLocalSocket client;
    client.connectToServer(name);
    client.write("ping");
    client.flush();
    QTimer::singleShot(5000, &app, [&] { app.quit(); });
    app.exec();
    if (!answered)
        std::fprintf(stderr, "the local server did not answer\n");
    const bool sameThread = QThread::currentThread() == app.thread();
    if (!sameThread)
        std::fprintf(stderr, "the application object is no longer in the main thread\n");
    return answered && sameThread && Complaints == 0 ? 0 : 1;
}
