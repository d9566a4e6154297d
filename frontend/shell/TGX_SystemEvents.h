#pragma once
// Sources of the system events the main form's window hook handles: going to sleep and
// resuming (logind's PrepareForSleep), optical discs arriving and leaving (udisks2). Each is
// behind ISystemEvents so that tests drive the hook with a fake.
#include <QDBusObjectPath>
#include <QMap>
#include <QObject>
#include <QVariantMap>
#include <QString>

// The volume notification record of a device-change message.
struct TDevBroadcastVolume
{
    quint32 Size = 18;
    quint32 DeviceType = 2;   // DBT_DEVTYP_VOLUME
    quint32 Reserved = 0;
    quint32 UnitMask = 0;     // bit n: drive "A" + n
    quint16 Flags = 0;        // bit 0: DBTF_MEDIA
};
inline constexpr quint32 DBT_DEVTYP_VOLUME = 2;
inline constexpr quint16 DBTF_MEDIA = 1;
inline constexpr quintptr DBT_DEVICEARRIVAL = 0x8000, DBT_DEVICEREMOVECOMPLETE = 0x8004;
inline constexpr quint32 WM_SETFOCUS_ = 0x0007, WM_SYSCHAR_ = 0x0106, WM_DEVICECHANGE_ = 0x0219,
                         WM_POWERBROADCAST_ = 0x0218, WM_APPCOMMAND_ = 0x0319, WM_DPICHANGED_ = 0x02E0;
inline constexpr quintptr PBT_APMSUSPEND = 4, PBT_APMRESUMESUSPEND = 7;

// The drive letter bit of an optical device: /dev/srN is drive "D" + N (N = 0..22); 0 for
// other devices.
quint32 OpticalDriveUnitMask(const QString& device);

class ISystemEvents : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // start = true before the system sleeps, false once it has resumed.
    void PrepareForSleep(bool start);
    // A volume appeared on or left a device (media: a disc with a file system).
    void VolumeArrived(const QString& device, bool media);
    void VolumeRemoved(const QString& device, bool media);
};

// The desktop's sources over the system bus; a missing bus or service is tolerated (the
// events then never come).
class TDBusSystemEvents : public ISystemEvents
{
    Q_OBJECT
public:
    explicit TDBusSystemEvents(QObject* parent = nullptr);
    bool Connected() const { return connected_; }

private slots:
    void OnPrepareForSleep(bool start);
    void OnInterfacesAdded(const QDBusObjectPath& path, const QMap<QString, QVariantMap>& interfaces);
    void OnInterfacesRemoved(const QDBusObjectPath& path, const QStringList& interfaces);

private:
    bool connected_ = false;
    QMap<QString, QString> devices_;   // object path -> device file of volumes seen
};

// Tests raise the signals by hand.
class TFakeSystemEvents : public ISystemEvents
{
    Q_OBJECT
public:
    using ISystemEvents::ISystemEvents;
};
