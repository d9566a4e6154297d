#pragma once
// The administrator check and the start-up check of the phone-app ports (firewall rule and
// port owner), behind one interface. Until the phone-app servers exist the check is a
// stand-in that reports nothing.
#include "tray/TGX_SysTray_Output.h"

#include <memory>

namespace TGX_SysTray {

class ITrayPortGuard
{
public:
    virtual ~ITrayPortGuard() = default;
    // The program may change machine-wide settings.
    virtual bool IsUserAdmin() = 0;
    // Reports ports held by other programs and activates the phone-app servers; its lines go
    // to the log view before everything else.
    virtual void CheckFirewall(const tTrayOutput& Out) = 0;
};

std::unique_ptr<ITrayPortGuard> CreateStandInPortGuard();

} // namespace TGX_SysTray
