#pragma once
// The stored music library of the real-program benchmarks that browse the music lists: Albums
// albums ("Album 0000" ..) with their covers in the album-art cache and in their folders, the
// album artist of album n "Artist n % Artists"; the first album holds FirstTracks songs (a long
// song list on the album screen), the others one each. Every song is a short WAV file. The
// program folder's TGX.cfg names the music folder and keeps the music screensaver away.
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/ProgramRun.h"

#include <QDir>

struct tMusicBrowseLibrary
{
    int Albums = 400;
    int Artists = 60;
    int FirstTracks = 200;
};

inline void WriteMusicBrowseLibrary(TgxProgramRun& run, const tMusicBrowseLibrary& L)
{
    const QString music = run.dir.file(QStringLiteral("Music/"));
    tAlbums db;
    for (int n = 0; n < L.Albums; ++n) {
        tMusic m;
        m.ID = QString::number(7000 + n);
        m.Album = QStringLiteral("Album %1").arg(n, 4, 10, QChar('0'));
        m.AlbumArtist = {QStringLiteral("Artist %1").arg(n % L.Artists, 3, 10, QChar('0'))};
        m.Location = music + m.ID + QStringLiteral("/");
        QDir().mkpath(m.Location);
        m.AlbumGenres = m.AlbumMappedGenres = {QStringLiteral("Rock")};
        const int tracks = n == 0 ? L.FirstTracks : 1;
        for (int k = 0; k < tracks; ++k) {
            tTracks tr;
            tr.Title = QStringLiteral("Song %1 of album %2").arg(k + 1).arg(n);
            tr.Artist = m.AlbumArtist;
            tr.Genres = tr.MappedGenres = m.AlbumGenres;
            tr.PlayTime = 1;
            tr.Year = QStringLiteral("2001");
            tr.Location = m.Location + QStringLiteral("%1 Track.wav").arg(k + 1, 3, 10, QChar('0'));
            AudioFixtures::WriteAudio(tr.Location, AudioFixtures::Format::Wav, 100);
            m.Tracks.append(tr);
            m.PlayTime += tr.PlayTime;
            ++db.TrackCount;
        }
        db.Albums.append(m);
        const QByteArray cover = NumberedCoverJpeg(n, 300, 120);
        run.dir.write(QStringLiteral("AlbumCache/%1_Folder.jpg").arg(m.ID), cover);
        run.dir.write(QStringLiteral("Music/%1/Folder.jpg").arg(m.ID), cover);
    }
    run.dir.write(QStringLiteral("TGX_MusicDB.bin"), TGX_MusicDB::EncodeMusicDB(db));
    run.WriteConfig("[Music Library Scanning]\r\nLocalAlbumArt=True\r\n\r\n"
                    "[Display Settings]\r\nScreensaverEnabled=False\r\nMusicScreensaverDelay=3600\r\n\r\n[Music Folders]\r\nMusicFolder_1=" +
            music.toUtf8() + "\r\n\r\n",
        "DebugLogging=False\r\n");
}
