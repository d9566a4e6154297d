#include "controller/core/QHB_NetShare.h"

#include <QDir>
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
    if (!r.Started || r.ExitCode != 0) return s;
    QString path, acl;
    bool inShare = false;
    for (const QString& raw : s.Output.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inShare = line.compare(QStringLiteral("[QHB]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inShare) continue;
        s.Exists = true;
        if (line.startsWith(QLatin1String("path="))) path = line.mid(5);
        if (line.startsWith(QLatin1String("usershare_acl="))) acl = line.mid(14);
    }
    if (!s.Exists || path.isEmpty() || cleanPath(path) != cleanPath(NetShare)) return s;
    bool grants = false, writes = false;
    for (const QString& entry : acl.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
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
