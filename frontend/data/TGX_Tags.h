#pragma once
// Reading the tags, playing time and embedded cover pictures of audio files.
#include "frontend/data/TGX_MusicTypes.h"
#include <QString>

// The tags of one audio file. A file whose tags cannot be read (no tags, not audio,
// damaged) yields the "Tag Missing" record with UnreadableTags set; gaps are filled from
// the folder and file names.
tTagsRecord GetTags(const QString& FileName);

// Writes the embedded pictures of FileName as ImgName + ".jpg", ".png", ".bmp" or ".gif"
// (the bytes as they are stored in the file; a later picture of the same format
// overwrites an earlier one). True when at least one picture was written. A file that
// cannot be created raises EFCreateError.
bool GetTagCoverArt(const QString& FileName, const QString& ImgName);

namespace TGX_Tags {
// The field name the tag dispatch uses for a tag reader key ("DATE" -> "YEAR",
// "LABEL" -> "PUBLISHER"; other keys unchanged).
QString DispatchName(const QString& readerKey);
// Cuts Value at every "/" and ";", trims each piece and appends it to List unless List
// already holds it (locale lower-case comparison of the untrimmed piece); with
// VariousArtists an entry "VARIOUS ARTISTS" becomes "Various Artists". Empty pieces are
// skipped.
void SplitAdd(const QString& Value, QStringList& List, bool VariousArtists);
// Seconds of a playing time given in milliseconds, halves rounded to even.
qint32 PlaytimeSeconds(qint64 milliseconds);
// The picture format of stored picture bytes: "jpg", "png", "bmp", "gif", or empty for
// any other format. The bytes decide; the MIME type is used when they say nothing.
QString PictureExtension(const QByteArray& data, const QString& mimeType);
} // namespace TGX_Tags
