#pragma once
// The stored library of the real-program benchmarks that browse long lists: covers from 100
// picture folders (M:\Media\F0 .. F99), a collection "A Collection" whose members are the
// first ListTitles titles (a title list of that length), optionally a TV series "A Series" of
// the next Episodes titles, and plain movies up to Titles titles in all; the program folder's
// TGX.cfg without a controller, the automatic scan or the screensaver.
#include "library/TGX_MovieDBFile.h"
#include "shared/TGX_Types_Shared.h"
#include "tests/support/ProgramRun.h"

#include <QColor>
#include <QDir>
#include <QImage>

inline void WriteCollectionLibrary(TgxProgramRun& run, int Titles, int ListTitles, int Episodes = 0)
{
    for (int f = 0; f < 100; ++f) {
        QImage cover(300, 425, QImage::Format_RGB32);
        cover.fill(QColor::fromHsv((f * 37) % 360, 160, 90 + (f * 13) % 150));
        QDir().mkpath(run.dir.file(QStringLiteral("Media/F%1").arg(f)));
        cover.save(run.dir.file(QStringLiteral("Media/F%1/folder.jpg").arg(f)), "JPG", 85);
    }
    tMovieDB db;
    auto parent = [&](const char* id, const char* title, tMediaType type, int folder) {
        tTitle t;
        t.ID = QString::fromLatin1(id);
        t.Title = t.SortTitle = QString::fromLatin1(title);
        t.MediaType = type;
        t.Directory = QStringLiteral("M:\\Media\\F%1").arg(folder);
        t.ImgFolder = QStringLiteral("folder.jpg");
        t.Online = true;
        db.Title.append(t);
    };
    parent("COL", "A Collection", mtCols, 0);
    if (Episodes > 0) {
        parent("SER", "A Series", mtTV, 1);
        db.Title.last().TVSeriesParent = true;
    }
    const int parents = int(db.Title.size());
    for (int n = 0; n < Titles - parents; ++n) {
        tTitle t;
        t.ID = QString::number(n + 1);
        t.Title = t.SortTitle = QStringLiteral("Title %1").arg(n + 1, 5, 10, QLatin1Char('0'));
        t.Year = 1950 + n % 70;
        t.Runtime = 80 + n % 60;
        t.Directory = QStringLiteral("M:\\Media\\F%1").arg(n % 100);
        t.ImgFolder = QStringLiteral("folder.jpg");
        t.MediaType = mtMovie;
        t.Online = true;
        if (n < ListTitles) {
            t.MovieColChild = true;
            tMovie m;
            m.ID = t.ID;
            db.Title[0].Movie.append(m);
        } else if (n < ListTitles + Episodes) {
            t.MediaType = mtTV;
            t.TVSeriesID = QStringLiteral("SER");
        }
        db.Title.append(t);
    }
    SaveMovieDBFile(run.dir.file(QStringLiteral("TGX_MovieDB.bin")), db);
    run.dir.write(QStringLiteral("PathMap.ini"), ("M:\\Media=" + run.dir.file(QStringLiteral("Media")) + "\n").toUtf8());
    run.dir.write(QStringLiteral("TGX.cfg"), "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
                                             "[Tanager Hubkeeper Settings]\r\nUseQHB=False\r\n\r\n"
                                             "[Movie Folders]\r\nMovieFolder_1=M:\\Media\\\r\n\r\n"
                                             "[Movie Library Scanning]\r\nAutoScan=False\r\nLocalArt=True\r\n\r\n"
                                             "[Display Settings]\r\nScreensaverEnabled=False\r\nEnhancedTVSeriesView=False\r\n\r\n");
}
