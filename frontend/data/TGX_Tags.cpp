/*
 * Reads the tags of audio files into records and writes their embedded pictures out as image
 * files, using TagLib. GetTags copies the tag values, folding key names and splitting list values
 * on the way, and then fills gaps from the file and folder names. GetTagCoverArt opens the file
 * the same way but without audio properties, gathers the pictures by container format and names
 * each file after its detected image type. Both first resolve the name to a local path. Values are
 * copied into Qt types, so results do not depend on the open file.
 */
#include "frontend/data/TGX_Tags.h"

#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <taglib/aifffile.h>
#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/asftag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4coverart.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/trueaudiofile.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <cmath>

namespace {
QString FromTag(const TagLib::String& s)
{
    return QString::fromStdWString(s.toWString());
}

QByteArray FromBytes(const TagLib::ByteVector& v)
{
    // This constructor copies the bytes, so a picture outlives the TagLib file it came from.
    return QByteArray(v.data(), static_cast<qsizetype>(v.size()));
}

// Removes the characters up to the blank (code 32) at both ends.
QString TrimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    // Control characters such as tabs and line breaks go too, but a non-breaking space (code 160)
    // stays, unlike with QString::trimmed.
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

QString LowerInSystemLocale(const QString& s)
{
    // Created on the first call and kept. Letter case follows the system's language, so which
    // entries SplitAdd takes as equal can depend on it.
    static const QLocale locale = QLocale::system();
    return locale.toLower(s);
}

// The local file: the name as given when it exists, else its Windows form mapped.
QString LocalAudioPath(const QString& fileName)
{
    if (QFileInfo::exists(fileName))
        return fileName;
    return MapPath(fileName);
}

// Opens a file with the tag reader; audio properties are read when asked.
TagLib::FileRef OpenTagged(const QString& localName, bool audioProperties)
{
    // Kept in a variable because the pointer passed on must stay valid while TagLib opens the
    // file.
    const QByteArray encoded = QFile::encodeName(localName);
    return TagLib::FileRef(encoded.constData(), audioProperties, TagLib::AudioProperties::Average);
}

// One embedded picture as stored in the file. The MIME type is what the container claims and may
// be empty; PictureExtension looks at the bytes first.
struct StoredPicture
{
    QByteArray data;
    QString mimeType;
};

void AddId3v2Pictures(TagLib::ID3v2::Tag* tag, QList<StoredPicture>& out)
{
    if (!tag)
        return;
    const auto& frames = tag->frameListMap();
    const auto it = frames.find("APIC");
    if (it == frames.end())
        return;
    for (auto* frame : it->second) {
        // A frame filed under APIC can be held as another frame class, for instance when TagLib
        // could not decode it; such frames are skipped.
        if (auto* apic = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame))
            out.append({FromBytes(apic->picture()), FromTag(apic->mimeType())});
    }
}

void AddFlacPictures(const TagLib::List<TagLib::FLAC::Picture*>& list, QList<StoredPicture>& out)
{
    for (auto* p : list)
        out.append({FromBytes(p->data()), FromTag(p->mimeType())});
}

// Collects the pictures in the order the container lists them. The concrete file class picks the
// branch, since each format stores pictures in its own way; a format that fits no branch gives an
// empty list.
QList<StoredPicture> EmbeddedPictures(TagLib::File* file)
{
    QList<StoredPicture> out;
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file))
        AddId3v2Pictures(mpeg->hasID3v2Tag() ? mpeg->ID3v2Tag() : nullptr, out);
    else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        // FLAC can hold pictures in its own blocks and in the Xiph comment. Both are taken, so the
        // same picture may be listed twice.
        AddFlacPictures(flac->pictureList(), out);
        if (flac->hasXiphComment())
            AddFlacPictures(flac->xiphComment()->pictureList(), out);
    } else if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
        if (TagLib::MP4::Tag* tag = mp4->tag(); tag && tag->contains("covr")) {
            const TagLib::MP4::CoverArtList covers = tag->item("covr").toCoverArtList();
            for (const auto& c : covers) {
                QString mime;
                switch (c.format()) {
                case TagLib::MP4::CoverArt::JPEG: mime = QStringLiteral("image/jpeg"); break;
                case TagLib::MP4::CoverArt::PNG: mime = QStringLiteral("image/png"); break;
                case TagLib::MP4::CoverArt::BMP: mime = QStringLiteral("image/bmp"); break;
                case TagLib::MP4::CoverArt::GIF: mime = QStringLiteral("image/gif"); break;
                // Other formats leave the MIME type empty, and the image type is then decided by
                // the data alone.
                default: break;
                }
                out.append({FromBytes(c.data()), mime});
            }
        }
    } else if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
        AddId3v2Pictures(wav->hasID3v2Tag() ? wav->ID3v2Tag() : nullptr, out);
    else if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file))
        AddId3v2Pictures(aiff->hasID3v2Tag() ? aiff->tag() : nullptr, out);
    else if (auto* tta = dynamic_cast<TagLib::TrueAudio::File*>(file))
        AddId3v2Pictures(tta->hasID3v2Tag() ? tta->ID3v2Tag() : nullptr, out);
    else if (auto* asf = dynamic_cast<TagLib::ASF::File*>(file)) {
        if (TagLib::ASF::Tag* tag = asf->tag()) {
            const auto& attrs = tag->attributeListMap();
            const auto it = attrs.find("WM/Picture");
            if (it != attrs.end())
                for (const auto& a : it->second) {
                    const TagLib::ASF::Picture pic = a.toPicture();
                    // An attribute that does not hold a readable picture is left out.
                    if (pic.isValid())
                        out.append({FromBytes(pic.picture()), FromTag(pic.mimeType())});
                }
        }
    } else if (auto* xiph = dynamic_cast<TagLib::Ogg::XiphComment*>(file->tag()))
        AddFlacPictures(xiph->pictureList(), out); // Ogg Vorbis, Opus, Speex, Ogg FLAC
    return out;
}
} // namespace

namespace TGX_Tags {
QString DispatchName(const QString& readerKey)
{
    // GetTags tests for YEAR and PUBLISHER only, so without this mapping values under DATE and
    // LABEL would be dropped.
    if (readerKey == QLatin1String("DATE"))
        return QStringLiteral("YEAR");
    if (readerKey == QLatin1String("LABEL"))
        return QStringLiteral("PUBLISHER");
    return readerKey;
}

void SplitAdd(const QString& Value, QStringList& List, bool VariousArtists)
{
    // Cuts Value at each slash and semicolon and appends the pieces to what List already holds, so
    // several values of one tag can be added by repeated calls. "Rock/Pop;rock" adds "Rock" and
    // "Pop"; the last piece differs from an entry only in case and is skipped.
    qsizetype start = 0;
    const qsizetype n = Value.size();
    // Runs one step past the last character so that the end of the text closes the final piece. An
    // empty Value yields one empty piece, which is dropped.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && Value.at(i) != u'/' && Value.at(i) != u';')
            continue;
        const QString piece = Value.mid(start, i - start);
        start = i + 1;
        QString trimmed = TrimBlanks(piece);
        if (trimmed.isEmpty())
            continue;
        const QString lowered = LowerInSystemLocale(piece);
        bool present = false;
        for (const QString& entry : List)
            if (LowerInSystemLocale(entry) == lowered) {
                present = true;
                break;
            }
        if (present)
            continue;
        // Only the spelling in capitals is rewritten; other spellings are kept as tagged.
        if (VariousArtists && trimmed == QLatin1String("VARIOUS ARTISTS"))
            trimmed = QStringLiteral("Various Artists");
        List.append(trimmed);
    }
}

qint32 PlaytimeSeconds(qint64 milliseconds)
{
    if (milliseconds <= 0)
        return 0;
    // In the default rounding mode halves go to the even second: 2500 ms gives 2 and 3500 ms gives
    // 4.
    return static_cast<qint32>(std::nearbyint(static_cast<double>(milliseconds) / 1000.0));
}

QString PictureExtension(const QByteArray& data, const QString& mimeType)
{
    // The data's signature outranks the declared type: JPEG data labelled "image/png" still gives
    // "jpg".
    if (data.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("jpg");
    if (data.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("png");
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return QStringLiteral("gif");
    // Two letters are a weak signature, so a minimum length is required as well.
    if (data.size() >= 14 && data.startsWith("BM"))
        return QStringLiteral("bmp");
    const QString mime = mimeType.trimmed().toLower();
    // From here on only the declared type is left to go by, and it must not give an extension to a
    // picture without data. An empty result tells the caller to skip the picture.
    if (data.isEmpty())
        return QString();
    if (mime == QLatin1String("image/jpeg") || mime == QLatin1String("image/jpg"))
        return QStringLiteral("jpg");
    if (mime == QLatin1String("image/png"))
        return QStringLiteral("png");
    if (mime == QLatin1String("image/bmp") || mime == QLatin1String("image/x-ms-bmp"))
        return QStringLiteral("bmp");
    if (mime == QLatin1String("image/gif"))
        return QStringLiteral("gif");
    return QString();
}
} // namespace TGX_Tags

tTagsRecord GetTags(const QString& FileName)
{
    using namespace TGX_Tags;
    tTagsRecord r;
    const QString local = LocalAudioPath(FileName);
    const QFileInfo info(local);

    bool loaded = false;
    qint64 milliseconds = 0;
    {
        // The inner block closes the file once its values are copied; the fallbacks below need
        // only the path.
        TagLib::FileRef ref = OpenTagged(local, true);
        if (!ref.isNull() && ref.file()->isValid()) {
            // Held outside the record, so the playing time survives the reset done for files
            // without tags.
            if (TagLib::AudioProperties* ap = ref.audioProperties())
                milliseconds = ap->lengthInMilliseconds();
            const TagLib::PropertyMap props = ref.file()->properties();
            // A file that opens but has no tags is treated like one that cannot be read.
            loaded = !props.isEmpty();
            for (auto it = props.begin(); it != props.end(); ++it) {
                const QString name = DispatchName(FromTag(it->first));
                // A key can carry several values: the list fields gather them through SplitAdd,
                // while the plain fields keep the last one.
                for (const TagLib::String& v : it->second) {
                    const QString value = FromTag(v);
                    if (name == QLatin1String("ALBUM"))
                        r.Album = value;
                    else if (name == QLatin1String("ARTIST"))
                        SplitAdd(value, r.Artist, true);
                    else if (name == QLatin1String("ALBUMARTIST"))
                        SplitAdd(value, r.AlbumArtist, true);
                    else if (name == QLatin1String("TITLE"))
                        r.Title = value;
                    else if (name == QLatin1String("TRACKNUMBER"))
                        r.TrackNum = value;
                    else if (name == QLatin1String("YEAR"))
                        r.Year = value;
                    else if (name == QLatin1String("RECORDINGDATE"))
                        r.RecDate = value;
                    else if (name == QLatin1String("PUBLISHER"))
                        r.Publisher = value;
                    else if (name == QLatin1String("COMMENT"))
                        r.Comment = value;
                    else if (name == QLatin1String("GENRE"))
                        SplitAdd(value, r.Genres, false);
                    else if (name == QLatin1String("COMPOSER"))
                        SplitAdd(value, r.Composers, false);
                }
            }
        }
    }

    const QString folderName = info.absoluteDir().dirName();
    if (!loaded) {
        const QString missing = QStringLiteral("Tag Missing");
        // Starts again from an empty record. Album and title come from the path and the other
        // fields set here get a visible marker, so the empty-field checks further down find
        // nothing left to fill.
        r = tTagsRecord();
        r.UnreadableTags = true;
        r.Album = folderName;
        r.Artist = QStringList{missing};
        r.AlbumArtist = QStringList{missing};
        r.Title = info.fileName();
        r.TrackNum = missing;
        r.Year = missing;
        r.RecDate = missing;
        r.Genres = QStringList{missing};
        r.Composers = QStringList{missing};
    }

    r.Playtime = PlaytimeSeconds(milliseconds);

    if (r.Album.isEmpty())
        r.Album = folderName;
    // With tags present but no artist, the folder above the album folder stands in:
    // /Music/Artist/Album/01.mp3 gives "Artist", just as a missing album gives "Album" and a
    // missing title "01.mp3".
    if (r.Artist.isEmpty()) {
        QDir above = info.absoluteDir();
        above.cdUp();
        r.Artist = QStringList{above.dirName()};
    }
    if (r.Title.isEmpty())
        r.Title = info.fileName();
    // Album artist, year and composers get no such substitute and stay empty when the tags lack
    // them.
    if (r.Genres.isEmpty())
        r.Genres = QStringList{QStringLiteral("Genre Tag Missing")};
    return r;
}

bool GetTagCoverArt(const QString& FileName, const QString& ImgName)
{
    const QString local = LocalAudioPath(FileName);
    TagLib::FileRef ref = OpenTagged(local, false);
    // An unreadable file gives false, the same answer as a file without usable pictures.
    if (ref.isNull() || !ref.file()->isValid())
        return false;
    bool written = false;
    // ref owns the TagLib file and must stay alive during this call. ImgName comes without an
    // extension: "Cover" with a PNG inside becomes "Cover.png", and two pictures of the same type
    // share one target name.
    for (const StoredPicture& pic : EmbeddedPictures(ref.file())) {
        const QString ext = TGX_Tags::PictureExtension(pic.data, pic.mimeType);
        if (ext.isEmpty())
            continue;
        // Whole or not at all, and owner-only in the program folder's album cache.
        const QString target = ImgName + QLatin1Char('.') + ext;
        QString error;
        // A failed write ends the loop with an exception; pictures written before it stay on disk.
        if (!AtomicWriteFile(target, pic.data, &error))
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(target, error));
        // True means at least one picture was written, not that every embedded one was.
        written = true;
    }
    return written;
}
