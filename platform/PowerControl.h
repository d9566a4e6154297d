#pragma once
// Putting the PC to sleep, restarting it and shutting it down.
#include <QString>
#include <memory>

enum class tPowerAction {
    Suspend,
    Reboot,
    PowerOff
};

class IPowerControl
{
public:
    virtual ~IPowerControl() = default;
    // Asks for the action without any interactive authentication; false with Error when it
    // was refused or no power service answered.
    virtual bool Request(tPowerAction Action, QString& Error) = 0;
};

// "Suspend", "Reboot", "PowerOff".
QString PowerActionName(tPowerAction Action);

// The power control in force: the installed one, else the Linux one (created at the first call).
IPowerControl& PowerControl();
// Installs a power control the caller keeps alive; nullptr restores the Linux one. Returns
// the one installed before (nullptr: none).
IPowerControl* SetPowerControl(IPowerControl* control);

// The Linux form: logind's Suspend, Reboot and PowerOff on the system bus, not interactive
// (polkit decides). An empty address uses the system bus of the environment.
std::unique_ptr<IPowerControl> CreateLinuxPowerControl(const QString& SystemBusAddress = QString());
