#pragma once
// The connection check that opens every export run and watched-flag scan: a quick Ping of the
// My Movies API, the version it reports, and the notes when the API cannot be reached or
// refuses the request.
#include <QString>

class TLogWindow;
class TButtonModel;

// The API's version gate of the later steps: discless movies, movie collections, the trailer
// lookup, childless box sets and the not-watched push need at least this version.
inline constexpr float kMMAPIVersion53 = 5.3f;

// major.minor of a version text read as a decimal number with "." as separator ("5.30.1.2"
// gives 5.3, "5.100" 5.1); 0 when the text has no point or is no number.
float MMAPIVersionOf(const QString& VersionText);

// Pings the API (quick time-outs) and sets MyMoviesVer, MMAPIVersion and MMGSDown. On failure
// the notes are logged, RunButton is re-captioned ("Test" in test mode, else "Export"),
// ExportRunning is cleared and the result is false.
bool CheckMMAPIConnection(TLogWindow& Memo, TButtonModel& RunButton);
