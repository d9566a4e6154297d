// A title of a disc folder looks for "fanart.jpg" in its VIDEO_TS or BDMV folder, each name
// found without regard to case; only a plain file (or a link to one) counts.
#include "library/MyMoviesXML_Internal.h"
#include "platform/PathMap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void MakeFile(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(FanArtProbe, FoundWithoutRegardToCaseAndOnlyAsAFile)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    PathMap::instance().clear();
    PathMap::instance().add(QStringLiteral("M:\\Lib"), tmp.path());
    struct Case
    {
        const char* title;          // the title's folder below the library
        QList<const char*> entries; // below the title's folder; a trailing "/" makes a folder
        const char* sub;            // the disc folder asked about
        bool found;
    } cases[] = {
        {"Exact", {"VIDEO_TS/", "VIDEO_TS/fanart.jpg"}, "VIDEO_TS", true},
        {"FileInOtherCase", {"VIDEO_TS/", "VIDEO_TS/FanArt.JPG"}, "VIDEO_TS", true},
        {"FolderInOtherCase", {"video_ts/", "video_ts/fanart.jpg"}, "VIDEO_TS", true},
        {"BothInOtherCase", {"Bdmv/", "Bdmv/FANART.jpg"}, "BDMV", true},
        {"NoFanArt", {"VIDEO_TS/", "VIDEO_TS/VTS_01_0.IFO", "VIDEO_TS/folder.jpg"}, "VIDEO_TS", false},
        {"FanArtIsAFolder", {"VIDEO_TS/", "VIDEO_TS/fanart.jpg/"}, "VIDEO_TS", false},
        {"FanArtInOtherCaseIsAFolder", {"VIDEO_TS/", "VIDEO_TS/Fanart.jpg/"}, "VIDEO_TS", false},
        {"NoDiscFolder", {"fanart.jpg"}, "VIDEO_TS", false},
        {"DiscFolderIsAFile", {"VIDEO_TS"}, "VIDEO_TS", false},
        {"OtherDiscFolder", {"BDMV/", "BDMV/fanart.jpg"}, "VIDEO_TS", false},
        {"TitleFolderMissing", {}, "VIDEO_TS", false},
    };
    for (const Case& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        if (!c.entries.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(tmp.filePath(title)));
        }
        for (const char* e : c.entries) {
            const QString path = tmp.filePath(title + '/' + QString::fromUtf8(e));
            if (path.endsWith('/')) {
                ASSERT_TRUE(QDir().mkpath(path));
            } else {
                MakeFile(path);
            }
        }
        EXPECT_EQ(MMXML::LibraryFileExistsBelow(QStringLiteral("M:\\Lib\\") + title, QString::fromUtf8(c.sub), QStringLiteral("fanart.jpg")), c.found)
            << c.title;
    }
    // A link to a file counts as the file; a link that leads nowhere does not.
    ASSERT_TRUE(QDir().mkpath(tmp.filePath(QStringLiteral("Linked/VIDEO_TS"))));
    MakeFile(tmp.filePath(QStringLiteral("art.jpg")));
    ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("art.jpg")), tmp.filePath(QStringLiteral("Linked/VIDEO_TS/FANART.JPG"))));
    EXPECT_TRUE(MMXML::LibraryFileExistsBelow(QStringLiteral("M:\\Lib\\Linked"), QStringLiteral("VIDEO_TS"), QStringLiteral("fanart.jpg")));
    ASSERT_TRUE(QDir().mkpath(tmp.filePath(QStringLiteral("Dangling/VIDEO_TS"))));
    ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("gone.jpg")), tmp.filePath(QStringLiteral("Dangling/VIDEO_TS/fanart.jpg"))));
    EXPECT_FALSE(MMXML::LibraryFileExistsBelow(QStringLiteral("M:\\Lib\\Dangling"), QStringLiteral("VIDEO_TS"), QStringLiteral("fanart.jpg")));
    PathMap::instance().clear();
}

} // namespace
