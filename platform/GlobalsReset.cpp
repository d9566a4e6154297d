#include "platform/GlobalsReset.h"

#include <QMutex>
#include <vector>

namespace {
// Function-local so that registrars of any translation unit may run before this one's statics.
std::vector<tGlobalsReset>& Resets()
{
    static std::vector<tGlobalsReset> resets;
    return resets;
}
QMutex& ResetsLock()
{
    static QMutex lock;
    return lock;
}
} // namespace

void RegisterGlobalsReset(tGlobalsReset Reset)
{
    if (!Reset)
        return;
    QMutexLocker l(&ResetsLock());
    auto& resets = Resets();
    for (tGlobalsReset r : resets)
        if (r == Reset)
            return;
    resets.push_back(Reset);
}

void ResetRegisteredGlobals()
{
    std::vector<tGlobalsReset> resets;
    {
        QMutexLocker l(&ResetsLock());
        resets = Resets();
    }
    for (tGlobalsReset r : resets)
        r();
}
