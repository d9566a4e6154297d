// Any bytes as TGX_MusicDB.xml, the fallback copy of the music database: read, written by
// the save's writer and read back; the written copy then reads and writes unchanged.
#include "fuzz/targets/FuzzTargets.h"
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

    // The first write may put a replacement character where the document had an unpaired
    // surrogate (a document may declare any encoding); from then on nothing changes.
    const QByteArray written = TGX_MusicDB::BuildMusicDBXml(db, MusicDBXmlMinimumVersion);
    tAlbums back;
    FUZZ_CHECK(TGX_MusicDB::ReadMusicDBXml(written, back));
    const QByteArray again = TGX_MusicDB::BuildMusicDBXml(back, MusicDBXmlMinimumVersion);
    FUZZ_CHECK(again == written);
    tAlbums backAgain;
    FUZZ_CHECK(TGX_MusicDB::ReadMusicDBXml(again, backAgain));
    FUZZ_CHECK(TQueltDynamic::Compare(back, backAgain, TypeInfo<tAlbums>()));

    MusicDB = std::move(db);
    BuildMappedGenreList();
    UpdateMappedTrackGenres();
    MusicDB = tAlbums();
    return 0;
}
