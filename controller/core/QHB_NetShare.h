#pragma once
// The artwork share: NetShare published read-only under the name "QHB", so that front ends
// reach the artwork of the controller's titles. On this system the share is a Samba
// usershare, asked and made with Samba's "net" program (an argument list, never a shell).
#include "platform/CommandRunner.h"

#include <QString>

struct tShareState
{
    bool NetFound = false;   // Samba's "net" program could be run
    bool Exists = false;     // a usershare named "QHB" exists
    bool Accessible = false; // it publishes NetShare, read-only
    QString Output;          // what "net" said
};

// "net usershare info QHB": accessible when the share's path is NetShare and every entry of
// its access list grants reading only ("Everyone:R"; denials allowed).
tShareState CheckQHBShare(const tCommandRunner& Run, const QString& NetShare);

// Publishes NetShare as "QHB": "net usershare delete QHB" when one exists, then
// "net usershare add QHB <NetShare> "QHB Network Share for the Movie Artwork Cache" Everyone:R
// guest_ok=n", and checks again.
tShareState ShareNetShare(const tCommandRunner& Run, const QString& NetShare, bool Exists);

// Makes the folder <Cache>/<id> of every title id that has none yet, so that every title
// folder the library names exists in the share (empty for a title without pictures). Ids that
// could leave the folder (empty, ".", "..", a separator) are left out. The number made.
int CreateTitleFolders(const QString& Cache, const QStringList& Ids);
