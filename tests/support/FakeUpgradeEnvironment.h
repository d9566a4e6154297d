#pragma once
// The outside world of an update installation for tests: records every program started
// and every elevated command, answers the controller ping and the service state as set.
#include "frontend/shell/TGX_UpgradeInstall.h"

#include <QStringList>

class FakeUpgradeEnvironment final : public tUpgradeEnvironment
{
public:
    struct State
    {
        QStringList Calls; // "Ping", "Close", "Elevated:<program> <args>", "Start:<program> <args>"
        bool ControllerAnswers = false;
        bool ServiceRuns = false;
        bool ServiceStops = true; // an elevated "stop" ends the service
    };
    explicit FakeUpgradeEnvironment(State& s) : s_(s) {}

    bool PingLocalController() override
    {
        s_.Calls << "Ping";
        return s_.ControllerAnswers;
    }
    void CloseLocalController() override { s_.Calls << "Close"; }
    bool IRServiceRunning() override { return s_.ServiceRuns; }
    bool RunElevated(const QString& Program, const QStringList& Args) override
    {
        s_.Calls << "Elevated:" + QStringList(QStringList{Program} + Args).join(' ');
        if (Args.value(0) == QLatin1String("stop") && s_.ServiceStops)
            s_.ServiceRuns = false;
        if (Args.value(0) == QLatin1String("start"))
            s_.ServiceRuns = true;
        return true;
    }
    void StartProgram(const QString& Program, const QStringList& Args) override
    {
        s_.Calls << "Start:" + QStringList(QStringList{Program} + Args).join(' ');
    }

private:
    State& s_;
};
