#pragma once
// A music library of albums with one track each in a program folder, for the real program's
// music screensaver runs: the first album's track is ten minutes of silence (it
// plays on while a run watches), the others a second of tone. Each album's numbered cover is
// in its folder and in the album cache; the library is written as TGX_MusicDB.bin.
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/ProgramRun.h"

#include <QDir>
#include <QString>
#include <functional>

struct tOneTrackAlbums
{
    int Albums = 1;
    std::function<QString(int)> Artist; // of album n
    int OtherPlaySeconds = 1;           // the play time the library gives the second-long tracks
    int CoverPixels = 300, CoverFontPixels = 120;
};

// Writes the albums under Dir's Music/; returns that folder (with its "/").
inline QString WriteOneTrackAlbums(const TestProgramDir& Dir, const tOneTrackAlbums& Layout)
{
    const QString music = Dir.file(QStringLiteral("Music/"));
    tAlbums db;
    for (int n = 0; n < Layout.Albums; ++n) {
        tMusic m;
        m.ID = QString::number(7000 + n);
        m.Album = QStringLiteral("Album %1").arg(n, 2, 10, QChar('0'));
        m.AlbumArtist = {Layout.Artist(n)};
        m.Location = music + m.ID + QStringLiteral("/");
        QDir().mkpath(m.Location);
        m.AlbumGenres = m.AlbumMappedGenres = {QStringLiteral("Rock")};
        tTracks tr;
        tr.Title = QStringLiteral("Song of album %1").arg(n);
        tr.Artist = m.AlbumArtist;
        tr.Genres = tr.MappedGenres = m.AlbumGenres;
        tr.PlayTime = n == 0 ? 600 : Layout.OtherPlaySeconds;
        tr.Year = QStringLiteral("2001");
        tr.Location = m.Location + QStringLiteral("01 Track.wav");
        if (n == 0)
            AudioFixtures::WriteWav(tr.Location, 600 * 1000, 4000, 1, 8);
        else
            AudioFixtures::WriteAudio(tr.Location, AudioFixtures::Format::Wav, 1000);
        m.Tracks.append(tr);
        m.PlayTime = tr.PlayTime;
        ++db.TrackCount;
        db.Albums.append(m);
        const QByteArray cover = NumberedCoverJpeg(n, Layout.CoverPixels, Layout.CoverFontPixels);
        Dir.write(QStringLiteral("AlbumCache/%1_Folder.jpg").arg(m.ID), cover);
        Dir.write(QStringLiteral("Music/%1/Folder.jpg").arg(m.ID), cover);
    }
    Dir.write(QStringLiteral("TGX_MusicDB.bin"), TGX_MusicDB::EncodeMusicDB(db));
    return music;
}
