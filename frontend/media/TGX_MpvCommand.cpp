#include "frontend/media/TGX_MpvCommand.h"

#include "platform/CaseInsensitiveFile.h"
#include "platform/PathMap.h"

namespace {

// The local form of a location, without a trailing separator.
QString MpvLocal(const QString& windows)
{
    QString p = MapPath(windows);
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return ResolveCaseInsensitive(p);
}

// A path handed over as the media: never read as an option.
QString MpvPathArg(const QString& local) { return local.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + local : local; }

bool MpvIsBluray(tDiscTypes t) { return t == dtBluray || t == dt4KUltraHD; }

// A whole disc: its folder, image or device, by the kind of disc.
QStringList MpvDisc(tDiscTypes DiscType, const QString& where)
{
    if (DiscType == dtDVD)
        return {QStringLiteral("dvd://"), QStringLiteral("--dvd-device=") + where};
    if (MpvIsBluray(DiscType))
        return {QStringLiteral("bd://"), QStringLiteral("--bluray-device=") + where};
    return {MpvPathArg(where)};
}

} // namespace

QStringList MpvBaseArguments(const QString& IpcSocket, bool NoDirectRendering)
{
    QStringList a{QStringLiteral("--fs"), QStringLiteral("--no-terminal"), QStringLiteral("--force-window=yes"),
        QStringLiteral("--audio-fallback-to-null=yes")};
    if (NoDirectRendering)
        a << QStringLiteral("--vo=x11");
    if (!IpcSocket.isEmpty())
        a << QStringLiteral("--input-ipc-server=") + IpcSocket;
    return a;
}

QStringList MpvMediaArguments(const tPlayerCmdSettings& S, tDiscTypes DiscType, tContainers Container,
    const QString& Location, const QString& MPLS, const QString& TitNum, const QString& ChpNum)
{
    const bool ISO = Container == ctISO;
    // A mounted image is reached where it is mounted; an image the player opens itself is the
    // disc's device.
    QString where;
    if (ISO && S.UseVCD)
        where = !S.MountPoint.isEmpty() ? MpvLocal(S.MountPoint) : MpvLocal(S.VCDDriveLetter + QStringLiteral(":\\"));
    else
        where = MpvLocal(Location);
    const bool disc = ISO || Container == ctDVDFolder || Container == ctBRFolder;
    if (!MPLS.isEmpty() && (disc || MpvIsBluray(DiscType)))
        return {QStringLiteral("bd://mpls/") + MPLS, QStringLiteral("--bluray-device=") + where};
    if (!TitNum.isEmpty() && (disc || DiscType == dtDVD)) {
        // A disc's titles count from 1, mpv's from 0.
        bool number = false;
        const int title = TitNum.trimmed().toInt(&number);
        QStringList a{QStringLiteral("dvd://") + (number && title >= 1 ? QString::number(title - 1) : TitNum.trimmed()),
            QStringLiteral("--dvd-device=") + where};
        if (!ChpNum.isEmpty() && ChpNum != QLatin1String("1"))
            a << QStringLiteral("--start=#") + ChpNum;
        return a;
    }
    switch (Container) {
    case ctDVDFolder: return MpvDisc(dtDVD, where);
    case ctBRFolder: return MpvDisc(dtBluray, where);
    case ctHDDVDFolder: {
        // HD DVD has no disc form here: its streams are files of the disc's HVDVD_TS folder.
        const QString streams = FindCaseInsensitive(where, QStringLiteral("HVDVD_TS"));
        return {MpvPathArg(streams.isEmpty() ? where : streams)};
    }
    case ctISO: return MpvDisc(DiscType, where);
    default: return {MpvPathArg(where)};
    }
}

QStringList MpvDiscArguments(const QString& Where, tDiscTypes DiscType) { return MpvDisc(DiscType, Where); }

QStringList MpvTrailerArguments(const QString& Target)
{
    return {Target.contains(QStringLiteral("://")) ? Target : MpvPathArg(MpvLocal(Target))};
}
