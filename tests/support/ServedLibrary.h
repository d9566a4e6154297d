#pragma once
// A generated library (bench/LibraryBuilder: movies, series, collections, users with their
// watch events) as the real controller serves it to the real TGX: its database file in the
// controller's program folder, the controller started on it, and the wall's count as TGX shows
// it.
#include "bench/LibraryBuilder.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/QHBRun.h"
#include "tests/support/SyncClient.h"

#include <QBuffer>
#include <QDir>

// TITLES generated titles with nothing marked to send and users without a PIN.
inline tMovieDB ServedLibrary(int titles)
{
    LibraryBuilder::Options o;
    o.Titles = titles;
    tMovieDB library = LibraryBuilder::BuildLibrary(o);
    for (tTitle& t : library.Title)
        t.Sync = false;
    for (tUserAccount& u : library.UserDB.Users)
        u.PIN.clear();
    return library;
}

// The library as a record stream of the current version.
inline QByteArray LibraryStream(const tMovieDB& library)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    TQueltDynamic::WriteTo(b, library, TypeInfo<tMovieDB>(), cMovieDBVersion);
    return bytes;
}

// Writes the controller's database (Data/QHB_MovieDB.bin) and starts it; true once it answers
// on its sync port.
inline bool StartControllerWith(TQHBProgramRun& qhb, const QByteArray& libraryStream)
{
    QDir().mkpath(qhb.dir.file(QStringLiteral("Data")));
    QDir().mkpath(qhb.dir.file(QStringLiteral("Logs")));
    qhb.dir.write(QStringLiteral("Data/QHB_MovieDB.bin"), libraryStream);
    if (!qhb.Start())
        return false;
    TSyncTestClient probe;
    return probe.Connect(qhb.port, 60000);
}

// The count of titles the wall says it shows ("| N"), 0 before it shows.
inline int WallCount(HWND window)
{
    const QString total = DescribeControls(window).value(QStringLiteral("LabelTotalTitles")).Text;
    return total.startsWith(QStringLiteral("| ")) ? total.mid(2).toInt() : 0;
}
