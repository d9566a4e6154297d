#include "tests/support/ProgramRun.h"

#include "frontend/shell/TGX_Program.h"
#include "platform/ProgramVersion.h"
#include "platform/Pump.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/support/BuildTree.h"
#include "tests/support/ProgramWindow.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cstring>

namespace {

void CopyTree(const QString& from, const QString& to)
{
    for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + fi.fileName();
        if (fi.isDir()) {
            QDir().mkpath(target);
            CopyTree(fi.filePath(), target);
        } else {
            QFile::copy(fi.filePath(), target);
        }
    }
}

// The files of FOLDER whose names start with PREFIX and end with SUFFIX (case aside, as a
// QDir name filter "PREFIX*SUFFIX" takes them), in SORT order. The logs are listed in wait
// loops many times a second: a name filter would build and compile a regular expression for
// every listing.
QStringList LogFiles(const QString& folder, QLatin1StringView prefix, QLatin1StringView suffix, QDir::SortFlags sort = QDir::NoSort)
{
    QStringList names = QDir(folder).entryList(QDir::Files, sort);
    names.removeIf([&](const QString& name) {
        return name.size() < prefix.size() + suffix.size() || !name.startsWith(prefix, Qt::CaseInsensitive) ||
            !name.endsWith(suffix, Qt::CaseInsensitive);
    });
    return names;
}

} // namespace

TgxProgramRun::TgxProgramRun()
{
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("TGX_PROGRAM_DIR", dir.path());
    env.insert("TGX_REGISTRY_ROOT", qEnvironmentVariable("TGX_REGISTRY_ROOT"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Players and the desktop's opener are the stub player, which writes down its starts.
    const QString bin = dir.path() + "StubBin";
    QDir().mkpath(bin);
    for (const char* name : {"xdg-open", "vlc"})
        QFile::link(BuildTreeFile("tests/tgx-stubplayer"), bin + "/" + name);
    env.insert("PATH", bin + ":" + env.value("PATH"));
    env.insert("TGX_STUBPLAYER_LOG", dir.path() + "StubPlayer.log");
    // The program under test finds no system bus: no choice of its exit panel can put this
    // machine to sleep or shut it down.
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + runtime.path() + "/no-system-bus");
    CopyTree(BuildTreeFile("programfiles"), dir.path());
    WriteConfig();
}

TgxProgramRun::~TgxProgramRun()
{
    if (tgx.state() != QProcess::NotRunning) {
        tgx.kill();
        tgx.waitForFinished(5000);
    }
    qputenv("XDG_RUNTIME_DIR", oldRuntime_);
}

QByteArray TgxProgramRun::BaseConfig()
{
    return "[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n"
           "[Tanager Hubkeeper Settings]\r\nUseQHB=False\r\n\r\n";
}

QByteArray TgxProgramRun::LibraryConfig()
{
    return "[Movie Folders]\r\nMovieFolder_1=M:\\Movies\\\r\n\r\n"
           "[Movie Library Scanning]\r\nAutoScan=True\r\nProcessMyMoviesXML=True\r\n\r\n";
}

void TgxProgramRun::WriteConfig(const QByteArray& sections, const QByteArray& logging) const
{
    dir.write("TGX.cfg", BaseConfig() + sections + "[Startup & Logging Options]\r\n" + logging + "\r\n");
}

bool TgxProgramRun::GenerateLibrary(int titles, const QStringList& extra)
{
    QProcess gen;
    gen.start(BuildTreeFile("tools/fakelibrary/fakelibrary"),
        QStringList{"--out", dir.file("Media"), "--titles", QString::number(titles), "--no-noise"} + extra);
    if (!gen.waitForFinished(60000) || gen.exitStatus() != QProcess::NormalExit || gen.exitCode() != 0)
        return false;
    dir.write("PathMap.ini", ("M:\\Movies=" + dir.file("Media/Movies") + "\n").toUtf8());
    return true;
}

bool TgxProgramRun::Start(const QStringList& args)
{
    tgx.setProcessEnvironment(env);
    if (launcher.isEmpty())
        tgx.start(BuildTreeFile("programs/TGX"), args);
    else
        tgx.start(launcher.first(), launcher.mid(1) + QStringList{BuildTreeFile("programs/TGX")} + args);
    return tgx.waitForStarted(5000);
}

HWND TgxProgramRun::Window(int timeoutMs)
{
    AppVersion();
    return WaitForProgWindow(kMainWindowClass, MakeWindowName(), timeoutMs);
}

bool TgxProgramRun::Stop(HWND window, int timeoutMs)
{
    // A busy program may answer the close request after the endpoint has stopped waiting for
    // the answer; the request has reached it all the same. What counts is the program's end.
    if (!CloseProgWindow(window) && tgx.state() == QProcess::NotRunning)
        return false;
    return tgx.waitForFinished(timeoutMs) && tgx.exitStatus() == QProcess::NormalExit && tgx.exitCode() == 0;
}

QString TgxProgramRun::DebugLog() const { return QString::fromUtf8(dir.read("Logs/DebugLog_Startup.txt")); }

QString TgxProgramRun::PerfLog() const
{
    const QStringList logs = LogFiles(dir.file("Logs"), QLatin1StringView("Startup Performance Log_"), QLatin1StringView(".txt"));
    return logs.isEmpty() ? QString() : QString::fromUtf8(dir.read("Logs/" + logs.first()));
}

QString TgxProgramRun::SyncLog() const
{
    const QStringList logs = LogFiles(dir.file("Logs"), QLatin1StringView("DebugLog_2"), QLatin1StringView(".txt"), QDir::Time);
    return logs.isEmpty() ? QString() : QString::fromUtf8(dir.read("Logs/" + logs.first()));
}

QString TgxProgramRun::AllLogs() const
{
    QString all = QString::fromUtf8(dir.read("TGX_ErrorLog.txt"));
    for (const QString& name : LogFiles(dir.file("Logs"), QLatin1StringView(""), QLatin1StringView(".txt")))
        all += QString::fromUtf8(dir.read("Logs/" + name));
    return all;
}

qint64 TgxProgramRun::FileSize(const QString& relative) const { return QFileInfo(dir.file(relative)).size(); }

QStringList TgxProgramRun::Lines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QMap<QString, tDescribedControl> DescribeControls(HWND window)
{
    QMap<QString, tDescribedControl> out;
    for (const QString& line : QString::fromUtf8(DescribeProgWindow(window)).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('\t');
        if (f.size() < 7)
            continue;
        out[f[0]] = {f[1].toDouble(), f[2].toDouble(), f[3].toDouble(), f[4].toDouble(), f[5].toDouble(), f[6] == "1",
            f.size() > 7 ? f[7] : QString(), f.size() > 8 ? f[8] : QString()};
    }
    return out;
}

QMap<QString, QRectF> DescribeTexts(HWND window)
{
    QMap<QString, QRectF> out;
    for (const QString& line : QString::fromUtf8(DescribeProgWindow(window)).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('\t');
        if (f.size() == 6 && f[0] == QLatin1String("@Text"))
            out[f[1]] = QRectF(f[2].toDouble(), f[3].toDouble(), f[4].toDouble(), f[5].toDouble());
    }
    return out;
}

QStringList TextLayoutFaults(const QMap<QString, QRectF>& texts, const QStringList& ignored, double slack)
{
    QStringList faults;
    const QRectF safe(1920 * 0.05, 1080 * 0.05, 1920 * 0.9, 1080 * 0.9);
    auto show = [](const QRectF& r) {
        return QStringLiteral("(%1,%2 %3x%4)").arg(r.x(), 0, 'f', 0).arg(r.y(), 0, 'f', 0).arg(r.width(), 0, 'f', 0).arg(r.height(), 0, 'f', 0);
    };
    QList<QPair<QString, QRectF>> list;
    for (auto it = texts.begin(); it != texts.end(); ++it)
        if (!ignored.contains(it.key()))
            list.append({it.key(), it.value()});
    for (int i = 0; i < list.size(); ++i) {
        const QRectF& a = list[i].second;
        // Line boxes take the font's whole height (leading and descent): a few units of slack.
        if (!safe.adjusted(-4, -4, 4, 4).contains(a))
            faults << list[i].first + QStringLiteral(" outside the title-safe area ") + show(a);
        for (int j = i + 1; j < list.size(); ++j) {
            const QRectF both = a & list[j].second;
            if (both.width() > slack && both.height() > slack)
                faults << list[i].first + QStringLiteral(" ") + show(a) + QStringLiteral(" overlaps ") + list[j].first +
                        QStringLiteral(" ") + show(list[j].second);
        }
    }
    return faults;
}

int ScannedAudioFiles(const QString& musicFolder)
{
    int n = 0;
    QDirIterator it(musicFolder, {"*.mp3", "*.flac"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        n += !QFileInfo::exists(QFileInfo(it.next()).absolutePath() + "/tgx.dna");
    return n;
}

QStringList MatchingLines(const QString& log, const QString& pattern)
{
    QStringList out;
    const QRegularExpression re(pattern);
    // Lines end with "\n" or "\r\n": cut at each '\n' and drop one '\r' before it.
    for (qsizetype from = 0;;) {
        const qsizetype end = log.indexOf(QLatin1Char('\n'), from);
        QString line = log.mid(from, end < 0 ? -1 : end - from);
        if (end >= 0 && line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (re.match(line).hasMatch())
            out << line;
        if (end < 0)
            break;
        from = end + 1;
    }
    return out;
}

QByteArray NumberedCoverJpeg(int n, int size, int fontPixels)
{
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((n * 47) % 360, 190, 110 + (n * 29) % 140));
    QPainter p(&img);
    p.setPen(Qt::white);
    QFont f("Arial");
    f.setPixelSize(fontPixels);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, QString::number(n));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 90);
    return bytes;
}

QImage GrabWindowImage(HWND window)
{
    return GrabProgWindow(window);
}

void KeepScreenshot(const QImage& shot, const QString& name)
{
    const QString keep = qEnvironmentVariable("TGX_SCREENSHOT_DIR", QCoreApplication::applicationDirPath() + "/screenshots") +
        "/" + name + ".png";
    QDir().mkpath(QFileInfo(keep).path());
    // Qt maps a PNG quality of 80 to 89 to zlib's fastest level that still compresses: a step
    // of a walk keeps a screenshot, and the default level took longer than the step's grabs.
    shot.save(keep, "PNG", 85);
}

namespace {

// Compares rows of two pictures of one 32-bit format by their words, as QImage::pixel tells
// their colours apart: equal words are equal colours, and in an RGB32 picture the top byte is
// no part of the colour. Pictures of other formats (or of two formats) are asked pixel by pixel.
class tRowComparer
{
public:
    tRowComparer(const QImage& a, const QImage& b)
        : a_(a), b_(b), words_(a.format() == b.format() && a.depth() == 32 && b.depth() == 32),
          mask_(a.format() == QImage::Format_RGB32 ? 0x00FFFFFFu : 0xFFFFFFFFu),
          exact_(a.format() == QImage::Format_RGB32 || a.format() == QImage::Format_ARGB32)
    {
    }
    // Whether row Y of both pictures is the same byte for byte (false when it is not looked
    // at by words).
    bool SameRow(int y) const
    {
        return words_ && y >= 0 && y < a_.height() && std::memcmp(a_.constScanLine(y), b_.constScanLine(y), size_t(a_.width()) * 4) == 0;
    }
    bool Differ(int x, int y) const
    {
        if (!words_ || y < 0 || y >= a_.height() || x < 0 || x >= a_.width())
            return a_.pixel(x, y) != b_.pixel(x, y);
        const quint32 wa = reinterpret_cast<const quint32*>(a_.constScanLine(y))[x];
        const quint32 wb = reinterpret_cast<const quint32*>(b_.constScanLine(y))[x];
        if (((wa ^ wb) & mask_) == 0)
            return false;
        return exact_ || a_.pixel(x, y) != b_.pixel(x, y);
    }

private:
    const QImage &a_, &b_;
    const bool words_;
    const quint32 mask_;
    const bool exact_; // a difference of words is one of colours
};

} // namespace

double ScreenDifference(const QImage& a, const QImage& b, double top, double bottom)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    const double scale = std::min(a.width() / 1920.0, a.height() / 1080.0);
    const double y0 = (a.height() - 1080 * scale) / 2;
    const tRowComparer rows(a, b);
    const int perRow = (a.width() + 1) / 2;
    int differ = 0, all = 0;
    for (int y = int(y0 + top * scale); y < int(y0 + bottom * scale); y += 2) {
        all += perRow;
        if (rows.SameRow(y))
            continue;
        for (int x = 0; x < a.width(); x += 2)
            differ += rows.Differ(x, y);
    }
    return all ? double(differ) / all : 0;
}

namespace {

// Two grabs of the same size that differ only inside one box no larger than a line of text
// (240 x 60 pixels of the 1920 x 1080 scene): a running time or a clock, which a loaded
// machine cannot grab four times between two of its ticks. The box that differs is added to
// AREA, so that the boxes of several pairs together still have to fit one line. Rows above
// FROMROW of the grabs are not looked at.
bool OnlyALineDiffers(const QImage& a, const QImage& b, int fromRow, QRect& area)
{
    if (a.isNull() || a.size() != b.size() || a.format() != b.format())
        return false;
    QRect box;
    const tRowComparer rows(a, b);
    for (int y = std::max(0, fromRow); y < a.height(); ++y) {
        const uchar* ra = a.constScanLine(y);
        const uchar* rb = b.constScanLine(y);
        if (std::memcmp(ra, rb, size_t(a.bytesPerLine())) == 0)
            continue;
        // The row's first and last differing pixels bound what differs in it.
        int first = 0, last = a.width() - 1;
        while (first <= last && !rows.Differ(first, y))
            ++first;
        while (last > first && !rows.Differ(last, y))
            --last;
        if (first <= last)
            box |= QRect(first, y, last - first + 1, 1);
    }
    const QRect all = area | box;
    const double scale = std::min(a.width() / 1920.0, a.height() / 1080.0);
    if (all.width() > 240 * scale || all.height() > 60 * scale)
        return false;
    area = all;
    return true;
}

// The window's description without the labels' texts: whether a key is being handled, which
// row has the keys, and every named control's place, size, opacity and visibility.
QByteArray LayoutWithoutTexts(HWND window)
{
    QByteArray out;
    for (const QByteArray& line : DescribeProgWindow(window).split('\n'))
        out += line.split('\t').mid(0, 7).join('\t') + '\n';
    return out;
}

} // namespace

QImage SettledScreen(HWND window, double top)
{
    // Still: the same picture four times, 100 ms apart. Where a time or a clock runs, four
    // pictures count as still when they differ only inside one line's box, two of them in a
    // row are the same (an animation changes between every two grabs) and nothing but texts
    // changed in the window's description from the first equal pair to the last grab (a fade
    // or a move changes opacities or places). Only the scene's rows from TOP down count.
    QImage last = GrabWindowImage(window);
    const double scale = std::min(last.width() / 1920.0, last.height() / 1080.0);
    const int fromRow = int((last.height() - 1080 * scale) / 2 + top * scale);
    int same = 0, ticking = 0;
    QRect tickArea;
    QByteArray layout;
    WaitUntil(
        [&] {
            QThread::msleep(100);
            const QImage now = GrabWindowImage(window);
            if (!now.isNull() && ScreenDifference(now, last, top) == 0) {
                if (same++ + ticking == 0)
                    layout = LayoutWithoutTexts(window);
            } else if (same + ticking > 0 && OnlyALineDiffers(now, last, fromRow, tickArea)) {
                ++ticking;
            } else {
                same = ticking = 0;
                tickArea = QRect();
            }
            last = now;
            if (same >= 3)
                return true;
            if (same >= 1 && same + ticking >= 3) {
                if (LayoutWithoutTexts(window) == layout)
                    return true;
                same = ticking = 0;
                tickArea = QRect();
            }
            return false;
        },
        0, 20000);
    return last;
}

QImage PressKey(const TgxProgramRun& run, HWND window, int key, const std::function<bool(const QImage&)>& until)
{
    const QString received = "Received key " + QString::number(key);
    const int before = run.AllLogs().count(received);
    // A key that comes while another is still being handled is dropped: wait for the program.
    EXPECT_TRUE(WaitUntil([&] { return DescribeProgWindow(window).startsWith("KeyBusy\t0\n"); }, 20, 60000))
        << "the program stayed busy with an earlier key";
    EXPECT_TRUE(PostKeyToProgWindow(window, key));
    EXPECT_TRUE(WaitUntil([&] { return run.AllLogs().count(received) > before; }, 10, 30000)) << key;
    if (until && !WaitUntil([&] { return until(GrabWindowImage(window)); }, 50, 15000)) {
        // What the screen showed instead, for a look.
        const QString shot = QStringLiteral("failed-wait-after-key-%1").arg(key);
        KeepScreenshot(GrabWindowImage(window), shot);
        ADD_FAILURE() << "the screen did not show what was awaited after key " << key << " (see " << shot.toStdString()
                      << ".png)";
    }
    // Until the key has been handled whole and the screen is still.
    auto idle = [&] { return DescribeProgWindow(window).startsWith("KeyBusy\t0\n"); };
    QImage settled;
    for (int round = 0; round < 5; ++round) {
        EXPECT_TRUE(WaitUntil(idle, 20, 30000)) << "the program stayed busy with key " << key;
        settled = SettledScreen(window);
        if (idle())
            break;
    }
    return settled;
}

HWND StartInMusicMenu(TgxProgramRun& run)
{
    if (!run.Start({"-Music"})) {
        ADD_FAILURE() << "the program did not start";
        return 0;
    }
    const HWND window = run.Window();
    if (!window) {
        ADD_FAILURE() << "no program window";
        return 0;
    }
    if (!WaitUntil([&] { return DescribeControls(window).value("MusicMenu_Label_1_Albums").Shown; }, 50, 60000)) {
        ADD_FAILURE() << "no music menu\n"
                      << run.AllLogs().toStdString();
        return 0;
    }
    SettledScreen(window);
    return window;
}

bool PlayFirstAlbum(const TgxProgramRun& run, HWND window)
{
    PressKey(run, window, vk::VK_DOWN);
    PressKey(run, window, vk::VK_RETURN);
    if (!DescribeControls(window).value("Music_Image_AlbumBG").Shown) {
        ADD_FAILURE() << "no album panel\n"
                      << run.AllLogs().toStdString();
        return false;
    }
    // the play starts while the panel fades: the key is only posted
    PostKeyToProgWindow(window, vk::VK_RETURN);
    auto c = [&] { return DescribeControls(window).value("MusicNP_Label_TrackName"); };
    if (!WaitUntil([&] { return c().Shown && !c().Text.isEmpty(); }, 50, 60000)) {
        ADD_FAILURE() << "no now-playing screen\n"
                      << run.AllLogs().toStdString();
        return false;
    }
    return true;
}

QString TgxProgramRun::PlayLog() const
{
    QString all;
    for (const QString& f : LogFiles(dir.file("Logs"), QLatin1StringView("DebugLog_PlayClick_"), QLatin1StringView(".txt"), QDir::Name))
        all += QString::fromUtf8(dir.read("Logs/" + f));
    return all;
}

bool TgxProgramRun::BackFromPlayer(HWND window, int plays) const
{
    const QString end = "END OF PLAYCLICK DEBUG LOG", back = "Focused has returned to TGX";
    if (!WaitUntil([&] { return PlayLog().count(end) >= plays; }, 20, 60000))
        return false;
    const int returns = PlayLog().count(back);
    PostKeyToProgWindow(window, vk::VK_BACK);
    return WaitUntil([&] { return PlayLog().count(back) > returns; }, 20, 30000);
}

QStringList TgxProgramRun::PlayerStarts() const
{
    return Lines(dir.path() + "StubPlayer.log");
}
