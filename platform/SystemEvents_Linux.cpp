#include "platform/SystemEvents.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QVariantMap>

quint32 OpticalDriveUnitMask(const QString& device)
{
    static const QRegularExpression re(QStringLiteral("^/dev/sr(\\d+)$"));
    const auto m = re.match(device);
    if (!m.hasMatch())
        return 0;
    const int n = m.captured(1).toInt();
    return n >= 0 && n <= 22 ? (1u << (3 + n)) : 0;
}

namespace {

using TInterfaceMap = QMap<QString, QVariantMap>;

class DBusSystemEvents : public ISystemEvents
{
    Q_OBJECT
public:
    DBusSystemEvents()
    {
        qDBusRegisterMetaType<TInterfaceMap>();
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected())
            return;
        bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
            SLOT(OnPrepareForSleep(bool)));
        bus.connect(QStringLiteral("org.freedesktop.UDisks2"), QStringLiteral("/org/freedesktop/UDisks2"),
            QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("InterfacesAdded"), this,
            SLOT(OnInterfacesAdded(QDBusObjectPath, QMap<QString, QVariantMap>)));
        bus.connect(QStringLiteral("org.freedesktop.UDisks2"), QStringLiteral("/org/freedesktop/UDisks2"),
            QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("InterfacesRemoved"), this,
            SLOT(OnInterfacesRemoved(QDBusObjectPath, QStringList)));
    }

private slots:
    void OnPrepareForSleep(bool start) { emit PrepareForSleep(start); }

    void OnInterfacesAdded(const QDBusObjectPath& path, const QMap<QString, QVariantMap>& interfaces)
    {
        // A file system on a block device: a mountable volume (a disc with data on it).
        const auto block = interfaces.constFind(QStringLiteral("org.freedesktop.UDisks2.Block"));
        if (block == interfaces.cend() || !interfaces.contains(QStringLiteral("org.freedesktop.UDisks2.Filesystem")))
            return;
        QByteArray dev = block->value(QStringLiteral("PreferredDevice")).toByteArray();
        if (dev.isEmpty())
            dev = block->value(QStringLiteral("Device")).toByteArray();
        while (dev.endsWith('\0'))
            dev.chop(1);
        const QString device = QString::fromLocal8Bit(dev);
        devices_.insert(path.path(), device);
        emit VolumeArrived(device, OpticalDriveUnitMask(device) != 0);
    }

    void OnInterfacesRemoved(const QDBusObjectPath& path, const QStringList& interfaces)
    {
        if (!interfaces.contains(QStringLiteral("org.freedesktop.UDisks2.Filesystem")))
            return;
        const QString device = devices_.take(path.path());
        if (!device.isEmpty())
            emit VolumeRemoved(device, OpticalDriveUnitMask(device) != 0);
    }

private:
    QMap<QString, QString> devices_; // object path -> device file of volumes seen
};

ISystemEvents* g_installed = nullptr;
// The Linux sources go with the application object.
QPointer<ISystemEvents> g_linux;

} // namespace

std::unique_ptr<ISystemEvents> CreateLinuxSystemEvents()
{
    return std::make_unique<DBusSystemEvents>();
}

ISystemEvents& SystemEvents()
{
    if (g_installed)
        return *g_installed;
    if (!g_linux) {
        g_linux = CreateLinuxSystemEvents().release();
        g_linux->setParent(QCoreApplication::instance());
    }
    return *g_linux;
}

void SetSystemEvents(ISystemEvents* events)
{
    g_installed = events;
}

#include "SystemEvents_Linux.moc"
