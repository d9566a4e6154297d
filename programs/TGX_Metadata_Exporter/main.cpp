// Entry point of TGX_Metadata_Exporter.
#include "exporter/TGXME_Program.h"
#include "platform/ProgramVersion.h"

#include <cstdio>
#include <cstring>

// Prints the version and exits if any argument is --version; otherwise passes all arguments to
// RunExporterProgram and returns its result as exit code.
int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("TGX_Metadata_Exporter %s\n", qPrintable(EmbeddedVersionText()));
            return 0;
        }
    }
    return RunExporterProgram(argc, argv);
}
