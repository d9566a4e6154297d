#pragma once
// An X server of the test's own (Xvfb on a free display, no TCP), for tests of programs that
// work in the user's X session. Started() is false when Xvfb is not installed or does not
// come up; Reason() says why (for GTEST_SKIP).
#include <QProcess>
#include <QString>
#include <QStringList>

class XvfbServer
{
public:
    // SCREEN: the screen's size and depth, as Xvfb's -screen takes it.
    explicit XvfbServer(const QString& screen = QStringLiteral("1280x720x24"))
    {
        // -displayfd 1: the server picks a free display and writes its number to standard output.
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), screen});
        if (!server_.waitForStarted(10000)) {
            reason_ = QStringLiteral("Xvfb cannot be started (not installed?)");
            return;
        }
        QByteArray out;
        for (int i = 0; i < 300 && !out.contains('\n') && server_.state() == QProcess::Running; ++i) {
            server_.waitForReadyRead(100);
            out += server_.readAllStandardOutput();
        }
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (!ok) {
            reason_ = QStringLiteral("Xvfb did not come up: ") + QString::fromLocal8Bit(server_.readAllStandardError()).left(300);
            return;
        }
        display_ = QLatin1Char(':') + QString::number(number);
    }
    ~XvfbServer()
    {
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(10000)) {
                server_.kill();
                server_.waitForFinished(5000);
            }
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Started() const { return !display_.isEmpty(); }
    QString Reason() const { return reason_; }
    // ":<n>", the value of DISPLAY for the server's clients.
    QString Display() const { return display_; }

private:
    QProcess server_;
    QString display_, reason_;
};
