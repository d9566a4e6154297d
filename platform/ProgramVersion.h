#pragma once
// The version embedded in every executable of the system.
#include <QString>

struct TProgramVersion
{
    int Major, Minor, Release, Build;
};
TProgramVersion EmbeddedVersion();
// major.minor.release.build with the build as its last four digits ("0001").
QString FormatProgramVersion(const TProgramVersion& v);
QString EmbeddedVersionText();
