#pragma once
// Writes a whole file so that a crash never leaves it half written: the bytes go to a
// temporary file in the same folder, are flushed to disk, then renamed over the old file.
// Files in the program folder are written owner-only (0600) whatever the umask and whatever
// mode the old file had; other files keep the old file's mode (new ones get the umask's).
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Returns true on success; on failure the old file is untouched and *error (when given)
// holds a description.
bool AtomicWriteFile(const QString& fileName, const QByteArray& bytes, QString* error = nullptr);
// The same, raising EWriteError / EFCreateError with the description on failure.
void AtomicWriteFileOrThrow(const QString& fileName, const QByteArray& bytes);
// The same as AtomicWriteFileOrThrow, except that a regular file that already holds exactly
// these bytes (and, in the program folder, is already owner-only) is left as it is: the
// result on disk is the same without writing and flushing it again. True when it wrote.
bool AtomicWriteChangedFileOrThrow(const QString& fileName, const QByteArray& bytes);

// Removes what writes of FileName that never finished left beside it (the program was killed
// or the power went in the middle of one): FileName + ".tmp" (where a new version is written
// first under that name, as the smart-sync snapshot is) and the temporary files of
// AtomicWriteFiles and of a batch: ".<name>.XXXXXX" and the old file kept aside as
// ".<name>.XXXXXX.old" (XXXXXX: six letters or digits). Only regular files of exactly those
// names go; links, folders and any other name stay. Call it only while no write of FileName
// can be under way (at the program's start). Returns how many files went.
int RemoveUnfinishedWrites(const QString& FileName);

// Several files that belong together (a configuration and the files it names): every file is
// written to a temporary file in its own folder and flushed first; only when all were written
// are they renamed over the old files, in the order given (put the file that names the others
// last). A failure before the renames removes the temporary files and leaves every old file
// as it was. Folders are not created. True on success; *error (when given) on failure.
struct tAtomicFile
{
    QString FileName;
    QByteArray Bytes;
};
bool AtomicWriteFiles(const QList<tAtomicFile>& files, QString* error = nullptr);

// A batch of files that are flushed to disk together rather than one by one. While a batch
// lives on a thread, AtomicWriteBatchedFileOrThrow on that thread writes its file to a
// temporary file beside the target and renames it over the target without flushing it; the
// batch flushes the file systems of its files (syncfs, one call for each) after every
// FilesPerFlush files, at Flush and when it ends. A file is on disk only once a flush that
// followed it succeeded: whoever records that the files exist (a saved database, a date
// saying they are done) calls Flush first and records nothing when it fails.
// Without a batch, AtomicWriteBatchedFileOrThrow is AtomicWriteFileOrThrow.
class tFileSyncBatch
{
public:
    explicit tFileSyncBatch(int FilesPerFlush = 256);
    ~tFileSyncBatch();
    tFileSyncBatch(const tFileSyncBatch&) = delete;
    tFileSyncBatch& operator=(const tFileSyncBatch&) = delete;
    // Flushes what was written since the last flush. False when this or an earlier flush of
    // the batch failed (*error, when given, says why).
    bool Flush(QString* error = nullptr);
    // The files written through the batch so far, and the flushes made (for tests and
    // benchmarks).
    int FilesWritten() const { return written_; }
    int Flushes() const { return flushes_; }

private:
    friend void AtomicWriteBatchedFileOrThrow(const QString& fileName, const QByteArray& bytes);
    void Written(const QString& folder, unsigned long long device);
    tFileSyncBatch* outer_ = nullptr;
    int perFlush_ = 256;
    int pending_ = 0;
    int written_ = 0;
    int flushes_ = 0;
    QList<QPair<unsigned long long, QString>> devices_; // file systems written since the last flush: a folder of each
    QString failure_;
};
void AtomicWriteBatchedFileOrThrow(const QString& fileName, const QByteArray& bytes);
