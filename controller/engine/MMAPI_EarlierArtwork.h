#pragma once
// Pictures that earlier versions of the exporter left under other names. A title whose disc
// is a video file (a disc location of file type that is no ISO image) had its pictures named
// by appending the disc-folder names to the file's name ("Film.m2tsfolder.jpg",
// "Film.m2tsmymovies-front.jpg", "Film.m2tsmymovies-back.jpg", "Film.m2tsfanart.jpg",
// "Film.m2tsboxset.png"); readers look them up under the file's name ("Film.jpg",
// "Film.mymovies-front.jpg", "Film.mymovies-back.jpg", "Film-fanart.jpg", "Film.boxset.png").
//
// Each such picture is renamed to today's name when that is not there yet; when it is (this
// version wrote it), the earlier one is removed. Every change is a line of the run log
// ("RENAMED", "REMOVED"); a test run only says what it would do ("WILL RENAME",
// "WILL REMOVE"). A rename or removal that fails is an export error.
#include <QString>
#include <QStringList>

class TLogWindow;

// The earlier pictures of the title whose disc is the file Base (Windows form, as the API
// names it); the count put right (or, in a test run, to put right).
int PutRightEarlierArtworkNames(TLogWindow& Memo, const QString& Base);

// Every earlier picture below the local folders Roots: a name glued to the name of a video
// file (a media kind of a disc location, no ISO image) that lies beside it; nothing beside a
// file of any other kind is touched. The count put right. False in *Complete when a folder
// could not be read.
int PutRightEarlierArtworkBelow(TLogWindow& Memo, const QStringList& Roots, bool* Complete = nullptr);

// The one walk of the exporter over its media (the folders PathMap.ini leads to): done at the
// first run that is no test run, and recorded under the program's key (the value
// "ArtworkNamesPutRight"), so that later runs, which put right only the titles they export,
// do not walk the media again. The count put right.
int PutRightEarlierArtworkNamesOnce(TLogWindow& Memo);
