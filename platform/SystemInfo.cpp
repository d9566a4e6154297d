/*
 * Answers questions about the machine and the current user, and holds the PC awake on request.
 * User identities are built from the Unix user id as a SID, then turned into text under a
 * caller-supplied size limit, with ConvertSid doing the checks for the functions above it. Holding
 * the PC awake goes through the shared power inhibitor under one mutex, with failures reported and
 * returned as false.
 */
#include "platform/SystemInfo.h"

#include "platform/Exceptions.h"
#include "platform/PowerInhibitor.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <pwd.h>
#include <unistd.h>

QString MachineHiveDirectory() { return RegistryMachineHiveDir(); }

bool IsAdministrator()
{
    // The nearest folder that exists decides: the hive folder itself, or the folder it would
    // be created in; an existing hive file must be writable too.
    return RegistryMachineHiveWritable();
}

// ---------------------------------------------------------------------------------------
bool IsValidSid(const TSid& Sid) { return Sid.Revision == 1 && Sid.SubAuthority.size() <= 15; }

// User id 1000 gives the text S-1-22-1-1000.
TSid SidOfUser(quint32 Uid)
{
    TSid sid;
    sid.IdentifierAuthority = {0, 0, 0, 0, 0, 22}; // Unix users and groups
    sid.SubAuthority = {1, Uid};                   // 1: users
    return sid;
}

bool ConvertSid(const TSid& Sid, QString& TextualSid, quint32& BufferLen, qint32* LastError)
{
    if (!IsValidSid(Sid)) {
        if (LastError) *LastError = SID_ERROR_INVALID_SID;
        return false;
    }
    // An upper estimate at two bytes per character, not the exact length: two subauthorities need
    // 2 * (28 + 24) = 104. When the limit is too small, BufferLen is set to this figure so the
    // caller can retry, and TextualSid is left untouched.
    const quint32 needed = 2u * (28u + 12u * static_cast<quint32>(Sid.SubAuthority.size()));
    if (BufferLen < needed) {
        BufferLen = needed;
        if (LastError) *LastError = SID_ERROR_INSUFFICIENT_BUFFER;
        return false;
    }
    const auto& a = Sid.IdentifierAuthority;
    QString text = QStringLiteral("S-%1-").arg(Sid.Revision);
    // An authority that does not fit in the low 32 bits is written as 0x and all twelve hex
    // digits; a smaller one is plain decimal.
    if (a[0] != 0 || a[1] != 0) {
        text += QStringLiteral("0x");
        for (quint8 b : a) text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0'));
    } else {
        const quint32 v = (quint32(a[2]) << 24) | (quint32(a[3]) << 16) | (quint32(a[4]) << 8) | quint32(a[5]);
        text += QString::number(v);
    }
    for (quint32 s : Sid.SubAuthority) text += '-' + QString::number(s);
    TextualSid = text;
    if (LastError) *LastError = 0;
    return true;
}

bool ObtainTextSid(quint32 Token, QString& TextualSid, quint32& BufferLen)
{
    return ConvertSid(SidOfUser(Token), TextualSid, BufferLen);
}

QString GetCurrentUserSid()
{
    QString text;
    // Enough for any valid SID: 15 subauthorities need 416, below the 522 given here.
    quint32 len = 261 * 2;
    if (!ObtainTextSid(static_cast<quint32>(::geteuid()), text, len)) return {};
    return text;
}

// ---------------------------------------------------------------------------------------
namespace {
QMutex g_powerLock; // one hold or release at a time
}

bool KeepPCAwake(bool KeepAwake)
{
    QMutexLocker l(&g_powerLock);
    try {
        IPowerInhibitor& inhibitor = PowerInhibitor();
        if (!KeepAwake) {
            inhibitor.Release();
            return true;
        }
        QString error;
        // Thrown to reach the handler below, so a refusal and an exception from the inhibitor are
        // reported the same way.
        if (!inhibitor.Inhibit(QStringLiteral("Media front end is running"), error))
            throw EOSError(error.isEmpty() ? QStringLiteral("No power service could be asked to keep the PC awake") : error);
        return true;
    } catch (const std::exception& e) {
        // Released before reporting, since the mutex is not recursive and a report that led back
        // here on this thread would deadlock.
        l.unlock();
        ReportError(QStringLiteral("KeepPCAwake"), e);
        return false;
    }
}

QString LoginUserName()
{
    const QString user = qEnvironmentVariable("USER");
    if (!user.isEmpty()) return user;
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    // A zero result with found still null means the user id has no entry. The name points into the
    // local buffer, so it is copied before returning.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString();
}
