#pragma once
// Test folder probe: answers with the given function (which may sleep or raise).
#include "platform/Network.h"

#include <functional>
#include <memory>

class FakeNetDirProbe : public INetDirProbe
{
public:
    explicit FakeNetDirProbe(std::function<bool(const QByteArray&)> answer) : answer_(std::move(answer)) {}
    bool DirectoryExists(const QByteArray& localPath) override { return answer_(localPath); }

private:
    std::function<bool(const QByteArray&)> answer_;
};

// Installs a FakeNetDirProbe until the next SetNetDirProbe.
inline void InstallFakeNetDirProbe(std::function<bool(const QByteArray&)> answer)
{
    SetNetDirProbe(std::make_shared<FakeNetDirProbe>(std::move(answer)));
}
