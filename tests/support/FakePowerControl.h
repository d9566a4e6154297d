#pragma once
// Test power control: records each request in order; refuse makes every request fail.
#include "platform/PowerControl.h"

#include <QStringList>
#include <functional>

class FakePowerControl : public IPowerControl
{
public:
    bool Request(tPowerAction Action, QString& Error) override
    {
        Requests.append(PowerActionName(Action));
        if (OnRequest)
            OnRequest(Action);
        if (refuse) {
            Error = QStringLiteral("refused");
            return false;
        }
        return true;
    }
    QStringList Requests;
    bool refuse = false;
    std::function<void(tPowerAction)> OnRequest;
};

// Installs a FakePowerControl for the life of the object, then puts back the one before.
class ScopedFakePowerControl
{
public:
    ScopedFakePowerControl() : previous_(SetPowerControl(&fake_)) {}
    ~ScopedFakePowerControl() { SetPowerControl(previous_); }
    ScopedFakePowerControl(const ScopedFakePowerControl&) = delete;
    ScopedFakePowerControl& operator=(const ScopedFakePowerControl&) = delete;
    FakePowerControl* operator->() { return &fake_; }
    FakePowerControl& get() { return fake_; }

private:
    FakePowerControl fake_;
    IPowerControl* previous_ = nullptr;
};
