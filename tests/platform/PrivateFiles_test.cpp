// The program's own files are written owner-only whatever the umask; other files keep
// their mode.
#include <gtest/gtest.h>
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/PrivateFiles.h"
#include "tests/support/TempDir.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

struct ScopedUmask
{
    explicit ScopedUmask(mode_t mask) : old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old); }
    mode_t old;
};

unsigned modeOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0xFFFF;
    return st.st_mode & 07777;
}

void setMode(const QString& path, unsigned mode)
{
    ::chmod(QFile::encodeName(path).constData(), mode);
}

} // namespace

TEST(PrivateFiles, WhatBelongsToTheProgramFolder)
{
    TestProgramDir tmp;
    EXPECT_TRUE(IsProgramFile(tmp.file("TGX.cfg")));
    EXPECT_TRUE(IsProgramFile(tmp.file("Logs/DebugLog_IPC.txt")));
    EXPECT_TRUE(IsProgramFile(tmp.path() + "Logs/../TGX_MovieDB.bin"));
    EXPECT_FALSE(IsProgramFile(tmp.path() + "../elsewhere.txt"));
    EXPECT_FALSE(IsProgramFile(tmp.path().chopped(1) + "-other/TGX.cfg")); // a sibling with the same start
    EXPECT_FALSE(IsProgramFile("/etc/TanagerWorks/Registry.ini"));
    EXPECT_FALSE(IsProgramFile(QString()));
}

TEST(PrivateFiles, AtomicWritesOfProgramFilesAreOwnerOnly)
{
    ScopedUmask mask(022);
    TestProgramDir tmp;
    QTemporaryDir outside;
    QDir().mkpath(tmp.file("Logs"));
    setMode(tmp.file("Logs"), 0755);
    // An old database left readable by an earlier version, and a file elsewhere.
    tmp.write("TGX_MovieDB.bin", "old");
    setMode(tmp.file("TGX_MovieDB.bin"), 0644);
    const QString shared = outside.path() + "/Registry.ini";
    QFile f(shared);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    setMode(shared, 0644);

    const struct
    {
        QString file;
        unsigned mode;
    } cases[] = {
        {tmp.file("TGX.cfg"), 0600u},                     // new program file
        {tmp.file("TGX_MovieDB.bin"), 0600u},             // rewritten program file
        {tmp.file("Logs/TGX Sync Error Log.txt"), 0600u}, // a report in Logs/
        {shared, 0644u},                                  // a file elsewhere keeps its mode
        {outside.path() + "/new.ini", 0644u},             // a new one elsewhere gets the umask's
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(AtomicWriteFile(c.file, "data")) << c.file.toStdString();
        EXPECT_EQ(modeOf(c.file), c.mode) << c.file.toStdString();
        // A second rewrite keeps it so.
        ASSERT_TRUE(AtomicWriteFile(c.file, "data 2"));
        EXPECT_EQ(modeOf(c.file), c.mode) << c.file.toStdString();
    }
    EXPECT_EQ(modeOf(tmp.file("Logs")), 0700u);
}

// A file that already holds exactly the bytes (and the mode a write leaves) stays the same
// file; anything else is written as AtomicWriteFileOrThrow writes it.
TEST(PrivateFiles, UnchangedFileIsNotWrittenAgain)
{
    ScopedUmask mask(022);
    TestProgramDir tmp;
    auto inodeOf = [](const QString& path) {
        struct stat st
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_ino) : qint64(-1);
    };
    const QByteArray bytes = QByteArray("library ") + QByteArray(3 << 20, 'x') + "end"; // over several read pieces
    QByteArray lastByte = bytes;
    lastByte[lastByte.size() - 1] = 'E';
    const QString file = tmp.file("TGX_MovieDB.bin");
    const QString target = tmp.file("target.bin");
    const struct
    {
        const char* name;
        std::function<void()> before; // leaves the old file
        bool written;
    } cases[] = {
        {"same bytes", [&] { ASSERT_TRUE(AtomicWriteFile(file, bytes)); }, false},
        {"empty file, no bytes", [&] { ASSERT_TRUE(AtomicWriteFile(file, QByteArray())); }, false},
        {"no file", [&] { QFile::remove(file); }, true},
        {"last byte differs", [&] { ASSERT_TRUE(AtomicWriteFile(file, lastByte)); }, true},
        {"shorter", [&] { ASSERT_TRUE(AtomicWriteFile(file, bytes.chopped(1))); }, true},
        {"longer", [&] { ASSERT_TRUE(AtomicWriteFile(file, bytes + "+")); }, true},
        {"same bytes, readable by others", [&] {
             ASSERT_TRUE(AtomicWriteFile(file, bytes));
             setMode(file, 0644);
         },
            true},
        {"a link to a file with the same bytes", [&] {
             QFile::remove(file);
             ASSERT_TRUE(AtomicWriteFile(target, bytes));
             ASSERT_TRUE(QFile::link(target, file));
         },
            true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        const QByteArray want = QByteArray(c.name).startsWith("empty") ? QByteArray() : bytes;
        const qint64 before = inodeOf(file);
        EXPECT_EQ(AtomicWriteChangedFileOrThrow(file, want), c.written);
        EXPECT_EQ(inodeOf(file) != before, c.written);
        EXPECT_EQ(tmp.read("TGX_MovieDB.bin"), want);
        EXPECT_EQ(modeOf(file), 0600u);
        QFile::remove(file);
    }
    // A folder that is missing still raises as the plain write does.
    EXPECT_THROW(AtomicWriteChangedFileOrThrow(tmp.file("missing/dir/db.bin"), bytes), EStreamError);
}

TEST(PrivateFiles, LogsFolderIsCreatedOwnerOnly)
{
    ScopedUmask mask(022);
    TestProgramDir tmp;
    ASSERT_TRUE(CreateOwnerOnlyFolder(tmp.file("Logs")));
    EXPECT_EQ(modeOf(tmp.file("Logs")), 0700u);
    // An existing one left open by an earlier version is closed.
    QDir().mkpath(tmp.file("Old/Logs"));
    setMode(tmp.file("Old/Logs"), 0755);
    ASSERT_TRUE(CreateOwnerOnlyFolder(tmp.file("Old/Logs")));
    EXPECT_EQ(modeOf(tmp.file("Old/Logs")), 0700u);
    tmp.write("plain", "x");
    EXPECT_FALSE(CreateOwnerOnlyFolder(tmp.file("plain")));
    EXPECT_FALSE(CreateOwnerOnlyFolder(QString()));
}

// The published share below the program folder is readable by others, whatever the umask and
// whatever an earlier run left; the program's other files stay owner-only.
TEST(PrivateFiles, ThePublishedShareIsReadableByOthers)
{
    ScopedUmask mask(077);
    TestProgramDir tmp;
    const QString share = tmp.file("NetShare");
    QDir().mkpath(share + "/MovieCache/T1");
    setMode(share, 0700);
    setMode(share + "/MovieCache", 0700);
    tmp.write("NetShare/MovieCache/T1/old.jpg", "written owner-only by an earlier run");
    setMode(tmp.file("NetShare/MovieCache/T1/old.jpg"), 0600);
    ASSERT_EQ(::symlink("/etc/hostname", QFile::encodeName(tmp.file("NetShare/MovieCache/link")).constData()), 0);
    SetPublishedFolder(share);
    EXPECT_TRUE(IsPublishedFile(tmp.file("NetShare/MovieCache/T1/folder.jpg")));
    EXPECT_TRUE(IsPublishedFile(share));
    EXPECT_FALSE(IsProgramFile(tmp.file("NetShare/MovieCache/T1/folder.jpg")));
    EXPECT_FALSE(IsPublishedFile(tmp.file("NetShareOther/x")));
    EXPECT_TRUE(IsProgramFile(tmp.file("Data/QHB_MovieDB.bin")));

    EXPECT_EQ(PublishFolderContents(share), 4); // the share, MovieCache, T1 and old.jpg
    EXPECT_EQ(modeOf(share), 0755u);
    EXPECT_EQ(modeOf(share + "/MovieCache/T1"), 0755u);
    EXPECT_EQ(modeOf(tmp.file("NetShare/MovieCache/T1/old.jpg")), 0644u);
    EXPECT_EQ(PublishFolderContents(share), 0); // nothing left to open up

    // New files and replaced ones (also a 0600 one) are written 0644; a database stays 0600.
    ASSERT_TRUE(AtomicWriteFile(tmp.file("NetShare/MovieCache/T1/folder.jpg"), "new"));
    EXPECT_EQ(modeOf(tmp.file("NetShare/MovieCache/T1/folder.jpg")), 0644u);
    setMode(tmp.file("NetShare/MovieCache/T1/old.jpg"), 0600);
    ASSERT_TRUE(AtomicWriteFile(tmp.file("NetShare/MovieCache/T1/old.jpg"), "replaced"));
    EXPECT_EQ(modeOf(tmp.file("NetShare/MovieCache/T1/old.jpg")), 0644u);
    QDir().mkpath(tmp.file("Data"));
    ASSERT_TRUE(AtomicWriteFile(tmp.file("Data/QHB_MovieDB.bin"), "secret"));
    EXPECT_EQ(modeOf(tmp.file("Data/QHB_MovieDB.bin")), 0600u);
    SetPublishedFolder(QString());
    EXPECT_TRUE(IsProgramFile(tmp.file("NetShare/MovieCache/T1/folder.jpg")));
}
