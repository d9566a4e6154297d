// The stream files of a Blu-ray playlist: crafted playlists, their truncated and broken
// variants, and the lookup of the disc's folders without regard to case.
#include "frontend/media/TGX_BlurayPlaylist.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "tests/frontend/media/MplsBuilder.h"
#include "tests/support/FakePrompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Shared by the tests below as the well-formed sample. The broken variants start as copies, and
// QByteArray detaches on the first write, so patching a copy leaves this one as it is.
const QByteArray TwoClips = BuildMpls({{"00023", "M2TS"}, {"00024", "M2TS"}});

void Write(const QString& file, const QByteArray& bytes)
{
    // QFile creates the file but not its folders, so the path has to exist before the open.
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    // A fatal gtest assertion returns from the function it stands in, which is why Write has to
    // return void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes reach the disk when f goes out of scope and closes, so a test can read the file as
    // soon as Write returns.
    f.write(bytes);
}

} // namespace

TEST(Mpls, ACraftedPlaylistGivesItsClipFilesInOrder)
{
    EXPECT_LT(TwoClips.size(), 100);
    // The type stored as "M2TS" comes back as a lower-case extension, and the order is that of the
    // play items.
    EXPECT_EQ(ReadMplsClipFiles(TwoClips), QStringList({"00023.m2ts", "00024.m2ts"}));
    EXPECT_EQ(ReadMplsClipFiles(BuildMpls({{"00100", "M2TS"}}, 0)), QStringList({"00100.m2ts"}));
    // A playlist without items is valid and gives an empty list, not an exception.
    EXPECT_TRUE(ReadMplsClipFiles(BuildMpls({})).isEmpty());
}

TEST(Mpls, TruncatedPlaylistsEndTheListOrFail)
{
    // Cut anywhere inside the play items: the items that lie within the bytes read remain.
    const int header = 58 + 10; // play-list block's first item
    // Length field, then name and type (5 + 4 characters), then 3 further bytes: 14 in all. With
    // the header of 68, the first clip is complete at 82 bytes and the second at 96.
    const int item = 2 + 9 + 3;
    for (int size = 0; size <= TwoClips.size(); ++size) {
        SCOPED_TRACE(size);
        const QByteArray cut = TwoClips.left(size);
        // Up to 67 bytes the item count and the fields around it are incomplete, which is an
        // error. From 68 on a cut merely shortens the list.
        if (size < header) {
            EXPECT_THROW(ReadMplsClipFiles(cut), EReadError);
            continue;
        }
        QStringList expected;
        // An item counts once all 14 bytes are present. At 81 bytes the first name can already be
        // read, yet the list is still empty.
        if (size >= header + item)
            expected << "00023.m2ts";
        if (size >= header + 2 * item)
            expected << "00024.m2ts";
        EXPECT_EQ(ReadMplsClipFiles(cut), expected);
    }
}

TEST(Mpls, BrokenPlaylistsNeverReadPastTheBuffer)
{
    struct Row
    {
        const char* name;
        QByteArray data;
        // When this is set, EReadError is expected and clips is not looked at.
        bool raises;
        QStringList clips;
    };
    QByteArray farAddress = TwoClips;
    // The high byte of the address turns 58 into 0x7F00003A. That is still positive as a signed
    // 32-bit number, so it takes a comparison with the file size to reject it.
    farAddress[8] = char(0x7f); // play list beyond the file
    QByteArray longItem = TwoClips;
    // The length 12 becomes 0xFF0C = 65292. The first clip's name is intact, but an item that runs
    // past the end is dropped together with all that follows.
    longItem[68] = char(0xff); // first item claims 65000 bytes
    QByteArray manyItems = TwoClips;
    manyItems[64] = char(0xff);
    // The count is no reason to fail: reading ends with the bytes, after the two real items.
    manyItems[65] = char(0xff); // 65535 items, two present
    QByteArray zeroLength = BuildMpls({{"00001", "M2TS"}, {"00002", "M2TS"}});
    zeroLength[68] = 0;
    // The first name is still taken. The next length is then read from the digits "00", 0x3030 =
    // 12336, which runs past the end and stops the list.
    zeroLength[69] = 0; // the next "item" starts 2 bytes further, inside the first one
    QByteArray otherType = TwoClips;
    // The leading four type characters are not checked, so both clips are still expected.
    otherType.replace(0, 4, "XXXX");
    // The bad name ends the list instead of being skipped: 00003 is valid but is not returned.
    const QByteArray traversal = BuildMpls({{"00001", "M2TS"}, {"..\\..", "M2TS"}, {"00003", "M2TS"}});
    const QByteArray slash = BuildMpls({{"ab/cd", "M2TS"}});
    // The name ends in a dot, so adding the extension gives "0001..m2ts". The two dots appear only
    // in the joined file name.
    const QByteArray dots = BuildMpls({{"00001", "M2TS"}, {"0001.", "M2TS"}});
    const Row rows[] = {
        {"empty", QByteArray(), true, {}},
        {"header only", TwoClips.left(19), true, {}},
        {"address past the end", farAddress, true, {}},
        {"item longer than the file", longItem, false, {}},
        {"65535 items", manyItems, false, {"00023.m2ts", "00024.m2ts"}},
        {"0 items", BuildMpls({}), false, {}},
        {"item length 0", zeroLength, false, {"00001.m2ts"}},
        {"another type", otherType, false, {"00023.m2ts", "00024.m2ts"}},
        {"clip name leaving the folder", traversal, false, {"00001.m2ts"}},
        {"clip name with a separator", slash, false, {}},
        {"clip file name with two dots", dots, false, {"00001.m2ts"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.raises) {
            EXPECT_THROW(ReadMplsClipFiles(r.data), EReadError);
        } else {
            EXPECT_EQ(ReadMplsClipFiles(r.data), r.clips);
        }
    }
}

TEST(GetStream, ReadsThePlaylistBelowTheMappedFolderWithoutRegardToCase)
{
    QTemporaryDir tmp;
    const QString disc = tmp.path() + QStringLiteral("/Film");
    // The folder and file names differ in case from the BDMV, PLAYLIST and .mpls that the lookup
    // uses, so a plain open would miss them on a case-sensitive file system.
    Write(disc + QStringLiteral("/bdmv/Playlist/00800.MPLS"), TwoClips);
    QDir().mkpath(disc + QStringLiteral("/bdmv/stream"));
    // Just the first clip exists on disk, which lets the test tell a found file from a missing
    // one.
    Write(disc + QStringLiteral("/bdmv/stream/00023.M2TS"), "x");
    // The path map is one instance for the whole process, so it is emptied before and after to
    // keep entries from passing between tests.
    PathMap::instance().clear();
    PathMap::instance().add(QStringLiteral("M:\\Movies"), tmp.path());
    ScopedScriptedPrompts prompts;

    EXPECT_EQ(GetStream(QStringLiteral("M:\\Movies\\Film\\BDMV\\"), QStringLiteral("00800")),
        QStringList({"M:\\Movies\\Film\\BDMV\\STREAM\\00023.m2ts", "M:\\Movies\\Film\\BDMV\\STREAM\\00024.m2ts"}));
    // With an empty local folder the Windows path is translated through the path map: M:\Movies
    // becomes the temporary folder.
    const tStreamFiles files = GetStreamFiles(QStringLiteral("M:\\Movies\\Film\\BDMV\\"), QString(), QStringLiteral("00800"));
    // Local paths take the spelling found on disk. The missing 00024 keeps the playlist's spelling
    // inside the folder that was found, and its absence raises no prompt.
    EXPECT_EQ(files.Local, QStringList({disc + "/bdmv/stream/00023.M2TS", disc + "/bdmv/stream/00024.m2ts"}));
    EXPECT_TRUE(prompts->shown.isEmpty());
    PathMap::instance().clear();
}

TEST(GetStream, FaultsAreShownAndGiveTheListSoFar)
{
    QTemporaryDir tmp;
    // 30 bytes lie below the 68 of the header, so reading this playlist fails.
    Write(tmp.path() + QStringLiteral("/BDMV/PLAYLIST/00001.mpls"), TwoClips.left(30));
    // One byte short cuts into the second item, so the first clip remains and no fault is shown.
    Write(tmp.path() + QStringLiteral("/BDMV/PLAYLIST/00002.mpls"), TwoClips.left(TwoClips.size() - 1));
    ScopedScriptedPrompts prompts;

    EXPECT_TRUE(GetStreamFiles(QStringLiteral("E:\\BDMV\\"), tmp.path() + "/BDMV", QStringLiteral("00001")).Windows.isEmpty());
    EXPECT_EQ(GetStreamFiles(QStringLiteral("E:\\BDMV\\"), tmp.path() + "/BDMV", QStringLiteral("00002")).Windows,
        QStringList({"E:\\BDMV\\STREAM\\00023.m2ts"}));
    EXPECT_TRUE(GetStreamFiles(QStringLiteral("E:\\BDMV\\"), tmp.path() + "/BDMV", QStringLiteral("00003")).Windows.isEmpty());
    // A playlist name from the metadata that leaves the folder is not opened.
    Write(tmp.path() + QStringLiteral("/BDMV/x.mpls"), TwoClips);
    // The target file exists, so the empty result comes from refusing the name and not from a
    // failed search.
    EXPECT_TRUE(GetStreamFiles(QStringLiteral("E:\\BDMV\\"), tmp.path() + "/BDMV", QStringLiteral("../x")).Windows.isEmpty());

    const QStringList shown = prompts->shown;
    // Four calls but three prompts, since 00002 merely ends early. The fatal assertion also guards
    // the indexing below.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], QStringLiteral("[GetStream] EReadError: Stream read error"));
    // The message names the Windows path, not the local one that was tried. Only its beginning is
    // compared, as more text may follow.
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("[GetStream] EFOpenError: Cannot open file \"E:\\BDMV\\PLAYLIST\\00003.mpls\".")))
        << shown[1].toStdString();
    EXPECT_TRUE(shown[2].startsWith(QStringLiteral("[GetStream] EFOpenError: "))) << shown[2].toStdString();
}
