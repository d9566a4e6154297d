#pragma once
// A record stream received from the controller, decoded off the main thread: the library
// (changes or full) or the user database, the stream version that fitted (8, or 7 and 6
// converted) and the conversions' untimed sync-log lines, written when the result is applied.
#include "shared/TGX_Types_Shared.h"

#include <QByteArray>
#include <QIODevice>
#include <QStringList>
#include <memory>

struct tQHBReceived
{
    enum tKind {
        Changes,
        Full,
        UserDB
    };
    tKind Kind = Changes;
    bool Ok = false;
    int Version = 0;
    QStringList Lines;
    tMovieDB Library;
    tUserDB Users;
};

// Decodes Stream (from its start) as Kind: version 8, else 7, else 6 converted, users
// normalised. A stream that breaks off inside raises.
std::unique_ptr<tQHBReceived> DecodeReceived(tQHBReceived::tKind Kind, QIODevice& Stream);
