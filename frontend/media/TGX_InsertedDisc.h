#pragma once
// What a disc put into an optical drive is played with: its type guessed from its size, the
// player set for that type, the six command lines (the text that is logged and the argument
// list with the device node), the disc tool's "disc.inf" and the refresh rate it asks for.
#include "frontend/data/TGX_Settings.h"
#include "frontend/media/TGX_PlayerCmdLine.h"

#include <QDateTime>
#include <QString>

// dt4KUltraHD from 50,050,629,632 bytes, dtBluray from 8,536,247,501, dtDVD below (and for -1).
tDiscTypes InsertedDiscType(qint64 Size);
// "Disc Type:  Determined Disc is most likely a ..." for the type.
QString InsertedDiscTypeLine(tDiscTypes Type);
// Player4UHD, Player4BluRays or Player4DVDs.
tPlayers InsertedDiscPlayer(const tSettings& S, tDiscTypes Type);

// The six commands for a disc: Drive is the drive's name in the texts, Device the node the
// players are given.
struct tInsertedDiscCommands
{
    tPlayerCommand PDVD, MPC, DVDFab, VLC, JRiver, PotPlayer;
};
tInsertedDiscCommands BuildInsertedDiscCommands(const QString& Drive, const QString& Device, tDiscTypes Type, const tPDVD& PDVD);
// The command a player starts with; a player without a command of its own (TMT, W10MTV)
// takes the PowerDVD one.
const tPlayerCommand& InsertedDiscCommand(const tInsertedDiscCommands& C, tPlayers Player);
// The setting that holds the program of that player (PowerDVD's for the players without a
// command of their own), as stored.
QString InsertedDiscProgramSetting(const tSettings& S, tPlayers Player);
// fLaunching + the player's name as the status shows it (" PowerDVD" for the others).
QString InsertedDiscLaunchText(tPlayers Player, const QString& Launching);

// The disc tool's values from "disc.inf" in a disc's root.
struct tDiscInf
{
    bool Read = false; // the file was there and could be read
    QString FPS, Type, Label;
};
// Reads "disc.inf" (name found without regard to case) from Folder: lines of name=value,
// names without regard to case, the first of repeated names counts, lines without "=" are
// skipped; only the first 64 KiB are looked at.
tDiscInf ReadDiscInf(const QString& Folder);
// Whether Folder holds a "disc.inf" (any case).
bool HasDiscInf(const QString& Folder);
// The refresh rate for a disc.inf frame-rate code: "23" FPS23, "24" FPS24, "25" FPS25, "29"
// FPS29, "30" FPS30, "50" FPS50, "59" FPS59, anything else FPS60.
quint32 InsertedDiscRate(const QString& FPS, const tSettings& S);

// "Logs/DebugLog_PlayDisc_yyyy-mm-dd_hhnn.txt" under the program folder.
QString PlayDiscLogFileName(const QString& ProgramDir, const QDateTime& Now);

// The device node behind a drive as the window hook names it: a letter D, E, ... is the
// optical drive /dev/sr0, /dev/sr1, ...; a device node stays itself; anything else is empty.
QString OpticalDeviceOfDrive(const QString& Drive);
