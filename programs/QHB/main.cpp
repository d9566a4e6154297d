// Entry point of QHB.
#include "platform/ProgramVersion.h"
#include <QCoreApplication>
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
    QCoreApplication app(argc, argv);
    std::printf("QHB %s\n", qPrintable(EmbeddedVersionText()));
    return 0;
}
