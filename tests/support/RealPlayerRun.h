#pragma once
// The real TGX on an X session of the test's own with the real mpv that scripts/deps.sh
// installs (no stand-in on the search path): a demo clip title in a program folder of the
// test's own, the sound output left out, a clock the test moves; as root or as an unprivileged
// user. And mpv followed through its control socket.
#include "tests/support/BuildTree.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/XSession.h"

#include "platform/Pump.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <algorithm>
#include <functional>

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

// A demo clip title (the demo's first, tools/fakelibrary --demo) in a program folder of the
// test's own, TGX on the X session with the sound output left out and a clock the test moves.
struct RealPlayerRun : TgxProgramRun
{
    const XSession& x;
    bool ready = false;
    QString clipFolder, clipTitle;

    RealPlayerRun(const XSession& session, bool asUser)
        : x(session)
    {
        if (!GenerateLibrary(1, {"--demo", "--loc-prefix", "M:\\", "--media-cache", DemoMediaCache()}))
            return;
        for (QDirIterator it(dir.file("Media/Movies"), {"*.mkv", "*.mp4"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QFileInfo clip(it.next());
            clipFolder = clip.path();
            clipTitle = clip.completeBaseName();
        }
        if (clipFolder.isEmpty())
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
        SetClock("2026-03-01T20:00:00");
        if (asUser) {
            // The program, its modules and every file it reads and writes belong to the user.
            QDir().mkpath(dir.file("home"));
            env.insert("HOME", dir.file("home"));
            for (const QFileInfo& fi : QDir(QFileInfo(BuildTreeFile("programs/TGX")).path()).entryInfoList({"TGX", "*.so"}, QDir::Files))
                QFile::copy(fi.filePath(), dir.file(fi.fileName()));
            program = dir.file("TGX");
            launcher = {"setpriv", QString("--reuid=%1").arg(kNobody), QString("--regid=%1").arg(kNobody), "--clear-groups"};
            if (!GiveTo(dir.path(), kNobody) || !GiveTo(runtime.path(), kNobody))
                return;
        }
        ready = true;
    }
    void SetClock(const QString& iso) const { dir.write("clock.txt", iso.toUtf8()); }
    QString Socket() const { return runtime.path() + "/tgx-mpv.sock"; }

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
};
