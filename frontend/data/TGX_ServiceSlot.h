#pragma once
// Where the front end finds each subsystem's interface at run time. The program wires every
// interface once at start (WireServices in the shell); the tests install recording fakes.
// Calling an interface that nobody wired stops the program with the interface's name rather
// than doing nothing.
#include <QtGlobal>

template <class Service>
struct tServiceSlot
{
    static inline Service* InForce = nullptr;
};

// Puts service in force for its interface (nullptr leaves the interface unwired).
template <class Service>
void InstallService(Service* service)
{
    tServiceSlot<Service>::InForce = service;
}

template <class Service>
Service& ServiceInForce()
{
    Service* service = tServiceSlot<Service>::InForce;
    if (!service)
        qFatal("%s: no service wired", Service::ServiceName);
    return *service;
}
