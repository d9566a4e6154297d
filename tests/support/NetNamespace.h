#pragma once
// A network namespace of the test's own, joined to this PC by a pair of virtual Ethernet
// links: this PC's end and the namespace's end hold the first two addresses of a network of
// 10.213.0.0/16 (a /30 unless asked for a larger one) that no interface uses yet, so a program
// run inside is a peer on another PC of a local network; the namespace's end may take more
// addresses of the network (more PCs). Needs root and the ip tool: Ready() is false otherwise
// (tests skip). Everything is removed when it goes.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

class TNetNamespace
{
public:
    explicit TNetNamespace(int Prefix = 30) : prefix_(QString::number(Prefix))
    {
        if (::geteuid() != 0) return;
        const QString id = QString::number(::getpid() % 100000);
        name_ = QStringLiteral("tgxt") + id;
        host_ = QStringLiteral("tgxh") + id;
        const QString inner = QStringLiteral("tgxn") + id;
        for (int n = 0; n < 64 && subnet_.isEmpty(); ++n) {
            const int third = int((::getpid() / 7 + n) % 250) + 1;
            const QString net = QStringLiteral("10.213.%1.").arg(third);
            if (!run({"-o", "-4", "addr", "show", "to", net + "0/" + prefix_}).trimmed().isEmpty()) continue;
            subnet_ = net;
        }
        if (subnet_.isEmpty()) return;
        ip({"netns", "del", name_});
        ip({"link", "del", host_});
        inner_ = inner;
        ready_ = ip({"netns", "add", name_}) && ip({"link", "add", host_, "type", "veth", "peer", "name", inner}) &&
            ip({"link", "set", inner, "netns", name_}) && ip({"addr", "add", HostAddress() + "/" + prefix_, "dev", host_}) && ip({"link", "set", host_, "up"}) &&
            ip({"netns", "exec", name_, "ip", "addr", "add", InsideAddress() + "/" + prefix_, "dev", inner}) &&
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
    // Count more addresses of the namespace's end, "<network>.<From>" on; empty when one could
    // not be added (the network must be large enough).
    QStringList AddInsideAddresses(int Count, int From = 10) const
    {
        QStringList added;
        for (int i = 0; i < Count; ++i) {
            const QString a = subnet_ + QString::number(From + i);
            if (!ip({"netns", "exec", name_, "ip", "addr", "add", a + "/" + prefix_, "dev", inner_})) return {};
            added << a;
        }
        return added;
    }
    // The link of this PC's end, and of the namespace's end (inside the namespace).
    QString HostLink() const { return host_; }
    QString InsideLink() const { return inner_; }
    // Runs the ip tool with Args inside the namespace; true when it succeeded.
    bool IpInside(const QStringList& Args) const { return ip(QStringList{"netns", "exec", name_, "ip"} + Args); }
    // Joins the calling thread to the namespace (the sockets it makes from then on are the
    // namespace's); false when it could not.
    bool JoinFromThisThread() const
    {
        const int fd = ::open(("/var/run/netns/" + name_).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
        const bool joined = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
        if (fd >= 0) ::close(fd);
        return joined;
    }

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

    QString prefix_, name_, host_, inner_, subnet_;
    bool ready_ = false;
};
