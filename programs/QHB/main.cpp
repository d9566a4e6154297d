// Entry point of QHB: the controller, without a window until it has one.
#include "controller/server/QHB_Headless.h"
#include "platform/ProgramVersion.h"
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("QHB %s\n", qPrintable(EmbeddedVersionText()));
            return 0;
        }
    }
    return RunHeadlessQHB(argc, argv);
}
