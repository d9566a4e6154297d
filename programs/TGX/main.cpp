// Entry point of TGX.
#include "platform/ProgramVersion.h"
#include "frontend/shell/TGX_Program.h"
#include "frontend/shell/TGX_UpgradeInstall.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("TGX %s\n", qPrintable(EmbeddedVersionText()));
            return 0;
        }
    }
    // A program started by an update waits for the one it replaces to end.
    WaitForOldInstance(argc, argv);
    return RunTGXProgram(argc, argv);
}
