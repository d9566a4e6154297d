#pragma once
// The sync with the central controller: the user database upload and the library download.
#include "frontend/data/TGX_ServiceSlot.h"

class tControllerSyncService
{
public:
    static constexpr const char* ServiceName = "ControllerSync";
    virtual ~tControllerSyncService() = default;

    virtual void SyncUserDB(bool Test) = 0;
    virtual void SyncQHB() = 0;
};

inline tControllerSyncService& ControllerSync() { return ServiceInForce<tControllerSyncService>(); }
