// Desktop entries: the Exec quoting and string escapes of the Desktop Entry rules, the user's
// applications folder, and the write.
#include <gtest/gtest.h>

#include "platform/DesktopEntry.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>

TEST(DesktopEntry, ExecArgumentsAreQuotedWhenTheyMustBe)
{
    // Inside the quotes a double quote, backtick, dollar sign or backslash gets a backslash; an
    // apostrophe or semicolon only calls for the quotes. A percent sign is doubled with or without
    // them, since it starts a field code. An empty argument needs its pair of quotes to count as
    // an argument.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"/opt/tgx/TGX", "/opt/tgx/TGX"},
        {"-Movie", "-Movie"},
        {"/home/a b/TGX", "\"/home/a b/TGX\""},
        {"/x/it's", "\"/x/it's\""},
        {"/x/say \"hi\"", "\"/x/say \\\"hi\\\"\""},
        {"/x/$HOME", "\"/x/\\$HOME\""},
        {"/x/`id`", "\"/x/\\`id\\`\""},
        {"/x/a\\b", "\"/x/a\\\\b\""},
        {"/x/a;rm", "\"/x/a;rm\""},
        {"/x/100%", "/x/100%%"},
        {"/x/50% off", "\"/x/50%% off\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopExecArgument(c.in), QString(c.out)) << c.in;
}

TEST(DesktopEntry, ValuesCarryTheStringEscapes)
{
    EXPECT_EQ(DesktopStringValue("a\\b"), "a\\\\b");
    EXPECT_EQ(DesktopStringValue("line\nbreak\ttab\rcr"), "line\\nbreak\\ttab\\rcr");
    // Only the leading space is written as \s, as it would otherwise be lost on reading; inner
    // spaces stay.
    EXPECT_EQ(DesktopStringValue(" lead and inner"), "\\slead and inner");
    tDesktopEntry e;
    e.Name = "TGX Movie";
    e.Comment = "Tanager Showcase Movie Library";
    // Exec goes through two layers: quoting turns the one backslash into two, and the string
    // escape turns those into four. Path goes through the second alone, so its backslash becomes
    // two.
    e.Exec = {"/srv/my \\apps/TGX", "-Movie"};
    e.Path = "/srv/my \\apps\nx";
    e.Extra = {{"X-TGX-HotKey", "Ctrl+Alt+7"}};
    // A backslash inside a quoted argument becomes four in the file.
    EXPECT_EQ(FormatDesktopEntry(e), QByteArray("[Desktop Entry]\nType=Application\nName=TGX Movie\n"
                                                "Comment=Tanager Showcase Movie Library\n"
                                                "Exec=\"/srv/my \\\\\\\\apps/TGX\" -Movie\n"
                                                "Path=/srv/my \\\\apps\\nx\nX-TGX-HotKey=Ctrl+Alt+7\n"));
}

TEST(DesktopEntry, ApplicationsFolderAndSave)
{
    TestProgramDir dir;
    // The variable belongs to the whole process and is put back at the end. A null value means it
    // was not set, which differs from set but empty, so it is then removed.
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (dir.path() + "share").toUtf8());
    EXPECT_EQ(DesktopApplicationsFolder(), dir.path() + "share/applications/");
    qputenv("XDG_DATA_HOME", "relative/share"); // not absolute: ignored
    EXPECT_EQ(DesktopApplicationsFolder(), QDir::homePath() + "/.local/share/applications/");
    qputenv("XDG_DATA_HOME", (dir.path() + "share").toUtf8());

    tDesktopEntry e;
    e.Name = "TGX";
    e.Exec = {"/opt/TGX"};
    QString error;
    ASSERT_TRUE(SaveDesktopEntry(DesktopApplicationsFolder() + "TGX.desktop", e, &error)) << error.toStdString(); // folder made
    EXPECT_EQ(dir.read("share/applications/TGX.desktop"), FormatDesktopEntry(e));
    e.Name = "TGX again";
    ASSERT_TRUE(SaveDesktopEntry(DesktopApplicationsFolder() + "TGX.desktop", e, &error)); // replaced
    EXPECT_EQ(dir.read("share/applications/TGX.desktop"), FormatDesktopEntry(e));
    // A plain file where the folder should be makes the save fail even for root, which missing
    // permissions would not.
    dir.write("blocked", "a file");
    EXPECT_FALSE(SaveDesktopEntry(dir.path() + "blocked/TGX.desktop", e, &error));
    EXPECT_FALSE(error.isEmpty());
    if (old.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", old);
}
