#pragma once
// Administrator test, the current user's security identifier, and keeping the PC awake.
#include <QString>
#include <QList>
#include <array>
#include <memory>

// "Administrator" means write access to the machine registry hive: the folder
// /etc/TanagerWorks/, or $TGX_REGISTRY_ROOT/machine when that variable is set, and its hive
// file when it exists. A folder that does not exist yet counts when its nearest existing
// parent folder is writable (RegistryMachineHiveWritable).
QString MachineHiveDirectory();
bool IsAdministrator();

// A security identifier: revision, six-byte identifier authority, sub-authorities.
// Users of this desktop are written as the Unix-user identifiers S-1-22-1-<uid>.
struct TSid
{
    quint8 Revision = 1;
    std::array<quint8, 6> IdentifierAuthority{};
    QList<quint32> SubAuthority; // at most 15
};

constexpr qint32 SID_ERROR_INSUFFICIENT_BUFFER = 122;
constexpr qint32 SID_ERROR_INVALID_SID = 1337;

bool IsValidSid(const TSid& Sid);
// The identifier of a user id (the "token" of this desktop).
TSid SidOfUser(quint32 Uid);
// Standard text form "S-1-<authority>-<sub>-<sub>...". BufferLen is the buffer size in
// bytes; when it is below 2 x (28 + 12 x sub-authorities) the result is False, BufferLen
// receives the size needed and LastError 122; an invalid SID gives False with 1337.
bool ConvertSid(const TSid& Sid, QString& TextualSid, quint32& BufferLen, qint32* LastError = nullptr);
// The text identifier of the user of Token (a user id).
bool ObtainTextSid(quint32 Token, QString& TextualSid, quint32& BufferLen);
// The current user's identifier as text; empty on failure.
QString GetCurrentUserSid();

// The name of the user this program runs as: $USER, else the password database's entry of
// the process's user id; empty when neither gives one. (Where Windows programs read the
// environment variable USERNAME.)
QString LoginUserName();

// KeepAwake: hold the PC awake (through PowerInhibitor()); otherwise release the hold. True,
// or False after a fault was shown as "[KeepPCAwake] <class>: <message>".
bool KeepPCAwake(bool KeepAwake);
