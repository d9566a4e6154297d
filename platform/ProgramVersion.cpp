/*
 * Turns the version numbers compiled into the program into text.
 */
#include "platform/ProgramVersion.h"
#include "TGX_Version.h"

TProgramVersion EmbeddedVersion()
{
    return {TGX_VERSION_MAJOR, TGX_VERSION_MINOR, TGX_VERSION_RELEASE, TGX_VERSION_BUILD};
}

QString FormatProgramVersion(const TProgramVersion& v)
{
    // Build 7 is padded to "00007" and cut to "0007"; 12345 gives "2345".
    return QStringLiteral("%1.%2.%3.%4").arg(v.Major).arg(v.Minor).arg(v.Release).arg((QStringLiteral("0000") + QString::number(v.Build)).right(4));
}

QString EmbeddedVersionText() { return FormatProgramVersion(EmbeddedVersion()); }
