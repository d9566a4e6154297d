/*
 * Asks logind over D-Bus to suspend, restart or power off, and hands out the power control in
 * force. PowerControl() returns the installed object, else a logind one built at the first call;
 * one mutex guards that choice but not the Request that follows. Request takes its D-Bus method
 * name from PowerActionName, so those texts must stay logind's own method names.
 */
#include "platform/PowerControl.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMutex>
#include <QUuid>

namespace {

constexpr int kPowerDBusTimeoutMs = 5000;

class LogindPowerControl : public IPowerControl
{
public:
    explicit LogindPowerControl(QString address) : address_(std::move(address)) {}
    ~LogindPowerControl() override
    {
        // A name exists only for a connection opened to an explicit address; the shared system bus
        // stays connected for its other users.
        if (!name_.isEmpty())
            QDBusConnection::disconnectFromBus(name_);
    }

    bool Request(tPowerAction Action, QString& Error) override
    {
        QDBusConnection bus = connection();
        if (!bus.isConnected()) {
            Error = QStringLiteral("The system bus is not available");
            return false;
        }
        QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
            QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
            PowerActionName(Action));
        m << false; // not interactive
        // Blocks the calling thread for up to 5 seconds; a time-out also arrives as an error
        // message and so returns false.
        const QDBusMessage r = bus.call(m, QDBus::Block, kPowerDBusTimeoutMs);
        if (r.type() == QDBusMessage::ErrorMessage) {
            Error = r.errorName() + QStringLiteral(": ") + r.errorMessage();
            return false;
        }
        return true;
    }

private:
    QDBusConnection connection()
    {
        if (address_.isEmpty())
            return QDBusConnection::systemBus();
        // The first call connects and later ones find the connection by its name. The random part
        // keeps two objects from sharing, and closing, one connection.
        if (name_.isEmpty()) {
            name_ = QStringLiteral("tgx-powerctl-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
            return QDBusConnection::connectToBus(address_, name_);
        }
        return QDBusConnection(name_);
    }

    QString address_, name_;
};

QMutex g_powerControlLock;
IPowerControl* g_installedPower = nullptr;
std::unique_ptr<IPowerControl> g_linuxPower;

} // namespace

QString PowerActionName(tPowerAction Action)
{
    switch (Action) {
    case tPowerAction::Suspend: return QStringLiteral("Suspend");
    case tPowerAction::Reboot: return QStringLiteral("Reboot");
    case tPowerAction::PowerOff: return QStringLiteral("PowerOff");
    }
    return QString();
}

std::unique_ptr<IPowerControl> CreateLinuxPowerControl(const QString& SystemBusAddress)
{
    return std::make_unique<LogindPowerControl>(SystemBusAddress);
}

IPowerControl& PowerControl()
{
    QMutexLocker l(&g_powerControlLock);
    if (g_installedPower)
        return *g_installedPower;
    if (!g_linuxPower)
        g_linuxPower = CreateLinuxPowerControl();
    return *g_linuxPower;
}

IPowerControl* SetPowerControl(IPowerControl* control)
{
    QMutexLocker l(&g_powerControlLock);
    IPowerControl* previous = g_installedPower;
    // Only the pointer changes: the Linux object, once created, lives on, so references to it stay
    // valid.
    g_installedPower = control;
    return previous;
}
