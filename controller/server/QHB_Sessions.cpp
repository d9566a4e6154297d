/*
 * Public methods hold one mutex for their whole body, and those aimed at one client find its entry
 * afresh by linear search.
 */
#include "controller/server/QHB_Sessions.h"

// Takes no lock itself: callers already hold SessionLock, and locking this non-recursive mutex
// twice would deadlock.
int TSessionTable::find(const QString& ClientID) const
{
    for (int i = 0; i < Sessions.size(); ++i)
        if (Sessions[i].ClientID == ClientID) return i;
    return -1;
}

int TSessionTable::FindSession(const QString& ClientID, bool Add, bool Remove)
{
    QMutexLocker lock(&SessionLock);
    const int i = find(ClientID);
    if (i >= 0) {
        // Tested before Remove, so Add wins when both are set.
        if (Add) {
            Sessions[i].ReceivingUpdates = false;
            Sessions[i].ReceivingUpgrade = false;
            return i;
        }
        if (Remove) {
            // Indexes returned earlier can go stale: removing entry 1 of 0..2 turns 2 into 1.
            Sessions.removeAt(i);
            return -1;
        }
        return i;
    }
    if (Add) {
        Sessions.append({ClientID, false, false});
        return int(Sessions.size()) - 1;
    }
    return -1;
}

bool TSessionTable::Get(const QString& ClientID, TSessionID& Session)
{
    QMutexLocker lock(&SessionLock);
    const int i = find(ClientID);
    // Session is left untouched here.
    if (i < 0) return false;
    Session = Sessions[i];
    return true;
}

bool TSessionTable::SetReceivingUpdates(const QString& ClientID, bool Value)
{
    QMutexLocker lock(&SessionLock);
    const int i = find(ClientID);
    if (i < 0) return false;
    Sessions[i].ReceivingUpdates = Value;
    return true;
}

bool TSessionTable::SetReceivingUpgrade(const QString& ClientID, bool Value)
{
    QMutexLocker lock(&SessionLock);
    const int i = find(ClientID);
    if (i < 0) return false;
    Sessions[i].ReceivingUpgrade = Value;
    return true;
}

TSessions TSessionTable::Snapshot()
{
    QMutexLocker lock(&SessionLock);
    // The returned copy is made before the lock is released.
    return Sessions;
}
