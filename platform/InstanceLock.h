#pragma once
// One running copy per session: the copy that runs holds a lock file in the session's runtime
// folder (XDG_RUNTIME_DIR) for its whole run. A lock left by a copy that was killed is taken
// over, as is one whose process id now names another program.
#include <QLockFile>
#include <QString>

// The session's runtime folder (the temporary folder when the session has none).
QString RuntimeFolder();

// The lock file of the instance called Name (spaces become underscores).
QString InstanceLockPath(const QString& Name);

class TInstanceLock
{
public:
    explicit TInstanceLock(const QString& Name);
    // Takes the lock, waiting up to WaitMs for its holder to end; true when this process holds it.
    bool TryTake(int WaitMs = 0);

private:
    QLockFile lock_;
};
