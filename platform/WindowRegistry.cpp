#include "platform/WindowRegistry.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kConnectTimeoutMs = 300;
constexpr int kAnswerTimeoutMs = 1000;
// A command (a key, raise, close) waits longer than a look-up: a window busy with the key
// before answers when its handler returns, and a command given up on is a key lost.
constexpr int kCommandTimeoutMs = 10000;
constexpr int kQueryEndSessionTimeoutMs = 5000;
constexpr int kGrabTimeoutMs = 10000;

// A grabbed picture travels as its pixels as they are, behind a one-line header
// ("TGXGRAB <width> <height> <format> <bytes per line>"): a window is grabbed several times a
// second while it is watched, and compressing each picture cost its program more than drawing
// it. The copy is exact, alpha and pixel format included.
constexpr char kGrabMagic[] = "TGXGRAB";
constexpr int kGrabHeaderMax = 128; // bytes of the header line at most, its '\n' included
// Pictures read before that the reading side keeps to read the next ones into, once nobody
// else holds them: a watcher compares each grab with the one before.
constexpr int kSpareGrabs = 3;

bool WriteAllAt(int fd, const char* data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n, size -= n, offset += n;
    }
    return true;
}

bool ReadAllAt(int fd, char* data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n, size -= n, offset += n;
    }
    return true;
}

// The file is written over in place and then cut to its size, not emptied first: a grab of the
// same size as the last one lands in the pages the file already has.
bool WriteGrabFile(const QString& file, const QImage& image)
{
    if (image.isNull()) return false;
    const QByteArray header = QByteArray(kGrabMagic) + ' ' + QByteArray::number(image.width()) + ' ' +
        QByteArray::number(image.height()) + ' ' + QByteArray::number(int(image.format())) + ' ' +
        QByteArray::number(qsizetype(image.bytesPerLine())) + '\n';
    const qint64 size = qint64(image.bytesPerLine()) * image.height();
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    const bool written = WriteAllAt(fd, header.constData(), header.size(), 0) &&
        WriteAllAt(fd, reinterpret_cast<const char*>(image.constBits()), size, header.size()) &&
        ::ftruncate(fd, off_t(header.size() + size)) == 0;
    return ::close(fd) == 0 && written;
}

// Reads a grab into one of SPARES that nobody else holds and that has its size and format, or
// into a new picture, which then joins the spares. A picture handed out is never written into
// while anyone holds it.
QImage ReadGrabFile(const QString& file, QList<QImage>& spares)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    char line[kGrabHeaderMax];
    ssize_t got;
    do
        got = ::pread(fd, line, sizeof line, 0);
    while (got < 0 && errno == EINTR);
    const char* end = got > 0 ? static_cast<const char*>(std::memchr(line, '\n', size_t(got))) : nullptr;
    if (!end) return {};
    const qint64 headerSize = end - line + 1;
    const QList<QByteArray> head = QByteArray(line, headerSize).trimmed().split(' ');
    if (head.size() != 5 || head[0] != kGrabMagic) return {};
    bool ok[4];
    const int width = head[1].toInt(&ok[0]), height = head[2].toInt(&ok[1]), format = head[3].toInt(&ok[2]);
    const qsizetype bytesPerLine = head[4].toLongLong(&ok[3]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || width <= 0 || height <= 0 || format <= QImage::Format_Invalid ||
        format >= QImage::NImageFormats)
        return {};
    qsizetype slot = -1;
    for (qsizetype i = 0; i < spares.size() && slot < 0; ++i) {
        const QImage& spare = spares.at(i);
        if (spare.isDetached() && spare.width() == width && spare.height() == height && spare.format() == format &&
            spare.bytesPerLine() == bytesPerLine)
            slot = i;
    }
    // Taken out of the list, the spare is held once only: writing into it copies nothing. (The
    // fence orders the writing after whatever its last other holder did with it.)
    if (slot >= 0) std::atomic_thread_fence(std::memory_order_acquire);
    QImage image = slot >= 0 ? std::exchange(spares[slot], QImage()) : QImage(width, height, QImage::Format(format));
    if (image.isNull() || image.bytesPerLine() != bytesPerLine) return {};
    const bool read = ReadAllAt(fd, reinterpret_cast<char*>(image.bits()), qint64(bytesPerLine) * height, headerSize);
    if (slot >= 0) {
        spares[slot] = image;
    } else if (read) {
        if (spares.size() >= kSpareGrabs) spares.removeFirst();
        spares.append(image);
    }
    return read ? image : QImage();
}
constexpr int kMaxCommandBytes = 256;
constexpr int kIdleConnectionMs = 5000;

QMutex g_windowsLock;
QHash<QString, TWindowEndpoint*> g_localEndpoints; // socket path -> endpoint of this process
QHash<HWND, TWindowInfo> g_handles;
QHash<QString, HWND> g_handleOfPath;
HWND g_nextHandle = 0x100;

QString Encode(const QString& text)
{
    QString out;
    for (const char c : text.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '_' || u == '-')
            out += QLatin1Char(static_cast<char>(u));
        else
            out += QStringLiteral("%%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

bool EnsureDirectory()
{
    const QByteArray dir = QFile::encodeName(WindowRegistryDirectory());
    if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st
    {
    };
    if (::lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
    if ((st.st_mode & 0077) != 0 && ::chmod(dir.constData(), 0700) != 0) return false;
    return true;
}

bool IsSocketFile(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Modification time in nanoseconds (registration or last raise), 0 when unreadable.
qint64 StackTime(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

TWindowEndpoint* LocalEndpoint(const QString& path)
{
    QMutexLocker l(&g_windowsLock);
    TWindowEndpoint* e = g_localEndpoints.value(path, nullptr);
    return (e && e->thread() == QThread::currentThread()) ? e : nullptr;
}

// Sends one command to the endpoint at path and returns its answer line (null on failure).
QByteArray Transact(const QString& path, const QByteArray& command, int answerTimeoutMs)
{
    if (TWindowEndpoint* local = LocalEndpoint(path)) return local->Handle(command);
    if (!IsSocketFile(path)) return {};
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kConnectTimeoutMs)) return {};
    socket.write(command + '\n');
    if (!socket.waitForBytesWritten(kAnswerTimeoutMs)) return {};
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(answerTimeoutMs)) return {};
    }
    QByteArray line = socket.readLine(4096);
    socket.disconnectFromServer();
    return line.trimmed();
}

bool PeerIsThisUser(QLocalSocket* socket)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    const auto fd = socket->socketDescriptor();
    if (fd < 0 || ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == ::geteuid();
}

HWND HandleFor(const TWindowInfo& info)
{
    QMutexLocker l(&g_windowsLock);
    HWND h = g_handleOfPath.value(info.ServerPath, 0);
    if (!h) {
        h = g_nextHandle++;
        g_handleOfPath.insert(info.ServerPath, h);
    }
    TWindowInfo stored = info;
    stored.Handle = h;
    g_handles.insert(h, stored);
    return h;
}

bool Command(HWND handle, const QByteArray& command)
{
    const TWindowInfo info = ProgWindowInfo(handle);
    if (info.ServerPath.isEmpty()) return false;
    return Transact(info.ServerPath, command, kCommandTimeoutMs) == "1";
}

} // namespace

QString WindowRegistryDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/tgx-windows");
}

QString WindowEndpointPath(const QString& ClassName, const QString& Title)
{
    const QString dir = WindowRegistryDirectory();
    const QString plain = dir + '/' + Encode(ClassName) + '@' + Encode(Title);
    // Qt's local server on Linux leaves room for a leading and a trailing NUL in the socket
    // address (its abstract names), one byte more than the file name itself needs.
    if (QFile::encodeName(plain).size() + 2 <= static_cast<int>(sizeof(sockaddr_un::sun_path))) return plain;
    const QByteArray digest =
        QCryptographicHash::hash((ClassName + '\n' + Title).toUtf8(), QCryptographicHash::Sha256).toHex().left(40);
    return dir + QStringLiteral("/#") + QString::fromLatin1(digest);
}

// ---------------------------------------------------------------------------------------
TWindowEndpoint::TWindowEndpoint(const QString& ClassName, const QString& Title, QObject* parent)
    : QObject(parent), className_(ClassName), title_(Title)
{
}

TWindowEndpoint::~TWindowEndpoint() { Close(); }

bool TWindowEndpoint::IsListening() const { return server_ && server_->isListening(); }

bool TWindowEndpoint::Listen()
{
    Close();
    if (!EnsureDirectory()) return false;
    const QString path = WindowEndpointPath(className_, title_);
    // A file in the way: a live window of the same name, or one left by a dead program.
    // (The listen below would replace any file, so look first.)
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) return false;
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(kConnectTimeoutMs)) return false;
        QLocalServer::removeServer(path);
    }
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        delete server;
        return false;
    }
    server_ = server;
    path_ = path;
    connect(server_, &QLocalServer::newConnection, this, &TWindowEndpoint::onNewConnection);
    QMutexLocker l(&g_windowsLock);
    g_localEndpoints.insert(path_, this);
    return true;
}

void TWindowEndpoint::Close()
{
    if (!server_) return;
    {
        QMutexLocker l(&g_windowsLock);
        g_localEndpoints.remove(path_);
    }
    server_->close(); // removes the socket file
    grabKept_ = QImage();
    QFile::remove(path_ + QStringLiteral(".grab"));
    QFile::remove(path_ + QStringLiteral(".txt"));
    delete server_;
    server_ = nullptr;
    path_.clear();
}

bool TWindowEndpoint::SetTitle(const QString& Title)
{
    const bool wasListening = IsListening();
    title_ = Title;
    return wasListening ? Listen() : true;
}

QByteArray TWindowEndpoint::Handle(const QByteArray& command)
{
    const QByteArray verb = command.trimmed();
    auto post = [this](std::function<void()> f) {
        if (f) QMetaObject::invokeMethod(
            this, [f] { f(); }, Qt::QueuedConnection);
    };
    if (verb == "INFO") {
        QJsonObject o;
        o["class"] = className_;
        o["title"] = title_;
        o["pid"] = static_cast<qint64>(QCoreApplication::applicationPid());
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    }
    if (verb == "RAISE") {
        ::utimensat(AT_FDCWD, QFile::encodeName(path_).constData(), nullptr, 0); // now on top of the stack
        post(OnRaise);
        return "1";
    }
    if (verb == "RESTORE") {
        post(OnRestore);
        return "1";
    }
    if (verb == "MINIMIZE") {
        post(OnMinimize);
        return "1";
    }
    if (verb == "CLOSE") {
        post(OnClose);
        return "1";
    }
    const bool playerKey = verb.startsWith("PLAYERKEY ");
    if (verb.startsWith("KEY ") || playerKey) {
        // "KEY <virtual key>" or "KEY <virtual key> <modifiers>", the same after "PLAYERKEY"
        const QList<QByteArray> parts = verb.mid(playerKey ? 10 : 4).split(' ');
        bool ok = parts.size() <= 2;
        const int vk = ok ? parts[0].toInt(&ok) : 0;
        if (!ok || vk <= 0 || vk > 255) return "0";
        const int modifiers = parts.size() == 2 ? parts[1].toInt(&ok) : 0;
        if (!ok || modifiers < 0 || modifiers > (kKeyShift | kKeyAlt | kKeyCtrl | kKeyWin)) return "0";
        // the sender learns whether the player took it
        if (playerKey) return OnPlayerKey && OnPlayerKey(vk, modifiers) ? "1" : "0";
        if (OnKey) {
            auto handler = OnKey;
            QMetaObject::invokeMethod(
                this, [handler, vk, modifiers] { handler(vk, modifiers); }, Qt::QueuedConnection);
        }
        return "1";
    }
    if (verb == "QUERYENDSESSION") return QByteArray::number(OnQueryEndSession ? OnQueryEndSession() : 1);
    if (verb == "GRAB") {
        // Only ever the fixed file beside the endpoint: a peer names no path.
        if (!OnGrab || path_.isEmpty()) return "0";
        const QImage shot = OnGrab();
        const bool written = WriteGrabFile(path_ + QStringLiteral(".grab"), shot);
        // A program that returns large blocks to the system once they are freed at the top of
        // its heap (ReturnLargeBlocksWhenFreed) would give each grab's pixels back and fault
        // them in again for the next grab. The endpoint keeps the grab that lies highest in
        // memory: the others are freed below it and serve the next grabs as they are.
        if (!shot.isNull() && (grabKept_.isNull() || std::less<const uchar*>()(grabKept_.constBits(), shot.constBits()))) grabKept_ = shot;
        return written ? "1" : "0";
    }
    if (verb == "DESCRIBE") {
        if (!OnDescribe || path_.isEmpty()) return "0";
        QFile file(path_ + QStringLiteral(".txt"));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(OnDescribe()) >= 0 ? "1" : "0";
    }
    if (verb.startsWith("CLICK ")) {
        const QString name = QString::fromUtf8(verb.mid(6));
        if (!OnClickControl || name.isEmpty()) return "0";
        auto handler = OnClickControl;
        QMetaObject::invokeMethod(
            this, [handler, name] { handler(name); }, Qt::QueuedConnection);
        return "1";
    }
    return "0";
}

void TWindowEndpoint::onNewConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Only programs of this user may command the window (keys, closing): the folder is
        // private to the user, and a peer of another user is turned away all the same.
        if (!PeerIsThisUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        QPointer<QLocalSocket> guard(socket);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kIdleConnectionMs, socket, [guard] { if (guard) guard->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, guard] {
            if (!guard) return;
            if (!guard->canReadLine()) {
                if (guard->bytesAvailable() > kMaxCommandBytes) guard->abort();
                return;
            }
            const QByteArray answer = Handle(guard->readLine(kMaxCommandBytes + 1));
            if (!guard) return;
            guard->write(answer + '\n');
            guard->flush();
            guard->disconnectFromServer();
        });
    }
}

// ---------------------------------------------------------------------------------------
QList<TWindowInfo> EnumProgWindows()
{
    struct Entry
    {
        QString path;
        qint64 time;
    };
    QList<Entry> entries;
    const QDir dir(WindowRegistryDirectory());
    for (const QString& name : dir.entryList(QDir::System | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString path = dir.filePath(name);
        if (IsSocketFile(path)) entries.append({path, StackTime(path)});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.time != b.time ? a.time > b.time : a.path < b.path;
    });
    QList<TWindowInfo> windows;
    for (const Entry& e : entries) {
        const QByteArray answer = Transact(e.path, "INFO", kAnswerTimeoutMs);
        if (answer.isEmpty()) continue; // no answer: a stale file or a hung program
        const QJsonObject o = QJsonDocument::fromJson(answer).object();
        if (o.isEmpty()) continue;
        TWindowInfo info;
        info.ClassName = o.value("class").toString();
        info.Title = o.value("title").toString();
        info.ProcessId = o.value("pid").toInteger();
        info.ServerPath = e.path;
        info.Handle = HandleFor(info);
        windows.append(info);
    }
    return windows;
}

HWND FindProgWindow(const QString& ClassName, const QString& Title)
{
    if (!ClassName.isEmpty()) {
        // Direct: the endpoint is named after its class and title.
        const QString path = WindowEndpointPath(ClassName, Title);
        const QByteArray answer = Transact(path, "INFO", kAnswerTimeoutMs);
        const QJsonObject o = QJsonDocument::fromJson(answer).object();
        if (o.value("class").toString() != ClassName || o.value("title").toString() != Title) return 0;
        TWindowInfo info{0, ClassName, Title, o.value("pid").toInteger(), path};
        return HandleFor(info);
    }
    for (const TWindowInfo& w : EnumProgWindows())
        if (w.Title == Title) return w.Handle;
    return 0;
}

TWindowInfo ProgWindowInfo(HWND Handle)
{
    QMutexLocker l(&g_windowsLock);
    return g_handles.value(Handle);
}

bool RaiseProgWindow(HWND Handle) { return Command(Handle, "RAISE"); }
bool RestoreProgWindow(HWND Handle) { return Command(Handle, "RESTORE"); }
bool MinimizeProgWindow(HWND Handle) { return Command(Handle, "MINIMIZE"); }
bool CloseProgWindow(HWND Handle) { return Command(Handle, "CLOSE"); }
bool PostKeyToProgWindow(HWND Handle, int VirtualKey, int Modifiers)
{
    QByteArray command = "KEY " + QByteArray::number(VirtualKey);
    if (Modifiers) command += ' ' + QByteArray::number(Modifiers);
    return Command(Handle, command);
}

bool PostKeyToProgWindowPlayer(HWND Handle, int VirtualKey, int Modifiers)
{
    QByteArray command = "PLAYERKEY " + QByteArray::number(VirtualKey);
    if (Modifiers) command += ' ' + QByteArray::number(Modifiers);
    return Command(Handle, command);
}

int QueryEndSessionProgWindow(HWND Handle)
{
    const TWindowInfo info = ProgWindowInfo(Handle);
    if (info.ServerPath.isEmpty()) return -1;
    const QByteArray answer = Transact(info.ServerPath, "QUERYENDSESSION", kQueryEndSessionTimeoutMs);
    bool ok = false;
    const int v = answer.toInt(&ok);
    return ok ? v : -1;
}

QByteArray DescribeProgWindow(HWND Handle)
{
    const TWindowInfo info = ProgWindowInfo(Handle);
    if (info.ServerPath.isEmpty()) return {};
    if (Transact(info.ServerPath, "DESCRIBE", kGrabTimeoutMs) != "1") return {};
    QFile file(info.ServerPath + QStringLiteral(".txt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ClickProgWindowControl(HWND Handle, const QString& Name)
{
    const TWindowInfo info = ProgWindowInfo(Handle);
    if (info.ServerPath.isEmpty() || Name.isEmpty() || Name.contains(QLatin1Char('\n'))) return false;
    return Transact(info.ServerPath, "CLICK " + Name.toUtf8(), kGrabTimeoutMs) == "1";
}

QImage GrabProgWindow(HWND Handle)
{
    const TWindowInfo info = ProgWindowInfo(Handle);
    if (info.ServerPath.isEmpty()) return {};
    if (Transact(info.ServerPath, "GRAB", kGrabTimeoutMs) != "1") return {};
    static QMutex sparesLock;
    static QList<QImage> spares;
    QMutexLocker l(&sparesLock);
    return ReadGrabFile(info.ServerPath + QStringLiteral(".grab"), spares);
}

HWND FindOtherInstanceWindow(const QString& ClassName)
{
    const qint64 self = QCoreApplication::applicationPid();
    for (const TWindowInfo& w : EnumProgWindows())
        if (w.ClassName == ClassName && w.ProcessId != self) return w.Handle;
    return 0;
}
