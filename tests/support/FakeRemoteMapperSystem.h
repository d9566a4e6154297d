/*
 * Lets the remote mapper run in tests without touching the real system. Queries answer from plain
 * flags that a test sets, and the actions change those same flags, so a later query sees the
 * result. The actions and the scheduled task query also add a line to calls, in order. The scoped
 * class installs one such object while it lives.
 */
#pragma once
// The remote mapper's system controls for tests: scripted answers, the actions recorded.
#include "frontend/views/mapper/RemoteMapperSystem.h"

#include <QStringList>

class FakeRemoteMapperSystem : public tRemoteMapperSystem
{
public:
    bool CheckHIDStatus() override { return hidOn; }
    bool CheckSvcStatus() override { return serviceInstalled; }
    bool IRServiceProgramExists() override { return serviceProgram; }
    bool QueryScheduledTask(const QString& TaskName) override
    {
        calls.append(QStringLiteral("QueryScheduledTask:") + TaskName);
        return scheduled;
    }
    QString LogonTaskButtonText() override
    {
        // The caption offers the opposite of the present state, so it changes after each
        // ToggleLogonTask().
        return scheduled ? QStringLiteral("Unschedule TGX SysTray Service on Logon") : QStringLiteral("Schedule TGX SysTray Service on Logon");
    }
    bool TrayServiceRunning() override { return trayRunning; }
    void ToggleHID() override
    {
        calls.append(QStringLiteral("ToggleHID"));
        hidOn = !hidOn;
    }
    void ToggleService(bool Install) override
    {
        calls.append(QStringLiteral("ToggleService:") + (Install ? QStringLiteral("install") : QStringLiteral("uninstall")));
        // Takes the requested state instead of flipping, so installing twice leaves it installed.
        serviceInstalled = Install;
    }
    void ToggleLogonTask() override
    {
        calls.append(QStringLiteral("ToggleLogonTask"));
        scheduled = !scheduled;
    }
    void RestartTrayService() override
    {
        calls.append(QStringLiteral("RestartTrayService"));
        trayRunning = true;
    }

    bool hidOn = false, serviceInstalled = false, serviceProgram = true, scheduled = false, trayRunning = false;
    QStringList calls;
};

// Installs a FakeRemoteMapperSystem for the life of the object.
class ScopedFakeRemoteMapperSystem
{
public:
    ScopedFakeRemoteMapperSystem() { SetRemoteMapperSystem(&fake_); }
    // Sets null, not the object installed before, so two of these must not be nested.
    ~ScopedFakeRemoteMapperSystem() { SetRemoteMapperSystem(nullptr); }
    ScopedFakeRemoteMapperSystem(const ScopedFakeRemoteMapperSystem&) = delete;
    ScopedFakeRemoteMapperSystem& operator=(const ScopedFakeRemoteMapperSystem&) = delete;
    FakeRemoteMapperSystem* operator->() { return &fake_; }
    FakeRemoteMapperSystem& get() { return fake_; }

private:
    FakeRemoteMapperSystem fake_;
};
