#include "platform/SessionBus.h"

#include <QDBusConnection>

#include <thread>

void ConnectSessionBusAhead()
{
    // (the bus connections are shared by every thread: the one made here is the one the
    // bridge asks for)
    std::thread([] { QDBusConnection::sessionBus(); }).detach();
}
