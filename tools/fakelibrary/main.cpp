// fakelibrary: writes a fake media library for tests and benchmarks.
//   fakelibrary --out DIR [--titles N] [--music N] [--seed S] [--loc-prefix TEXT] [--no-noise]
#include "tools/fakelibrary/FakeLibrary.h"
#include <QCoreApplication>
#include <QCommandLineParser>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription("Writes a fake media library with My Movies title documents.");
    p.addHelpOption();
    p.addOption({"out", "Folder to write into.", "dir"});
    p.addOption({"titles", "Number of title folders (default 40).", "n", "40"});
    p.addOption({"music", "Number of music albums (default 0).", "n", "0"});
    p.addOption({"seed", "Random seed (default 1).", "s", "1"});
    p.addOption({"loc-prefix", "Text put before library-relative locations in documents.", "text"});
    p.addOption({"no-noise", "Leave out empty, recycle-bin and hidden folders."});
    p.process(app);
    if (!p.isSet("out")) {
        std::fprintf(stderr, "fakelibrary: --out is required\n");
        return 2;
    }
    FakeLibrary::Options o;
    o.out = p.value("out");
    o.titles = p.value("titles").toInt();
    o.music = p.value("music").toInt();
    o.seed = p.value("seed").toUInt();
    o.locPrefix = p.value("loc-prefix");
    o.noise = !p.isSet("no-noise");
    const FakeLibrary::Stats s = FakeLibrary::Generate(o);
    std::printf("folders=%d files=%d documents=%d\n", s.folders, s.files, s.documents);
    return 0;
}
