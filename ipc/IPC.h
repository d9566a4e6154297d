#pragma once
// Mailslot messaging between two processes of one user on this PC.
//
// A mailslot is a Unix datagram socket named after the mailslot, in the folder
// "tgx-mailslots" below the runtime folder (created with mode 0700, so only processes of
// the same user can send). One datagram is one mailslot message: the payload bytes
// immediately followed by the 517-byte trailer TClientNameData. There is no other framing.
//
// LastError keeps the numbers the peers know: 0 success, 2 no such mailslot, 5 access
// denied, 6 no mailslot open, 13 message without trailer, 121 send timed out,
// 123 bad mailslot name, 183 already open / name in use, 206 name too long,
// 1002 no message waiting, 1460 no reply within the time-out.
#include <QObject>
#include <QString>
#include <QThread>
#include <QMutex>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#pragma pack(push, 1)
// The trailer of every message.
struct TClientNameData
{
    char16_t ClientName[256]; // reply mailslot (request) or addressee (reply), NUL-terminated
    quint32 MessageId;
    quint8 ClientWaitingForResponse; // 1 when the sender waits for a reply
};

// Request payload.
struct TMessageData
{
    quint32 ProcessId;
    char16_t WideText[1025];
};

// Reply payload.
struct TResponseData
{
    char16_t WideText[1025];
};
#pragma pack(pop)

static_assert(sizeof(TClientNameData) == 517, "trailer layout");
static_assert(sizeof(TMessageData) == 2054, "request layout");
static_assert(sizeof(TResponseData) == 2050, "reply layout");

namespace IPC {
constexpr quint32 TrailerSize = sizeof(TClientNameData);
constexpr int MaxClientNameChars = 254; // characters copied into the trailer
constexpr int MaxWideTextChars = 1023;  // characters written into WideText

// Windows error numbers used by LastError.
constexpr qint32 ERROR_SUCCESS = 0;
constexpr qint32 ERROR_FILE_NOT_FOUND = 2;
constexpr qint32 ERROR_ACCESS_DENIED = 5;
constexpr qint32 ERROR_INVALID_HANDLE = 6;
constexpr qint32 ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr qint32 ERROR_INVALID_DATA = 13;
constexpr qint32 ERROR_GEN_FAILURE = 31;
constexpr qint32 ERROR_INVALID_PARAMETER = 87;
constexpr qint32 ERROR_SEM_TIMEOUT = 121;
constexpr qint32 ERROR_INVALID_NAME = 123;
constexpr qint32 ERROR_ALREADY_EXISTS = 183;
constexpr qint32 ERROR_FILENAME_EXCED_RANGE = 206;
constexpr qint32 ERROR_CANTREAD = 1002;
constexpr qint32 ERROR_TIMEOUT = 1460;
// The system's message for one of the numbers above (without a closing period), as the
// peers know them; "Unknown error <n>" for any other number.
QString ErrorText(qint32 Code);

// Folder of the mailslot sockets (not created by this call).
QString MailslotDirectory();
// Socket path of mailslot Name; empty when the name is not a valid mailslot name.
// Names too long for a socket path map to a fixed-length digest of the name.
QString MailslotPath(const QString& Name);
// Letters, digits, '_', '-' and '.', 1 to 1024 characters, and not "." or "..".
bool IsValidMailslotName(const QString& Name);
// The next message id (0 to 9998); consecutive ids always differ.
quint32 NextMessageId();
// Builds one wire message: payload + trailer.
QByteArray BuildMessage(const void* Data, quint32 DataSize, const QString& Name, quint32 MessageId, bool Waiting);
// Reads the trailer of a whole message; false when the message is shorter than the trailer.
bool ParseTrailer(const QByteArray& Message, QString& Name, quint32& MessageId, bool& Waiting);
// Sends one message to mailslot Name; returns 0 or the error number.
qint32 SendToMailslot(const QString& Name, const QByteArray& Message);
} // namespace IPC

// WideText helpers: at most 1023 characters and a NUL are written, the rest is zeroed;
// reading stops at the first NUL and never goes past 1025 units.
void SetWideText(char16_t (&Dest)[1025], const QString& Text);
QString GetWideText(const char16_t (&Src)[1025]);

using TServerRecieveIpcDataEvent = std::function<void(QObject* Sender, QString& ClientName, quint32& MessageId,
    bool& ClientWaitingForResponse, void*& Data)>;
using TClientRecieveResponseIpcDataEvent = std::function<void(QObject* Sender, void*& Data)>;

class TIPCServer;

// Shared between a reader thread and the calls it queued to the main thread; the
// server clears Owner before it lets the thread go, so a late call does nothing.
// The reader sleeps until a datagram arrives (or it is woken through WakeFd), moves every
// waiting datagram into Queue at once (the kernel keeps only a few per socket, so senders
// are not held up while the main thread is busy) and then wakes the main thread once; the
// main thread delivers everything queued by then in one go.
struct TServerLink
{
    ~TServerLink();
    QMutex Lock;
    TIPCServer* Owner = nullptr;
    int Fd = -1;             // the reader's own descriptor of the mailslot socket
    int WakeFd = -1;         // eventfd that ends the reader's wait
    QList<QByteArray> Queue; // whole messages in arrival order
    qint64 QueuedBytes = 0;
    bool DeliveryPending = false; // a delivery is queued to the main thread
    bool Full = false;            // the reader stopped reading until the queue shrinks
    // Ends the reader's wait (any thread).
    void Wake();
};

// The server's reader: waits on the mailslot and has the main thread deliver what came.
class TServerThread : public QThread
{
    Q_OBJECT
public:
    explicit TServerThread(TIPCServer* AThreadOwner);
    ~TServerThread() override;

    TIPCServer* ThreadOwner;

protected:
    void run() override;

private:
    friend class TIPCServer;
    void DoReadData(TIPCServer* Owner);
    static void DeliverQueued(const std::shared_ptr<TServerLink>& link);
    std::shared_ptr<TServerLink> Link;
};

class TIPCServer : public QObject
{
    Q_OBJECT
public:
    explicit TIPCServer(QObject* AOwner = nullptr);
    ~TIPCServer() override;

    bool CreateServer(const QString& ServerName);
    bool FreeServer();
    // Reads one message. Data receives a buffer the caller releases with std::free
    // (nullptr when the message has no payload); it is zero-padded to at least
    // sizeof(TMessageData) + 2 bytes so a reader of the request record stays inside it.
    bool ReadData(QString& ClientName, quint32& MessageId, bool& ClientWaitingForResponse, void*& Data);
    // Writes a reply into mailslot ClientName.
    bool SendIpcData(const QString& ClientName, quint32 MessageId, const void* Data, quint32 DataSize);

    TServerRecieveIpcDataEvent OnRecieveIpcData;
    qint32 LastError = 0;

    int ServerHandle() const { return FServerHandle; }
    bool ServerThreadEnabled() const { return FServerThreadEnabled.load(); }
    QString ServerName() const { return FServerName; }

private:
    friend class TServerThread;
    void StopReader(bool wait);

    int FServerHandle = 0;
    std::unique_ptr<TServerThread> FServerThread;
    std::atomic<bool> FServerThreadEnabled{false};
    QString FServerName;
    QString FServerPath;
};

class TIPCClient : public QObject
{
    Q_OBJECT
public:
    explicit TIPCClient(QObject* AOwner = nullptr);
    ~TIPCClient() override;

    bool CreateClient(const QString& ClientName);
    bool FreeClient();
    // Sends one message and, when asked, waits up to ResponseTimeout ms for the reply with
    // the same id. ResponseData receives a buffer the caller releases with std::free
    // (zero-padded to at least sizeof(TResponseData) + 2 bytes), nullptr without reply.
    bool SendIpcData(const QString& ServerName, const void* Data, quint32 DataSize, bool WaitForResponse,
        quint32 ResponseTimeout, void*& ResponseData);

    TClientRecieveResponseIpcDataEvent OnRecieveResponseIpcData;
    qint32 LastError = 0;

    QString ClientName() const { return FClientName; }
    int ResponseServerHandle() const { return FResponseServerHandle; }
    // Size in bytes of the payload of the last reply returned (0 without reply).
    quint32 ResponseSize() const { return FResponseSize; }

private:
    QString FClientName;
    int FResponseServerHandle = 0;
    QString FClientPath;
    quint32 FResponseSize = 0;
};
