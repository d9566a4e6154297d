#pragma once
// The real TGX on an X session of the test's own with the real mpv that scripts/deps.sh
// installs (no stand-in on the search path): a demo clip title in a program folder of the
// test's own, the sound output left out, a clock the test moves; as root or as an unprivileged
// user. And mpv followed and commanded through its control socket.
#include "tests/support/BuildTree.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/XSession.h"

#include "frontend/shell/TGX_Program.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_VirtualKeys.h"

#include "platform/Pump.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QMap>
#include <QProcess>
#include <algorithm>
#include <functional>
#include <unistd.h>

inline constexpr int kNobody = 65534; // the unprivileged user and group every Debian system has

inline QString DemoMediaCache() { return QCoreApplication::applicationDirPath() + "/demo-media-cache"; }

// Owner of every file below PATH (and PATH itself) becomes the user.
inline bool GiveTo(const QString& path, int uid)
{
    QProcess p;
    p.start("chown", {"-R", QString("%1:%1").arg(uid), path});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

// mpv as its control socket tells: whether it played a file to its end, the furthest position
// it reported and the file's length.
struct tMpvWatch
{
    bool connected = false, endOfFile = false;
    double furthest = 0, duration = 0;
};

// Follows the mpv that TGX starts through its control socket (in TGX's runtime folder) until
// it ends; gives up after timeoutMs. WhilePlaying is called once it plays, with the socket.
inline tMpvWatch WatchMpv(const QString& socketPath, int timeoutMs, const std::function<void(QLocalSocket&)>& whilePlaying)
{
    tMpvWatch w;
    QLocalSocket s;
    if (!WaitUntil(
            [&] {
                s.connectToServer(socketPath);
                return s.waitForConnected(200);
            },
            50, timeoutMs))
        return w;
    w.connected = true;
    s.write("{\"command\":[\"observe_property\",1,\"time-pos\"]}\n{\"command\":[\"observe_property\",2,\"duration\"]}\n");
    bool calledBack = false;
    QByteArray buffer;
    QElapsedTimer clock;
    clock.start();
    while (s.state() == QLocalSocket::ConnectedState && clock.elapsed() < timeoutMs) {
        s.waitForReadyRead(100);
        buffer += s.readAll();
        for (qsizetype nl; (nl = buffer.indexOf('\n')) >= 0; buffer.remove(0, nl + 1)) {
            const QJsonObject o = QJsonDocument::fromJson(buffer.left(nl)).object();
            const QString event = o.value("event").toString();
            if (event == "property-change" && o.value("name") == "time-pos")
                w.furthest = std::max(w.furthest, o.value("data").toDouble());
            else if (event == "property-change" && o.value("name") == "duration")
                w.duration = o.value("data").toDouble();
            else if (event == "end-file" && o.value("reason") == "eof")
                w.endOfFile = true;
        }
        if (!calledBack && w.furthest > 0.3 && whilePlaying) {
            calledBack = true;
            whilePlaying(s);
        }
    }
    return w;
}

// The mpv that TGX starts, through its control socket (in TGX's runtime folder): what it
// reports of its position, its length and its pause, whether it played its file to the end;
// commands and property reads with an answer.
class MpvControl
{
public:
    // Connects once mpv listens; false after timeoutMs.
    bool Connect(const QString& socketPath, int timeoutMs)
    {
        if (!WaitUntil(
                [&] {
                    s_.connectToServer(socketPath);
                    return s_.waitForConnected(200);
                },
                50, timeoutMs))
            return false;
        Send({"observe_property", 1, "time-pos"});
        Send({"observe_property", 2, "duration"});
        Send({"observe_property", 3, "pause"});
        return true;
    }
    bool Connected() { return s_.state() == QLocalSocket::ConnectedState; }
    // Reads what mpv said, for up to ms.
    void Read(int ms)
    {
        s_.waitForReadyRead(ms);
        buffer_ += s_.readAll();
        for (qsizetype nl; (nl = buffer_.indexOf('\n')) >= 0; buffer_.remove(0, nl + 1)) {
            const QJsonObject o = QJsonDocument::fromJson(buffer_.left(nl)).object();
            const QString event = o.value("event").toString();
            if (event == "property-change" && o.value("name") == "time-pos" && o.value("data").isDouble()) {
                position = o.value("data").toDouble();
                furthest = std::max(furthest, position);
            } else if (event == "property-change" && o.value("name") == "duration") {
                duration = o.value("data").toDouble();
            } else if (event == "property-change" && o.value("name") == "pause") {
                paused = o.value("data").toBool();
            } else if (event == "end-file" && o.value("reason") == "eof") {
                endOfFile = true;
            } else if (o.contains("request_id")) {
                answers[o.value("request_id").toInt()] = o;
            }
        }
    }
    // Waits until Done holds, reading meanwhile; false when mpv went or timeoutMs passed.
    bool Until(const std::function<bool()>& done, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (!Connected() || clock.elapsed() > timeoutMs)
                return done();
            Read(50);
        }
        return true;
    }
    // Follows mpv to its end; false after timeoutMs.
    bool UntilEnd(int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (Connected() && clock.elapsed() < timeoutMs)
            Read(100);
        return !Connected();
    }
    // A property's value as mpv answers it now (null when it did not).
    QJsonValue Get(const QString& name)
    {
        const int id = Send({"get_property", name});
        Until([&] { return answers.contains(id); }, 10000);
        return answers.value(id).value("data");
    }
    int Send(const QJsonArray& command)
    {
        const int id = ++lastId_;
        s_.write(QJsonDocument(QJsonObject{{"command", command}, {"request_id", id}}).toJson(QJsonDocument::Compact) + '\n');
        s_.flush();
        return id;
    }

    double position = 0, furthest = 0, duration = 0;
    bool paused = false, endOfFile = false;
    QMap<int, QJsonObject> answers;

private:
    QLocalSocket s_;
    QByteArray buffer_;
    int lastId_ = 100;
};

// A demo clip title (the demo's first, tools/fakelibrary --demo) in a program folder of the
// test's own, TGX on the X session with the sound output left out, a clock the test moves and a
// temporary folder of its own; helpers that reach the program's window as its user does.
struct RealPlayerRun : TgxProgramRun
{
    const XSession& x;
    const bool asUser;
    bool ready = false;
    QString clipFolder, clipTitle;

    // Titles: of the demo; past the first they are no clips of their own, and the clip's title
    // sorts first, under the wall's cursor at the start.
    RealPlayerRun(const XSession& session, bool user, int titles = 1)
        : x(session), asUser(user)
    {
        if (!GenerateLibrary(titles, {"--demo", "--loc-prefix", "M:\\", "--media-cache", DemoMediaCache()}))
            return;
        for (QDirIterator it(dir.file("Media/Movies"), {"*.mkv", "*.mp4"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QFileInfo clip(it.next());
            if (clip.path().endsWith("/Extras"))
                continue;
            clipFolder = clip.path();
            clipTitle = clip.completeBaseName();
        }
        if (clipFolder.isEmpty() || (titles > 1 && !SortsFirst()))
            return;
        QFile::remove(clipFolder + "/TGX_Watched.txt");
        WriteConfig(LibraryConfig());
        // No stand-in: the player is the installed mpv.
        QFile::remove(dir.file("StubBin/mpv"));
        const QProcessEnvironment desktop = x.Environment();
        env.insert("DISPLAY", desktop.value("DISPLAY"));
        env.remove("QT_QPA_PLATFORM");
        env.insert("TGX_AUDIO_OUTPUT", "null");
        env.insert("TGX_CLOCK_FILE", dir.file("clock.txt"));
        QDir().mkpath(dir.file("tmp"));
        env.insert("TMPDIR", dir.file("tmp"));
        SetClock("2026-03-01T20:00:00");
        if (asUser) {
            // The program, its modules and every file it reads and writes belong to the user.
            QDir().mkpath(dir.file("home"));
            env.insert("HOME", dir.file("home"));
            for (const QFileInfo& fi : QDir(QFileInfo(BuildTreeFile("programs/TGX")).path()).entryInfoList({"TGX", "*.so"}, QDir::Files))
                QFile::copy(fi.filePath(), dir.file(fi.fileName()));
            program = dir.file("TGX");
            launcher = {"setpriv", QString("--reuid=%1").arg(kNobody), QString("--regid=%1").arg(kNobody), "--clear-groups"};
        }
        ready = Own();
    }
    // The clip's title document sorts it first.
    bool SortsFirst() const
    {
        QFile doc(clipFolder + "/" + clipTitle + ".mmTitle.xml");
        if (!doc.open(QIODevice::ReadOnly))
            return false;
        QByteArray text = doc.readAll();
        doc.close();
        text.replace("<SortTitle>" + clipTitle.toUtf8() + "</SortTitle>", "<SortTitle>A " + clipTitle.toUtf8() + "</SortTitle>");
        return doc.open(QIODevice::WriteOnly | QIODevice::Truncate) && doc.write(text) == text.size();
    }
    // As a user, every file the test laid out becomes the user's (call again after laying out
    // more).
    bool Own() const { return !asUser || (GiveTo(dir.path(), kNobody) && GiveTo(runtime.path(), kNobody)); }
    // Runs Do with the user's effective ids when the user runs the program: its window answers
    // only programs of its user, and its registry lies in the user's runtime folder.
    template <class F>
    auto AsUser(F&& Do) const
    {
        if (!asUser)
            return Do();
        const bool switched = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
        auto result = Do();
        if (switched && (::seteuid(0) != 0 || ::setegid(0) != 0))
            ADD_FAILURE() << "the test could not take its own ids back";
        return result;
    }
    // The program's window, 0 when it did not come.
    HWND Win() const
    {
        HWND found = 0;
        AppVersion();
        WaitUntil([&] { return (found = AsUser([] { return FindProgWindow(kMainWindowClass, MakeWindowName()); })) != 0; }, 50, 90000);
        return found;
    }
    bool PostKey(HWND window, int key) const
    {
        return AsUser([&] { return PostKeyToProgWindow(window, key); });
    }
    bool Raise(HWND window) const
    {
        return AsUser([&] { return RaiseProgWindow(window); });
    }
    QString Describe(HWND window) const
    {
        return QString::fromUtf8(AsUser([&] { return DescribeProgWindow(window); }));
    }
    QMap<QString, tDescribedControl> Controls(HWND window) const
    {
        return AsUser([&] { return DescribeControls(window); });
    }
    bool Close(HWND window)
    {
        return AsUser([&] { return CloseProgWindow(window); }) && tgx.waitForFinished(60000) && tgx.exitCode() == 0;
    }
    // The tray service's window (0: none).
    HWND TrayWindow() const
    {
        return AsUser([] {
            for (const TWindowInfo& w : EnumProgWindows())
                if (w.ClassName != kMainWindowClass)
                    return w.Handle;
            return HWND(0);
        });
    }
    void SetClock(const QString& iso) const { dir.write("clock.txt", iso.toUtf8()); }
    QString Socket() const { return runtime.path() + "/tgx-mpv.sock"; }
    QString Who() const { return asUser ? "user" : "root"; }
    // The player's logs left in the temporary folder.
    QStringList PlayerLogsLeft() const { return QDir(dir.file("tmp")).entryList({"tgx-player-*"}, QDir::Files | QDir::Hidden); }

    // TGX's window is in front, its splash gone, with its screen still: two grabs half a second
    // apart agree.
    bool InFront(QImage* shot = nullptr) const
    {
        return WaitUntil(
            [&] {
                if (!x.ActiveTitle().startsWith("TGX v") || x.ShownTitles().contains("TGX Loading"))
                    return false;
                const QImage a = x.Grab();
                SleepMs(500);
                const QImage b = x.Grab();
                if (shot)
                    *shot = b;
                return !a.isNull() && a == b && x.ActiveTitle().startsWith("TGX v");
            },
            100, 90000);
    }
    // Starts TGX on the demo library and opens the clip's details (Enter on the wall): the
    // window, or 0.
    HWND StartOnTheClipsDetails(QImage* details)
    {
        if (!Own() || !Start())
            return 0;
        if (!WaitUntil([&] { return FileSize("TGX_MovieDB.bin") > 0; }, 50, 90000))
            return 0;
        const HWND window = Win();
        QImage wall;
        if (!window || !InFront(&wall))
            return 0;
        KeepScreenshot(wall, "real-mpv-" + Who() + "-wall");
        if (!x.Press(0xff0d) || !InFront(details)) // Return
            return 0;
        KeepScreenshot(*details, "real-mpv-" + Who() + "-details");
        return window;
    }
    // The text of the message box in front of the window (empty: none), waited for.
    QString BoxText(HWND window, int timeoutMs) const
    {
        QString text;
        WaitUntil(
            [&] {
                const QString described = Describe(window);
                const qsizetype at = described.indexOf("\nModalText\t");
                text = at < 0 ? QString() : described.mid(at + 11, described.indexOf('\n', at + 1) - at - 11).replace("\\n", "\n");
                return !text.isEmpty();
            },
            50, timeoutMs);
        return text;
    }
    // The box of a play that failed, waited for (bounded) and kept as a screenshot: its text,
    // empty when none came.
    QString FailureBox(HWND window, const QString& name) const
    {
        const QString text = BoxText(window, 180000);
        KeepScreenshot(StillScreen(), "real-mpv-" + Who() + "-" + name);
        return text;
    }
    // Enter closes the box; true once it has gone.
    bool CloseBox(HWND window) const
    {
        return PostKey(window, vk::VK_RETURN) && WaitUntil([&] { return BoxText(window, 0).isEmpty(); }, 50, 60000);
    }
    // What the screen shows once it is still.
    QImage StillScreen() const
    {
        QImage shot;
        WaitUntil(
            [&] {
                const QImage a = x.Grab();
                SleepMs(300);
                shot = x.Grab();
                return a == shot;
            },
            50, 20000);
        return shot;
    }
};
