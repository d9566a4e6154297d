#include "SystemInfo.h"
#include "Exceptions.h"
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QUuid>
#include <unistd.h>

namespace {
constexpr int kDBusTimeoutMs = 1500;
}

QString MachineHiveDirectory()
{
    const QByteArray root = qgetenv("TGX_REGISTRY_ROOT");
    if (!root.isEmpty()) return QDir::cleanPath(QString::fromLocal8Bit(root) + QStringLiteral("/machine")) + '/';
    return QStringLiteral("/etc/TanagerWorks/");
}

bool IsAdministrator()
{
    QString dir = QDir::cleanPath(MachineHiveDirectory());
    // The nearest folder that exists decides: the hive folder itself, or the folder it
    // would be created in.
    while (true) {
        const QFileInfo fi(dir);
        if (fi.exists()) {
            if (!fi.isDir()) return false;
            return ::access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0;
        }
        const QString parent = fi.path();
        if (parent == dir) return false;
        dir = parent;
    }
}

// ---------------------------------------------------------------------------------------
bool IsValidSid(const TSid& Sid) { return Sid.Revision == 1 && Sid.SubAuthority.size() <= 15; }

TSid SidOfUser(quint32 Uid)
{
    TSid sid;
    sid.IdentifierAuthority = {0, 0, 0, 0, 0, 22};   // Unix users and groups
    sid.SubAuthority = {1, Uid};                      // 1: users
    return sid;
}

bool ConvertSid(const TSid& Sid, QString& TextualSid, quint32& BufferLen, qint32* LastError)
{
    if (!IsValidSid(Sid)) {
        if (LastError) *LastError = SID_ERROR_INVALID_SID;
        return false;
    }
    const quint32 needed = 2u * (28u + 12u * static_cast<quint32>(Sid.SubAuthority.size()));
    if (BufferLen < needed) {
        BufferLen = needed;
        if (LastError) *LastError = SID_ERROR_INSUFFICIENT_BUFFER;
        return false;
    }
    const auto& a = Sid.IdentifierAuthority;
    QString text = QStringLiteral("S-%1-").arg(Sid.Revision);
    if (a[0] != 0 || a[1] != 0) {
        text += QStringLiteral("0x");
        for (quint8 b : a) text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0'));
    } else {
        const quint32 v = (quint32(a[2]) << 24) | (quint32(a[3]) << 16) | (quint32(a[4]) << 8) | quint32(a[5]);
        text += QString::number(v);
    }
    for (quint32 s : Sid.SubAuthority) text += '-' + QString::number(s);
    TextualSid = text;
    if (LastError) *LastError = 0;
    return true;
}

bool ObtainTextSid(quint32 Token, QString& TextualSid, quint32& BufferLen)
{
    return ConvertSid(SidOfUser(Token), TextualSid, BufferLen);
}

QString GetCurrentUserSid()
{
    QString text;
    quint32 len = 261 * 2;
    if (!ObtainTextSid(static_cast<quint32>(::geteuid()), text, len)) return {};
    return text;
}

// ---------------------------------------------------------------------------------------
namespace {

class DBusPowerInhibitor : public TPowerInhibitor
{
public:
    DBusPowerInhibitor(QString systemAddress, QString sessionAddress)
        : systemAddress_(std::move(systemAddress)), sessionAddress_(std::move(sessionAddress))
    {
    }
    ~DBusPowerInhibitor() override
    {
        if (!QCoreApplication::instance()) return;   // at program end: the lock closes with the process
        Release();
        if (!systemName_.isEmpty()) QDBusConnection::disconnectFromBus(systemName_);
        if (!sessionName_.isEmpty()) QDBusConnection::disconnectFromBus(sessionName_);
    }

    bool Inhibit(const QString& Why, QString& Error) override
    {
        Release();
        bool any = false;
        QDBusConnection system = connection(QDBusConnection::SystemBus, systemAddress_, systemName_);
        if (system.isConnected()) {
            QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                            QStringLiteral("/org/freedesktop/login1"),
                                                            QStringLiteral("org.freedesktop.login1.Manager"),
                                                            QStringLiteral("Inhibit"));
            m << QStringLiteral("sleep:idle") << QStringLiteral("TGX") << Why << QStringLiteral("block");
            const QDBusMessage r = system.call(m, QDBus::Block, kDBusTimeoutMs);
            if (r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty()) {
                lock_ = r.arguments().first().value<QDBusUnixFileDescriptor>();
                any = lock_.isValid();
            } else {
                Error = r.errorMessage();
            }
        } else {
            Error = QStringLiteral("The system bus is not available");
        }
        QDBusConnection session = connection(QDBusConnection::SessionBus, sessionAddress_, sessionName_);
        if (session.isConnected()) {
            QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                                            QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                            QStringLiteral("org.freedesktop.ScreenSaver"),
                                                            QStringLiteral("Inhibit"));
            m << QStringLiteral("TGX") << Why;
            const QDBusMessage r = session.call(m, QDBus::Block, kDBusTimeoutMs);
            if (r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty()) {
                cookie_ = r.arguments().first().toUInt();
                haveCookie_ = true;
                any = true;
            }
        }
        if (any) Error.clear();
        return any;
    }

    void Release() override
    {
        lock_ = QDBusUnixFileDescriptor();   // closing our copy of the lock ends it
        if (haveCookie_) {
            QDBusConnection session = connection(QDBusConnection::SessionBus, sessionAddress_, sessionName_);
            if (session.isConnected()) {
                QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                                                QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                                QStringLiteral("org.freedesktop.ScreenSaver"),
                                                                QStringLiteral("UnInhibit"));
                m << cookie_;
                session.call(m, QDBus::Block, kDBusTimeoutMs);
            }
            haveCookie_ = false;
        }
    }

private:
    static QDBusConnection connection(QDBusConnection::BusType type, const QString& address, QString& name)
    {
        if (address.isEmpty()) return type == QDBusConnection::SystemBus ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
        if (name.isEmpty()) {
            name = QStringLiteral("tgx-power-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
            return QDBusConnection::connectToBus(address, name);
        }
        return QDBusConnection(name);
    }

    QString systemAddress_, sessionAddress_;
    QString systemName_, sessionName_;
    QDBusUnixFileDescriptor lock_;
    quint32 cookie_ = 0;
    bool haveCookie_ = false;
};

QMutex g_powerLock;
TPowerInhibitor* g_installed = nullptr;
std::unique_ptr<TPowerInhibitor> g_dbus;

TPowerInhibitor& Inhibitor()
{
    if (g_installed) return *g_installed;
    if (!g_dbus) g_dbus = CreateDBusPowerInhibitor();
    return *g_dbus;
}

} // namespace

std::unique_ptr<TPowerInhibitor> CreateDBusPowerInhibitor(const QString& SystemBusAddress, const QString& SessionBusAddress)
{
    return std::make_unique<DBusPowerInhibitor>(SystemBusAddress, SessionBusAddress);
}

void SetPowerInhibitor(TPowerInhibitor* Inhibitor)
{
    QMutexLocker l(&g_powerLock);
    g_installed = Inhibitor;
}

bool KeepPCAwake(bool KeepAwake)
{
    QMutexLocker l(&g_powerLock);
    try {
        TPowerInhibitor& inhibitor = Inhibitor();
        if (!KeepAwake) {
            inhibitor.Release();
            return true;
        }
        QString error;
        if (!inhibitor.Inhibit(QStringLiteral("Media front end is running"), error))
            throw EOSError(error.isEmpty() ? QStringLiteral("No power service could be asked to keep the PC awake") : error);
        return true;
    } catch (const std::exception& e) {
        l.unlock();
        ReportError(QStringLiteral("KeepPCAwake"), e);
        return false;
    }
}
