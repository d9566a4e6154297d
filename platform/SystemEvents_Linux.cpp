/*
 * Turns system bus signals into the Qt signals of ISystemEvents. Sleep notices are passed straight
 * on; for volumes, an added file system interface is resolved to a device file, remembered under
 * its object path and announced, and the removal looks the device up again by that path.
 * SystemEvents() hands out an installed source if there is one, else a single shared bus listener
 * made on first use and owned by the application object, which should therefore exist by then.
 */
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
    // Bit 0 is drive A, so sr0 gives bit 3 (value 8, drive D) and sr22 gives bit 25, drive Z;
    // higher numbers have no letter left and give 0.
    return n >= 0 && n <= 22 ? (1u << (3 + n)) : 0;
}

QString BlockObjectDevice(const QString& objectPath)
{
    static const QString prefix = QStringLiteral("/org/freedesktop/UDisks2/block_devices/");
    if (!objectPath.startsWith(prefix))
        return QString();
    const QString name = objectPath.mid(prefix.size());
    // Characters outside [A-Za-z0-9] are written as "_" and two hex digits.
    QByteArray out;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // An escape is undone here: "dm_2d0" becomes "dm-0". An underscore with fewer than two
        // characters after it falls through to the last branch and refuses the whole path.
        if (c == QLatin1Char('_') && i + 2 < name.size()) {
            bool ok = false;
            const int v = name.mid(i + 1, 2).toInt(&ok, 16);
            // A zero byte or a slash cannot be part of a device name directly under /dev, so
            // either one rejects the path.
            if (!ok || v <= 0 || v == '/')
                return QString();
            out.append(char(v));
            i += 2;
        } else if (c.isLetterOrNumber() && c.unicode() < 128) {
            out.append(char(c.unicode()));
        } else {
            return QString();
        }
    }
    return out.isEmpty() ? QString() : QStringLiteral("/dev/") + QString::fromLatin1(out);
}

namespace {

using TInterfaceMap = QMap<QString, QVariantMap>;

class DBusSystemEvents : public ISystemEvents
{
    Q_OBJECT
public:
    DBusSystemEvents()
    {
        // QtDBus must know the nested map type before the connections below, or it could not
        // convert the argument of InterfacesAdded for the slot.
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
        // A disc put into a drive adds the file system to the drive's block object, which
        // was there before: its device then comes from the object's name.
        if (!interfaces.contains(QStringLiteral("org.freedesktop.UDisks2.Filesystem")))
            return;
        const auto block = interfaces.constFind(QStringLiteral("org.freedesktop.UDisks2.Block"));
        QByteArray dev;
        // The Block properties come along only when the whole object is new; otherwise dev stays
        // empty and the object path supplies the name.
        if (block != interfaces.cend()) {
            dev = block->value(QStringLiteral("PreferredDevice")).toByteArray();
            if (dev.isEmpty())
                dev = block->value(QStringLiteral("Device")).toByteArray();
        }
        // UDisks2 sends device paths as zero-terminated bytes. The terminator must go before the
        // name is compared or matched, and a value of nothing but zeros becomes empty and so falls
        // back to the object path.
        while (dev.endsWith('\0'))
            dev.chop(1);
        const QString device = dev.isEmpty() ? BlockObjectDevice(path.path()) : QString::fromLocal8Bit(dev);
        if (device.isEmpty())
            return;
        // Recorded because InterfacesRemoved carries just the path and interface names, with no
        // device properties. This happens before the signal, so the entry is in place while
        // receivers run.
        devices_.insert(path.path(), device);
        emit VolumeArrived(device, OpticalDriveUnitMask(device) != 0);
    }

    void OnInterfacesRemoved(const QDBusObjectPath& path, const QStringList& interfaces)
    {
        if (!interfaces.contains(QStringLiteral("org.freedesktop.UDisks2.Filesystem")))
            return;
        // Taking the entry out makes a repeated removal silent; a path with no recorded arrival
        // gives an empty string and no signal either.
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
        // The parent takes over the ownership released above. When the application object deletes
        // its children, the QPointer turns null instead of dangling.
        g_linux->setParent(QCoreApplication::instance());
    }
    return *g_linux;
}

// Only later SystemEvents() calls see the change: receivers already connected to the previous
// source stay connected to it.
void SetSystemEvents(ISystemEvents* events)
{
    g_installed = events;
}

#include "SystemEvents_Linux.moc"
