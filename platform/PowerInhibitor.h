#pragma once
// Holding the PC awake (no sleep, no display blanking) while the program runs.
#include <QString>
#include <memory>

class IPowerInhibitor
{
public:
    virtual ~IPowerInhibitor() = default;
    // Takes the hold; false when no power service could be asked.
    virtual bool Inhibit(const QString& Why, QString& Error) = 0;
    virtual void Release() = 0;
};

// The inhibitor in force: the installed one, else the Linux one (created at the first call).
IPowerInhibitor& PowerInhibitor();
// Installs an inhibitor the caller keeps alive; nullptr restores the Linux one.
void SetPowerInhibitor(IPowerInhibitor* inhibitor);

// The Linux form: logind's sleep/idle inhibitor lock on the system bus and the screensaver
// inhibit of the session bus, each asked with a short time-out. Empty addresses use the
// buses of the environment.
std::unique_ptr<IPowerInhibitor> CreateLinuxPowerInhibitor(const QString& SystemBusAddress = QString(),
    const QString& SessionBusAddress = QString());
