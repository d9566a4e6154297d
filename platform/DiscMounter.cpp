/*
 * Runs udisksctl and reads its printed text to keep a list of loop devices, the last of which acts
 * as the virtual drive. Mount sets up a device, mounts it and only then records it; Unmount walks
 * the list and keeps what could not be released. The parsing functions run no commands themselves,
 * so the mounter's answers depend on their patterns matching the tool's wording. One mutex guards
 * the choice between the installed mounter and the default one, but not the calls made on the
 * mounter afterwards.
 */
#include "platform/DiscMounter.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <utility>

namespace {

// With this option udisksctl fails instead of stopping to ask for a password.
const QString kNoPrompt = QStringLiteral("--no-user-interaction");

bool IsFolder(const QString& p) { return QFileInfo(p).isDir(); }

// What udisksctl said about a failure ("Error connecting to the udisks daemon: ...",
// "Error setting up loop device for ...: ..."), on one line; empty when it said nothing.
QString Reason(const tCommandResult& r)
{
    // The error text comes first and normal output is the fallback. The result starts with ": " so
    // that callers can append it directly to their message, and at most 500 characters of the
    // tool's text are kept.
    QString text = QString::fromLocal8Bit(r.Errors).trimmed();
    if (text.isEmpty())
        text = QString::fromLocal8Bit(r.Output).trimmed();
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.isEmpty() ? QString() : QStringLiteral(": ") + text.left(500);
}

QString StripQuotes(QString v)
{
    v = v.trimmed();
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one.
    if (v.size() >= 2 && v.front() == QLatin1Char('\'') && v.back() == QLatin1Char('\''))
        v = v.mid(1, v.size() - 2);
    return v;
}

class UDisksMounter final : public IDiscMounter
{
public:
    UDisksMounter(tCommandRunner run, QString program) : run_(std::move(run)), program_(std::move(program)) {}

    // A second Mount hides the first image without detaching it; both stay in the list until
    // Unmount.
    QString MountedImage() override { return loops_.isEmpty() ? QString() : loops_.back().Image; }
    QString MountPoint() override { return loops_.isEmpty() ? QString() : loops_.back().MountPoint; }

    bool Mount(const QString& Image, QString& Error) override
    {
        if (program_.isEmpty()) {
            Error = QStringLiteral("udisksctl is not installed");
            return false;
        }
        if (!QFileInfo(Image).isFile()) {
            Error = QStringLiteral("the image file does not exist: ") + Image;
            return false;
        }
        const tCommandResult setup = run_(program_, {QStringLiteral("loop-setup"), QStringLiteral("-r"), QStringLiteral("-f"), Image, kNoPrompt});
        // An empty name covers three cases: the tool did not start, it reported failure, or its
        // text named no device. The message below separates the first from the others.
        const QString loop = setup.Started && setup.ExitCode == 0 ? ParseLoopSetupOutput(QString::fromLocal8Bit(setup.Output)) : QString();
        if (loop.isEmpty()) {
            Error = setup.Started
                ? QStringLiteral("udisksctl loop-setup refused the image (exit code %1)").arg(setup.ExitCode) + Reason(setup)
                : QStringLiteral("udisksctl could not be run");
            return false;
        }
        const tCommandResult mount = run_(program_, {QStringLiteral("mount"), QStringLiteral("-b"), loop, kNoPrompt});
        // The exit code is not consulted here: the printed text decides, and if it names no mount
        // point the device itself is asked.
        QString where = mount.Started ? ParseMountOutput(QString::fromLocal8Bit(mount.Output), IsFolder) : QString();
        if (where.isEmpty()) {
            // Mounted by the desktop meanwhile, or not at all.
            const QStringList points = Info(QStringLiteral("-b"), loop).MountPoints;
            if (!points.isEmpty())
                where = points.first();
        }
        if (where.isEmpty()) {
            // The device is not in loops_ yet, so Unmount would never find it; it has to be
            // detached here.
            run_(program_, {QStringLiteral("loop-delete"), QStringLiteral("-b"), loop, kNoPrompt});
            Error = QStringLiteral("udisksctl could not mount %1 (exit code %2)").arg(loop).arg(mount.ExitCode) + Reason(mount);
            return false;
        }
        loops_.append({loop, Image, where});
        return true;
    }

    bool Unmount(QString& Error) override
    {
        QList<tLoop> kept;
        for (const tLoop& l : std::as_const(loops_)) {
            const tCommandResult u = run_(program_, {QStringLiteral("unmount"), QStringLiteral("-b"), l.Device, kNoPrompt});
            // A failed unmount command still counts as done when the device shows no mount point,
            // for example because the desktop has already unmounted it.
            const bool unmounted = (u.Started && u.ExitCode == 0) || Info(QStringLiteral("-b"), l.Device).MountPoints.isEmpty();
            const tCommandResult d = unmounted ? run_(program_, {QStringLiteral("loop-delete"), QStringLiteral("-b"), l.Device, kNoPrompt})
                                               : tCommandResult{};
            if (unmounted && d.Started && d.ExitCode == 0)
                continue;
            // The loop goes on after a failure so that the other devices are still released; with
            // several failures Error names the last one.
            Error = unmounted ? QStringLiteral("udisksctl could not detach ") + l.Device
                              : QStringLiteral("udisksctl could not unmount ") + l.Device;
            kept.append(l);
        }
        // Devices that stayed are tried again at the next call, and the newest of them remains the
        // virtual drive.
        loops_ = kept;
        return kept.isEmpty();
    }

    qint64 TestDrive() override
    {
        const QString where = MountPoint();
        if (where.isEmpty())
            return -1;
        const QStorageInfo s(where);
        // For a plain folder QStorageInfo describes the file system that contains it. If the image
        // is no longer mounted at /media/u/DISC, the root might be "/", and the comparison keeps
        // that disk's size from being reported.
        if (!s.isValid() || !s.isReady() || QDir::cleanPath(s.rootPath()) != QDir::cleanPath(where))
            return -1;
        return s.bytesTotal();
    }

    bool InsertedDisc(const QString& Device, tInsertedDisc& Disc) override
    {
        if (program_.isEmpty() || !Device.startsWith(QStringLiteral("/dev/")))
            return false;
        const tUDisksInfo block = Info(QStringLiteral("-b"), Device);
        // An object with the Loop interface is an image, not a disc, and without a drive name
        // there is nothing to ask in the next step.
        if (!block.Interfaces.contains(QStringLiteral("Block")) || block.Interfaces.contains(QStringLiteral("Loop")) ||
            block.Drive.isEmpty())
            return false;
        const tUDisksInfo drive = Info(QStringLiteral("-d"), block.Drive);
        if (!drive.Optical || !drive.MediaAvailable)
            return false;
        Disc = tInsertedDisc{};
        // The caller may pass a link to the node, so the name udisks reports is preferred.
        Disc.Device = block.Device.isEmpty() ? Device : block.Device;
        Disc.MountPoint = block.MountPoints.value(0);
        Disc.Size = block.Size;
        return true;
    }

    bool DiscToolPresent() override
    {
        // File names are case-sensitive here, so both spellings are looked up.
        return !QStandardPaths::findExecutable(QStringLiteral("AnyDVD")).isEmpty() ||
            !QStandardPaths::findExecutable(QStringLiteral("anydvd")).isEmpty();
    }

private:
    struct tLoop
    {
        QString Device, Image, MountPoint;
    };

    tUDisksInfo Info(const QString& kind, const QString& name)
    {
        const tCommandResult r = run_(program_, {QStringLiteral("info"), kind, name});
        // A failed query gives the default value: no interfaces, no mount points, size -1. Callers
        // therefore test the fields and not a separate error.
        return r.Started && r.ExitCode == 0 ? ParseUDisksInfo(QString::fromLocal8Bit(r.Output)) : tUDisksInfo{};
    }

    tCommandRunner run_;
    QString program_;
    // Only Mount adds entries, which is what limits Unmount to devices set up by this object.
    QList<tLoop> loops_; // ours, oldest first; the last one is the virtual drive
};

QMutex g_mounterLock;
IDiscMounter* g_installedMounter = nullptr;
std::unique_ptr<IDiscMounter> g_linuxMounter;

} // namespace

QString ParseLoopSetupOutput(const QString& Text)
{
    // The greedy ".*" runs to the last " as /dev/" on the line, so an image name containing such
    // words does not mislead it. The device name is matched lazily to leave a final full stop
    // outside the capture.
    static const QRegularExpression re(QStringLiteral("Mapped file .* as (/dev/\\S+?)\\.?\\s*$"), QRegularExpression::MultilineOption);
    const auto m = re.match(Text);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString ParseMountOutput(const QString& Text, const std::function<bool(const QString&)>& Exists)
{
    static const QRegularExpression mounted(QStringLiteral("^Mounted \\S+ at (.+?)\\s*$"), QRegularExpression::MultilineOption);
    // The greedy match runs to the last apostrophe on the line, so a mount point with an
    // apostrophe in its name stays whole.
    static const QRegularExpression already(QStringLiteral("already mounted at `(.+)'"));
    QString where;
    if (const auto m = mounted.match(Text); m.hasMatch())
        where = m.captured(1);
    else if (const auto a = already.match(Text); a.hasMatch())
        where = a.captured(1);
    else
        return QString();
    // A final full stop may belong to the sentence or to the folder name, and only the folder test
    // can tell. If neither form exists, the text stays as printed.
    if (where.endsWith(QLatin1Char('.')) && !Exists(where) && Exists(where.chopped(1)))
        where.chop(1);
    return where;
}

tUDisksInfo ParseUDisksInfo(const QString& Text)
{
    // Indentation carries the structure: two blanks start an interface, exactly four a key, and
    // five or more continue the list of the key above.
    static const QRegularExpression section(QStringLiteral("^  org\\.freedesktop\\.UDisks2\\.(\\w+):\\s*$"));
    static const QRegularExpression keyLine(QStringLiteral("^    (\\w+):\\s*(.*?)\\s*$"));
    static const QRegularExpression more(QStringLiteral("^\\s{5,}(\\S.*?)\\s*$"));
    tUDisksInfo info;
    QString current, key;
    const QStringList lines = Text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (const auto s = section.match(line); s.hasMatch()) {
            current = s.captured(1);
            info.Interfaces.append(current);
            // Forgetting the key keeps a stray indented line from being added to a key of the
            // previous interface.
            key.clear();
            continue;
        }
        QString value;
        if (const auto k = keyLine.match(line); k.hasMatch()) {
            key = k.captured(1);
            value = k.captured(2);
        } else if (const auto c = more.match(line); c.hasMatch() && !key.isEmpty()) {
            // The key is kept from the line above, so under MountPoints a first line with /a and a
            // continuation with /b append both.
            value = c.captured(1); // another entry of a list
        } else {
            continue;
        }
        const bool yes = value == QLatin1String("true");
        if (current == QLatin1String("Block")) {
            if (key == QLatin1String("Device"))
                info.Device = value;
            else if (key == QLatin1String("Drive")) {
                const QString path = StripQuotes(value);
                // The last path part is the name that "info -d" takes:
                // '/org/freedesktop/UDisks2/drives/ABC' gives ABC, while '/' means that there is
                // no drive.
                info.Drive = path == QLatin1String("/") ? QString() : path.section(QLatin1Char('/'), -1);
            } else if (key == QLatin1String("Size")) {
                bool ok = false;
                const qint64 n = value.toLongLong(&ok);
                info.Size = ok && n >= 0 ? n : -1;
            }
        } else if (current == QLatin1String("Filesystem") && key == QLatin1String("MountPoints")) {
            if (!value.isEmpty())
                info.MountPoints.append(value);
        } else if (current == QLatin1String("Loop") && key == QLatin1String("BackingFile")) {
            info.BackingFile = value;
        } else if (current == QLatin1String("Drive")) {
            if (key == QLatin1String("Optical"))
                info.Optical = yes;
            else if (key == QLatin1String("MediaAvailable"))
                info.MediaAvailable = yes;
        }
    }
    return info;
}

std::unique_ptr<IDiscMounter> CreateUDisksDiscMounter(tCommandRunner Run, QString Program)
{
    return std::make_unique<UDisksMounter>(std::move(Run), std::move(Program));
}

std::unique_ptr<IDiscMounter> CreateLinuxDiscMounter()
{
    // If udisksctl is not found the path is empty, and Mount and InsertedDisc check for that
    // before running anything.
    return CreateUDisksDiscMounter(LinuxCommandRunner(20000), QStandardPaths::findExecutable(QStringLiteral("udisksctl")));
}

IDiscMounter& DiscMounter()
{
    QMutexLocker l(&g_mounterLock);
    // The installed mounter is only borrowed. The default one is kept while another is installed,
    // so restoring it brings back the same object with its list of loop devices.
    if (g_installedMounter)
        return *g_installedMounter;
    if (!g_linuxMounter)
        g_linuxMounter = CreateLinuxDiscMounter();
    return *g_linuxMounter;
}

IDiscMounter* SetDiscMounter(IDiscMounter* mounter)
{
    QMutexLocker l(&g_mounterLock);
    return std::exchange(g_installedMounter, mounter);
}
