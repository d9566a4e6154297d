#pragma once
// Conversation flags of the controller sync client (the icon bar's QHBMovieDBSyncing,
// QHBGoodConnect, QHBServerBusy and MMGSDown live with the main screen's state). All of
// them are read and written on the main thread; QHBMovieDBSyncing and QHBUserDBSyncing are
// written under CriticalSection_DBLoad because worker threads read them.
struct tQHBSyncFlags
{
    bool QHBUserDBSyncing = false;    // a user-database sync runs
    bool QHBConnectivityTest = false; // a connectivity test runs
    bool QHBPingTest = false;         // a ping runs
    bool QHBPingResult = false;       // the last ping reached the controller
    bool QHBClosing = false;          // the controller is being asked to exit
    bool SendingUpgrade = false;      // an upgrade push waits for the controller's ready line
    bool SendingUpdates = false;      // a user-database upload waits for the ready line
    bool ReceivingChangeFile = false; // a stream of that kind follows
    bool ReceivingFullFile = false;
    bool ReceivingUserDB = false;
};
inline tQHBSyncFlags QHBSyncFlags;
inline bool& QHBUserDBSyncing = QHBSyncFlags.QHBUserDBSyncing;
inline bool& QHBConnectivityTest = QHBSyncFlags.QHBConnectivityTest;
inline bool& QHBPingTest = QHBSyncFlags.QHBPingTest;
inline bool& QHBPingResult = QHBSyncFlags.QHBPingResult;
inline bool& QHBClosing = QHBSyncFlags.QHBClosing;
inline bool& SendingUpgrade = QHBSyncFlags.SendingUpgrade;
inline bool& SendingUpdates = QHBSyncFlags.SendingUpdates;
inline bool& ReceivingChangeFile = QHBSyncFlags.ReceivingChangeFile;
inline bool& ReceivingFullFile = QHBSyncFlags.ReceivingFullFile;
inline bool& ReceivingUserDB = QHBSyncFlags.ReceivingUserDB;

#include "platform/GlobalsReset.h"
inline void ResetQHBSyncFlags()
{
    QHBSyncFlags = tQHBSyncFlags{};
}
inline const tGlobalsResetRegistrar QHBSyncFlagsRegistrar{ResetQHBSyncFlags};
