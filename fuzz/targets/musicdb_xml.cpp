// Any bytes as TGX_MusicDB.xml, the fallback copy of the music database: read, written
// again by the save's writer, and read back to the same library.
#include "FuzzTargets.h"
#include "frontend/data/TGX_GenreMap.h"
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_Vars.h"
#include "shared/QueltDynamic.h"

int Fuzz_musicdb_xml(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    tAlbums db;
    try {
        if (!TGX_MusicDB::ReadMusicDBXml(bytes, db)) return 0;
    } catch (const EXMLDocError&) {
        return 0;
    }

    const QByteArray again = TGX_MusicDB::BuildMusicDBXml(db, MusicDBXmlMinimumVersion);
    tAlbums back;
    bool read = false;
    try {
        read = TGX_MusicDB::ReadMusicDBXml(again, back);
    } catch (const EXMLDocError&) {
    }
    FUZZ_CHECK(read);
    FUZZ_CHECK(TQueltDynamic::Compare(db, back, TypeInfo<tAlbums>()));

    MusicDB = std::move(db);
    BuildMappedGenreList();
    UpdateMappedTrackGenres();
    MusicDB = tAlbums();
    return 0;
}
