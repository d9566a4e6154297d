#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/PrivateFiles.h"
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

bool AtomicWriteFile(const QString& fileName, const QByteArray& bytes, QString* error)
{
    QSaveFile f(fileName);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), f.errorString());
        return false;
    }
    const bool ownerOnly = IsProgramFile(fileName);
    if (ownerOnly) KeepFileOwnerOnly(f.handle());
    if (f.write(bytes) != bytes.size()) {
        if (error) *error = QStringLiteral("Error writing file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), f.errorString());
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error) *error = QStringLiteral("Error writing file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), f.errorString());
        return false;
    }
    if (ownerOnly) KeepLogsFolderOwnerOnly(fileName);
    return true;
}

void AtomicWriteFileOrThrow(const QString& fileName, const QByteArray& bytes)
{
    QString err;
    if (!AtomicWriteFile(fileName, bytes, &err)) {
        if (!QFileInfo(QFileInfo(fileName).absolutePath()).isDir()) throw EFCreateError(err);
        throw EWriteError(err);
    }
}
