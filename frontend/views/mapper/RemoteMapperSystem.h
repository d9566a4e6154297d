#pragma once
// What the remote mapper's Main Settings tab reads and changes outside the mapping: the HID
// mode of the infrared receiver, the infrared input service, the logon start of the tray
// service and the running tray service. The window asks the one in force (the Linux one
// unless a test installs another).
#include <QString>
#include <memory>

class tRemoteMapperSystem
{
public:
    virtual ~tRemoteMapperSystem() = default;
    // True when the receiver also acts as a keyboard.
    virtual bool CheckHIDStatus() = 0;
    // True when the infrared input service is installed.
    virtual bool CheckSvcStatus() = 0;
    // True when the input service's program is there to be installed.
    virtual bool IRServiceProgramExists() = 0;
    // True when the tray service starts at logon (TaskName "TGX SysTray Service").
    virtual bool QueryScheduledTask(const QString& TaskName) = 0;
    // The logon-start button's text after the last query.
    virtual QString LogonTaskButtonText() = 0;
    // True when the tray service runs.
    virtual bool TrayServiceRunning() = 0;
    // The four buttons' actions.
    virtual void ToggleHID() = 0;
    virtual void ToggleService(bool Install) = 0;
    virtual void ToggleLogonTask() = 0;
    virtual void RestartTrayService() = 0;
};

// The Linux one: the machine hive, systemd, the XDG autostart folder, the window registry;
// machine-wide changes as verbs of tgx-admin.
std::unique_ptr<tRemoteMapperSystem> CreateLinuxRemoteMapperSystem();
// The one in force; nullptr restores the Linux one.
tRemoteMapperSystem& RemoteMapperSystem();
void SetRemoteMapperSystem(tRemoteMapperSystem* System);
