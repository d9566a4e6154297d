/*
 * Replaces the controller's program file inside its own folder and decides which uploads qualify
 * by their digest. Received bytes land in a temporary file beside the program, are flushed to disk
 * and made executable, and take the program's name by a rename, while the former program is kept
 * under the old suffix. The install functions do not check the digest themselves, so callers must
 * ask UpgradeDigestTrusted first. Start-up clean-up removes what earlier runs left.
 */
#include "controller/core/QHB_Upgrade.h"
#include "controller/engine/TGXME_Vars_Shared.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

QString UpgradedProgramPath() { return TGXME.ProgramDir + cProgramFileName; }

// A missing program has size 0, so Floor applies. With a Floor of 50 MB, a 30 MB program allows 60
// MB and a 20 MB one 50 MB.
qint64 MaxUpgradeBytes(qint64 Floor) { return std::max(Floor, 2 * QFileInfo(UpgradedProgramPath()).size()); }

QString Sha256Hex(const QByteArray& Bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256).toHex());
}

QStringList TrustedUpgradeDigests()
{
    const QString path = TGXME.ProgramDir + cTrustedUpgradesFileName;
    struct stat st;
    // lstat does not follow links, so a symbolic link in place of the list yields no digests.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH))) return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // After the 64 digits must come a blank or the end of the line, so a longer run of digits does
    // not match.
    static const QRegularExpression line(QStringLiteral("^([0-9A-Fa-f]{64})(?:\\s.*)?$"));
    QStringList digests;
    for (const QByteArray& raw : f.read(1024 * 1024).split('\n')) {
        const QString text = QString::fromUtf8(raw).trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#'))) continue;
        const auto m = line.match(text);
        if (m.hasMatch()) digests << m.captured(1).toLower();
    }
    return digests;
}

bool UpgradeDigestTrusted(const QString& Digest) { return TrustedUpgradeDigests().contains(Digest.toLower()); }

bool ProgramFolderWritable()
{
    const QByteArray dir = QFile::encodeName(TGXME.ProgramDir);
    return !dir.isEmpty() && ::access(dir.constData(), W_OK | X_OK) == 0;
}

QString UpgradeUploadTemplate() { return TGXME.ProgramDir + cProgramFileName + QStringLiteral(".XXXXXX") + cUploadSuffix; }

bool InstallUpgradedProgram(const QByteArray& Bytes, QString* Error)
{
    QTemporaryFile fresh(UpgradeUploadTemplate());
    if (!fresh.open() || fresh.write(Bytes) != Bytes.size()) {
        if (Error) *Error = fresh.errorString();
        return false;
    }
    // On failure the file is deleted when fresh goes out of scope, since auto-removal is still on.
    return InstallUpgradedProgramFile(fresh, Error);
}

bool InstallUpgradedProgramFile(QTemporaryFile& Fresh, QString* Error)
{
    const auto fail = [&](const QString& why) {
        if (Error) *Error = why;
        return false;
    };
    const QString program = UpgradedProgramPath();
    const QString old = program + cOldProgramSuffix;
    if (!Fresh.isOpen() && !Fresh.open()) return fail(Fresh.errorString());
    // flush hands Qt's buffer to the system and fsync puts it on disk, so the rename below cannot
    // expose a program whose contents are not yet stored.
    if (!Fresh.flush() || ::fsync(Fresh.handle()) != 0) return fail(Fresh.errorString());
    if (!Fresh.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
            QFile::ReadOther | QFile::ExeOther))
        return fail(Fresh.errorString());
    Fresh.close();
    const bool hadProgram = QFileInfo::exists(program);
    if (hadProgram) {
        // QFile::rename refuses to overwrite an existing file, so an older copy must go first.
        QFile::remove(old);
        if (!QFile::rename(program, old)) return fail(QStringLiteral("Cannot rename \"") + program + QStringLiteral("\""));
    }
    if (::rename(QFile::encodeName(Fresh.fileName()).constData(), QFile::encodeName(program).constData()) != 0) {
        if (hadProgram) QFile::rename(old, program);
        return fail(QStringLiteral("Cannot rename the new program to \"") + program + QStringLiteral("\""));
    }
    // Set only after the rename succeeded: from here on the file is the installed program and no
    // longer a temporary one to clean up.
    Fresh.setAutoRemove(false);
    return true;
}

int DeleteStaleUploads()
{
    int removed = 0;
    const QDir dir(TGXME.ProgramDir);
    for (const QString& name : dir.entryList({cProgramFileName + QStringLiteral(".*") + cUploadSuffix}, QDir::Files | QDir::Hidden))
        if (QFile::remove(dir.filePath(name))) ++removed;
    return removed;
}

bool DeleteOldProgram() { return QFile::remove(UpgradedProgramPath() + cOldProgramSuffix); }
