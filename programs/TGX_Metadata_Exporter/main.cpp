// Entry point of TGX_Metadata_Exporter.
#include "platform/ProgramVersion.h"
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("TGX_Metadata_Exporter %s\n", qPrintable(EmbeddedVersionText()));
            return 0;
        }
    }
    // Only the version so far: no window, so no display is needed.
    QCoreApplication app(argc, argv);
    std::printf("TGX_Metadata_Exporter %s\n", qPrintable(EmbeddedVersionText()));
    return 0;
}
