#pragma once
// Text helpers of the export engine.
#include <QString>

// The text with every backslash, slash, colon, asterisk, question mark, double quote,
// less-than sign, greater-than sign and vertical bar removed.
QString CleanFileName(const QString& Text);

// The text between double quotes.
inline QString DoubleQuoted(const QString& Text) { return QLatin1Char('"') + Text + QLatin1Char('"'); }

// Windows path pieces, as the engine composes its targets ("\" separates, "/" too; ":" ends
// a drive).
// The path up to and including its last separator.
QString ExtractFilePath(const QString& Path);
// The path with its extension (from the last dot of the last element on) replaced by Ext, or
// Ext appended when it has none.
QString ChangeFileExt(const QString& Path, const QString& Ext);
// True when the file name of Path (after its last separator) is only one of the endings the
// engine puts after a name: a name whose own part is empty (".Season01.poster.jpg" of a
// series without a title, ".S01e001" of its episode, ".jpg" beside a file named ".iso").
// Names that begin with a dot of their own (".hack.Season01.poster.jpg") are names.
bool NamelessFile(const QString& Path);
