// Any bytes as TGX_MusicDB.bin: every input must decode, be refused (another version or
// format) or raise a stream fault. What decodes writes again and reads back equal, and the
// load's genre mapping runs over it.
#include "fuzz/targets/FuzzTargets.h"
#include "frontend/data/TGX_GenreMap.h"
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_Vars.h"
#include "shared/QueltDynamic.h"

#include <QBuffer>

int Fuzz_musicdb_stream(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    tAlbums db;
    try {
        if (!TQueltDynamic::ReadFrom(buf, db, TypeInfo<tAlbums>(), cMusicDBVersion)) {
            FUZZ_CHECK(buf.pos() == 0); // a refused header leaves the position where it began
            return 0;
        }
    } catch (const EQueltDynamic&) {
        return 0;
    } catch (const EStreamError&) {
        return 0;
    }

    QByteArray again = TGX_MusicDB::EncodeMusicDB(db);
    QBuffer out(&again);
    out.open(QIODevice::ReadOnly);
    tAlbums back;
    FUZZ_CHECK(TQueltDynamic::ReadFrom(out, back, TypeInfo<tAlbums>(), cMusicDBVersion) &&
        TQueltDynamic::Compare(db, back, TypeInfo<tAlbums>()));

    MusicDB = std::move(db);
    BuildMappedGenreList();
    UpdateMappedTrackGenres();
    MusicDB = tAlbums();
    return 0;
}
