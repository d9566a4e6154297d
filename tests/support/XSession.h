#pragma once
// An X session of the test's own: an X server (Xvfb on a free display) with a window manager
// (openbox, which scripts/deps.sh installs), as a desktop beside a television has one. What it
// shows, its active window and key presses go through the xkey-client tool (XTest), as a
// keyboard's would.
#include "tests/support/BuildTree.h"
#include "tests/support/XvfbServer.h"

#include "platform/Pump.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

class XSession
{
public:
    XSession()
        : x_(QStringLiteral("1280x720x24"))
    {
        if (!x_.Started()) {
            reason_ = x_.Reason();
            return;
        }
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
            reason_ = QStringLiteral("openbox is not installed (scripts/deps.sh installs it)");
            return;
        }
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("HOME"), home_.path());
        wm_.setProcessEnvironment(env);
        wm_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        wm_.setStandardOutputFile(QProcess::nullDevice());
        // (now and then, with other sessions running, openbox ends at once with no message:
        // it is started again)
        for (int attempt = 0; attempt < 3; ++attempt) {
            wm_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            if (!wm_.waitForStarted(10000)) {
                reason_ = QStringLiteral("openbox did not start");
                return;
            }
            if (WaitUntil([&] { return wm_.state() == QProcess::NotRunning || Tool({QStringLiteral("--wm")}).trimmed() == "Openbox"; }, 50, 30000) && wm_.state() != QProcess::NotRunning)
                return;
            if (wm_.state() != QProcess::NotRunning)
                break;
        }
        reason_ = QStringLiteral("openbox did not take the display");
    }
    ~XSession()
    {
        if (wm_.state() != QProcess::NotRunning) {
            wm_.terminate();
            if (!wm_.waitForFinished(5000))
                wm_.kill();
            wm_.waitForFinished(5000);
        }
    }
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool Ready() const { return reason_.isEmpty(); }
    QString Reason() const { return reason_; }
    QString Display() const { return x_.Display(); }

    // The environment of a program on this display.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x_.Display());
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return env;
    }
    // The title of the active window.
    QString ActiveTitle() const { return QString::fromUtf8(Tool({QStringLiteral("--active")})).trimmed(); }
    // The titles of the windows the window manager shows.
    QStringList ShownTitles() const
    {
        return QString::fromUtf8(Tool({QStringLiteral("--shown")})).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // What the screen shows.
    QImage Grab() const
    {
        QTemporaryDir tmp;
        const QString file = tmp.filePath(QStringLiteral("screen.ppm"));
        Tool({QStringLiteral("--grab"), file});
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }
    // A key press by its X keysym with modifiers (Shift 1, Control 4, Mod1 8) to the window
    // that has the focus.
    bool Press(quint32 keysym, unsigned mods = 0) const
    {
        int rc = -1;
        Tool({QStringLiteral("--press"), QStringLiteral("0x") + QString::number(keysym, 16), QString::number(mods)}, &rc);
        return rc == 0;
    }
    // What the screen shows, grabbed the moment before a key press by its X keysym (both in
    // one go: nothing passes between them); a null picture when either failed.
    QImage GrabThenPress(quint32 keysym, unsigned mods = 0) const
    {
        QTemporaryDir tmp;
        const QString file = tmp.filePath(QStringLiteral("screen.ppm"));
        int rc = -1;
        Tool({QStringLiteral("--grab-then-press"), file, QStringLiteral("0x") + QString::number(keysym, 16), QString::number(mods)}, &rc);
        return rc == 0 ? QImage(file).convertToFormat(QImage::Format_RGB32) : QImage();
    }
    // A key press by its X key code.
    bool PressCode(int keycode, unsigned mods = 0) const
    {
        int rc = -1;
        Tool({QStringLiteral("--press-code"), QString::number(keycode), QString::number(mods)}, &rc);
        return rc == 0;
    }

private:
    QByteArray Tool(const QStringList& args, int* rc = nullptr) const
    {
        QProcess p;
        p.setProcessEnvironment(Environment());
        p.start(BuildTreeFile(QStringLiteral("tools/xkey-client/xkey-client")), args);
        p.closeWriteChannel();
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished(5000);
            return QByteArray();
        }
        if (rc)
            *rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return p.readAllStandardOutput();
    }

    XvfbServer x_;
    QTemporaryDir home_;
    QProcess wm_;
    QString reason_;
};
