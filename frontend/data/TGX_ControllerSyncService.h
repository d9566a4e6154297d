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
    // The short conversations of an update installation: whether the controller answers a
    // ping (after the client's wait for the answer), and asking it to exit (returns once it
    // answered or the wait ended). UseLocalhost: the controller on this PC.
    virtual bool PingQHB(bool UseLocalhost) = 0;
    virtual void CloseQHB(bool UseLocalhost) = 0;
};

inline tControllerSyncService& ControllerSync() { return ServiceInForce<tControllerSyncService>(); }
