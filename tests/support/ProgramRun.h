#pragma once
// One real run of the TGX program for a test: a temporary program folder with the built
// program files, its own runtime folder (window endpoints and mailslots), the offscreen
// platform, optionally a generated library reached as M:\Movies\ through PathMap.ini, and
// the configuration the test writes. Helpers read its logs, grab its window and post keys
// the way a person would (one at a time, each once the screen is still again).
#include "platform/WindowRegistry.h"
#include "tests/support/ScopedSleeps.h"
#include "tests/support/TempDir.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

class TgxProgramRun
{
public:
    TestProgramDir dir;
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QProcess tgx;
    // The program started: the built TGX unless the test names another (a copy of it in the
    // program folder); a launcher ("setpriv", "ip netns exec", their options) starts it when
    // given, the program and its arguments following.
    QString program;
    QStringList launcher;

private:
    QByteArray oldRuntime_ = qgetenv("XDG_RUNTIME_DIR"); // restored when the run goes
    ScopedSleeps realSleeps_{false};                     // the waits for the program sleep

public:
    TgxProgramRun();
    ~TgxProgramRun(); // kills a program still running, restores the environment
    TgxProgramRun(const TgxProgramRun&) = delete;
    TgxProgramRun& operator=(const TgxProgramRun&) = delete;

    // The start of every configuration: no privacy notice, no controller.
    static QByteArray BaseConfig();
    // The movie folder M:\Movies\ with the automatic scan of its documents.
    static QByteArray LibraryConfig();
    // TGX.cfg: BaseConfig(), the given sections ("[Section]\r\nKey=Value\r\n\r\n") and the
    // logging section with the given lines.
    void WriteConfig(const QByteArray& sections = {}, const QByteArray& logging = "DebugLogging=True\r\n") const;
    // tools/fakelibrary into <program folder>/Media (movies under Media/Movies, mapped to
    // M:\Movies); false when the generator fails.
    bool GenerateLibrary(int titles, const QStringList& extra = {});

    bool Start(const QStringList& args = {});
    // The main window of the running program (0 when it did not appear in time). The bounds
    // here are generous: they cost nothing when the program is quick, and a loaded machine
    // (a parallel build on every core, a sanitizer build) makes a start or an end take a minute.
    HWND Window(int timeoutMs = 60000);
    // Closes the window and waits for the program's end; true when it ended with code 0.
    bool Stop(HWND window, int timeoutMs = 60000);

    QString DebugLog() const; // Logs/DebugLog_Startup.txt
    QString PerfLog() const;  // the start-up performance log
    QString SyncLog() const;  // the newest Logs/DebugLog_<date>.txt
    // The error log and every log of the Logs folder, one after another.
    QString AllLogs() const;
    qint64 FileSize(const QString& relative) const;

    // The debug logs of the plays (Logs/DebugLog_PlayClick_*.txt), one after another.
    QString PlayLog() const;
    // Waits for the return from the plays-th play (its log's end line, then the return; the
    // start itself takes seconds): a stand-in that plays in mpv's place gives the screen back
    // as it ends, a configured player's break is ended with Back. True once the play's log holds
    // the return.
    bool BackFromPlayer(HWND window, int plays = 1) const;

    // The starts of the stub player that stands for every video player and the desktop's
    // opener (StubBin/ on the program's search path: xdg-open, vlc, mpv): per start its file
    // name and arguments, tab-separated (mpv's log-file option left out).
    QStringList PlayerStarts() const;

    // Lines of a text file without the final empty one.
    static QStringList Lines(const QString& file);
};

// A named control of the running program as its window describes it.
struct tDescribedControl
{
    double X = 0, Y = 0, W = 0, H = 0, Opacity = 0; // place in its parent, size, opacity on screen
    bool Shown = false;
    QString Text;  // of labels (line breaks and tabs as \n and \t)
    QString Color; // of labels' text, #AARRGGBB
};
// The window's named controls by name (empty when the window gave no description).
QMap<QString, tDescribedControl> DescribeControls(HWND window);
// Two places, sizes or opacities of described controls within 1.5 of each other.
inline bool Near(double a, double b) { return std::abs(a - b) < 1.5; }

// The texts the window shows and where, in the 1920 x 1080 scene: per named label, the box its
// drawn text takes (cut by clipping parents; texts under an opaque panel, hidden or
// transparent ones left out).
QMap<QString, QRectF> DescribeTexts(HWND window);
// What is wrong with the texts on screen: pairs of text boxes that overlap (by more than
// Slack units both ways) and texts outside the title-safe area (5 % of each edge), one line
// each; empty when the screen reads cleanly. Ignored names are left out of both checks.
QStringList TextLayoutFaults(const QMap<QString, QRectF>& texts, const QStringList& ignored = {}, double slack = 2);

// What the picture of the screen shows against its texts (their boxes as DescribeTexts gives
// them, in the 1920 x 1080 scene): a line of the picture (the edge of a frame or a panel, a
// rule) that runs through a text's box, and a text whose ink stands out from what lies under
// it by less than MinContrast (the contrast ratio of the two relative luminances, as for web
// content: 4.5 for text that must be read). One line per fault; Ignored names are left out.
QStringList TextLineAndContrastFaults(const QImage& shot, const QMap<QString, QRectF>& texts, double minContrast = 4.5,
    const QStringList& ignored = {});
// The contrast ratio of two colours (1 to 21).
double ContrastRatio(QRgb a, QRgb b);

// The audio files below a music folder that a music scan takes (a folder holding "tgx.dna"
// is skipped).
int ScannedAudioFiles(const QString& musicFolder);

// Lines of LOG matching the regular expression PATTERN, in order.
QStringList MatchingLines(const QString& log, const QString& pattern);

QImage GrabWindowImage(HWND window);
// A square cover picture as a real JPEG: a colour of its own for N and N written on it.
QByteArray NumberedCoverJpeg(int n, int size, int fontPixels);
// Saves a screenshot beside the test program (screenshots/NAME.png) to be looked at.
void KeepScreenshot(const QImage& shot, const QString& name);
// Share of differing pixels of two grabs within the rows [top, bottom) of the 1920 x 1080
// scene, which the window shows scaled and centred; 1 for pictures of different sizes.
double ScreenDifference(const QImage& a, const QImage& b, double top = 0, double bottom = 1080);
// What the window shows once it stopped changing: the same picture four times, 100 ms apart,
// or, where a time or a clock runs, four pictures that differ only inside one line's box, two
// of them in a row the same and the window's controls, texts aside, unchanged meanwhile. Only
// the scene's rows from TOP down have to be still (below a top bar where an activity icon
// turns for as long as a sync runs).
QImage SettledScreen(HWND window, double top = 0);
// Waits until the program handles no other key, posts KEY, waits until the program logged
// receiving it, until UNTIL holds (when given), until the program has handled it and the
// screen is still again.
QImage PressKey(const TgxProgramRun& run, HWND window, int key, const std::function<bool(const QImage&)>& until = {});
// Starts the program in music mode and waits until its music menu is on screen and still:
// the window, or 0 (with a test failure naming the logs) when it did not get there.
HWND StartInMusicMenu(TgxProgramRun& run);
// From the music menu: into the album carousel, the first album's panel, and its "play" line;
// true once the now-playing screen shows the album's first song.
bool PlayFirstAlbum(const TgxProgramRun& run, HWND window);
