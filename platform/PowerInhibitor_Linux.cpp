/*
 * Keeps the PC awake with two independent holds: a logind lock, held as a file descriptor, and a
 * screensaver inhibit, held as a cookie. Inhibit gives back earlier holds, then asks both buses
 * and succeeds when either grants one; Release ends both. The mutex guards only the choice of the
 * inhibitor in force, so calls on one object must not overlap.
 */
#include "platform/PowerInhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QMutex>
#include <QUuid>

namespace {

constexpr int kInhibitDBusTimeoutMs = 1500;

class DBusPowerInhibitor : public IPowerInhibitor
{
public:
    DBusPowerInhibitor(QString systemAddress, QString sessionAddress)
        : systemAddress_(std::move(systemAddress)), sessionAddress_(std::move(sessionAddress))
    {
    }
    ~DBusPowerInhibitor() override
    {
        if (!QCoreApplication::instance()) return; // at program end: the lock closes with the process
        // Comes before the disconnects, because giving the cookie back needs the session
        // connection.
        Release();
        if (!systemName_.isEmpty()) QDBusConnection::disconnectFromBus(systemName_);
        if (!sessionName_.isEmpty()) QDBusConnection::disconnectFromBus(sessionName_);
    }

    bool Inhibit(const QString& Why, QString& Error) override
    {
        // Without this a second Inhibit would overwrite the cookie of the first, which could then
        // no longer be given back.
        Release();
        bool any = false;
        QDBusConnection system = connection(QDBusConnection::SystemBus, systemAddress_, systemName_);
        if (system.isConnected()) {
            QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"),
                QStringLiteral("Inhibit"));
            // One lock covers both suspend and idle handling. The block mode holds them off for as
            // long as the lock is open, where logind's delay mode would only postpone sleep
            // briefly.
            m << QStringLiteral("sleep:idle") << QStringLiteral("TGX") << Why << QStringLiteral("block");
            // With both services silent Inhibit waits about 3 seconds, 1.5 for each bus, and 1.5
            // more when Release has an old cookie to return.
            const QDBusMessage r = system.call(m, QDBus::Block, kInhibitDBusTimeoutMs);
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
            const QDBusMessage r = session.call(m, QDBus::Block, kInhibitDBusTimeoutMs);
            if (r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty()) {
                cookie_ = r.arguments().first().toUInt();
                haveCookie_ = true;
                any = true;
            }
        }
        // One hold is enough for success, so a system bus error is dropped when the screensaver
        // accepted.
        if (any) Error.clear();
        return any;
    }

    void Release() override
    {
        lock_ = QDBusUnixFileDescriptor(); // closing our copy of the lock ends it
        // The flag, not the cookie's value, tells whether there is something to give back, so a
        // cookie of 0 is handled like any other.
        if (haveCookie_) {
            QDBusConnection session = connection(QDBusConnection::SessionBus, sessionAddress_, sessionName_);
            if (session.isConnected()) {
                QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                    QStringLiteral("/org/freedesktop/ScreenSaver"),
                    QStringLiteral("org.freedesktop.ScreenSaver"),
                    QStringLiteral("UnInhibit"));
                m << cookie_;
                session.call(m, QDBus::Block, kInhibitDBusTimeoutMs);
            }
            // Cleared whether or not the call got through, so a second Release sends nothing.
            haveCookie_ = false;
        }
    }

private:
    // Returns the shared bus for an empty address. Otherwise it connects once and stores the
    // generated name in the caller's variable, by which later calls find the same connection; each
    // bus has its own variable.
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

QMutex g_inhibitorLock;
IPowerInhibitor* g_installedInhibitor = nullptr;
std::unique_ptr<IPowerInhibitor> g_linuxInhibitor;

} // namespace

std::unique_ptr<IPowerInhibitor> CreateLinuxPowerInhibitor(const QString& SystemBusAddress, const QString& SessionBusAddress)
{
    return std::make_unique<DBusPowerInhibitor>(SystemBusAddress, SessionBusAddress);
}

IPowerInhibitor& PowerInhibitor()
{
    QMutexLocker l(&g_inhibitorLock);
    if (g_installedInhibitor)
        return *g_installedInhibitor;
    if (!g_linuxInhibitor)
        g_linuxInhibitor = CreateLinuxPowerInhibitor();
    return *g_linuxInhibitor;
}

void SetPowerInhibitor(IPowerInhibitor* inhibitor)
{
    QMutexLocker l(&g_inhibitorLock);
    // Switching does not move a hold: the inhibitor replaced here is not released, and the new one
    // is not asked to inhibit.
    g_installedInhibitor = inhibitor;
}
