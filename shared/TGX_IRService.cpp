/*
 * Looks the service up through a service manager opened anew for each call, and can stop or start
 * it.
 */
#include "shared/TGX_IRService.h"

bool CheckSvcStatus()
{
    try {
        TServiceManager m;
        m.SetActive(true);
        m.ServiceByName(kIRServiceName);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TServiceState CheckSvcState(bool StopIt, bool StartIt)
{
    TServiceManager m;
    TServiceInfo* s = nullptr;
    try {
        m.SetActive(true);
        s = m.ServiceByName(kIRServiceName);
    } catch (const std::exception&) {
        return ssStopped;
    }
    s->SetLive(true);
    // Both tests below use this first reading, so with both flags set a running service is stopped
    // and not started again.
    const TServiceState before = s->State();
    if (StopIt && before == ssRunning)
        s->ServiceStop(true);
    if (StartIt && before == ssStopped)
        s->ServiceStart(true);
    return before;
}
