/*
 * Gives each listed record type its own specialization of TQDType, so a record's descriptor is
 * chosen by C++ type at compile time. Get() is only declared here and hands out a pointer to a
 * constant TTypeInfo; each one that is used needs exactly one definition in the program, or
 * linking fails. Types with a version suffix, such as tMovieDBv7, are distinct C++ types and
 * therefore have descriptors separate from the unsuffixed record.
 */
#pragma once
// Record-stream descriptors of the library records: each maps the members of our structs
// to the stored 32-bit image (offsets and image sizes of the file and wire format).
// Use: TQueltDynamic::WriteTo(stream, MovieDB, TypeInfo<tMovieDB>(), cMovieDBVersion).
#include "shared/QueltDynamic.h"
#include "shared/TGX_Types_Shared.h"

// The closing semicolon belongs to the macro, so uses carry none. A specialization must be
// declared before anything instantiates TQDType for that record.
#define TGX_DECLARE_RECORD_DESCRIPTOR(R)       \
    template <>                                \
    struct TQDType<R>                          \
    {                                          \
        static const TTypeInfo* Get();         \
    };

TGX_DECLARE_RECORD_DESCRIPTOR(tScannedFolders)
TGX_DECLARE_RECORD_DESCRIPTOR(tWebServiceID)
TGX_DECLARE_RECORD_DESCRIPTOR(tActor)
TGX_DECLARE_RECORD_DESCRIPTOR(tCrewMember)
TGX_DECLARE_RECORD_DESCRIPTOR(tCrew)
TGX_DECLARE_RECORD_DESCRIPTOR(tCastCrew)
TGX_DECLARE_RECORD_DESCRIPTOR(tEpisode)
TGX_DECLARE_RECORD_DESCRIPTOR(tDiscInfo)
TGX_DECLARE_RECORD_DESCRIPTOR(tSeason)
TGX_DECLARE_RECORD_DESCRIPTOR(tSeries)
TGX_DECLARE_RECORD_DESCRIPTOR(tAudioTracks)
TGX_DECLARE_RECORD_DESCRIPTOR(tMovie)
TGX_DECLARE_RECORD_DESCRIPTOR(tTrailer)
TGX_DECLARE_RECORD_DESCRIPTOR(tTitle)
TGX_DECLARE_RECORD_DESCRIPTOR(tUserPreferences)
TGX_DECLARE_RECORD_DESCRIPTOR(tUserAccount)
TGX_DECLARE_RECORD_DESCRIPTOR(tUserAccountV1)
TGX_DECLARE_RECORD_DESCRIPTOR(tWatchedEvent)
TGX_DECLARE_RECORD_DESCRIPTOR(tWatchedEventV6)
TGX_DECLARE_RECORD_DESCRIPTOR(tWatchListEntry)
TGX_DECLARE_RECORD_DESCRIPTOR(tUserDB)
TGX_DECLARE_RECORD_DESCRIPTOR(tUserDBv7)
TGX_DECLARE_RECORD_DESCRIPTOR(tUserDBv6)
TGX_DECLARE_RECORD_DESCRIPTOR(tIntegrity)
TGX_DECLARE_RECORD_DESCRIPTOR(tMovieDB)
TGX_DECLARE_RECORD_DESCRIPTOR(tMovieDBv7)
TGX_DECLARE_RECORD_DESCRIPTOR(tMovieDBv6)
TGX_DECLARE_RECORD_DESCRIPTOR(tDirDiscInfo)
TGX_DECLARE_RECORD_DESCRIPTOR(tDirectoryRec)
TGX_DECLARE_RECORD_DESCRIPTOR(tMusicFileRec)
TGX_DECLARE_RECORD_DESCRIPTOR(tMusicDirRec)
