/*
 * Holds the replaceable system object; the Linux one is created on first use and serves whenever
 * none is installed.
 */
#include "frontend/views/mapper/RemoteMapperSystem.h"

namespace {

tRemoteMapperSystem* g_system = nullptr;

} // namespace

tRemoteMapperSystem& RemoteMapperSystem()
{
    static const std::unique_ptr<tRemoteMapperSystem> linuxSystem = CreateLinuxRemoteMapperSystem();
    return g_system ? *g_system : *linuxSystem;
}

void SetRemoteMapperSystem(tRemoteMapperSystem* System)
{
    g_system = System;
}
