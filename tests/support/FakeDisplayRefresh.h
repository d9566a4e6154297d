#pragma once
// Test display: a current rate code and the rates it accepts; records every change asked.
#include "platform/DisplayRefresh.h"

#include <QList>

class FakeDisplayRefresh : public IDisplayRefresh
{
public:
    bool ReadRate(quint32& code) override
    {
        ++reads;
        if (!readable)
            return false;
        code = rate;
        return true;
    }
    bool SetRate(quint32 code) override
    {
        asked.append(code);
        if (!accepted.contains(code))
            return false;
        rate = code;
        return true;
    }
    bool readable = true;
    quint32 rate = 60;
    QList<quint32> accepted = {23, 24, 50, 59, 60};
    QList<quint32> asked;
    int reads = 0;
};

// Installs a FakeDisplayRefresh for the life of the object.
class ScopedFakeDisplayRefresh
{
public:
    ScopedFakeDisplayRefresh() : previous_(SetDisplayRefresh(&fake_)) {}
    ~ScopedFakeDisplayRefresh() { SetDisplayRefresh(previous_); }
    ScopedFakeDisplayRefresh(const ScopedFakeDisplayRefresh&) = delete;
    ScopedFakeDisplayRefresh& operator=(const ScopedFakeDisplayRefresh&) = delete;
    FakeDisplayRefresh* operator->() { return &fake_; }
    FakeDisplayRefresh& get() { return fake_; }

private:
    FakeDisplayRefresh fake_;
    IDisplayRefresh* previous_;
};
