/*
 * Runs a blocking TCP conversation without an event loop. Received bytes gather in buffer_, which
 * fill extends and from which ReadLine and ReadStream cut their part off the front, so lines and
 * counted streams can follow each other in one connection. What a read does not use stays there
 * for the next one. Sending goes through SendRaw, which waits until the socket has passed its
 * bytes on.
 */
#include "tests/support/SyncClient.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>

#include <sys/socket.h>

TSyncTestClient::TSyncTestClient() = default;
TSyncTestClient::~TSyncTestClient() { Disconnect(); }

// Each attempt starts with a new socket and an empty buffer, so nothing of a failed attempt is
// read as the greeting. Only the connecting is repeated: once connected, a missing greeting ends
// the call with false.
bool TSyncTestClient::Connect(quint16 Port, int TimeoutMs, const QString& Host)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < TimeoutMs) {
        socket_ = std::make_unique<QTcpSocket>();
        buffer_.clear();
        socket_->connectToHost(QHostAddress(Host), Port);
        if (socket_->waitForConnected(2000)) {
            // The greeting gets the time left, but at least a second: with 20000 ms allowed and
            // 19500 gone it still waits 1000.
            greeting_ = ReadLine(int(std::max<qint64>(1000, TimeoutMs - t.elapsed())));
            return !greeting_.isNull();
        }
        QThread::msleep(50);
    }
    socket_.reset();
    return false;
}

bool TSyncTestClient::Connected() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }

// Only the socket goes. Bytes already in buffer_ can still be read until the next Connect clears
// them.
void TSyncTestClient::Disconnect()
{
    if (!socket_) return;
    socket_->disconnectFromHost();
    if (socket_->state() != QAbstractSocket::UnconnectedState) socket_->waitForDisconnected(2000);
    socket_.reset();
}

bool TSyncTestClient::SendRaw(const QByteArray& Bytes)
{
    if (!Connected()) return false;
    qint64 done = 0;
    while (done < Bytes.size()) {
        const qint64 n = socket_->write(Bytes.constData() + done, Bytes.size() - done);
        if (n <= 0) return false;
        done += n;
        // Without an event loop the socket sends only while it is waited on. The 20 seconds apply
        // to each wait, not to the whole upload.
        while (socket_->bytesToWrite() > 0)
            if (!socket_->waitForBytesWritten(20000)) return false;
    }
    return true;
}

bool TSyncTestClient::SendLine(const QByteArray& Line) { return SendRaw(Line + "\r\n"); }

QByteArray TSyncTestClient::RequestLine(const QString& Name, const QString& Text)
{
    QByteArray line = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><Request>";
    // An empty Text gives "<Name/>". Other text goes in as it is, so the caller escapes it where
    // needed.
    line += Text.isEmpty() ? "<" + Name.toUtf8() + "/>" : "<" + Name.toUtf8() + ">" + Text.toUtf8() + "</" + Name.toUtf8() + ">";
    return line + "</Request>";
}

bool TSyncTestClient::SendRequest(const QString& Name, const QString& Text) { return SendLine(RequestLine(Name, Text)); }

bool TSyncTestClient::SendStream(const QByteArray& Bytes)
{
    char count[4];
    // The count covers the bytes after it, not itself: 300 bytes are announced as 00 00 01 2C.
    qToBigEndian<qint32>(qint32(Bytes.size()), count);
    return SendRaw(QByteArray(count, 4) + Bytes);
}

bool TSyncTestClient::SendStream64(const QByteArray& Bytes)
{
    char count[8];
    qToBigEndian<qint64>(qint64(Bytes.size()), count);
    return SendRaw(QByteArray(count, 8) + Bytes);
}

// Waits until buffer_ holds at least need bytes in total, counting those already there; it may end
// up with more. On false, what did arrive stays in the buffer.
bool TSyncTestClient::fill(qint64 need, int timeoutMs)
{
    // Large streams are read straight into room kept for them: no copy grows with the stream.
    if (buffer_.capacity() < need) buffer_.reserve(qsizetype(need));
    QElapsedTimer t;
    t.start();
    while (buffer_.size() < need) {
        if (!socket_) return false;
        if (socket_->bytesAvailable() == 0) {
            const qint64 left = timeoutMs - t.elapsed();
            if (left <= 0 || !socket_->waitForReadyRead(int(std::min<qint64>(left, 1000)))) {
                // A closed connection ends the wait early, but only once its last bytes have been
                // taken.
                if (socket_->state() != QAbstractSocket::ConnectedState && socket_->bytesAvailable() == 0) return false;
                if (t.elapsed() >= timeoutMs) return false;
                continue;
            }
        }
        const qsizetype old = buffer_.size();
        const qint64 available = socket_->bytesAvailable();
        buffer_.resize(old + qsizetype(available));
        const qint64 got = socket_->read(buffer_.data() + old, available);
        buffer_.resize(old + qsizetype(std::max<qint64>(got, 0)));
        // The rest of a large stream straight from the socket into the room kept for it
        // (nothing is left in the socket's own buffer now, and no event loop reads it).
        const int fd = int(socket_->socketDescriptor());
        while (buffer_.size() < need && fd >= 0) {
            const qsizetype at = buffer_.size();
            // Room is made up to need, then cut back to what came. MSG_DONTWAIT returns at once
            // when nothing is there, and the outer loop goes back to waiting.
            buffer_.resize(qsizetype(need));
            const ssize_t n = ::recv(fd, buffer_.data() + at, size_t(need - at), MSG_DONTWAIT);
            buffer_.resize(at + (n > 0 ? qsizetype(n) : 0));
            if (n <= 0) break;
        }
    }
    return true;
}

QString TSyncTestClient::ReadLine(int TimeoutMs)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        const qsizetype lf = buffer_.indexOf('\n');
        if (lf >= 0) {
            QByteArray line = buffer_.left(lf);
            buffer_.remove(0, lf + 1);
            if (line.endsWith('\r')) line.chop(1);
            return QString::fromLatin1(line);
        }
        const qint64 left = TimeoutMs - t.elapsed();
        // Asking for one byte more than is held makes fill return as soon as anything new arrives.
        // From "ab\r\ncd" the call returns "ab" and leaves "cd".
        if (left <= 0 || !fill(buffer_.size() + 1, int(left))) return QString();
    }
}

bool TSyncTestClient::ReadStream(QByteArray& Bytes, int TimeoutMs)
{
    QElapsedTimer t;
    t.start();
    if (!fill(4, TimeoutMs)) return false;
    const qint32 count = qFromBigEndian<qint32>(buffer_.constData());
    // The count is removed only with its whole stream, so after a timeout a later call starts at
    // the same count again. With a count of 10 and 20 bytes held, 10 go to Bytes and 6 stay.
    if (count < 0 || !fill(4 + qint64(count), int(std::max<qint64>(1, TimeoutMs - t.elapsed())))) return false;
    if (buffer_.size() == 4 + qsizetype(count)) {
        // The usual case, nothing after the stream: hand the buffer over without a copy.
        Bytes = std::move(buffer_);
        Bytes.remove(0, 4);
        buffer_ = QByteArray();
        return true;
    }
    Bytes = buffer_.mid(4, count);
    buffer_.remove(0, 4 + count);
    return true;
}

bool TSyncTestClient::Silent(int Ms)
{
    if (!buffer_.isEmpty()) return false;
    if (socket_ && socket_->waitForReadyRead(Ms)) {
        // The bytes that broke the silence are kept for the next read.
        buffer_ += socket_->readAll();
        return buffer_.isEmpty();
    }
    return true;
}

bool TSyncTestClient::WaitClosed(int TimeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (socket_ && socket_->state() == QAbstractSocket::ConnectedState) {
        if (t.elapsed() >= TimeoutMs) return false;
        // Data that comes before the close is collected, so it can still be read afterwards.
        if (socket_->waitForReadyRead(200)) buffer_ += socket_->readAll();
    }
    return true;
}
