#include "controller/core/QHB_Upgrade.h"
#include "controller/engine/TGXME_Vars_Shared.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unistd.h>

QString UpgradedProgramPath() { return TGXME.ProgramDir + cProgramFileName; }

QString Sha256Hex(const QByteArray& Bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256).toHex());
}

bool UpgradeDigestTrusted(const QString& Digest)
{
    const QString path = TGXME.ProgramDir + cTrustedUpgradesFileName;
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH))) return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString wanted = Digest.toLower();
    static const QRegularExpression line(QStringLiteral("^([0-9A-Fa-f]{64})(?:\\s.*)?$"));
    for (const QByteArray& raw : f.read(1024 * 1024).split('\n')) {
        const QString text = QString::fromUtf8(raw).trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#'))) continue;
        const auto m = line.match(text);
        if (m.hasMatch() && m.captured(1).toLower() == wanted) return true;
    }
    return false;
}

bool ProgramFolderWritable()
{
    const QByteArray dir = QFile::encodeName(TGXME.ProgramDir);
    return !dir.isEmpty() && ::access(dir.constData(), W_OK | X_OK) == 0;
}

bool InstallUpgradedProgram(const QByteArray& Bytes, QString* Error)
{
    const auto fail = [&](const QString& why) {
        if (Error) *Error = why;
        return false;
    };
    const QString program = UpgradedProgramPath();
    const QString old = program + cOldProgramSuffix;
    QTemporaryFile fresh(TGXME.ProgramDir + cProgramFileName + QStringLiteral(".XXXXXX.new"));
    if (!fresh.open()) return fail(fresh.errorString());
    if (fresh.write(Bytes) != Bytes.size() || !fresh.flush() || ::fsync(fresh.handle()) != 0) return fail(fresh.errorString());
    if (!fresh.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
            QFile::ReadOther | QFile::ExeOther))
        return fail(fresh.errorString());
    fresh.close();
    const bool hadProgram = QFileInfo::exists(program);
    if (hadProgram) {
        QFile::remove(old);
        if (!QFile::rename(program, old)) return fail(QStringLiteral("Cannot rename \"") + program + QStringLiteral("\""));
    }
    if (::rename(QFile::encodeName(fresh.fileName()).constData(), QFile::encodeName(program).constData()) != 0) {
        if (hadProgram) QFile::rename(old, program);
        return fail(QStringLiteral("Cannot rename the new program to \"") + program + QStringLiteral("\""));
    }
    fresh.setAutoRemove(false);
    return true;
}

bool DeleteOldProgram() { return QFile::remove(UpgradedProgramPath() + cOldProgramSuffix); }
