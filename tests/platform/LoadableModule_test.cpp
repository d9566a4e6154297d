// Modules opened on first use: where they are looked for, and what a caller is told when
// one cannot be used.
#include "platform/LoadableModule.h"
#include "tests/support/BuildTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kTestModule = QStringLiteral("TGX_TestModule.so");

// Sets the module folders for one scope. The destructor sets an empty list and doesn't put back
// what was there before, so two of these must not overlap.
struct ScopedModuleFolders
{
    explicit ScopedModuleFolders(const QStringList& folders) { SetModuleFolders(folders); }
    ~ScopedModuleFolders() { SetModuleFolders({}); }
};

} // namespace

TEST(LoadableModule, LooksInEveryFolderInOrderAndTellsWhyAModuleCannotBeUsed)
{
    const QString built = BuildTreeFile(QStringLiteral("tests/") + kTestModule);
    QTemporaryDir empty, copy, broken;
    ASSERT_TRUE(QFile::copy(built, copy.filePath(kTestModule)));
    // This file has the module's name but no library in it, so the search finds it and opening it
    // fails, which is a different failure from a missing file.
    QFile text(broken.filePath(kTestModule));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a library\n");
    text.close();

    struct tCase
    {
        const char* What;
        QStringList Folders;
        const char* Entry;
        bool Found;
        QStringList InError; // texts the error names
    };
    // The order of the folders matters: an empty folder before the good copy shows that the search
    // goes on, and the good copy before the broken one shows that it stops there.
    const tCase cases[] = {
        {"missing", {empty.path()}, "TGX_TestModuleAnswer", false, {kTestModule, empty.filePath(kTestModule) + ": not found"}},
        {"not a library", {broken.path()}, "TGX_TestModuleAnswer", false, {broken.filePath(kTestModule) + ": "}},
        {"found after a folder without it", {empty.path(), copy.path()}, "TGX_TestModuleAnswer", true, {}},
        {"the first one found is used", {copy.path(), broken.path()}, "TGX_TestModuleAnswer", true, {}},
        {"no such entry", {copy.path()}, "NoSuchEntry", false, {copy.filePath(kTestModule), "has no entry NoSuchEntry"}},
        {"no folder", {QStringLiteral("/nonexistent/folder")}, "TGX_TestModuleAnswer", false, {"/nonexistent/folder/" + kTestModule}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.What);
        ScopedModuleFolders folders(c.Folders);
        QString error;
        void* entry = ResolveModuleEntry(kTestModule, c.Entry, error);
        EXPECT_EQ(entry != nullptr, c.Found) << error.toStdString();
        if (entry) {
            // Calling the entry and getting 42 shows that the address belongs to the module's
            // function; the cast has to match that function's signature.
            EXPECT_EQ(reinterpret_cast<int (*)()>(entry)(), 42);
            continue;
        }
        EXPECT_TRUE(error.contains(kTestModule)) << error.toStdString();
        for (const QString& t : c.InError)
            EXPECT_TRUE(error.contains(t)) << error.toStdString() << "\nlacks: " << t.toStdString();
        if (QString(c.What) == "not a library") { // the loader's own reason follows the path
            // The ": )" adds 3 characters and 4 more follow, so the error must exceed the path by
            // at least 8; the path and ": " alone would fail.
            EXPECT_GT(error.size(), (broken.filePath(kTestModule) + ": )").size() + 4) << error.toStdString();
        }
    }
}

TEST(LoadableModule, ByDefaultTheExecutablesFolderComesFirst)
{
    SetModuleFolders({});
    const QStringList folders = ModuleFolders();
    ASSERT_FALSE(folders.isEmpty());
    // The link leads to the running binary; fields 0 to -2 drop its name, so /a/b/prog gives /a/b.
    EXPECT_EQ(folders.first(), QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section('/', 0, -2));
    EXPECT_EQ(folders.size(), QSet<QString>(folders.begin(), folders.end()).size());
}
