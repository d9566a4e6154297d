/*
 * Derives the lock file's path from the session folder and the instance's name, then holds it
 * through a QLockFile for as long as the object lives.
 */
#include "platform/InstanceLock.h"

#include <QDir>
#include <QStandardPaths>

QString RuntimeFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

QString InstanceLockPath(const QString& Name)
{
    return RuntimeFolder() + QStringLiteral("/tgx-instance-") + QString(Name).replace(QLatin1Char(' '), QLatin1Char('_')) +
        QStringLiteral(".lock");
}

TInstanceLock::TInstanceLock(const QString& Name) : lock_(InstanceLockPath(Name))
{
    // Never stale by age: only when its process is gone.
    lock_.setStaleLockTime(0);
}

// Asking isLocked first lets the holder call again and succeed without a second attempt.
bool TInstanceLock::TryTake(int WaitMs) { return lock_.isLocked() || lock_.tryLock(WaitMs); }
