#include "tray/TGX_SysTray_PortGuard.h"

#include "platform/SystemInfo.h"

#include <QDebug>

namespace TGX_SysTray {

namespace {

class tStandInPortGuard final : public ITrayPortGuard
{
public:
    bool IsUserAdmin() override { return IsAdministrator(); }
    void CheckFirewall(const tTrayOutput&) override
    {
        if (!noted_) qInfo("CheckFirewall is not available yet");
        noted_ = true;
    }

private:
    bool noted_ = false;
};

} // namespace

std::unique_ptr<ITrayPortGuard> CreateStandInPortGuard() { return std::make_unique<tStandInPortGuard>(); }

} // namespace TGX_SysTray
