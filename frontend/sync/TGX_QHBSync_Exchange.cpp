// The tick of a conversation with the controller: every 10 ms it checks the connection and
// handles the next complete line or stream by the conversation's mode (closing, upgrade
// push, user-database upload, receiving, default), applies a received library or user
// database, saves and starts the artwork work.
#include "frontend/sync/TGX_QHBSync.h"
#include "frontend/sync/TGX_QHBBusyNote.h"
#include "frontend/sync/TGX_QHBSyncReceived.h"
#include "frontend/sync/TGX_ArrivingStream.h"

#include "frontend/data/TGX_Config.h"
#include "frontend/data/TGX_DatabaseService.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenService.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_MovieArtService.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Sort.h"
#include "frontend/data/TGX_StartupNoticesService.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/sync/TGX_QHBSyncVars.h"
#include "library/TGX_SortMovieDB.h"
#include "platform/DelphiDateTime.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_TypeDescriptors.h"
#include "shared/TGX_UserDB.h"

#include <QBuffer>
#include <QFile>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <chrono>

namespace {

const QString kExchangeCrLf = QStringLiteral("\r\n");

// Received users carry the "none" texts the database loader writes, so the views' category
// rules hold right after the sync as they do after the next start.
void NormaliseReceivedUsers(tUserDB& UserDB)
{
    auto normalise = [](QString& value, const QString& none) {
        if (value.isEmpty() || value.startsWith(QLatin1String("<No Cat")))
            value = none;
    };
    for (tUserAccount& u : UserDB.Users) {
        normalise(u.BlockOutside, cNoCatRestrictingLoader);
        normalise(u.BlockInside, cNoCatBlockingLoader);
        normalise(u.UnblockInside, cNoCatUnblockingLoader);
    }
}

template <class T>
bool ReadVersion(QIODevice& Stream, T& Target, quint16 Version)
{
    Stream.seek(0);
    return TQueltDynamic::ReadFrom(Stream, Target, TypeInfo<T>(), Version);
}

QByteArray Counted32(const QByteArray& Bytes)
{
    char count[4];
    qToBigEndian<qint32>(qint32(Bytes.size()), count);
    return QByteArray(count, 4) + Bytes;
}

} // namespace

// ---- the tick ----------------------------------------------------------------------------------

void tQHBSyncClient::Timer_QHBSyncTimer()
{
    // a box opened by a tick pumps messages: the ticks meanwhile wait for it
    if (inTick_)
        return;
    if (lastTick_.isValid())
        longestGapMs_ = std::max(longestGapMs_, lastTick_.restart());
    else
        lastTick_.start();
    inTick_ = true;
    try {
        tick();
    } catch (const std::exception& e) {
        // the conversation ends at once; the fault goes to the error log
        const QString text = FormatFault(QStringLiteral("Timer_QHBSyncTimer"), e);
        AppendString(ErrorLogFile.isEmpty() ? ProgramDir() + QStringLiteral("TGX_ErrorLog.txt") : ErrorLogFile, LogSafeText(text));
        logTimed(QStringLiteral("]  [ERROR]  ") + FaultText(e));
        if (socket_)
            socket_->abort();
        in_.clear();
        endClosed();
    } catch (...) {
        if (socket_)
            socket_->abort();
        in_.clear();
        endClosed();
    }
    inTick_ = false;
}

void tQHBSyncClient::tick()
{
    // a stream being decoded: nothing else happens in this conversation until it is applied
    if (decodePending()) {
        if (decode_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            finishReceiving();
        return;
    }
    if (!socket_) {
        logTimed(QStringLiteral("]    IOHandler Not Assigned"));
        setTick(false);
        return;
    }
    pull();
    // one complete line or stream per tick, by the conversation's mode
    const bool receiving = ReceivingChangeFile || ReceivingFullFile || ReceivingUserDB;
    const bool lineMode = QHBClosing || SendingUpgrade || SendingUpdates || !receiving;
    if (!lineMode)
        pullStream();
    if (lineMode && lineReady()) {
        if (QHBClosing)
            closingMode();
        else if (SendingUpgrade)
            upgradeMode();
        else if (SendingUpdates)
            uploadMode();
        else
            defaultMode();
        return;
    }
    if (!lineMode && (arriving_ || in_.size() >= 4) && receivingMode())
        return;
    if (!Connected()) {
        // the controller closed the connection
        endClosed();
        return;
    }
    // waiting: a line that stays unfinished or a stream that stops coming counts as a closed
    // connection, and so does a stream that is not whole within its time
    const bool partial = !lineMode || !in_.isEmpty();
    const bool late = arriving_ && arrivingSince_.isValid() && arrivingSince_.elapsed() > limits_.StreamMs;
    if (late)
        logTimed(QStringLiteral("]      [ERROR] Stream not received within ") + QString::number(limits_.StreamMs / 1000) + QStringLiteral(" s"));
    if (late || (partial && progress_.isValid() && progress_.elapsed() > limits_.StallMs) || (lineMode && in_.size() > limits_.MaxLineBytes)) {
        socket_->abort();
        in_.clear();
        endClosed();
    }
}

void tQHBSyncClient::endClosed()
{
    logTimed(QStringLiteral("]    Client Connection Closed"));
    clearReceiving();
    // the conversation is over whatever it was waiting for
    SendingUpgrade = false;
    SendingUpdates = false;
    QHBClosing = false;
    QHBConnectivityTest = false;
    {
        QMutexLocker lock(&CriticalSection_DBLoad);
        QHBMovieDBSyncing = false;
        QHBUserDBSyncing = false;
    }
    setTick(false);
}

void tQHBSyncClient::endBusy()
{
    if (Connected()) {
        disconnect();
        logTimed(QStringLiteral("]  Disconnected"));
    }
    setMovieSyncing(false);
    setTick(false);
    // The controller is building its library. The answer itself arms the retry and puts the
    // note on the movie screen: the sync that asked may have stopped waiting before it came
    // (a loaded controller or machine), and nothing else would ask again.
    if (!retryArmed()) {
        retryMs_ = kRetryFirstMs;
        setRetry(true);
    }
    if (TGXMode == Movie && MovieScreenInFront(Row))
        MainScreen().UpdateIcons();
}

bool tQHBSyncClient::classify(const QString& Line)
{
    const bool ready = Line.left(5) == QLatin1String("Ready");
    if (ready)
        MMGSDown = Line == QLatin1String("Ready_MMGSDown");
    QHBServerBusy = Line == QLatin1String("Busy");
    return ready;
}

// The reply as the sync log shows it: the share password never reaches the log.
static QString LoggedReply(const QString& Line)
{
    return Line.startsWith(QLatin1String("PW=")) ? QStringLiteral("PW=********") : Line;
}

// ---- modes -------------------------------------------------------------------------------------

void tQHBSyncClient::closingMode()
{
    const QString line = takeLine();
    logTimed(QStringLiteral("]      Server Responded: ") + LoggedReply(line));
    if (line == QLatin1String("Busy")) {
        if (MessageDlg(Translation->fQHBFullExport, TMsgDlgType::mtConfirmation, mbOK | mbCancel) == mrOk) {
            logTimed(QStringLiteral("]        Sending Force Close Command"));
            sendLine("ForceClose");
        }
    } else if (line == QLatin1String("Closing")) {
        disconnect();
        QHBClosing = false;
    }
}

void tQHBSyncClient::upgradeMode()
{
    const QString line = takeLine();
    logTimed(QStringLiteral("]    Received a response from the Server:  ") + LoggedReply(line));
    if (classify(line)) {
        logTimed(QStringLiteral("]      Sending new QHB.exe"));
        QFile program(upgradeProgram());
        if (!program.open(QIODevice::ReadOnly))
            throw EFOpenError(QStringLiteral("Cannot open file \"") + program.fileName() + QStringLiteral("\". ") + program.errorString());
        const QByteArray bytes = program.readAll();
        sendLine("QHB.exe");
        char count[8];
        qToBigEndian<qint64>(qint64(bytes.size()), count);
        sendBytes(QByteArray(count, 8) + bytes);
        SendingUpgrade = false;
    } else if (QHBServerBusy) {
        SendingUpgrade = false;
        endBusy();
    }
}

void tQHBSyncClient::uploadMode()
{
    const QString line = takeLine();
    logTimed(QStringLiteral("]    Received a response from the Server:  ") + LoggedReply(line));
    if (classify(line)) {
        logTimed(QStringLiteral("]      Building User DB Changefile"));
        tUserDB changed;
        {
            QMutexLocker lock(&CriticalSection_DBLoad);
            changed = BuildChangedUserDB(MovieDB);
        }
        logTimed(QStringLiteral("]      Sending User DB Changefile"));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TQueltDynamic::WriteTo(buffer, changed, TypeInfo<tUserDB>(), cUserDBVersion);
        sendBytes(Counted32(buffer.data()));
        SendingUpdates = false;
    } else if (QHBServerBusy) {
        SendingUpdates = false;
        endBusy();
    }
}

void tQHBSyncClient::defaultMode()
{
    const QString line = takeLine();
    logTimed(QStringLiteral("]    Received a response from the Server:  ") + LoggedReply(line));
    ReceivingChangeFile = line == QLatin1String("SendingChanges");
    ReceivingFullFile = line == QLatin1String("SendingFullExport");
    ReceivingUserDB = line == QLatin1String("SendingUserDB");
    const bool ready = classify(line);
    if (line.startsWith(QLatin1String("UN="))) {
        {
            QMutexLocker lock(&CriticalSection_DBLoad);
            MovieDB.ShareUsername = line.mid(3);
        }
        sendLine("SendPassword");
    } else if (line.startsWith(QLatin1String("PW="))) {
        {
            QMutexLocker lock(&CriticalSection_DBLoad);
            MovieDB.SharePassword = line.mid(3);
        }
        QHBConnectivityTest = false;
        disconnect();
        Databases().UpdateLocalMovieDB();
    } else if (ready) {
        if (QHBMovieDBSyncing) {
            const QString since = QHBDateTimeText(Settings.LastQHBSync);
            logTimed(QStringLiteral("]      Requesting MovieDB Updates since ") + since);
            sendRequest(QStringLiteral("UpdateMovieDB"), since);
        } else if (QHBUserDBSyncing) {
            logTimed(QStringLiteral("]      Requesting latest UserDB"));
            sendRequest(QStringLiteral("UpdateUserDB"));
        }
    } else if (QHBServerBusy) {
        SendingUpdates = false;
        endBusy();
    }
}

// ---- received streams --------------------------------------------------------------------------

namespace {

// A library of version 8, else 7 or 6 converted; false when none fits. The conversions'
// untimed log lines are kept for the main thread.
bool DecodeMovieDB(QIODevice& Stream, tMovieDB& Target, int& Version, QStringList& Lines)
{
    Version = cMovieDBVersion;
    if (ReadVersion(Stream, Target, cMovieDBVersion)) {
        // as the library file's loader does: a user the controller made with empty category
        // rules restricts nothing (empty would hide every title from the views)
        NormaliseReceivedUsers(Target.UserDB);
        return true;
    }
    const auto convert = [&](auto& older, int version) {
        Lines << QStringLiteral("Successfully loaded MovieDB v") + QString::number(version) + kExchangeCrLf + kExchangeCrLf + QStringLiteral("Upgrading to v8");
        ConvertMovieDB(older, Target, cNoCatRestrictionSync, cNoCatBlockSync, cNoCatUnblockSync);
        NormaliseReceivedUsers(Target.UserDB);
        Lines << QStringLiteral("MovieDB v") + QString::number(version) + QStringLiteral(" to v8 Upgrade Complete!");
        Version = version;
    };
    tMovieDBv7 v7;
    if (ReadVersion(Stream, v7, cMovieDBVersionV7)) {
        convert(v7, 7);
        return true;
    }
    tMovieDBv6 v6;
    if (ReadVersion(Stream, v6, cMovieDBVersionV6)) {
        convert(v6, 6);
        return true;
    }
    return false;
}

bool DecodeUserDB(QIODevice& Stream, tUserDB& Target, int& Version)
{
    Version = cUserDBVersion;
    if (ReadVersion(Stream, Target, cUserDBVersion)) {
        NormaliseReceivedUsers(Target);
        return true;
    }
    tUserDBv7 v7;
    if (ReadVersion(Stream, v7, cUserDBVersionV7)) {
        ConvertUserDB(v7, Target, cNoCatRestrictionSync, cNoCatBlockSync, cNoCatUnblockSync);
        NormaliseReceivedUsers(Target);
        Version = 7;
        return true;
    }
    tUserDBv6 v6;
    if (ReadVersion(Stream, v6, cUserDBVersionV6)) {
        ConvertUserDB(v6, Target, cNoCatRestrictionSync, cNoCatBlockSync, cNoCatUnblockSync);
        NormaliseReceivedUsers(Target);
        Version = 6;
        return true;
    }
    return false;
}

} // namespace

std::unique_ptr<tQHBReceived> DecodeReceived(tQHBReceived::tKind Kind, QIODevice& Stream)
{
    auto received = std::make_unique<tQHBReceived>();
    received->Kind = Kind;
    if (Kind == tQHBReceived::UserDB)
        received->Ok = DecodeUserDB(Stream, received->Users, received->Version);
    else
        received->Ok = DecodeMovieDB(Stream, received->Library, received->Version, received->Lines);
    // A full library takes the order and shape that a merged one takes and that the saved one
    // keeps (collections linked to the titles they hold): the wall shows and counts the same
    // titles after this sync as after the next start. Sorted here, before it becomes the library.
    if (Kind == tQHBReceived::Full && received->Ok)
        SortMovieDB(received->Library);
    return received;
}

bool tQHBSyncClient::startArriving()
{
    const qint32 count = qFromBigEndian<qint32>(in_.constData());
    if (count < 0 || count > limits_.MaxStreamBytes)
        return false;
    arriving_ = std::make_shared<tArrivingBytes>(count);
    arrivingSince_.start();
    // the stream's first bytes came with its count; any past its end stay for the conversation
    const qint64 first = std::min<qint64>(in_.size() - 4, count);
    arriving_->Append(in_.constData() + 4, first);
    in_ = in_.mid(4 + qsizetype(first));
    const tQHBReceived::tKind kind = ReceivingChangeFile ? tQHBReceived::Changes
        : ReceivingFullFile                              ? tQHBReceived::Full
                                                         : tQHBReceived::UserDB;
    // The decode starts now and reads the bytes as they come: it is done soon after the last
    // of them instead of starting then. A stream given up ends it; what it made is dropped.
    arrivingDecode_ = std::async(std::launch::async, [kind, bytes = arriving_] {
        tArrivingDevice stream(bytes);
        return DecodeReceived(kind, stream);
    });
    return true;
}

void tQHBSyncClient::dropArriving()
{
    if (arriving_) {
        arriving_->GiveUp();
        arriving_.reset();
    }
    if (arrivingDecode_.valid()) {
        // the given-up decode ends at its next read; its result (or its fault) goes with it
        arrivingDecode_.wait();
        arrivingDecode_ = {};
    }
}

bool tQHBSyncClient::receivingMode()
{
    if (!arriving_ && !startArriving()) {
        const qint32 count = qFromBigEndian<qint32>(in_.constData());
        logTimed(QStringLiteral("]      [ERROR] Invalid stream size ") + QString::number(count));
        if (Connected()) {
            disconnect();
            logTimed(QStringLiteral("]  Disconnected"));
        } else {
            endClosed();
        }
        return true;
    }
    if (!arriving_->Whole())
        return false; // the rest arrives over the next ticks
    // the stream is whole: its decode is this conversation's last step
    arriving_.reset();
    progress_.start();
    decode_ = std::move(arrivingDecode_);
    return true;
}

void tQHBSyncClient::finishReceiving()
{
    std::unique_ptr<tQHBReceived> received = decode_.get();
    rememberPlace();
    for (const QString& line : received->Lines)
        log(line);
    if (received->Kind == tQHBReceived::Changes)
        receivedChanges(*received);
    else if (received->Kind == tQHBReceived::Full)
        receivedFull(*received);
    else
        receivedUserDB(*received);
    if (Connected()) {
        disconnect();
        logTimed(QStringLiteral("]  Disconnected"));
    } else {
        endClosed();
    }
}

void tQHBSyncClient::receivedChanges(tQHBReceived& Received)
{
    if (!Received.Ok) {
        logTimed(QStringLiteral("]      [ERROR] Incompatible MovieDB Changes File from Server"));
        return;
    }
    const tMovieDB& changes = Received.Library;
    if (Received.Version == cMovieDBVersion)
        logTimed(QStringLiteral("]      Received MovieDB Changes File from Server"));
    logTimed(QStringLiteral("]      Processing MovieDB Updates"));
    bool merged = false;
    {
        QMutexLocker lock(&CriticalSection_DBLoad);
        merged = ProcessMovieDBUpdates(MovieDB, changes);
        if (merged)
            SortMovieDB();
    }
    if (!merged) {
        logTimed(QStringLiteral("]        ERRORS while processing MovieDB Updates"));
        return;
    }
    logTimed(QStringLiteral("]        Successfully Processed MovieDB Updates"));
    Settings.LastQHBSync = DelphiNow();
    SaveConfig();
    Views().CreateCheckboxes();
    UpdateWatchedStatus(-1, false, false, false);
    Databases().UpdateLocalMovieDB();
    {
        QMutexLocker lock(&CriticalSection_DBLoad);
        DataLoaded = true;
    }
    logTimed(QStringLiteral("]      Checking QHB Shared Network Folder Connection"));
    MovieArt().ConnectToQHBShare();
    logTimed(QStringLiteral("]      Starting UpdatingChangedMovieArt Thread"));
    MovieArtSyncInProgress = true;
    MovieArt().StartUpdateChangedMovieArt(changes.Title);
    MainScreen().UpdateIcons();
    showReceivedLibrary();
}

void tQHBSyncClient::receivedFull(tQHBReceived& Received)
{
    if (!Received.Ok) {
        logTimed(QStringLiteral("]      [ERROR] Incompatible MovieDB Full Export File from Server"));
        return;
    }
    if (Received.Version == cMovieDBVersion)
        logTimed(QStringLiteral("]      Received MovieDB Full Export File from Server"));
    {
        // the library is replaced only by a stream that was read whole
        QMutexLocker lock(&CriticalSection_DBLoad);
        std::swap(MovieDB, Received.Library);
    }
    // the replaced library is freed by a worker (many small strings)
    discard_ = std::async(std::launch::async, [old = std::move(Received.Library)]() mutable { old = tMovieDB(); });
    MovieArt().StartArtCacheListing();
    logTimed(QStringLiteral("]        Successfully Imported MovieDB Full Export"));
    Settings.LastQHBSync = DelphiNow();
    SaveConfig();
    Views().CreateCheckboxes();
    UpdateWatchedStatus(-1, false, false, false);
    Databases().UpdateLocalMovieDB();
    {
        QMutexLocker lock(&CriticalSection_DBLoad);
        DataLoaded = true;
        MovieSyncRequired = false;
    }
    logTimed(QStringLiteral("]      Checking QHB Shared Network Folder Connection"));
    MovieArt().ConnectToQHBShare();
    logTimed(QStringLiteral("]      Starting UpdatingMovieArt Thread"));
    MovieArtSyncInProgress = true;
    MovieArt().StartUpdateMovieArt();
    MainScreen().UpdateIcons();
    MainScreen().UpdateBackground();
    showReceivedLibrary();
}

void tQHBSyncClient::receivedUserDB(tQHBReceived& Received)
{
    if (!Received.Ok) {
        logTimed(QStringLiteral("]      [ERROR] Incompatible UserDB data from Server"));
        return;
    }
    if (Received.Version == cUserDBVersion)
        logTimed(QStringLiteral("]      Received UserDB data from Server"));
    else
        logTimed(QStringLiteral("]      UserDB v") + QString::number(Received.Version) + QStringLiteral(" to v8 Upgrade Complete!"));
    {
        QMutexLocker lock(&CriticalSection_DBLoad);
        MovieDB.UserDB = std::move(Received.Users);
    }
    logTimed(QStringLiteral("]      Successfully Imported UserDB Full Export"));
    UpdateWatchedStatus(-1, false, false, false);
    Databases().UpdateLocalMovieDB();
    showReceivedLibrary();
}

void tQHBSyncClient::rememberPlace()
{
    const int t = ItemIndex >= 0 && ItemIndex < SortedTitles.Count() ? SortedTitles.Objects[ItemIndex] : -1;
    placeTitle_ = t >= 0 && t < MovieDB.Title.size() ? MovieDB.Title[t].ID : QString();
    placeOnIconBar_ = Row == RowTop;
}

// The views show what came in at once, from the main loop once the conversation has ended:
// the title list is built again wherever it is on screen; before a user is chosen, the users
// that came in are offered (the choice builds the list).
void tQHBSyncClient::showReceivedLibrary()
{
    QTimer::singleShot(0, &life_, [this] {
        const bool rowShowsLibrary = int(Row) == 1 || (int(Row) >= 3 && int(Row) <= 7);
        if (TGXMode == Movie && SelUser >= 0 && rowShowsLibrary && !Closing)
            Views().SortMoviesKeepingPlace(placeTitle_, placeOnIconBar_ && Row == RowTop);
        else if (SelUser < 0)
            chooseUserOnceIn();
    });
}

// Nobody is chosen while users are in: a first start whose sync outlasted the first show (which
// found no users to choose from), a controller reached only by a later sync or retry. The
// choice is made as the first show makes it: the remembered user, the only enabled one, or
// the picker. While the first show runs it makes the choice itself; this looks again after it.
void tQHBSyncClient::chooseUserOnceIn()
{
    if (!Settings.UseQHB || SelUser >= 0 || Closing || Row == RowGetUser || Row == RowGetPIN)
        return;
    if (Startup) {
        QTimer::singleShot(100, &life_, [this] { chooseUserOnceIn(); });
        return;
    }
    {
        QMutexLocker lock(&CriticalSection_DBLoad);
        if (decodePending() || MovieDB.UserDB.Users.isEmpty())
            return;
    }
    StartupNotices().GetUser(false);
}
