/*
 * Checks the disc mounter that works through udisksctl, mostly against scripted answers, so that
 * no device is needed. The first tests give raw output text to the parsers alone; the later ones
 * build a mounter over a tUDisksScript, which answers commands by prefix and keeps their arguments
 * for inspection. A command without an answer fails with exit code 1, and several tests rely on
 * that to play a refusal. The script must outlive the mounter, whose runner points back to it. One
 * test mounts a real image, built here byte by byte, and runs only when an environment variable
 * asks for it.
 */
#include "platform/DiscMounter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

namespace {

// udisksctl as a script: answers by the joined arguments (first match of a prefix), records
// every call with its arguments kept apart.
struct tUDisksScript
{
    QList<QStringList> Calls;
    // The order counts: the first matching prefix wins. A later answer for a prefix already
    // covered has to be prepended to take effect.
    QList<QPair<QString, tCommandResult>> Answers; // argument prefix -> answer

    void On(const QString& prefix, const QByteArray& out, int exit = 0, const QByteArray& errors = {})
    {
        Answers.append({prefix, {true, exit, out, errors}});
    }
    tCommandRunner Runner()
    {
        return [this](const QString& program, const QStringList& args) {
            EXPECT_EQ(program, QStringLiteral("/usr/bin/udisksctl"));
            // The call is recorded before the lookup, so commands that find no answer show up too.
            Calls.append(args);
            const QString joined = args.join(QLatin1Char(' '));
            for (const auto& a : std::as_const(Answers))
                if (joined.startsWith(a.first))
                    return a.second;
            // No answer means a command that ran and failed without a word. A test makes a step
            // fail simply by leaving its answer out.
            return tCommandResult{true, 1, {}, {}};
        };
    }
    // Shortens each call to its first two arguments, and for info also the device or drive, such
    // as "loop-setup -r" or "info -b /dev/loop5". value() gives an empty string past the end of a
    // short list, so it needs no length check.
    QStringList Verbs() const
    {
        QStringList v;
        for (const QStringList& c : Calls)
            v.append(c.value(0) + QLatin1Char(' ') + c.value(1) + (c.value(0) == QLatin1String("info") ? QLatin1Char(' ') + c.value(2) : QString()));
        return v;
    }
};

// Holds the awkward parts of this format: Size under two interfaces, a mount point with a space,
// and a second mount point on a line without a key.
const char kOpticalBlockInfo[] =
    "/org/freedesktop/UDisks2/block_devices/sr0:\n"
    "  org.freedesktop.UDisks2.Block:\n"
    "    Configuration:              []\n"
    "    CryptoBackingDevice:        '/'\n"
    "    Device:                     /dev/sr0\n"
    "    DeviceNumber:               2816\n"
    "    Drive:                      '/org/freedesktop/UDisks2/drives/HL_DT_ST_BD_RE_WH16NS40_K9OF4KB1234'\n"
    "    IdLabel:                    MY_MOVIE\n"
    "    Size:                       8536247501\n"
    "  org.freedesktop.UDisks2.Filesystem:\n"
    "    MountPoints:                /media/me/MY MOVIE\n"
    "                                /mnt/second\n"
    "    Size:                       123\n";

const char kOpticalDriveInfo[] =
    "/org/freedesktop/UDisks2/drives/HL_DT_ST_BD_RE_WH16NS40_K9OF4KB1234:\n"
    "  org.freedesktop.UDisks2.Drive:\n"
    "    MediaAvailable:             true\n"
    "    MediaRemovable:             true\n"
    "    Optical:                    true\n"
    "    OpticalBlank:               false\n";

// A loop device has no drive, which is written as '/', and this one is not mounted, so the value
// of MountPoints is blank.
const char kLoopInfo[] =
    "/org/freedesktop/UDisks2/block_devices/loop3:\n"
    "  org.freedesktop.UDisks2.Block:\n"
    "    Device:                     /dev/loop3\n"
    "    Drive:                      '/'\n"
    "    Size:                       1048576\n"
    "  org.freedesktop.UDisks2.Filesystem:\n"
    "    MountPoints:                \n"
    "  org.freedesktop.UDisks2.Loop:\n"
    "    Autoclear:                  false\n"
    "    BackingFile:                /films/a b.iso\n"
    "    SetupByUID:                 1000\n";

} // namespace

TEST(DiscMounterText, LoopSetupOutputGivesTheDevice)
{
    // The device comes without the closing stop, whether or not a line end follows. The error line
    // names the image but no device, so nothing may be taken from it.
    const struct
    {
        const char* text;
        const char* device;
    } cases[] = {
        {"Mapped file /films/a b.iso as /dev/loop0.\n", "/dev/loop0"},
        {"Mapped file /x.iso as /dev/loop12\n", "/dev/loop12"},
        {"Mapped file /x.iso as /dev/loop7.", "/dev/loop7"},
        {"Error setting up loop device for /x.iso: Not authorized\n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseLoopSetupOutput(QString::fromUtf8(c.text)), QString::fromUtf8(c.device)) << c.text;
}

TEST(DiscMounterText, MountOutputGivesTheMountPoint)
{
    const QStringList existing = {"/media/me/DISC", "/media/me/V1.0."};
    // The text alone cannot tell a closing stop from one that belongs to the label; only a look at
    // the existing folders can. "/media/me/V1.0." exists and keeps its stop, while
    // "/media/me/DISC." does not, so it is read as "/media/me/DISC".
    const auto exists = [&](const QString& p) { return existing.contains(p); };
    const struct
    {
        const char* text;
        const char* where;
    } cases[] = {
        {"Mounted /dev/loop0 at /media/me/DISC\n", "/media/me/DISC"},
        {"Mounted /dev/loop0 at /media/me/DISC.\n", "/media/me/DISC"},  // older wording ends with a stop
        {"Mounted /dev/loop0 at /media/me/V1.0.\n", "/media/me/V1.0."}, // a label that ends in a stop
        {"Error mounting /dev/loop0: GDBus.Error:org.freedesktop.UDisks2.Error.AlreadyMounted: Device /dev/loop0 is already mounted at `/media/me/DISC'.\n",
            "/media/me/DISC"},
        {"Error mounting /dev/loop0: wrong fs type\n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseMountOutput(QString::fromUtf8(c.text), exists), QString::fromUtf8(c.where)) << c.text;
}

TEST(DiscMounterText, InfoOfBlockLoopAndDrive)
{
    const tUDisksInfo sr0 = ParseUDisksInfo(QString::fromUtf8(kOpticalBlockInfo));
    EXPECT_EQ(sr0.Interfaces, QStringList({"Block", "Filesystem"}));
    EXPECT_EQ(sr0.Device, "/dev/sr0");
    // Only the last part of the object path is kept, which is the form that the info -d answers
    // below expect.
    EXPECT_EQ(sr0.Drive, "HL_DT_ST_BD_RE_WH16NS40_K9OF4KB1234");
    EXPECT_EQ(sr0.Size, 8536247501LL); // the block's size, not the file system's
    EXPECT_EQ(sr0.MountPoints, QStringList({"/media/me/MY MOVIE", "/mnt/second"}));

    const tUDisksInfo loop = ParseUDisksInfo(QString::fromUtf8(kLoopInfo));
    EXPECT_TRUE(loop.Interfaces.contains("Loop"));
    // The '/' that stands for no drive becomes an empty name, so a caller can test for it.
    EXPECT_TRUE(loop.Drive.isEmpty());
    EXPECT_TRUE(loop.MountPoints.isEmpty());
    EXPECT_EQ(loop.BackingFile, "/films/a b.iso");

    const tUDisksInfo drive = ParseUDisksInfo(QString::fromUtf8(kOpticalDriveInfo));
    EXPECT_TRUE(drive.Optical);
    EXPECT_TRUE(drive.MediaAvailable);

    const tUDisksInfo junk = ParseUDisksInfo(QStringLiteral("\x01\x02 binary\n    Size: many\n"));
    EXPECT_TRUE(junk.Interfaces.isEmpty());
    // A size that is no number stays at -1, which keeps an unknown size apart from a size of 0.
    EXPECT_EQ(junk.Size, -1);
}

TEST(DiscMounterUDisks, MountsAnImageAsOneArgumentAndTestsItsMountPoint)
{
    QTemporaryDir dir;
    // The name has a space, both kinds of quotes and a dash, so it arrives unchanged only if it is
    // passed as one argument and never put through a shell.
    const QString image = dir.path() + "/it's a \"film\" -x.iso";
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("data");
    f.close();
    tUDisksScript udisks;
    udisks.On("loop-setup", "Mapped file x as /dev/loop4.\n");
    udisks.On("mount -b /dev/loop4", "Mounted /dev/loop4 at /\n"); // the root: a real mount point
    auto m = CreateUDisksDiscMounter(udisks.Runner(), "/usr/bin/udisksctl");
    EXPECT_EQ(m->TestDrive(), -1); // nothing mounted yet
    QString error;
    ASSERT_TRUE(m->Mount(image, error)) << error.toStdString();
    // At least two calls must be there before the list is indexed below.
    ASSERT_GE(udisks.Calls.size(), 2);
    // The image is attached read-only, and udisksctl is told not to ask for a password, which
    // nobody could answer here.
    EXPECT_EQ(udisks.Calls[0], QStringList({"loop-setup", "-r", "-f", image, "--no-user-interaction"}));
    EXPECT_EQ(udisks.Calls[1], QStringList({"mount", "-b", "/dev/loop4", "--no-user-interaction"}));
    EXPECT_EQ(m->MountedImage(), image);
    EXPECT_EQ(m->MountPoint(), "/");
    EXPECT_GT(m->TestDrive(), 0);

    // Unmount lets go of our own loop device, and of nothing else.
    udisks.Calls.clear();
    udisks.On("unmount -b /dev/loop4", "Unmounted /dev/loop4.\n");
    udisks.On("loop-delete -b /dev/loop4", "");
    EXPECT_TRUE(m->Unmount(error));
    // The order matters: the loop device is in use as long as its file system is mounted, so the
    // unmount has to come first.
    EXPECT_EQ(udisks.Verbs(), QStringList({"unmount -b", "loop-delete -b"}));
    for (const QStringList& c : udisks.Calls)
        EXPECT_EQ(c.value(2), "/dev/loop4");
    EXPECT_TRUE(m->MountedImage().isEmpty());
    EXPECT_EQ(m->TestDrive(), -1);
    udisks.Calls.clear();
    EXPECT_TRUE(m->Unmount(error)); // nothing of ours left: nothing runs
    EXPECT_TRUE(udisks.Calls.isEmpty());
}

TEST(DiscMounterUDisks, RefusedAndBadImagesMountNothingAndLeaveNoLoopDevice)
{
    QTemporaryDir dir;
    const QString notAnImage = dir.path() + "/notes.iso";
    QFile f(notAnImage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("plain text, no file system");
    f.close();
    QString error;

    // A file without a file system: the loop device is set up, the mount fails, the device goes.
    tUDisksScript udisks;
    udisks.On("loop-setup", "Mapped file x as /dev/loop5.\n");
    udisks.On("info -b /dev/loop5", kLoopInfo);
    udisks.On("loop-delete -b /dev/loop5", "");
    auto m = CreateUDisksDiscMounter(udisks.Runner(), "/usr/bin/udisksctl");
    EXPECT_FALSE(m->Mount(notAnImage, error));
    // The mount has no answer and so fails. The mounter then asks whether the device is mounted
    // after all; the info shows no mount point, so the device is deleted instead of being left
    // behind.
    EXPECT_EQ(udisks.Verbs(), QStringList({"loop-setup -r", "mount -b", "info -b /dev/loop5", "loop-delete -b"}));
    EXPECT_TRUE(m->MountedImage().isEmpty());
    EXPECT_EQ(m->TestDrive(), -1);

    // Vanished or empty names run nothing at all.
    udisks.Calls.clear();
    // These names are checked before any command is run, so there is no loop device to clean up.
    EXPECT_FALSE(m->Mount(dir.path() + "/gone.iso", error));
    EXPECT_FALSE(m->Mount(QString(), error));
    EXPECT_FALSE(m->Mount(dir.path(), error)); // a folder
    EXPECT_TRUE(udisks.Calls.isEmpty());

    // udisks2 refusing (no permission, no system bus) and udisks2 missing: the error carries
    // what udisksctl said.
    tUDisksScript refusing;
    refusing.On("loop-setup", "", 1,
        "Error connecting to the udisks daemon: Could not connect: No such file or directory\n");
    auto r = CreateUDisksDiscMounter(refusing.Runner(), "/usr/bin/udisksctl");
    EXPECT_FALSE(r->Mount(notAnImage, error));
    // With no loop device set up there is nothing to mount, query or delete, so the first refusal
    // is also the last call.
    EXPECT_EQ(refusing.Calls.size(), 1);
    // The message joins the step, the exit code and the error output, which loses its line end.
    EXPECT_EQ(error, "udisksctl loop-setup refused the image (exit code 1): Error connecting to the udisks daemon: Could "
                     "not connect: No such file or directory");
    // Without a runner and a program path, Mount and InsertedDisc report failure, while Unmount
    // succeeds because nothing is mounted.
    auto none = CreateUDisksDiscMounter(tCommandRunner(), QString());
    EXPECT_FALSE(none->Mount(notAnImage, error));
    EXPECT_TRUE(none->Unmount(error));
    tInsertedDisc disc;
    EXPECT_FALSE(none->InsertedDisc("/dev/sr0", disc));
}

TEST(DiscMounterUDisks, AFailedUnmountKeepsTheOldDeviceAndTheNewImageGetsItsOwn)
{
    QTemporaryDir dir;
    for (const char* n : {"/a.iso", "/b.iso"}) {
        QFile f(dir.path() + n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    tUDisksScript udisks;
    // The prefixes reach as far as the file name, so that each image gets a loop device of its
    // own.
    udisks.On("loop-setup -r -f " + dir.path() + "/a.iso", "Mapped file a as /dev/loop1.\n");
    udisks.On("loop-setup -r -f " + dir.path() + "/b.iso", "Mapped file b as /dev/loop2.\n");
    udisks.On("mount -b /dev/loop1", "Mounted /dev/loop1 at /\n");
    udisks.On("mount -b /dev/loop2", "Mounted /dev/loop2 at /\n");
    // No unmount is scripted, so it fails, and this answer says that the device is still mounted.
    // Together they make the mounter keep it as busy.
    udisks.On("info -b /dev/loop1", "  org.freedesktop.UDisks2.Filesystem:\n    MountPoints:                /\n");
    auto m = CreateUDisksDiscMounter(udisks.Runner(), "/usr/bin/udisksctl");
    QString error;
    ASSERT_TRUE(m->Mount(dir.path() + "/a.iso", error));
    EXPECT_FALSE(m->Unmount(error)); // busy
    EXPECT_EQ(m->MountedImage(), dir.path() + "/a.iso");
    ASSERT_TRUE(m->Mount(dir.path() + "/b.iso", error));
    EXPECT_EQ(m->MountedImage(), dir.path() + "/b.iso");
    // Later both are let go, each by its own device.
    udisks.Calls.clear();
    // The prefix names no device, so this one answer lets both unmounts succeed.
    udisks.Answers.prepend({"unmount -b", {true, 0, {}, {}}});
    udisks.Answers.prepend({"loop-delete -b", {true, 0, {}, {}}});
    EXPECT_TRUE(m->Unmount(error));
    // Four calls are an unmount and a loop-delete for each of the two devices. The first goes to
    // the older device and the last to the newer one.
    EXPECT_EQ(udisks.Calls.size(), 4);
    EXPECT_EQ(udisks.Calls[0].value(2), "/dev/loop1");
    EXPECT_EQ(udisks.Calls[3].value(2), "/dev/loop2");
}

TEST(DiscMounterUDisks, OnlyAnOpticalDriveWithMediaIsAnInsertedDisc)
{
    tUDisksScript udisks;
    udisks.On("info -b /dev/sr0", kOpticalBlockInfo);
    // The start of the drive's name is enough, since answers are matched by prefix.
    udisks.On("info -d HL_DT_ST", kOpticalDriveInfo);
    udisks.On("info -b /dev/loop3", kLoopInfo);
    udisks.On("info -b /dev/sdb1",
        "  org.freedesktop.UDisks2.Block:\n    Device: /dev/sdb1\n    Drive: '/org/freedesktop/UDisks2/drives/USB_Stick'\n    Size: 100\n");
    udisks.On("info -d USB_Stick", "  org.freedesktop.UDisks2.Drive:\n    MediaAvailable: true\n    Optical: false\n");
    auto m = CreateUDisksDiscMounter(udisks.Runner(), "/usr/bin/udisksctl");
    tInsertedDisc disc;
    // This takes two questions: the block device names its drive, and the drive says whether it is
    // optical and holds media.
    ASSERT_TRUE(m->InsertedDisc("/dev/sr0", disc));
    EXPECT_EQ(disc.Device, "/dev/sr0");
    EXPECT_EQ(disc.MountPoint, "/media/me/MY MOVIE");
    EXPECT_EQ(disc.Size, 8536247501LL);
    EXPECT_FALSE(m->InsertedDisc("/dev/loop3", disc)); // our own kind of device never counts
    EXPECT_FALSE(m->InsertedDisc("/dev/sdb1", disc));  // not optical
    EXPECT_FALSE(m->InsertedDisc("/dev/sr9", disc));   // unknown
    EXPECT_FALSE(m->InsertedDisc("sr0; rm -rf /", disc));
    // an optical drive without media
    udisks.Answers.prepend({"info -d HL_DT_ST", {true, 0, QByteArray("  org.freedesktop.UDisks2.Drive:\n    MediaAvailable: false\n    Optical: true\n"), {}}});
    // The prepended answer is found before the earlier one for the same drive. The block device
    // still answers as before, so only the missing media can cause the refusal.
    EXPECT_FALSE(m->InsertedDisc("/dev/sr0", disc));
}

namespace {

// A small ISO 9660 image holding HELLO.TXT: 16 empty sectors, the volume descriptor, its
// terminator, the two path tables, the root folder and the file.
QByteArray DmSmallIsoImage(const QByteArray& text)
{
    const int S = 2048;
    // Sectors 0 to 15 are empty, 16 is the volume descriptor, 17 its terminator, 18 and 19 the
    // path tables, 20 the root folder and 21 the file, 22 in all. Fields not written below rely on
    // the zero fill. The text must fit the one sector left for it, at most 2048 bytes.
    QByteArray img(22 * S, '\0');
    auto le32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            img[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    auto be32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            img[at + i] = char((v >> (8 * (3 - i))) & 0xFF);
    };
    // ISO 9660 stores many numbers twice, first little-endian and then big-endian, so a 32-bit
    // value takes eight bytes.
    auto both32 = [&](int at, quint32 v) {
        le32(at, v);
        be32(at + 4, v);
    };
    // The value 2048, 0x0800, is written as the bytes 00 08 08 00.
    auto both16 = [&](int at, quint16 v) {
        img[at] = char(v & 0xFF);
        img[at + 1] = char(v >> 8);
        img[at + 2] = char(v >> 8);
        img[at + 3] = char(v & 0xFF);
    };
    auto fill = [&](int at, int n, char c) {
        for (int i = 0; i < n; ++i)
            img[at + i] = c;
    };
    auto put = [&](int at, const QByteArray& b) {
        for (int i = 0; i < b.size(); ++i)
            img[at + i] = b[i];
    };
    auto record = [&](int at, quint32 extent, quint32 size, bool dir, const QByteArray& name) {
        // A record has 33 fixed bytes and the name, and its length must be even, so a name of even
        // length gets one byte of padding. "HELLO.TXT;1" has 11 characters and gives 33 + 11 = 44;
        // the one-byte name of the root gives 34.
        const int len = 33 + int(name.size()) + (name.size() % 2 == 0 ? 1 : 0);
        img[at] = char(len);
        both32(at + 2, extent);
        both32(at + 10, size);
        img[at + 18] = char(126); // 2026
        img[at + 19] = 1;
        img[at + 20] = 1;
        // The value 2 marks the record as a folder; without it the root would be read as a file.
        img[at + 25] = char(dir ? 2 : 0);
        both16(at + 28, 1);
        img[at + 32] = char(name.size());
        put(at + 33, name);
        return len;
    };
    const int pvd = 16 * S;
    img[pvd] = 1;
    put(pvd + 1, "CD001");
    img[pvd + 6] = 1;
    fill(pvd + 8, 32, ' ');
    fill(pvd + 40, 32, ' ');
    put(pvd + 40, "TGXTEST");
    // The volume size in sectors must agree with the 22 sectors allocated above.
    both32(pvd + 80, 22);
    both16(pvd + 120, 1);
    both16(pvd + 124, 1);
    both16(pvd + 128, S);
    // The path table holds one entry for the root: 8 fixed bytes, a name of one byte and one byte
    // of padding make 10.
    both32(pvd + 132, 10);
    // Each table's sector number is stored only once, in the byte order of the table it points to.
    le32(pvd + 140, 18);
    be32(pvd + 148, 19);
    // The root's record takes 34 bytes, 156 to 189, so the text fields filled with spaces start at
    // 190.
    record(pvd + 156, 20, S, true, QByteArray(1, '\0'));
    fill(pvd + 190, 813 - 190, ' ');
    // Four dates of 17 bytes each, 16 digits and a zone byte, which is why the offsets lie 17
    // apart. All digits '0' with a zero zone mean that no date is given.
    for (int d : {813, 830, 847, 864}) {
        fill(pvd + d, 16, '0');
        img[pvd + d + 16] = 0;
    }
    img[pvd + 881] = 1;
    const int term = 17 * S;
    img[term] = char(255);
    put(term + 1, "CD001");
    img[term + 6] = 1;
    for (int t : {18, 19}) {
        const int at = t * S;
        img[at] = 1;
        if (t == 18)
            le32(at + 2, 20);
        else
            be32(at + 2, 20);
        // The parent number takes two bytes at offset 6. Its low byte comes first in the
        // little-endian table and second in the big-endian one, hence 6 or 7.
        img[at + (t == 18 ? 6 : 7)] = 1; // parent: the root itself
    }
    int at = 20 * S;
    at += record(at, 20, S, true, QByteArray(1, '\0'));
    // A folder begins with a record for itself, named by a 0 byte, and one for its parent, named
    // by a 1 byte. The root is its own parent, so both point to sector 20.
    at += record(at, 20, S, true, QByteArray(1, '\1'));
    record(at, 21, quint32(text.size()), false, "HELLO.TXT;1");
    put(21 * S, text);
    return img;
}

} // namespace

// Needs udisks2 and a logged-in desktop user: TGX_TEST_UDISKS=1 runs it.
TEST(DiscMounterUDisksDesktop, MountsASmallImageAndReadsAFileFromIt)
{
    if (qEnvironmentVariable("TGX_TEST_UDISKS") != "1")
        GTEST_SKIP() << "set TGX_TEST_UDISKS=1 on a desktop with udisks2";
    QTemporaryDir dir;
    const QString iso = dir.path() + "/small image.iso";
    QFile f(iso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(DmSmallIsoImage("hello from the image\n"));
    f.close();
    auto m = CreateLinuxDiscMounter();
    QString error;
    ASSERT_TRUE(m->Mount(iso, error)) << error.toStdString();
    EXPECT_EQ(m->MountedImage(), iso);
    EXPECT_GT(m->TestDrive(), 0);
    const QDir root(m->MountPoint());
    QString name;
    // The system may show the name in lower case and without the ";1", so it is looked up by its
    // start, whatever the case.
    for (const QString& e : root.entryList(QDir::Files))
        if (e.startsWith("hello", Qt::CaseInsensitive))
            name = e;
    QFile hello(root.filePath(name));
    // EXPECT instead of ASSERT: the test goes on after a failure, so the unmount below still runs
    // and no image stays mounted on the desktop.
    EXPECT_TRUE(hello.open(QIODevice::ReadOnly)) << root.path().toStdString();
    EXPECT_EQ(hello.readAll(), QByteArray("hello from the image\n"));
    // An open file would keep the file system busy and make the unmount fail.
    hello.close();
    EXPECT_TRUE(m->Unmount(error)) << error.toStdString();
    EXPECT_EQ(m->TestDrive(), -1);
}

TEST(DiscMounterUDisks, AMountPointThatIsNoneOrHasGoneReadsNothing)
{
    QTemporaryDir dir;
    const QString image = dir.path() + "/a.iso";
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const QString folder = dir.path() + "/mnt";
    ASSERT_TRUE(QDir().mkpath(folder));
    tUDisksScript udisks;
    udisks.On("loop-setup", "Mapped file a as /dev/loop6.\n");
    // The reported folder exists, so it is taken as the mount point although nothing is mounted on
    // it. TestDrive then has to tell a mount from an ordinary folder; a check for existence alone
    // would pass here.
    udisks.On("mount -b /dev/loop6", ("Mounted /dev/loop6 at " + folder + "\n").toUtf8());
    auto m = CreateUDisksDiscMounter(udisks.Runner(), "/usr/bin/udisksctl");
    QString error;
    ASSERT_TRUE(m->Mount(image, error));
    EXPECT_EQ(m->MountPoint(), folder);
    EXPECT_EQ(m->TestDrive(), -1); // a plain folder, nothing mounted on it
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_EQ(m->TestDrive(), -1); // gone
}
