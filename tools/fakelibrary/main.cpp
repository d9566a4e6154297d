// fakelibrary: writes a fake media library for tests and benchmarks, or the demo library.
//   fakelibrary --out DIR [--titles N] [--music N] [--seed S] [--loc-prefix TEXT] [--no-noise]
//               [--demo [--photos DIR] [--media-cache DIR]]
#include "tools/fakelibrary/DemoContent.h"
#include "tools/fakelibrary/FakeLibrary.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>

// Turns the command line into one options struct, has the library written from it, and prints the
// counts to stdout. With --demo a second pass follows, which takes the demo data returned by the
// first, so the two calls can't be swapped. Messages about problems go to stderr, apart from the
// counts.
int main(int argc, char** argv)
{
    // No window is ever opened: the pictures of the demo are drawn offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin in this constructor, so the variable has to be set before it. A
    // value already in the environment wins.
    QGuiApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription("Writes a fake media library with My Movies title documents.");
    p.addHelpOption();
    p.addOption({"out", "Folder to write into.", "dir"});
    p.addOption({"titles", "Number of title folders (default 40).", "n", "40"});
    p.addOption({"music", "Number of music albums (default 0).", "n", "0"});
    p.addOption({"seed", "Random seed (default 1).", "s", "1"});
    p.addOption({"loc-prefix", "Text put before library-relative locations in documents.", "text"});
    p.addOption({"no-noise", "Leave out empty, recycle-bin and hidden folders."});
    p.addOption({"demo", "The demo library: made-up titles with pictures, playable clips, tagged music and photos "
                         "(clips and music need the ffmpeg program)."});
    p.addOption({"photos", "Demo: folder for the cast and crew photos (the program folder's Photos).", "dir"});
    p.addOption({"media-cache", "Demo: folder of clips and tracks encoded before, taken instead of encoding them again "
                                "(and kept there when encoded).",
        "dir"});
    // Prints the help or an unknown-option error and ends the process itself, so the code below
    // sees only options declared above.
    p.process(app);
    if (!p.isSet("out")) {
        std::fprintf(stderr, "fakelibrary: --out is required\n");
        return 2;
    }
    FakeLibrary::Options o;
    o.out = p.value("out");
    // The default 40 applies only when the option is absent; text that is no number, as in
    // "--titles abc", gives 0.
    o.titles = p.value("titles").toInt();
    o.music = p.value("music").toInt();
    o.seed = p.value("seed").toUInt();
    o.locPrefix = p.value("loc-prefix");
    o.noise = !p.isSet("no-noise");
    o.demo = p.isSet("demo");
    o.photos = p.value("photos");
    const FakeLibrary::Stats s = FakeLibrary::Generate(o);
    std::printf("folders=%d files=%d documents=%d\n", s.folders, s.files, s.documents);
    if (o.demo) {
        // Without --media-cache the second argument is an empty string.
        const FakeLibrary::DemoResult d = FakeLibrary::WriteDemoContent(s.demo, p.value("media-cache"));
        std::printf("pictures=%d clips=%d tracks=%d\n", d.pictures, d.clips, d.tracks);
        // Problems listed here leave the exit code at 0.
        for (const QString& problem : d.problems)
            std::fprintf(stderr, "fakelibrary: %s\n", qPrintable(problem));
    }
    return 0;
}
