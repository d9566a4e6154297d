#pragma once
// The path prefixes of TV series, seasons and episodes: pure text rules on the Windows form of
// a location (files are reached through the path map only when they are touched).
//
//   dir(X)   X up to and including its last backslash;
//   dir2(X)  dir of dir(X) without its trailing backslash: the next folder up.
//
// A disc side's prefixes follow its location type: "1" a disc folder, "2in1" a folder of media
// files, "2" an offline disc, anything else a media file; TVOutputMode "Structured" puts the
// series one folder above its seasons, any other mode keeps them together.
#include <QString>

QString dir(const QString& X);
QString dir2(const QString& X);

// The text left-padded with "0" to Width characters (longer texts stay as they are).
QString ZeroPad(const QString& Number, int Width);
// The same, then cut to its last Width characters.
QString ZeroPadCut(const QString& Number, int Width);

// The name of an episode in the logs of the stand-alone pass: "S" + season (2) + "-E" +
// episode (3), zero-padded and cut.
QString EpisodeDisplayName(const QString& Season, const QString& Episode);

// True when the mode is "Structured" (anything else counts as "Collapsed").
bool StructuredMode(const QString& TVOutputMode);

// The prefixes of one episode on a disc side. Location L, type T, name part N (the series
// GUID), season and episode numbers as texts.
struct tDiscEpisodePrefixes
{
    bool SeriesUnchanged = false; // an offline disc leaves the series prefix as it is
    QString Series;
    QString Season;  // empty for an offline disc
    QString Episode; // the episode's path: prefix + "S" + ss + "e" + eee
};
tDiscEpisodePrefixes DiscEpisodePrefixes(const QString& L, const QString& T, const QString& N, const QString& Season,
    const QString& Episode, bool Structured);

// The folder two prefixes are compared by (lower-cased): dir(Prefix), or for a disc folder
// (type "1") in Collapsed mode dir2(Prefix), one level higher.
QString PrefixFolder(const QString& Prefix, const QString& T, bool Structured);

// The stand-alone series' season prefix from an episode's media file, and the series prefix
// from a season prefix.
QString StandaloneSeasonPrefix(const QString& EpisodeFile, const QString& GUID, const QString& Season, bool Structured);
QString StandaloneSeriesPrefix(const QString& SeasonPrefix, const QString& GUID, bool Structured);

// The episode's prefix from its media file: the extension replaced by "." (a file without
// one gets "." appended).
QString EpisodePrefixOfFile(const QString& File);

// Replaces every occurrence of GUID (case-sensitive) by Name.
QString WithSeriesName(QString Path, const QString& GUID, const QString& Name);
