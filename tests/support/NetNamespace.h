#pragma once
// A network namespace of the test's own, joined to this PC by a pair of virtual Ethernet
// links: this PC's end and the namespace's end hold the two addresses of a /30 network of
// 10.213.0.0/16 that no interface uses yet, so a program run inside is a peer on another PC
// of a local network. Needs root and the ip tool: Ready() is false otherwise (tests skip).
// Everything is removed when it goes.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <unistd.h>

class TNetNamespace
{
public:
    TNetNamespace()
    {
        if (::geteuid() != 0) return;
        const QString id = QString::number(::getpid() % 100000);
        name_ = QStringLiteral("tgxt") + id;
        host_ = QStringLiteral("tgxh") + id;
        const QString inner = QStringLiteral("tgxn") + id;
        for (int n = 0; n < 64 && subnet_.isEmpty(); ++n) {
            const int third = int((::getpid() / 7 + n) % 250) + 1;
            const QString net = QStringLiteral("10.213.%1.").arg(third);
            if (!run({"-o", "-4", "addr", "show", "to", net + "0/30"}).trimmed().isEmpty()) continue;
            subnet_ = net;
        }
        if (subnet_.isEmpty()) return;
        ip({"netns", "del", name_});
        ip({"link", "del", host_});
        ready_ = ip({"netns", "add", name_}) && ip({"link", "add", host_, "type", "veth", "peer", "name", inner}) &&
            ip({"link", "set", inner, "netns", name_}) && ip({"addr", "add", HostAddress() + "/30", "dev", host_}) && ip({"link", "set", host_, "up"}) &&
            ip({"netns", "exec", name_, "ip", "addr", "add", InsideAddress() + "/30", "dev", inner}) &&
            ip({"netns", "exec", name_, "ip", "link", "set", inner, "up"}) && ip({"netns", "exec", name_, "ip", "link", "set", "lo", "up"});
    }
    ~TNetNamespace()
    {
        if (name_.isEmpty()) return;
        ip({"netns", "del", name_}); // takes the namespace's end and with it the pair
        ip({"link", "del", host_});
    }
    TNetNamespace(const TNetNamespace&) = delete;
    TNetNamespace& operator=(const TNetNamespace&) = delete;

    bool Ready() const { return ready_; }
    QString HostAddress() const { return subnet_ + QStringLiteral("1"); }   // this PC's end
    QString InsideAddress() const { return subnet_ + QStringLiteral("2"); } // the namespace's end
    // The command that runs a program inside: "ip netns exec <name>", the program follows.
    QStringList Launcher() const { return {QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("exec"), name_}; }

private:
    static QString run(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral("ip"), args);
        if (!p.waitForFinished(20000)) return QString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static bool ip(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral("ip"), args);
        return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QString name_, host_, subnet_;
    bool ready_ = false;
};
