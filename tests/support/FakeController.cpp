/*
 * Plays the server side of a line-based sync protocol that switches to counted binary blocks for
 * uploads. Each new connection replaces the current client, resets the parser and gets the
 * greeting. Received bytes gather in in_, and onData cuts them up as expect_ directs, handing
 * request lines to handleLine, which runs a test's own answer or defaultAnswer. Since
 * defaultAnswer sets expect_ for what the client sends next, reply and parser state must change
 * together.
 */
#include "tests/support/FakeController.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

TFakeController::TFakeController()
{
    server_ = new QTcpServer(this);
    server_->listen(QHostAddress::LocalHost, 0);
    QObject::connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_->nextPendingConnection()) {
            if (client_)
                client_->deleteLater();
            client_ = s;
            in_.clear();
            expect_ = Expect::Line;
            ++Connections;
            // A replaced socket may still report data before its deferred deletion. The comparison
            // with client_ keeps those bytes out of the new connection's buffer.
            QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] {
                if (s == client_)
                    onData();
            });
            SendLine(Greeting);
        }
    });
}

TFakeController::~TFakeController()
{
    if (client_)
        client_->abort();
}

quint16 TFakeController::Port() const
{
    return server_->serverPort();
}

void TFakeController::Send(const QByteArray& Bytes)
{
    if (client_)
        client_->write(Bytes);
}

void TFakeController::SendLine(const QByteArray& Line)
{
    Send(Line + "\r\n");
}

// The count is a big-endian 32-bit integer that doesn't include itself: 5 bytes become 00 00 00 05
// followed by the bytes.
QByteArray TFakeController::Counted(const QByteArray& Bytes)
{
    char count[4];
    qToBigEndian<qint32>(qint32(Bytes.size()), count);
    return QByteArray(count, 4) + Bytes;
}

void TFakeController::SendStream(const QByteArray& Bytes)
{
    Send(Counted(Bytes));
}

void TFakeController::Close()
{
    if (client_) {
        client_->flush();
        client_->disconnectFromHost();
    }
}

// Takes as many complete items as in_ holds and returns at the first incomplete one, leaving its
// bytes for the next readyRead. An upload of 3 bytes is taken only once 4 + 3 = 7 bytes have
// arrived. expect_ is read again on every pass, because a handled line can change how the
// following bytes must be read.
void TFakeController::onData()
{
    in_ += client_->readAll();
    for (;;) {
        if (expect_ == Expect::Line || expect_ == Expect::ProgramName) {
            const qsizetype end = in_.indexOf('\n');
            if (end < 0)
                return;
            QByteArray line = in_.left(end);
            in_.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            if (expect_ == Expect::ProgramName) {
                ProgramName = line;
                expect_ = Expect::Program;
                continue;
            }
            handleLine(QString::fromLatin1(line));
        } else if (expect_ == Expect::Upload) {
            if (in_.size() < 4)
                return;
            const qint32 n = qFromBigEndian<qint32>(in_.constData());
            if (in_.size() < 4 + n)
                return;
            UserDBUploads.append(in_.mid(4, n));
            in_.remove(0, 4 + n);
            expect_ = Expect::Line;
            SendLine(ReadyLine);
        } else {
            // The program has an 8-byte count, unlike the 4-byte count of an upload.
            if (in_.size() < 8)
                return;
            const qint64 n = qFromBigEndian<qint64>(in_.constData());
            if (in_.size() < 8 + n)
                return;
            Program = in_.mid(8, n);
            in_.remove(0, 8 + n);
            expect_ = Expect::Line;
            SendLine("Restarting");
            Close();
        }
    }
}

void TFakeController::handleLine(const QString& Line)
{
    static const QRegularExpression request(QStringLiteral("^<\\?xml[^>]*\\?><Request><([A-Za-z]+)"));
    const QRegularExpressionMatch m = request.match(Line);
    const QString name = m.hasMatch() ? m.captured(1) : Line;
    // Records the name and, if the element has a closing tag, its text. Cutting at each closing
    // angle bracket puts the text in piece 3, after the XML declaration, Request and the element's
    // own tag, so UpdateMovieDB holding 5 is logged as "UpdateMovieDB:5".
    Received.append(m.hasMatch() ? name + (Line.contains(QStringLiteral("</") + name + QLatin1Char('>')) ? QLatin1Char(':') + Line.section(QLatin1Char('>'), 3, 3).section(QLatin1Char('<'), 0, 0) : QString())
                                 : Line);
    const auto custom = Answers.find(name);
    if (custom != Answers.end()) {
        // A test's answer replaces the default entirely, including its change of expect_, so after
        // a replaced SendUserDB the following bytes are still read as lines.
        custom->second(*this);
        return;
    }
    defaultAnswer(name);
}

void TFakeController::defaultAnswer(const QString& Name)
{
    if (Name == QLatin1String("SendUserDB")) {
        SendLine(ReadyLine);
        expect_ = Expect::Upload;
    } else if (Name == QLatin1String("SendUpgrade")) {
        SendLine(ReadyLine);
        expect_ = Expect::ProgramName;
    } else if (Name == QLatin1String("UpdateMovieDB")) {
        SendLine(SendChanges ? "SendingChanges" : "SendingFullExport");
        SendStream(LibraryStream);
    } else if (Name == QLatin1String("UpdateUserDB")) {
        SendLine("SendingUserDB");
        SendStream(UserDBStream);
    } else if (Name == QLatin1String("SendUsername")) {
        SendLine("UN=" + Username);
    } else if (Name == QLatin1String("SendPassword")) {
        SendLine("PW=" + Password);
    } else if (Name == QLatin1String("Close") || Name == QLatin1String("ForceClose")) {
        SendLine("Closing");
        Close();
    }
}
