#pragma once
// The program tools/fake-mymovies started by a test on a free port, its output (one "GET
// <target>" line per request) collected. Header-only: the controller's program tests use it.
#include "tests/support/BuildTree.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The program fake-mymovies on a free port, its output collected.
class FakeMyMoviesProgram
{
public:
    // WaitMs: how long it may take to read its fixture and say its port.
    bool Start(const QStringList& args, int WaitMs = 60000)
    {
        p.start(BuildTreeFile(QStringLiteral("tools/fake-mymovies/fake-mymovies")), args + QStringList{QStringLiteral("--port"), QStringLiteral("0")});
        if (!p.waitForStarted(20000)) return false;
        static const QRegularExpression re(QStringLiteral("on http://127\\.0\\.0\\.1:(\\d+)/"));
        for (int i = 0; i < WaitMs / 100; ++i) {
            const QRegularExpressionMatch m = re.match(Output());
            if (m.hasMatch()) {
                port = m.captured(1).toUShort();
                return true;
            }
            if (p.state() == QProcess::NotRunning) return false;
            p.waitForReadyRead(100);
        }
        return false;
    }
    QString Output()
    {
        out += QString::fromUtf8(p.readAllStandardOutput());
        return out;
    }
    // Stops it (SIGTERM) and returns all it printed: every request it served, then its counts.
    QString Stop()
    {
        if (p.state() != QProcess::NotRunning) {
            p.terminate();
            p.waitForFinished(20000);
        }
        return Output();
    }
    ~FakeMyMoviesProgram()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
    QProcess p;
    QString out;
    quint16 port = 0;
};
