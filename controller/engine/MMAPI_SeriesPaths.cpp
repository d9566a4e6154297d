/*
 * Composes the path prefixes of series, seasons and episodes as plain text, without touching the
 * disk or keeping state. The composing functions put a GUID where the series name belongs;
 * WithSeriesName later replaces it by the title, and PrefixFolder yields the folder by which a
 * move is noticed.
 */
#include "controller/engine/MMAPI_SeriesPaths.h"

#include "controller/engine/MMAPI_Text.h"

// Without a backslash lastIndexOf gives -1, so the result is empty.
QString dir(const QString& X) { return X.left(X.lastIndexOf(QLatin1Char('\\')) + 1); }

QString dir2(const QString& X)
{
    // "D:\TV\Show\a.mkv" gives "D:\TV\".
    QString d = dir(X);
    if (d.endsWith(QLatin1Char('\\'))) d.chop(1);
    return dir(d);
}

QString ZeroPad(const QString& Number, int Width)
{
    return Number.size() >= Width ? Number : QString(Width - Number.size(), QLatin1Char('0')) + Number;
}

// For width 3, "7" becomes "007" and "1234" becomes "234".
QString ZeroPadCut(const QString& Number, int Width) { return ZeroPad(Number, Width).right(Width); }

QString EpisodeDisplayName(const QString& Season, const QString& Episode)
{
    return QStringLiteral("S") + ZeroPadCut(Season, 2) + QStringLiteral("-E") + ZeroPadCut(Episode, 3);
}

bool StructuredMode(const QString& TVOutputMode) { return TVOutputMode == QLatin1String("Structured"); }

tDiscEpisodePrefixes DiscEpisodePrefixes(const QString& L, const QString& T, const QString& N, const QString& Season,
    const QString& Episode, bool Structured)
{
    tDiscEpisodePrefixes p;
    const QString ss = ZeroPad(Season, 2), eee = ZeroPad(Episode, 3);
    const QString inside = L + QLatin1Char('\\') + N;
    QString episodePrefix;
    if (T == QLatin1String("1")) {
        // Structured, with L "D:\TV\Show\Disc1", N "ab12", season 1 and episode 2: series
        // "D:\TV\ab12", season "D:\TV\Show\ab12.Season01", episode
        // "D:\TV\Show\Disc1\ab12.S01e002".
        p.Series = Structured ? dir2(L) + N : inside;
        p.Season = (Structured ? dir(L) + N : inside) + QStringLiteral(".Season") + ss;
        episodePrefix = inside + QLatin1Char('.');
    } else if (T == QLatin1String("2in1")) {
        p.Series = Structured ? dir(L) + N : inside;
        p.Season = inside + QStringLiteral(".Season") + ss;
        episodePrefix = inside + QLatin1Char('.');
    } else if (T == QLatin1String("2")) {
        p.SeriesUnchanged = true;
        episodePrefix = QStringLiteral("OfflineDisc_");
    } else {
        p.Series = (Structured ? dir2(L) : dir(L)) + N;
        p.Season = dir(L) + N + QStringLiteral(".Season") + ss;
        episodePrefix = EpisodePrefixOfFile(L);
    }
    p.Episode = episodePrefix + QStringLiteral("S") + ss + QStringLiteral("e") + eee;
    return p;
}

QString PrefixFolder(const QString& Prefix, const QString& T, bool Structured)
{
    // A Collapsed disc prefix lies inside the disc folder, so going one level up lets discs under
    // the same parent compare equal.
    return (T == QLatin1String("1") && !Structured ? dir2(Prefix) : dir(Prefix)).toLower();
}

QString StandaloneSeasonPrefix(const QString& EpisodeFile, const QString& GUID, const QString& Season, bool Structured)
{
    return (Structured ? dir2(EpisodeFile) : dir(EpisodeFile)) + GUID + QStringLiteral(".Season") + ZeroPad(Season, 2);
}

QString StandaloneSeriesPrefix(const QString& SeasonPrefix, const QString& GUID, bool Structured)
{
    return (Structured ? dir2(SeasonPrefix) : dir(SeasonPrefix)) + GUID;
}

QString EpisodePrefixOfFile(const QString& File) { return ChangeFileExt(File, QStringLiteral(".")); }

QString WithSeriesName(QString Path, const QString& GUID, const QString& Name)
{
    // Replacing an empty text would insert Name between all characters.
    if (GUID.isEmpty()) return Path;
    return Path.replace(GUID, Name, Qt::CaseSensitive);
}
