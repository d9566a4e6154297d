#pragma once
// The episode export: one TV episode, by its My Movies id. The exporter writes the episode's
// ".mmEpisode.xml" file and its picture beside the episode's media; the controller stores the
// episode in its series' record of the library (a placeholder series when the series cannot
// be had) and its picture in the series' folder below MovieCache.
//
// Location forms:
//   "extract"      the episode's media path is read from the reply (Personal/Path) and
//                  handed back in FoundLocation;
//   a path prefix  the metadata file is the prefix + ".mmEpisode.xml", the picture + ".jpg";
//   Refresh        the path of a watched-flag file without its flag suffix: the episode file
//                  beside it is rewritten and its parent title file dated now.
// Errors are logged and counted (scan errors with Refresh), never thrown.
#include <QString>

class TLogWindow;

inline const QString kExtractLocation = QStringLiteral("extract");

void ExportEpisodeMetadata(TLogWindow& Memo, const QString& EpisodeGUID, const QString& Location, bool Refresh,
    const QString& DisplayName, QString* FoundLocation = nullptr);

// The texts with the first occurrence of What (letter case ignored) replaced by With.
QString ReplaceFirstNoCase(const QString& Text, const QString& What, const QString& With);
