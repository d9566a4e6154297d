#pragma once
// Test power inhibitor: counts holds and releases; ok = false makes the hold fail.
#include "platform/PowerInhibitor.h"

class FakePowerInhibitor : public IPowerInhibitor
{
public:
    bool Inhibit(const QString&, QString& error) override
    {
        ++inhibits;
        held = ok;
        if (!ok)
            error = QStringLiteral("no service");
        return ok;
    }
    void Release() override
    {
        held = false;
        ++releases;
    }
    bool ok = true, held = false;
    int inhibits = 0, releases = 0;
};

// Installs a FakePowerInhibitor for the life of the object.
class ScopedFakePowerInhibitor
{
public:
    ScopedFakePowerInhibitor() { SetPowerInhibitor(&fake_); }
    ~ScopedFakePowerInhibitor() { SetPowerInhibitor(nullptr); }
    ScopedFakePowerInhibitor(const ScopedFakePowerInhibitor&) = delete;
    ScopedFakePowerInhibitor& operator=(const ScopedFakePowerInhibitor&) = delete;
    FakePowerInhibitor* operator->() { return &fake_; }
    FakePowerInhibitor& get() { return fake_; }

private:
    FakePowerInhibitor fake_;
};
