#pragma once
// The system events the front end reacts to: going to sleep and resuming (logind's
// PrepareForSleep) and volumes arriving and leaving (udisks2), each a signal.
#include <QObject>
#include <QString>
#include <memory>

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

// The sources in force: the installed ones, else the Linux ones (created at the first call).
ISystemEvents& SystemEvents();
// Installs sources the caller keeps alive; nullptr restores the Linux ones.
void SetSystemEvents(ISystemEvents* events);

// The Linux sources over the system bus; a missing bus or service is tolerated (the events
// then never come).
std::unique_ptr<ISystemEvents> CreateLinuxSystemEvents();

// The drive letter bit of an optical device: /dev/srN is drive "D" + N (N = 0..22); 0 for
// other devices.
quint32 OpticalDriveUnitMask(const QString& device);
// The device node of a udisks2 block object ("/org/freedesktop/UDisks2/block_devices/sr0" ->
// "/dev/sr0"); empty for any other path.
QString BlockObjectDevice(const QString& objectPath);
