#pragma once
// The stream files of a Blu-ray movie playlist (BDMV/PLAYLIST/<n>.mpls).
#include <QByteArray>
#include <QString>
#include <QStringList>

// The clip files of the playlist's play items, in order ("00023.m2ts"). The list ends at the
// first item that reaches past Data or names no plain file. Raises EReadError when the header
// or the play-list block lies past Data.
QStringList ReadMplsClipFiles(const QByteArray& Data);

// The stream files of playlist PlayList below the BDMV folder Path (a Windows path ending in
// "\"), as Path + "STREAM\" + clip file. A fault is shown as "[GetStream] Class: message"
// and the list is returned as far as it was filled.
QStringList GetStream(const QString& Path, const QString& PlayList);

struct tStreamFiles
{
    QStringList Windows; // Path + "STREAM\" + clip file
    QStringList Local;   // the same files as local paths
};
// As GetStream, reading below LocalBDMV, the local folder Path stands for (a mounted image's
// mount point + "/BDMV"); an empty LocalBDMV maps Path through the path map.
tStreamFiles GetStreamFiles(const QString& Path, const QString& LocalBDMV, const QString& PlayList);

// The local file of playlist PlayList below the local BDMV folder (found without regard to
// case); the expected path when it does not exist.
QString LocalPlaylistFile(const QString& LocalBDMV, const QString& PlayList);
// The local BDMV folder that the Windows BDMV folder Path stands for.
QString LocalBDMVFolder(const QString& Path);
