// Entry point of TGX_SysTrayService.
#include "tray/TGX_SysTray_Program.h"
#include "platform/ProgramVersion.h"

#include <cstdio>
#include <cstring>

// A --version argument in any position prints the version and exits before RunSysTrayProgram
// starts; otherwise that call's result becomes the exit code.
int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("TGX_SysTrayService %s\n", qPrintable(EmbeddedVersionText()));
            return 0;
        }
    }
    return RunSysTrayProgram(argc, argv);
}
