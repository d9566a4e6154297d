// Entry point of QHB: the controller, with its window when a display is reachable and
// "--headless" is not given, else without one.
#include "controller/server/QHB_Headless.h"
#include "controller/ui/QHB_WindowProgram.h"
#include "platform/MemoryRelease.h"
#include "platform/ProgramVersion.h"
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    ShareOneHeapAcrossThreads();
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("QHB %s\n", qPrintable(EmbeddedVersionText()));
            return 0;
        }
        args << QString::fromLocal8Bit(argv[i]);
    }
    return QHBWantsWindow(args) ? RunQHBWithWindow(argc, argv) : RunHeadlessQHB(argc, argv);
}
