// Closing other programs by name: window titles are matched without regard to case, as
// Windows matches them; an empty name closes nothing.
#include <gtest/gtest.h>
#include "tests/support/BuildTree.h"

#include "frontend/shell/TGX_ShellServices.h"
#include "platform/WindowRegistry.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QString Helper() { return BuildTreeFile("tools/proc-helper/proc-helper"); }

// Points XDG_RUNTIME_DIR at a new temporary directory for as long as it lives. The old value is
// read by the member initialiser, before the constructor body overwrites the variable, and the
// destructor body restores it before the directory is deleted.
struct RuntimeDir
{
    QTemporaryDir dir;
    QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    RuntimeDir() { qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8()); }
    ~RuntimeDir()
    {
        // Null means the variable did not exist before, so it is removed again instead of being
        // left behind as an empty string.
        if (old.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", old);
    }
};

} // namespace

TEST(CloseProgName, TitlesMatchInAnyLetterCase)
{
    struct Case
    {
        QString title, name;
        bool closed;
    };
    const Case cases[] = {
        {"Quillmark Person Data Exporter v2", "Person Data Exporter", true},
        {"QUILLMARK PERSON DATA EXPORTER", "Person Data Exporter", true},
        {"vlc media player", "VLC", true},
        {"Some Player", "VLC", false},
        {"Some Player", "", false},
    };
    for (const Case& c : cases) {
        RuntimeDir runtime;
        QProcess other;
        other.start(Helper(), {"window", "SomeClass", c.title});
        ASSERT_TRUE(other.waitForStarted(5000) && other.waitForReadyRead(5000));
        ASSERT_EQ(other.readLine().trimmed(), "READY");
        CloseProgNameSafe(c.name);
        // A helper that should survive uses up the whole wait, so those cases get 300 ms, while an
        // expected close may take up to 5 seconds.
        const bool closed = other.waitForFinished(c.closed ? 5000 : 300);
        EXPECT_EQ(closed, c.closed) << c.title.toStdString() << " / " << c.name.toStdString();
        if (closed) {
            EXPECT_TRUE(other.readAllStandardOutput().contains("CLOSE"));
        }
        other.kill();
        other.waitForFinished(3000);
    }
}
