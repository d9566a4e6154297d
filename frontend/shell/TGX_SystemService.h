#pragma once
// Control of other programs and of the system: closing and starting programs, keeping the
// computer awake, the controller's share, and ending this program.
#include "frontend/data/TGX_ServiceSlot.h"

#include <QString>

class tSystemService
{
public:
    static constexpr const char* ServiceName = "SystemControl";
    virtual ~tSystemService() = default;

    virtual void CloseProgName(const QString& Name) = 0;
    virtual quint32 ExecNewProcess(const QString& Program, const QString& Command) = 0;
    virtual bool KeepPCAwake(bool KeepAwake) = 0;
    virtual int NetShareDisconnect(const QString& RemotePath) = 0;
    virtual void TerminateApplication() = 0;
};

inline tSystemService& SystemControl() { return ServiceInForce<tSystemService>(); }
