#pragma once
// The export engine's logs: every activity (export, watched-flag work) writes a run log and an
// errors log (UTF-8 text, CR LF line ends); run-log lines can be echoed into the window log.
// The first error of a run opens a header block in the errors log. Banners are framed boxes
// centred in 115 columns; sections and titles are separated by lines of 115 "/" and "-".
#include <QString>
#include <QStringList>

class TLogWindow;

inline constexpr int kLogColumns = 115;

// Appends Line + CR LF to FileName (a local path; the file is created when missing) and, with
// Echo, adds it to the window log and processes pending events. True.
bool LogToFile(TLogWindow& Memo, const QString& FileName, const QString& Line, bool Echo);

// One line of the current activity: to its errors log (ToErrors; never echoed) or to its run
// log (echoed with Echo). With SyncLogging the watched-flag logs, else the export logs. The
// first errors-log line of a run is preceded by the header block. True.
bool ExportLogWrite(TLogWindow& Memo, bool ToErrors, const QString& Line, bool Echo);
// A line of the run log (echoed into the window log) and a line of the errors log.
inline void LogRun(TLogWindow& Memo, const QString& Line) { ExportLogWrite(Memo, false, Line, true); }
inline void LogErr(TLogWindow& Memo, const QString& Line) { ExportLogWrite(Memo, true, Line, false); }

// Counts one error: a scan error (SyncErrorCount) with Scan, else an export error.
void CountEngineError(bool Scan);
// The main windows' "Clear ALL" buttons: delete the errors log and the run log of the export
// (ExportErrLogFile, ExportMsgLogFile) or of the watched-folder scan (SyncErrLogFile,
// SyncMsgLogFile) when present, and reset that activity's error count alone.
void ClearEngineLogs(bool Scan);

// The lines of a framed box: the longest of Lines gives the width, the others are centred,
// empty lines are left out; Margin blanks (and Margin - 1 inner empty lines) around the text,
// a border of one (Double: two) Border characters, the box centred in 115 columns.
QStringList BannerLines(const QStringList& Lines, int Margin, bool Double, QChar Border);

// Writes the box of up to five lines: with ToFile to the run log (echoed with Echo), else to
// the window log only. True.
bool LogBanner(TLogWindow& Memo, bool ToFile, bool Echo, const QStringList& Lines, int Margin, bool Double, QChar Border);

// The section separator of the run log: an empty line (unless LeadingBlank is false), 115 "/"
// and an empty line; and the title separator, 115 "-". Both are echoed.
void LogSectionSeparator(TLogWindow& Memo, bool LeadingBlank = true);
void LogTitleSeparator(TLogWindow& Memo);
QString SectionSeparatorLine();
QString TitleSeparatorLine();
