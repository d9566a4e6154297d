#pragma once
// The outside infrared input service "TGX_MCE_IR_Svc" (systemd unit "TGX_MCE_IR_Svc.service"):
// whether it is installed, and its state, optionally stopping or starting it with waiting.
// The remote mapper and the front end's self-update ask here.
#include "platform/ServiceManager.h"

#include <QString>

inline const QString kIRServiceName = QStringLiteral("TGX_MCE_IR_Svc");

// True when the service manager finds the service; any fault counts as not found.
bool CheckSvcStatus();
// The service's state as read before acting: with StopIt a running service is stopped, with
// StartIt a stopped one is started, each waiting for the new state. ssStopped when the
// service does not exist. Faults of the stop or start are raised.
TServiceState CheckSvcState(bool StopIt, bool StartIt);
