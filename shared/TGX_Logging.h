#pragma once
// Appending lines to the plain-text logs below Logs/ in the program folder.
//
// Each call opens the file, appends and closes it: UTF-8 without a byte-order mark, every
// line ended by CR LF. The file is opened exclusively (an advisory lock shared with the
// other programs, plus an in-process lock per path) with up to 10 attempts; a line that
// still finds the file busy (or its folder missing or read-only) is dropped silently.
// Other faults are shown as "[AppendString] Class: message" ("[AppendList] ..." for lists)
// through the prompt service, and the caller goes on.
#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

// Reset with DebugLogFile by ResetLoggingGlobals.
// Debug logging on (the setting Debug); DebugLogWrite writes only while it is set.
inline std::atomic<bool> DebugLogging{false};

// A text shared between threads: assignments and reads are whole.
class TSharedString
{
public:
    TSharedString() = default;
    TSharedString(const TSharedString&) = delete;
    TSharedString& operator=(const TSharedString&) = delete;
    TSharedString& operator=(const QString& value)
    {
        QMutexLocker l(&lock_);
        value_ = value;
        return *this;
    }
    QString value() const
    {
        QMutexLocker l(&lock_);
        return value_;
    }
    operator QString() const { return value(); }
    bool isEmpty() const { return value().isEmpty(); }
    void clear() { *this = QString(); }

private:
    mutable QMutex lock_;
    QString value_;
};
inline QString operator+(const TSharedString& a, const QString& b) { return a.value() + b; }
inline QString operator+(const QString& a, const TSharedString& b) { return a + b.value(); }
inline QString operator+(const TSharedString& a, const char* b) { return a.value() + QString::fromUtf8(b); }
inline QString operator+(const char* a, const TSharedString& b) { return QString::fromUtf8(a) + b.value(); }
inline bool operator==(const TSharedString& a, const QString& b) { return a.value() == b; }

// Path of the main debug log (set by the main form's creation and by the syncs).
inline TSharedString DebugLogFile;

// Puts every global of this header back to its initial value (locks excepted); the tests
// run it before every test. Keep it in step with the declarations.
#include "platform/GlobalsReset.h"
inline void ResetLoggingGlobals()
{
    DebugLogging.store(false);
    DebugLogFile = QString();
}
inline const tGlobalsResetRegistrar LoggingGlobalsRegistrar{ResetLoggingGlobals};

// Appends S + CR LF to FileName (created when missing).
void AppendString(const QString& FileName, const QString& S);
// The same operation (kept for the callers that use this name); faults read "[AppendString] ...".
void FuncAppendString(const QString& FileName, const QString& S);
// With Clear, deletes FileNm first when it exists (whatever DebugLogging says); then, only
// while DebugLogging is on, appends Str + CR LF to FileNm, or to DebugLogFile when FileNm
// is empty (nothing when both are empty).
void DebugLogWrite(const QString& Str, const QString& FileNm, bool Clear);
// Appends every line of SL, each followed by CR LF, in one write.
void AppendList(const QString& FileName, const QStringList& SL);

// While one of these lives (on any thread), the lines of DebugLogWrite are gathered per file
// in memory and written in large pieces: when the gathered text grows large or old, before
// any other write to (or deletion through DebugLogWrite of) that file, when the last of them
// ends, on FlushDebugLogs and at exit. Each file receives the same lines in the same order
// as when every line is written by itself.
class ScopedDebugLogBuffering
{
public:
    ScopedDebugLogBuffering();
    ~ScopedDebugLogBuffering();
    ScopedDebugLogBuffering(const ScopedDebugLogBuffering&) = delete;
    ScopedDebugLogBuffering& operator=(const ScopedDebugLogBuffering&) = delete;
};
// Writes the gathered debug lines now (after a fault, before a file is read).
void FlushDebugLogs();

// Test hook: when set, it is asked before every open of a log file (with the local path)
// and returns the error number the open then fails with, or 0 to let it go ahead. It
// stands in for faults that file modes cannot cause for root (a read-only folder). An
// empty function removes it.
void SetLogOpenFault(std::function<int(const QString& path)> fault);

// Text from outside the program (a received message, a sender's name, a value of a file)
// made fit for one log line: control characters (CR, LF, the other C0 and C1 codes, DEL,
// and the Unicode line and paragraph separators) are written as escapes ("\r", "\n", "\t",
// "\x1B", "\u2028"), so the text can neither end its line nor start one that looks like
// another entry. Text without them comes back unchanged.
QString LogSafeText(const QString& text);

// Logs that are appended to for as long as the program runs are rotated by size, the way
// the sync error reports are kept: "Name.txt" becomes "Name_02.txt", older copies move up
// to "Name_NN.txt" (NN = Generations) and the oldest is deleted.
inline constexpr qint64 kLogRotateBytes = 1024 * 1024;
inline constexpr int kLogGenerations = 10;
QString RotatedLogName(const QString& FileName, int Generation);
void RotateLogFile(const QString& FileName, int Generations = kLogGenerations);
// AppendString that first rotates the file when it has reached MaxBytes.
void AppendStringRotated(const QString& FileName, const QString& S, qint64 MaxBytes = kLogRotateBytes,
    int Generations = kLogGenerations);
