#pragma once
// The offscreen main form of the cover benchmarks: a program folder with the generated skin,
// cover profile and link icons and one 600 x 900 poster at Media/T/folder.jpg, the recording
// services, and the skin preloaded. Each benchmark adds its own titles.
#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/shell/TGX_Main.h"
#include "platform/ProgramDir.h"
#include "platform/Pump.h"
#include "platform/ui/UiDefaultCoverProfile.h"
#include "platform/ui/UiDefaultSkin.h"
#include "shared/TGX_Translations.h"
#include "tests/support/FakeServices.h"
#include "frontend/shell/TGX_SkinArtLoad.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>

namespace CoverBench {

// The program folder, made once (with a trailing '/').
inline QString Root()
{
    static QTemporaryDir* dir = [] {
        auto* d = new QTemporaryDir;
        qputenv("TGX_PROGRAM_DIR", d->path().toUtf8());
        ResetProgramDirCache();
        const QString root = d->path() + "/";
        ui::skin::WriteDefaultSkin(root + "Skins/TGX Default");
        ui::skin::WriteDefaultCoverProfile(root + "Cover Profiles");
        ui::skin::WriteLinkIcons(root + "Links", {});
        QImage poster(600, 900, QImage::Format_RGB32);
        QPainter p(&poster);
        QLinearGradient g(0, 0, 600, 900);
        g.setColorAt(0, QColor(0x8B, 0x1A, 0x1A));
        g.setColorAt(1, QColor(0x1A, 0x1A, 0x5B));
        p.fillRect(poster.rect(), g);
        p.end();
        QDir().mkpath(root + "Media/T");
        poster.save(root + "Media/T/folder.jpg", "JPG", 90);
        return d;
    }();
    return dir->path() + "/";
}

// Starts the application and the form the first time (AppName names the process); later
// calls return nullptr, so the caller fills its titles once.
inline TForm1* StartForm(char* AppName)
{
    static int argc = 1;
    static char* argv[] = {AppName, nullptr};
    if (qApp)
        return nullptr;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    InstallFakeServices();
    SetSleepsDisabled(true);
    Root();
    Translation.resetToEnglish();
    Settings.CoverProfile = "TGX";
    Settings.ShowOverlays = true;
    Settings.UseQHB = false;
    Settings.LocalArt = false;
    auto* form = new TForm1;
    Form1 = form;
    ::PreLoadCoverArt(*form, false);
    return form;
}

// Music mode over Count albums ("Album nnnnn" by the album's number from NameOf, seven
// albums per artist, IDs from FirstID), each with Tracks songs at Song (or one empty track) and
// every cover in the album-art cache (links to the one poster).
inline void FillCachedAlbums(int Count, int FirstID, const std::function<int(int n)>& NameOf, int Tracks = 0,
    const QString& Song = {})
{
    AlbumCacheDir = Root() + "AlbumCache/";
    QDir().mkpath(AlbumCacheDir);
    Settings.LocalAlbumArt = true;
    MusicDB = {};
    for (int n = 0; n < Count; ++n) {
        tMusic m;
        m.ID = QString::number(FirstID + n);
        m.Album = QStringLiteral("Album %1").arg(NameOf(n), 5, 10, QChar('0'));
        m.AlbumArtist = {QStringLiteral("Artist %1").arg(n / 7, 4, 10, QChar('0'))};
        m.Location = Root() + "Media/T/";
        for (int t = 0; t < qMax(Tracks, 1); ++t) {
            tTracks tr;
            tr.Artist = m.AlbumArtist;
            if (Tracks > 0) {
                tr.Title = QStringLiteral("Song %1").arg(t + 1);
                tr.PlayTime = 200;
                tr.Location = Song;
            }
            m.Tracks.append(tr);
        }
        MusicDB.Albums.append(m);
        QFile::link(Root() + "Media/T/folder.jpg", AlbumCacheDir + m.ID + "_Folder.jpg");
    }
    MusicLoaded = true;
    TGXMode = Music;
}

} // namespace CoverBench
