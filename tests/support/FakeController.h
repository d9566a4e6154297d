#pragma once
// A fake controller sync server for the front end's client, on 127.0.0.1 and a port the
// system picks, driven by the test thread's event loop (the client's waits pump it). It
// greets, then answers each request the way the real controller does unless the test
// replaces an answer: "SendUserDB" -> "Ready", a 32-bit counted upload, "Ready";
// "UpdateMovieDB" -> "SendingFullExport" + the library stream; "UpdateUserDB" ->
// "SendingUserDB" + the user stream; "SendUsername"/"SendPassword" -> "UN="/"PW=";
// "Close"/"ForceClose" -> "Closing" and the connection closed; "SendUpgrade" -> "Ready",
// the "QHB.exe" line and a 64-bit counted program. Everything received is recorded.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class QTcpServer;
class QTcpSocket;

class TFakeController : public QObject
{
public:
    TFakeController();
    ~TFakeController() override;
    quint16 Port() const;

    QByteArray Greeting = "7.1.2026.0001";
    QByteArray Username = "qhbuser", Password = "secret";
    QByteArray LibraryStream; // what follows "SendingFullExport" / "SendingChanges"
    QByteArray UserDBStream;  // what follows "SendingUserDB"
    bool SendChanges = false; // "SendingChanges" instead of "SendingFullExport"
    QByteArray ReadyLine = "Ready";

    // The answer to a request (by name: "SendUserDB", "UpdateMovieDB", ..., or the bare
    // command line) in place of the default; it may Send and Close.
    std::map<QString, std::function<void(TFakeController&)>> Answers;

    void Send(const QByteArray& Bytes);
    void SendLine(const QByteArray& Line);
    void SendStream(const QByteArray& Bytes); // 32-bit count
    void Close();                             // closes the connection of the moment

    // What arrived: request names and bare lines in order, and the uploads.
    QStringList Received;
    QList<QByteArray> UserDBUploads;
    QByteArray ProgramName, Program;
    int Connections = 0;

    // A record stream with a 32-bit count prefix, of a value of type T at version V.
    static QByteArray Counted(const QByteArray& Bytes);

private:
    void onData();
    void handleLine(const QString& Line);
    void defaultAnswer(const QString& Name);

    QTcpServer* server_ = nullptr;
    QTcpSocket* client_ = nullptr;
    QByteArray in_;
    enum class Expect {
        Line,
        Upload,
        ProgramName,
        Program
    } expect_ = Expect::Line;
};
