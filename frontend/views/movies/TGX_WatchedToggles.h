#pragma once
// The watched and watch-list toggles of the movie screens. With a controller the selected
// user's watch events and watch-list entries change (and are uploaded); without one the
// titles' own flags change and flag files in the title and episode folders record how they
// differ from the metadata source's flag. Main thread only.
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

// Flips the watched state of title TitleIndex of MovieDB (Season or Episode -1) or of one
// episode (Season and Episode are positions). Duration -1 marks a manual toggle; Position -1
// means none.
void ToggleWatchedStatus2(int TitleIndex, int Duration, int Position, int Season, int Episode);
// Records a viewing of the title or episode without changing its state.
void RecordWatchEvent(int TitleIndex, int Duration, int Position, int Season, int Episode);
// Puts the title on the watch list or takes it off.
void ToggleWatchList(int TitleIndex);

// The text of a flag file: "name=value" lines, each ended by CR LF, UTF-8 without a BOM.
QByteArray FlagFileText(const QList<QPair<QString, QString>>& Lines);
// The date-time value of a flag file: the system locale's short date, a blank and its long
// time (the time left off at exactly midnight).
QString FlagFileDateTime(const QDateTime& When);
// Whether a file path (Windows form or local) lies inside one of the configured library
// folders once both are mapped to local paths.
bool InsideLibraryFolder(const QString& Path);

// The clock of the toggles (flag-file dates and event time stamps); tests set their own.
// Reset by ResetWatchedTogglesGlobals.
inline std::function<QDateTime()> WatchedClock = [] { return QDateTime::currentDateTime(); };

#include "platform/GlobalsReset.h"
inline void ResetWatchedTogglesGlobals()
{
    WatchedClock = [] { return QDateTime::currentDateTime(); };
}
inline const tGlobalsResetRegistrar WatchedTogglesGlobalsRegistrar{ResetWatchedTogglesGlobals};
