// The logs the main form writes for its worker threads under the usual umask 022: the
// Logs folder they create is owner-only, and a worker's text is one line of the log.
#include "tests/support/FakeServices.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The umask belongs to the whole process, so it is put back when the scope ends and later tests do
// not inherit it.
struct ScopedUmask
{
    explicit ScopedUmask(mode_t mask) : old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old); }
    mode_t old;
};

// Gives the permission bits without the file type. A failed stat gives 0xFFFF, which the 07777
// mask can never yield, so a missing file cannot match an expected mode.
unsigned modeOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0xFFFF;
    return st.st_mode & 07777;
}

class WorkerLogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Fakes().Reset();
        Settings = tSettings();
        form = new TForm1;
    }
    void TearDown() override
    {
        delete form;
        Fakes().Reset();
    }

    // Declared before the directory, so the mask is already set when that is constructed and is
    // restored only after it is destroyed.
    ScopedUmask mask{022};
    TestProgramDir dir;
    ScopedScriptedPrompts prompts;
    TForm1* form = nullptr;
};

} // namespace

TEST_F(WorkerLogs, ThreadErrorLogIsOwnerOnlyAndOneLinePerMessage)
{
    // The handler must create the folder itself here. Under umask 022 the usual 0777 and 0666
    // requests would give 0755 and 0644, so 0700 and 0600 show a deliberate restriction.
    QDir(dir.file("Logs")).removeRecursively();
    form->ThreadCallbackHandler("Forged\r\nUnhandled Message received by Thread Callback Handler:");
    EXPECT_EQ(dir.read("Logs/TGX Thread Error Log.txt"),
        "Unhandled Message received by Thread Callback Handler:\r\n"
        "Forged\\r\\nUnhandled Message received by Thread Callback Handler:\r\n");
    EXPECT_EQ(modeOf(dir.file("Logs")), 0700u);
    EXPECT_EQ(modeOf(dir.file("Logs/TGX Thread Error Log.txt")), 0600u);
}

TEST_F(WorkerLogs, ArtCacheErrorLogIsOwnerOnlyAndOneLinePerEntry)
{
    QDir(dir.file("Logs")).removeRecursively();
    MovieArtSyncInProgress = true;
    // The escape byte must come out as the four visible characters \x1B, while the plain entry
    // stays unchanged.
    ArtCacheErrorLog = new QStringList{"[ERROR] /media/Heat\x1b[2J/folder.jpg", "plain"};
    Row = RowSyncErrors;
    form->ThreadCallbackHandler("MovieArtSyncInProgress=False");
    EXPECT_EQ(dir.read("Logs/TGX Art Caching Error Log.txt"), "[ERROR] /media/Heat\\x1B[2J/folder.jpg\r\nplain\r\n");
    EXPECT_EQ(modeOf(dir.file("Logs")), 0700u);
    EXPECT_EQ(modeOf(dir.file("Logs/TGX Art Caching Error Log.txt")), 0600u);
}
