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
DemoResult WriteDemoContent(const DemoContent& Content);

} // namespace FakeLibrary
