// Entry point of QHB.
#include "platform/ProgramVersion.h"
#include <QCoreApplication>
#include <QApplication>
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
    QApplication app(argc, argv);
    std::printf("QHB %s\n", qPrintable(EmbeddedVersionText()));
    return 0;
}
