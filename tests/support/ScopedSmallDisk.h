#pragma once
// A small file system of its own (tmpfs) mounted on a folder for a test that needs a full disk;
// root only (Mounted() is false otherwise: skip the test). Unmounted when it goes.
#include <QFile>
#include <QProcess>
#include <QString>

#include <algorithm>

#include <unistd.h>

class ScopedSmallDisk
{
public:
    ScopedSmallDisk(const QString& Folder, const char* Size) : folder_(Folder)
    {
        if (::geteuid() != 0) return;
        QProcess p;
        p.start("mount", {"-t", "tmpfs", "-o", QStringLiteral("size=%1,mode=0755").arg(Size), "tmpfs", folder_});
        mounted_ = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    ~ScopedSmallDisk()
    {
        if (!mounted_) return;
        QProcess p;
        p.start("umount", {"-l", folder_});
        p.waitForFinished(20000);
    }
    ScopedSmallDisk(const ScopedSmallDisk&) = delete;
    ScopedSmallDisk& operator=(const ScopedSmallDisk&) = delete;
    bool Mounted() const { return mounted_; }
    // Fills what is left, except about Keep bytes, with the file Name; its size.
    qint64 Fill(const QString& Name, qint64 Keep = 0) const
    {
        QFile f(folder_ + "/" + Name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return 0;
        const QByteArray block(4096, 'f');
        qint64 written = 0;
        for (qint64 n; (n = f.write(block)) > 0;) written += n;
        if (Keep > 0) {
            f.resize(std::max<qint64>(0, written - Keep));
            written = f.size();
        }
        return written;
    }

private:
    QString folder_;
    bool mounted_ = false;
};
