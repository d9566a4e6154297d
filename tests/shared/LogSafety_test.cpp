// Logs that text from outside cannot forge, that stay private to the user, and that do not
// grow without end.
#include <gtest/gtest.h>
#include "tests/support/FakePrompt.h"
#include "platform/Prompt.h"
#include "shared/TGX_Logging.h"
#include "tests/support/TempDir.h"
#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace {

// Sets a umask for one test and restores the old one.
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

} // namespace

TEST(LogSafeText, ControlCharactersBecomeEscapes)
{
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {"plain text", "plain text"},
        {"", ""},
        {"C:\\Movies\\Film (2001)", "C:\\Movies\\Film (2001)"}, // backslashes stay
        {QString::fromUtf8("Amélie – 日本 🎬"), QString::fromUtf8("Amélie – 日本 🎬")},
        {"a\r\nReceived from forged (1): Cmd=PLAY", "a\\r\\nReceived from forged (1): Cmd=PLAY"},
        {"cr\ronly", "cr\\ronly"},
        {"lf\nonly", "lf\\nonly"},
        {"tab\there", "tab\\there"},
        {QString("nul") + QChar(0) + "x", "nul\\x00x"},
        {"esc\x1b[2Jclear", "esc\\x1B[2Jclear"},
        {"del\x7f", "del\\x7F"},
        {QString("nel") + QChar(0x85), "nel\\x85"},
        {QString("line") + QChar(0x2028) + "sep" + QChar(0x2029), "line\\u2028sep\\u2029"},
        // format characters that turn how a line reads: overrides, isolates, marks, BOM
        {QString("Cmd=PLAY ") + QChar(0x202E) + "txt.exe", "Cmd=PLAY \\u202Etxt.exe"},
        {QString("a") + QChar(0x2066) + "b" + QChar(0x2069) + QChar(0x200E) + QChar(0x200B), "a\\u2066b\\u2069\\u200E\\u200B"},
        {QString(QChar(0xFEFF)) + "bom" + QChar(0x00AD), "\\uFEFFbom\\xAD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogSafeText(c.in), c.out) << c.in.toStdString();
        EXPECT_FALSE(LogSafeText(c.in).contains('\r'));
        EXPECT_FALSE(LogSafeText(c.in).contains('\n'));
    }
}

TEST(LogRotation, NamesOfTheOlderCopies)
{
    EXPECT_EQ(RotatedLogName("/p/Logs/DebugLog_IPC.txt", 2), "/p/Logs/DebugLog_IPC_02.txt");
    EXPECT_EQ(RotatedLogName("/p/Logs/DebugLog_IPC.txt", 10), "/p/Logs/DebugLog_IPC_10.txt");
    EXPECT_EQ(RotatedLogName("/p/Logs.d/plain", 3), "/p/Logs.d/plain_03");
}

TEST(LogRotation, FullLogMovesUpAndTheOldestGoes)
{
    TestProgramDir tmp;
    ScopedScriptedPrompts prompts;
    QDir().mkpath(tmp.file("Logs"));
    const QString log = tmp.file("Logs/DebugLog_IPC.txt");
    // Lines of 10 bytes (8 + CR LF) into a log rotated once it holds 30 bytes, 4 files kept.
    for (int i = 1; i <= 20; ++i)
        AppendStringRotated(log, QStringLiteral("line %1").arg(i, 3, 10, QLatin1Char('0')), 30, 4);
    EXPECT_EQ(tmp.read("Logs/DebugLog_IPC.txt"), "line 019\r\nline 020\r\n");
    EXPECT_EQ(tmp.read("Logs/DebugLog_IPC_02.txt"), "line 016\r\nline 017\r\nline 018\r\n");
    EXPECT_EQ(tmp.read("Logs/DebugLog_IPC_03.txt"), "line 013\r\nline 014\r\nline 015\r\n");
    EXPECT_EQ(tmp.read("Logs/DebugLog_IPC_04.txt"), "line 010\r\nline 011\r\nline 012\r\n");
    EXPECT_EQ(QDir(tmp.file("Logs")).entryList(QDir::Files).size(), 4);
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST(LogFileModes, LogsAreOwnerOnlyWhateverTheUmask)
{
    ScopedUmask mask(022);
    TestProgramDir tmp;
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
        QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(tmp.path(), open);
    QDir().mkpath(tmp.file("Logs")); // as the start-up makes it: 0755
    QDir().mkpath(tmp.file("Other"));
    ASSERT_EQ(modeOf(tmp.file("Logs")), 0755u);

    // A new log, an old one left readable by an earlier version, a list and a debug line.
    tmp.write("Logs/Old.txt", "old\r\n");
    QFile::setPermissions(tmp.file("Logs/Old.txt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    ASSERT_EQ(modeOf(tmp.file("Logs/Old.txt")), 0644u);
    AppendString(tmp.file("Logs/New.txt"), "x");
    AppendString(tmp.file("Logs/Old.txt"), "x");
    AppendList(tmp.file("Logs/List.txt"), {"a", "b"});
    AppendStringRotated(tmp.file("Logs/DebugLog_IPC.txt"), "x");
    AppendString(tmp.file("TGX_ErrorLog.txt"), "x"); // the error log lies in the program folder
    AppendString(tmp.file("Other/x.txt"), "x");
    for (const char* f : {"Logs/New.txt", "Logs/Old.txt", "Logs/List.txt", "Logs/DebugLog_IPC.txt", "TGX_ErrorLog.txt",
             "Other/x.txt"})
        EXPECT_EQ(modeOf(tmp.file(f)), 0600u) << f;
    EXPECT_EQ(modeOf(tmp.file("Logs")), 0700u);
    // Only the folder of the logs is closed: the program folder and others stay as they are.
    EXPECT_EQ(modeOf(tmp.path()), 0755u);
    EXPECT_EQ(modeOf(tmp.file("Other")), 0755u);
}
