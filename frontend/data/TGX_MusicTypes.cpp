/*
 * Describes the stored form of the music library records to the record stream, one descriptor each
 * for tTracks, tMusic and tAlbums. Each Get hands a builder the record's name, its image size and
 * a fixed offset per member, and returns the same descriptor on later calls. The records nest: a
 * library holds a list of albums and an album a list of tracks, so all three layouts have to stay
 * as they are for stored libraries to remain readable.
 */
#include "frontend/data/TGX_MusicTypes.h"

// Offsets of the stored 32-bit image; bytes no member covers (the reserved byte of
// tAlbums and the alignment gaps) are written as zeros and skipped on read.

const TTypeInfo* TQDType<tTracks>::Get()
{
    // Strings and lists take a 4-byte slot each, whatever their size in memory, so the offsets are
    // written out and not taken from the C++ struct. Played at 36 is followed by a gap up to 40.
    static const TTypeInfo* info = TRecordInfoBuilder<tTracks>("tTracks", 40)
                                       .Field(&tTracks::Location, 0)
                                       .Field(&tTracks::Artist, 4)
                                       .Field(&tTracks::Title, 8)
                                       .Field(&tTracks::Genres, 12)
                                       .Field(&tTracks::MappedGenres, 16)
                                       .Field(&tTracks::Year, 20)
                                       .Field(&tTracks::Composers, 24)
                                       .Field(&tTracks::TrackNumber, 28)
                                       .Field(&tTracks::PlayTime, 32)
                                       .Field(&tTracks::Played, 36)
                                       .Build();
    return info;
}

const TTypeInfo* TQDType<tMusic>::Get()
{
    // A static local is initialised once, on the first call, even when threads race for it.
    static const TTypeInfo* info = TRecordInfoBuilder<tMusic>("tMusic", 40)
                                       .Field(&tMusic::ID, 0)
                                       .Field(&tMusic::Album, 4)
                                       .Field(&tMusic::AlbumArtist, 8)
                                       .Field(&tMusic::AlbumYear, 12)
                                       .Field(&tMusic::Location, 16)
                                       .Field(&tMusic::PlayTime, 20)
                                       .Field(&tMusic::AlbumGenres, 24)
                                       .Field(&tMusic::AlbumMappedGenres, 28)
                                       .Field(&tMusic::Tracks, 32)
                                       .Field(&tMusic::SpokenWord, 36)
                                       .Build();
    return info;
}

const TTypeInfo* TQDType<tAlbums>::Get()
{
    // The first field sits at 4: byte 0 is the reserved one and 1 to 3 are alignment. TrackCount
    // at 32 fills the image to exactly 36.
    static const TTypeInfo* info = TRecordInfoBuilder<tAlbums>("tAlbums", 36)
                                       .Field(&tAlbums::Years, 4)
                                       .Field(&tAlbums::Artists, 8)
                                       .Field(&tAlbums::AlbumArtists, 12)
                                       .Field(&tAlbums::Composers, 16)
                                       .Field(&tAlbums::Genres, 20)
                                       .Field(&tAlbums::Playlists, 24)
                                       .Field(&tAlbums::Albums, 28)
                                       .Field(&tAlbums::TrackCount, 32)
                                       .Build();
    return info;
}
