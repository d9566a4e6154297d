#pragma once
// The generated skin, cover profile and link icons, drawn once per test program and linked
// into each test's program folder.
#include "platform/ui/UiDefaultCoverProfile.h"
#include "platform/ui/UiDefaultSkin.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

inline QString GeneratedSkinRoot()
{
    // Removed again when the test program ends.
    static QTemporaryDir dir;
    static const QString root = [] {
        const QString r = dir.path() + "/";
        ui::skin::WriteDefaultSkin(r + "Skins/TGX Default");
        ui::skin::RegionRatings au{"Australia", false, {"NR", "G", "G", "PG", "M", "MA15+", "MA15+", "R18+", "X18+"}};
        ui::skin::WriteRatingPictures(r + "Skins/TGX Default", {au});
        ui::skin::WriteDefaultCoverProfile(r + "Cover Profiles");
        ui::skin::WriteLinkIcons(r + "Links", {"LinkIcon_Netflix.png"});
        return r;
    }();
    return root;
}

// Links Skins/TGX Default/, Cover Profiles/ and Links/ of the generated set into the program
// folder (Skins/ itself is a real folder, for skins of a test's own).
inline void LinkGeneratedSkin(const TestProgramDir& program)
{
    const QString root = GeneratedSkinRoot();
    QDir().mkpath(program.path() + "Skins");
    for (const char* sub : {"Skins/TGX Default", "Cover Profiles", "Links"})
        QFile::link(root + sub, program.path() + sub);
}

// A copy of the generated default skin under Skins/<name>/ (a real folder, to change).
inline QString CopyGeneratedSkin(const TestProgramDir& program, const QString& name)
{
    const QString from = GeneratedSkinRoot() + "Skins/TGX Default/";
    const QString to = program.path() + "Skins/" + name + "/";
    QDir().mkpath(to);
    for (const QString& f : QDir(from).entryList(QDir::Files))
        QFile::copy(from + f, to + f);
    return to;
}
