#pragma once
// Writes a whole file so that a crash never leaves it half written: the bytes go to a
// temporary file in the same folder, are flushed to disk, then renamed over the old file.
// Files in the program folder are written owner-only (0600) whatever the umask and whatever
// mode the old file had; other files keep the old file's mode (new ones get the umask's).
#include <QByteArray>
#include <QList>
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
