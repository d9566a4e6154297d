#pragma once
// The check for a newer version of this program and of the outside disc tool: the result
// records, the two check threads, the document download and the texts of the prompts.
#include <QByteArray>
#include "frontend/data/TGX_Vars.h"

#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <functional>

struct tUpdate
{
    QString Version;     // the program version the document was published for
    QString UpgradeType; // "None", "Optional", anything else: required
    QString NewVersion;
    QString Changes;     // plain release notes
    QString HTMLChanges; // HTML release notes, used when not empty
    QString URL;         // the update archive
    QString CRC64;       // 16 lower-case hex digits
    qint32 Size = 0;     // archive size in bytes
    QString SHA256;      // 64 lower-case hex digits
    bool Failed = false;
    QString ErrorMsg;
};

struct tAnyDVDInfo
{
    QString CurVersion; // "0" when the tool is not installed
    QString NewVersion;
    QString ChangeLog;
    bool Available = false;
};

struct tUpdateCheckState
{
    tUpdate UpdateStatus;
    tAnyDVDInfo AnyDVDInfo;
    bool CheckingForUpdates = false;
    bool CheckingForAnyDVDUpdate = false;
};
inline tUpdateCheckState UpdateCheckState;
// The names the code uses.
inline tUpdate& UpdateStatus = UpdateCheckState.UpdateStatus;
inline tAnyDVDInfo& AnyDVDInfo = UpdateCheckState.AnyDVDInfo;
inline bool& CheckingForUpdates = UpdateCheckState.CheckingForUpdates;
inline bool& CheckingForAnyDVDUpdate = UpdateCheckState.CheckingForAnyDVDUpdate;
// CriticalSection_UpdateCheck (frontend/data/TGX_Vars.h) guards the two flags and records.

#include "platform/GlobalsReset.h"
inline void ResetUpdateCheckGlobals()
{
    UpdateCheckState = tUpdateCheckState{};
}
inline const tGlobalsResetRegistrar UpdateCheckGlobalsRegistrar{ResetUpdateCheckGlobals};

// Caps of what the update server sends.
constexpr qint64 kUpdateDocumentMaxBytes = 1024 * 1024;
constexpr qint64 kUpdateArchiveMaxBytes = 256 * 1024 * 1024;

// Files the program update replaces, relative to the program folder; the ".old" clean-up
// works on the same list.
QStringList UpdateFileList();

// The two check logs.
QString NewVersionCheckLog();
QString AnyDVDNewVersionCheckLog();

// The document's address on the update server; empty when no update host is built in.
QString UpdateDocumentURL();

// Fills UpdateStatus from the document (under the lock), writing the "Found" lines to Log.
// A root other than "TGXInfo" changes nothing. Raises EXMLDocError when the body is no
// well-formed XML or carries a DOCTYPE.
void LoadUpdateDocument(const QByteArray& Body, const QString& Log);

// "Mem": the update document from URL into UpdateStatus (faults set Failed and ErrorMsg);
// "File": URL into FileName (capped at UpdateStatus.Size when set and at kUpdateArchiveMaxBytes;
// faults go to the caller).
void DownloadFile(const QString& URL, const QString& FileName, const QString& FileOrMem);

// Deletes every "<file>.old" of the update list in ProgramDir; Tell gets the complaint about
// each one that cannot be deleted.
void RemoveOldUpdateFiles(const QString& Log, const std::function<void(const QString&)>& Tell);

// The bodies of the two check threads (their flags are lowered at the end, also on a fault).
void ExecuteCheckForUpdates();
void ExecuteCheckForAnyDVDUpdate();
// Starts a self-freeing thread running the body.
void StartCheckForUpdatesThread();
void StartCheckForAnyDVDUpdateThread();

// The outside disc tool.
QString AnyDVD_InstalledVer();
QString AnyDVD_LatestVer();
QString AnyDVD_ChangeLog(const QString& Ver);
bool AnyDVD_RebootRequired();
// The lines of a change-log page newer than Ver, each ending with CR LF; runs of empty
// lines shrink to one.
QString ChangeLogSince(const QString& Page, const QString& Ver);

// Checksums of a file as lower-case hex: CRC-64/WE (bytes least significant first) and
// SHA-256. Raise EFOpenError when the file cannot be read.
QString FileCRC64Text(const QString& FileName);
QString FileSHA256Text(const QString& FileName);
quint64 CRC64WE(const QByteArray& Data, quint64 Crc = ~quint64(0));
QString CRC64Text(quint64 Value);

// What one of the four prompts shows.
enum class tUpdatePromptKind {
    Failure,  // the check failed: one answer, "OK"
    Optional, // an optional update: "YES" and "NO"
    Required, // a required update: "OK" installs it
    AnyDVD    // a disc-tool update: "YES" and "NO"
};
struct tUpdatePromptText
{
    QString Header;
    QString Subtitle;
    QString Notes;     // plain notes
    QString HTMLNotes; // used instead of Notes when not empty
    QString Yes;       // caption of the first answer
    bool TwoAnswers = false;
    bool UpdateNow = false;
    bool ResetAnswers = false;      // the answers start dark grey and transparent
    quint32 YesColour = 0xFFFFFFFF; // of the first answer once the answers show
};
tUpdatePromptText UpdatePromptText(tUpdatePromptKind Kind, const tUpdate& U, const tAnyDVDInfo& A, const QString& Version,
    const QString& ServerName);
// The disc tool's notes: at most 41 lines, then the truncation line.
QString AnyDVDPromptNotes(const QString& ChangeLog);
