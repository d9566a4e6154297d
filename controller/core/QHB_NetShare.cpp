/*
 * Reads the state of the "QHB" usershare from the text "net" prints, publishes the share, and
 * creates the title folders below the cache. Publishing ends in the same check that callers can
 * run alone, so the state returned is read back from Samba and not inferred from the exit codes of
 * delete and add. CreateTitleFolders does not touch the share itself and works on the file system
 * alone.
 */
#include "controller/core/QHB_NetShare.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

const QString kNet = QStringLiteral("net");
const QString kShareName = QStringLiteral("QHB");

QString cleanPath(const QString& p) { return QDir::cleanPath(p); }

} // namespace

tShareState CheckQHBShare(const tCommandRunner& Run, const QString& NetShare)
{
    tShareState s;
    const tCommandResult r = Run(kNet, {QStringLiteral("usershare"), QStringLiteral("info"), kShareName});
    s.NetFound = r.Started;
    s.Output = QString::fromLocal8Bit(r.Output);
    // Output is already kept here, so a caller can still show what "net" said about a failure.
    if (!r.Started || r.ExitCode != 0) return s;
    QString path, acl;
    bool inShare = false;
    for (const QString& raw : s.Output.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // The output reads like an INI file; path and access list count only below the [QHB]
        // heading, whatever its case.
        if (line.startsWith(QLatin1Char('['))) {
            inShare = line.compare(QStringLiteral("[QHB]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inShare) continue;
        s.Exists = true;
        if (line.startsWith(QLatin1String("path="))) path = line.mid(5);
        if (line.startsWith(QLatin1String("usershare_acl="))) acl = line.mid(14);
    }
    // Both paths are cleaned first, so "/srv/art/" and "/srv/art" are the same folder.
    if (!s.Exists || path.isEmpty() || cleanPath(path) != cleanPath(NetShare)) return s;
    bool grants = false, writes = false;
    for (const QString& entry : acl.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // The permission follows the last colon: "Everyone:R" gives "R". An entry other than R or
        // D, such as "Everyone:F", counts as writing, and an empty list grants nothing.
        const QString perm = entry.section(QLatin1Char(':'), -1).trimmed().toUpper();
        if (perm == QLatin1String("R"))
            grants = true;
        else if (perm != QLatin1String("D"))
            writes = true;
    }
    s.Accessible = grants && !writes;
    return s;
}

tShareState ShareNetShare(const tCommandRunner& Run, const QString& NetShare, bool Exists)
{
    if (Exists) Run(kNet, {QStringLiteral("usershare"), QStringLiteral("delete"), kShareName});
    Run(kNet, {QStringLiteral("usershare"), QStringLiteral("add"), kShareName, NetShare, QStringLiteral("QHB Network Share for the Movie Artwork Cache"), QStringLiteral("Everyone:R"), QStringLiteral("guest_ok=n")});
    return CheckQHBShare(Run, NetShare);
}

int CreateTitleFolders(const QString& Cache, const QStringList& Ids)
{
    const QString base = Cache.endsWith(QLatin1Char('/')) ? Cache : Cache + QLatin1Char('/');
    if (!QDir().mkpath(base)) return 0;
    int made = 0;
    for (const QString& id : Ids) {
        // Containing ".." is enough to be left out, so an id like "a..b" gets no folder either.
        if (id.isEmpty() || id == QLatin1String(".") || id.contains(QLatin1String("..")) || id.contains(QLatin1Char('/')) ||
            id.contains(QLatin1Char('\\')))
            continue;
        const QString folder = base + id;
        if (!QFileInfo(folder).isDir() && QDir().mkdir(folder)) ++made;
    }
    return made;
}
