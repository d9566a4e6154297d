#pragma once
// The controller's program file and its replacement by a newer build that a front end
// pushes. A pushed program is installed only when its SHA-256 is listed in the program
// folder's "TrustedUpgrades.sha256" (lines as sha256sum writes them), a file that belongs to
// the controller's user and that no one else may write: the administrator trusts a build by
// adding its digest there.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QTemporaryFile;

// The name front ends send for the controller's program (it stands for QHB in ProgramDir).
inline const QString cUpgradeFileName = QStringLiteral("QHB.exe");
inline const QString cProgramFileName = QStringLiteral("QHB");
inline const QString cOldProgramSuffix = QStringLiteral(".old");
inline const QString cTrustedUpgradesFileName = QStringLiteral("TrustedUpgrades.sha256");
// The end of the name of an upload being received into the program folder.
inline const QString cUploadSuffix = QStringLiteral(".part");

// TGXME.ProgramDir + "QHB", the program an upgrade replaces and restarts.
QString UpgradedProgramPath();

// The largest program upload taken: Floor, or twice the program it replaces when that is
// larger (a build with debugging or checking aids is far larger than a release build).
qint64 MaxUpgradeBytes(qint64 Floor);

// Lower-case hexadecimal SHA-256 of Bytes.
QString Sha256Hex(const QByteArray& Bytes);
// Whether Digest (hexadecimal, any case) is listed in ProgramDir + "TrustedUpgrades.sha256",
// and that file is a regular file of this process's user that neither group nor others may
// write. Lines: "<64 hex digits>" followed by blanks and a name ("*name" for binary mode);
// blank lines and lines starting with '#' are skipped.
bool UpgradeDigestTrusted(const QString& Digest);
// The digests listed there (lower case); none when the file is missing or others may write it.
QStringList TrustedUpgradeDigests();
// Whether files can be created and renamed in the program folder.
bool ProgramFolderWritable();
// Writes Bytes to a new file in the program folder, flushes it to disk and makes it
// executable, then renames the program to "QHB.old" (replacing an older one) and the new
// file to "QHB". On failure nothing is replaced (a half-done rename is undone), the new file
// is removed and *Error describes why.
bool InstallUpgradedProgram(const QByteArray& Bytes, QString* Error);
// The same for a program received into Fresh, a temporary file made from
// UpgradeUploadTemplate() (owner-only until it is installed).
bool InstallUpgradedProgramFile(QTemporaryFile& Fresh, QString* Error);
// ProgramDir + "QHB.XXXXXX.part": where an upload is received, beside the program it replaces.
QString UpgradeUploadTemplate();
// Deletes uploads a killed controller left in the program folder (at start-up); their number.
int DeleteStaleUploads();
// Deletes the "QHB.old" an upgrade left (at start-up); true when there was one.
bool DeleteOldProgram();
