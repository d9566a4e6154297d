#pragma once
// The sync server's session table: one entry per open connection, keyed by the peer's
// address and port, with what the client is about to upload. Guarded by its own lock; a flag
// is always set or cleared by looking the session up again by its ClientID.
#include <QList>
#include <QMutex>
#include <QString>

struct TSessionID
{
    QString ClientID;              // peer address ":" port, e.g. 192.168.1.20:50312
    bool ReceivingUpdates = false; // the next thing this client sends is a user-database upload
    bool ReceivingUpgrade = false; // the next thing this client sends is a program upload
};
using TSessions = QList<TSessionID>;

class TSessionTable
{
public:
    // Found and Add: clears both flags and returns the index. Found and Remove: removes the
    // entry (later ones keep their order) and returns -1. Found otherwise: the index. Not
    // found and Add: appends an entry with both flags clear and returns its index. Not found
    // otherwise: -1.
    int FindSession(const QString& ClientID, bool Add, bool Remove);

    // The session of ClientID as it is now (false when there is none).
    bool Get(const QString& ClientID, TSessionID& Session);
    // Sets or clears one flag of ClientID's session; false when there is none.
    bool SetReceivingUpdates(const QString& ClientID, bool Value);
    bool SetReceivingUpgrade(const QString& ClientID, bool Value);

    TSessions Snapshot();

private:
    int find(const QString& ClientID) const;

    QMutex SessionLock;
    TSessions Sessions;
};
