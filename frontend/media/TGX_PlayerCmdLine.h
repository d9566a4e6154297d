#pragma once
// What the outside video players are given: for each player and kind of media, the command
// text (written to the debug log) and the argument list that starts the player.
#include "frontend/data/TGX_Settings.h"

#include <QList>
#include <QString>
#include <QStringList>

// Text by which a player's window title is recognised ("PowerDVD", "VLC", ...); empty for a
// value outside the enumeration.
QString GetPlayerName(tPlayers Player);

// The settings a command line depends on.
struct tPlayerCmdSettings
{
    bool UseVCD = true;
    QString VCDDriveLetter; // the virtual drive's letter, no colon
    tPDVD PDVD;
    std::int32_t DVDFabVersion = 0;
    // The local folder where the mounted image is reached (the drive forms of the command
    // text stand for it); empty: the drive's path through the path map.
    QString MountPoint;
};
// The settings of the running program (Settings), with the given mount point (none given:
// where the virtual drive's image is mounted, if anywhere).
tPlayerCmdSettings CurrentPlayerCmdSettings(const QString& MountPoint = QString());

// One piece of a command: its exact text, and the arguments it stands for.
struct tCmdToken
{
    QString Text;
    QStringList Args;
};

struct tPlayerCommand
{
    QList<tCmdToken> Tokens;
    QString Text() const;          // the command text
    QStringList Arguments() const; // the argument list the player is started with
};

// The command for Player on a location (a DVD or Blu-ray folder, an image or a media file,
// as a Windows path). MPLS (a Blu-ray episode's playlist number) or TitNum and ChpNum (a DVD
// episode's title and chapter) address an episode. A Blu-ray episode for a player that cannot
// open a playlist waits up to 60 s for the playlist file and reads its stream files; an
// empty stream list raises EStringListError.
tPlayerCommand BuildPlayerCommand(const tPlayerCmdSettings& S, tPlayers Player, tDiscTypes DiscType,
    tContainers Container, const QString& Location, const QString& MPLS, const QString& TitNum, const QString& ChpNum);

// The command text for the running program's settings.
QString GetPlayerCmdLine(tPlayers Player, tDiscTypes DiscType, tContainers Container, const QString& Location,
    const QString& MPLS, const QString& TitNum, const QString& ChpNum);

// The PowerDVD version told by the folder of its program path (the folder name's last two
// characters as a number); 0 when they are no number.
int PowerDVDVersion(const QString& Filepath);
