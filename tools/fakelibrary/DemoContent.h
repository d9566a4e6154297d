#pragma once
// The demo content of a generated library (FakeLibrary::Stats::demo) made real: pictures
// drawn here (colours, shapes and the title's text; nothing copied), clips and music tracks
// encoded by the ffmpeg program (a title card with a tone; a short tune with full tags and
// the album's cover). Needs a QGuiApplication for the fonts.
#include "tools/fakelibrary/FakeLibrary.h"

#include <QString>
#include <QStringList>

namespace FakeLibrary {

struct DemoResult
{
    int pictures = 0, clips = 0, tracks = 0;
    QStringList problems; // what could not be made (the placeholder stays)
};

// Draws every picture, then encodes the clips and tracks when ffmpeg is on the search path
// (without it they stay placeholders and one problem says so). Work runs on every core.
// MEDIACACHE, when given, is a folder of clips and tracks made before, each under a hash of
// everything that decides its bytes (the ffmpeg program's own account of its version, the
// ffmpeg arguments with the paths left out, the bytes of the inputs): a file found there is
// copied instead of encoded, and a file encoded is kept there (written under a temporary
// name, then renamed, so that runs side by side can share the folder).
DemoResult WriteDemoContent(const DemoContent& Content, const QString& MediaCache = QString());

} // namespace FakeLibrary
