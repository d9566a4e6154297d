#include "ipc/IPC.h"
#include <QCoreApplication>
#include <QFile>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kSendTimeoutMs = 1000;
constexpr int kMaxNameChars = 1024;
constexpr int kMaxQueuedMessages = 4096;
constexpr qint64 kMaxQueuedBytes = 64 * 1024 * 1024;

qint32 WindowsCode(int err)
{
    switch (err) {
    case 0: return IPC::ERROR_SUCCESS;
    case ENOENT:
    case ENOTDIR:
    case ECONNREFUSED:
    case ENOTSOCK:
    case EPROTOTYPE: return IPC::ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM: return IPC::ERROR_ACCESS_DENIED;
    case EBADF: return IPC::ERROR_INVALID_HANDLE;
    case ENOMEM:
    case ENOBUFS: return IPC::ERROR_NOT_ENOUGH_MEMORY;
    case EAGAIN: return IPC::ERROR_SEM_TIMEOUT;
    case ENAMETOOLONG: return IPC::ERROR_FILENAME_EXCED_RANGE;
    case EADDRINUSE:
    case EEXIST: return IPC::ERROR_ALREADY_EXISTS;
    case EMSGSIZE:
    case EINVAL: return IPC::ERROR_INVALID_PARAMETER;
    default: return IPC::ERROR_GEN_FAILURE;
    }
}

bool FillAddress(const QString& path, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    if (p.isEmpty() || p.size() >= static_cast<int>(sizeof addr.sun_path)) return false;
    std::memcpy(addr.sun_path, p.constData(), static_cast<size_t>(p.size()));
    return true;
}

// Creates the mailslot folder (0700) or checks that an existing one is ours and private.
qint32 EnsureMailslotDirectory()
{
    const QByteArray dir = QFile::encodeName(IPC::MailslotDirectory());
    if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST) return WindowsCode(errno);
    struct stat st
    {
    };
    if (::lstat(dir.constData(), &st) != 0) return WindowsCode(errno);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return IPC::ERROR_ACCESS_DENIED;
    if ((st.st_mode & 0077) != 0 && ::chmod(dir.constData(), 0700) != 0) return WindowsCode(errno);
    return IPC::ERROR_SUCCESS;
}

enum class PathKind {
    Missing,
    Socket,
    Other,
    Error
};

PathKind KindOf(const QString& path, int& err)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        err = errno;
        return err == ENOENT ? PathKind::Missing : PathKind::Error;
    }
    return S_ISSOCK(st.st_mode) ? PathKind::Socket : PathKind::Other;
}

// True when a process is bound to the socket at path (a stale file refuses the connect).
bool SocketIsLive(const sockaddr_un& addr)
{
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true; // cannot tell: do not touch the file
    const int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    const int err = errno;
    ::close(fd);
    return r == 0 || err != ECONNREFUSED;
}

// Binds a new mailslot socket for Name; returns the descriptor (never 0) or -1 with code set.
int OpenMailslot(const QString& name, QString& path, qint32& code)
{
    if (!IPC::IsValidMailslotName(name)) {
        code = IPC::ERROR_INVALID_NAME;
        return -1;
    }
    if ((code = EnsureMailslotDirectory()) != 0) return -1;
    path = IPC::MailslotPath(name);
    sockaddr_un addr{};
    if (!FillAddress(path, addr)) {
        code = IPC::ERROR_FILENAME_EXCED_RANGE;
        return -1;
    }
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        code = WindowsCode(errno);
        return -1;
    }
    if (fd == 0) { // 0 means "no mailslot" in the handle fields
        const int other = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
        ::close(fd);
        if (other < 0) {
            code = WindowsCode(errno);
            return -1;
        }
        fd = other;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
            code = IPC::ERROR_SUCCESS;
            return fd;
        }
        const int err = errno;
        if (err != EADDRINUSE || attempt > 0) {
            code = WindowsCode(err);
            break;
        }
        int kerr = 0;
        const PathKind kind = KindOf(path, kerr);
        if (kind != PathKind::Socket || SocketIsLive(addr)) {
            // A live mailslot of another process, or a file that is not a socket: leave it.
            code = IPC::ERROR_ALREADY_EXISTS;
            break;
        }
        // A socket file left behind by a process that died: replace it.
        ::unlink(addr.sun_path);
    }
    ::close(fd);
    return -1;
}

// Size of the next datagram, -1 when none is waiting (err = EAGAIN) or on failure.
ssize_t PeekSize(int fd, int& err)
{
    char dummy = 0;
    const ssize_t n = ::recv(fd, &dummy, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
    err = n < 0 ? errno : 0;
    return n;
}

// Reads the next datagram whole; false when none is waiting or the read failed (err set).
bool ReadMessage(int fd, QByteArray& message, int& err)
{
    const ssize_t size = PeekSize(fd, err);
    if (size < 0) return false;
    message.resize(std::max<qsizetype>(size, 1));
    const ssize_t n = ::recv(fd, message.data(), static_cast<size_t>(message.size()), MSG_DONTWAIT);
    if (n < 0) {
        err = errno;
        return false;
    }
    message.resize(n);
    err = 0;
    return true;
}

// A malloc'ed copy of the payload, zero-padded to at least minSize bytes.
void* CopyPayload(const QByteArray& message, qsizetype payloadSize, size_t minSize)
{
    const size_t size = std::max(static_cast<size_t>(payloadSize), minSize);
    void* p = std::calloc(1, size);
    if (p && payloadSize > 0) std::memcpy(p, message.constData(), static_cast<size_t>(payloadSize));
    return p;
}

void CloseMailslot(int& fd, const QString& path)
{
    if (fd > 0) {
        ::close(fd);
        if (!path.isEmpty()) ::unlink(QFile::encodeName(path).constData());
    }
    fd = 0;
}

} // namespace

// ---------------------------------------------------------------------------------------
namespace IPC {

QString ErrorText(qint32 Code)
{
    switch (Code) {
    case ERROR_SUCCESS: return QStringLiteral("The operation completed successfully");
    case ERROR_FILE_NOT_FOUND: return QStringLiteral("The system cannot find the file specified");
    case ERROR_ACCESS_DENIED: return QStringLiteral("Access is denied");
    case ERROR_INVALID_HANDLE: return QStringLiteral("The handle is invalid");
    case ERROR_NOT_ENOUGH_MEMORY: return QStringLiteral("Not enough memory resources are available to process this command");
    case ERROR_INVALID_DATA: return QStringLiteral("The data is invalid");
    case ERROR_GEN_FAILURE: return QStringLiteral("A device attached to the system is not functioning");
    case ERROR_INVALID_PARAMETER: return QStringLiteral("The parameter is incorrect");
    case ERROR_SEM_TIMEOUT: return QStringLiteral("The semaphore timeout period has expired");
    case ERROR_INVALID_NAME: return QStringLiteral("The filename, directory name, or volume label syntax is incorrect");
    case ERROR_ALREADY_EXISTS: return QStringLiteral("Cannot create a file when that file already exists");
    case ERROR_FILENAME_EXCED_RANGE: return QStringLiteral("The filename or extension is too long");
    case ERROR_CANTREAD: return QStringLiteral("No message is waiting");
    case ERROR_TIMEOUT: return QStringLiteral("This operation returned because the timeout period expired");
    default: return QStringLiteral("Unknown error %1").arg(Code);
    }
}

QString MailslotDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/tgx-mailslots");
}

bool IsValidMailslotName(const QString& Name)
{
    if (Name.isEmpty() || Name.size() > kMaxNameChars || Name == "." || Name == "..") return false;
    for (const QChar c : Name) {
        if (!(c.isLetter() || c.isDigit() || c == '_' || c == '-' || c == '.')) return false;
        if (c.isSurrogate()) return false;
    }
    return true;
}

QString MailslotPath(const QString& Name)
{
    if (!IsValidMailslotName(Name)) return {};
    const QString dir = MailslotDirectory();
    const QString plain = dir + '/' + Name;
    if (QFile::encodeName(plain).size() < static_cast<int>(sizeof(sockaddr_un::sun_path))) return plain;
    // '#' never occurs in a valid name, so a digest file cannot meet a plain one.
    const QByteArray digest = QCryptographicHash::hash(Name.toUtf8(), QCryptographicHash::Sha256).toHex().left(40);
    return dir + QStringLiteral("/#") + QString::fromLatin1(digest);
}

quint32 NextMessageId()
{
    // Seeded once; each send takes the next number, so two sends never share an id
    // (until 9999 further sends have wrapped the counter).
    static std::atomic<quint32> counter{QRandomGenerator::system()->bounded(9999u)};
    return counter.fetch_add(1) % 9999u;
}

QByteArray BuildMessage(const void* Data, quint32 DataSize, const QString& Name, quint32 MessageId, bool Waiting)
{
    TClientNameData trailer{};
    const QString name = Name.left(MaxClientNameChars);
    std::memcpy(trailer.ClientName, name.utf16(), static_cast<size_t>(name.size()) * 2);
    trailer.MessageId = MessageId;
    trailer.ClientWaitingForResponse = Waiting ? 1 : 0;
    QByteArray message;
    message.reserve(static_cast<qsizetype>(DataSize) + TrailerSize);
    if (Data && DataSize > 0) message.append(static_cast<const char*>(Data), static_cast<qsizetype>(DataSize));
    message.append(reinterpret_cast<const char*>(&trailer), TrailerSize);
    return message;
}

bool ParseTrailer(const QByteArray& Message, QString& Name, quint32& MessageId, bool& Waiting)
{
    if (Message.size() < static_cast<qsizetype>(TrailerSize)) return false;
    TClientNameData trailer;
    std::memcpy(&trailer, Message.constData() + Message.size() - TrailerSize, TrailerSize);
    int len = 0;
    while (len < 256 && trailer.ClientName[len] != 0) ++len;
    Name = QString::fromUtf16(trailer.ClientName, len);
    MessageId = trailer.MessageId;
    Waiting = trailer.ClientWaitingForResponse != 0;
    return true;
}

qint32 SendToMailslot(const QString& Name, const QByteArray& Message)
{
    if (!IsValidMailslotName(Name)) return ERROR_INVALID_NAME;
    const QString path = MailslotPath(Name);
    sockaddr_un addr{};
    if (!FillAddress(path, addr)) return ERROR_FILENAME_EXCED_RANGE;
    int kerr = 0;
    switch (KindOf(path, kerr)) {
    case PathKind::Missing: return ERROR_FILE_NOT_FOUND;
    case PathKind::Other: return ERROR_FILE_NOT_FOUND; // not a mailslot: never write there
    case PathKind::Error: return WindowsCode(kerr);
    case PathKind::Socket: break;
    }
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return WindowsCode(errno);
    timeval tv{kSendTimeoutMs / 1000, (kSendTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    int sndbuf = static_cast<int>(std::min<qsizetype>(Message.size() + 4096, 8 * 1024 * 1024));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
    ssize_t n;
    do {
        n = ::sendto(fd, Message.constData(), static_cast<size_t>(Message.size()), MSG_NOSIGNAL,
            reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    } while (n < 0 && errno == EINTR);
    const int err = n < 0 ? errno : 0;
    ::close(fd);
    if (n < 0) return WindowsCode(err);
    return n == Message.size() ? ERROR_SUCCESS : ERROR_GEN_FAILURE;
}

} // namespace IPC

void SetWideText(char16_t (&Dest)[1025], const QString& Text)
{
    std::memset(Dest, 0, sizeof Dest);
    const qsizetype n = std::min<qsizetype>(Text.size(), IPC::MaxWideTextChars);
    std::memcpy(Dest, Text.utf16(), static_cast<size_t>(n) * 2);
}

QString GetWideText(const char16_t (&Src)[1025])
{
    int len = 0;
    while (len < 1025 && Src[len] != 0) ++len;
    return QString::fromUtf16(Src, len);
}

// ---------------------------------------------------------------------------------------
TServerLink::~TServerLink()
{
    if (WakeFd >= 0) ::close(WakeFd);
}

void TServerLink::Wake()
{
    QMutexLocker l(&Lock);
    if (WakeFd < 0) return;
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t n = ::write(WakeFd, &one, sizeof one);
}

TServerThread::TServerThread(TIPCServer* AThreadOwner)
    : ThreadOwner(AThreadOwner), Link(std::make_shared<TServerLink>())
{
    Link->Owner = AThreadOwner;
    if (AThreadOwner && AThreadOwner->FServerHandle > 0) Link->Fd = ::fcntl(AThreadOwner->FServerHandle, F_DUPFD_CLOEXEC, 1);
    Link->WakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    setObjectName(QStringLiteral("TServerThread"));
}

TServerThread::~TServerThread()
{
    requestInterruption();
    Link->Wake();
    wait();
    QMutexLocker l(&Link->Lock);
    if (Link->Fd > 0) ::close(Link->Fd);
    Link->Fd = -1;
}

// Moves every waiting datagram into the queue, up to its bounds; Full is set when the
// bounds stopped it.
static void DrainSocket(TServerLink& link)
{
    while (true) {
        QMutexLocker l(&link.Lock);
        if (link.Fd <= 0) return;
        if (link.Queue.size() >= kMaxQueuedMessages || link.QueuedBytes >= kMaxQueuedBytes) {
            link.Full = true;
            return;
        }
        QByteArray message;
        int err = 0;
        if (!ReadMessage(link.Fd, message, err)) return;
        link.QueuedBytes += message.size();
        link.Queue.append(message);
    }
}

void TServerThread::run()
{
    // Without an application object there is no main thread to deliver on: the owner is
    // read directly (ReadData) and the reader leaves the socket alone.
    auto* app = QCoreApplication::instance();
    std::shared_ptr<TServerLink> link = Link;
    while (app && !isInterruptionRequested()) {
        // Sleep until a datagram arrives or the server wakes us; a full queue is not read
        // until the main thread has taken from it (it wakes us then).
        pollfd p[2] = {{link->WakeFd, POLLIN, 0}, {-1, POLLIN, 0}};
        {
            QMutexLocker l(&link->Lock);
            if (link->Fd > 0 && !link->Full) p[1].fd = link->Fd;
        }
        if (::poll(p, 2, -1) < 0 && errno != EINTR) QThread::msleep(10);
        if (p[0].revents & POLLIN) {
            quint64 count = 0;
            [[maybe_unused]] const ssize_t n = ::read(link->WakeFd, &count, sizeof count);
        }
        if (isInterruptionRequested()) break;
        DrainSocket(*link);
        // Wake the main thread once for what came; it delivers the whole queue.
        bool post = false;
        {
            QMutexLocker l(&link->Lock);
            if (!link->Queue.isEmpty() && !link->DeliveryPending && link->Owner) {
                link->DeliveryPending = true;
                post = true;
            }
        }
        if (post) QMetaObject::invokeMethod(
            app, [link] { DeliverQueued(link); }, Qt::QueuedConnection);
    }
    QMutexLocker l(&link->Lock);
    if (link->Owner) link->Owner->FServerThreadEnabled.store(false);
    if (link->Fd > 0) ::close(link->Fd);
    link->Fd = -1;
    link->Queue.clear();
    link->QueuedBytes = 0;
    link->DeliveryPending = false;
}

void TServerThread::DeliverQueued(const std::shared_ptr<TServerLink>& link)
{
    // Runs on the main thread. Each message goes through DoReadData in arrival order; a
    // handler may free the server, after which nothing more is delivered.
    bool wakeReader = false;
    while (true) {
        TIPCServer* owner = nullptr;
        {
            QMutexLocker l(&link->Lock);
            owner = link->Owner;
            if (link->Queue.isEmpty()) owner = nullptr;
            if (!owner) {
                link->DeliveryPending = false;
                wakeReader = wakeReader || link->Full;
                link->Full = false;
                break;
            }
            if (link->Full) {
                link->Full = false;
                wakeReader = true;
            }
        }
        // Once the server let the reader go (FreeServer), nothing more is delivered.
        TServerThread* self = owner->FServerThread.get();
        if (!self || self->Link != link || self->isInterruptionRequested()) {
            QMutexLocker l(&link->Lock);
            link->DeliveryPending = false;
            break;
        }
        self->DoReadData(owner);
    }
    if (wakeReader) link->Wake();
}

void TServerThread::DoReadData(TIPCServer* Owner)
{
    void* data = nullptr;
    void* buffer = nullptr;
    try {
        QString clientName;
        quint32 messageId = 0;
        bool waiting = false;
        if (Owner->ReadData(clientName, messageId, waiting, data)) {
            buffer = data;
            if (data && Owner->OnRecieveIpcData) {
                // The handler may free the server; it is not touched afterwards.
                TServerRecieveIpcDataEvent handler = Owner->OnRecieveIpcData;
                handler(this, clientName, messageId, waiting, data);
            }
        }
    } catch (...) {
        // Faults of the read or the handler are swallowed; polling goes on.
    }
    std::free(buffer);
}

// ---------------------------------------------------------------------------------------
TIPCServer::TIPCServer(QObject* AOwner) : QObject(AOwner) {}

TIPCServer::~TIPCServer()
{
    FreeServer();
    StopReader(true);
}

void TIPCServer::StopReader(bool waitForIt)
{
    if (!FServerThread) return;
    FServerThread->requestInterruption();
    FServerThread->Link->Wake();
    if (!waitForIt) return;
    {
        QMutexLocker l(&FServerThread->Link->Lock);
        FServerThread->Link->Owner = nullptr;
    }
    FServerThread->wait();
    FServerThread.reset();
    FServerThreadEnabled.store(false);
}

bool TIPCServer::CreateServer(const QString& ServerName)
{
    if (FServerHandle > 0) {
        LastError = IPC::ERROR_ALREADY_EXISTS;
        return false;
    }
    qint32 code = 0;
    QString path;
    const int fd = OpenMailslot(ServerName, path, code);
    if (fd < 0) {
        LastError = code;
        return false;
    }
    FServerHandle = fd;
    FServerName = ServerName;
    FServerPath = path;
    // A reader asked to stop by an earlier FreeServer is let go (it ends within one poll)
    // and a new one started, so the new mailslot is always served.
    if (FServerThread && FServerThread->isInterruptionRequested()) StopReader(true);
    if (!FServerThreadEnabled.load()) {
        FServerThread = std::make_unique<TServerThread>(this);
        FServerThreadEnabled.store(true);
        FServerThread->start(QThread::InheritPriority);
    }
    LastError = IPC::ERROR_SUCCESS;
    return true;
}

bool TIPCServer::FreeServer()
{
    if (FServerThreadEnabled.load() && FServerThread) {
        FServerThread->requestInterruption();
        FServerThread->Link->Wake();
    }
    CloseMailslot(FServerHandle, FServerPath);
    FServerPath.clear();
    LastError = IPC::ERROR_SUCCESS;
    return true;
}

bool TIPCServer::ReadData(QString& ClientName, quint32& MessageId, bool& ClientWaitingForResponse, void*& Data)
{
    Data = nullptr;
    if (FServerHandle <= 0) {
        LastError = IPC::ERROR_INVALID_HANDLE;
        return false;
    }
    QByteArray message;
    int err = 0;
    bool have = false;
    if (FServerThread) {
        // Messages the reader took from the socket come first; the socket is read under the
        // same lock, so the order of arrival is kept.
        TServerLink& link = *FServerThread->Link;
        QMutexLocker l(&link.Lock);
        if (!link.Queue.isEmpty()) {
            message = link.Queue.takeFirst();
            link.QueuedBytes -= message.size();
            have = true;
        } else {
            have = ReadMessage(FServerHandle, message, err);
        }
    } else {
        have = ReadMessage(FServerHandle, message, err);
    }
    if (!have) {
        LastError = (err == EAGAIN || err == EWOULDBLOCK) ? IPC::ERROR_CANTREAD : WindowsCode(err);
        return false;
    }
    if (!IPC::ParseTrailer(message, ClientName, MessageId, ClientWaitingForResponse)) {
        // Shorter than a trailer: removed from the mailslot and dropped.
        LastError = IPC::ERROR_INVALID_DATA;
        return false;
    }
    const qsizetype payload = message.size() - IPC::TrailerSize;
    if (payload > 0) {
        Data = CopyPayload(message, payload, sizeof(TMessageData) + 2);
        if (!Data) {
            LastError = IPC::ERROR_NOT_ENOUGH_MEMORY;
            return false;
        }
    }
    LastError = IPC::ERROR_SUCCESS;
    return true;
}

bool TIPCServer::SendIpcData(const QString& ClientName, quint32 MessageId, const void* Data, quint32 DataSize)
{
    // The reply goes to the mailslot ClientName as given; the trailer carries at most its
    // first 254 characters. A name that is no mailslot name (path separators, "..") is
    // refused before anything is opened.
    if (!IPC::IsValidMailslotName(ClientName)) {
        LastError = IPC::ERROR_INVALID_NAME;
        return false;
    }
    const QByteArray message = IPC::BuildMessage(Data, DataSize, ClientName, MessageId, false);
    LastError = IPC::SendToMailslot(ClientName, message);
    return LastError == IPC::ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------------------
TIPCClient::TIPCClient(QObject* AOwner) : QObject(AOwner) {}

TIPCClient::~TIPCClient() { FreeClient(); }

bool TIPCClient::CreateClient(const QString& ClientName)
{
    if (FResponseServerHandle > 0) {
        LastError = IPC::ERROR_ALREADY_EXISTS;
        return false;
    }
    qint32 code = 0;
    QString path;
    const int fd = OpenMailslot(ClientName, path, code);
    if (fd < 0) {
        LastError = code;
        return false;
    }
    FResponseServerHandle = fd;
    FClientPath = path;
    FClientName = ClientName;
    LastError = IPC::ERROR_SUCCESS;
    return true;
}

bool TIPCClient::FreeClient()
{
    CloseMailslot(FResponseServerHandle, FClientPath);
    FClientPath.clear();
    LastError = IPC::ERROR_SUCCESS;
    return true;
}

bool TIPCClient::SendIpcData(const QString& ServerName, const void* Data, quint32 DataSize, bool WaitForResponse,
    quint32 ResponseTimeout, void*& ResponseData)
{
    ResponseData = nullptr;
    FResponseSize = 0;
    const quint32 id = IPC::NextMessageId();
    const QByteArray message = IPC::BuildMessage(Data, DataSize, FClientName, id, WaitForResponse);
    LastError = IPC::SendToMailslot(ServerName, message);
    if (LastError != IPC::ERROR_SUCCESS) return false;
    if (!WaitForResponse || ResponseTimeout == 0) return true;

    QElapsedTimer clock;
    clock.start();
    const qint64 timeout = ResponseTimeout;
    while (true) {
        if (FResponseServerHandle > 0) {
            QByteArray reply;
            int err = 0;
            while (ReadMessage(FResponseServerHandle, reply, err)) {
                QString name;
                quint32 replyId = 0;
                bool waiting = false;
                // Replies without a trailer, and replies to other requests, are dropped.
                if (!IPC::ParseTrailer(reply, name, replyId, waiting) || replyId != id) continue;
                const qsizetype payload = reply.size() - IPC::TrailerSize;
                ResponseData = CopyPayload(reply, payload, sizeof(TResponseData) + 2);
                if (!ResponseData) {
                    LastError = IPC::ERROR_NOT_ENOUGH_MEMORY;
                    return true;
                }
                FResponseSize = static_cast<quint32>(payload);
                if (OnRecieveResponseIpcData) {
                    void* d = ResponseData;
                    OnRecieveResponseIpcData(this, d);
                }
                return true;
            }
        }
        const qint64 remaining = timeout - clock.elapsed();
        if (remaining <= 0) break;
        // Sleep until a reply arrives (or the next check), instead of spinning.
        if (FResponseServerHandle > 0) {
            pollfd p{FResponseServerHandle, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(std::min<qint64>(remaining, 50)));
        } else {
            QThread::msleep(static_cast<unsigned long>(std::min<qint64>(remaining, 50)));
        }
    }
    LastError = IPC::ERROR_TIMEOUT;
    return true;
}
