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
// True when the file name of Path (after its last separator) starts with a dot: a name whose
// own part is empty (".Season01.poster.jpg" of a series without a title).
bool NamelessFile(const QString& Path);
