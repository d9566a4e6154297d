#pragma once
// Test desktop setting for inserted media: a list of ignored content types, or no setting.
#include "platform/MediaHandling.h"

class FakeMediaHandling : public IMediaHandling
{
public:
    bool Available() override { return available; }
    bool ReadIgnored(QStringList& types) override
    {
        if (!available || !readable)
            return false;
        types = ignored;
        return true;
    }
    bool WriteIgnored(const QStringList& types) override
    {
        ++writes;
        if (!available || !writable)
            return false;
        ignored = types;
        return true;
    }
    bool available = true, readable = true, writable = true;
    QStringList ignored;
    int writes = 0;
};

// Installs a FakeMediaHandling for the life of the object.
class ScopedFakeMediaHandling
{
public:
    ScopedFakeMediaHandling() : previous_(SetMediaHandling(&fake_)) {}
    ~ScopedFakeMediaHandling() { SetMediaHandling(previous_); }
    ScopedFakeMediaHandling(const ScopedFakeMediaHandling&) = delete;
    ScopedFakeMediaHandling& operator=(const ScopedFakeMediaHandling&) = delete;
    FakeMediaHandling* operator->() { return &fake_; }
    FakeMediaHandling& get() { return fake_; }

private:
    FakeMediaHandling fake_;
    IMediaHandling* previous_;
};
