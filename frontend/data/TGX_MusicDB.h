#pragma once
// The music database file TGX_MusicDB.bin (record stream, version 4) with its XML copy
// TGX_MusicDB.xml, the load at start-up, the save, and two small routines of the music
// screens (the next song of the play queue, the selected album cover).
//
// Load state (MusicLoaded, MusicLoading, MusicSyncRequired) and every change of MusicDB are
// guarded by CriticalSection_DBLoad.
#include "frontend/data/TGX_MusicTypes.h"

#include <QByteArray>
#include <QString>
#include <QThread>
#include <functional>

inline const QString MusicDBFileName = QStringLiteral("TGX_MusicDB.bin");
inline const QString MusicDBXmlFileName = QStringLiteral("TGX_MusicDB.xml");
// XML copies older than this version are not read.
inline const QString MusicDBXmlMinimumVersion = QStringLiteral("3.2.2019.0001");

// Loads MusicDB: the record stream file, else the XML copy. A damaged file leaves an
// empty library with MusicSyncRequired set and MusicLoading cleared; a damaged or refused
// stream file is kept as TGX_MusicDB.bin.damaged and the music snapshot deleted, so that the
// next music sync rebuilds the library. The fault ("[LoadMusicDB] Class: message") goes to
// TGX_ErrorLog.txt. Without any library the snapshot is deleted too.
void LoadMusicDB();

// One save: a copy of MusicDB taken under the lock, encoded, then TGX_MusicDB.bin and
// TGX_MusicDB.xml replaced (temporary file + rename). Saves run one after another; a save
// asked for earlier than the one already in place writes nothing. False when a file could
// not be written (the old file stays).
bool SaveMusicDB();

// The saves so far: a mark taken before a save is asked for, and whether a save that began
// after the mark has put TGX_MusicDB.bin in place.
quint64 MusicDBSaveMark();
bool MusicDBSavedSince(quint64 mark);
// True while an UpdateMusicDB thread has not ended.
bool MusicDBSaveRunning();
// Waits (bounded) until no UpdateMusicDB thread runs; false when one still did.
bool WaitForMusicDBSaves(int timeoutMs);

// Next entry of MediaPlayerQueue to play; false when there is none.
bool GetNextSong(qint32& Index);
// Index of the selected album cover of the music screen.
qint32 GetSelectedCDCover();

namespace TGX_MusicDB {
// The stream bytes of a library (header + body, version 4).
QByteArray EncodeMusicDB(const tAlbums& db);
// The XML copy of a library.
QByteArray BuildMusicDBXml(const tAlbums& db, const QString& tgxVersion);
// Reads an XML copy into db. False (db untouched) when its version is below
// MusicDBXmlMinimumVersion; EXMLDocError when the text is no XML document.
bool ReadMusicDBXml(const QByteArray& xml, tAlbums& db);

// The random source of the shuffle: an index between Low and High inclusive. The default
// is seeded from the clock. An empty function restores the default.
using RandomIndex = std::function<qint32(qint32 Low, qint32 High)>;
void SetRandomIndex(RandomIndex generator);
} // namespace TGX_MusicDB

// Worker threads: they start when created and delete themselves when done.
class BGLoadMusicDB final : public QThread
{
public:
    BGLoadMusicDB();

protected:
    void run() override;
};

// Takes its copy of MusicDB when created (on the thread that changes MusicDB) and writes
// that copy; a save asked for later that is already in place makes it write nothing.
class UpdateMusicDB final : public QThread
{
public:
    UpdateMusicDB();

protected:
    void run() override;

private:
    tAlbums m_library;
    quint64 m_number = 0;
};
