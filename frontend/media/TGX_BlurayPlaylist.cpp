/*
 * Turns a playlist file into the list of stream files it plays. GetStreamFiles finds the BDMV
 * folder, reads the start of the playlist, has ReadMplsClipFiles take out the clip names and
 * builds a Windows path and a local path for each. Names read from the disc are checked before
 * they become part of a path.
 */
#include "frontend/media/TGX_BlurayPlaylist.h"

#include "platform/CaseInsensitiveFile.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"

#include <QFile>
#include <exception>

namespace {

// A longer playlist is cut here, and its list ends at the first item that crosses the cut.
constexpr qint64 kMaxPlaylistBytes = 16384;

// The bytes go through quint8 because a plain char may be signed and would smear its sign over the
// higher bits. The caller checks the bounds.
quint32 BigEndian32(const QByteArray& d, qint64 at)
{
    return (quint32(quint8(d[at])) << 24) | (quint32(quint8(d[at + 1])) << 16) | (quint32(quint8(d[at + 2])) << 8) |
        quint32(quint8(d[at + 3]));
}

quint16 BigEndian16(const QByteArray& d, qint64 at) { return quint16((quint8(d[at]) << 8) | quint8(d[at + 1])); }

// A clip name or codec from the disc that can be used as part of a file name.
bool PlainName(const QString& s)
{
    for (const QChar c : s)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return !s.contains(QLatin1String(".."));
}

// A name from metadata that becomes one file name.
bool PlainFileName(const QString& s)
{
    return !s.isEmpty() && !s.contains(QLatin1Char('/')) && !s.contains(QLatin1Char('\\')) &&
        !s.contains(QLatin1String(".."));
}

QString StripSlash(QString p)
{
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

} // namespace

QStringList ReadMplsClipFiles(const QByteArray& Data)
{
    const qint64 n = Data.size();
    if (n < 20)
        throw EReadError(QStringLiteral("Stream read error"));
    // Held in 64 bits, so adding to a large offset from the file cannot wrap past the check below.
    const qint64 a = BigEndian32(Data, 8);
    if (a + 10 > n)
        throw EReadError(QStringLiteral("Stream read error"));
    const int count = BigEndian16(Data, a + 6);
    QStringList clips;
    qint64 at = a + 10;
    for (int i = 0; i < count; ++i) {
        if (at + 2 > n)
            break;
        const qint64 len = BigEndian16(Data, at);
        // An item needs 11 bytes here: 2 for its length, 5 for the name and 4 for the codec.
        if (at + 2 + len > n || at + 11 > n)
            break;
        const QString name = QString::fromLatin1(Data.mid(at + 2, 5));
        const QString codec = QString::fromLatin1(Data.mid(at + 7, 4));
        const QString file = name + QLatin1Char('.') + codec.toLower();
        if (!PlainName(file))
            break;
        clips.append(file);
        // The length does not count its own two bytes: an item at 68 with length 80 is followed by
        // one at 150.
        at += len + 2;
    }
    return clips;
}

QString LocalBDMVFolder(const QString& Path) { return StripSlash(ResolveCaseInsensitive(StripSlash(MapPath(Path)))); }

QString LocalPlaylistFile(const QString& LocalBDMV, const QString& PlayList)
{
    return CaseInsensitiveChild(CaseInsensitiveChild(StripSlash(LocalBDMV), QStringLiteral("PLAYLIST")), PlayList + QStringLiteral(".mpls"));
}

tStreamFiles GetStreamFiles(const QString& Path, const QString& LocalBDMV, const QString& PlayList)
{
    tStreamFiles out;
    try {
        const QString bdmv = LocalBDMV.isEmpty() ? LocalBDMVFolder(Path) : StripSlash(LocalBDMV);
        const QString file = LocalPlaylistFile(bdmv, PlayList);
        QFile f(file);
        // The name is tested first, so one with a slash or ".." is never opened.
        if (!PlainFileName(PlayList) || !f.open(QIODevice::ReadOnly))
            throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                                  .arg(Path + QStringLiteral("PLAYLIST\\") + PlayList + QStringLiteral(".mpls"),
                                      f.errorString()));
        const QByteArray data = f.read(kMaxPlaylistBytes);
        const QString stream = CaseInsensitiveChild(bdmv, QStringLiteral("STREAM"));
        // Parsing finishes before the first append, so a bad header leaves both lists empty. Each
        // pass fills both, which keeps their indexes matched.
        for (const QString& clip : ReadMplsClipFiles(data)) {
            out.Windows.append(Path + QStringLiteral("STREAM\\") + clip);
            out.Local.append(CaseInsensitiveChild(stream, clip));
        }
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("GetStream"), e);
    }
    return out;
}

QStringList GetStream(const QString& Path, const QString& PlayList) { return GetStreamFiles(Path, QString(), PlayList).Windows; }
