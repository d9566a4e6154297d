/*
 * Registers windows under a private runtime folder and checks that other code can find them, order
 * them and send them commands. A window is either a TWindowEndpoint living in the test or a helper
 * process that prints every command it receives. An endpoint has to Listen before a lookup by
 * class and title yields a handle, and that handle is what the raise, key, grab, describe and
 * click calls take. Commands come out at the handlers set on the endpoint; where a handler may run
 * later than the sending call, the test waits with WaitUntil before comparing.
 */
#include <gtest/gtest.h>
#include "platform/Processes.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "tests/support/BuildTree.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

// GoogleTest builds a new fixture object for each test, so every test gets its own empty folder
// and no window registered by one test is seen by the next. The folder is deleted with the object,
// after TearDown has already pointed the variable back.
class RuntimeDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        old_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", dir_.path().toUtf8());
    }
    void TearDown() override
    {
        // A null array means the variable was not set at all, so it is removed again instead of
        // being left behind as an empty string.
        if (old_.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", old_);
    }
    QTemporaryDir dir_;
    QByteArray old_;
};

// True only once the helper has printed READY, so a caller may look the window up straight away.
// Starting and the first output may each take up to five seconds.
bool StartWindow(QProcess& p, const QString& cls, const QString& title)
{
    p.start(ProcHelper(), {"window", cls, title});
    return p.waitForStarted(5000) && p.waitForReadyRead(5000) && p.readLine().trimmed() == "READY";
}

QByteArray NextLine(QProcess& p)
{
    // One read can bring in several lines. A line already buffered must be taken without waiting,
    // because waitForReadyRead waits for new data and would time out. With no line in three
    // seconds the result is empty, which fails the caller's comparison.
    if (!p.canReadLine() && !p.waitForReadyRead(3000)) return {};
    return p.readLine().trimmed();
}
} // namespace

using WindowRegistry = RuntimeDir;

TEST_F(WindowRegistry, FindRaisePostKeyAndCloseAnotherProgram)
{
    QProcess other;
    ASSERT_TRUE(StartWindow(other, "TFMAppClass", "TGX v4.0.2026.0001"));
    // The two titles differ in their last digit only, so this shows that the lookup compares the
    // whole title.
    EXPECT_EQ(FindProgWindow("TFMAppClass", "TGX v4.0.2026.0002"), 0u);
    const HWND h = FindProgWindow("TFMAppClass", "TGX v4.0.2026.0001");
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ProgWindowInfo(h).ProcessId, other.processId());
    // Unlike FindProgWindow, this lookup takes a part of the title and ignores case: "tgx V4"
    // finds "TGX v4.0.2026.0001".
    EXPECT_EQ(GetProgNameHandle("tgx V4"), h);
    EXPECT_TRUE(RaiseProgWindow(h));
    EXPECT_EQ(NextLine(other), "RAISE");
    EXPECT_TRUE(PostKeyToProgWindow(h, 0x70));
    // The key code travels in decimal: 0x70 is 7 * 16 = 112.
    EXPECT_EQ(NextLine(other), "KEY 112");
    EXPECT_EQ(QueryEndSessionProgWindow(h), 1);
    EXPECT_EQ(NextLine(other), "QUERYENDSESSION");
    EXPECT_TRUE(CloseProgWindow(h));
    EXPECT_EQ(NextLine(other), "CLOSE");
    // The helper has to be gone before the next two checks, which expect the old handle to be
    // refused and the title to be unknown.
    ASSERT_TRUE(other.waitForFinished(3000));
    EXPECT_FALSE(RaiseProgWindow(h));
    EXPECT_EQ(GetProgNameHandle("TGX"), 0u);
}

TEST_F(WindowRegistry, LastMatchInTheStackIsReturned)
{
    TWindowEndpoint older("TFormSysTray", "TGX SysTray Service");
    ASSERT_TRUE(older.Listen());
    // The pause keeps the two registrations apart in time, since the checks below depend on which
    // window came last.
    QThread::msleep(20);
    TWindowEndpoint newer("TFormOther", "Another TGX SysTray Service window");
    ASSERT_TRUE(newer.Listen());
    const QList<TWindowInfo> all = EnumProgWindows();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].Title, "Another TGX SysTray Service window"); // most recent on top
    HWND h = GetProgNameHandle("tgx systray service");
    EXPECT_EQ(ProgWindowInfo(h).Title, "TGX SysTray Service"); // the lowest match
    // Raising the lower one puts it on top; the other is now the lowest match.
    QThread::msleep(20);
    int raised = 0;
    older.OnRaise = [&] { ++raised; };
    EXPECT_TRUE(RaiseProgWindow(h));
    WaitUntil([&] { return raised > 0; }, 5, 1000);
    // Zero here means the wait ran out, more than one that a single raise was delivered
    // repeatedly.
    EXPECT_EQ(raised, 1);
    h = GetProgNameHandle("tgx systray service");
    EXPECT_EQ(ProgWindowInfo(h).Title, "Another TGX SysTray Service window");
    EXPECT_EQ(GetProgNameHandle("no such window"), 0u);
    EXPECT_EQ(GetProgNameHandle(""), 0u); // an empty name matches no title
}

TEST_F(WindowRegistry, StaleEndpointIsReplacedAndDuplicateRefused)
{
    QProcess other;
    ASSERT_TRUE(StartWindow(other, "TQHBForm", "QHB"));
    TWindowEndpoint dup("TQHBForm", "QHB");
    EXPECT_FALSE(dup.Listen()); // a live window of that name
    // A killed process gets no chance to clean up, so its endpoint file stays on disk. Waiting for
    // its end makes sure nothing answers there any more when the lookups below run.
    other.kill();
    other.waitForFinished(3000);
    EXPECT_TRUE(QFileInfo::exists(WindowEndpointPath("TQHBForm", "QHB"))); // left behind
    EXPECT_EQ(FindProgWindow("TQHBForm", "QHB"), 0u);
    // The object that was refused above can simply try again: the leftover file does not count as
    // a live window.
    EXPECT_TRUE(dup.Listen());
    EXPECT_NE(FindProgWindow("TQHBForm", "QHB"), 0u);
}

TEST_F(WindowRegistry, TitleChangeAndLongNames)
{
    TWindowEndpoint w("TFMAppClass", "TGX Loading");
    ASSERT_TRUE(w.Listen());
    // The slash could not stand in a file name and the title runs past 200 characters, so neither
    // may end up unchanged as the last part of the socket path. Changing the title also has to
    // drop the old one, which the next lookup checks.
    ASSERT_TRUE(w.SetTitle(QString("TGX v") + QString(200, QChar('9')) + " / \"quoted\" \u00e9"));
    EXPECT_EQ(FindProgWindow("TFMAppClass", "TGX Loading"), 0u);
    const HWND h = FindProgWindow("TFMAppClass", w.Title());
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(w.ServerPath().startsWith(WindowRegistryDirectory() + "/"));
    // Handle is called directly, without a sender, to see the raw answer: "0" stands for a refused
    // command.
    EXPECT_EQ(w.Handle("bogus"), "0");
    EXPECT_EQ(w.Handle("KEY 999"), "0");
}

// Names whose socket path comes to the very limit of a socket address, or just over it,
// still register and are found (a long runtime folder with the tray service's name did not).
TEST_F(WindowRegistry, EndpointPathsAtTheAddressLimitRegister)
{
    const QString base = WindowRegistryDirectory() + "/TFMAppClass@";
    // A Linux socket address holds 108 bytes, the closing zero included, so a path of 107 bytes is
    // the longest that fits with it. The loop runs from 104 to 110 to cover both sides of that.
    for (int length = 104; length <= 110; ++length) {
        SCOPED_TRACE(length);
        // The prefix is measured in encoded bytes, as the address limit is, and each 't' adds one
        // byte. With a prefix of 60 bytes, length 107 gives a title of 47 letters.
        const QString title(length - QFile::encodeName(base).size(), QChar('t'));
        TWindowEndpoint w("TFMAppClass", title);
        ASSERT_TRUE(w.Listen());
        EXPECT_NE(FindProgWindow("TFMAppClass", title), 0u);
        bool listed = false;
        for (const TWindowInfo& i : EnumProgWindows())
            listed = listed || i.Title == title;
        EXPECT_TRUE(listed);
    }
}

TEST_F(WindowRegistry, GrabSavesWhatTheWindowShowsBesideItsEndpoint)
{
    TWindowEndpoint window("TFMAppClass", "Grab me");
    ASSERT_TRUE(window.Listen());
    const HWND h = FindProgWindow("TFMAppClass", "Grab me");
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(GrabProgWindow(h).isNull()) << "a window without a picture gives none";
    window.OnGrab = [] { return QImage(); };
    EXPECT_TRUE(GrabProgWindow(h).isNull());
    // Every pixel arrives as it was, alpha and pixel format included, in an odd width whose
    // lines are padded.
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888}) {
        // Seven RGB888 pixels take 21 bytes, and QImage pads each line to 24. A copy that ignored
        // the padding would shift every line after the first.
        QImage image(7, 5, format);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, y, QColor(10 + 30 * x, 200 - 40 * y, 30, format == QImage::Format_RGB32 || format == QImage::Format_RGB888 ? 255 : 40 * y + 5 * x));
        // The picture is captured by value, so the handler keeps its own copy whatever happens to
        // the loop's variable.
        window.OnGrab = [image] { return image; };
        const QImage grabbed = GrabProgWindow(h);
        ASSERT_EQ(grabbed.format(), format);
        EXPECT_EQ(grabbed, image);
    }
    const QString file = window.ServerPath() + ".grab";
    EXPECT_TRUE(QFile::exists(file)) << "the picture is handed over beside the endpoint";
    window.Close();
    EXPECT_FALSE(QFile::exists(file)) << "the picture goes with the endpoint";
}

TEST_F(WindowRegistry, DescribeAndClickReachTheWindowsHandlers)
{
    TWindowEndpoint window("TFMAppClass", "Describe me");
    ASSERT_TRUE(window.Listen());
    const HWND h = FindProgWindow("TFMAppClass", "Describe me");
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(DescribeProgWindow(h).isEmpty()) << "a window without a description gives none";
    EXPECT_FALSE(ClickProgWindowControl(h, "Button"));
    // The text has to come back byte for byte, with its tabs, line ends and the non-ASCII letter.
    window.OnDescribe = [] { return QByteArray("Button\t1.00\t2.00\t3.00\t4.00\t1.00\t1\nLabel\tä\n"); };
    EXPECT_EQ(DescribeProgWindow(h), QByteArray("Button\t1.00\t2.00\t3.00\t4.00\t1.00\t1\nLabel\tä\n"));
    QStringList clicked;
    window.OnClickControl = [&](const QString& name) { clicked << name; };
    EXPECT_TRUE(ClickProgWindowControl(h, "Cover Ä"));
    EXPECT_FALSE(ClickProgWindowControl(h, "")) << "no name, no click";
    EXPECT_FALSE(ClickProgWindowControl(h, "two\nlines"));
    EXPECT_TRUE(WaitUntil([&] { return !clicked.isEmpty(); }, 5, 2000));
    // Exactly one entry also proves that the empty name and the one with a line break never
    // reached the handler.
    EXPECT_EQ(clicked, QStringList({"Cover Ä"}));
    const QString file = window.ServerPath() + ".txt";
    EXPECT_TRUE(QFile::exists(file));
    window.Close();
    EXPECT_FALSE(QFile::exists(file)) << "the description goes with the endpoint";
}

TEST_F(WindowRegistry, KeysCarryTheirModifiers)
{
    TWindowEndpoint window("TFMAppClass", "Keys");
    ASSERT_TRUE(window.Listen());
    QList<QPair<int, int>> got;
    window.OnKey = [&](int vk, int modifiers) { got.append({vk, modifiers}); };
    const HWND h = FindProgWindow("TFMAppClass", "Keys");
    ASSERT_TRUE(PostKeyToProgWindow(h, 'S', kKeyAlt));
    ASSERT_TRUE(PostKeyToProgWindow(h, 13));
    ASSERT_TRUE(PostKeyToProgWindow(h, 'P', kKeyCtrl | kKeyShift));
    ASSERT_TRUE(PostKeyToProgWindow(h, 'E', kKeyWin | kKeyCtrl | kKeyAlt | kKeyShift));
    // Malformed commands: modifiers outside 0 to 15, a surplus field, a modifier that is no
    // number, and key codes just outside 1 to 255. None of them may reach OnKey, or the list
    // compared below would hold more than four keys.
    const struct
    {
        const char* command;
        const char* answer;
    } cases[] = {{"KEY 65 16", "0"}, {"KEY 65 -1", "0"}, {"KEY 65 2 1", "0"}, {"KEY 65 x", "0"}, {"KEY 0 2", "0"}, {"KEY 256", "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(window.Handle(c.command), c.answer) << c.command;
    EXPECT_TRUE(WaitUntil([&] { return got.size() == 4; }, 5, 2000));
    // Keys arrive in the order sent. Left-out modifiers count as 0, and all four flags together
    // make 15.
    EXPECT_EQ(got, (QList<QPair<int, int>>{{'S', kKeyAlt}, {13, 0}, {'P', kKeyCtrl | kKeyShift}, {'E', 15}}));
}

// A key offered to the player of a window's program: the sender learns at once whether the
// player took it, and the window's own key handler never gets it.
TEST_F(WindowRegistry, APlayerKeyIsAnsweredByWhetherThePlayerTookIt)
{
    TWindowEndpoint window("TFMAppClass", "Player keys");
    ASSERT_TRUE(window.Listen());
    const HWND h = FindProgWindow("TFMAppClass", "Player keys");
    // no player handler: refused
    EXPECT_FALSE(PostKeyToProgWindowPlayer(h, 32));
    QList<QPair<int, int>> offered, keys;
    // Captured by reference, so flipping it lets the same handler first decline a key and then
    // take one.
    bool takes = false;
    window.OnPlayerKey = [&](int vk, int modifiers) {
        offered.append({vk, modifiers});
        return takes;
    };
    window.OnKey = [&](int vk, int modifiers) { keys.append({vk, modifiers}); };
    EXPECT_FALSE(PostKeyToProgWindowPlayer(h, 32));
    takes = true;
    EXPECT_TRUE(PostKeyToProgWindowPlayer(h, 'S', kKeyCtrl));
    EXPECT_EQ(window.Handle("PLAYERKEY 0"), "0");
    EXPECT_EQ(window.Handle("PLAYERKEY 65 16"), "0");
    // A declined key is still listed, since the handler saw it; the two malformed commands are
    // not.
    EXPECT_EQ(offered, (QList<QPair<int, int>>{{32, 0}, {'S', kKeyCtrl}}));
    // a plain key still reaches the window's handler
    ASSERT_TRUE(PostKeyToProgWindow(h, 13));
    EXPECT_TRUE(WaitUntil([&] { return keys.size() == 1; }, 5, 2000));
    EXPECT_EQ(keys, (QList<QPair<int, int>>{{13, 0}}));
    // Still two: the plain key went to OnKey without being offered to the player.
    EXPECT_EQ(offered.size(), 2);
}
